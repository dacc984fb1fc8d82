/*
 * Watches the search box. Enter first offers the text to onEnter and falls back to a payee search
 * from row 0 only when onEnter is unset or returns false. F3 is caught by the event filter and
 * searches from the row after the current one. findFrom() scans forward only and never wraps to
 * the top.
 */
#include "checks/QueueSearch.h"
#include "checks/VoucherQueue.h"
#include "ui/RowTableModel.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace checks {

QueueSearch::QueueSearch(QLineEdit *box, QTableView *grid, const ui::RowTableModel &queue)
    : QObject(box), m_box(box), m_grid(grid), m_queue(queue)
{
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, this, [this] {
        if (!onEnter || !onEnter(m_box->text()))
            findFrom(0);
    });
}

bool QueueSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        findFrom(m_grid->currentIndex().row() + 1);
        // Returning true consumes F3, so the line edit never receives it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QueueSearch::findFrom(int row)
{
    // With no current row, F3 passes -1 + 1 = 0 and searches from the top. std::max guards any
    // lower start.
    for (row = std::max(row, 0); row < m_queue.rowCount(); ++row) {
        if (containsLike(m_queue.value(row, QStringLiteral("Payee")).toString(), m_box->text())) {
            m_grid->setCurrentIndex(m_queue.index(row, 0));
            return;
        }
    }
}

} // namespace checks
