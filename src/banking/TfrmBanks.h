#pragma once
#include "fb/Transaction.h"
#include "ui/PageSwitcher.h"
#include <QPersistentModelIndex>
#include <QWidget>
#include <memory>

class QAction;
namespace Ui { class TfrmBanks; }
namespace ui { class RowTableModel; }
namespace layout { class TfrmCheckConfig; class TfrmCheckConfig2; }

namespace banking {

struct Bank;

// The Banks window: the banks on which checks are drawn, their accounts with signatories, and the
// named check formats of each bank. A list page (banks and the "Formats" of the current bank) and
// a record page (one bank with its accounts) switched by the tool bar; the record page edits a new
// bank in mode "ADD" and an existing one in mode "UPDATE".
class TfrmBanks : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBanks(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmBanks() override;

    const QString &mode() const { return m_mode; }
    const QString &selectedBankCode() const { return m_selectedCode; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void fillBankList();
    void refreshFormats();
    int rowOfBank(const QString &code) const;
    QString currentBankCode() const;
    QString currentBankName() const;

    void btnNewClick();
    void btnBackClick();
    void btnSaveClick();
    void btnDeleteClick();
    void grdBanksDblClick();
    void btnAddFormatClick();
    void btnDeleteFormatClick();
    void lstFormatsDblClick();
    void Button1Click();
    void BitBtn1Click();
    void btnAlignmentClick();

    // The record page: cleared for mode "ADD", loaded from the database for mode "UPDATE". False
    // when the bank could not be read; the list page stays then.
    bool tsRecordShow();
    void showAccount(int row);
    void storeSignatories();
    void begDateEdited();
    void begBalEdited();
    bool balanceFieldsValid();
    Bank bankFromPage() const;

    // The two check layout designers (bank and formats; account), shown modally with the name for
    // their caption and the layout string and font list to edit; true with the edited strings on OK.
    bool runBankLayoutDialog(const QString &bankName, QString &layout, QString &fonts);
    bool runAccountLayoutDialog(const QString &bankName, QString &layout, QString &fonts);

    std::unique_ptr<Ui::TfrmBanks> m_ui;
    fb::Transaction m_tr;
    fb::Transaction m_trFormats;   // the formats refresh runs in a transaction of its own
    ui::RowTableModel *m_banks;
    ui::RowTableModel *m_accounts;
    ui::RowTableModel *m_signatories;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    layout::TfrmCheckConfig *m_checkConfig;     // created once, so each starts where it was left
    layout::TfrmCheckConfig2 *m_checkConfig2;
    QAction *m_actClose;
    QAction *m_actSave;
    QAction *m_actNew;
    QAction *m_actBack;
    QAction *m_actDelete;

    QString m_mode;
    QString m_selectedCode;
    QString m_bankLayout;   // bank-level layout string and font list of the bank being edited
    QString m_bankFonts;
    QPersistentModelIndex m_shownAccount;   // the account whose signatories and balance are shown
    bool m_showingAccount = false;
};

} // namespace banking
