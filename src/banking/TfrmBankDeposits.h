#pragma once
#include "banking/BankTransactions.h"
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
// grid and saves them all at once, recomputing the account's balance. The lines page names the
// account and day, has buttons to add and delete a line, and "Back" asks before it drops lines
// that were changed and not saved.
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
    // The lines as they would be saved: every row but the blank ones, remarks trimmed.
    QList<BankTransLine> gridLines() const;

public:
    static const QString kDiscardQuestion;

private:

    fb::Transaction m_tr;   // the window's own transaction; the balance is recomputed in it
    QString m_bankCode;
    QString m_acctNum;
    QDate m_day;
    QList<BankTransLine> m_loaded;   // the lines as read, to tell whether anything changed

    QStackedWidget *m_stack;
    QWidget *m_tsSelect;
    QWidget *m_tsLines;
    QCalendarWidget *m_calendar;
    QListWidget *m_lstAccount;
    QPushButton *m_btnTransactions;
    QLabel *m_lblDate;
    QLabel *m_lblAccount;
    QPushButton *m_btnAddLine;
    QPushButton *m_btnDeleteLine;
    ui::EditGrid *m_grdLines;
    ui::RowTableModel *m_lines;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    QAction *m_actClose;
    QAction *m_actSave;
    QAction *m_actBack;
};

} // namespace banking
