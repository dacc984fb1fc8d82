// The unreleased checks report: its rows from the database and its workbook.
#include "reports/UnreleasedChecks.h"
#include "sheet/Workbook.h"
#include "tst_release_fixture.h"
#include "tst_reports_fixture.h"
#include <QtTest>

using releasetest::CheckRow;
using reportstest::checkOn;
using reports::CheckList;

namespace {

// Tests reports::unreleasedChecks, the heading and file-name helpers, and
// reports::writeUnreleasedSheet. unreleasedDatabase builds a new full-schema database for each
// test, with checks placed on both sides of each listing rule: month bounds, cancellation, release
// timing, missing status and another account. retrieve queries one month for kAccount in a
// committed transaction, and numbers reduces the result to check numbers. The workbook test fills
// the template, saves it, and reads it back with both sheet::Workbook and an OpenpyxlSheet reader
// to check the cell values and types.
const ui::AccountLine kAccount{QStringLiteral("LBP"), QStringLiteral("0012-3456-78")};

CheckList retrieve(fb::Database &db, int year, int month)
{
    fb::Transaction tr(db);
    tr.start();
    // The list is built before the commit and returned after it.
    CheckList u = reports::unreleasedChecks(tr, year, month, kAccount);
    tr.commit();
    return u;
}

QStringList numbers(const CheckList &u)
{
    QStringList out;
    for (const reports::ListedCheck &c : u.rows)
        out << c.checkNum;
    return out;
}

// Checks of March 2024 and around it, each named after what makes it listed or not.
std::unique_ptr<TestDatabase> unreleasedDatabase()
{
    auto t = releasetest::fullSchemaDatabase();
    fb::Database &db = t->db();
    // Checks are inserted out of number order, so the listing order shown below comes from the
    // report itself and not from insertion.
    releasetest::addCheck(db, checkOn("0000005", QDate(2024, 3, 31), "100.00"));            // last day: in
    releasetest::addCheck(db, checkOn("0000001", QDate(2024, 3, 1), "200.25"));             // first day: in
    releasetest::addCheck(db, checkOn("0000006", QDate(2024, 4, 1)));                       // next month: out
    releasetest::addCheck(db, checkOn("0000000", QDate(2024, 2, 29)));                     // last month: out
    CheckRow cancelled = checkOn("0000002", QDate(2024, 3, 10), "0.00");                   // cancelled: out
    cancelled.status = QStringLiteral("CANCELLED");
    cancelled.payee = QStringLiteral("CANCELLED");
    releasetest::addCheck(db, cancelled);
    // A release date equal to the check date still counts as unreleased here. Check 0000004,
    // released a day after its date, is excluded.
    CheckRow atPrinting = checkOn("0000003", QDate(2024, 3, 11), "50.00");                 // released at
    atPrinting.releaseDate = QDate(2024, 3, 11);                                          // printing: in
    atPrinting.status = QStringLiteral("RELEASED");
    releasetest::addCheck(db, atPrinting);
    releasetest::addCheck(db, checkOn("0000004", QDate(2024, 3, 12)).released(QDate(2024, 3, 13)));   // out
    CheckRow noStatus = checkOn("0000007", QDate(2024, 3, 13), "7.00");                     // no status: in
    // An empty Param stores a null status, and such a check is still listed.
    noStatus.status = fb::Param();
    releasetest::addCheck(db, noStatus);
    CheckRow other = checkOn("0000008", QDate(2024, 3, 13));                                // other account
    other.acctNum = QStringLiteral("0099-0000-11");
    releasetest::addCheck(db, other);
    return t;
}

} // namespace

class TestReportsUnreleased : public QObject {
    Q_OBJECT

private slots:
    void checksOfTheMonth()
    {
        auto t = unreleasedDatabase();
        const CheckList u = retrieve(t->db(), 2024, 3);
        // Rows are ordered by check number, not by date.
        QCOMPARE(numbers(u), (QStringList{"0000001", "0000003", "0000005", "0000007"}));
        const reports::ListedCheck &first = u.rows.first();
        QCOMPARE(first.date, QDate(2024, 3, 1));
        QCOMPARE(first.payee, QStringLiteral("JUAN DELA CRUZ"));
        QCOMPARE(first.particulars, QStringLiteral("Payment of office supplies"));
        QCOMPARE(first.dvNum, QStringLiteral("DV-1"));
        QCOMPARE(first.respCenter, QStringLiteral("1011"));
        QCOMPARE(u.rows.at(1).releaseDate, QDate(2024, 3, 11));
        QCOMPARE(u.rows.at(1).status, QStringLiteral("RELEASED"));
        // The total is 200.25 + 50.00 + 100.00 + 7.00 = 357.25, right-aligned to 12 characters.
        QCOMPARE(u.total.toNumberString(), QStringLiteral("      357.25"));
    }

