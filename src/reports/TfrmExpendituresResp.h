#pragma once
#include "fb/Transaction.h"
#include "reports/Expenditures.h"
#include "ui/ReportSelection.h"
#include <QWidget>
#include <memory>

class QAction;
namespace Ui { class TfrmExpendituresResp; }
namespace ui {
class ReportPages;
class RowTableModel;
class YearList;
struct Period;
}

namespace reports {

// The Expenditures per Responsibility Center window: the amounts of the checks of a month, a day or
// a range of days per center and allotment class, filled into the workbook of center keys.
class TfrmExpendituresResp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExpendituresResp(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmExpendituresResp() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnMonthRetrieveClick();
    void btnDailyRetrieveClick();
    void btnRangeRetrieveClick();
    void btnExportClick();

    void retrieve(const ui::Period &period);
    void showGroupsWithoutRow();

    std::unique_ptr<Ui::TfrmExpendituresResp> m_ui;
    fb::Transaction m_tr;
    std::unique_ptr<ui::ReportPages> m_pages;
    ui::YearList *m_years;
    ui::RowTableModel *m_model;
    QAction *m_actExport;
    QList<ExpenditureRow> m_rows;
    ui::Period m_period;
};

} // namespace reports
