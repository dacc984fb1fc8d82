// Every report of a realistic month (the seeded data set of ReportMonth.h), produced through the
// paytrove-report tool as PDF, workbook and CSV in every layout and choice, and read back as an
// auditor would: the PDF words with their boxes (pdftotext -bbox-layout), the workbook as
// LibreOffice computes it and as openpyxl sees its formats, and the CSV.
#include "ReportMonth.h"
#include "WorkbookCheck.h"
#include "core/Money.h"
#include "data/DatabaseSetup.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "sheet/Workbook.h"
#include "tst_report_tool_run.h"
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <optional>

using reporttooltest::runTool;
using reporttooltest::ToolRun;

namespace {

// 72 points per inch over 25.4 mm per inch, about 2.835 points per millimetre; a 9.9 mm margin is
// about 28.06 points.
constexpr qreal kPointsPerMm = 72.0 / 25.4;

// One word as pdftotext reports it, with its box built from xMin, yMin, xMax and yMax.
struct Word {
    QRectF box;   // points, from the page's top-left corner
    QString text;
};

// A page's size in points, from the page element's width and height, and its words in the order
// pdftotext gives them.
struct PdfPage {
    QSizeF size;
    QList<Word> words;
    // Words joined by single spaces, so phrases such as "Page 2 of 5" can be searched for across
    // several words.
    QString text() const
    {
        QStringList t;
        for (const Word &w : words)
            t << w.text;
        return t.join(QLatin1Char(' '));
    }
    // Exact equality with one whole word, not a substring; "1500.00" does not match "21500.00".
    bool has(const QString &word) const
    {
        for (const Word &w : words)
            if (w.text == word)
                return true;
        return false;
    }
};

// Runs pdftotext -bbox-layout, which writes XHTML to standard output, and waits up to two minutes.
// On a timeout or a nonzero exit it sets the error and returns no pages, which the caller treats
// as failure.
QList<PdfPage> pdfWords(const QString &pdf, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QList<PdfPage> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            PdfPage page;
            page.size = QSizeF(a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble());
            pages << page;
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                             QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
            // A word met before any page element is skipped; readElementText consumes the word's
            // text and its end tag.
            pages.last().words << Word{box, xml.readElementText()};
        }
    }
    // On an XML error the pages parsed so far are still returned; the caller checks only that some
    // pages came back.
    if (xml.hasError())
        *error = xml.errorString();
    return pages;
}

// The first line is the header. Empty lines are dropped, and a file that cannot be opened gives an
// empty list.
QList<QStringList> readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << workbookcheck::csvFields(line);
    return lines;
}

// An empty cell counts as zero. Text that does not parse becomes minus one cent, so it cannot
// silently pass as zero in a sum.
core::Money money(const QString &text)
{
    return core::Money::parse(text.isEmpty() ? QStringLiteral("0") : text).value_or(core::Money::fromCents(-1));
}

// The sum of a CSV column.
core::Money csvSum(const QList<QStringList> &csv, const QString &column)
{
    // The column is found by its header title. If the title is missing, the index is -1, every
    // value() is empty and the sum is zero.
    const int c = int(csv.value(0).indexOf(column));
    core::Money sum;
    for (int r = 1; r < csv.size(); ++r)
        sum += money(csv[r].value(c));
    return sum;
}

// The money's number string without surrounding blanks, as it is looked for among a PDF page's
// words.
QString shown(core::Money m) { return m.toNumberString().trimmed(); }

// What one run produces and what its outputs must show.
struct Run {
    QString name;
    // The subcommand comes first; tool() places the database and common options right after it.
    QStringList args;
    bool pdf = false;
    bool xlsx = false;
    QMarginsF marginsMm;          // of the printed layout
    QString heading;              // a word of the column headings, on every page
    bool pageOfPages = false;     // "Page n of N" added; else the report's own "Sheet No. n"
    QString totalColumn;          // the CSV column whose sum the last page prints
    QString lastRowColumn;        // a CSV column of the last row, shown on the last page
};

