#include "sheet/Workbook.h"

#include "sheet/FormulaRefs.h"
#include "sheet/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

namespace sheet {

using Attributes = QList<QPair<QString, QString>>;
using formula::Ref;
using formula::Visit;

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kTypeOfficeDocument = kRelNs + QStringLiteral("/officeDocument");
const QString kTypeWorksheet = kRelNs + QStringLiteral("/worksheet");
const QString kTypeStyles = kRelNs + QStringLiteral("/styles");
const QString kTypeSharedStrings = kRelNs + QStringLiteral("/sharedStrings");
const QString kCtWorksheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
const QString kCtWorkbook = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString kCtStyles = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
const QString kCtSharedStrings = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
const QString kCtRelationships = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
const QString kAmountFormat = QStringLiteral("#,##0.00");
const QString kDateFormat = QStringLiteral("mm/dd/yyyy");

// The children of a worksheet before its cells, and after them, in the order the format demands.
const QStringList kSheetHead = {QStringLiteral("sheetPr"), QStringLiteral("dimension"), QStringLiteral("sheetViews"),
                                QStringLiteral("sheetFormatPr"), QStringLiteral("cols")};
const QStringList kSheetTail = {
    QStringLiteral("sheetCalcPr"), QStringLiteral("sheetProtection"), QStringLiteral("protectedRanges"),
    QStringLiteral("scenarios"), QStringLiteral("autoFilter"), QStringLiteral("sortState"),
    QStringLiteral("dataConsolidate"), QStringLiteral("customSheetViews"), QStringLiteral("mergeCells"),
    QStringLiteral("phoneticPr"), QStringLiteral("conditionalFormatting"), QStringLiteral("dataValidations"),
    QStringLiteral("hyperlinks"), QStringLiteral("printOptions"), QStringLiteral("pageMargins"),
    QStringLiteral("pageSetup"), QStringLiteral("headerFooter"), QStringLiteral("rowBreaks"),
    QStringLiteral("colBreaks"), QStringLiteral("customProperties"), QStringLiteral("cellWatches"),
    QStringLiteral("ignoredErrors"), QStringLiteral("smartTags"), QStringLiteral("drawing"),
    QStringLiteral("legacyDrawing"), QStringLiteral("legacyDrawingHF"), QStringLiteral("drawingHF"),
    QStringLiteral("picture"), QStringLiteral("oleObjects"), QStringLiteral("controls"),
    QStringLiteral("webPublishItems"), QStringLiteral("tableParts"), QStringLiteral("extLst")};
const QStringList kStyleSections = {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("fills"),
                                    QStringLiteral("borders"), QStringLiteral("cellStyleXfs"), QStringLiteral("cellXfs"),
                                    QStringLiteral("cellStyles"), QStringLiteral("dxfs"), QStringLiteral("tableStyles"),
                                    QStringLiteral("colors"), QStringLiteral("extLst")};
const QStringList kWorkbookChildren = {
    QStringLiteral("fileVersion"), QStringLiteral("fileSharing"), QStringLiteral("workbookPr"),
    QStringLiteral("workbookProtection"), QStringLiteral("bookViews"), QStringLiteral("sheets"),
    QStringLiteral("functionGroups"), QStringLiteral("externalReferences"), QStringLiteral("definedNames"),
    QStringLiteral("calcPr"), QStringLiteral("oleSize"), QStringLiteral("customWorkbookViews"),
    QStringLiteral("pivotCaches"), QStringLiteral("smartTagPr"), QStringLiteral("smartTagTypes"),
    QStringLiteral("webPublishing"), QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),
    QStringLiteral("extLst")};

// The child `name` of the element, inserted where `order` puts it when missing.
xml::Node &ensureChild(std::vector<xml::Node> &children, const QString &name, const QStringList &order)
{
    for (auto &c : children)
        if (c.name == name)
            return c;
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
    return *children.insert(pos, std::move(node));
}

void removeChild(std::vector<xml::Node> &children, const QString &name)
{
    children.erase(std::remove_if(children.begin(), children.end(), [&](const xml::Node &n) { return n.name == name; }),
                   children.end());
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relsPathOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.size() + (folder.isEmpty() ? 0 : 1));
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// A relationship target as a part name, relative to the part that holds the relationship.
QString resolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    const QString folder = folderOf(sourcePart);
    QString joined = QDir::cleanPath((folder.isEmpty() ? QString() : folder + u'/') + target);
    return joined;
}

QString relativeTarget(const QString &sourcePart, const QString &part)
{
    const QString folder = folderOf(sourcePart);
    if (!folder.isEmpty() && part.startsWith(folder + u'/'))
        return part.mid(folder.size() + 1);
    return u'/' + part;
}

bool isDateFormatCode(const QString &code)
{
    QString plain;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == u'[') { bracket = true; continue; }
        if (c == u']') { bracket = false; continue; }
        if (bracket) continue;
        if (c == u'\\' || c == u'_' || c == u'*') { ++i; continue; }
        plain += c.toLower();
    }
    if (plain.contains(QStringLiteral("general")))
        return false;
    for (QChar c : plain)
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    return false;
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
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

struct Range {
    int row1, col1, row2, col2;
};

Range rangeOf(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() == 1) {
        const auto a = cellOf(parts[0]);
        return {a.row, a.column, a.row, a.column};
    }
    if (parts.size() != 2)
        throw Error(QStringLiteral("\"%1\" is not a cell range.").arg(text));
    const auto a = parseCellName(parts[0]), b = parseCellName(parts[1]);
    if (!a || !b)
        throw Error(QStringLiteral("\"%1\" is not a cell range.").arg(text));
    return {a->row, a->column, b->row, b->column};
}

QString rangeText(const Range &r)
{
    const QString first = cellName(r.row1, r.col1);
    if (r.row1 == r.row2 && r.col1 == r.col2)
        return first;
    return first + u':' + cellName(r.row2, r.col2);
}

QString validSheetName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A sheet name cannot be empty.");
    if (name.size() > 31)
        return QStringLiteral("The sheet name \"%1\" is longer than 31 characters.").arg(name);
    for (QChar c : name)
        if (QStringLiteral(":\\/?*[]").contains(c))
            return QStringLiteral("The sheet name \"%1\" contains one of the characters : \\ / ? * [ ].").arg(name);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("The sheet name \"%1\" begins or ends with an apostrophe.").arg(name);
    return {};
}

} // namespace

// --- addresses -----------------------------------------------------------------------------------

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

int columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n <= kMaxColumn ? n : 0;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row);
}

std::optional<CellAddress> parseCellName(const QString &reference)
{
    const QString r = reference.trimmed();
    qsizetype i = 0;
    if (i < r.size() && r[i] == u'$') ++i;
    const qsizetype letters = i;
    while (i < r.size() && r[i].isLetter()) ++i;
    const int column = columnNumber(r.mid(letters, i - letters));
    if (i < r.size() && r[i] == u'$') ++i;
    const qsizetype digits = i;
    while (i < r.size() && r[i].isDigit()) ++i;
    if (column == 0 || i != r.size() || i == digits || i - digits > 7)
        return std::nullopt;
    const int row = r.mid(digits).toInt();
    if (row < 1 || row > kMaxRow)
        return std::nullopt;
    return CellAddress{row, column};
}

