// The Report of Checks Issued workbook: paging, sums, running balance and sheet links from a
// template, plain mode without one, read back by the workbook class, openpyxl and LibreOffice.
#include "reports/ChecksIssued.h"
#include "reports/RciWorkbook.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "GuiTestHelpers.h"
#include "WorkbookCheck.h"
#include <QJsonArray>

using namespace guitest;
using reports::RciRow;

namespace {

// n checks numbered from 0000001, amounts 1.01, 2.02, ...; every seventh cancelled.
QList<RciRow> checks(int n)
{
    QList<RciRow> rows;
    for (int i = 1; i <= n; ++i) {
        RciRow r;
        // Pads the number to seven digits with leading zeros, so check 17 becomes "0000017", the
        // value the sheet-boundary test expects on Sheet2.
        r.checkNum = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
        // The day is 1 + i % 28, so check 1 falls on March 2 ("03/02/2024" in the tests) and check
        // 28 on March 1.
        r.date = QDate(2024, 3, 1 + i % 28);
        r.payee = i % 7 == 0 ? QStringLiteral("CANCELLED") : QStringLiteral("PAYEE %1").arg(i);
        r.particulars = i % 7 == 0 ? QString() : QStringLiteral("Particulars %1").arg(i);
        // Checks 7, 14, 21 and so on get a default Money. The others get 1.01 × i, e.g. check 17
        // gives 1717 cents, which is 17.17.
        r.amount = i % 7 == 0 ? core::Money() : core::Money::fromCents(101 * i);
        r.dvNum = QStringLiteral("DV-%1").arg(i);
        r.respCenter = QStringLiteral("1011");
        // Every third check gets the 1899-12-30 date and the others March 28.
        r.releaseDate = i % 3 == 0 ? QDate(1899, 12, 30) : QDate(2024, 3, 28);
        // Withholding of i cents per check, so column H has values for the sums that the paging
        // test reads back.
        r.wtax8 = core::Money::fromCents(i);
        // Every fifth check gets "P", which plain mode shows as a check mark in the Advice column.
        r.advice = i % 5 == 0 ? QStringLiteral("P") : QString();
        r.allotment = QStringLiteral("MOOE");
        rows.append(r);
    }
    return rows;
}

// Adds every row's amount, counting a missing one as zero. This is the figure LibreOffice must
// reach in the last sheet's running balance.
core::Money total(const QList<RciRow> &rows)
{
    core::Money t;
    for (const RciRow &r : rows)
        t += r.amount.value_or(core::Money());
    return t;
}

// A template as the office keeps one: field names in row 1 (columns as given), column heads in row 8.
QString makeTemplate(const QString &folder, const QMap<QString, QString> &names)
{
    // The file always has the same name in the folder, so each call overwrites the previous
    // template.
    sheet::Workbook book;
    sheet::Worksheet &ws = book.sheet(0);
    for (auto it = names.begin(); it != names.end(); ++it)
        ws.setText(it.key() + QStringLiteral("1"), it.value());
    ws.setText(QStringLiteral("A2"), QStringLiteral("REPORT OF CHECKS ISSUED"));
    ws.setText(QStringLiteral("A8"), QStringLiteral("Check No."));
    const QString path = folder + QStringLiteral("/rci.xlsx");
    book.save(path);
    return path;
}

// Places Amount in G and WTax8 in H. The paging test expects sums from G on and none in F.
const QMap<QString, QString> kStandard{{"A", "CheckNum"}, {"B", "Date"},       {"C", "DVNum"},
                                       {"D", "respcenter"}, {"E", "Payee"},    {"F", "Particulars"},
                                       {"G", "Amount"},   {"H", "WTax8"}};

// The model sits behind a unique_ptr because input.rows keeps a raw pointer to it. The heap object
// stays put when an Export is moved out of exportInput.
struct Export {
    std::unique_ptr<ui::RowTableModel> model;
    reports::RciWorkbookInput input;
};

// Sets every caption the paging test reads back (A4, A5, B6, F6, C7, F7). gridColumns gives the
// column order that only plain mode uses.
Export exportInput(const QList<RciRow> &rows, int lastRow)
{
    Export e;
    e.model = std::make_unique<ui::RowTableModel>(reports::rciColumns());
    reports::fillRciModel(*e.model, rows);
    e.input.rows = e.model.get();
    e.input.gridColumns = {"CheckNum", "Date", "RespCenter", "Payee", "Particulars", "Allotment", "Amount", "Advice"};
    e.input.header1 = QStringLiteral("MUNICIPALITY OF SAN ISIDRO");
    e.input.periodCaption = QStringLiteral("March 2024");
    e.input.accountCaption = QStringLiteral("LBP 0012-3456-78");
    e.input.description = QStringLiteral("General Fund");
    e.input.respCenterCaption = QStringLiteral("1011");
    e.input.fundName = QStringLiteral("GENERAL FUND");
    e.input.lastRow = lastRow;
    return e;
}

QStringList sheetNames(sheet::Workbook &book)
{
    QStringList out;
    for (int i = 0; i < book.sheetCount(); ++i)
        out << book.sheet(i).name();
    return out;
}

} // namespace

