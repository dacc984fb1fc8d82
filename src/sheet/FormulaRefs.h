#pragma once
// The cell references inside formulas and defined names, for the operations that move or rename
// what formulas point at (copying and renaming sheets, moving rows, deleting sheets).
#include <QString>
#include <functional>

namespace sheet::formula {

struct Ref {
    enum class Kind { Cell, Area, Rows, Columns } kind = Kind::Cell;
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;   // Rows: only rows; Columns: only columns
    bool absRow1 = false, absCol1 = false, absRow2 = false, absCol2 = false;
    QString text() const;   // "A1", "$A$1:B2", "$1:$8", "A:C"
};

enum class Visit { Keep, Changed, Invalid };
// Called for every reference with its sheet qualifier as written without quotes (empty when
// none); may change both. Invalid replaces the reference by "#REF!".
using Visitor = std::function<Visit(QString &sheet, Ref &ref)>;

// The formula (with or without its leading "=") with every reference passed through visit.
// Texts in quotes, function names and defined names are left alone.
QString rewrite(const QString &formula, const Visitor &visit);

// The sheet name as a formula writes it: in single quotes when it needs them.
QString sheetPrefix(const QString &sheetName);

} // namespace sheet::formula
