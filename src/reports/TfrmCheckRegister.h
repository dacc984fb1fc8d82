#pragma once
#include "fb/Transaction.h"
#include "reports/CheckRegister.h"
#include "reports/ReportParts.h"
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QRadioButton;
class QTableView;
namespace ui {
class ReportPages;
class RowTableModel;
}

namespace reports {

// The Check Register window: the checks of one account in a month by check or release date, with
// their total, exported into the register workbook. The lists start at the positions the Report
// of Checks Issued saved; this window saves none.
class TfrmCheckRegister : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCheckRegister(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmCheckRegister() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnGenerateClick();
    void btnExportClick();

    fb::Transaction m_tr;
    CheckList m_register;
    std::unique_ptr<MonthSelection> m_select;
    QRadioButton *m_rbCheckDate;
    QRadioButton *m_rbReleaseDate;
    QLabel *m_lblPeriod;
    QLabel *m_lblAccount;
    QTableView *m_grid;
    ui::RowTableModel *m_rows;
    QLabel *m_lblTotal;
    std::unique_ptr<ui::ReportPages> m_pages;
    QAction *m_actExport;
};

} // namespace reports
