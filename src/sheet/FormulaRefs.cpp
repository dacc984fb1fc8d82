/*
 * Finds cell references inside formula text and rewrites them through a visitor. rewrite scans the
 * formula one character at a time: texts in double quotes and bracketed parts are copied through,
 * and each word or quoted sheet name is tried as "Sheet!ref" or as a bare reference. parseRef
 * reads one side with parsePart and, after a ":", a second side. The visitor then keeps the
 * reference as written, has it written again by Ref::text (with sheetPrefix when a sheet is
 * named), or replaces it with "#REF!". Text that does not parse is copied unchanged.
 */
#include "sheet/FormulaRefs.h"

#include "sheet/Workbook.h"

#include <QRegularExpression>

namespace sheet::formula {

namespace {

// These are the largest column and row a reference may name; a part outside 1 to these numbers is
// not a reference, so a three-letter name past column 16384 stays text.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\';
}

struct Part {
    int row = 0, col = 0;
    bool absRow = false, absCol = false;
};

// One side of a reference at s[i]: "$A$1", "A1", "$A", "$1". Sets which parts were present.
bool parsePart(const QString &s, qsizetype &i, Part &part, bool &hasCol, bool &hasRow)
{
    qsizetype j = i;
    hasCol = hasRow = false;
    bool abs = false;
    if (j < s.size() && s[j] == u'$') { abs = true; ++j; }
    qsizetype letters = j;
    while (j < s.size() && isAsciiLetter(s[j]) && j - letters < 3) ++j;
    if (j > letters) {
        // A fourth letter means the text is a word, not a column, so "ABCD1" is rejected.
        if (j < s.size() && isAsciiLetter(s[j]))
            return false;
        part.col = columnNumber(s.mid(letters, j - letters));
        part.absCol = abs;
        hasCol = true;
        // The first "$" belonged to the column; a second one may mark the row, as in "$A$1".
        abs = false;
        if (j < s.size() && s[j] == u'$') { abs = true; ++j; }
    } else if (abs && !(j < s.size() && s[j].isDigit())) {
        return false;
    }
    // At most eight digits are read, which keeps toInt in range; a ninth digit is left in place
    // and then makes parseRef reject the text as a word.
    qsizetype digits = j;
    while (j < s.size() && s[j].isDigit() && j - digits < 8) ++j;
    if (j > digits) {
        part.row = s.mid(digits, j - digits).toInt();
        part.absRow = abs;
        hasRow = true;
    } else if (abs) {
        return false;   // "A$" without a row
    }
    if (!hasCol && !hasRow)
        return false;
    // For example, "A0" fails here because row 0 is below 1.
    if ((hasCol && (part.col < 1 || part.col > kMaxColumn)) || (hasRow && (part.row < 1 || part.row > kMaxRow)))
        return false;
    // i moves only on success, so a failed part leaves the caller's position unchanged.
    i = j;
    return true;
}

// A reference starting at s[i]; on success i is moved past it.
bool parseRef(const QString &s, qsizetype &i, Ref &ref)
{
    qsizetype j = i;
    Part a, b;
    bool aCol, aRow, bCol = false, bRow = false;
    if (!parsePart(s, j, a, aCol, aRow))
        return false;
    bool range = false;
    if (j < s.size() && s[j] == u':') {
        qsizetype k = j + 1;
        // Both sides of a range must have the same parts: "A1:B2", "A:C" and "1:8" are ranges. In
        // "A1:C" only "A1" is read, and the ":" is left for the scanner.
        if (parsePart(s, k, b, bCol, bRow) && bCol == aCol && bRow == aRow) {
            range = true;
            j = k;
        }
    }
    // A reference followed directly by a word character, "(" or "!" is part of a name, a call or a
    // sheet name; for example, "LOG10(" is a function, not cell LOG10.
    if (j < s.size() && (isWordChar(s[j]) || s[j] == u'(' || s[j] == u'!'))
        return false;
    // A bare column "A" or row "1" is not a reference on its own, only as one side of a range such
    // as "A:C" or "$1:$8".
    if (aCol && aRow) {
        ref.kind = range ? Ref::Kind::Area : Ref::Kind::Cell;
    } else if (!range) {
        return false;
    } else {
        ref.kind = aRow ? Ref::Kind::Rows : Ref::Kind::Columns;
    }
    ref.row1 = a.row; ref.col1 = a.col; ref.absRow1 = a.absRow; ref.absCol1 = a.absCol;
    if (range) {
        ref.row2 = b.row; ref.col2 = b.col; ref.absRow2 = b.absRow; ref.absCol2 = b.absCol;
    } else {
        // A single cell stores its position as both ends, so the second corner is always filled
        // in.
        ref.row2 = a.row; ref.col2 = a.col; ref.absRow2 = a.absRow; ref.absCol2 = a.absCol;
    }
    i = j;
    return true;
}

// Writes one side of a reference; Rows leave out the column and Columns leave out the row.
QString partText(int row, int col, bool absRow, bool absCol, bool withRow, bool withCol)
{
    QString t;
    if (withCol) {
        if (absCol) t += u'$';
        t += columnName(col);
    }
    if (withRow) {
        if (absRow) t += u'$';
        t += QString::number(row);
    }
    return t;
}

} // namespace

