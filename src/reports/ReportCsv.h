#pragma once
// The reports as CSV, one rule for every report: the columns and values the report's window shows.
//   - a header line of the field names, then one line per row;
//   - amounts as plain decimals with a point ("1234.50"), dates as yyyy-mm-dd, whole numbers plain;
//   - a field the window shows blank is empty (a zero the window blanks out, a check not released);
//   - a text field beginning with "=", "+", "-", "@", a tab or a carriage return gets a leading
//     apostrophe, so that a spreadsheet opening the file shows it as text instead of running it as a
//     formula (a payee typed as =HYPERLINK(...) stays a name); amounts and dates are never touched;
//   - fields holding a comma, a quote or a line break are quoted, quotes doubled.
#include <QString>

namespace ui { class RowTableModel; }

namespace reports {

// One field of the CSV, quoted when needed.
QString csvField(const ui::RowTableModel &model, int row, int column);
// The whole text: header line and rows, each line ended by "\n".
QString csvText(const ui::RowTableModel &model);
// Writes csvText to path atomically; false with the reason in error when it cannot.
bool writeCsv(const ui::RowTableModel &model, const QString &path, QString *error);

} // namespace reports
