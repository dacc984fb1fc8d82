#pragma once
#include <QString>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableView;

namespace ui {

class RowTableModel;

// The mark of an advised check in the grids' and reports' "AA" columns (a heavy check mark), and
// a font family that has its glyph, for printed reports.
inline const QString kCheckMark = QStringLiteral("\u2714");
inline const QString kCheckMarkFamily = QStringLiteral("DejaVu Sans");

// Shows the model in a list grid: read-only, one whole row selected at a time, no row header, and
// the model's column widths.
void setUpListGrid(QTableView *grid, RowTableModel *model);

// A label that shows a value (a status, a balance, a total, the account on screen): assistive
// technology reads the value shown as the label's name, and caption as its description.
void describeValue(QLabel *label, const QString &caption);

// Sizes the grid's shown columns to their contents and titles (an editable column of a
// RowTableModel at least its designed width), after each fill. When they do not
// all fit in the grid's width, the widest are narrowed to one common width so that together they
// fit, and the narrower ones (numbers, dates, amounts) stay whole. A grid not shown yet is sized
// when it is next shown.
void fitColumnsToContents(QTableView *grid);

// Runs refill, which reads a list grid's rows again, and makes the row that was current current
// again (found by the text of its keyColumn) when it is still listed.
void refillKeepingRow(QTableView *grid, const std::function<void()> &refill, int keyColumn = 0);

// The heading of a report page: bold, two points larger than the window's text.
void setHeadingFont(QLabel *label);
// A total under a report grid in a fixed-width face, so that the "%12.2n" text lines up.
void setTotalFont(QLabel *label);

// The OK and Cancel buttons of a dialog, in a button box for the caller's layout: OK is the default
// button, Cancel rejects the dialog, and each button's accessible name is its caption. The caller
// connects OK.
QDialogButtonBox *okCancelButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel,
                                  const QString &okName = QStringLiteral("btnOK"),
                                  const QString &cancelName = QStringLiteral("btnCancel"));

} // namespace ui