// --- the model -----------------------------------------------------------------------------------

struct Cell {
    enum class Kind : quint8 { Empty, Shared, Inline, Number, Bool, ErrorValue, Formula };
    int column = 0;
    int style = 0;
    Kind kind = Kind::Empty;
    int sst = -1;
    QString value;            // text, number, or formula without "="
    Attributes formulaAttrs;  // t="array" and its ref
};

struct Row {
    Attributes attrs;         // ht, customHeight, s, customFormat, hidden ... (not r, spans)
    std::vector<Cell> cells;  // by column

    Cell *find(int column)
    {
        auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const Cell &c, int col) { return c.column < col; });
        return it != cells.end() && it->column == column ? &*it : nullptr;
    }
    Cell &get(int column)
    {
        auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const Cell &c, int col) { return c.column < col; });
        if (it != cells.end() && it->column == column)
            return *it;
        Cell c;
        c.column = column;
        return *cells.insert(it, std::move(c));
    }
};

struct SheetData {
    QString name;
    int sheetId = 0;
    QString partName;
    Attributes sheetAttrs;    // of the <sheet> entry other than name, sheetId, r:id
    QByteArray raw;           // the part as read, until parsed
    bool parsed = false;

    QString rootName = QStringLiteral("worksheet");
    Attributes rootAttrs;
    std::vector<xml::Node> head, tail;
    std::map<int, Row> rows;
    bool crossSheetFormulas = false;   // some formula names a sheet

    Row &row(int r) { return rows[r]; }
    Cell *find(int r, int c)
    {
        auto it = rows.find(r);
        return it == rows.end() ? nullptr : it->second.find(c);
    }
};

struct Rel {
    QString id, type, target, mode;
};

struct DefinedName {
    QString name;
    Worksheet *local = nullptr;
    Attributes attrs;   // other than name and localSheetId
    QString formula;
};

struct Strings {
    std::vector<QString> plain;
    std::vector<QByteArray> rich;   // the <si> as read when it holds formatted runs
    QHash<QString, int> index;

    int add(const QString &text)
    {
        auto it = index.constFind(text);
        if (it != index.constEnd())
            return *it;
        const int i = int(plain.size());
        plain.push_back(text);
        rich.emplace_back();
        index.insert(text, i);
        return i;
    }
};

struct Styles {
    xml::Node root;
    std::map<std::pair<int, int>, int> derived;   // (xf, change) -> xf
    QHash<QByteArray, int> xfIndex, borderIndex, fontIndex;
    bool indexed = false;

    std::vector<xml::Node> &section(const QString &name) { return ensureChild(root.children, name, kStyleSections).children; }

    static QByteArray key(const xml::Node &n)
    {
        QByteArray out;
        xml::Writer(out).node(n);
        return out;
    }
    void buildIndex()
    {
        if (indexed)
            return;
        auto fill = [&](const QString &name, QHash<QByteArray, int> &idx) {
            const auto &list = section(name);
            for (int i = 0; i < int(list.size()); ++i)
                idx.insert(key(list[i]), i);
        };
        fill(QStringLiteral("cellXfs"), xfIndex);
        fill(QStringLiteral("borders"), borderIndex);
        fill(QStringLiteral("fonts"), fontIndex);
        indexed = true;
    }
    int add(const QString &sectionName, QHash<QByteArray, int> &idx, xml::Node node)
    {
        buildIndex();
        const QByteArray k = key(node);
        auto it = idx.constFind(k);
        if (it != idx.constEnd())
            return *it;
        auto &list = section(sectionName);
        list.push_back(std::move(node));
        idx.insert(k, int(list.size()) - 1);
        return int(list.size()) - 1;
    }
    xml::Node xf(int s)
    {
        auto &xfs = section(QStringLiteral("cellXfs"));
        if (xfs.empty()) {
            xml::Node n;
            n.name = QStringLiteral("xf");
            n.attributes = {{QStringLiteral("numFmtId"), QStringLiteral("0")}, {QStringLiteral("fontId"), QStringLiteral("0")},
                            {QStringLiteral("fillId"), QStringLiteral("0")}, {QStringLiteral("borderId"), QStringLiteral("0")},
                            {QStringLiteral("xfId"), QStringLiteral("0")}};
            xfs.push_back(n);
        }
        return s >= 0 && s < int(xfs.size()) ? xfs[s] : xfs[0];
    }
    int numFmtId(int s) { return xf(s).attribute(QStringLiteral("numFmtId")).toInt(); }
    QString numFmtCode(int id)
    {
        for (const auto &f : section(QStringLiteral("numFmts")))
            if (f.attribute(QStringLiteral("numFmtId")).toInt() == id)
                return f.attribute(QStringLiteral("formatCode"));
        return {};
    }
    bool isDate(int s)
    {
        const int id = numFmtId(s);
        return isBuiltinDateFormat(id) || (id >= 164 && isDateFormatCode(numFmtCode(id)));
    }
    int numFmtFor(const QString &code)
    {
        if (code == kAmountFormat)
            return 4;
        if (code.isEmpty())
            return 0;
        auto &fmts = section(QStringLiteral("numFmts"));
        int next = 164;
        for (const auto &f : fmts) {
            const int id = f.attribute(QStringLiteral("numFmtId")).toInt();
            if (f.attribute(QStringLiteral("formatCode")) == code)
                return id;
            next = std::max(next, id + 1);
        }
        xml::Node n;
        n.name = QStringLiteral("numFmt");
        n.attributes = {{QStringLiteral("numFmtId"), QString::number(next)}, {QStringLiteral("formatCode"), code}};
        fmts.push_back(n);
        return next;
    }
    // Change ids for the derived-style cache: the number formats and the four border edges.
    enum Change { AmountFormat = 1, DateFormat, BorderLeft, BorderRight, BorderTop, BorderBottom };
    int withNumFmt(int s, Change change)
    {
        auto it = derived.find({s, change});
        if (it != derived.end())
            return it->second;
        xml::Node n = xf(s);
        n.setAttribute(QStringLiteral("numFmtId"), QString::number(numFmtFor(change == AmountFormat ? kAmountFormat : kDateFormat)));
        n.setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        const int r = add(QStringLiteral("cellXfs"), xfIndex, n);
        derived[{s, change}] = r;
        return r;
    }
    static xml::Node thinEdge(const QString &side)
    {
        xml::Node e;
        e.name = side;
        e.attributes = {{QStringLiteral("style"), QStringLiteral("thin")}};
        xml::Node color;
        color.name = QStringLiteral("color");
        color.attributes = {{QStringLiteral("indexed"), QStringLiteral("64")}};
        e.children.push_back(color);
        return e;
    }
    xml::Node border(int id)
    {
        auto &borders = section(QStringLiteral("borders"));
        if (id >= 0 && id < int(borders.size()))
            return borders[id];
        xml::Node b;
        b.name = QStringLiteral("border");
        return b;
    }
    static void setEdge(xml::Node &b, const QString &side)
    {
        static const QStringList order = {QStringLiteral("start"), QStringLiteral("left"), QStringLiteral("end"),
                                          QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom"),
                                          QStringLiteral("diagonal"), QStringLiteral("vertical"), QStringLiteral("horizontal")};
        ensureChild(b.children, side, order) = thinEdge(side);
    }
    int withBorder(int s, Edge edge)
    {
        const int change = BorderLeft + int(edge);
        auto it = derived.find({s, change});
        if (it != derived.end())
            return it->second;
        xml::Node n = xf(s);
        xml::Node b = border(n.attribute(QStringLiteral("borderId")).toInt());
        static const QStringList sides = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")};
        setEdge(b, sides[int(edge)]);
        n.setAttribute(QStringLiteral("borderId"), QString::number(add(QStringLiteral("borders"), borderIndex, b)));
        n.setAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
        const int r = add(QStringLiteral("cellXfs"), xfIndex, n);
        derived[{s, change}] = r;
        return r;
    }
    int layoutStyle(const Worksheet::Style &style)
    {
        xml::Node n = xf(0);
        auto &fonts = section(QStringLiteral("fonts"));
        if (style.bold || style.italic || style.fontSize > 0) {
            xml::Node font = fonts.empty() ? xml::Node{QStringLiteral("font"), {}, {}, {}} : fonts[0];
            static const QStringList order = {QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("strike"),
                                              QStringLiteral("condense"), QStringLiteral("extend"), QStringLiteral("outline"),
                                              QStringLiteral("shadow"), QStringLiteral("u"), QStringLiteral("vertAlign"),
                                              QStringLiteral("sz"), QStringLiteral("color"), QStringLiteral("name"),
                                              QStringLiteral("family"), QStringLiteral("charset"), QStringLiteral("scheme")};
            if (style.bold)
                ensureChild(font.children, QStringLiteral("b"), order);
            if (style.italic)
                ensureChild(font.children, QStringLiteral("i"), order);
            if (style.fontSize > 0)
                ensureChild(font.children, QStringLiteral("sz"), order).setAttribute(QStringLiteral("val"), QString::number(style.fontSize));
            n.setAttribute(QStringLiteral("fontId"), QString::number(add(QStringLiteral("fonts"), fontIndex, font)));
            n.setAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        }
        if (!style.numberFormat.isEmpty()) {
            n.setAttribute(QStringLiteral("numFmtId"), QString::number(numFmtFor(style.numberFormat)));
            n.setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        }
        if (style.box) {
            xml::Node b = border(0);
            for (const char *side : {"left", "right", "top", "bottom"})
                setEdge(b, QString::fromLatin1(side));
            n.setAttribute(QStringLiteral("borderId"), QString::number(add(QStringLiteral("borders"), borderIndex, b)));
            n.setAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
        }
        if (style.align != Worksheet::Style::Align::General || style.wrap) {
            xml::Node a;
            a.name = QStringLiteral("alignment");
            static const char *names[] = {"general", "left", "center", "right"};
            if (style.align != Worksheet::Style::Align::General)
                a.setAttribute(QStringLiteral("horizontal"), QString::fromLatin1(names[int(style.align)]));
            a.setAttribute(QStringLiteral("vertical"), QStringLiteral("center"));
            if (style.wrap)
                a.setAttribute(QStringLiteral("wrapText"), QStringLiteral("1"));
            n.children.push_back(a);
            n.setAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
        }
        return add(QStringLiteral("cellXfs"), xfIndex, n);
    }
};