// Rebuilt on each call, always in the same order, so a data row's index picks out the same run in
// everyReportFitsToFile.
QList<Run> runs()
{
    using namespace reportmonth;
    // Margins in millimetres, in the order left, top, right, bottom.
    const QMarginsF portrait(9.9, 9.9, 9.9, 9.9), landscape(9.9, 31.75, 12.7, 9.9), wtax(6.35, 31.75, 6.35, 6.35),
        cashbook(10, 10, 10, 10);
    const QString month = QStringLiteral("2026-11");
    QList<Run> list;
    // Every rci run makes a PDF. Only the "landscape" layout uses landscape margins; register uses
    // the portrait ones. pageOfPages stays false, so each page must show "Sheet No. n".
    auto rci = [&](const QString &name, QStringList extra, const QString &layout, bool xlsx,
                   const QString &account = accountA()) {
        Run r{name, QStringList{"rci", "--account", account} + extra + QStringList{"--layout", layout}, true, xlsx};
        r.marginsMm = layout == QLatin1String("landscape") ? landscape : portrait;
        r.heading = layout == QLatin1String("register") ? QStringLiteral("Signature") : QStringLiteral("Payee");
        r.totalColumn = QStringLiteral("Amount");
        r.lastRowColumn = QStringLiteral("CheckNum");
        list << r;
    };
    rci("rci month portrait", {"--month", month}, "portrait", true);
    rci("rci month landscape", {"--month", month}, "landscape", false);
    rci("rci month register", {"--month", month}, "register", false);
    rci("rci day portrait", {"--day", "2026-11-27"}, "portrait", false);
    rci("rci range landscape", {"--from", "2026-11-09", "--to", "2026-11-20"}, "landscape", false);
    rci("rci release-based portrait", {"--month", month, "--based-on", "release"}, "portrait", false);
    rci("rci per center register", {"--month", month, "--center", "1011"}, "register", true);
    rci("rci second account portrait", {"--month", month}, "portrait", true, accountB());
    auto tax = [&](const QString &name, const QStringList &period) {
        // Withholding runs make both outputs and number pages "Page n of N". With no last-row
        // column, the last page must show the row count after the Total sum.
        Run r{name, QStringList{"wtax"} + period, true, true, wtax, QStringLiteral("Supplier"), true,
              QStringLiteral("Total"), QString()};
        list << r;
    };
    tax("wtax month", {"--month", month});
    tax("wtax day", {"--day", "2026-11-27"});
    tax("wtax range", {"--from", "2026-11-02", "--to", "2026-11-13"});
    // The Debit total set here is not read for cashbook, because checkPdf checks cashbook's last
    // page by its subcommand.
    for (const QString &account : {accountA(), accountB()})
        list << Run{"cashbook " + account, {"cashbook", "--account", account}, true, true, cashbook,
                    QStringLiteral("Particulars"), true, QStringLiteral("Debit"), QString()};
    // Register runs make only a workbook, beside the CSV every run writes.
    for (const QString &basis : {QStringLiteral("check"), QStringLiteral("release")})
        list << Run{"register " + basis, {"register", "--account", accountA(), "--month", month, "--based-on", basis},
                    false, true};
    list << Run{"unreleased", {"unreleased", "--account", accountA(), "--month", month}, false, true};
    // The releases runs make the CSV alone.
    list << Run{"releases month", {"releases", "--month", month}};
    list << Run{"releases day", {"releases", "--day", "2026-11-27"}};
    list << Run{"releases range", {"releases", "--from", "2026-11-02", "--to", "2026-11-13"}};
    list << Run{"inventory", {"inventory", "--month", month}, false, true};
    list << Run{"expenditures month", {"expenditures", "--month", month}, false, true};
    list << Run{"expenditures day", {"expenditures", "--day", "2026-11-27"}, false, true};
    list << Run{"expenditures range", {"expenditures", "--from", "2026-11-02", "--to", "2026-11-13"}, false, true};
    // The trail of the month's booklets, recorded as the data set was stored (today): pages of lines,
    // the count on the last page.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // With no total column, the audit trail's last page must show the count of lines.
    list << Run{"audit trail", {"audit", "--from", yesterday, "--to", tomorrow, "--table", "BOOKLETS"}, true, true,
                cashbook, QStringLiteral("Column"), true, QString(), QString()};
    return list;
}

} // namespace

