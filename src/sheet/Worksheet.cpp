// A worksheet's cells and formulas: parsing the sheet part, reading and writing cells, moving
// rows, the layout calls, and writing the part back.
#include "sheet/WorkbookModel.h"

#include <QXmlStreamReader>
#include <cmath>

namespace sheet {

// --- parsing -------------------------------------------------------------------------------------

void Workbook::Impl::parseSheet(SheetData &d)
{
    QXmlStreamReader reader(d.raw);
    reader.setNamespaceProcessing(false);
    // The master cell of each shared formula group, keyed by its si number, keeps the formula text
    // and the position it was written for, so later members of the group can shift it by their own
    // distance.
    struct SharedFormula {
        QString text;
        int row, column;
    };
    std::map<int, SharedFormula> shared;
    // The first start element is the root, whose name and attributes are kept verbatim for
    // writing; every other top-level element is kept as a node tree.
    bool inRoot = false;
    bool seenData = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inRoot) {
            d.rootName = reader.qualifiedName().toString();
            for (const auto &a : reader.attributes())
                d.rootAttrs.append({a.qualifiedName().toString(), a.value().toString()});
            inRoot = true;
            continue;
        }
        if (reader.qualifiedName() != QLatin1String("sheetData")) {
            xml::Node n = xml::readNode(reader);
            (seenData || !kSheetHead.contains(n.name) ? d.tail : d.head).push_back(std::move(n));
            continue;
        }
        seenData = true;
        int rowNumber = 0;
        while (!reader.atEnd()) {
            const auto t = reader.readNext();
            if (t == QXmlStreamReader::EndElement && reader.qualifiedName() == QLatin1String("sheetData"))
                break;
            if (t != QXmlStreamReader::StartElement || reader.qualifiedName() != QLatin1String("row"))
                continue;
            Attributes rowAttrs;
            // A row without an r attribute takes the number after the previous row, e.g. rows
            // written as r="3" then unnumbered become 3 and 4; the spans attribute is dropped, and
            // all other row attributes are kept.
            int r = rowNumber + 1;
            for (const auto &a : reader.attributes()) {
                if (a.qualifiedName() == QLatin1String("r"))
                    r = a.value().toInt();
                else if (a.qualifiedName() != QLatin1String("spans"))
                    rowAttrs.append({a.qualifiedName().toString(), a.value().toString()});
            }
            rowNumber = r;
            // A repeated row number reuses the same Row entry, replacing its attributes and adding
            // to its cells.
            Row &row = d.rows[r];
            row.attrs = rowAttrs;
            int column = 0;
            while (!reader.atEnd()) {
                const auto ct = reader.readNext();
                if (ct == QXmlStreamReader::EndElement && reader.qualifiedName() == QLatin1String("row"))
                    break;
                if (ct != QXmlStreamReader::StartElement || reader.qualifiedName() != QLatin1String("c"))
                    continue;
                Cell c;
                QString type;
                // As with rows, a cell without a parsable r attribute takes the column after the
                // previous cell in the row.
                c.column = column + 1;
                for (const auto &a : reader.attributes()) {
                    if (a.qualifiedName() == QLatin1String("r")) {
                        if (const auto addr = parseCellName(a.value().toString()))
                            c.column = addr->column;
                    } else if (a.qualifiedName() == QLatin1String("s")) {
                        c.style = a.value().toInt();
                    } else if (a.qualifiedName() == QLatin1String("t")) {
                        type = a.value().toString();
                    }
                }
                column = c.column;
                QString v;
                bool hasFormula = false;
                QString f;
                Attributes fAttrs;
                QString inlineText;
                bool hasInline = false;
                while (!reader.atEnd()) {
                    const auto vt = reader.readNext();
                    if (vt == QXmlStreamReader::EndElement && reader.qualifiedName() == QLatin1String("c"))
                        break;
                    if (vt != QXmlStreamReader::StartElement)
                        continue;
                    if (reader.qualifiedName() == QLatin1String("v")) {
                        v = reader.readElementText();
                    } else if (reader.qualifiedName() == QLatin1String("f")) {
                        hasFormula = true;
                        for (const auto &a : reader.attributes())
                            fAttrs.append({a.qualifiedName().toString(), a.value().toString()});
                        f = reader.readElementText();
                    } else if (reader.qualifiedName() == QLatin1String("is")) {
                        hasInline = true;
                        // Rich inline text is flattened to plain text, so its formatting runs are
                        // not kept.
                        inlineText = plainText(xml::readNode(reader));
                    }
                }
                if (hasFormula) {
                    QString fType, si, ref;
                    for (const auto &a : fAttrs) {
                        if (a.first == QStringLiteral("t")) fType = a.second;
                        else if (a.first == QStringLiteral("si")) si = a.second;
                        else if (a.first == QStringLiteral("ref")) ref = a.second;
                    }
                    if (fType == QStringLiteral("shared")) {
                        // Shared formulas become formulas of their own cells, so that cells can be
                        // copied and moved one by one.
                        const int id = si.toInt();
                        // The master of a group carries the text; members carry an empty f and
                        // only the si number, and a member whose master has not been seen yet
                        // keeps an empty formula.
                        if (!f.isEmpty()) {
                            shared[id] = {f, r, c.column};
                        } else if (auto it = shared.find(id); it != shared.end()) {
                            // Relative parts of each reference shift by the distance from the
                            // master: a master "A2+B$2" at row 2, column 3 becomes "A5+B$2" in a
                            // member at row 5, column 3 (dr 3, dc 0).
                            const int dr = r - it->second.row, dc = c.column - it->second.column;
                            f = formula::rewrite(it->second.text, [&](QString &, Ref &x) {
                                if (!x.absRow1) x.row1 += dr;
                                if (!x.absRow2) x.row2 += dr;
                                if (!x.absCol1) x.col1 += dc;
                                if (!x.absCol2) x.col2 += dc;
                                // Whole-column references have no rows to check and whole-row
                                // references no columns; a shift below row or column 1 marks the
                                // reference invalid.
                                const bool rowsOk = x.kind == Ref::Kind::Columns || (x.row1 >= 1 && x.row2 >= 1);
                                const bool colsOk = x.kind == Ref::Kind::Rows || (x.col1 >= 1 && x.col2 >= 1);
                                return rowsOk && colsOk ? Visit::Changed : Visit::Invalid;
                            });
                        }
                    } else if (fType == QStringLiteral("array")) {
                        // Array formulas keep their t and ref attributes so the writer emits the
                        // array range again; shared formulas drop theirs because each cell now
                        // holds its own text.
                        c.formulaAttrs = {{QStringLiteral("t"), fType}, {QStringLiteral("ref"), ref}};
                    }
                    c.kind = Cell::Kind::Formula;
                    c.value = f;
                    // Any formula text containing "!" marks the sheet as having cross-sheet
                    // references; the test is on the text only, so it can also be set by other
                    // uses of the character.
                    if (f.contains(u'!'))
                        d.crossSheetFormulas = true;
                } else if (type == QStringLiteral("s")) {
                    c.kind = Cell::Kind::Shared;
                    c.sst = v.toInt();
                } else if (type == QStringLiteral("inlineStr") || hasInline) {
                    c.kind = Cell::Kind::Inline;
                    c.value = inlineText;
                } else if (type == QStringLiteral("str") || type == QStringLiteral("d")) {
                    c.kind = Cell::Kind::Inline;
                    c.value = v;
                } else if (type == QStringLiteral("b")) {
                    c.kind = Cell::Kind::Bool;
                    c.value = v;
                } else if (type == QStringLiteral("e")) {
                    c.kind = Cell::Kind::ErrorValue;
                    c.value = v;
                } else if (!v.isEmpty()) {
                    c.kind = Cell::Kind::Number;
                    c.value = v;
                }
                // Unstyled empty cells are not stored; styled ones are kept so their formatting
                // survives a round trip.
                if (c.kind == Cell::Kind::Empty && c.style == 0)
                    continue;
                // Cells normally arrive in ascending column order and are appended; a cell at or
                // before the last stored column goes through get(), which replaces the cell
                // already there.
                if (row.cells.empty() || row.cells.back().column < c.column)
                    row.cells.push_back(std::move(c));
                else
                    row.get(c.column) = std::move(c);
            }
        }
    }
    if (reader.hasError())
        throw Error(QStringLiteral("The sheet \"%1\" of the workbook cannot be read: %2").arg(d.name, reader.errorString()));
    // Once the whole part has been read, the raw bytes are dropped and the sheet is marked parsed,
    // so data() never parses the same sheet twice; a read error throws before this, leaving the
    // sheet unparsed.
    d.raw.clear();
    d.parsed = true;
}

