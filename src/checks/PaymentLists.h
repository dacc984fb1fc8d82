#pragma once
#include "checks/VoucherQueue.h"
#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
namespace fb { class Transaction; }
namespace ui { class RowTableModel; }

namespace checks {

class QueueSearch;

// The select page that the check writer and the ADA window share: the queue of vouchers ready for
// payment with its "Search" box and "Refresh", the payments issued today, and the accounts' stored
// balances (rebuilt when their tab is shown and on their "Refresh"). Each list is read in its own
// short transaction on the window's transaction; a database error is shown in a message box and
// the rows read before it stay.
class PaymentLists : public QObject {
    Q_OBJECT
public:
    // What the "issued today" list shows: the checks dated today, or the ADAs dated today.
    enum class Today { Checks, Adas };

    // The select page's widgets, made by the window's form.
    struct Widgets {
        QTabWidget *tabs = nullptr;
        QWidget *balancesTab = nullptr;
        QTableView *queueGrid = nullptr;
        QLineEdit *search = nullptr;
        QPushButton *refreshQueue = nullptr;
        QTableView *todayGrid = nullptr;
        QTableView *balancesGrid = nullptr;
        QPushButton *refreshBalances = nullptr;   // may be absent
    };

    // window: the parent of the message boxes; tr: the window's work transaction.
    PaymentLists(QWidget *window, fb::Transaction &tr, const Widgets &widgets, Today today);

    // The three lists, in the order queue, today, balances.
    void rebuild();
    void rebuildQueue();
    void rebuildToday();
    void rebuildBalances();

    // A click on a column title of the queue sorts it by that column, ascending; the order is kept
    // when the queue is rebuilt.
    void setQueueSortable();

    ui::RowTableModel &queue() { return *m_queue; }
    ui::RowTableModel &today() { return *m_today; }
    ui::RowTableModel &balances() { return *m_balances; }
    QueueSearch &search() { return *m_search; }

    // The queue's row as it is listed now (after any sort).
    QueueRow queueRow(int row) const;
    // The current row of the queue (or of today's list); -1 when there is none.
    int currentQueueRow() const;
    int currentTodayRow() const;
    // The number (check or ADA number) of a row of today's list.
    QString todayNumber(int row) const;
    // Makes the first queue row of this voucher (compared exactly) current; its row, or -1.
    int selectVoucher(const QString &dvNum);

signals:
    // A double-click on a queue row or on a row of today's list.
    void queueRowActivated(int row);
    void todayRowActivated(int row);

private:
    void sortQueue(int column);

    QWidget *m_window;
    fb::Transaction &m_tr;
    Widgets m_w;
    Today m_todayKind;
    ui::RowTableModel *m_queue;
    ui::RowTableModel *m_today;
    ui::RowTableModel *m_balances;
    QueueSearch *m_search;
    int m_queueSortColumn = -1;
};

} // namespace checks