class TestReportsMonth : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyReportFitsToFile_data();
    void everyReportFitsToFile();
    void mends_data();
    void mends();

private:
    // The database and all outputs live in m_dir and are removed with it.
    QString database() const { return m_dir.filePath(QStringLiteral("month.fdb")); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // The database path is the tool's first argument after the subcommand. The templates come from
    // the build tree through PAYTROVE_BINARY_DIR.
    QStringList common() const
    {
        return {database(), QStringLiteral("--settings"), file(QStringLiteral("month.ini")), QStringLiteral("--templates"),
                QStringLiteral(PAYTROVE_BINARY_DIR "/templates")};
    }
    // Always asks for a CSV and adds PDF and workbook outputs as the run wants. For example,
    // {"wtax", "--month", "2026-11"} at stem run8 becomes wtax, the common arguments, --month
    // 2026-11, then --csv, --pdf and --xlsx files named run8.
    ToolRun tool(const Run &r, const QString &stem) const
    {
        QStringList args = r.args.mid(0, 1) + common() + r.args.mid(1);
        args << QStringLiteral("--csv") << file(stem + QStringLiteral(".csv"));
        if (r.pdf)
            args << QStringLiteral("--pdf") << file(stem + QStringLiteral(".pdf"));
        if (r.xlsx)
            args << QStringLiteral("--xlsx") << file(stem + QStringLiteral(".xlsx"));
        return runTool(args);
    }
    void checkPdf(const Run &r, const QString &path, const QList<QStringList> &csv);
    void checkWorkbook(const Run &r, const QString &path, const QList<QStringList> &csv);

    QTemporaryDir m_dir;
    // Filled once in initTestCase; the workbook checks and the mends compare against it.
    reportmonth::Summary m_summary;
};

// Builds the database once for every test function. The fb::Database lives only inside its block,
// so it is destroyed before any tool run.
void TestReportsMonth::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(reporttooltest::kTool), qPrintable(reporttooltest::kTool));
    data::createBaseDatabaseFile(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    data::upgradeToFullSchema(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    {
        fb::Database db;
        db.attach(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        m_summary = reportmonth::fill(db);
    }
    reportmonth::writeSettings(file(QStringLiteral("month.ini")));
    // The data set must be large (at least 1000 checks) and hold cancelled checks, checks outside
    // any booklet and a positive adas count, or the later checks would prove little.
    QVERIFY2(m_summary.checks >= 1000, qPrintable(QString::number(m_summary.checks)));
    QVERIFY(m_summary.cancelled > 0 && !m_summary.uncoveredChecks.isEmpty() && m_summary.adas > 0);
    // LibreOffice is needed to compute the workbooks' values.
    QVERIFY(!workbookcheck::soffice().isEmpty());
}

// Each data row carries only the run's index, named by the run's name; the test rebuilds the list
// and picks the run by that index.
void TestReportsMonth::everyReportFitsToFile_data()
{
    QTest::addColumn<int>("index");
    const QList<Run> all = runs();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].name)) << i;
}

void TestReportsMonth::everyReportFitsToFile()
{
    QFETCH(int, index);
    const Run r = runs().at(index);
    // Each run writes its own files, run0, run1 and so on, so no run reads another's outputs.
    const QString stem = QStringLiteral("run%1").arg(index);
    const ToolRun run = tool(r, stem);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    const QList<QStringList> csv = readCsv(file(stem + QStringLiteral(".csv")));
    QVERIFY(csv.size() >= 2);   // every choice of the month reaches some rows
    // Every CSV line must have as many fields as the header.
    for (const QStringList &line : csv)
        QCOMPARE(line.size(), csv[0].size());
    if (r.pdf)
        checkPdf(r, file(stem + QStringLiteral(".pdf")), csv);
    // A failed check inside checkPdf returns only from checkPdf, so the workbook check is skipped
    // here after one.
    if (QTest::currentTestFailed())
        return;
    if (r.xlsx)
        checkWorkbook(r, file(stem + QStringLiteral(".xlsx")), csv);
}

