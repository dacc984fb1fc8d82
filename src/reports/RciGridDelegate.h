#pragma once
#include <QString>
#include <QStyledItemDelegate>

namespace ui { class RowTableModel; }

namespace reports {

// The Report of Checks Issued grid's columns that its window and delegate name.
inline const QString kCheckNum = QStringLiteral("CheckNum");
inline const QString kAdvice = QStringLiteral("Advice");

// The grid's colours: a cancelled check's row in red (white while selected in the focused grid);
// the number of a check not released in red on light grey (blue while selected and focused);
// the "AA" column shows a check mark for an advised check.
class RciGridDelegate : public QStyledItemDelegate {
public:
    RciGridDelegate(const ui::RowTableModel *rows, QObject *parent) : QStyledItemDelegate(parent), m_rows(rows) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const ui::RowTableModel *m_rows;
};

} // namespace reports
