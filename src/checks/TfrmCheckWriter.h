#pragma once
#include "checks/CheckRecord.h"
#include "checks/CheckWriterData.h"
#include "fb/Transaction.h"
#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
namespace Ui { class TfrmCheckWriter; }
namespace ui { class PageSwitcher; class TfrmLookup; }
namespace admin { class TdlgEditPassword; }

namespace checks {

class MoneyEdit;
class PaymentLists;
class TfrmCheckNumber;
class TfrmSelectPayee;

// "Check Writer": where approved vouchers become checks. The select page lists the vouchers ready
// for payment, the checks issued today and the account balances, and finds stored checks by number
// or payee; the record page holds one check: a new one (mode "ADD") until it is stored by the print
// action, or a stored one (mode "UPDATE"), locked until it is opened for editing under the
// treasurer's password.
class TfrmCheckWriter : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCheckWriter(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmCheckWriter() override;

    // Shows the window and opens the stored check with this number, as typed in the "Check Number"
    // box (the Report of Checks Issued opens its checks this way).
    void openCheck(const QString &checkNum);

    // "ADD", "UPDATE", or for a moment while a check of today is opened "REPRINT".
    const QString &checkMode() const { return m_mode; }
    bool checkPrinted() const { return m_checkPrinted; }
    bool duplicatePrinted() const { return m_duplicatePrinted; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class PrintOutput { Check, Duplicate };

    // Select page.
    void FormShow();
    void tsSelectShow();
    void EnterCheckNumberClick();
    void grdTodayDblClick(int row);
    void btnCheckNumberClick();
    void btnFindPayeeClick();
    void btnSelectClick();

    // Record page of a new check.
    void btnNewClick();
    void showRecordPage();
    void newCheckReset();
    void showWithholdingBlock();
    void openVoucher(int queueRow);
    void btnBankAccountClick();
    QString drawNumber(const QString &acctNum);
    void proposeForAccount(bool replaceVoucherNumber);
    void btnAddNewClick();
    void btnPayeeClick();
    void btnSigClick(QLineEdit *name, QLineEdit *position);
    void respCenterLookup();
    void particularsLookup();
    void chkFormatClick();
    void rateClick(MoneyEdit *field, int percent);
    void updateTotals();
    void updateWords();
    CheckEntry pageEntry() const;
    // The amount fields of the record page, in the order their texts are checked.
    QList<MoneyEdit *> amountFields() const;

    // Print actions and stored checks.
    void printAction(PrintOutput output);
    bool validate(const CheckEntry &entry);
    // Prints the check or its duplicate for the check on the page; true when it was prepared.
    bool printCheckOutput(PrintOutput output);
    void loadCheck(const StoredCheck &check);
    // The record page's fields, lookup buttons, date and class: editable, or locked for a stored check.
    void setRecordEditable(bool editable);
    void lockStoredCheck();
    void BitBtn3Click();
    void Button1Click();
    void btnSaveClick();
    void Button2Click();

    void setLookup(const QString &sql, const fb::Params &params, const QString &column);

    std::unique_ptr<Ui::TfrmCheckWriter> m_ui;
    fb::Transaction m_tr;
    ui::TfrmLookup *m_lookup;
    TfrmSelectPayee *m_selectPayee;
    TfrmCheckNumber *m_checkNumber;
    admin::TdlgEditPassword *m_editPassword;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    QAction *m_actClose;
    QAction *m_actBack;
    QAction *m_actNew;
    QAction *m_actSelect;
    QAction *m_actEnterCheckNumber;
    PaymentLists *m_lists;

    QString m_mode = QStringLiteral("ADD");
    bool m_checkPrinted = false;
    bool m_duplicatePrinted = false;
    // Trimmed LASTNUM of the booklet the number was drawn from; the issue advances it from there.
    QString m_lastNumberRead;
    // Number of the stored check on the page as it was opened or issued.
    StoredCheck m_opened;   // the stored check on the record page, as read
    // The voucher number and payee line of the queue row the new check was started from.
    std::pair<QString, int> m_queueLine;
    // The voucher number prefix last proposed for the chosen account; while the field holds just
    // that, choosing another account proposes that account's prefix instead.
    QString m_proposedVoucher;
    // What the text columns of CHECKS hold, read when the window shows.
    QHash<QString, int> m_columns;
    // The payee and the particulars, each with its caption and column: they take any length and
    // are refused, saying so, when longer than the check holds.
    QList<StoredText> unlimitedTexts() const;
};

} // namespace checks
