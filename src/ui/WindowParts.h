#pragma once
#include <QString>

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
