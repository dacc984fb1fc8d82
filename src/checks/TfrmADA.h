#pragma once
#include "checks/AdaIssue.h"
#include "checks/CheckWriterData.h"
#include "fb/Transaction.h"
#include <QWidget>
#include <memory>

class QAction;
class QPushButton;
namespace Ui { class TfrmADA; }
namespace ui { class PageSwitcher; class TfrmLookup; }

namespace checks {

class PaymentLists;

// "ADA": vouchers paid by an advice to debit account instead of a check. The selection page lists
// the vouchers ready for payment (the check window's queue), the checks issued today and the
// account balances, and finds stored ADAs by number or payee; the record page holds one ADA: a new
// one (mode "ADD") until "Print ADA" stores it, or a stored one (mode "UPDATE"), read-only, whose
// "Print ADA" shows the form again without storing anything.
class TfrmADA : public QWidget {
    Q_OBJECT
public:
    explicit TfrmADA(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmADA() override;

    // "ADD" or "UPDATE".
    const QString &mode() const { return m_mode; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The entry fields take no more than the ADA's columns hold.
    void limitToColumns();
    // Selection page.
    void tsSelectShow();
    void openVoucher(int queueRow);
    void btnADANumberClick();
    void btnFindPayeeClick();

    // Record page.
    void btnNewClick();
    void newAdaReset();
    void btnBankAccountClick();
    // Puts the account's voucher number prefix into "Voucher No.".
    void proposeVoucherPrefix(const QString &bank, const QString &acct);
    void btnAddNewClick();
    void btnPayeeClick();
    void btnRespCenterClick();
    void updateWords();
    void btnPrintADAClick();
    void btnCancelADAClick();
    // "Cancel ADA" is offered for a stored ADA that is not cancelled, to a user with the right.
    void updateCancelButton();
    AdaEntry pageEntry() const;
    void showStoredAda(const StoredAda &ada);
    // Fields, date and lookups editable (a new ADA) or read-only (a stored one, "REPRINT" shown).
    void setRecordEditable(bool editable);

    std::unique_ptr<Ui::TfrmADA> m_ui;
    fb::Transaction m_tr;
    ui::TfrmLookup *m_lookup;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    QAction *m_actClose;
    QAction *m_actBack;
    QAction *m_actNew;
    PaymentLists *m_lists;

    QString m_mode = QStringLiteral("ADD");
    QPushButton *m_btnCancel;
    bool m_mayCancel = false;      // read when the selection page shows
    bool m_shownCancelled = false; // the stored ADA shown is cancelled
    // The voucher number prefix last proposed for the chosen account; while the field holds just
    // that, choosing another account proposes that account's prefix instead.
    QString m_proposedVoucher;
    // The voucher number and payee line of the queue row the new ADA was started from.
    std::pair<QString, int> m_queueLine;
    QHash<QString, int> m_columns; // what the text columns of ADA hold, read when shown
    // The texts that take any length and are refused, saying so, when longer than the ADA holds.
    QList<StoredText> unlimitedTexts() const;
};

} // namespace checks