struct Workbook::Impl {
    std::map<QString, QByteArray> parts;   // parts kept as read (themes, properties, sheet relations ...)
    QStringList partOrder;
    std::vector<xml::Node> contentDefaults;
    std::map<QString, QString> overrides;  // part name (without "/") -> content type
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    xml::Node workbook;
    std::vector<Rel> rels;                 // of the workbook part
    std::vector<std::unique_ptr<Worksheet>> sheets;
    std::vector<DefinedName> names;
    Strings strings;
    Styles styles;
    int activeTab = 0;
    bool date1904 = false;

    QString relsPart() const { return relsPathOf(workbookPart); }
    // The relationship of a type, by its last word, so that both the transitional and the strict
    // namespaces match.
    Rel *relOfType(const QString &type)
    {
        const QString word = type.section(u'/', -1);
        for (auto &r : rels)
            if (r.type.section(u'/', -1) == word)
                return &r;
        return nullptr;
    }
    QString newRelId() const
    {
        int n = int(rels.size()) + 1;
        for (;;) {
            const QString id = QStringLiteral("rId%1").arg(n);
            if (std::none_of(rels.begin(), rels.end(), [&](const Rel &r) { return r.id == id; }))
                return id;
            ++n;
        }
    }
    QSet<QString> sheetParts;              // the part names of the sheets
    QHash<QString, Worksheet *> byName;    // the sheets by their case-folded names
    QHash<QString, int> lastPartNumber;    // per folder and stem, the highest number given out
    int lastSheetId = 0;

    bool partExists(const QString &name) const
    {
        return parts.count(name) || overrides.count(name) || sheetParts.contains(name);
    }
    // A part name not yet used: folder/stem<N>.ext.
    QString freePartName(const QString &like)
    {
        const QFileInfo info(like);
        QString stem = info.completeBaseName();
        while (!stem.isEmpty() && stem.back().isDigit())
            stem.chop(1);
        const QString prefix = folderOf(like) + u'/' + stem;
        int &n = lastPartNumber[prefix];
        for (;;) {
            const QString name = prefix + QString::number(++n) + u'.' + info.suffix();
            if (!partExists(name))
                return name;
        }
    }
    void addSheet(int position, std::unique_ptr<Worksheet> ws)
    {
        sheetParts.insert(ws->m_data->partName);
        byName.insert(ws->m_data->name.toCaseFolded(), ws.get());
        lastSheetId = std::max(lastSheetId, ws->m_data->sheetId);
        sheets.insert(sheets.begin() + position, std::move(ws));
    }
    int indexOf(const Worksheet *ws) const
    {
        for (int i = 0; i < int(sheets.size()); ++i)
            if (sheets[i].get() == ws)
                return i;
        return -1;
    }
    int indexOf(const QString &name) const
    {
        const Worksheet *ws = byName.value(name.toCaseFolded());
        return ws ? indexOf(ws) : -1;
    }
    void checkNewName(const QString &name, int except)
    {
        const QString why = validSheetName(name);
        if (!why.isEmpty())
            throw Error(why);
        const Worksheet *other = byName.value(name.toCaseFolded());
        if (other && (except < 0 || other != sheets[except].get()))
            throw Error(QStringLiteral("A sheet named \"%1\" already exists.").arg(name));
    }
    // Rewrites the formulas that name sheets (in sheets holding such formulas, and in the defined
    // names) through visit.
    void rewriteCrossSheet(const formula::Visitor &visit, const Worksheet *skip = nullptr)
    {
        for (auto &n : names)
            n.formula = formula::rewrite(n.formula, visit);
        for (auto &ws : sheets) {
            if (ws.get() == skip)
                continue;
            SheetData &sd = *ws->m_data;
            if (!sd.parsed ? !sd.raw.contains('!') : !sd.crossSheetFormulas)
                continue;
            SheetData &d = ws->data();
            for (auto &[r, row] : d.rows)
                for (auto &c : row.cells)
                    if (c.kind == Cell::Kind::Formula && c.value.contains(u'!'))
                        c.value = formula::rewrite(c.value, visit);
        }
    }

