#pragma once
// The XML side of the workbook parts: a small element tree for the parts that are edited as a
// whole (workbook, styles, the non-cell parts of a sheet) and a fast writer that appends
// escaped XML to a byte array.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class QXmlStreamReader;

namespace sheet::xml {

// An element with its attributes (qualified names as written, namespace declarations
// included), its children and, for an element holding only text, that text.
struct Node {
    QString name;
    QList<QPair<QString, QString>> attributes;
    std::vector<Node> children;
    QString text;

    QString attribute(const QString &attrName) const;
    bool hasAttribute(const QString &attrName) const;
    void setAttribute(const QString &attrName, const QString &value);
    void removeAttribute(const QString &attrName);
    Node *child(const QString &childName);
    const Node *child(const QString &childName) const;
};

// Reads the element the reader stands on (its StartElement), up to its end.
Node readNode(QXmlStreamReader &reader);
// Parses a whole document into its root element; throws sheet::Error naming `what` when the
// text is not well-formed.
Node parseDocument(const QByteArray &data, const QString &what);

// Appends escaped XML text to a byte array.
class Writer {
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    void declaration();
    void start(const QString &name);                     // "<name" (attributes may follow)
    void start(const char *name);
    void attribute(const QString &name, const QString &value);
    void attribute(const char *name, const QString &value);
    void attribute(const char *name, int value);
    void endStart();                                      // ">"
    void endEmpty();                                      // "/>"
    void end(const QString &name);                        // "</name>"
    void end(const char *name);
    void text(const QString &text);
    void raw(const char *text) { m_out.append(text); }
    void raw(const QByteArray &text) { m_out.append(text); }
    void node(const Node &node);

private:
    void escaped(const QString &text, bool attribute);
    QByteArray &m_out;
};

} // namespace sheet::xml