// --- worksheets --------------------------------------------------------------------------------

Worksheet::Worksheet(Workbook *book, std::unique_ptr<SheetData> data) : m_book(book), m_data(std::move(data)) {}
Worksheet::~Worksheet() = default;

// Parsing is deferred until the first access, so sheets that are never touched stay as their raw
// bytes.
SheetData &Worksheet::data() const
{
    if (!m_data->parsed)
        m_book->d->parseSheet(*m_data);
    return *m_data;
}

QString Worksheet::name() const
{
    // Reads m_data directly rather than through data(), so asking for the name does not parse the
    // sheet.
    return m_data->name;
}

int Worksheet::index() const
{
    return m_book->d->indexOf(this);
}

QString Worksheet::text(int row, int column) const
{
    checkCell(row, column);
    // A cell that was never written reads as an empty string, the same as an Empty cell.
    const Cell *c = data().find(row, column);
    if (!c)
        return {};
    switch (c->kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Shared: {
        const auto &plain = m_book->d->strings.plain;
        // An out-of-range shared string index reads as an empty string instead of failing.
        return c->sst >= 0 && c->sst < int(plain.size()) ? plain[c->sst] : QString();
    }
    case Cell::Kind::Formula:
        // Formulas are stored without the leading "=", so it is added back here, matching what
        // setFormula accepts.
        return u'=' + c->value;
    case Cell::Kind::Number:
        // Numbers in a date-styled cell are shown as a date: a serial of 45000.75 is floored to
        // 45000 and added in days to the epoch of the workbook's date system; a value that does
        // not parse as a number falls through to the raw text.
        if (m_book->d->styles.isDate(c->style)) {
            bool ok = false;
            const double serial = c->value.toDouble(&ok);
            if (ok) {
                const QDate epoch = m_book->d->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
                return epoch.addDays(qint64(std::floor(serial))).toString(QStringLiteral("MM/dd/yyyy"));
            }
        }
        return c->value;
    case Cell::Kind::Bool:
        // Only the stored value "1" reads as TRUE; any other value reads as FALSE.
        return c->value == QStringLiteral("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return c->value;
    }
}

QString Worksheet::text(const QString &ref) const
{
    const auto a = cellOf(ref);
    return text(a.row, a.column);
}

void Worksheet::setText(int row, int column, const QString &text)
{
    checkCell(row, column);
    // Writing an empty string is the same as clearing the cell, so no empty shared string is
    // added.
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    Cell &c = data().row(row).get(column);
    c.kind = Cell::Kind::Shared;
    // The text goes into the workbook's shared string table, and the cell keeps only its index;
    // value and formula attributes are cleared so nothing from a previous kind is written out.
    c.sst = m_book->d->strings.add(text);
    c.value.clear();
    c.formulaAttrs.clear();
}

void Worksheet::setText(const QString &ref, const QString &text)
{
    const auto a = cellOf(ref);
    setText(a.row, a.column, text);
}

void Worksheet::setNumber(int row, int column, core::Money amount)
{
    checkCell(row, column);
    Cell &c = data().row(row).get(column);
    Styles &st = m_book->d->styles;
    // Cells with number format 0 or a date format are switched to the amount format; any other
    // format the cell already had is left in place.
    if (st.numFmtId(c.style) == 0 || st.isDate(c.style))
        c.style = st.withNumFmt(c.style, Styles::AmountFormat);
    c.kind = Cell::Kind::Number;
    c.value = amount.toPlainString();
    c.formulaAttrs.clear();
}

void Worksheet::setNumber(const QString &ref, core::Money amount)
{
    const auto a = cellOf(ref);
    setNumber(a.row, a.column, amount);
}

// Unlike the amount overload, this one leaves the cell's style and number format unchanged.
void Worksheet::setNumber(int row, int column, qint64 value)
{
    checkCell(row, column);
    Cell &c = data().row(row).get(column);
    c.kind = Cell::Kind::Number;
    c.value = QString::number(value);
    c.formulaAttrs.clear();
}

void Worksheet::setNumber(const QString &ref, qint64 value)
{
    const auto a = cellOf(ref);
    setNumber(a.row, a.column, value);
}

void Worksheet::setDate(int row, int column, QDate date)
{
    checkCell(row, column);
    if (!date.isValid())
        throw Error(QStringLiteral("An invalid date cannot be written to cell %1.").arg(cellName(row, column)));
    Cell &c = data().row(row).get(column);
    Styles &st = m_book->d->styles;
    // A cell whose style is already a date keeps its format; only other cells are given the date
    // format.
    if (!st.isDate(c.style))
        c.style = st.withNumFmt(c.style, Styles::DateFormat);
    const QDate epoch = m_book->d->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    c.kind = Cell::Kind::Number;
    // The value is the whole number of days from the epoch of the workbook's date system, the same
    // serial that text() turns back into a date.
    c.value = QString::number(epoch.daysTo(date));
    c.formulaAttrs.clear();
}

void Worksheet::setDate(const QString &ref, QDate date)
{
    const auto a = cellOf(ref);
    setDate(a.row, a.column, date);
}

void Worksheet::setFormula(int row, int column, const QString &formula)
{
    checkCell(row, column);
    // At least one character must follow the "=", so "=" alone is rejected; "=A1" is stored as
    // "A1".
    if (!formula.startsWith(u'=') || formula.size() < 2)
        throw Error(QStringLiteral("The formula for cell %1 must begin with \"=\": %2").arg(cellName(row, column), formula));
    SheetData &d = data();
    Cell &c = d.row(row).get(column);
    c.kind = Cell::Kind::Formula;
    c.value = formula.mid(1);
    c.formulaAttrs.clear();
    if (c.value.contains(u'!'))
        d.crossSheetFormulas = true;
}

void Worksheet::setFormula(const QString &ref, const QString &formula)
{
    const auto a = cellOf(ref);
    setFormula(a.row, a.column, formula);
}

void Worksheet::clear(int row, int column)
{
    checkCell(row, column);
    // Only an existing cell is changed, and its style is kept, so a cleared styled cell is still
    // written as an empty styled cell.
    if (Cell *c = data().find(row, column)) {
        c->kind = Cell::Kind::Empty;
        c->value.clear();
        c->sst = -1;
        c->formulaAttrs.clear();
    }
}

void Worksheet::clear(const QString &ref)
{
    const auto a = cellOf(ref);
    clear(a.row, a.column);
}

void Worksheet::setBorder(const QString &range, Edge edge)
{
    // Every cell of the range is created if needed and gets a style derived from its own, so cells
    // with different styles keep their other formatting.
    const Range r = rangeOf(range);
    SheetData &d = data();
    Styles &st = m_book->d->styles;
    for (int row = r.row1; row <= r.row2; ++row) {
        Row &rw = d.row(row);
        for (int col = r.col1; col <= r.col2; ++col) {
            Cell &c = rw.get(col);
            c.style = st.withBorder(c.style, edge);
        }
    }
}

int Worksheet::lastRow() const
{
    const SheetData &d = data();
    // Rows are scanned from the highest number down; a row that has only attributes, such as a
    // height, does not count, and 0 means no row has cells.
    for (auto it = d.rows.rbegin(); it != d.rows.rend(); ++it)
        if (!it->second.cells.empty())
            return it->first;
    return 0;
}

void Worksheet::moveRows(int firstRow, int lastRow, int destinationRow)
{
    // The source block and its destination must both lie within rows 1 to kMaxRow.
    if (firstRow < 1 || lastRow < firstRow || lastRow > kMaxRow || destinationRow < 1
        || destinationRow + (lastRow - firstRow) > kMaxRow)
        throw Error(QStringLiteral("Rows %1 to %2 cannot be moved to row %3.").arg(firstRow).arg(lastRow).arg(destinationRow));
    const int offset = destinationRow - firstRow;
    if (offset == 0)
        return;
    const int destLast = lastRow + offset;
    SheetData &d = data();

    // The rows: take the block out, empty the destination, put the block there.
    std::vector<std::pair<int, Row>> block;
    for (auto it = d.rows.lower_bound(firstRow); it != d.rows.end() && it->first <= lastRow;)
        block.emplace_back(it->first + offset, std::move(it->second)), it = d.rows.erase(it);
    for (auto it = d.rows.lower_bound(destinationRow); it != d.rows.end() && it->first <= destLast;)
        it = d.rows.erase(it);
    for (auto &[r, row] : block)
        d.rows[r] = std::move(row);

    // Merged areas inside the block move; those the block lands on go.
    for (auto &node : d.tail) {
        if (node.name != QStringLiteral("mergeCells"))
            continue;
        std::vector<xml::Node> kept;
        for (auto &m : node.children) {
            Range mr;
            try {
                // A merge whose ref cannot be parsed is kept unchanged.
                mr = rangeOf(m.attribute(QStringLiteral("ref")));
            } catch (const Error &) {
                kept.push_back(m);
                continue;
            }
            // Only merges lying wholly inside the block move; a merge that overlaps the
            // destination but not wholly inside the block is dropped, and any other merge stays
            // where it is.
            if (mr.row1 >= firstRow && mr.row2 <= lastRow) {
                mr.row1 += offset;
                mr.row2 += offset;
                m.setAttribute(QStringLiteral("ref"), rangeText(mr));
            } else if (mr.row2 >= destinationRow && mr.row1 <= destLast) {
                continue;
            }
            kept.push_back(m);
        }
        node.children = std::move(kept);
        // The count attribute is recomputed so it matches the merges that are left.
        node.setAttribute(QStringLiteral("count"), QString::number(node.children.size()));
    }

    // References into the block follow it; references to the cells it replaced are lost.
    auto inBlock = [&](int r1, int r2) { return r1 >= firstRow && r2 <= lastRow; };
    auto inDest = [&](int r1, int r2) { return r1 >= destinationRow && r2 <= destLast; };
    auto follow = [&](Ref &x) {
        if (x.kind == Ref::Kind::Columns)
            return Visit::Keep;
        if (inBlock(x.row1, x.row2)) {
            x.row1 += offset;
            x.row2 += offset;
            return Visit::Changed;
        }
        return inDest(x.row1, x.row2) ? Visit::Invalid : Visit::Keep;
    };
    const QString self = m_data->name;
    // In this sheet's own formulas, unqualified references and those naming this sheet (in any
    // letter case) follow the move.
    auto own = [&](QString &sheet, Ref &x) { return sheet.isEmpty() || sheet.compare(self, Qt::CaseInsensitive) == 0 ? follow(x) : Visit::Keep; };
    // In other sheets, only references that name this sheet are changed; their unqualified
    // references point at their own sheet and are kept.
    auto other = [&](QString &sheet, Ref &x) { return sheet.compare(self, Qt::CaseInsensitive) == 0 ? follow(x) : Visit::Keep; };
    for (auto &[r, row] : d.rows)
        for (auto &c : row.cells)
            if (c.kind == Cell::Kind::Formula)
                c.value = formula::rewrite(c.value, own);
    m_book->d->rewriteCrossSheet(other, this);
}

void Worksheet::setStyle(int row, int column, const Style &style)
{
    checkCell(row, column);
    // The whole style index is replaced by the one layoutStyle returns, unlike the setters that
    // derive a new style from the current one.
    data().row(row).get(column).style = m_book->d->styles.layoutStyle(style);
}

void Worksheet::setColumnWidth(int column, double width)
{
    // Row 1 is passed only so that the column number is validated.
    checkCell(1, column);
    auto &cols = ensureChild(data().head, QStringLiteral("cols"), kSheetHead).children;
    // Only a col entry covering exactly this one column is replaced; a range of columns that
    // includes it is left alone.
    cols.erase(std::remove_if(cols.begin(), cols.end(), [&](const xml::Node &c) {
                   return c.attribute(QStringLiteral("min")).toInt() == column && c.attribute(QStringLiteral("max")).toInt() == column;
               }),
               cols.end());
    xml::Node c;
    c.name = QStringLiteral("col");
    c.attributes = {{QStringLiteral("min"), QString::number(column)}, {QStringLiteral("max"), QString::number(column)},
                    {QStringLiteral("width"), QString::number(width)}, {QStringLiteral("customWidth"), QStringLiteral("1")}};
    // The new entry goes before the first entry starting at a higher column, keeping the list
    // ordered by min.
    auto pos = std::find_if(cols.begin(), cols.end(), [&](const xml::Node &n) { return n.attribute(QStringLiteral("min")).toInt() > column; });
    cols.insert(pos, c);
}

void Worksheet::setRowHeight(int row, double points)
{
    checkCell(row, 1);
    Row &r = data().row(row);
    bool found = false;
    // An existing ht attribute is updated in place so the row never carries two heights.
    for (auto &a : r.attrs)
        if (a.first == QStringLiteral("ht")) {
            a.second = QString::number(points);
            found = true;
        }
    if (!found)
        r.attrs.append({QStringLiteral("ht"), QString::number(points)});
    // customHeight is added only if absent; an existing value is left as it is.
    if (std::none_of(r.attrs.begin(), r.attrs.end(), [](const auto &a) { return a.first == QStringLiteral("customHeight"); }))
        r.attrs.append({QStringLiteral("customHeight"), QStringLiteral("1")});
}

void Worksheet::mergeCells(const QString &range)
{
    const Range r = rangeOf(range);
    xml::Node &merges = ensureChild(data().tail, QStringLiteral("mergeCells"), kSheetTail);
    xml::Node m;
    m.name = QStringLiteral("mergeCell");
    m.attributes = {{QStringLiteral("ref"), rangeText(r)}};
    merges.children.push_back(m);
    // The count attribute is kept equal to the number of merge entries after each addition.
    merges.setAttribute(QStringLiteral("count"), QString::number(merges.children.size()));
}

void Worksheet::setPageSetup(Paper paper, bool landscape, int titleFirstRow, int titleLastRow)
{
    SheetData &d = data();
    xml::Node &pr = ensureChild(d.head, QStringLiteral("sheetPr"), kSheetHead);
    // The list of names passed here, like kSheetHead elsewhere, is what ensureChild gets for
    // placing a new child among its siblings.
    ensureChild(pr.children, QStringLiteral("pageSetUpPr"), {QStringLiteral("tabColor"), QStringLiteral("outlinePr"), QStringLiteral("pageSetUpPr")})
        .setAttribute(QStringLiteral("fitToPage"), QStringLiteral("1"));
    xml::Node &margins = ensureChild(d.tail, QStringLiteral("pageMargins"), kSheetTail);
    // The margins and page setup attributes are replaced as a whole each call, so any other
    // attributes these elements had are dropped.
    margins.attributes = {{QStringLiteral("left"), QStringLiteral("0.4")}, {QStringLiteral("right"), QStringLiteral("0.4")},
                          {QStringLiteral("top"), QStringLiteral("0.5")}, {QStringLiteral("bottom"), QStringLiteral("0.5")},
                          {QStringLiteral("header"), QStringLiteral("0.3")}, {QStringLiteral("footer"), QStringLiteral("0.3")}};
    xml::Node &setup = ensureChild(d.tail, QStringLiteral("pageSetup"), kSheetTail);
    setup.attributes = {{QStringLiteral("paperSize"), paper == Paper::A4 ? QStringLiteral("9") : QStringLiteral("5")},
                        {QStringLiteral("orientation"), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
                        {QStringLiteral("fitToWidth"), QStringLiteral("1")},
                        {QStringLiteral("fitToHeight"), QStringLiteral("0")}};
    auto &names = m_book->d->names;
    // Any print titles this sheet already defines are removed first, so calling again replaces
    // them, and a call without a valid row range leaves none.
    names.erase(std::remove_if(names.begin(), names.end(), [&](const DefinedName &n) {
                    return n.local == this && n.name == QStringLiteral("_xlnm.Print_Titles");
                }),
                names.end());
    if (titleFirstRow > 0 && titleLastRow >= titleFirstRow) {
        DefinedName n;
        n.name = QStringLiteral("_xlnm.Print_Titles");
        n.local = this;
        // The title rows are written as an absolute whole-row reference after the sheet prefix,
        // e.g. rows 1 and 2 give the prefix followed by "$1:$2".
        n.formula = formula::sheetPrefix(d.name) + QStringLiteral("$%1:$%2").arg(titleFirstRow).arg(titleLastRow);
        names.push_back(n);
    }
}

// --- writing ---------------------------------------------------------------------------------------

namespace {

// The letters of a column for the cell references of the sheet XML, without allocating.
const char *columnLetters(int column)
{
    // The result points into a per-thread buffer, so it is valid only until the next call on the
    // same thread; columns needing more than three letters are cut to their last three.
    thread_local char buf[4];
    char tmp[4];
    int n = 0;
    while (column > 0 && n < 3) {
        // Column letters are built backwards in base 26 without a zero: column 28 gives 27 % 26 =
        // 1, "B", then (27 / 26 - 1) % 26 = 0, "A", and is reversed to "AB"; column 26 gives "Z"
        // alone.
        tmp[n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    for (int i = 0; i < n; ++i)
        buf[i] = tmp[n - 1 - i];
    buf[n] = 0;
    return buf;
}

} // namespace

QByteArray Workbook::Impl::writeSheet(Worksheet &ws, bool active)
{
    SheetData &sd = *ws.m_data;
    // A sheet that was never parsed is passed through as raw bytes when its selected flag already
    // matches, so it is neither parsed nor rewritten.
    if (!sd.parsed) {
        const bool selected = sd.raw.contains("tabSelected=\"1\"") || sd.raw.contains("tabSelected=\"true\"");
        if (selected == active)
            return sd.raw;
    }
    SheetData &d = ws.data();
    // Only the active sheet is selected, so that the spreadsheet does not open with sheets grouped.
    if (active) {
        xml::Node &views = ensureChild(d.head, QStringLiteral("sheetViews"), kSheetHead);
        if (views.children.empty())
            views.children.push_back(xml::Node{QStringLiteral("sheetView"), {{QStringLiteral("workbookViewId"), QStringLiteral("0")}}, {}, {}});
    }
    if (xml::Node *views = [&]() -> xml::Node * {
            for (auto &n : d.head)
                if (n.name == QStringLiteral("sheetViews"))
                    return &n;
            return nullptr;
        }())
        for (auto &v : views->children) {
            v.removeAttribute(QStringLiteral("tabSelected"));
            if (active && &v == &views->children.front())
                v.attributes.prepend({QStringLiteral("tabSelected"), QStringLiteral("1")});
        }

    // The dimension covers the first and last rows with cells and the lowest and highest columns
    // among them: rows 2 (columns 1 to 3) and 5 (columns 2 to 6) give A2:F5.
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (const auto &[r, row] : d.rows) {
        if (row.cells.empty())
            continue;
        if (!minRow)
            minRow = r;
        maxRow = r;
        const int first = row.cells.front().column, last = row.cells.back().column;
        if (!minCol || first < minCol) minCol = first;
        if (last > maxCol) maxCol = last;
    }

    QByteArray out;
    // The reserved size is an estimate to cut down reallocations as rows are written.
    out.reserve(4096 + int(d.rows.size()) * 256);
    xml::Writer w(out);
    w.declaration();
    w.start(d.rootName);
    for (const auto &a : d.rootAttrs)
        w.attribute(a.first, a.second);
    w.endStart();
    for (auto &n : d.head) {
        if (n.name == QStringLiteral("dimension"))
            n.attributes = {{QStringLiteral("ref"), minRow ? rangeText({minRow, minCol, maxRow, maxCol}) : QStringLiteral("A1")}};
        w.node(n);
    }
    w.raw("<sheetData>");
    QByteArray number;
    for (const auto &[r, row] : d.rows) {
        // Rows with neither cells nor attributes are not written; rows with attributes only are
        // written as empty elements so heights and similar settings survive.
        if (row.cells.empty() && row.attrs.isEmpty())
            continue;
        const QByteArray rowText = QByteArray::number(r);
        w.raw("<row r=\"");
        w.raw(rowText);
        w.raw("\"");
        for (const auto &a : row.attrs)
            w.attribute(a.first, a.second);
        if (row.cells.empty()) {
            w.raw("/>");
            continue;
        }
        w.raw(">");
        for (const auto &c : row.cells) {
            // As when reading, unstyled empty cells are left out, while styled empty cells are
            // written without a value.
            if (c.kind == Cell::Kind::Empty && c.style == 0)
                continue;
            w.raw("<c r=\"");
            w.raw(columnLetters(c.column));
            w.raw(rowText);
            w.raw("\"");
            if (c.style)
                w.attribute("s", c.style);
            switch (c.kind) {
            case Cell::Kind::Empty:
                w.raw("/>");
                continue;
            case Cell::Kind::Shared:
                w.raw(" t=\"s\"><v>");
                w.raw(QByteArray::number(c.sst));
                w.raw("</v>");
                break;
            case Cell::Kind::Inline:
                // xml:space="preserve" keeps leading and trailing spaces of inline text.
                w.raw(" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
                w.text(c.value);
                w.raw("</t></is>");
                break;
            case Cell::Kind::Number:
                w.raw("><v>");
                w.text(c.value);
                w.raw("</v>");
                break;
            case Cell::Kind::Bool:
                w.raw(" t=\"b\"><v>");
                w.text(c.value);
                w.raw("</v>");
                break;
            case Cell::Kind::ErrorValue:
                w.raw(" t=\"e\"><v>");
                w.text(c.value);
                w.raw("</v>");
                break;
            case Cell::Kind::Formula:
                // Formulas are written with their attributes but without a cached value.
                w.raw("><f");
                for (const auto &a : c.formulaAttrs)
                    w.attribute(a.first, a.second);
                w.raw(">");
                w.text(c.value);
                w.raw("</f>");
                break;
            }
            w.raw("</c>");
        }
        w.raw("</row>");
    }
    w.raw("</sheetData>");
    for (const auto &n : d.tail)
        if (n.name != QStringLiteral("mergeCells") || !n.children.empty())
            w.node(n);
    w.end(d.rootName);
    return out;
}

} // namespace sheet