QString Ref::text() const
{
    const bool withRow = kind != Kind::Columns, withCol = kind != Kind::Rows;
    QString t = partText(row1, col1, absRow1, absCol1, withRow, withCol);
    if (kind != Kind::Cell)
        t += u':' + partText(row2, col2, absRow2, absCol2, withRow, withCol);
    return t;
}

QString sheetPrefix(const QString &sheetName)
{
    // A plain name is written bare unless it looks like a cell ("AB12") or an R1C1 reference
    // ("R2C3", "RC"). Any other name is quoted with its inner quotes doubled: "It's" becomes
    // "'It''s'!".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    static const QRegularExpression cellLike(QStringLiteral("^([A-Za-z]{1,3}[0-9]+|[Rr][0-9]*[Cc][0-9]*)$"));
    if (plain.match(sheetName).hasMatch() && !cellLike.match(sheetName).hasMatch())
        return sheetName + u'!';
    QString quoted = sheetName;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + QStringLiteral("'!");
}

QString rewrite(const QString &formula, const Visitor &visit)
{
    QString out;
    out.reserve(formula.size() + 8);
    const QString &s = formula;
    qsizetype i = 0;
    // Emits the reference at s[i] (after an optional sheet qualifier) or returns false.
    auto emitRef = [&](QString sheet, qsizetype at) {
        Ref ref;
        qsizetype j = at;
        if (!parseRef(s, j, ref))
            return false;
        const QString original = s.mid(i, j - i);
        switch (visit(sheet, ref)) {
        case Visit::Keep: out += original; break;
        case Visit::Changed: out += (sheet.isEmpty() ? QString() : sheetPrefix(sheet)) + ref.text(); break;
        case Visit::Invalid: out += QStringLiteral("#REF!"); break;
        }
        i = j;
        return true;
    };
    while (i < s.size()) {
        const QChar c = s[i];
        // A string literal is copied whole, doubled quotes included; an unclosed one is copied to
        // the end of the formula.
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < s.size()) {
                if (s[j] == u'"') {
                    if (j + 1 < s.size() && s[j + 1] == u'"') { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'\'') {
            qsizetype j = i + 1;
            QString name;
            while (j < s.size()) {
                if (s[j] == u'\'') {
                    if (j + 1 < s.size() && s[j + 1] == u'\'') { name += u'\''; j += 2; continue; }
                    break;
                }
                name += s[j++];
            }
            if (j + 1 < s.size() && s[j + 1] == u'!' && emitRef(name, j + 2))
                continue;
            out += s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (isWordChar(c) && c != u'.') {
            qsizetype j = i;
            while (j < s.size() && isWordChar(s[j])) ++j;
            if (j < s.size() && s[j] == u'!' && emitRef(s.mid(i, j - i), j + 1))
                continue;
            if (emitRef(QString(), i))
                continue;
            out += s.mid(i, j - i);
            i = j;
        } else if (c == u'[') {
            const qsizetype j = s.indexOf(u']', i);
            const qsizetype end = j < 0 ? s.size() : j + 1;
            out += s.mid(i, end - i);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace sheet::formula
