// The workbook class: every operation written, saved, reopened and read back, and each saved
// workbook read again by python3-openpyxl; LibreOffice proves that formulas compute on load.
#include "WorkbookCheck.h"
#include "sheet/Workbook.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using core::Money;
using sheet::Edge;
using sheet::Workbook;
using sheet::Worksheet;

namespace {

// Turns a literal such as "12.50" into Money by parsing its Latin-1 text and taking the parsed
// value, so every case can write its amounts as plain strings.
Money money(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value();
}

} // namespace

// One temporary folder serves all slots of the object and lives until the object is destroyed, so
// every test saves under its own file name (values.xlsx, styles.xlsx, border-L.xlsx, move-30.xlsx,
// and so on) and none overwrites another's output.
class TestSheetWorkbook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Saves, reopens and returns the reopened workbook.
    Workbook roundTrip(Workbook &wb, const QString &name)
    {
        // Saving and then opening from disk makes the assertions read what reached the file, not
        // what the in-memory workbook still holds.
        wb.save(path(name));
        return Workbook::open(path(name));
    }

    // The workbook as openpyxl reads it; skips the rest of the test when openpyxl is missing.
    QJsonObject openpyxl(const QString &name)
    {
        // An empty object is the failure signal: the warning shows openpyxl's error text, and
        // callers then fail on their QVERIFY(!d.isEmpty()).
        QString error;
        const QJsonObject dump = workbookcheck::openpyxlDump(path(name), &error);
        if (dump.isEmpty())
            qWarning().noquote() << error;
        return dump;
    }

    // Walks data, then sheet, then cells, then the reference; any missing key gives an undefined
    // value whose toObject() is empty, so isEmpty() on the result checks that the dump holds no
    // such cell.
    static QJsonObject cell(const QJsonObject &dump, const QString &sheet, const QString &ref)
    {
        return dump[QStringLiteral("data")][sheet][QStringLiteral("cells")][ref].toObject();
    }
    // A value that is not an array yields an empty list, and non-string entries become empty
    // strings, so a wrong shape shows up as a failed comparison rather than a crash.
    static QStringList strings(const QJsonValue &array)
    {
        QStringList out;
        for (const auto &v : array.toArray())
            out << v.toString();
        return out;
    }