    void load(const QString &path);
    void create();
    void parseSheet(SheetData &d);
    QByteArray writeSheet(Worksheet &ws, bool active);
    QByteArray writeWorkbook();
    QByteArray writeRels();
    QByteArray writeContentTypes();
    QByteArray writeStrings();
    QByteArray writeStyles();
    void copySheetRelations(const SheetData &from, SheetData &to);
    void removeSheetRelations(const SheetData &sd);
};

// --- reading ---------------------------------------------------------------------------------------

namespace {

std::vector<Rel> parseRels(const QByteArray &data, const QString &what)
{
    std::vector<Rel> rels;
    const xml::Node root = xml::parseDocument(data, what);
    for (const auto &c : root.children)
        if (c.name == QStringLiteral("Relationship"))
            rels.push_back({c.attribute(QStringLiteral("Id")), c.attribute(QStringLiteral("Type")),
                            c.attribute(QStringLiteral("Target")), c.attribute(QStringLiteral("TargetMode"))});
    return rels;
}

QByteArray writeRelsPart(const std::vector<Rel> &rels)
{
    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.start("Relationships");
    w.attribute("xmlns", kPackageRelNs);
    w.endStart();
    for (const auto &r : rels) {
        w.start("Relationship");
        w.attribute("Id", r.id);
        w.attribute("Type", r.type);
        w.attribute("Target", r.target);
        if (!r.mode.isEmpty())
            w.attribute("TargetMode", r.mode);
        w.endEmpty();
    }
    w.end("Relationships");
    return out;
}

QString zipError(zip_t *za)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(za)));
}

// The plain text of an <si> or <is>: its <t> and the <t> of its runs, without phonetic runs.
QString plainText(const xml::Node &n)
{
    if (n.name == QStringLiteral("t"))
        return n.text;
    if (n.name == QStringLiteral("rPh"))
        return {};
    QString t;
    for (const auto &c : n.children)
        t += plainText(c);
    return t;
}

} // namespace

void Workbook::Impl::load(const QString &path)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw Error(QStringLiteral("Cannot open the workbook %1: %2").arg(QDir::toNativeSeparators(path), text));
    }
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/'))
            continue;
        QByteArray data;
        zip_file_t *f = zip_fopen_index(za, i, 0);
        if (!f) {
            const QString text = zipError(za);
            zip_discard(za);
            throw Error(QStringLiteral("Cannot read the workbook %1: %2").arg(QDir::toNativeSeparators(path), text));
        }
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(n));
        zip_fclose(f);
        if (n < 0) {
            const QString text = zipError(za);
            zip_discard(za);
            throw Error(QStringLiteral("Cannot read the workbook %1: %2").arg(QDir::toNativeSeparators(path), text));
        }
        parts[name] = data;
        partOrder.append(name);
    }
    zip_discard(za);

    auto take = [&](const QString &name) {
        auto it = parts.find(name);
        if (it == parts.end())
            throw Error(QStringLiteral("The workbook %1 lacks its part %2.").arg(QDir::toNativeSeparators(path), name));
        QByteArray data = std::move(it->second);
        parts.erase(it);
        partOrder.removeAll(name);
        return data;
    };

    const xml::Node types = xml::parseDocument(take(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
    for (const auto &c : types.children) {
        if (c.name == QStringLiteral("Default"))
            contentDefaults.push_back(c);
        else if (c.name == QStringLiteral("Override"))
            overrides[c.attribute(QStringLiteral("PartName")).mid(1)] = c.attribute(QStringLiteral("ContentType"));
    }
    const auto rootRels = parts.find(QStringLiteral("_rels/.rels"));
    if (rootRels == parts.end())
        throw Error(QStringLiteral("The workbook %1 lacks its part _rels/.rels.").arg(QDir::toNativeSeparators(path)));
    for (const auto &r : parseRels(rootRels->second, rootRels->first))
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            workbookPart = resolveTarget(QString(), r.target);
    workbook = xml::parseDocument(take(workbookPart), workbookPart);
    rels = parseRels(take(relsPart()), relsPart());

    if (const xml::Node *pr = workbook.child(QStringLiteral("workbookPr"))) {
        const QString v = pr->attribute(QStringLiteral("date1904"));
        date1904 = v == QStringLiteral("1") || v == QStringLiteral("true");
    }
    if (xml::Node *views = workbook.child(QStringLiteral("bookViews")))
        if (xml::Node *view = views->child(QStringLiteral("workbookView")))
            activeTab = view->attribute(QStringLiteral("activeTab")).toInt();

    auto relById = [&](const QString &id) -> Rel * {
        for (auto &r : rels)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    if (xml::Node *sheetList = workbook.child(QStringLiteral("sheets"))) {
        for (const auto &s : sheetList->children) {
            auto d = std::make_unique<SheetData>();
            for (const auto &a : s.attributes) {
                if (a.first == QStringLiteral("name"))
                    d->name = a.second;
                else if (a.first == QStringLiteral("sheetId"))
                    d->sheetId = a.second.toInt();
                else if (a.first != QStringLiteral("r:id"))
                    d->sheetAttrs.append(a);
            }
            const Rel *rel = relById(s.attribute(QStringLiteral("r:id")));
            if (!rel || !rel->type.endsWith(QStringLiteral("/worksheet")))
                throw Error(QStringLiteral("The workbook %1 holds the sheet \"%2\", which is not a worksheet.")
                                .arg(QDir::toNativeSeparators(path), d->name));
            d->partName = resolveTarget(workbookPart, rel->target);
            d->raw = take(d->partName);
            addSheet(int(sheets.size()), std::unique_ptr<Worksheet>(new Worksheet(nullptr, std::move(d))));
        }
    }
    // The relationships of the sheets are written from the sheets' list.
    rels.erase(std::remove_if(rels.begin(), rels.end(), [](const Rel &r) { return r.type.endsWith(QStringLiteral("/worksheet")); }),
               rels.end());
    for (const QString &part : std::as_const(sheetParts))
        overrides.erase(part);
    if (sheets.empty())
        throw Error(QStringLiteral("The workbook %1 has no worksheet.").arg(QDir::toNativeSeparators(path)));

    if (xml::Node *defined = workbook.child(QStringLiteral("definedNames"))) {
        for (const auto &n : defined->children) {
            DefinedName dn;
            for (const auto &a : n.attributes) {
                if (a.first == QStringLiteral("name"))
                    dn.name = a.second;
                else if (a.first == QStringLiteral("localSheetId")) {
                    const int i = a.second.toInt();
                    dn.local = i >= 0 && i < int(sheets.size()) ? sheets[i].get() : nullptr;
                } else
                    dn.attrs.append(a);
            }
            dn.formula = n.text;
            names.push_back(dn);
        }
    }

    // A calculation chain lists formula cells by position; the spreadsheet program rebuilds it.
    for (auto it = rels.begin(); it != rels.end();) {
        if (it->type.endsWith(QStringLiteral("/calcChain"))) {
            const QString part = resolveTarget(workbookPart, it->target);
            parts.erase(part);
            partOrder.removeAll(part);
            overrides.erase(part);
            it = rels.erase(it);
        } else {
            ++it;
        }
    }
    if (Rel *r = relOfType(kTypeStyles)) {
        const QString part = resolveTarget(workbookPart, r->target);
        styles.root = xml::parseDocument(take(part), part);
    }
    if (Rel *r = relOfType(kTypeSharedStrings)) {
        const QString part = resolveTarget(workbookPart, r->target);
        const xml::Node sst = xml::parseDocument(take(part), part);
        for (const auto &si : sst.children) {
            if (si.name != QStringLiteral("si"))
                continue;
            const QString text = plainText(si);
            strings.plain.push_back(text);
            const bool rich = si.child(QStringLiteral("r")) != nullptr;
            QByteArray raw;
            if (rich)
                xml::Writer(raw).node(si);
            strings.rich.push_back(raw);
            if (!rich && !strings.index.contains(text))
                strings.index.insert(text, int(strings.plain.size()) - 1);
        }
    }
    if (styles.root.name.isEmpty())
        throw Error(QStringLiteral("The workbook %1 has no styles part.").arg(QDir::toNativeSeparators(path)));
}

void Workbook::Impl::create()
{
    parts[QStringLiteral("_rels/.rels")] = writeRelsPart({{QStringLiteral("rId1"), kTypeOfficeDocument, QStringLiteral("xl/workbook.xml"), {}}});
    partOrder.append(QStringLiteral("_rels/.rels"));
    contentDefaults = {
        xml::Node{QStringLiteral("Default"), {{QStringLiteral("Extension"), QStringLiteral("rels")}, {QStringLiteral("ContentType"), kCtRelationships}}, {}, {}},
        xml::Node{QStringLiteral("Default"), {{QStringLiteral("Extension"), QStringLiteral("xml")}, {QStringLiteral("ContentType"), QStringLiteral("application/xml")}}, {}, {}}};
    overrides[workbookPart] = kCtWorkbook;
    overrides[QStringLiteral("xl/styles.xml")] = kCtStyles;
    workbook = xml::parseDocument(
        QByteArrayLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/><calcPr fullCalcOnLoad=\"1\"/></workbook>"),
        QStringLiteral("workbook"));
    rels.push_back({QStringLiteral("rId1"), kTypeStyles, QStringLiteral("styles.xml"), {}});
    styles.root = xml::parseDocument(
        QByteArrayLiteral("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
                          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                          "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
                          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                          "</styleSheet>"),
        QStringLiteral("styles"));
    auto d = std::make_unique<SheetData>();
    d->name = QStringLiteral("Sheet1");
    d->sheetId = 1;
    d->partName = QStringLiteral("xl/worksheets/sheet1.xml");
    d->parsed = true;
    d->rootAttrs = {{QStringLiteral("xmlns"), kMainNs}, {QStringLiteral("xmlns:r"), kRelNs}};
    d->head.push_back(xml::parseDocument(QByteArrayLiteral("<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"),
                                         QStringLiteral("sheet")));
    addSheet(0, std::unique_ptr<Worksheet>(new Worksheet(nullptr, std::move(d))));
}

void Workbook::Impl::parseSheet(SheetData &d)
{
    QXmlStreamReader reader(d.raw);
    reader.setNamespaceProcessing(false);
    struct SharedFormula {
        QString text;
        int row, column;
    };
    std::map<int, SharedFormula> shared;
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
            int r = rowNumber + 1;
            for (const auto &a : reader.attributes()) {
                if (a.qualifiedName() == QLatin1String("r"))
                    r = a.value().toInt();
                else if (a.qualifiedName() != QLatin1String("spans"))
                    rowAttrs.append({a.qualifiedName().toString(), a.value().toString()});
            }
            rowNumber = r;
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
                        if (!f.isEmpty()) {
                            shared[id] = {f, r, c.column};
                        } else if (auto it = shared.find(id); it != shared.end()) {
                            const int dr = r - it->second.row, dc = c.column - it->second.column;
                            f = formula::rewrite(it->second.text, [&](QString &, Ref &x) {
                                if (!x.absRow1) x.row1 += dr;
                                if (!x.absRow2) x.row2 += dr;
                                if (!x.absCol1) x.col1 += dc;
                                if (!x.absCol2) x.col2 += dc;
                                const bool rowsOk = x.kind == Ref::Kind::Columns || (x.row1 >= 1 && x.row2 >= 1);
                                const bool colsOk = x.kind == Ref::Kind::Rows || (x.col1 >= 1 && x.col2 >= 1);
                                return rowsOk && colsOk ? Visit::Changed : Visit::Invalid;
                            });
                        }
                    } else if (fType == QStringLiteral("array")) {
                        c.formulaAttrs = {{QStringLiteral("t"), fType}, {QStringLiteral("ref"), ref}};
                    }
                    c.kind = Cell::Kind::Formula;
                    c.value = f;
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
                if (c.kind == Cell::Kind::Empty && c.style == 0)
                    continue;
                if (row.cells.empty() || row.cells.back().column < c.column)
                    row.cells.push_back(std::move(c));
                else
                    row.get(c.column) = std::move(c);
            }
        }
    }
    if (reader.hasError())
        throw Error(QStringLiteral("The sheet \"%1\" of the workbook cannot be read: %2").arg(d.name, reader.errorString()));
    d.raw.clear();
    d.parsed = true;
}

