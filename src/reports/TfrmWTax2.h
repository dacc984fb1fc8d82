#pragma once
#include "fb/Transaction.h"
#include "reports/WithholdingTax.h"
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
namespace Ui { class TfrmWTax2; }
namespace ui {
class ReportPages;
class RowTableModel;
class YearList;
}

namespace reports {

// The Withholding Tax Report window: the taxes withheld per check in a month or a range of days,
// in the columns of their types, printed for the remittance and written into a workbook.
class TfrmWTax2 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWTax2(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmWTax2() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Button1Click();
    void Button2Click();
    void btnPrintClick();
    void btnExportClick();

    void generate(const TaxPeriod &period);
    void showTotals();

    std::unique_ptr<Ui::TfrmWTax2> m_ui;
    fb::Transaction m_tr;
    ui::RowTableModel *m_rows;
    std::unique_ptr<ui::ReportPages> m_pages;
    ui::YearList *m_years;
    QAction *m_actPrint;
    QAction *m_actExport;
    QList<QLabel *> m_totals;   // the ten column totals, then the grand total
    TaxReport m_report;
    TaxPeriod m_period;
};

} // namespace reports
