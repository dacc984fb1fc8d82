#pragma once
#include "fb/Transaction.h"
#include "ui/PageSwitcher.h"
#include <QWidget>
#include <memory>

namespace Ui { class TfrmReleases; }
namespace ui {
class RowTableModel;
class YearList;
struct Period;
}

namespace release {

// The Releases window: the checks released in a month, on a day or in a range of days, by release
// date, with their total.
class TfrmReleases : public QWidget {
    Q_OBJECT
public:
    explicit TfrmReleases(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmReleases() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnMonthRetrieveClick();
    void btnDailyRetrieveClick();
    void btnRangeRetrieveClick();

    void retrieve(const ui::Period &period);

    std::unique_ptr<Ui::TfrmReleases> m_ui;
    fb::Transaction m_tr;
    ui::YearList *m_years;
    ui::RowTableModel *m_releases;
    std::unique_ptr<ui::ReportPages> m_pages;
};

} // namespace release