// --- worksheets --------------------------------------------------------------------------------

Worksheet::Worksheet(Workbook *book, std::unique_ptr<SheetData> data) : m_book(book), m_data(std::move(data)) {}
Worksheet::~Worksheet() = default;

SheetData &Worksheet::data() const
{
    if (!m_data->parsed)
        m_book->d->parseSheet(*m_data);
    return *m_data;
}

QString Worksheet::name() const
{
    return m_data->name;
}

int Worksheet::index() const
{
    return m_book->d->indexOf(this);
}

QString Worksheet::text(int row, int column) const
{
    checkCell(row, column);
    const Cell *c = data().find(row, column);
    if (!c)
        return {};
    switch (c->kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Shared: {
        const auto &plain = m_book->d->strings.plain;
        return c->sst >= 0 && c->sst < int(plain.size()) ? plain[c->sst] : QString();
    }
    case Cell::Kind::Formula:
        return u'=' + c->value;
    case Cell::Kind::Number:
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
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    Cell &c = data().row(row).get(column);
    c.kind = Cell::Kind::Shared;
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
    if (!st.isDate(c.style))
        c.style = st.withNumFmt(c.style, Styles::DateFormat);
    const QDate epoch = m_book->d->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    c.kind = Cell::Kind::Number;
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
    for (auto it = d.rows.rbegin(); it != d.rows.rend(); ++it)
        if (!it->second.cells.empty())
            return it->first;
    return 0;
}

void Worksheet::moveRows(int firstRow, int lastRow, int destinationRow)
{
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
                mr = rangeOf(m.attribute(QStringLiteral("ref")));
            } catch (const Error &) {
                kept.push_back(m);
                continue;
            }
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
    auto own = [&](QString &sheet, Ref &x) { return sheet.isEmpty() || sheet.compare(self, Qt::CaseInsensitive) == 0 ? follow(x) : Visit::Keep; };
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
    data().row(row).get(column).style = m_book->d->styles.layoutStyle(style);
}