void TestReportsMonth::checkPdf(const Run &r, const QString &path, const QList<QStringList> &csv)
{
    QString error;
    const QList<PdfPage> pages = pdfWords(path, &error);
    QVERIFY2(!pages.isEmpty(), qPrintable(error));
    const int n = int(pages.size());
    for (int i = 0; i < n; ++i) {
        const PdfPage &page = pages[i];
        const QString where = QStringLiteral("page %1 of %2").arg(i + 1).arg(n);
        // Inside the margins (a point of slack for the glyphs' boxes).
        const QRectF inside(r.marginsMm.left() * kPointsPerMm - 1, r.marginsMm.top() * kPointsPerMm - 1.5,
                            page.size.width() - (r.marginsMm.left() + r.marginsMm.right()) * kPointsPerMm + 2,
                            page.size.height() - (r.marginsMm.top() + r.marginsMm.bottom()) * kPointsPerMm + 3);
        // The margins are converted to points and widened by a point or so on each side. For a 9.9
        // mm left margin, words may start from about 27.06 points.
        for (const Word &w : page.words)
            QVERIFY2(inside.contains(w.box), qPrintable(QStringLiteral("%1: \"%2\" at %3,%4-%5,%6 outside the margins")
                                                           .arg(where, w.text)
                                                           .arg(w.box.left())
                                                           .arg(w.box.top())
                                                           .arg(w.box.right())
                                                           .arg(w.box.bottom())));
        // No two words over each other. A form's blank ("_____") carries its value over it.
        QList<Word> words;
        // Lines of underscores are left out of the overlap check, since a form's value is printed
        // over its blank.
        for (const Word &w : page.words)
            if (!w.text.contains(QRegularExpression(QStringLiteral("^_+$"))))
                words << w;
        // Words are sorted by top edge, so the inner loop stops at the first word that starts
        // below word a's bottom, since no later word can overlap it.
        std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.box.top() < b.box.top(); });
        for (int a = 0; a < words.size(); ++a) {
            for (int b = a + 1; b < words.size() && words[b].box.top() < words[a].box.bottom(); ++b) {
                const QRectF both = words[a].box.intersected(words[b].box);
                // Two words overlap only when their shared area is at least 1 point wide and 2
                // points tall; smaller touches of glyph boxes are allowed.
                QVERIFY2(both.width() < 1.0 || both.height() < 2.0,
                         qPrintable(QStringLiteral("%1: \"%2\" and \"%3\" overlap").arg(where, words[a].text, words[b].text)));
            }
        }
        // The column headings and the page number on every page.
        QVERIFY2(page.has(r.heading), qPrintable(where + QStringLiteral(": no heading ") + r.heading));
        // The page label must name this page's number, and for "Page n of N" also the page count.
        if (r.pageOfPages)
            QVERIFY2(page.text().contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(n)), qPrintable(where));
        else
            QVERIFY2(page.text().contains(QStringLiteral("Sheet No. %1").arg(i + 1)), qPrintable(where));
    }
    // The total on the last page, under a row of the report, equal to the CSV's sum.
    const PdfPage &last = pages.last();
    // The cashbook's last page must show the Debit and Credit sums, the last row's Balance and the
    // last row's sequence number, which equals the number of data rows.
    if (r.args.first() == QLatin1String("cashbook")) {
        QVERIFY(last.has(shown(csvSum(csv, QStringLiteral("Debit")))));
        QVERIFY(last.has(shown(csvSum(csv, QStringLiteral("Credit")))));
        const int balance = int(csv[0].indexOf(QStringLiteral("Balance")));
        QVERIFY(last.has(shown(money(csv.last().value(balance)))));
        QVERIFY(last.has(QString::number(csv.size() - 1)));   // the last row's sequence number
    } else if (r.totalColumn.isEmpty()) {
        // A report without a total column must still show its line count on the last page.
        QVERIFY2(last.has(QString::number(csv.size() - 1)), "no count of the lines on the last page");
    } else {
        const QString total = shown(csvSum(csv, r.totalColumn));
        QVERIFY2(last.has(total), qPrintable(QStringLiteral("no total %1 on the last page").arg(total)));
        // rci shows the last row's CheckNum on the last page; the others show the row count.
        if (!r.lastRowColumn.isEmpty())
            QVERIFY(last.has(csv.last().value(int(csv[0].indexOf(r.lastRowColumn)))));
        else
            QVERIFY(last.has(QString::number(csv.size() - 1)));
    }
}

