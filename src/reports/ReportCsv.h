#pragma once
// A report's rows as CSV: the table its window shows, one line of field names, then one line a row.
#include <QString>

namespace ui { class RowTableModel; }

namespace reports {

// One field: amounts as plain decimals with a point (1234.50), dates as yyyy-mm-dd (a check not
// released has no release date: its stored zero date gives an empty field), text as it is; quoted
// when it holds a comma, a quote or a line break.
QString csvField(const ui::RowTableModel &model, int row, int column);

// The whole table: the column names, then the rows, each line ending in a line feed.
QByteArray csvText(const ui::RowTableModel &model);

// Writes csvText(model) to path through a temporary file renamed over it; an earlier file of that
// name stays as it was when that fails. Gives "<path>: <reason>" on failure, an empty text on success.
QString writeCsv(const ui::RowTableModel &model, const QString &path);

} // namespace reports