void Worksheet::setColumnWidth(int column, double width)
{
    checkCell(1, column);
    auto &cols = ensureChild(data().head, QStringLiteral("cols"), kSheetHead).children;
    cols.erase(std::remove_if(cols.begin(), cols.end(), [&](const xml::Node &c) {
                   return c.attribute(QStringLiteral("min")).toInt() == column && c.attribute(QStringLiteral("max")).toInt() == column;
               }),
               cols.end());
    xml::Node c;
    c.name = QStringLiteral("col");
    c.attributes = {{QStringLiteral("min"), QString::number(column)}, {QStringLiteral("max"), QString::number(column)},
                    {QStringLiteral("width"), QString::number(width)}, {QStringLiteral("customWidth"), QStringLiteral("1")}};
    auto pos = std::find_if(cols.begin(), cols.end(), [&](const xml::Node &n) { return n.attribute(QStringLiteral("min")).toInt() > column; });
    cols.insert(pos, c);
}

void Worksheet::setRowHeight(int row, double points)
{
    checkCell(row, 1);
    Row &r = data().row(row);
    bool found = false;
    for (auto &a : r.attrs)
        if (a.first == QStringLiteral("ht")) {
            a.second = QString::number(points);
            found = true;
        }
    if (!found)
        r.attrs.append({QStringLiteral("ht"), QString::number(points)});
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
    merges.setAttribute(QStringLiteral("count"), QString::number(merges.children.size()));
}