// LibreOffice's computed values, keyed by sheet name. cell() takes 1-based row and column, and
// anything out of range reads as an empty string.
void TestReportsMonth::checkWorkbook(const Run &r, const QString &path, const QList<QStringList> &csv)
{
    QString error;
    const QMap<QString, QList<QStringList>> values = workbookcheck::libreOfficeValues(path, &error);
    QVERIFY2(!values.isEmpty(), qPrintable(error));
    const auto cell = [&](const QString &sheet, int row, int column) {
        return values.value(sheet).value(row - 1).value(column - 1);
    };
    const QString kind = r.args.first();
    const int rows = int(csv.size()) - 1;
    // A QMap is ordered by key, so this is the alphabetically first sheet name.
    QString first = values.firstKey();
    // The total cells, as LibreOffice computes them, equal the CSV's sums; the period is named.
    struct Amounts {
        QString sheet;
        // Only cells in these columns, from firstRow down, are checked for a number format.
        QStringList columns;   // the amount columns' letters
        // Rows above this hold the headings.
        int firstRow;
    };
    QList<Amounts> amountCells;
    if (kind == QLatin1String("rci")) {
        int last = 0;
        // Sheet names are "Sheet" plus a number. The largest number is found numerically because
        // the map orders "Sheet10" before "Sheet2".
        for (const QString &name : values.keys())
            last = qMax(last, name.mid(5).toInt());
        const QString lastSheet = QStringLiteral("Sheet%1").arg(last);
        QCOMPARE(money(cell(lastSheet, 61, 7)), csvSum(csv, QStringLiteral("Amount")));   // L + 1 = 61
        QVERIFY(cell(QStringLiteral("Sheet1"), 5, 1).contains(QLatin1String("November 2026")));
        // Row 7, column C of the first sheet must hold the account given after --account.
        QCOMPARE(cell(QStringLiteral("Sheet1"), 7, 3), r.args.at(r.args.indexOf(QStringLiteral("--account")) + 1));
        for (int s = 1; s <= last; ++s)
            amountCells << Amounts{QStringLiteral("Sheet%1").arg(s), {QStringLiteral("G")}, 9};
    } else if (kind == QLatin1String("wtax")) {
        // The data starts at row 9, so the total is on the row right below it, in column N. With
        // 30 rows, that is row 39.
        QCOMPARE(money(cell(first, 9 + rows, 14)), csvSum(csv, QStringLiteral("Total")));
        QVERIFY(cell(first, 5, 1).contains(QLatin1String("2026")));
        amountCells << Amounts{first, {"D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"}, 9};
    } else if (kind == QLatin1String("cashbook")) {
        const int c = int(csv[0].indexOf(QStringLiteral("Balance")));
        // The cashbook's last balance, in column F just below the data (from row 7 + rows), must
        // equal the CSV's last Balance.
        QCOMPARE(money(cell(QStringLiteral("Sheet1"), 7 + rows, 6)), money(csv.last().value(c)));
        amountCells << Amounts{QStringLiteral("Sheet1"), {"D", "E", "F"}, 8};
    } else if (kind == QLatin1String("register")) {
        // The register's Amount total sits in column D, right after the data rows that start at
        // row 9.
        QCOMPARE(money(cell(QStringLiteral("Sheet1"), 9 + rows, 4)), csvSum(csv, QStringLiteral("Amount")));
        QVERIFY(cell(QStringLiteral("Sheet1"), 3, 1).contains(QLatin1String("November 2026")));
        amountCells << Amounts{QStringLiteral("Sheet1"), {"D"}, 9};
    } else if (kind == QLatin1String("unreleased")) {
        // The sum is made from the data cells in column G themselves, rows 9 to 8 + rows.
        core::Money sum;
        for (int row = 9; row < 9 + rows; ++row)
            sum += money(cell(first, row, 7));
        QCOMPARE(sum, csvSum(csv, QStringLiteral("Amount")));
        QVERIFY(cell(first, 5, 1).contains(QLatin1String("November 2026")));
        amountCells << Amounts{first, {"G"}, 9};
    } else if (kind == QLatin1String("expenditures")) {
        // The expenditures total is always on row 267, column E, however many rows the CSV has.
        // The title in row 2 must have its blank filled.
        QCOMPARE(money(cell(first, 267, 5)), csvSum(csv, QStringLiteral("Amount")));
        QVERIFY(!cell(first, 2, 1).contains(QLatin1String("___")));
        amountCells << Amounts{first, {"E"}, 7};
    } else if (kind == QLatin1String("audit")) {
        // The heading, the titles in row 3 and every line of the CSV from row 4, as LibreOffice reads them.
        QVERIFY(cell(first, 1, 1).startsWith(QLatin1String("Audit trail")));
        // Row 3 holds the titles; "Column" is in column I.
        QCOMPARE(cell(first, 3, 9), QStringLiteral("Column"));
        QList<QStringList> lines = values.value(first);
        while (!lines.isEmpty() && lines.last().join(QString()).isEmpty())
            lines.removeLast();   // a blank line at the end of the conversion
        // The lines, a blank row and the printed report's count.
        QCOMPARE(lines.size(), 3 + rows + 2);
        // Row 5 + rows comes after the data (rows 4 to 3 + rows) and a blank row, and must read
        // "Total: ..., N line(s)".
        QVERIFY2(cell(first, 5 + rows, 1).startsWith(QLatin1String("Total: "))
                     && cell(first, 5 + rows, 1).endsWith(QStringLiteral(", %1 line(s)").arg(rows)),
                 qPrintable(cell(first, 5 + rows, 1)));
        const QStringList titles = csv[0];
        for (int row = 1; row <= rows; ++row) {
            // Column A holds the CSV's "No"; every other named column sits at its CSV position
            // plus one, since cells are 1-based.
            QCOMPARE(cell(first, 3 + row, 1), csv[row].value(titles.indexOf(QStringLiteral("No"))));
            for (const char *column : {"Table", "Key", "Change", "Column", "Old", "New"}) {
                const int c = int(titles.indexOf(QString::fromLatin1(column)));
                QVERIFY2(c >= 0, column);
                QCOMPARE(cell(first, 3 + row, c + 1), csv[row].value(c));
            }
        }
    } else if (kind == QLatin1String("inventory")) {
        // Rows 8 to 399 are searched for the label. Column B must hold the count of checks in no
        // booklet, and the rows below must list them in column D; both lists are sorted, so order
        // does not matter.
        QVERIFY(cell(QStringLiteral("Sheet1"), 3, 1).contains(QLatin1String("November 2026")));
        int at = 0;
        for (int row = 8; row < 400 && !at; ++row)
            if (cell(QStringLiteral("Sheet1"), row, 1) == QLatin1String("Checks in no booklet"))
                at = row;
        QVERIFY(at > 0);
        QCOMPARE(cell(QStringLiteral("Sheet1"), at, 2).toInt(), int(m_summary.uncoveredChecks.size()));
        QStringList listed;
        for (int row = at + 1; row <= at + m_summary.uncoveredChecks.size(); ++row)
            listed << cell(QStringLiteral("Sheet1"), row, 4);
        QStringList wanted = m_summary.uncoveredChecks;
        listed.sort();
        wanted.sort();
        QCOMPARE(listed, wanted);
    }
    // The format check is skipped without openpyxl, and for kinds that list no amount columns.
    if (amountCells.isEmpty() || !workbookcheck::hasOpenpyxl())
        return;
    // Every amount the program wrote, value or formula, carries a number format.
    const QJsonObject dump = workbookcheck::openpyxlDump(path, &error);
    QVERIFY2(!dump.isEmpty(), qPrintable(error));
    for (const Amounts &a : amountCells) {
        const QJsonObject cells = dump[QStringLiteral("data")][a.sheet][QStringLiteral("cells")].toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            // The cell reference is split into column letters and row number; keys that do not
            // match give empty captures and are skipped.
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Z]+)(\\d+)$")).match(it.key());
            if (!a.columns.contains(m.captured(1)) || m.captured(2).toInt() < a.firstRow)
                continue;
            const QJsonObject c = it.value().toObject();
            const QString type = c[QStringLiteral("t")].toString();
            // Only number and formula cells are checked; text and empty cells may stay in General.
            if (type != QLatin1String("number") && type != QLatin1String("formula"))
                continue;
            QVERIFY2(c[QStringLiteral("fmt")].toString() != QLatin1String("General"),
                     qPrintable(QStringLiteral("%1!%2 has no number format").arg(a.sheet, it.key())));
        }
    }
}

