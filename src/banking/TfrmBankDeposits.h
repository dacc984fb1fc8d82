#pragma once
#include "fb/Transaction.h"
#include "ui/PageSwitcher.h"
#include <QDate>
#include <QWidget>
#include <memory>

class QAction;
class QCalendarWidget;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
namespace ui {
class EditGrid;
class RowTableModel;
}

namespace banking {

// The Bank Transactions window: the deposits, credit memos and debit memos of one account and day.
// The selection page picks the day and the account; the lines page edits that day's lines in a
// grid and saves them all at once, recomputing the account's balance.
class TfrmBankDeposits : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBankDeposits(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmBankDeposits() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnTransactionsClick();
    void btnSaveClick();
    void btnBackClick();

    fb::Transaction m_tr;   // the window's own transaction; the balance is recomputed in it
    QString m_bankCode;
    QString m_acctNum;
    QDate m_day;

    QStackedWidget *m_stack;
    QWidget *m_tsSelect;
    QWidget *m_tsLines;
    QCalendarWidget *m_calendar;
    QListWidget *m_lstAccount;
    QPushButton *m_btnTransactions;
    QLabel *m_lblDate;
    ui::EditGrid *m_grdLines;
    ui::RowTableModel *m_lines;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    QAction *m_actClose;
    QAction *m_actSave;
    QAction *m_actBack;
};

} // namespace banking
