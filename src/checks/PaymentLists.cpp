/*
 * Fills the select page's three grids and relays double-clicks on them. The queue comes from
 * loadVoucherQueue, today's list from the CHECKS or ADA rows dated today, and the balances from
 * BANKACCOUNTS. Each rebuild clears its model and reads inside ui::runTransaction on the window's
 * transaction. The queue keeps remarks, allotment class and line number in hidden columns, so
 * queueRow() can rebuild a whole QueueRow from whatever row is listed after a sort. The chosen
 * sort column is reapplied after every queue rebuild.
 */
#include "checks/PaymentLists.h"
#include "checks/QueueSearch.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace checks {

namespace {

using Kind = ui::RowTableModel::Kind;

// Columns of the queue; the last three are kept for the record page and not shown.
const QString kDVNum = QStringLiteral("DVNum");
const QString kDVDate = QStringLiteral("DVDate");
const QString kRespCenter = QStringLiteral("RespCenter");
const QString kPayee = QStringLiteral("Payee");
const QString kAmount = QStringLiteral("Amount");
const QString kRemarks = QStringLiteral("Remarks");
const QString kAllotmentClass = QStringLiteral("AllotmentClass");
const QString kLineNum = QStringLiteral("LineNum");

QList<ui::RowTableModel::Column> queueColumns()
{
    // The last three columns get width 0 and are also hidden by the constructor; they exist only
    // to carry values for queueRow().
    return {ui::gridColumn(kDVNum, 150),     ui::gridColumn(kDVDate, 85, Kind::Date),
            ui::gridColumn(kRespCenter, 90), ui::gridColumn(kPayee, 300),
            ui::gridColumn(kAmount, 110, Kind::Money), ui::gridColumn(kRemarks, 0),
            ui::gridColumn(kAllotmentClass, 0), ui::gridColumn(kLineNum, 0, Kind::Number)};
}

// The payments of the day: checks (CheckNum, ...) or ADAs (ADANum, ...), each with its bank,
// account, payee, amount and status.
QList<ui::RowTableModel::Column> todayColumns(PaymentLists::Today today)
{
    // The number is always the first column, which todayNumber() relies on by reading column 0.
    const QString number = today == PaymentLists::Today::Checks ? QStringLiteral("CheckNum") : QStringLiteral("ADANum");
    return {ui::gridColumn(number, 100), ui::gridColumn(QStringLiteral("Bank"), 90),
            ui::gridColumn(QStringLiteral("AcctNum"), 120), ui::gridColumn(QStringLiteral("Payee"), 260),
            ui::gridColumn(QStringLiteral("Amount"), 110, Kind::Money), ui::gridColumn(QStringLiteral("Status"), 90)};
}

QList<ui::RowTableModel::Column> balanceColumns()
{
    return {ui::gridColumn(QStringLiteral("BankCode"), 120), ui::gridColumn(QStringLiteral("AcctNum"), 140),
            ui::gridColumn(QStringLiteral("Balance"), 130, Kind::Money)};
}

void appendPaymentsOfDay(fb::Transaction &tr, PaymentLists::Today today, const QDate &day,
                         ui::RowTableModel &model)
{
    // Only the ADA query orders its rows. Checks are listed in whatever order the database returns
    // them.
    fb::Query q(tr, today == PaymentLists::Today::Checks
                        ? QStringLiteral("SELECT CHECKNUM, BANKCODE AS BANK, ACCTNUM, PAYEE, AMOUNT, STATUS "
                                         "FROM CHECKS WHERE CHECKDATE = ?")
                        : QStringLiteral("SELECT ADANUM, BANKCODE AS BANK, ACCTNUM, PAYEE, AMOUNT, STATUS "
                                         "FROM ADA WHERE ADADATE = ? ORDER BY ADANUM"),
                {day});
    model.appendRows(q);
}

void appendAccountBalances(fb::Transaction &tr, ui::RowTableModel &model)
{
    fb::Query q(tr, QStringLiteral("SELECT BANKCODE, ACCTNUM, BALANCE FROM BANKACCOUNTS ORDER BY BANKCODE, ACCTNUM"));
    model.appendRows(q);
}

} // namespace

