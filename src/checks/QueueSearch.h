#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QTableView;
namespace ui { class RowTableModel; }

namespace checks {

// The "Search" box over a voucher queue grid (column "Payee"). Enter makes the first row, from the
// top, whose payee contains the text current; F3 the next such row after the current one. The text
// is matched as the middle of a LIKE pattern, ignoring case (containsLike), so "%" and "_" act as
// wildcards. No match leaves the current row.
class QueueSearch : public QObject {
    Q_OBJECT
public:
    // Lives as long as the box.
    QueueSearch(QLineEdit *box, QTableView *grid, const ui::RowTableModel &queue);

    // Called with the text on Enter before the payee search, which is not made when it returns
    // true (the check window opens a voucher whose number is typed).
    std::function<bool(const QString &text)> onEnter;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void findFrom(int row);

    QLineEdit *m_box;
    QTableView *m_grid;
    const ui::RowTableModel &m_queue;
};

} // namespace checks
