#pragma once
#include "fb/Transaction.h"
#include "reports/AuditTrail.h"
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
namespace ui {
class ReportPages;
class RowTableModel;
}

namespace reports {

// The Audit Trail window: the changes recorded by the database's audit trail, chosen by date range,
// server account, workstation, table and key (a check number gives every change of that check),
// one line per changed column with its old and new value side by side; printed, or exported as a
// workbook.
class TfrmAuditTrail : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAuditTrail(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmAuditTrail() override;

    static const QString kBadDate;

private:
    void btnRetrieveClick();
    void btnPrintClick();
    void btnExportClick();

    fb::Transaction m_tr;
    AuditFilter m_filter;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_user;
    QLineEdit *m_workstation;
    QComboBox *m_table;
    QLineEdit *m_key;
    QLabel *m_lblHeading;
    QTableView *m_grid;
    ui::RowTableModel *m_rows;
    std::unique_ptr<ui::ReportPages> m_pages;
};

} // namespace reports
