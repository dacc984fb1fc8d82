// Builds the workbook templates that the reports fill from their text descriptions.
//
//   paytrove-templates OUTPUT_FOLDER DESCRIPTION.txt...
//
// A description is a list of lines (blank lines and lines starting with "#" are skipped; words
// are split as a shell splits them, so texts with blanks go in double quotes):
//
//   file "CashBook.xlsx"                the workbook written into OUTPUT_FOLDER
//   sheet "Sheet1"                      the name of the (only) sheet
//   page A4|Legal portrait|landscape [FIRST LAST]
//                                       paper, orientation, fit to the page width; rows FIRST to
//                                       LAST repeat at the top of every printed page
//   style NAME [bold] [italic] [size=N] [left|center|right] [wrap] [box] [format=CODE]
//   width COLUMN CHARACTERS             e.g. width C 40
//   height ROW POINTS
//   text CELL STYLE "text"              STYLE "-" for none
//   formula CELL STYLE "=SUM(E7:E265)"
//   format RANGE STYLE                  the style on every cell of the range
//   merge RANGE
//   border RANGE left|right|top|bottom  a thin line on that edge of every cell of the range
#include "sheet/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

namespace {

struct Failure {
    QString text;
};

sheet::Worksheet::Style parseStyle(const QStringList &words, const QString &where)
{
    using Align = sheet::Worksheet::Style::Align;
    sheet::Worksheet::Style s;
    for (const QString &w : words) {
        if (w == QLatin1String("bold")) s.bold = true;
        else if (w == QLatin1String("italic")) s.italic = true;
        else if (w == QLatin1String("wrap")) s.wrap = true;
        else if (w == QLatin1String("box")) s.box = true;
        else if (w == QLatin1String("left")) s.align = Align::Left;
        else if (w == QLatin1String("center")) s.align = Align::Center;
        else if (w == QLatin1String("right")) s.align = Align::Right;
        else if (w.startsWith(QLatin1String("size="))) s.fontSize = w.mid(5).toDouble();
        else if (w.startsWith(QLatin1String("format="))) s.numberFormat = w.mid(7);
        else throw Failure{where + QStringLiteral(": unknown style word \"%1\"").arg(w)};
    }
    return s;
}

sheet::Edge parseEdge(const QString &w, const QString &where)
{
    if (w == QLatin1String("left")) return sheet::Edge::Left;
    if (w == QLatin1String("right")) return sheet::Edge::Right;
    if (w == QLatin1String("top")) return sheet::Edge::Top;
    if (w == QLatin1String("bottom")) return sheet::Edge::Bottom;
    throw Failure{where + QStringLiteral(": unknown edge \"%1\"").arg(w)};
}

// Every cell of "A1:C3" (or of one cell).
template <typename F>
void forRange(const QString &range, const QString &where, F f)
{
    const QStringList ends = range.split(u':');
    const auto a = sheet::parseCellName(ends.first()), b = sheet::parseCellName(ends.last());
    if (!a || !b || ends.size() > 2)
        throw Failure{where + QStringLiteral(": \"%1\" is not a cell range").arg(range)};
    for (int r = a->row; r <= b->row; ++r)
        for (int c = a->column; c <= b->column; ++c)
            f(r, c);
}

void build(const QString &descriptionPath, const QString &outputFolder)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure{QStringLiteral("%1: %2").arg(descriptionPath, file.errorString())};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    sheet::Workbook book;
    sheet::Worksheet &ws = book.sheet(0);
    QMap<QString, sheet::Worksheet::Style> styles;
    QString output;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("%1:%2").arg(QFileInfo(descriptionPath).fileName()).arg(lineNumber);
        const QStringList w = QProcess::splitCommand(line);
        auto need = [&](int count) {
            if (w.size() < count)
                throw Failure{where + QStringLiteral(": \"%1\" needs %2 words").arg(w[0]).arg(count - 1)};
        };
        auto styleOf = [&](const QString &name) {
            if (name == QLatin1String("-"))
                return sheet::Worksheet::Style{};
            if (!styles.contains(name))
                throw Failure{where + QStringLiteral(": unknown style \"%1\"").arg(name)};
            return styles.value(name);
        };
        auto cellOf = [&](const QString &ref) {
            const auto a = sheet::parseCellName(ref);
            if (!a)
                throw Failure{where + QStringLiteral(": \"%1\" is not a cell").arg(ref)};
            return *a;
        };
        const QString &verb = w[0];
        if (verb == QLatin1String("file")) {
            need(2);
            output = w[1];
        } else if (verb == QLatin1String("sheet")) {
            need(2);
            book.renameSheet(0, w[1]);
        } else if (verb == QLatin1String("page")) {
            need(3);
            const auto paper = w[1] == QLatin1String("Legal") ? sheet::Worksheet::Paper::Legal : sheet::Worksheet::Paper::A4;
            ws.setPageSetup(paper, w[2] == QLatin1String("landscape"), w.value(3).toInt(), w.value(4).toInt());
        } else if (verb == QLatin1String("style")) {
            need(2);
            styles[w[1]] = parseStyle(w.mid(2), where);
        } else if (verb == QLatin1String("width")) {
            need(3);
            ws.setColumnWidth(sheet::columnNumber(w[1]), w[2].toDouble());
        } else if (verb == QLatin1String("height")) {
            need(3);
            ws.setRowHeight(w[1].toInt(), w[2].toDouble());
        } else if (verb == QLatin1String("text") || verb == QLatin1String("formula")) {
            need(4);
            const auto a = cellOf(w[1]);
            if (w[2] != QLatin1String("-"))
                ws.setStyle(a.row, a.column, styleOf(w[2]));
            if (verb == QLatin1String("text"))
                ws.setText(a.row, a.column, w[3]);
            else
                ws.setFormula(a.row, a.column, w[3]);
        } else if (verb == QLatin1String("format")) {
            need(3);
            const auto style = styleOf(w[2]);
            forRange(w[1], where, [&](int r, int c) { ws.setStyle(r, c, style); });
        } else if (verb == QLatin1String("merge")) {
            need(2);
            ws.mergeCells(w[1]);
        } else if (verb == QLatin1String("border")) {
            need(3);
            ws.setBorder(w[1], parseEdge(w[2], where));
        } else {
            throw Failure{where + QStringLiteral(": unknown line \"%1\"").arg(verb)};
        }
    }
    if (output.isEmpty())
        throw Failure{descriptionPath + QStringLiteral(": no \"file\" line")};
    book.save(outputFolder + u'/' + output);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: paytrove-templates OUTPUT_FOLDER DESCRIPTION.txt...\n");
        return 2;
    }
    if (!QDir().mkpath(args[0])) {
        std::fprintf(stderr, "paytrove-templates: cannot create %s\n", qPrintable(args[0]));
        return 1;
    }
    try {
        for (const QString &description : args.mid(1))
            build(description, args[0]);
    } catch (const Failure &f) {
        std::fprintf(stderr, "paytrove-templates: %s\n", qPrintable(f.text));
        return 1;
    } catch (const sheet::Error &e) {
        std::fprintf(stderr, "paytrove-templates: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