PaymentLists::PaymentLists(QWidget *window, fb::Transaction &tr, const Widgets &widgets, Today today)
    : QObject(window), m_window(window), m_tr(tr), m_w(widgets), m_todayKind(today)
{
    m_queue = new ui::RowTableModel(queueColumns(), this);
    ui::setUpListGrid(m_w.queueGrid, m_queue);
    // Hiding these columns keeps them in the model, so queueRow() and the sort can still read
    // them.
    for (const QString &hidden : {kRemarks, kAllotmentClass, kLineNum})
        m_w.queueGrid->setColumnHidden(m_queue->columnIndex(hidden), true);
    m_today = new ui::RowTableModel(todayColumns(today), this);
    ui::setUpListGrid(m_w.todayGrid, m_today);
    m_balances = new ui::RowTableModel(balanceColumns(), this);
    ui::setUpListGrid(m_w.balancesGrid, m_balances);
    // The search reads m_queue itself, so it walks the rows in their current sorted order.
    m_search = new QueueSearch(m_w.search, m_w.queueGrid, *m_queue);

    // A double-click with no current row gives -1 and emits nothing.
    connect(m_w.queueGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (const int row = currentQueueRow(); row >= 0)
            emit queueRowActivated(row);
    });
    connect(m_w.todayGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (const int row = currentTodayRow(); row >= 0)
            emit todayRowActivated(row);
    });
    connect(m_w.refreshQueue, &QPushButton::clicked, this, &PaymentLists::rebuildQueue);
    // This button may be null, as the Widgets struct allows.
    if (m_w.refreshBalances)
        connect(m_w.refreshBalances, &QPushButton::clicked, this, &PaymentLists::rebuildBalances);
    // Balances are reread each time their tab becomes current, so payments made since the last
    // read show up.
    connect(m_w.tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_w.tabs->widget(index) == m_w.balancesTab)
            rebuildBalances();
    });
}

void PaymentLists::rebuild()
{
    rebuildQueue();
    rebuildToday();
    rebuildBalances();
}

void PaymentLists::rebuildQueue()
{
    m_queue->clear();
    QList<QueueRow> rows;
    // rows is assigned only when the read succeeds. A failed read therefore leaves the queue empty
    // rather than keeping the old rows.
    ui::runTransaction(m_window, m_tr, [&] { rows = loadVoucherQueue(m_tr); });
    for (const QueueRow &r : std::as_const(rows))
        m_queue->appendRow({r.dvNum, r.dvDate, r.respCenter, r.payee,
                            r.amount ? QVariant::fromValue(*r.amount) : QVariant(), r.remarks, r.allotmentClass,
                            r.lineNum > 0 ? QVariant(qint64(r.lineNum)) : QVariant()});
    // Re-sorting here keeps a column the user chose across refreshes.
    if (m_queueSortColumn >= 0)
        m_queue->sortBy(m_queueSortColumn);
    // Making the first row current means currentQueueRow() is not -1 right after a rebuild that
    // found rows.
    if (m_queue->rowCount() > 0)
        m_w.queueGrid->setCurrentIndex(m_queue->index(0, 0));
}

void PaymentLists::rebuildToday()
{
    m_today->clear();
    // Today is the workstation's current date, matched exactly against CHECKDATE or ADADATE.
    ui::runTransaction(m_window, m_tr, [&] { appendPaymentsOfDay(m_tr, m_todayKind, QDate::currentDate(), *m_today); });
}

void PaymentLists::rebuildBalances()
{
    m_balances->clear();
    ui::runTransaction(m_window, m_tr, [&] { appendAccountBalances(m_tr, *m_balances); });
}

void PaymentLists::setQueueSortable()
{
    QHeaderView *header = m_w.queueGrid->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &PaymentLists::sortQueue);
}

void PaymentLists::sortQueue(int column)
{
    // Remembered so that rebuildQueue() applies the same order after the next read.
    m_queueSortColumn = column;
    m_queue->sortBy(column);
    m_w.queueGrid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    m_w.queueGrid->horizontalHeader()->setSortIndicatorShown(true);
}

QueueRow PaymentLists::queueRow(int row) const
{
    QueueRow r;
    r.dvNum = m_queue->value(row, kDVNum).toString();
    r.dvDate = m_queue->value(row, kDVDate).toDate();
    r.payee = m_queue->value(row, kPayee).toString();
    r.respCenter = m_queue->value(row, kRespCenter).toString();
    // A null amount leaves the optional empty, so a row without an amount does not come back as 0.
    if (!m_queue->value(row, kAmount).isNull())
        r.amount = m_queue->money(row, kAmount);
    r.remarks = m_queue->value(row, kRemarks).toString();
    r.allotmentClass = m_queue->value(row, kAllotmentClass).toString();
    // A null LineNum converts to 0. For example, a row built from lineNum 0 reads back as 0, the
    // value meaning no named line.
    r.lineNum = int(m_queue->value(row, kLineNum).toLongLong());
    return r;
}

int PaymentLists::currentQueueRow() const
{
    return m_w.queueGrid->currentIndex().row();
}

int PaymentLists::currentTodayRow() const
{
    return m_w.todayGrid->currentIndex().row();
}

QString PaymentLists::todayNumber(int row) const
{
    return m_today->value(row, 0).toString();
}

int PaymentLists::selectVoucher(const QString &dvNum)
{
    // A linear scan that stops at the first exact match, in the rows' current order.
    for (int row = 0; row < m_queue->rowCount(); ++row) {
        if (m_queue->value(row, kDVNum).toString() == dvNum) {
            m_w.queueGrid->setCurrentIndex(m_queue->index(row, 0));
            return row;
        }
    }
    return -1;
}

} // namespace checks
