#pragma once
// A report's rows as CSV, one rule for every report: the table its window shows, one line of field
// names, then one line a row.
//   - amounts as plain decimals with a point (1234.50), dates as yyyy-mm-dd, whole numbers plain;
//   - a field the window shows blank is empty (a zero the window blanks out, a check not released);
//   - a text field beginning with "=", "+", "-", "@", a tab or a carriage return gets a leading
//     apostrophe, so that a spreadsheet opening the file shows it as text instead of running it as a
//     formula (a payee typed as =HYPERLINK(...) stays a name); amounts and dates are never touched;
//   - a field holding a comma, a quote or a line break is quoted, its quotes doubled.
#include <QByteArray>
#include <QString>

namespace ui { class RowTableModel; }

namespace reports {

// One field, quoted when needed.
QString csvField(const ui::RowTableModel &model, int row, int column);

// The whole table: the column names, then the rows, each line ending in a line feed.
QByteArray csvText(const ui::RowTableModel &model);

// Writes csvText(model) to path through a temporary file renamed over it; an earlier file of that
// name stays as it was when that fails. Gives "<path>: <reason>" on failure, an empty text on success.
QString writeCsv(const ui::RowTableModel &model, const QString &path);

} // namespace reports
