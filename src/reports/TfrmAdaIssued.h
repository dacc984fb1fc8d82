#pragma once
#include "fb/Transaction.h"
#include "reports/AdaIssued.h"
#include "reports/AdaIssuedPrint.h"
#include "reports/ReportParts.h"
#include <QWidget>
#include <memory>

class QAction;
class QDateEdit;
class QLabel;
class QTableView;
namespace ui {
class ReportPages;
class RowTableModel;
}

namespace reports {

// "Report of ADA Issued": the ADAs of one account in a month or a date range, in number order,
// cancelled ones marked, with their total, the numbers missing from the sequence and the
// treasurer's certification; printed on Legal or A4 paper, landscape, and exported into its
// workbook. The lists start at the positions the Report of Checks Issued saved; this window saves
// none.
class TfrmAdaIssued : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAdaIssued(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmAdaIssued() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void generate(const std::optional<ui::Period> &range);
    void printReport(AdaIssuedPaper paper);
    void btnExportClick();
    AdaIssuedHeading heading() const;

    fb::Transaction m_tr;
    AdaIssuedReport m_report;
    QString m_treasurer;
    QString m_treasurerDesignation;
    std::unique_ptr<MonthSelection> m_select;
    QDateEdit *m_dtpFrom;
    QDateEdit *m_dtpTo;
    QLabel *m_lblPeriod;
    QLabel *m_lblAccount;
    QLabel *m_lblDescription;
    QTableView *m_grid;
    ui::RowTableModel *m_rows;
    QLabel *m_lblTotal;
    QLabel *m_lblWarning;
    std::unique_ptr<ui::ReportPages> m_pages;
    QAction *m_actPrint;
    QAction *m_actExport;
};

} // namespace reports