private slots:
    // Boundaries of the letter numbering, where each place counts 1 to 26 with no zero: AA =
    // 1*26+1 = 27, ZZ = 26*26+26 = 702, AAA = 703, and XFD = 24*676 + 6*26 + 4 = 16384, the last
    // column.
    void columnNames_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::newRow("A") << 1 << "A";
        QTest::newRow("Z") << 26 << "Z";
        QTest::newRow("AA") << 27 << "AA";
        QTest::newRow("AZ") << 52 << "AZ";
        QTest::newRow("BA") << 53 << "BA";
        QTest::newRow("ZZ") << 702 << "ZZ";
        QTest::newRow("AAA") << 703 << "AAA";
        QTest::newRow("XFD") << 16384 << "XFD";
    }
    void columnNames()
    {
        QFETCH(int, column);
        QFETCH(QString, name);
        // Each case is checked both ways, from number to letters and from letters to number, and
        // the lower-case letters must give the same number.
        QCOMPARE(sheet::columnName(column), name);
        QCOMPARE(sheet::columnNumber(name), column);
        QCOMPARE(sheet::columnNumber(name.toLower()), column);
        // The "$" markers of an absolute reference are accepted and do not change the parsed
        // column or row.
        const auto a = sheet::parseCellName(u'$' + name + QStringLiteral("$12"));
        QVERIFY(a);
        QCOMPARE(a->column, column);
        QCOMPARE(a->row, 12);
        QCOMPARE(sheet::cellName(12, column), name + QStringLiteral("12"));
    }

    void badReferences_data()
    {
        QTest::addColumn<QString>("ref");
        // Empty text, a lone column, a lone row, row 0, a digit before the letters, a column one
        // past XFD, a row one past 1048576, letters after the row, and a negative row.
        for (const char *r : {"", "A", "12", "A0", "1A", "XFE1", "A1048577", "A1B", "A-1"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void badReferences()
    {
        QFETCH(QString, ref);
        QVERIFY(!sheet::parseCellName(ref));
        Workbook wb;
        // Writing to a bad reference must throw, not just fail to parse.
        QVERIFY_THROWS_EXCEPTION(sheet::Error, wb.sheet(0).setText(ref, QStringLiteral("x")));
    }

    // Texts, amounts, whole numbers, dates and formulas come back as written, in openpyxl with
    // their types, and beyond column Z.
    void cellValues()
    {
        Workbook wb;
        Worksheet &ws = wb.sheet(0);
        // Characters that need escaping in the file's XML, plus a non-ASCII letter.
        ws.setText(1, 1, QStringLiteral("PEÑA & <Sons> \"Ltd\""));
        ws.setText("B1", QStringLiteral("  leading and trailing  "));
        ws.setText("AA1", QStringLiteral("beyond Z"));
        ws.setText("C1", QStringLiteral("PEÑA & <Sons> \"Ltd\""));   // the same shared string
        // The sum is computed in Money, so it reads back as "0.30" exactly; openpyxl below sees
        // the stored number as 0.3.
        ws.setNumber("A2", money("0.1") + money("0.2"));
        ws.setNumber("B2", money("-1234567.89"));
        // Four decimals survive; the text is not cut to two places.
        ws.setNumber("C2", money("12.3456"));
        // The whole-number overload stores 15 with the General format, not the amount format.
        ws.setNumber("D2", qint64(15));
        // A leap day, so a date conversion that skipped 29 February would show here.
        ws.setDate("A3", QDate(2024, 2, 29));
        ws.setDate(3, 2, QDate(1999, 12, 31));
        ws.setFormula("A4", QStringLiteral("=SUM(A2:C2)"));
        // A formula in a column past Z referring to another past Z, with a quoted text inside.
        ws.setFormula("AB4", QStringLiteral("=AA1&\"!\""));
        ws.setText("A5", QStringLiteral("gone"));
        // A cleared cell must read back empty; openpyxl may drop its value or report it as null.
        ws.clear("A5");
        // A formula must begin with "="; without it the call throws.
        QVERIFY_THROWS_EXCEPTION(sheet::Error, ws.setFormula("A6", QStringLiteral("SUM(A1)")));

        Workbook back = roundTrip(wb, QStringLiteral("values.xlsx"));
        const Worksheet &r = back.sheet(0);
        QCOMPARE(r.text(1, 1), QStringLiteral("PEÑA & <Sons> \"Ltd\""));
        QCOMPARE(r.text("B1"), QStringLiteral("  leading and trailing  "));
        QCOMPARE(r.text("AA1"), QStringLiteral("beyond Z"));
        // Both cells carry the same text, which the comment above marks as one shared string.
        QCOMPARE(r.text("C1"), r.text("A1"));
        QCOMPARE(r.text("A2"), QStringLiteral("0.30"));
        QCOMPARE(r.text("B2"), QStringLiteral("-1234567.89"));
        QCOMPARE(r.text("C2"), QStringLiteral("12.3456"));
        QCOMPARE(r.text("D2"), QStringLiteral("15"));
        // Dates come back as text in month/day/year order with four-digit years.
        QCOMPARE(r.text("A3"), QStringLiteral("02/29/2024"));
        QCOMPARE(r.text("B3"), QStringLiteral("12/31/1999"));
        QCOMPARE(r.text("A4"), QStringLiteral("=SUM(A2:C2)"));
        QCOMPARE(r.text("AB4"), QStringLiteral("=AA1&\"!\""));
        QCOMPARE(r.text("A5"), QString());
        // A cell never written reads as an empty string and does not throw.
        QCOMPARE(r.text("Z99"), QString());

        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(QStringLiteral("values.xlsx"));
        QVERIFY(!d.isEmpty());
        const QString s = QStringLiteral("Sheet1");
        QCOMPARE(cell(d, s, "A1")["v"].toString(), QStringLiteral("PEÑA & <Sons> \"Ltd\""));
        QCOMPARE(cell(d, s, "B1")["v"].toString(), QStringLiteral("  leading and trailing  "));
        QCOMPARE(cell(d, s, "AA1")["t"].toString(), QStringLiteral("text"));
        QCOMPARE(cell(d, s, "A2")["t"].toString(), QStringLiteral("number"));
        // The file keeps the number 0.3; only text() renders it with two decimals.
        QCOMPARE(cell(d, s, "A2")["v"].toString(), QStringLiteral("0.3"));
        QCOMPARE(cell(d, s, "A2")["fmt"].toString(), QStringLiteral("#,##0.00"));
        QCOMPARE(cell(d, s, "B2")["v"].toString(), QStringLiteral("-1234567.89"));
        QCOMPARE(cell(d, s, "D2")["v"].toString(), QStringLiteral("15"));
        QCOMPARE(cell(d, s, "D2")["fmt"].toString(), QStringLiteral("General"));
        QCOMPARE(cell(d, s, "A3")["t"].toString(), QStringLiteral("date"));
        QCOMPARE(cell(d, s, "A3")["v"].toString(), QStringLiteral("2024-02-29"));
        QCOMPARE(cell(d, s, "B3")["v"].toString(), QStringLiteral("1999-12-31"));
        QCOMPARE(cell(d, s, "A4")["t"].toString(), QStringLiteral("formula"));
        QCOMPARE(cell(d, s, "A4")["v"].toString(), QStringLiteral("=SUM(A2:C2)"));
        QCOMPARE(cell(d, s, "AB4")["v"].toString(), QStringLiteral("=AA1&\"!\""));
        QVERIFY(!cell(d, s, "A5").contains("v") || cell(d, s, "A5")["v"].isNull());
    }

    // Writing keeps the cell's style; only what a value needs changes: an amount in a General
    // cell gets the amount format, a date in a non-date cell the date format.
    void writingKeepsStyle()
    {
        Workbook wb;
        Worksheet &ws = wb.sheet(0);
        Worksheet::Style bold;
        bold.bold = true;
        bold.box = true;
        Worksheet::Style percent = bold;
        percent.numberFormat = QStringLiteral("0.0%");
        for (const char *ref : {"A1", "B1", "C1", "D1"})
            ws.setStyle(1, sheet::parseCellName(QString::fromLatin1(ref))->column, bold);
        // E1's percent format is not General, so the amount written next must leave it as "0.0%".
        ws.setStyle(1, 5, percent);
        ws.setText("A1", QStringLiteral("text"));
        ws.setNumber("B1", money("10.50"));
        ws.setDate("C1", QDate(2024, 1, 31));
        // A formula is no amount or date, so D1 stays General.
        ws.setFormula("D1", QStringLiteral("=B1*2"));
        ws.setNumber("E1", money("0.125"));
        roundTrip(wb, QStringLiteral("styles.xlsx"));

        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(QStringLiteral("styles.xlsx"));
        QVERIFY(!d.isEmpty());
        for (const char *ref : {"A1", "B1", "C1", "D1", "E1"}) {
            const QJsonObject c = cell(d, QStringLiteral("Sheet1"), QString::fromLatin1(ref));
            QVERIFY2(c["bold"].toBool(), ref);
            QCOMPARE(c["border"].toString(), QStringLiteral("LRTB"));
        }
        QCOMPARE(cell(d, "Sheet1", "A1")["fmt"].toString(), QStringLiteral("General"));
        QCOMPARE(cell(d, "Sheet1", "B1")["fmt"].toString(), QStringLiteral("#,##0.00"));
        QCOMPARE(cell(d, "Sheet1", "C1")["fmt"].toString(), QStringLiteral("mm/dd/yyyy"));
        QCOMPARE(cell(d, "Sheet1", "D1")["fmt"].toString(), QStringLiteral("General"));
        QCOMPARE(cell(d, "Sheet1", "E1")["fmt"].toString(), QStringLiteral("0.0%"));
    }

    // Sheets: copies placed before and after, at the end; names compared without case; rename;
    // delete, and the error for a sheet that does not exist.
    void sheets()
    {
        Workbook wb;
        // The new workbook's one sheet is renamed so it can be found as "template" below.
        wb.renameSheet(0, QStringLiteral("Template"));
        wb.sheet(0).setText("A1", QStringLiteral("template"));
        // Order after each call: [Template, After], then [Before, Template, After], then with
        // "End" appended at index sheetCount() = 3: [Before, Template, After, End].
        Worksheet &after = wb.copySheet(0, 1, QStringLiteral("After"));
        Worksheet &before = wb.copySheet(0, 0, QStringLiteral("Before"));
        wb.copySheet(wb.indexOf(QStringLiteral("template")), wb.sheetCount(), QStringLiteral("End"));
        // The references taken earlier still point at the right sheets after later insertions
        // shift their indices.
        QCOMPARE(before.index(), 0);
        QCOMPARE(after.index(), 2);
        QCOMPARE(wb.findSheet(QStringLiteral("AFTER")), &after);
        QCOMPARE(wb.indexOf(QStringLiteral("nothing")), -1);
        QVERIFY(!wb.findSheet(QStringLiteral("nothing")));
        // "after" clashes with "After" because sheet names are compared without case.
        QVERIFY_THROWS_EXCEPTION(sheet::Error, wb.copySheet(0, 0, QStringLiteral("after")));
        QVERIFY_THROWS_EXCEPTION(sheet::Error, wb.copySheet(0, 0, QStringLiteral("a/b")));
        // A 32-character name is refused.
        QVERIFY_THROWS_EXCEPTION(sheet::Error, wb.copySheet(0, 0, QString(32, u'x')));
        // Renaming to "END" clashes with the existing "End".
        QVERIFY_THROWS_EXCEPTION(sheet::Error, wb.renameSheet(0, QStringLiteral("END")));
        wb.renameSheet(0, QStringLiteral("BEFORE"));   // only the case changes
        after.setText("A1", QStringLiteral("after"));
        try {
            wb.deleteSheet(QStringLiteral("Missing"));
            QFAIL("deleting a missing sheet must fail");
        } catch (const sheet::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Sheet \"Missing\" does not exist."));
        }
        // Index 2 is "After"; it stays active after "End" is deleted and across the save.
        wb.setActiveSheet(2);
        // Deletion by name ignores case too; the sheets are now [BEFORE, Template, After].
        wb.deleteSheet(QStringLiteral("end"));

        Workbook back = roundTrip(wb, QStringLiteral("sheets.xlsx"));
        QCOMPARE(back.sheetCount(), 3);
        QStringList names;
        for (int i = 0; i < back.sheetCount(); ++i)
            names << back.sheet(i).name();
        QCOMPARE(names, QStringList({"BEFORE", "Template", "After"}));
        QCOMPARE(back.sheet(QStringLiteral("after")).text("A1"), QStringLiteral("after"));
        // "Before" was copied from the template, so its A1 still holds "template".
        QCOMPARE(back.sheet(QStringLiteral("before")).text("A1"), QStringLiteral("template"));
        QCOMPARE(back.activeSheet().name(), QStringLiteral("After"));
        QVERIFY_THROWS_EXCEPTION(sheet::Error, back.sheet(3));
        back.deleteSheet(0);
        back.deleteSheet(0);
        // With two sheets deleted only one is left, and the workbook refuses to delete its last
        // sheet.
        QVERIFY_THROWS_EXCEPTION(sheet::Error, back.deleteSheet(0));   // the last sheet stays

        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(QStringLiteral("sheets.xlsx"));
        QVERIFY(!d.isEmpty());
        QCOMPARE(strings(d["sheets"]), names);
        QCOMPARE(d["active"].toString(), QStringLiteral("After"));
    }

    // A copy carries cells, styles, widths, heights, merged areas, page setup and print titles;
    // its formulas refer to its own cells, and formulas naming other sheets keep naming them.
    void copyCarriesLayout()
    {
        Workbook wb;
        wb.renameSheet(0, QStringLiteral("Template"));
        Worksheet &t = wb.sheet(0);
        Worksheet::Style head;
        head.bold = true;
        head.box = true;
        t.setColumnWidth(3, 40);
        t.setRowHeight(8, 30);
        t.setStyle(8, 1, head);
        t.setText("A8", QStringLiteral("Check No."));
        t.mergeCells("A2:G2");
        // Legal paper in landscape with rows 7 to 8 as print titles; openpyxl reports these below
        // as paper 5, "landscape" and "$7:$8".
        t.setPageSetup(Worksheet::Paper::Legal, true, 7, 8);
        t.setNumber("G9", money("100.25"));
        t.setFormula("G10", QStringLiteral("=G9*2"));
        // One self-reference quoted and one plain, so the copy has to rewrite both forms.
        t.setFormula("G11", QStringLiteral("='Template'!G9+Template!G10"));
        // "Other Sheet" is copied before G12 exists, so only the later copy carries G12.
        wb.copySheet(0, 1, QStringLiteral("Other Sheet"));
        t.setFormula("G12", QStringLiteral("='Other Sheet'!G9"));
        Worksheet &copy = wb.copySheet(0, 2, QStringLiteral("Sheet 2"));
        // A reference without a sheet name stays as it is and so points at the copy's own cells.
        QCOMPARE(copy.text("G10"), QStringLiteral("=G9*2"));
        // References naming the source sheet now name the copy; its name contains a blank, so it
        // is quoted.
        QCOMPARE(copy.text("G11"), QStringLiteral("='Sheet 2'!G9+'Sheet 2'!G10"));
        QCOMPARE(copy.text("G12"), QStringLiteral("='Other Sheet'!G9"));
        copy.setText("A8", QStringLiteral("changed in the copy"));
        // Changing the copy leaves the template untouched, so cells are not shared between them.
        QCOMPARE(t.text("A8"), QStringLiteral("Check No."));

        roundTrip(wb, QStringLiteral("copy.xlsx"));
        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(QStringLiteral("copy.xlsx"));
        QVERIFY(!d.isEmpty());
        const QJsonObject c = d["data"]["Sheet 2"].toObject();
        QCOMPARE(strings(c["merged"]), QStringList{"A2:G2"});
        QCOMPARE(c["widths"]["C"].toDouble(), 40.0);
        QCOMPARE(c["heights"]["8"].toDouble(), 30.0);
        QCOMPARE(c["titles"].toString(), QStringLiteral("$7:$8"));
        QCOMPARE(c["orientation"].toString(), QStringLiteral("landscape"));
        QCOMPARE(c["paper"].toInt(), 5);
        QCOMPARE(cell(d, "Sheet 2", "A8")["bold"].toBool(), true);
        QCOMPARE(cell(d, "Sheet 2", "A8")["border"].toString(), QStringLiteral("LRTB"));
        QCOMPARE(cell(d, "Sheet 2", "G9")["v"].toString(), QStringLiteral("100.25"));
        QCOMPARE(cell(d, "Sheet 2", "G11")["v"].toString(), QStringLiteral("='Sheet 2'!G9+'Sheet 2'!G10"));
        // The template keeps its own print titles after being copied twice.
        QCOMPARE(d["data"]["Template"]["titles"].toString(), QStringLiteral("$7:$8"));
    }

    // A thin border on one edge of every cell of a range, keeping the cells' other style parts.
    void borders_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QString>("letter");
        // The edge goes through the data table as an int and is turned back into Edge in the test.
        QTest::newRow("left") << int(Edge::Left) << "L";
        QTest::newRow("right") << int(Edge::Right) << "R";
        QTest::newRow("top") << int(Edge::Top) << "T";
        QTest::newRow("bottom") << int(Edge::Bottom) << "B";
    }
    void borders()
    {
        QFETCH(int, edge);
        QFETCH(QString, letter);
        Workbook wb;
        Worksheet &ws = wb.sheet(0);
        Worksheet::Style bold;
        bold.bold = true;
        // B3 is bold before the border is set; the border must keep the bold (checked below).
        ws.setStyle(3, 2, bold);
        ws.setNumber("C3", money("5"));
        // The range reaches column AB, so the loop below runs to column 28.
        ws.setBorder("B2:AB4", Edge(edge));
        // The first row, 9, is below the last row, 8, so nothing in E8 or E9 may appear in the
        // dump.
        ws.setBorder("E9:F8", Edge::Top);   // an empty range touches nothing
        const QString name = QStringLiteral("border-%1.xlsx").arg(letter);
        Workbook back = roundTrip(wb, name);
        QCOMPARE(back.sheet(0).text("C3"), QStringLiteral("5.00"));
        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(name);
        QVERIFY(!d.isEmpty());
        for (int r = 2; r <= 4; ++r)
            for (int c = 2; c <= 28; ++c)
                QCOMPARE(cell(d, "Sheet1", sheet::cellName(r, c))["border"].toString(), letter);
        QVERIFY(cell(d, "Sheet1", "B3")["bold"].toBool());
        QCOMPARE(cell(d, "Sheet1", "C3")["fmt"].toString(), QStringLiteral("#,##0.00"));
        // A2 is one column left of the range and must stay absent.
        QVERIFY(cell(d, "Sheet1", "A2").isEmpty());
        QVERIFY(cell(d, "Sheet1", "E8").isEmpty());
        QVERIFY(cell(d, "Sheet1", "E9").isEmpty());
    }

    // Cutting rows 10 to 13 and pasting them at row 30 (the check register's closing block), over
    // part of themselves, and onto themselves.
    void moveRows_data()
    {
        QTest::addColumn<int>("destination");
        // 30 lies below the block; 12 overlaps its rows 12 and 13; 4 lies above; 10 leaves every
        // row where it was (offset 0).
        QTest::newRow("below") << 30;
        QTest::newRow("overlapping") << 12;
        QTest::newRow("above") << 4;
        QTest::newRow("onto itself") << 10;
    }
    void moveRows()
    {
        QFETCH(int, destination);
        const int offset = destination - 10;
        Workbook wb;
        Worksheet &ws = wb.sheet(0);
        Worksheet::Style name;
        name.bold = true;
        // Every row gets a label in column A, so rows that move, stay or are emptied can be told
        // apart.
        for (int r = 1; r <= 40; ++r)
            ws.setText(r, 1, QStringLiteral("row %1").arg(r));
        ws.setText("A11", QStringLiteral("Certified correct:"));
        ws.setNumber("D10", money("12.5"));
        ws.setFormula("D11", QStringLiteral("=D10*2"));   // inside the block
        ws.setStyle(12, 4, name);
        ws.mergeCells("D12:F12");
        ws.setBorder("D12:F12", Edge::Bottom);
        ws.setRowHeight(12, 30);
        ws.setText("D13", QStringLiteral("Accountable Officer"));
        ws.mergeCells("D13:F13");
        ws.mergeCells("B20:C20");
        // D10 and D11 lie inside the block and the absolute $D$13 moves with it; D9 lies outside
        // and must not change.
        ws.setFormula("H1", QStringLiteral("=D10+SUM(D10:D11)+D9+$D$13"));   // refers into the block
        Worksheet &other = wb.copySheet(0, 1, QStringLiteral("Other"));
        // A formula on another sheet naming Sheet1 cells: the one inside the block has to follow
        // it, A20 must not.
        other.setFormula("H2", QStringLiteral("=Sheet1!D10+Sheet1!A20"));
        // Print titles are set to rows 7 and 8 after the copy; every case expects them unmoved,
        // even when the block lands on rows 4 to 7.
        ws.setPageSetup(Worksheet::Paper::A4, false, 7, 8);

        // With destination 30: the block's rows 10 to 13 land on 30 to 33 and rows 10 to 13 are
        // left empty.
        ws.moveRows(10, 13, destination);
        Workbook back = roundTrip(wb, QStringLiteral("move-%1.xlsx").arg(destination));
        const Worksheet &r = back.sheet(0);
        auto moved = [&](int row) { return row + offset; };
        QCOMPARE(r.text(moved(10), 4), QStringLiteral("12.50"));
        QCOMPARE(r.text(moved(11), 1), QStringLiteral("Certified correct:"));
        // The formula inside the block refers to a cell that moved with it, so its row follows:
        // with destination 30 it reads "=D30*2".
        QCOMPARE(r.text(moved(11), 4), QStringLiteral("=D%1*2").arg(moved(10)));
        QCOMPARE(r.text(moved(13), 4), QStringLiteral("Accountable Officer"));
        QCOMPARE(back.sheet(1).text("H2"), QStringLiteral("=Sheet1!D%1+Sheet1!A20").arg(moved(10)));
        // The rows outside the block and the destination stay; the rows left behind are empty.
        for (int row = 1; row <= 40; ++row) {
            // Destination rows are skipped: they now hold the block. With destination 12 this
            // skips 12 to 15, so only rows 10 and 11 must be empty.
            if (row >= destination && row <= destination + 3)
                continue;
            const QString expected = row >= 10 && row <= 13 ? QString() : QStringLiteral("row %1").arg(row);
            QCOMPARE(r.text(row, 1), expected);
        }
        // With destination 30 this is "=D30+SUM(D30:D31)+D9+$D$33".
        QCOMPARE(r.text("H1"), QStringLiteral("=D%1+SUM(D%1:D%2)+D9+$D$%3").arg(moved(10)).arg(moved(11)).arg(moved(13)));

        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(QStringLiteral("move-%1.xlsx").arg(destination));
        QVERIFY(!d.isEmpty());
        const QJsonObject s = d["data"]["Sheet1"].toObject();
        QStringList merged = {QStringLiteral("D%1:F%1").arg(moved(12)), QStringLiteral("D%1:F%1").arg(moved(13))};
        // B20:C20 lies outside the block; it is expected to stay unless row 20 falls among the
        // four destination rows, where the pasted rows replace it.
        if (destination > 20 || destination + 3 < 20)
            merged << QStringLiteral("B20:C20");
        // The expectation is sorted, so the dump's list of merged areas must come in that order.
        merged.sort();
        QCOMPARE(strings(s["merged"]), merged);
        // Row 12's height of 30 travels with the row.
        QCOMPARE(s["heights"][QString::number(moved(12))].toDouble(), 30.0);
        QCOMPARE(cell(d, "Sheet1", sheet::cellName(moved(12), 4))["border"].toString(), QStringLiteral("B"));
        QVERIFY(cell(d, "Sheet1", sheet::cellName(moved(12), 4))["bold"].toBool());
        QCOMPARE(s["titles"].toString(), QStringLiteral("$7:$8"));
    }

    // LibreOffice computes the formulas when it opens the file (they carry no cached values):
    // a sum over written amounts is exact, and a formula on another sheet sees it.
    void formulasComputeInLibreOffice()
    {
        if (workbookcheck::soffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        Workbook wb;
        Worksheet &ws = wb.sheet(0);
        // Sixteen amounts for G9 to G24, including tenths that binary fractions cannot hold
        // exactly, so an inexact sum would show.
        const char *amounts[] = {"0.10", "0.20", "1234567.89", "0.01", "99999.99", "-250.50", "0.30", "7.07",
                                 "1.01", "2.02", "3.03", "4.04", "5.05", "6.06", "8.08", "9.09"};
        Money total;
        for (int i = 0; i < 16; ++i) {
            // Row 9+i, column 7, is G9 to G24; the total is added up in Money alongside.
            ws.setNumber(9 + i, 7, money(amounts[i]));
            total += money(amounts[i]);
        }
        ws.setFormula("G25", QStringLiteral("=SUM(G9:G24)"));
        ws.setDate("B9", QDate(2024, 3, 1));
        // The copy is made after the amounts and the sum are written, so Sheet2 starts with the
        // same G9:G24 and G25 formula.
        Worksheet &next = wb.copySheet(0, 1, QStringLiteral("Sheet2"));
        next.setFormula("G9", QStringLiteral("=Sheet1!G25"));
        next.setFormula("G26", QStringLiteral("=G9+G25"));
        wb.save(path(QStringLiteral("sum.xlsx")));

        QString error;
        const auto sheets = workbookcheck::libreOfficeValues(path(QStringLiteral("sum.xlsx")), &error);
        QVERIFY2(!sheets.isEmpty(), qPrintable(error));
        const auto rows = sheets.value(QStringLiteral("Sheet1"));
        QVERIFY(rows.size() >= 25);
        // The rows are numbered from 0: rows[24] is row 25 and value(6) is column G, so this reads
        // Sheet1's G25.
        QCOMPARE(Money::parse(rows[24].value(6)).value(), total);
        const auto rows2 = sheets.value(QStringLiteral("Sheet2"));
        QVERIFY(rows2.size() >= 26);
        // rows2[8] is Sheet2's G9, which now holds Sheet1's G25.
        QCOMPARE(Money::parse(rows2[8].value(6)).value(), total);
        // Sheet2's G25 sums its own G9:G24: the carried total plus the copied amounts less G9.
        QCOMPARE(Money::parse(rows2[25].value(6)).value(), total + (total - money("0.10") + total));
    }

    // An office may replace a template with its own file: a workbook saved by LibreOffice (its
    // own styles, properties, names and attributes) goes through the export's operations and
    // comes out readable by openpyxl and computed by LibreOffice.
    void officeSavedTemplate()
    {
        if (workbookcheck::soffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        Workbook made;
        Worksheet &t = made.sheet(0);
        Worksheet::Style head;
        head.bold = true;
        head.box = true;
        t.setStyle(8, 7, head);
        t.setText("G8", QStringLiteral("Amount"));
        t.mergeCells("A2:G2");
        t.setText("A2", QStringLiteral("REPORT"));
        t.setText("A11", QStringLiteral("block"));
        // Row 8 alone as print titles, which openpyxl reports below as "$8:$8".
        t.setPageSetup(Worksheet::Paper::A4, true, 8, 8);
        made.save(path(QStringLiteral("office.xlsx")));
        QString error;
        // The file is reopened and saved by LibreOffice into the "lo" folder; the result is the
        // path of the resaved file, empty on failure.
        const QString resaved = workbookcheck::libreOfficeResaved(path(QStringLiteral("office.xlsx")), path(QStringLiteral("lo")), &error);
        QVERIFY2(!resaved.isEmpty(), qPrintable(error));

        Workbook wb = Workbook::open(resaved);
        // Renaming first frees the name "Sheet1" for the copy made next.
        wb.renameSheet(0, QStringLiteral("Template"));
        Worksheet &s1 = wb.copySheet(0, 1, QStringLiteral("Sheet1"));
        // A11's "block" lies in rows 10 to 13 and moves by 10, so it is read back in A21.
        s1.moveRows(10, 13, 20);
        s1.setNumber("G9", money("10.10"));
        s1.setNumber("G10", money("20.20"));
        s1.setFormula("G11", QStringLiteral("=SUM(G9:G10)"));
        s1.setBorder("A9:G10", Edge::Bottom);
        // Sheet2 is copied from the template, not from Sheet1, so it carries no amounts; its G9
        // takes the sum 10.10 + 20.20 = 30.30 from Sheet1's G11.
        Worksheet &s2 = wb.copySheet(0, 2, QStringLiteral("Sheet2"));
        s2.setFormula("G9", QStringLiteral("=Sheet1!G11"));
        // With the template gone, Sheet1 is sheet 0 of the two that remain.
        wb.deleteSheet(QStringLiteral("Template"));
        wb.save(path(QStringLiteral("office-out.xlsx")));

        Workbook back = Workbook::open(path(QStringLiteral("office-out.xlsx")));
        QCOMPARE(back.sheetCount(), 2);
        QCOMPARE(back.sheet(0).text("A21"), QStringLiteral("block"));
        QCOMPARE(back.sheet(0).text("G8"), QStringLiteral("Amount"));
        // Without openpyxl only these checks are dropped; the LibreOffice check below still runs.
        if (workbookcheck::hasOpenpyxl()) {
            const QJsonObject d = openpyxl(QStringLiteral("office-out.xlsx"));
            QVERIFY(!d.isEmpty());
            QCOMPARE(strings(d["sheets"]), QStringList({"Sheet1", "Sheet2"}));
            QCOMPARE(d["data"]["Sheet1"]["titles"].toString(), QStringLiteral("$8:$8"));
            QCOMPARE(d["data"]["Sheet2"]["titles"].toString(), QStringLiteral("$8:$8"));
            QCOMPARE(strings(d["data"]["Sheet2"]["merged"]), QStringList{"A2:G2"});
            QCOMPARE(cell(d, "Sheet1", "C10")["border"].toString(), QStringLiteral("B"));
            QVERIFY(cell(d, "Sheet1", "G8")["bold"].toBool());
        }
        const auto values = workbookcheck::libreOfficeValues(path(QStringLiteral("office-out.xlsx")), &error);
        QVERIFY2(!values.isEmpty(), qPrintable(error));
        // Row index 8 and column index 6 are Sheet2's G9, which must compute to 30.30.
        QCOMPARE(Money::parse(values.value(QStringLiteral("Sheet2")).value(8).value(6)).value(), money("30.30"));
    }

    // A workbook as other spreadsheet programs write it: shared formulas, formatted (rich) and
    // inline texts, cached values, a calculation chain, booleans and errors, two selected sheets.
    // It is read, changed and saved into a consistent package.
    void foreignWorkbook()
    {
        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3 with openpyxl is not installed");
        const QString made = path(QStringLiteral("foreign.xlsx"));

        // A helper script writes the foreign workbook; a non-zero exit fails the test before
        // anything is read.
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral(PAYTROVE_SOURCE_DIR "/tests/unit/sheet_foreign_workbook.py"), made}),
                 0);

        Workbook wb = Workbook::open(made);
        Worksheet &data = wb.sheet(QStringLiteral("data"));
        QCOMPARE(data.text("A1"), QStringLiteral("Plain"));
        QCOMPARE(data.text("A2"), QStringLiteral("Rich text"));
        QCOMPARE(data.text("A3"), QStringLiteral("Inline"));
        QCOMPARE(data.text("C1"), QStringLiteral("=B1*2"));
        // C4 must read as a full formula of its own, with its row, as the shared formulas of such
        // files have to be expanded for it.
        QCOMPARE(data.text("C4"), QStringLiteral("=B4*2"));
        QCOMPARE(data.text("E1"), QStringLiteral("TRUE"));
        QCOMPARE(data.text("E2"), QStringLiteral("#DIV/0!"));
        QCOMPARE(data.text("F1"), QStringLiteral("03/15/2023"));
        QCOMPARE(wb.activeSheet().name(), QStringLiteral("Other"));

        // The copy is made before the move, so it keeps the original rows (C3 stays "=B3*2").
        wb.copySheet(0, 2, QStringLiteral("Copy"));
        // Rows 1 to 4 move by 10: C3 becomes C13 and A2 becomes A12.
        data.moveRows(1, 4, 11);
        wb.renameSheet(0, QStringLiteral("Data 2"));
        wb.save(path(QStringLiteral("foreign-out.xlsx")));

        Workbook back = Workbook::open(path(QStringLiteral("foreign-out.xlsx")));
        // Other's formula followed both the move and the rename; the new name has a blank and so
        // is quoted.
        QCOMPARE(back.sheet(QStringLiteral("Other")).text("A1"), QStringLiteral("='Data 2'!C13+1"));
        QCOMPARE(back.sheet(QStringLiteral("Data 2")).text("C13"), QStringLiteral("=B13*2"));
        QCOMPARE(back.sheet(QStringLiteral("Data 2")).text("A12"), QStringLiteral("Rich text"));
        QCOMPARE(back.sheet(QStringLiteral("Copy")).text("C3"), QStringLiteral("=B3*2"));

        // The package: no calculation chain left; only the active sheet selected; every part
        // listed with a content type; openpyxl reads it without a warning.

        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(PAYTROVE_SOURCE_DIR "/tests/unit/sheet_package_check.py"), path(QStringLiteral("foreign-out.xlsx"))});
        // The package check is allowed up to 60 seconds; on failure its error output is the
        // message.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // The script writes the workbook part's XML to standard output, which the next checks
        // search.
        const QString workbookXml = QString::fromUtf8(p.readAllStandardOutput());
        // The package must ask the reader to compute every formula on load.
        QVERIFY2(workbookXml.contains(QStringLiteral("fullCalcOnLoad=\"1\"")), qPrintable(workbookXml));
        QVERIFY2(workbookXml.contains(QStringLiteral("'Data 2'!$A$1:$C$5")), qPrintable(workbookXml));
        const QJsonObject d = openpyxl(QStringLiteral("foreign-out.xlsx"));
        QVERIFY(!d.isEmpty());
        QCOMPARE(strings(d["sheets"]), QStringList({"Data 2", "Other", "Copy"}));
        QCOMPARE(strings(d["data"]["Copy"]["merged"]), QStringList{"A5:C5"});
        // F1's date moved to F11 and is still stored as a date.
        QCOMPARE(cell(d, "Data 2", "F11")["t"].toString(), QStringLiteral("date"));

        // Without LibreOffice the test ends here as passed, with the checks above counted.
        if (workbookcheck::soffice().isEmpty())
            return;
        QString error;
        const auto values = workbookcheck::libreOfficeValues(path(QStringLiteral("foreign-out.xlsx")), &error);
        QVERIFY2(!values.isEmpty(), qPrintable(error));
        // Row index 0, column index 0 is Other's A1; row index 3, column index 2 is Copy's C4.
        QCOMPARE(values.value(QStringLiteral("Other")).value(0).value(0), QStringLiteral("7"));
        QCOMPARE(values.value(QStringLiteral("Copy")).value(3).value(2), QStringLiteral("8"));
    }

    // A workbook that is no zip package, or missing, is reported with its path.
    void openErrors()
    {
        // A file that is plain text and not a zip package.
        QFile bad(path(QStringLiteral("bad.xlsx")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a workbook");
        bad.close();
        // One file exists but cannot be read and one does not exist; each error has to name its
        // path.
        for (const QString &name : {QStringLiteral("bad.xlsx"), QStringLiteral("missing.xlsx")}) {
            try {
                Workbook::open(path(name));
                QFAIL("opening must fail");
            } catch (const sheet::Error &e) {
                QVERIFY2(e.message().contains(path(name)), qPrintable(e.message()));
            }
        }
    }

    // Opening a saved workbook and saving it untouched keeps everything; a sheet read but not
    // changed is written as it was.
    void reopenAndSaveAgain()
    {
        Workbook wb;
        wb.sheet(0).setText("A1", QStringLiteral("first"));
        wb.sheet(0).mergeCells("A1:B1");
        // The second sheet is a copy of the first, so it carries A1 and the merge as well.
        wb.copySheet(0, 1, QStringLiteral("Second"));
        wb.save(path(QStringLiteral("again1.xlsx")));
        Workbook one = Workbook::open(path(QStringLiteral("again1.xlsx")));
        QCOMPARE(one.sheet(1).text("A1"), QStringLiteral("first"));
        // Saved without any change, so everything read has to be written back.
        one.save(path(QStringLiteral("again2.xlsx")));
        Workbook two = Workbook::open(path(QStringLiteral("again2.xlsx")));
        QCOMPARE(two.sheetCount(), 2);
        QCOMPARE(two.sheet(0).text("A1"), QStringLiteral("first"));
        // Only sheet 1 changes; sheet 0 was read and left alone, and its merge must survive the
        // third save too.
        two.sheet(1).setText("B2", QStringLiteral("added"));
        two.save(path(QStringLiteral("again3.xlsx")));
        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        const QJsonObject d = openpyxl(QStringLiteral("again3.xlsx"));
        QVERIFY(!d.isEmpty());
        QCOMPARE(strings(d["data"]["Sheet1"]["merged"]), QStringList{"A1:B1"});
        QCOMPARE(cell(d, "Second", "B2")["v"].toString(), QStringLiteral("added"));
    }
};

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSheetWorkbook)
#include "tst_sheet_workbook.moc"