// The mends, each read from the outputs of one run.
void TestReportsMonth::mends_data()
{
    // mends picks its branch by each name's first words.
    QTest::addColumn<QString>("mend");
    for (const char *m : {"withholding leaves cancelled checks out", "expenditures keep groups without a template row",
                          "inventory lists checks in no booklet", "per center without a center is refused",
                          "csv keeps formula-like texts as text", "csv withholding has row totals and blanks"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void TestReportsMonth::mends()
{
    QFETCH(QString, mend);
    using namespace reportmonth;
    const QString csvPath = file(QStringLiteral("mend.csv"));
    // The old CSV is removed first, so a failed run cannot leave earlier output behind to be read.
    // A failed run gives a one-line list holding the error.
    const auto csvOf = [&](const QStringList &args) {
        QFile::remove(csvPath);
        const ToolRun run = runTool(args.mid(0, 1) + common() + args.mid(1) + QStringList{"--csv", csvPath});
        return run.status == 0 ? readCsv(csvPath) : QList<QStringList>{{QStringLiteral("failed: ") + run.err}};
    };
    // No row may be named "CANCELLED". The count of listed rows must equal November's checks whose
    // voucher has taxes, minus the cancelled ones.
    if (mend.startsWith(QLatin1String("withholding"))) {
        const QList<QStringList> csv = csvOf({"wtax", "--month", "2026-11"});
        const int name = int(csv[0].indexOf(QStringLiteral("Name")));
        int listed = 0;
        for (int r = 1; r < csv.size(); ++r) {
            QVERIFY(csv[r][name] != QLatin1String("CANCELLED"));
            ++listed;
        }
        // Each voucher's taxes once: the checks of the month with taxes, the cancelled ones not counted.
        fb::Database db;
        db.attach(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        fb::Transaction tr(db);
        tr.start();
        QList<fb::Value> row;
        QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN C.STATUS = 'CANCELLED' THEN 1 ELSE 0 END) "
                                                 "FROM CHECKS C JOIN DV D ON D.DVNUM = C.DVNUM WHERE C.CHECKDATE BETWEEN "
                                                 "'2026-11-01' AND '2026-11-30' AND D.TRANSTAXAMT + D.INCOMETAXAMT > 0"),
                              {}, row));
        // At least one taxed check is cancelled, so leaving them out really changes the count.
        QVERIFY(row[1].toInt() > 0);
        QCOMPARE(listed, row[0].toInt() - row[1].toInt());
    } else if (mend.startsWith(QLatin1String("expenditures"))) {
        const QString xlsx = file(QStringLiteral("mend.xlsx"));
        const ToolRun run = runTool(QStringList{"expenditures"} + common()
                                    + QStringList{"--month", "2026-11", "--xlsx", xlsx, "--csv", csvPath});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QString error;
        const auto values = workbookcheck::libreOfficeValues(xlsx, &error);
        QVERIFY2(!values.isEmpty(), qPrintable(error));
        const QList<QStringList> sheet = values.first();
        QStringList keys;
        // The 0-based rows 6 to 264 are sheet rows 7 to 265; index 3 is column D, where each
        // group's key is shown.
        for (int r = 6; r < 265; ++r)
            keys << sheet.value(r).value(3);
        for (const QString &key : m_summary.centerClassesOutsideTemplate)
            QVERIFY2(keys.contains(key), qPrintable(key));
        // Index 266, column index 4, is row 267, column E, the same total cell checkWorkbook
        // reads.
        QCOMPARE(money(sheet.value(266).value(4)), csvSum(readCsv(csvPath), QStringLiteral("Amount")));
    } else if (mend.startsWith(QLatin1String("inventory"))) {
        const QString xlsx = file(QStringLiteral("mend-inventory.xlsx"));
        const ToolRun run = runTool(QStringList{"inventory"} + common()
                                    + QStringList{"--month", "2026-11", "--xlsx", xlsx, "--csv", csvPath});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Read through sheet::Workbook rather than LibreOffice. The list below the label ends at
        // the first empty cell in column D.
        sheet::Workbook book = sheet::Workbook::open(xlsx);
        const sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        int at = 0;
        for (int row = 8; row <= ws.lastRow() && !at; ++row)
            if (ws.text(row, 1) == QLatin1String("Checks in no booklet"))
                at = row;
        QVERIFY(at > 0);
        QCOMPARE(ws.text(at, 2), QString::number(m_summary.uncoveredChecks.size()));
        QStringList listed;
        for (int row = at + 1; !ws.text(row, 4).isEmpty(); ++row)
            listed << ws.text(row, 4);
        QStringList wanted = m_summary.uncoveredChecks;
        listed.sort();
        wanted.sort();
        QCOMPARE(listed, wanted);
    } else if (mend.startsWith(QLatin1String("per center"))) {
        const ToolRun run = runTool(QStringList{"rci"} + common()
                                    + QStringList{"--account", accountA(), "--month", "2026-11", "--center", "",
                                                  "--csv", csvPath});
        // An empty --center must end the tool with status 1 and this message.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("--center needs a responsibility center")), qPrintable(run.err));
        // A chosen center reports that center's checks only.
        const QList<QStringList> csv = csvOf({"rci", "--account", accountA(), "--month", "2026-11", "--center", "1011"});
        const int c = int(csv[0].indexOf(QStringLiteral("RespCenter")));
        // More than two CSV lines means at least two checks of center 1011 were listed.
        QVERIFY(csv.size() > 2);
        for (int r = 1; r < csv.size(); ++r)
            QCOMPARE(csv[r][c], QStringLiteral("1011"));
    } else if (mend.startsWith(QLatin1String("csv keeps"))) {
        const QList<QStringList> csv = csvOf({"rci", "--account", accountA(), "--month", "2026-11"});
        const int payee = int(csv[0].indexOf(QStringLiteral("Payee")));
        const int amount = int(csv[0].indexOf(QStringLiteral("Amount")));
        bool found = false;
        for (int r = 1; r < csv.size(); ++r) {
            // The payee that looks like a formula is written with a leading apostrophe. No payee
            // may start with "=", and amounts never carry an apostrophe.
            if (csv[r][payee] == QLatin1Char('\'') + m_summary.formulaPayee)
                found = true;
            QVERIFY(!csv[r][payee].startsWith(QLatin1Char('=')));
            QVERIFY(!csv[r][amount].startsWith(QLatin1Char('\'')));
        }
        QVERIFY(found);
    } else {
        const QList<QStringList> csv = csvOf({"wtax", "--month", "2026-11"});
        // The last column is each row's Total. The columns from the third up to the one before
        // Total hold the taxes: blank rather than "0.00" when there is none, and they must add up
        // to the Total, with blanks counting as zero.
        QCOMPARE(csv[0].last(), QStringLiteral("Total"));
        int blanks = 0;
        for (int r = 1; r < csv.size(); ++r) {
            core::Money sum;
            for (int c = 2; c < csv[r].size() - 1; ++c) {
                blanks += csv[r][c].isEmpty();
                QVERIFY(csv[r][c] != QLatin1String("0.00"));
                sum += money(csv[r][c]);
            }
            QCOMPARE(money(csv[r].last()), sum);
        }
        // At least one blank tax cell must appear somewhere in the month.
        QVERIFY(blanks > 0);
    }
}

QTEST_GUILESS_MAIN(TestReportsMonth)
#include "tst_reports_month.moc"
