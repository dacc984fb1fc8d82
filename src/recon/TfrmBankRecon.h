#pragma once
#include "fb/Transaction.h"
#include "recon/Brs.h"
#include "recon/BrsReport.h"
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableView;
namespace ui { class RowTableModel; }

namespace recon {

// Who uses the window: the treasurer and clerks reconcile, auditors read; only the treasurer
// undoes a match of a certified month.
struct ReconAccess {
    QString userId;
    QString station;
    bool canEdit = false;
    bool isTreasurer = false;
};

// The Bank Reconciliation window: for an account and a month, the book items not yet cleared and the
// statement lines not yet matched side by side with the totals of what is selected, the matches, and
// the Bank Reconciliation Statement; statements are imported from here too. A second workstation on
// the same account opens it read-only and is told who is reconciling it.
class TfrmBankRecon : public QWidget {
    Q_OBJECT
public:
    TfrmBankRecon(fb::Database &db, std::function<ReconAccess()> access, QWidget *parent = nullptr);
    ~TfrmBankRecon() override;

    // Opens the account's month (as the Open button does).
    void openAccount(const QString &accountLine, int year, int month);
    bool isReadOnly() const { return m_readOnly; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void btnOpenClick();
    void btnImportClick();
    void btnMatchClick();
    void btnUnmatchClick();
    void btnAutoMatchClick();
    void btnCertifyClick();
    void btnSettingsClick();
    void btnRecordClick();
    void btnPrintClick();
    void btnExportClick();
    void refresh();
    void updateSelectionTotals();
    void applyFilter();
    BrsSignatures signatures();
    Account account() const;

    fb::Database &m_db;
    fb::Transaction m_tr;
    std::function<ReconAccess()> m_access;
    ReconAccess m_user;
    std::unique_ptr<ReconClaim> m_claim;
    bool m_readOnly = true;
    BrsStatement m_brs;
    Account m_open;
    int m_year = 0;
    int m_month = 0;

    QComboBox *m_cboAccount;
    QSpinBox *m_spnYear;
    QComboBox *m_cboMonth;
    QLabel *m_lblStatus;
    QLabel *m_lblHolder;
    QTabWidget *m_tabs;
    QTableView *m_gridBook;
    QTableView *m_gridBank;
    QTableView *m_gridMatches;
    QTableView *m_gridBrs;
    ui::RowTableModel *m_book;
    ui::RowTableModel *m_bank;
    ui::RowTableModel *m_matches;
    ui::RowTableModel *m_brsRows;
    QLabel *m_lblBookSelected;
    QLabel *m_lblBankSelected;
    QLabel *m_lblDifference;
    QLineEdit *m_edtText;
    QLineEdit *m_edtAmount;
    QAction *m_actImport;
    QAction *m_actMatch;
    QAction *m_actUnmatch;
    QAction *m_actAuto;
    QAction *m_actCertify;
    QAction *m_actSettings;
    QAction *m_actRecord;
    QAction *m_actPrint;
    QAction *m_actExport;
};

} // namespace recon
