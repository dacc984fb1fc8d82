// The workbook: its list of sheets, the active sheet, cell names and the part-name helpers.
#include "sheet/WorkbookModel.h"

#include <QDir>

namespace sheet {

// --- part names and addresses -------------------------------------------------------------------

// The child `name` of the element, inserted where `order` puts it when missing.
xml::Node &ensureChild(std::vector<xml::Node> &children, const QString &name, const QStringList &order)
{
    // An existing child of that name is returned as it is, so calling this twice never adds a
    // second one.
    for (auto &c : children)
        if (c.name == name)
            return c;
    // The new child goes before the first child ranked later in `order`; children whose names are
    // not in `order` rank -1 and are walked past. Example: order {a, b, c}, children [a, c], name
    // b: a ranks 0 and is passed, c ranks 2 > 1, so b lands between them.
    const int rank = order.indexOf(name);
    auto pos = children.begin();
    while (pos != children.end()) {
        const int r = order.indexOf(pos->name);
        if (r > rank)
            break;
        ++pos;
    }
    xml::Node node;
    node.name = name;
    // The reference points into the vector and holds only until the vector next grows or shrinks.
    return *children.insert(pos, std::move(node));
}

void removeChild(std::vector<xml::Node> &children, const QString &name)
{
    // Removes every child with that name; nothing happens when there is none.
    children.erase(std::remove_if(children.begin(), children.end(), [&](const xml::Node &n) { return n.name == name; }),
                   children.end());
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets"; a part at the package root gives an empty
    // folder.
    return slash < 0 ? QString() : part.left(slash);
}

QString relsPathOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.size() + (folder.isEmpty() ? 0 : 1));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty part name gives
    // "_rels/.rels", the package's own relationships.
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// A relationship target as a part name, relative to the part that holds the relationship.
QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // Part names are kept without a leading slash, so a target given from the package root only
    // loses it.
    if (target.startsWith(u'/'))
        return target.mid(1);
    const QString folder = folderOf(sourcePart);
    // cleanPath folds "..": from "xl/workbook.xml", "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml" and "../docProps/app.xml" becomes "docProps/app.xml".
    QString joined = QDir::cleanPath((folder.isEmpty() ? QString() : folder + u'/') + target);
    return joined;
}

QString relativeTarget(const QString &sourcePart, const QString &part)
{
    const QString folder = folderOf(sourcePart);
    // The added slash keeps folder "xl" from matching a part under "xlx/". A part inside the
    // source's folder gets a relative target ("xl/worksheets/sheet2.xml" from "xl/workbook.xml" is
    // "worksheets/sheet2.xml"); any other part gets one from the package root.
    if (!folder.isEmpty() && part.startsWith(folder + u'/'))
        return part.mid(folder.size() + 1);
    return u'/' + part;
}

void checkCell(int row, int column)
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw Error(QStringLiteral("The cell at row %1, column %2 lies outside the sheet.").arg(row).arg(column));
}

CellAddress cellOf(const QString &ref)
{
    const auto a = parseCellName(ref);
    if (!a)
        throw Error(QStringLiteral("\"%1\" is not a cell reference.").arg(ref));
    return *a;
}

Range rangeOf(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() == 1) {
        // A single cell is a one-cell range; its error speaks of a cell reference rather than a
        // range.
        const auto a = cellOf(parts[0]);
        return {a.row, a.column, a.row, a.column};
    }
    // Three or more parts, as "A1:B2:C3", are refused.
    if (parts.size() != 2)
        throw Error(QStringLiteral("\"%1\" is not a cell range.").arg(text));
    const auto a = parseCellName(parts[0]), b = parseCellName(parts[1]);
    if (!a || !b)
        throw Error(QStringLiteral("\"%1\" is not a cell range.").arg(text));
    // The corners are kept as written, not swapped, so "F20:E9" keeps row1 greater than row2.
    return {a->row, a->column, b->row, b->column};
}

QString rangeText(const Range &r)
{
    const QString first = cellName(r.row1, r.col1);
    // A one-cell range is written "D9" rather than "D9:D9".
    if (r.row1 == r.row2 && r.col1 == r.col2)
        return first;
    return first + u':' + cellName(r.row2, r.col2);
}

QString validSheetName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A sheet name cannot be empty.");
    // The length is counted in UTF-16 units, as QString::size counts.
    if (name.size() > 31)
        return QStringLiteral("The sheet name \"%1\" is longer than 31 characters.").arg(name);
    for (QChar c : name)
        if (QStringLiteral(":\\/?*[]").contains(c))
            return QStringLiteral("The sheet name \"%1\" contains one of the characters : \\ / ? * [ ].").arg(name);
    // An apostrophe inside the name is allowed; only the first and last characters are checked.
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("The sheet name \"%1\" begins or ends with an apostrophe.").arg(name);
    return {};
}