void Worksheet::setPageSetup(Paper paper, bool landscape, int titleFirstRow, int titleLastRow)
{
    SheetData &d = data();
    xml::Node &pr = ensureChild(d.head, QStringLiteral("sheetPr"), kSheetHead);
    ensureChild(pr.children, QStringLiteral("pageSetUpPr"), {QStringLiteral("tabColor"), QStringLiteral("outlinePr"), QStringLiteral("pageSetUpPr")})
        .setAttribute(QStringLiteral("fitToPage"), QStringLiteral("1"));
    xml::Node &margins = ensureChild(d.tail, QStringLiteral("pageMargins"), kSheetTail);
    margins.attributes = {{QStringLiteral("left"), QStringLiteral("0.4")}, {QStringLiteral("right"), QStringLiteral("0.4")},
                          {QStringLiteral("top"), QStringLiteral("0.5")}, {QStringLiteral("bottom"), QStringLiteral("0.5")},
                          {QStringLiteral("header"), QStringLiteral("0.3")}, {QStringLiteral("footer"), QStringLiteral("0.3")}};
    xml::Node &setup = ensureChild(d.tail, QStringLiteral("pageSetup"), kSheetTail);
    setup.attributes = {{QStringLiteral("paperSize"), paper == Paper::A4 ? QStringLiteral("9") : QStringLiteral("5")},
                        {QStringLiteral("orientation"), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
                        {QStringLiteral("fitToWidth"), QStringLiteral("1")},
                        {QStringLiteral("fitToHeight"), QStringLiteral("0")}};
    auto &names = m_book->d->names;
    names.erase(std::remove_if(names.begin(), names.end(), [&](const DefinedName &n) {
                    return n.local == this && n.name == QStringLiteral("_xlnm.Print_Titles");
                }),
                names.end());
    if (titleFirstRow > 0 && titleLastRow >= titleFirstRow) {
        DefinedName n;
        n.name = QStringLiteral("_xlnm.Print_Titles");
        n.local = this;
        n.formula = formula::sheetPrefix(d.name) + QStringLiteral("$%1:$%2").arg(titleFirstRow).arg(titleLastRow);
        names.push_back(n);
    }
}

// --- writing ---------------------------------------------------------------------------------------

namespace {

// The letters of a column for the cell references of the sheet XML, without allocating.
const char *columnLetters(int column)
{
    thread_local char buf[4];
    char tmp[4];
    int n = 0;
    while (column > 0 && n < 3) {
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

QByteArray Workbook::Impl::writeWorkbook()
{
    xml::Node wb = workbook;
    xml::Node &views = ensureChild(wb.children, QStringLiteral("bookViews"), kWorkbookChildren);
    if (views.children.empty())
        views.children.push_back(xml::Node{QStringLiteral("workbookView"), {}, {}, {}});
    xml::Node &view = views.children.front();
    view.setAttribute(QStringLiteral("activeTab"), QString::number(activeTab));
    if (view.attribute(QStringLiteral("firstSheet")).toInt() > activeTab)
        view.setAttribute(QStringLiteral("firstSheet"), QStringLiteral("0"));

    xml::Node &list = ensureChild(wb.children, QStringLiteral("sheets"), kWorkbookChildren);
    list.children.clear();
    for (int i = 0; i < int(sheets.size()); ++i) {
        const SheetData &d = *sheets[i]->m_data;
        xml::Node s;
        s.name = QStringLiteral("sheet");
        s.attributes = {{QStringLiteral("name"), d.name}, {QStringLiteral("sheetId"), QString::number(d.sheetId)}};
        for (const auto &a : d.sheetAttrs)
            if (!(i == activeTab && a.first == QStringLiteral("state")))   // the active sheet is never hidden
                s.attributes.append(a);
        s.attributes.append({QStringLiteral("r:id"), QStringLiteral("rIdSheet%1").arg(i + 1)});
        list.children.push_back(s);
    }

    removeChild(wb.children, QStringLiteral("definedNames"));
    QHash<const Worksheet *, int> positions;
    for (int i = 0; i < int(sheets.size()); ++i)
        positions.insert(sheets[i].get(), i);
    if (!names.empty()) {
        xml::Node &defined = ensureChild(wb.children, QStringLiteral("definedNames"), kWorkbookChildren);
        for (const auto &n : names) {
            xml::Node dn;
            dn.name = QStringLiteral("definedName");
            dn.attributes.append({QStringLiteral("name"), n.name});
            if (n.local)
                dn.attributes.append({QStringLiteral("localSheetId"), QString::number(positions.value(n.local))});
            dn.attributes.append(n.attrs);
            dn.text = n.formula;
            defined.children.push_back(dn);
        }
    }
    xml::Node &calc = ensureChild(wb.children, QStringLiteral("calcPr"), kWorkbookChildren);
    calc.setAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));

    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.node(wb);
    return out;
}

QByteArray Workbook::Impl::writeRels()
{
    std::vector<Rel> all = rels;
    for (int i = 0; i < int(sheets.size()); ++i)
        all.push_back({QStringLiteral("rIdSheet%1").arg(i + 1), kTypeWorksheet, relativeTarget(workbookPart, sheets[i]->m_data->partName), {}});
    return writeRelsPart(all);
}

QByteArray Workbook::Impl::writeContentTypes()
{
    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.start("Types");
    w.attribute("xmlns", QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    w.endStart();
    for (const auto &n : contentDefaults)
        w.node(n);
    std::map<QString, QString> all;
    for (const auto &[part, type] : overrides)
        all[part] = type;
    for (const auto &s : sheets)
        all[s->m_data->partName] = kCtWorksheet;
    for (const auto &[part, type] : all) {
        w.start("Override");
        w.attribute("PartName", u'/' + part);
        w.attribute("ContentType", type);
        w.endEmpty();
    }
    w.end("Types");
    return out;
}

QByteArray Workbook::Impl::writeStrings()
{
    QByteArray out;
    out.reserve(int(strings.plain.size()) * 32 + 256);
    xml::Writer w(out);
    w.declaration();
    w.start("sst");
    w.attribute("xmlns", kMainNs);
    w.attribute("uniqueCount", int(strings.plain.size()));
    w.endStart();
    for (size_t i = 0; i < strings.plain.size(); ++i) {
        if (!strings.rich[i].isEmpty()) {
            w.raw(strings.rich[i]);
            continue;
        }
        const QString &t = strings.plain[i];
        const bool keepBlanks = !t.isEmpty() && (t.front().isSpace() || t.back().isSpace() || t.contains(u'\n'));
        w.raw(keepBlanks ? "<si><t xml:space=\"preserve\">" : "<si><t>");
        w.text(t);
        w.raw("</t></si>");
    }
    w.end("sst");
    return out;
}

QByteArray Workbook::Impl::writeStyles()
{
    xml::Node root = styles.root;
    for (auto &c : root.children)
        if (kStyleSections.contains(c.name) && c.name != QStringLiteral("extLst"))
            c.setAttribute(QStringLiteral("count"), QString::number(c.children.size()));
    removeChild(root.children, QStringLiteral("numFmts"));
    if (const xml::Node *fmts = styles.root.child(QStringLiteral("numFmts")); fmts && !fmts->children.empty()) {
        xml::Node copy = *fmts;
        copy.setAttribute(QStringLiteral("count"), QString::number(copy.children.size()));
        root.children.insert(root.children.begin(), copy);
    }
    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.node(root);
    return out;
}

void Workbook::Impl::copySheetRelations(const SheetData &from, SheetData &to)
{
    const auto it = parts.find(relsPathOf(from.partName));
    if (it == parts.end())
        return;
    std::vector<Rel> list = parseRels(it->second, it->first);
    // Tables and pivot tables carry names unique in the workbook: a copy would need new ones.
    for (const auto &r : list)
        if (r.type.endsWith(QStringLiteral("/table")) || r.type.endsWith(QStringLiteral("/pivotTable")))
            throw Error(QStringLiteral("The sheet \"%1\" holds a table and cannot be copied.").arg(from.name));
    for (auto &r : list) {
        if (r.mode == QStringLiteral("External"))
            continue;
        // Each sheet owns its printer settings, drawings and comments: the copy gets copies.
        const QString part = resolveTarget(from.partName, r.target);
        const auto source = parts.find(part);
        if (source == parts.end())
            continue;
        const QString copy = freePartName(part);
        parts[copy] = source->second;
        partOrder.append(copy);
        if (auto t = overrides.find(part); t != overrides.end())
            overrides[copy] = t->second;
        if (auto sub = parts.find(relsPathOf(part)); sub != parts.end()) {
            parts[relsPathOf(copy)] = sub->second;
            partOrder.append(relsPathOf(copy));
        }
        const qsizetype slash = r.target.lastIndexOf(u'/');
        r.target = r.target.left(slash + 1) + copy.section(u'/', -1);
    }
    parts[relsPathOf(to.partName)] = writeRelsPart(list);
    partOrder.append(relsPathOf(to.partName));
}

void Workbook::Impl::removeSheetRelations(const SheetData &sd)
{
    const QString relsName = relsPathOf(sd.partName);
    const auto it = parts.find(relsName);
    if (it == parts.end())
        return;
    for (const auto &r : parseRels(it->second, relsName)) {
        if (r.mode == QStringLiteral("External"))
            continue;
        const QString part = resolveTarget(sd.partName, r.target);
        parts.erase(part);
        parts.erase(relsPathOf(part));
        partOrder.removeAll(part);
        partOrder.removeAll(relsPathOf(part));
        overrides.erase(part);
    }
    parts.erase(relsName);
    partOrder.removeAll(relsName);
}

// --- the workbook --------------------------------------------------------------------------------

Workbook::Workbook() : d(std::make_unique<Impl>())
{
    d->create();
    for (auto &s : d->sheets)
        s->m_book = this;
}

Workbook Workbook::open(const QString &path)
{
    Workbook wb;
    auto impl = std::make_unique<Impl>();
    impl->load(path);
    wb.d = std::move(impl);
    for (auto &s : wb.d->sheets)
        s->m_book = &wb;
    return wb;
}

Workbook::Workbook(Workbook &&other) noexcept : d(std::move(other.d))
{
    if (d)
        for (auto &s : d->sheets)
            s->m_book = this;
}

Workbook &Workbook::operator=(Workbook &&other) noexcept
{
    d = std::move(other.d);
    if (d)
        for (auto &s : d->sheets)
            s->m_book = this;
    return *this;
}

Workbook::~Workbook() = default;

int Workbook::sheetCount() const
{
    return int(d->sheets.size());
}

Worksheet &Workbook::sheet(int index)
{
    if (index < 0 || index >= sheetCount())
        throw Error(QStringLiteral("The workbook has no sheet number %1.").arg(index + 1));
    return *d->sheets[index];
}

const Worksheet &Workbook::sheet(int index) const
{
    return const_cast<Workbook *>(this)->sheet(index);
}

int Workbook::indexOf(const QString &name) const
{
    return d->indexOf(name);
}

Worksheet *Workbook::findSheet(const QString &name)
{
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
    return std::clamp(d->activeTab, 0, sheetCount() - 1);
}

Worksheet &Workbook::activeSheet()
{
    return sheet(activeSheetIndex());
}

void Workbook::setActiveSheet(int index)
{
    sheet(index);   // checks the index
    d->activeTab = index;
}

Worksheet &Workbook::copySheet(int source, int position, const QString &newName)
{
    Worksheet &src = sheet(source);
    if (position < 0 || position > sheetCount())
        throw Error(QStringLiteral("A sheet cannot be placed at position %1.").arg(position + 1));
    d->checkNewName(newName, -1);
    const SheetData &from = src.data();
    auto to = std::make_unique<SheetData>();
    to->name = newName;
    to->parsed = true;
    to->rootName = from.rootName;
    to->rootAttrs = from.rootAttrs;
    to->head = from.head;
    // A code name belongs to one sheet.
    for (auto &n : to->head)
        if (n.name == QStringLiteral("sheetPr"))
            n.removeAttribute(QStringLiteral("codeName"));
    to->tail = from.tail;
    to->rows = from.rows;
    to->crossSheetFormulas = from.crossSheetFormulas;
    to->sheetAttrs = from.sheetAttrs;
    to->sheetAttrs.removeIf([](const auto &a) { return a.first == QStringLiteral("state"); });
    to->sheetId = d->lastSheetId + 1;
    to->partName = d->freePartName(from.partName);

    // Formulas and names that name the source sheet name the copy.
    const QString oldName = from.name;
    auto retarget = [&](QString &sheet, Ref &) {
        if (sheet.compare(oldName, Qt::CaseInsensitive) != 0)
            return Visit::Keep;
        sheet = newName;
        return Visit::Changed;
    };
    if (to->crossSheetFormulas)
        for (auto &[r, row] : to->rows)
            for (auto &c : row.cells)
                if (c.kind == Cell::Kind::Formula && c.value.contains(u'!'))
                    c.value = formula::rewrite(c.value, retarget);
    d->copySheetRelations(from, *to);
    // A copied sheet keeps its relationship ids (drawing, page setup) since its relations part
    // is a copy with the same ids.

    auto ws = std::unique_ptr<Worksheet>(new Worksheet(this, std::move(to)));
    Worksheet *copy = ws.get();
    std::vector<DefinedName> localNames;
    for (const auto &n : d->names)
        if (n.local == &src) {
            DefinedName c = n;
            c.local = copy;
            c.formula = formula::rewrite(n.formula, retarget);
            localNames.push_back(c);
        }
    d->names.insert(d->names.end(), localNames.begin(), localNames.end());
    d->addSheet(position, std::move(ws));
    if (d->activeTab >= position)
        ++d->activeTab;
    return *copy;
}

void Workbook::renameSheet(int index, const QString &newName)
{
    Worksheet &ws = sheet(index);
    d->checkNewName(newName, index);
    const QString oldName = ws.m_data->name;
    auto retarget = [&](QString &sheet, Ref &) {
        if (sheet.compare(oldName, Qt::CaseInsensitive) != 0)
            return Visit::Keep;
        sheet = newName;
        return Visit::Changed;
    };
    d->rewriteCrossSheet(retarget);
    d->byName.remove(oldName.toCaseFolded());
    d->byName.insert(newName.toCaseFolded(), &ws);
    ws.m_data->name = newName;
}

void Workbook::deleteSheet(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Sheet \"%1\" does not exist.").arg(name));
    deleteSheet(i);
}

void Workbook::deleteSheet(int index)
{
    Worksheet &ws = sheet(index);
    if (sheetCount() == 1)
        throw Error(QStringLiteral("The sheet \"%1\" cannot be deleted: a workbook keeps at least one sheet.").arg(ws.name()));
    const QString gone = ws.m_data->name;
    auto &names = d->names;
    names.erase(std::remove_if(names.begin(), names.end(), [&](const DefinedName &n) { return n.local == &ws; }), names.end());
    d->rewriteCrossSheet([&](QString &sheet, Ref &) {
        return sheet.compare(gone, Qt::CaseInsensitive) == 0 ? Visit::Invalid : Visit::Keep;
    }, &ws);
    d->removeSheetRelations(*ws.m_data);
    d->sheetParts.remove(ws.m_data->partName);
    d->overrides.erase(ws.m_data->partName);
    d->byName.remove(gone.toCaseFolded());
    d->sheets.erase(d->sheets.begin() + index);
    if (d->activeTab > index || d->activeTab >= sheetCount())
        d->activeTab = std::max(0, d->activeTab - 1);
}

// --- saving --------------------------------------------------------------------------------------

namespace {

// A part produced when the archive first asks for it (its size, then its bytes) and dropped
// once it is written: the archive takes the parts one after the other, so only one sheet's XML
// is held at a time. Knowing the size keeps the archive free of Zip64 extensions.
struct PartSource {
    std::function<QByteArray()> produce;
    QByteArray data;
    qsizetype size = -1;
    qsizetype offset = 0;
    zip_error_t error;

    void ensure()
    {
        if (size < 0 || data.size() != size) {
            data = produce();
            size = data.size();
        }
    }
};

zip_int64_t partCallback(void *userdata, void *buf, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *p = static_cast<PartSource *>(userdata);
    try {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            p->ensure();
            p->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t n = std::min<zip_uint64_t>(len, zip_uint64_t(p->data.size() - p->offset));
            std::memcpy(buf, p->data.constData() + p->offset, n);
            p->offset += qsizetype(n);
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            p->data = QByteArray();   // the size stays known
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(buf);
            if (p->size < 0)
                p->ensure();
            zip_stat_init(st);
            st->size = zip_uint64_t(p->size);
            st->valid |= ZIP_STAT_SIZE;
            st->mtime = time(nullptr);
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&p->error, buf, len);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&p->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (const std::exception &) {
        zip_error_set(&p->error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

} // namespace

void Workbook::save(const QString &path)
{
    const QFileInfo target(path);
    const QString nativePath = QDir::toNativeSeparators(target.absoluteFilePath());
    // A hidden name of fixed length, so that a long output name still leaves room for it.
    const QString tmpPath = target.absolutePath() + QStringLiteral("/.~paytrove-%1.tmp")
                                                        .arg(QRandomGenerator::global()->generate64(), 0, 36);
    auto fail = [&](const QString &why) {
        QFile::remove(tmpPath);
        return Error(QStringLiteral("Cannot save the workbook %1: %2").arg(nativePath, why));
    };
    if (!target.absoluteDir().exists())
        throw fail(QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(" (") +
                   QDir::toNativeSeparators(target.absolutePath()) + u')');

    // Parts the workbook relies on.
    if (!d->relOfType(kTypeSharedStrings)) {
        d->rels.push_back({d->newRelId(), kTypeSharedStrings, QStringLiteral("sharedStrings.xml"), {}});
        d->overrides[resolveTarget(d->workbookPart, QStringLiteral("sharedStrings.xml"))] = kCtSharedStrings;
    }
    const QString stylesPart = resolveTarget(d->workbookPart, d->relOfType(kTypeStyles)->target);
    const QString stringsPart = resolveTarget(d->workbookPart, d->relOfType(kTypeSharedStrings)->target);

    std::vector<std::pair<QString, std::function<QByteArray()>>> out;
    out.emplace_back(QStringLiteral("[Content_Types].xml"), [this] { return d->writeContentTypes(); });
    for (const QString &name : d->partOrder)
        if (name.startsWith(QStringLiteral("_rels/")) || name.startsWith(QStringLiteral("docProps/")))
            out.emplace_back(name, [this, name] { return d->parts.at(name); });
    out.emplace_back(d->workbookPart, [this] { return d->writeWorkbook(); });
    out.emplace_back(d->relsPart(), [this] { return d->writeRels(); });
    out.emplace_back(stylesPart, [this] { return d->writeStyles(); });
    out.emplace_back(stringsPart, [this] { return d->writeStrings(); });
    for (int i = 0; i < sheetCount(); ++i) {
        Worksheet *ws = d->sheets[i].get();
        const bool active = i == activeSheetIndex();
        out.emplace_back(ws->m_data->partName, [this, ws, active] { return d->writeSheet(*ws, active); });
    }
    for (const QString &name : d->partOrder)
        if (!name.startsWith(QStringLiteral("_rels/")) && !name.startsWith(QStringLiteral("docProps/")))
            out.emplace_back(name, [this, name] { return d->parts.at(name); });

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw fail(text);
    }
    std::vector<std::unique_ptr<PartSource>> sources;
    for (auto &[name, produce] : out) {
        auto src = std::make_unique<PartSource>();
        src->produce = std::move(produce);
        zip_error_init(&src->error);
        zip_source_t *zs = zip_source_function(za, partCallback, src.get());
        const zip_int64_t idx = zs ? zip_file_add(za, name.toUtf8().constData(), zs, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (zs)
                zip_source_free(zs);
            const QString text = zipError(za);
            zip_discard(za);
            throw fail(text);
        }
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        sources.push_back(std::move(src));
    }
    if (zip_close(za) != 0) {
        const QString text = zipError(za);
        zip_discard(za);
        for (auto &s : sources)
            zip_error_fini(&s->error);
        throw fail(text);
    }
    for (auto &s : sources)
        zip_error_fini(&s->error);
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace sheet
