#pragma once
#include "fb/Transaction.h"
#include "reports/MonthlyInventory.h"
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;

class QAction;
namespace Ui { class TfrmMonthlyInventory; }
namespace ui {
class PageSwitcher;
class RowTableModel;
class YearList;
}

namespace reports {

// The Monthly Inventory window: the blank checks per booklet at the beginning of a month, received,
// issued and left at its end; and the beginning quantities entered per booklet and month.
class TfrmMonthlyInventory : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMonthlyInventory(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmMonthlyInventory() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnRetrieveClick();
    void btnBeginningClick();
    void btnSaveClick();
    void btnBackClick();
    void btnExportClick();

    bool chosenMonth(int &year, int &month);

    std::unique_ptr<Ui::TfrmMonthlyInventory> m_ui;
    fb::Transaction m_tr;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    ui::YearList *m_years;
    ui::RowTableModel *m_inventory;
    ui::RowTableModel *m_beginning;
    QAction *m_actBack;
    QAction *m_actExport;
    QList<InventoryRow> m_rows;
    QList<UncoveredCheck> m_uncovered;
    QList<QLabel *> m_totals;            // beginning, received, issued, ending
    QLabel *m_uncoveredCaption = nullptr;
    QListWidget *m_uncoveredList = nullptr;
    QList<InventoryRow> m_beginningRows;
    int m_year = 0;
    int m_month = 0;
};

} // namespace reports