// --- cell names -----------------------------------------------------------------------------------

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        // Letters count from 1 with no zero digit: column 28 gives rest 1 ("B"), then column 1
        // gives rest 0 ("A"), so "AB". Zero or a negative column skips the loop and gives an empty
        // name.
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

int columnNumber(const QString &letters)
{
    // Four letters would already pass the last column, so they are refused before any arithmetic.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        // Lower case is accepted; any character outside A..Z, letters of other scripts included,
        // makes the result 0.
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    // Three letters reach 18278, beyond the limit; the last column "XFD" is 24*676 + 6*26 + 4 =
    // 16384.
    return n <= kMaxColumn ? n : 0;
}

QString cellName(int row, int column)
{
    // There is no range check: column 0 gives just the row's digits.
    return columnName(column) + QString::number(row);
}

std::optional<CellAddress> parseCellName(const QString &reference)
{
    const QString r = reference.trimmed();
    qsizetype i = 0;
    // An optional "$" may stand before the letters and another before the digits.
    if (i < r.size() && r[i] == u'$') ++i;
    const qsizetype letters = i;
    while (i < r.size() && r[i].isLetter()) ++i;
    const int column = columnNumber(r.mid(letters, i - letters));
    if (i < r.size() && r[i] == u'$') ++i;
    const qsizetype digits = i;
    while (i < r.size() && r[i].isDigit()) ++i;
    // Refused: no valid column, characters after the digits, no digits, or more than seven digits,
    // which also keeps toInt within int.
    if (column == 0 || i != r.size() || i == digits || i - digits > 7)
        return std::nullopt;
    // Leading zeros are read through, so "A007" is row 7; "A0" fails the check below.
    const int row = r.mid(digits).toInt();
    if (row < 1 || row > kMaxRow)
        return std::nullopt;
    return CellAddress{row, column};
}

// --- the workbook --------------------------------------------------------------------------------

Workbook::Workbook() : d(std::make_unique<Impl>())
{
    // create() makes its sheets with no book; the loop then points each one at this workbook.
    d->create();
    for (auto &s : d->sheets)
        s->m_book = this;
}

Workbook Workbook::open(const QString &path)
{
    Workbook wb;
    // Loading into a separate Impl means a throwing load leaves wb as it was, and wb is simply
    // destroyed.
    auto impl = std::make_unique<Impl>();
    impl->load(path);
    wb.d = std::move(impl);
    // The returned object is either wb itself or one built by the move constructor, which points
    // the sheets at it again.
    for (auto &s : wb.d->sheets)
        s->m_book = &wb;
    return wb;
}

Workbook::Workbook(Workbook &&other) noexcept : d(std::move(other.d))
{
    // The sheets' back pointers follow the Impl to its new owner; a moved-from workbook has a null
    // d.
    if (d)
        for (auto &s : d->sheets)
            s->m_book = this;
}

Workbook &Workbook::operator=(Workbook &&other) noexcept
{
    // The Impl held before is destroyed here, with its sheets.
    d = std::move(other.d);
    if (d)
        for (auto &s : d->sheets)
            s->m_book = this;
    return *this;
}

// Defined here, where Impl is complete, as unique_ptr's deleter requires.
Workbook::~Workbook() = default;

int Workbook::sheetCount() const
{
    return int(d->sheets.size());
}

Worksheet &Workbook::sheet(int index)
{
    // The message counts sheets from 1: index 2 reads "no sheet number 3".
    if (index < 0 || index >= sheetCount())
        throw Error(QStringLiteral("The workbook has no sheet number %1.").arg(index + 1));
    return *d->sheets[index];
}

const Worksheet &Workbook::sheet(int index) const
{
    // The const form reuses the checking one; nothing is changed through it.
    return const_cast<Workbook *>(this)->sheet(index);
}

int Workbook::indexOf(const QString &name) const
{
    return d->indexOf(name);
}

Worksheet *Workbook::findSheet(const QString &name)
{
    // The name is looked up case-folded, so "sheet1" finds "Sheet1"; QHash::value gives nullptr
    // when it is absent.
    return d->byName.value(name.toCaseFolded());
}

Worksheet &Workbook::sheet(const QString &name)
{
    if (Worksheet *ws = findSheet(name))
        return *ws;
    throw Error(QStringLiteral("Sheet \"%1\" does not exist.").arg(name));
}

int Workbook::activeSheetIndex() const
{
    // The tab read from a file can lie outside the list; it is clamped, so 5 with three sheets
    // gives 2.
    return std::clamp(d->activeTab, 0, sheetCount() - 1);
}

Worksheet &Workbook::activeSheet()
{
    return sheet(activeSheetIndex());
}

void Workbook::setActiveSheet(int index)
{
    // Throws before activeTab changes, so a bad index leaves the active sheet as it was.
    sheet(index);   // checks the index
    d->activeTab = index;
}

} // namespace sheet
