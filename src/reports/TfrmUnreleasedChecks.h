#pragma once
#include "fb/Transaction.h"
#include "reports/ReportParts.h"
#include "reports/UnreleasedChecks.h"
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QTableView;
namespace ui {
class ReportPages;
class RowTableModel;
}

namespace reports {

// The Unreleased Checks window: the checks of one account dated in a month that have not been
// released, with their total, exported into the unreleased checks workbook. The year list scrolls
// from "STARTYEAR"; the chosen year, month and account are remembered.
class TfrmUnreleasedChecks : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUnreleasedChecks(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmUnreleasedChecks() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnRetrieveClick();
    void btnExportClick();

    fb::Transaction m_tr;
    CheckList m_checks;
    int m_year = 0;
    int m_month = 0;
    ui::AccountLine m_account;
    std::unique_ptr<MonthSelection> m_select;
    QLabel *m_lblHeading;
    QTableView *m_grid;
    ui::RowTableModel *m_rows;
    QLabel *m_lblTotal;
    std::unique_ptr<ui::ReportPages> m_pages;
    QAction *m_actExport;
};

} // namespace reports