// All tests share one temporary folder. Each paged export is saved as "out <rows> <lastRow>.xlsx",
// so data-driven rows do not overwrite each other's output.
class TestReportsRciWorkbook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the rows from the template and saves the workbook; gives its path.
    QString exportPaged(const QList<RciRow> &rows, int lastRow, const QMap<QString, QString> &names = kStandard)
    {
        // A fresh template is built for every export, so a test can pass its own column names.
        const QString tmpl = makeTemplate(m_dir.path(), names);
        sheet::Workbook book = sheet::Workbook::open(tmpl);
        Export e = exportInput(rows, lastRow);
        // Passing true selects template mode. A false result from the writer leaves the path
        // empty.
        if (!reports::writeRciWorkbook(book, true, e.input))
            return {};
        const QString path = m_dir.filePath(QStringLiteral("out %1 %2.xlsx").arg(rows.size()).arg(lastRow));
        book.save(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Test mode lets later checks read shown messages and error boxes. Spreadsheet test mode
        // lets the delivery test count open requests.
        ui::TestSeams::setTestMode(true);
        sheet::SpreadsheetApp::setTestMode(true);
    }
    // Clears the seams so each test sees only its own messages.
    void init() { ui::TestSeams::reset(); }

    void paging_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::newRow("L = 25") << 25;
        QTest::newRow("L = 40") << 40;
    }
    // With L = 25, Sheet1 holds checks in rows 9–24 (16 = L − 9). Each later sheet uses row 9 for
    // the carried balance and rows 10–24 for 15 checks. Row L holds the sums and row L + 1 the
    // running balance.
    void paging()
    {
        QFETCH(int, lastRow);
        const int L = lastRow;
        const int perLater = L - 10;
        // For L = 25 this is 16 + 15 + 3 = 34 checks. The three on Sheet3 land in rows 10–12.
        const QList<RciRow> rows = checks((L - 9) + perLater + 3);   // Sheet1 full, Sheet2 full, 3 on Sheet3
        const QString path = exportPaged(rows, L);
        sheet::Workbook book = sheet::Workbook::open(path);
        QCOMPARE(sheetNames(book), (QStringList{"Sheet1", "Sheet2", "Sheet3"}));

        sheet::Worksheet &s1 = book.sheet(QStringLiteral("Sheet1"));
        // The field names in row 1 must be cleared from the output.
        QCOMPARE(s1.text(QStringLiteral("A1")), QString());
        QCOMPARE(s1.text(QStringLiteral("G1")), QString());
        QCOMPARE(s1.text(QStringLiteral("A2")), QStringLiteral("REPORT OF CHECKS ISSUED"));
        QCOMPARE(s1.text(QStringLiteral("A4")), QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        QCOMPARE(s1.text(QStringLiteral("A5")), QStringLiteral("Period Covered:  March 2024"));
        QCOMPARE(s1.text(QStringLiteral("B6")), QStringLiteral("General Fund"));
        QCOMPARE(s1.text(QStringLiteral("F6")), QStringLiteral("1011"));
        QCOMPARE(s1.text(QStringLiteral("C7")), QStringLiteral("LBP 0012-3456-78"));
        QCOMPARE(s1.text(QStringLiteral("F7")), QStringLiteral("GENERAL FUND"));
        // text(row, column) counts from 1, so (9, 1) is A9 and (9, 7) is G9.
        QCOMPARE(s1.text(9, 1), QStringLiteral("0000001"));
        QCOMPARE(s1.text(9, 2), QStringLiteral("03/02/2024"));
        QCOMPARE(s1.text(9, 7), QStringLiteral("1.01"));
        // Row L − 1 is Sheet1's last data row and holds the (L − 9)th check, rows[L − 10].
        QCOMPARE(s1.text(L - 1, 1), rows[L - 10].checkNum);
        QCOMPARE(s1.text(L, 1), QString());
        // For L = 25 the sum reads =SUM(G9:G24).
        QCOMPARE(s1.text(L, 7), QStringLiteral("=SUM(G9:G%1)").arg(L - 1));
        // Sheet1 carries nothing in, so its running balance is just its own sum.
        QCOMPARE(s1.text(L + 1, 7), QStringLiteral("=G%1").arg(L));
        QCOMPARE(s1.text(L, 8), QStringLiteral("=SUM(H9:H%1)").arg(L - 1));
        QCOMPARE(s1.text(L + 1, 5), QStringLiteral("RUNNING BALANCE"));
        QCOMPARE(s1.text(L, 6), QString());   // no sums left of G

        sheet::Worksheet &s2 = book.sheet(QStringLiteral("Sheet2"));
        QCOMPARE(s2.text(QStringLiteral("A4")), QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        QCOMPARE(s2.text(QStringLiteral("C7")), QStringLiteral("LBP 0012-3456-78"));
        // The fund name appears only on the first sheet, while the other captions repeat on every
        // sheet.
        QCOMPARE(s2.text(QStringLiteral("F7")), QString());
        QCOMPARE(s2.text(QStringLiteral("F9")), QStringLiteral("balance carried forward"));
        // The carried value links to the previous sheet's running-balance row L + 1, not to its
        // sum row.
        QCOMPARE(s2.text(QStringLiteral("G9")), QStringLiteral("=Sheet1!G%1").arg(L + 1));
        QCOMPARE(s2.text(QStringLiteral("H9")), QStringLiteral("=Sheet1!H%1").arg(L + 1));
        QCOMPARE(s2.text(10, 1), rows[L - 9].checkNum);
        QCOMPARE(s2.text(L - 1, 1), rows[L - 9 + perLater - 1].checkNum);
        // Later sums start at row 10 so the carried value in row 9 is not counted twice. The
        // running balance adds it back as G9 + G(L).
        QCOMPARE(s2.text(L, 7), QStringLiteral("=SUM(G10:G%1)").arg(L - 1));
        QCOMPARE(s2.text(L + 1, 7), QStringLiteral("=G9+G%1").arg(L));
        QCOMPARE(s2.text(L + 1, 5), QStringLiteral("RUNNING BALANCE"));

        sheet::Worksheet &s3 = book.sheet(QStringLiteral("Sheet3"));
        QCOMPARE(s3.text(QStringLiteral("G9")), QStringLiteral("=Sheet2!G%1").arg(L + 1));
        QCOMPARE(s3.text(12, 1), rows.last().checkNum);
        QCOMPARE(s3.text(13, 1), QString());
        QCOMPARE(s3.text(L, 7), QStringLiteral("=SUM(G10:G%1)").arg(L - 1));
        QCOMPARE(s3.text(L + 1, 7), QStringLiteral("=G9+G%1").arg(L));
        QCOMPARE(s3.text(L + 1, 5), QString());   // the last sheet has no label

        // openpyxl: sheets, types and formulas as the office's tools will see them.
        if (workbookcheck::hasOpenpyxl()) {
            QString error;
            const QJsonObject dump = workbookcheck::openpyxlDump(path, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(dump["sheets"].toArray().toVariantList(), (QVariantList{"Sheet1", "Sheet2", "Sheet3"}));
            const QJsonObject cells = dump["data"]["Sheet1"]["cells"].toObject();
            // Check numbers must stay text so their leading zeros survive. Dates and amounts must
            // be typed cells.
            QCOMPARE(cells["A9"]["t"].toString(), QStringLiteral("text"));
            QCOMPARE(cells["A9"]["v"].toString(), QStringLiteral("0000001"));
            QCOMPARE(cells["B9"]["t"].toString(), QStringLiteral("date"));
            QCOMPARE(cells["G9"]["t"].toString(), QStringLiteral("number"));
            QCOMPARE(cells["H9"]["t"].toString(), QStringLiteral("number"));
            QCOMPARE(cells[QStringLiteral("G%1").arg(L)]["t"].toString(), QStringLiteral("formula"));
            const QJsonObject s2cells = dump["data"]["Sheet2"]["cells"].toObject();
            QCOMPARE(s2cells["G9"]["v"].toString(), QStringLiteral("=Sheet1!G%1").arg(L + 1));
        }

        // LibreOffice computes the running balance of the last sheet: the report's total.
        if (workbookcheck::soffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        QString error;
        const auto values = workbookcheck::libreOfficeValues(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<QStringList> last = values.value(QStringLiteral("Sheet3"));
        QVERIFY(last.size() > L);
        // Index L of the zero-based row list is row L + 1, the running balance, and index 6 is
        // column G. Trailing zeros and then a bare dot are stripped, so "530.10" compares as
        // "530.1" and "530.00" as "530".
        QCOMPARE(last[L].value(6), total(rows).toPlainString().remove(QRegularExpression("0+$")).remove(QRegularExpression("\\.$")));
    }

    // L - 9 rows fill Sheet1; one more opens Sheet2.
    void sheetBoundary_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("sheets");
        // 16 = 25 − 9 exactly fills Sheet1. The seventeenth check opens Sheet2.
        QTest::newRow("16 rows") << 16 << QStringList{"Sheet1"};
        QTest::newRow("17 rows") << 17 << QStringList{"Sheet1", "Sheet2"};
        // With no checks, Sheet1 still gets its sum and running-balance formulas.
        QTest::newRow("no rows") << 0 << QStringList{"Sheet1"};
    }
    void sheetBoundary()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, sheets);
        const QString path = exportPaged(checks(rows), 25);
        sheet::Workbook book = sheet::Workbook::open(path);
        QCOMPARE(sheetNames(book), sheets);
        QCOMPARE(book.sheet(0).text(QStringLiteral("G25")), QStringLiteral("=SUM(G9:G24)"));
        QCOMPARE(book.sheet(0).text(QStringLiteral("G26")), QStringLiteral("=G25"));
        // The label appears only when another sheet follows.
        QCOMPARE(book.sheet(0).text(QStringLiteral("E26")), sheets.size() > 1 ? QStringLiteral("RUNNING BALANCE") : QString());
        if (rows == 17)
            QCOMPARE(book.sheet(1).text(QStringLiteral("A10")), QStringLiteral("0000017"));
    }

    // Named columns beyond Z take the spreadsheet's two-letter names; nothing named beyond F:
    // no sums.
    void columnsBeyondZAndNoAmounts()
    {
        QMap<QString, QString> wide = kStandard;
        wide.insert(QStringLiteral("AB"), QStringLiteral("Gross"));
        const QString path = exportPaged(checks(20), 25, wide);
        sheet::Workbook book = sheet::Workbook::open(path);
        // Sums are expected from G through the last named column, AB. That includes Z, which the
        // template does not name.
        QCOMPARE(book.sheet(0).text(QStringLiteral("AB25")), QStringLiteral("=SUM(AB9:AB24)"));
        QCOMPARE(book.sheet(0).text(QStringLiteral("Z25")), QStringLiteral("=SUM(Z9:Z24)"));
        // Columns past Z are carried forward to the next sheet like G and H.
        QCOMPARE(book.sheet(1).text(QStringLiteral("AB9")), QStringLiteral("=Sheet1!AB26"));

        // Only A and E are named. The export gets no sum or carried formulas, but the carry label
        // is still written.
        const QString narrow = exportPaged(checks(20), 25, {{"A", "CheckNum"}, {"E", "Payee"}});
        sheet::Workbook plain = sheet::Workbook::open(narrow);
        QCOMPARE(plain.sheet(0).text(QStringLiteral("G25")), QString());
        QCOMPARE(plain.sheet(1).text(QStringLiteral("G9")), QString());
        QCOMPARE(plain.sheet(1).text(QStringLiteral("F9")), QStringLiteral("balance carried forward"));
    }

    // Without a template: the grid's columns from row 9, no paging, no totals.
    void plainMode()
    {
        // An empty workbook with false selects plain mode.
        sheet::Workbook book;
        Export e = exportInput(checks(30), 25);
        QVERIFY(reports::writeRciWorkbook(book, false, e.input));
        QCOMPARE(sheetNames(book), QStringList{"Sheet1"});
        sheet::Worksheet &s = book.sheet(0);
        QCOMPARE(s.text(QStringLiteral("A4")), QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        QCOMPARE(s.text(QStringLiteral("F7")), QStringLiteral("GENERAL FUND"));
        // The columns follow gridColumns, not a template. Check 1 has no advice, so the last cell
        // is empty.
        const QStringList row9{"0000001", "03/02/2024", "1011", "PAYEE 1", "Particulars 1", "MOOE", "1.01", ""};
        for (int c = 0; c < row9.size(); ++c)
            QCOMPARE(s.text(9, c + 1), row9[c]);
        // Row 13 holds check 5, whose "P" advice is shown as a check mark.
        QCOMPARE(s.text(13, 8), QStringLiteral("\u2714"));   // check 0000005 was advised
        // All 30 checks stay on one sheet, rows 9–38, even though lastRow is 25.
        QCOMPARE(s.text(38, 1), QStringLiteral("0000030"));
        // Row 25 holds check 17's plain amount, 17.17, not a sum formula.
        QCOMPARE(s.text(25, 7), QStringLiteral("17.17"));
        // Nothing is written below the last check.
        QCOMPARE(s.lastRow(), 38);
    }

    // A name that is no report field stops the export before anything is written.
    void unknownField()
    {
        const QString tmpl = makeTemplate(m_dir.path(), {{"A", "CheckNum"}, {"H", "Discount"}});
        sheet::Workbook book = sheet::Workbook::open(tmpl);
        Export e = exportInput(checks(3), 25);
        try {
            reports::writeRciWorkbook(book, true, e.input);
            QFAIL("no error");
        } catch (const reports::RciWorkbookError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("The template names \"Discount\" in column H, which is not a field of the report."));
        }
        // The field name in A1 is still there and A9 is empty. The error was raised before any row
        // was cleared or filled.
        QCOMPARE(book.sheet(0).text(QStringLiteral("A1")), QStringLiteral("CheckNum"));
        QCOMPARE(book.sheet(0).text(QStringLiteral("A9")), QString());
    }

    void lastRowTooSmall()
    {
        const QString tmpl = makeTemplate(m_dir.path(), kStandard);
        sheet::Workbook book = sheet::Workbook::open(tmpl);
        Export e = exportInput(checks(3), 10);
        // A last row of 10 is rejected.
        QVERIFY_THROWS_EXCEPTION(reports::RciWorkbookError, reports::writeRciWorkbook(book, true, e.input));
        // Zero and negative values fall back to 25, while 40 is kept.
        QCOMPARE(reports::rciLastRow(0), 25);
        QCOMPARE(reports::rciLastRow(-3), 25);
        QCOMPARE(reports::rciLastRow(40), 40);
    }

    void cancelled()
    {
        sheet::Workbook book;
        // 1000 checks in plain mode. The callback gets (done, all) and returns false to stop once
        // 400 rows are done.
        Export e = exportInput(checks(1000), 25);
        int calls = 0;
        // Stopping makes the writer return false.
        QVERIFY(!reports::writeRciWorkbook(book, false, e.input, [&](int done, int all) {
            ++calls;
            return !(done >= 400 && all == 1000);
        }));
        // Progress must be reported in steps, at least three calls, before the stop takes effect.
        QVERIFY(calls >= 3);
    }

    // The shipped template gives the same paging.
    void shippedTemplate()
    {
        // The shipped template is looked for in the build folder, and the test is skipped when it
        // is not there.
        const QString shipped = QStringLiteral(PAYTROVE_BINARY_DIR "/templates/rci.xlsx");
        if (!QFileInfo::exists(shipped))
            QSKIP("the templates are not built");
        sheet::Workbook book = sheet::Workbook::open(shipped);
        Export e = exportInput(checks(40), 25);
        QVERIFY(reports::writeRciWorkbook(book, true, e.input));
        QCOMPARE(sheetNames(book), (QStringList{"Sheet1", "Sheet2", "Sheet3"}));
        // 40 checks with L = 25 give 16 + 15 + 9 across three sheets. Sheet2 carries Sheet1's G26.
        QCOMPARE(book.sheet(1).text(QStringLiteral("G9")), QStringLiteral("=Sheet1!G26"));
        QCOMPARE(book.sheet(1).text(QStringLiteral("G25")), QStringLiteral("=SUM(G10:G24)"));
        QCOMPARE(book.sheet(1).text(QStringLiteral("G26")), QStringLiteral("=G9+G25"));
        // The shipped template places Payee in column E.
        QCOMPARE(book.sheet(0).text(QStringLiteral("E9")), QStringLiteral("PAYEE 1"));
    }

    // Delivery: the dated name in the reports folder, opened; a message with the path when
    // nothing opens it or when an open file moved it to "(2)".
    void delivery()
    {
        TestSettings settings;
        QTemporaryDir out;
        data::Settings::write(data::settings::kReportsDir, out.path());
        // The spreadsheet command line is recorded with the request unchanged, "%f" included.
        data::Settings::write(data::settings::kSpreadsheet, QStringLiteral("localc %f"));
        QCOMPARE(reports::datedOutputName(QStringLiteral("rci"), QDate(2024, 3, 5)), QStringLiteral("rci Mar 5 2024.xlsx"));
        sheet::Workbook book;
        const QString name = QStringLiteral("rci Mar 5 2024.xlsx");
        // The workbook is saved in the reports folder under the given name, and its path is
        // returned.
        QCOMPARE(reports::deliverWorkbook(nullptr, book, name), out.filePath(name));
        QCOMPARE(sheet::SpreadsheetApp::requests().size(), 1);
        QCOMPARE(sheet::SpreadsheetApp::requests().first().commandLine, QStringLiteral("localc %f"));
        // Opening succeeded, so no message is shown.
        QVERIFY(shownMessages().isEmpty());

        // A LibreOffice lock file ".~lock.<name>#" beside the file marks it as open. Delivery must
        // then save under "(2)" and report the path in an information message.
        QFile lock(out.filePath(QStringLiteral(".~lock.") + name + QStringLiteral("#")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QCOMPARE(reports::deliverWorkbook(nullptr, book, name), out.filePath(QStringLiteral("rci Mar 5 2024 (2).xlsx")));
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownMessages().first().startsWith(QStringLiteral("information: ")));
        QVERIFY(shownMessages().first().contains(out.filePath(QStringLiteral("rci Mar 5 2024 (2).xlsx"))));

        // Clears the earlier message. A false test answer makes opening fail, which must also
        // produce a message naming the saved path.
        ui::TestSeams::reset();
        sheet::SpreadsheetApp::setTestAnswer(false);
        reports::deliverWorkbook(nullptr, book, QStringLiteral("other.xlsx"));
        // Restores the answer so later tests can open files again.
        sheet::SpreadsheetApp::setTestAnswer(true);
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownMessages().first().contains(out.filePath(QStringLiteral("other.xlsx"))));
    }
};

QTEST_MAIN(TestReportsRciWorkbook)
#include "tst_reports_rci_workbook.moc"
