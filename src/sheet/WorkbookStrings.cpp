// The shared strings of a workbook.
#include "sheet/WorkbookModel.h"

namespace sheet {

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

} // namespace sheet