    void monthWithoutUnreleasedChecks()
    {
        auto t = unreleasedDatabase();
        // May 2024 has no checks, so the result is empty and the total is zero.
        const CheckList u = retrieve(t->db(), 2024, 5);
        QVERIFY(u.rows.isEmpty());
        QCOMPARE(u.total.toNumberString(), QStringLiteral("        0.00"));
    }

    void headingAndOutputName()
    {
        // The heading names the month in words and gives the "as of" date as MM/dd/yyyy.
        QCOMPARE(reports::unreleasedHeading(2024, 3, QDate(2024, 4, 2)),
                 QStringLiteral("Unreleased checks issued in March 2024 (as of 04/02/2024)"));
        QCOMPARE(reports::unreleasedOutputName(2024, 12), QStringLiteral("Unreleased Checks for December 2024.xlsx"));
    }

    // The workbook: the heading cells, one row per check from row 9, column D as the template has it.
    void workbook()
    {
        auto t = unreleasedDatabase();
        const CheckList u = retrieve(t->db(), 2024, 3);
        sheet::Workbook wb = sheet::Workbook::open(
            QStringLiteral(PAYTROVE_BINARY_DIR "/templates/template unreleased checks.xlsx"));
        // D8 is read before writing so the test can confirm afterwards that the writer left it as
        // the template had it.
        const QString columnD = wb.sheet(0).text(QStringLiteral("D8"));
        reports::writeUnreleasedSheet(wb.sheet(0), u, QStringLiteral("CITY OF SAN ISIDRO"), 2024, 3, kAccount);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unreleased.xlsx"));
        wb.save(path);

        sheet::Workbook back = sheet::Workbook::open(path);
        sheet::Worksheet &ws = back.sheet(0);
        QCOMPARE(ws.text(QStringLiteral("A4")), QStringLiteral("CITY OF SAN ISIDRO"));
        QCOMPARE(ws.text(QStringLiteral("A5")), QStringLiteral("Period Covered:  March 2024"));
        QCOMPARE(ws.text(QStringLiteral("C7")), QStringLiteral("LBP"));
        QCOMPARE(ws.text(QStringLiteral("F7")), QStringLiteral("0012-3456-78"));
        QCOMPARE(ws.text(QStringLiteral("D8")), columnD);
        QStringList rows;
        // Reads rows 9 to 13, columns A to G. Row 13 must be blank, showing that nothing is
        // written past the four checks.
        for (int r = 9; r <= 13; ++r) {
            QStringList cells;
            for (int c = 1; c <= 7; ++c)
                cells << ws.text(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        // Check 0000007, dated 03/13, follows 0000005, dated 03/31, because the sheet keeps the
        // list's check-number order. Column D is blank in every check row.
        QCOMPARE(rows, (QStringList{
            "03/01/2024|0000001|DV-1||JUAN DELA CRUZ|Payment of office supplies|200.25",
            "03/11/2024|0000003|DV-1||JUAN DELA CRUZ|Payment of office supplies|50.00",
            "03/31/2024|0000005|DV-1||JUAN DELA CRUZ|Payment of office supplies|100.00",
            "03/13/2024|0000007|DV-1||JUAN DELA CRUZ|Payment of office supplies|7.00",
            "||||||"}));

        // As an office program reads it: the date as the text written, the amount as a number,
        // column D as the template has it.
        const reportstest::OpenpyxlSheet xl(path, QStringLiteral("Sheet1"));
        // Fails with the reader's error message if the file could not be read.
        QVERIFY2(xl.ok(), qPrintable(xl.error()));
        // The first three cells of row 9, including the date, must be stored as text rather than
        // as date or number values.
        QCOMPARE(xl.row(9, QLatin1Char('G')).section(QLatin1Char('|'), 0, 2),
                 QStringLiteral("text:03/01/2024:|text:0000001:|text:DV-1:"));
        // Either form of column D is accepted, a "-" or an empty cell.
        QVERIFY(xl.cell(QStringLiteral("D9")) == QLatin1String("-") || xl.cell(QStringLiteral("D9")).startsWith(QLatin1String("empty:")));
        QCOMPARE(xl.cell(QStringLiteral("G9")).section(QLatin1Char(':'), 0, 1), QStringLiteral("number:200.25"));
        // The amount 7.00 reads back as the number 7.0, showing that amounts are stored as
        // numbers, not as formatted text.
        QCOMPARE(xl.cell(QStringLiteral("G12")).section(QLatin1Char(':'), 0, 1), QStringLiteral("number:7.0"));
        QCOMPARE(xl.cell(QStringLiteral("A4")).section(QLatin1Char(':'), 0, 1), QStringLiteral("text:CITY OF SAN ISIDRO"));
    }
};

// Unlike the first file, this uses the full QTEST_MAIN entry point.
QTEST_MAIN(TestReportsUnreleased)
#include "tst_reports_unreleased.moc"
