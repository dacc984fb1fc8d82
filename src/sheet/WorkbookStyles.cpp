// The styles of a workbook: date formats, the derived styles of amounts, dates and borders, and
// the template builder's cell styles.
#include "sheet/WorkbookModel.h"

namespace sheet {

// Strips quoted literals, bracketed parts (colours, conditions, locale or elapsed-time markers)
// and the character after \, _ or *, then lowercases the rest. Any d, m, y, h or s left marks a
// date unless "general" appears. "dd/mm/yyyy" gives true. "[Red]0.00" leaves "0.00" and gives
// false. "[h]:mm" keeps "mm" and gives true.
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

// These ranges are the built-in date and time format ids of the SpreadsheetML standard; any other
// id below 164 counts as no date.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Nodes count as equal only if their written XML bytes match, so attribute order and whitespace
// make keys differ.
QByteArray Styles::key(const xml::Node &n)
{
    QByteArray out;
    xml::Writer(out).node(n);
    return out;
}

// Builds lookups for xfs, borders and fonts on first use only. QHash::insert replaces an existing
// value, so for duplicate entries in a loaded file the highest index wins.
void Styles::buildIndex()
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

// Returns the index of an identical node already in the section, or appends the node and records
// it. idx must be the lookup built for sectionName, or duplicates go unnoticed.
int Styles::add(const QString &sectionName, QHash<QByteArray, int> &idx, xml::Node node)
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

// Returns a copy of xf s, or of xf 0 when s is out of range. A default xf is created first if the
// section is empty, so index 0 always exists.
xml::Node Styles::xf(int s)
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

QString Styles::numFmtCode(int id)
{
    for (const auto &f : section(QStringLiteral("numFmts")))
        if (f.attribute(QStringLiteral("numFmtId")).toInt() == id)
            return f.attribute(QStringLiteral("formatCode"));
    return {};
}

bool Styles::isDate(int s)
{
    const int id = numFmtId(s);
    // Ids from 164 up are custom formats defined in numFmts; their codes are scanned for date
    // parts.
    return isBuiltinDateFormat(id) || (id >= 164 && isDateFormatCode(numFmtCode(id)));
}

// kAmountFormat maps to built-in id 4 and an empty code to id 0. A code already defined reuses its
// id; otherwise a numFmt is appended with an id one above the highest seen and at least 164. With
// ids 164 and 170 present, a new code gets 171.
int Styles::numFmtFor(const QString &code)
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

int Styles::withNumFmt(int s, Change change)
{
    // derived caches the result per base style and change, so repeated requests skip serializing;
    // add also folds identical xfs together.
    auto it = derived.find({s, change});
    if (it != derived.end())
        return it->second;
    xml::Node n = xf(s);
    // Only AmountFormat uses kAmountFormat; every other change value gets kDateFormat.
    n.setAttribute(QStringLiteral("numFmtId"), QString::number(numFmtFor(change == AmountFormat ? kAmountFormat : kDateFormat)));
    n.setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    const int r = add(QStringLiteral("cellXfs"), xfIndex, n);
    derived[{s, change}] = r;
    return r;
}

xml::Node Styles::thinEdge(const QString &side)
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

xml::Node Styles::border(int id)
{
    auto &borders = section(QStringLiteral("borders"));
    // An out-of-range id yields an empty border node that is not stored.
    if (id >= 0 && id < int(borders.size()))
        return borders[id];
    xml::Node b;
    b.name = QStringLiteral("border");
    return b;
}

void Styles::setEdge(xml::Node &b, const QString &side)
{
    static const QStringList order = {QStringLiteral("start"), QStringLiteral("left"), QStringLiteral("end"),
                                      QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom"),
                                      QStringLiteral("diagonal"), QStringLiteral("vertical"), QStringLiteral("horizontal")};
    // The list is the schema order of border children, handed to ensureChild; whatever node it
    // returns is replaced by the thin edge.
    ensureChild(b.children, side, order) = thinEdge(side);
}

int Styles::withBorder(int s, Edge edge)
{
    // Offsetting by BorderLeft gives each side its own key in derived, apart from the
    // number-format changes.
    const int change = BorderLeft + int(edge);
    auto it = derived.find({s, change});
    if (it != derived.end())
        return it->second;
    xml::Node n = xf(s);
    xml::Node b = border(n.attribute(QStringLiteral("borderId")).toInt());
    static const QStringList sides = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")};
    // Edge values index sides directly, so their order must be left, right, top, bottom.
    setEdge(b, sides[int(edge)]);
    // The border is deduplicated first, then the xf that refers to it.
    n.setAttribute(QStringLiteral("borderId"), QString::number(add(QStringLiteral("borders"), borderIndex, b)));
    n.setAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
    const int r = add(QStringLiteral("cellXfs"), xfIndex, n);
    derived[{s, change}] = r;
    return r;
}

int Styles::layoutStyle(const Worksheet::Style &style)
{
    // Each template style starts from xf 0, not from a cell's current style, and is deduplicated
    // at the end, so equal specs share one xf.
    xml::Node n = xf(0);
    auto &fonts = section(QStringLiteral("fonts"));
    if (style.bold || style.italic || style.fontSize > 0) {
        // Font changes build on font 0, or on an empty font when none exist; the order list keeps
        // added children in schema order.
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
    // Once an alignment element is written it always centres vertically. names is indexed by the
    // Align value, so General must be 0 and Left, Center, Right must follow.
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

QByteArray Workbook::Impl::writeStyles()
{
    // Works on a copy, so styles.root keeps its counts and its numFmts in place.
    xml::Node root = styles.root;
    for (auto &c : root.children)
        if (kStyleSections.contains(c.name) && c.name != QStringLiteral("extLst"))
            c.setAttribute(QStringLiteral("count"), QString::number(c.children.size()));
    // numFmts is dropped and re-added as the first child, where the styleSheet schema requires it,
    // and only if it has entries.
    removeChild(root.children, QStringLiteral("numFmts"));
    // Read from styles.root, since the copy no longer holds numFmts.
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

} // namespace sheet
