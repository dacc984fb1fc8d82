/*
 * Turns an XML byte array into a tree of Node values and writes such trees, or hand-built
 * elements, back out as UTF-8 text. parseDocument moves a QXmlStreamReader to the first start
 * element and hands it to readNode, which recurses into child elements and gathers character data
 * until the matching end element. Writer appends pieces straight to the caller's byte array, so
 * calls must come in XML order: start, then attributes, then endStart or endEmpty, then content
 * and end. Attributes are kept as an ordered list, so lookups are linear and the order read is the
 * order written back.
 */
#include "sheet/Xml.h"

#include "sheet/Workbook.h"

#include <QXmlStreamReader>

namespace sheet::xml {

QString Node::attribute(const QString &attrName) const
{
    // Linear scan where the first pair with that name wins. An absent attribute gives a null
    // QString, which this call cannot tell from an empty value; use hasAttribute for that.
    for (const auto &a : attributes)
        if (a.first == attrName)
            return a.second;
    return {};
}

bool Node::hasAttribute(const QString &attrName) const
{
    for (const auto &a : attributes)
        if (a.first == attrName)
            return true;
    return false;
}

void Node::setAttribute(const QString &attrName, const QString &value)
{
    // An existing value is replaced in place, so the attribute keeps its position. A new name is
    // appended at the end, so written order is the read order plus additions.
    for (auto &a : attributes)
        if (a.first == attrName) {
            a.second = value;
            return;
        }
    attributes.append({attrName, value});
}

void Node::removeAttribute(const QString &attrName)
{
    // Removes every pair with that name, duplicates included.
    attributes.removeIf([&](const auto &a) { return a.first == attrName; });
}

Node *Node::child(const QString &childName)
{
    // The pointer is into the children vector, so a later push_back on this node's children can
    // invalidate it.
    for (auto &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

const Node *Node::child(const QString &childName) const
{
    // The const overload reuses the non-const search, which only reads.
    return const_cast<Node *>(this)->child(childName);
}

Node readNode(QXmlStreamReader &reader)
{
    Node node;
    // qualifiedName keeps any prefix as written, for example "x:row", so writing the tree back
    // reproduces it.
    node.name = reader.qualifiedName().toString();
    const auto attrs = reader.attributes();
    node.attributes.reserve(attrs.size());
    for (const auto &a : attrs)
        node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
    // Each nested StartElement recurses, so one call consumes exactly its own subtree and the
    // parent's loop resumes after the child's end tag.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            node.children.push_back(readNode(reader));
            break;
        // Character events include the whitespace between child elements; all pieces are
        // concatenated.
        case QXmlStreamReader::Characters:
            node.text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // Whitespace-only text beside children is only indentation and is dropped. For example
            // "<a>\n  <b/>\n</a>" collects "\n  \n", which is cleared. Non-blank text among
            // children is kept.
            if (!node.children.empty() && node.text.trimmed().isEmpty())
                node.text.clear();
            return node;
        default:
            break;
        }
    }
    // Reached only when the reader ends or fails before this element's end tag; parseDocument
    // checks hasError afterwards.
    return node;
}

Node parseDocument(const QByteArray &data, const QString &what)
{
    QXmlStreamReader reader(data);
    // With namespace processing off, xmlns declarations stay ordinary attributes and names keep
    // their prefixes, so a round trip keeps them.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        // Declarations, comments and the DTD are skipped; only the root element is read, and
        // anything after it is ignored.
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            Node root = readNode(reader);
            if (reader.hasError())
                break;
            return root;
        }
    }
    // Reached on a reader error, or on a document with no element at all ("no content").
    throw Error(QStringLiteral("The workbook part %1 cannot be read: %2")
                    .arg(what, reader.hasError() ? reader.errorString() : QStringLiteral("no content")));
}

void Writer::declaration()
{
    m_out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
}

void Writer::start(const QString &name)
{
    // Names are appended unescaped; callers pass valid XML names.
    m_out.append("<", 1);
    m_out.append(name.toUtf8());
}

void Writer::start(const char *name)
{
    m_out.append("<", 1);
    m_out.append(name);
}

void Writer::attribute(const QString &name, const QString &value)
{
    m_out.append(" ", 1);
    m_out.append(name.toUtf8());
    m_out.append("=\"");
    escaped(value, true);
    m_out.append("\"", 1);
}

void Writer::attribute(const char *name, const QString &value)
{
    m_out.append(" ", 1);
    m_out.append(name);
    m_out.append("=\"");
    escaped(value, true);
    m_out.append("\"", 1);
}

void Writer::attribute(const char *name, int value)
{
    m_out.append(" ", 1);
    m_out.append(name);
    m_out.append("=\"");
    // Integers need no escaping.
    m_out.append(QByteArray::number(value));
    m_out.append("\"", 1);
}

void Writer::endStart()
{
    m_out.append(">", 1);
}

void Writer::endEmpty()
{
    m_out.append("/>");
}

void Writer::end(const QString &name)
{
    m_out.append("</");
    m_out.append(name.toUtf8());
    m_out.append(">", 1);
}

void Writer::end(const char *name)
{
    m_out.append("</");
    m_out.append(name);
    m_out.append(">", 1);
}

void Writer::text(const QString &text)
{
    escaped(text, false);
}

void Writer::escaped(const QString &text, bool attribute)
{
    // plainFrom marks where the pending run of unchanged characters starts, and flush writes
    // text[plainFrom, to) in one conversion. For "a<b": flush(1) writes "a", "&lt;" is appended,
    // plainFrom becomes 2, and the final flush writes "b".
    qsizetype plainFrom = 0;
    auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            m_out.append(QStringView(text).mid(plainFrom, to - plainFrom).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char *replacement = nullptr;
        switch (c) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        // In element text, quotes, newlines and tabs stay literal. In attribute values they become
        // references, because XML attribute-value normalisation would turn a literal newline or
        // tab into a space on reading.
        case '"': replacement = attribute ? "&quot;" : nullptr; break;
        case '\n': replacement = attribute ? "&#10;" : nullptr; break;
        // The carriage return is escaped in both places, since XML line-end handling would
        // otherwise turn it into a newline on reading.
        case '\r': replacement = "&#13;"; break;
        case '\t': replacement = attribute ? "&#9;" : nullptr; break;
        default:
            // Control characters are not allowed in XML 1.0: they are left out.
            if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
                replacement = "";
            break;
        }
        if (replacement) {
            flush(i);
            m_out.append(replacement);
            plainFrom = i + 1;
        }
    }
    flush(text.size());
}

void Writer::node(const Node &n)
{
    start(n.name);
    for (const auto &a : n.attributes)
        attribute(a.first, a.second);
    // An element with neither text nor children is written self-closing, so a read "<a></a>" comes
    // back as "<a/>".
    if (n.children.empty() && n.text.isEmpty()) {
        endEmpty();
        return;
    }
    endStart();
    // Text is written before all children, so any text that sat between children comes out in
    // front of them.
    if (!n.text.isEmpty())
        text(n.text);
    for (const auto &c : n.children)
        node(c);
    end(n.name);
}

} // namespace sheet::xml
