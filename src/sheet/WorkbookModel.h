#pragma once
// The inside of a workbook, shared by the files that read, change and write it; not part of the
// public interface (sheet/Workbook.h):
//   Workbook.cpp         the workbook, its list of sheets, cell addresses and the part-name helpers
//   WorkbookPackage.cpp  the zip package: reading the parts, writing them back, saving
//   WorkbookStrings.cpp  the shared strings
//   WorkbookStyles.cpp   the styles: number formats, borders, the template builder's cell styles
//   Worksheet.cpp        a worksheet's cells and formulas: parsing, reading, writing, moving rows
//   WorkbookSheets.cpp   copying, renaming and deleting sheets, with their related parts
#include "sheet/Workbook.h"

#include "sheet/FormulaRefs.h"
#include "sheet/Xml.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace sheet {

using Attributes = QList<QPair<QString, QString>>;
using formula::Ref;
using formula::Visit;

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

inline const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
inline const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString kPackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString kTypeOfficeDocument = kRelNs + QStringLiteral("/officeDocument");
inline const QString kTypeWorksheet = kRelNs + QStringLiteral("/worksheet");
inline const QString kTypeStyles = kRelNs + QStringLiteral("/styles");
inline const QString kTypeSharedStrings = kRelNs + QStringLiteral("/sharedStrings");
inline const QString kCtWorksheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
inline const QString kCtWorkbook = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
inline const QString kCtStyles = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
inline const QString kCtSharedStrings = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
inline const QString kCtRelationships = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
inline const QString kAmountFormat = QStringLiteral("#,##0.00");
inline const QString kDateFormat = QStringLiteral("mm/dd/yyyy");

// The children of a worksheet before its cells, and after them, in the order the format demands.
inline const QStringList kSheetHead = {QStringLiteral("sheetPr"), QStringLiteral("dimension"), QStringLiteral("sheetViews"),
                                QStringLiteral("sheetFormatPr"), QStringLiteral("cols")};
inline const QStringList kSheetTail = {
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
inline const QStringList kStyleSections = {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("fills"),
                                    QStringLiteral("borders"), QStringLiteral("cellStyleXfs"), QStringLiteral("cellXfs"),
                                    QStringLiteral("cellStyles"), QStringLiteral("dxfs"), QStringLiteral("tableStyles"),
                                    QStringLiteral("colors"), QStringLiteral("extLst")};
inline const QStringList kWorkbookChildren = {
    QStringLiteral("fileVersion"), QStringLiteral("fileSharing"), QStringLiteral("workbookPr"),
    QStringLiteral("workbookProtection"), QStringLiteral("bookViews"), QStringLiteral("sheets"),
    QStringLiteral("functionGroups"), QStringLiteral("externalReferences"), QStringLiteral("definedNames"),
    QStringLiteral("calcPr"), QStringLiteral("oleSize"), QStringLiteral("customWorkbookViews"),
    QStringLiteral("pivotCaches"), QStringLiteral("smartTagPr"), QStringLiteral("smartTagTypes"),
    QStringLiteral("webPublishing"), QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),
    QStringLiteral("extLst")};

// The child `name` of the element, inserted where `order` puts it when missing.
xml::Node &ensureChild(std::vector<xml::Node> &children, const QString &name, const QStringList &order);
void removeChild(std::vector<xml::Node> &children, const QString &name);

// Part names: the folder of a part, the relationships part of a part, a relationship target as a
// part name (relative to the part that holds the relationship) and back.
QString folderOf(const QString &part);
QString relsPathOf(const QString &part);
QString resolveTarget(const QString &sourcePart, const QString &target);
QString relativeTarget(const QString &sourcePart, const QString &part);

// Number formats that show dates: a format code with date or time letters, a built-in date format.
bool isDateFormatCode(const QString &code);
bool isBuiltinDateFormat(int id);

// Cell addresses and ranges; Error for a cell outside the sheet or a text that is no reference.
void checkCell(int row, int column);
CellAddress cellOf(const QString &ref);
struct Range {
    int row1, col1, row2, col2;
};
Range rangeOf(const QString &text);
QString rangeText(const Range &r);

// Why name cannot be a sheet name; empty when it can.
QString validSheetName(const QString &name);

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

    static QByteArray key(const xml::Node &n);
    void buildIndex();
    int add(const QString &sectionName, QHash<QByteArray, int> &idx, xml::Node node);
    xml::Node xf(int s);
    int numFmtId(int s) { return xf(s).attribute(QStringLiteral("numFmtId")).toInt(); }
    QString numFmtCode(int id);
    bool isDate(int s);
    int numFmtFor(const QString &code);
    // Change ids for the derived-style cache: the number formats and the four border edges.
    enum Change { AmountFormat = 1, DateFormat, BorderLeft, BorderRight, BorderTop, BorderBottom };
    int withNumFmt(int s, Change change);
    static xml::Node thinEdge(const QString &side);
    xml::Node border(int id);
    static void setEdge(xml::Node &b, const QString &side);
    int withBorder(int s, Edge edge);
    int layoutStyle(const Worksheet::Style &style);
};

// A relationships part read, and written.
std::vector<Rel> parseRels(const QByteArray &data, const QString &what);
QByteArray writeRelsPart(const std::vector<Rel> &rels);

// The plain text of an <si> or <is>: its <t> and the <t> of its runs, without phonetic runs.
QString plainText(const xml::Node &n);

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

} // namespace sheet
