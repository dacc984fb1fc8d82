/*
 * Two helpers for report worksheets: one fills an underscore blank in a heading cell, the other
 * writes a formula cell formatted as an amount.
 */
#include "reports/WorkbookText.h"
#include "core/Money.h"
#include "sheet/Workbook.h"
#include <QRegularExpression>

namespace reports {

bool fillPeriodBlank(sheet::Worksheet &ws, const QString &cell, const QString &period)
{
    static const QRegularExpression blank(QStringLiteral("_{3,}"));
    QString text = ws.text(cell);
    const QRegularExpressionMatch m = blank.match(text);
    // A text starting with '=' is a formula and is left as it is. Only the first run of three or
    // more underscores is replaced.
    if (!m.hasMatch() || text.startsWith(QLatin1Char('=')))
        return false;
    text.replace(m.capturedStart(), m.capturedLength(), period);
    ws.setText(cell, text);
    return true;
}

void setAmountFormula(sheet::Worksheet &ws, int row, int column, const QString &formula)
{
    ws.setNumber(row, column, core::Money());   // the amount format, as for an amount
    ws.setFormula(row, column, formula);        // keeps the cell's style
}

} // namespace reports
