#pragma once
#include "fb/Transaction.h"
#include "reports/CashBook.h"
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QTableView;
namespace ui {
class ReportPages;
class RowTableModel;
}

namespace reports {

// The bank cash book window: the accounts on the selection page; double-clicking one shows its
// book with the totals, which can be printed and exported into the cash book workbook.
class TfrmLedger : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLedger(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmLedger() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void lstAccountDblClick();
    void btnPrintClick();
    void btnExportClick();
    CashBookHeading heading() const;

    fb::Transaction m_tr;
    CashBook m_book;
    QListWidget *m_lstAccount;
    QLabel *m_lblAccount;
    QTableView *m_grid;
    ui::RowTableModel *m_rows;
    QLabel *m_lblDebit;
    QLabel *m_lblCredit;
    QLabel *m_lblBalance;
    std::unique_ptr<ui::ReportPages> m_pages;
    QAction *m_actPrint;
    QAction *m_actExport;
};

} // namespace reports
