/*
 * Sets how each cell of the checks grid looks, after the base delegate's setup, from the row's
 * payee and release date read through the row model. The advice column shows a bold centred check
 * mark for any non-empty text, and a cancelled payee turns every cell's text red.
 */
#include "reports/RciGridDelegate.h"
#include "core/Dates.h"
#include "ui/RowTableModel.h"
#include "ui/WindowParts.h"

namespace reports {

void RciGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int row = index.row();
    const QString column = m_rows->column(index.column()).name;
    const bool selected = option->state & QStyle::State_Selected;
    const bool focused = option->widget && option->widget->hasFocus();
    if (column == kAdvice) {
        option->text = option->text.isEmpty() ? QString() : ui::kCheckMark;
        option->displayAlignment = Qt::AlignCenter;
        option->font.setBold(true);
    }
    QColor text;
    if (m_rows->text(row, QStringLiteral("Payee")) == QLatin1String("CANCELLED"))
        text = selected && focused ? QColor(Qt::white) : QColor(Qt::red);
    if (column == kCheckNum && core::isZeroDate(m_rows->value(row, QStringLiteral("ReleaseDate")).toDate())) {
        text = selected && focused ? QColor(Qt::blue) : QColor(Qt::red);
        option->backgroundBrush = QColor(Qt::lightGray);
        option->state &= ~QStyle::State_Selected;   // the light grey stays visible
    }
    // Setting both Text and HighlightedText keeps the colour under selection; an invalid colour
    // leaves the style's own.
    if (text.isValid()) {
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }
}

} // namespace reports
