// The check register: its generation from the database and its workbook.
#include "reports/CheckRegister.h"
#include "sheet/Workbook.h"
#include "tst_release_fixture.h"
#include "tst_reports_fixture.h"
#include <QtTest>

using releasetest::CheckRow;
using reportstest::checkOn;
using reports::CheckList;
using reports::DateBasis;

namespace {

const ui::AccountLine kAccount{QStringLiteral("LBP"), QStringLiteral("0012-3456-78")};
const QString kCaption = QStringLiteral("LBP 0012-3456-78");

CheckList generate(fb::Database &db, int year, int month, DateBasis basis = DateBasis::CheckDate)
{
    fb::Transaction tr(db);
    tr.start();
    CheckList reg = reports::generateCheckRegister(tr, ui::monthPeriod(year, month), kAccount, basis);
    tr.commit();
    return reg;
}

QStringList numbers(const CheckList &reg)
{
    QStringList out;
    for (const reports::ListedCheck &r : reg.rows)
        out << r.checkNum;
    return out;
}

// March 2024: three checks on the 5th entered out of number order, one on the 31st, a cancelled
// one; around it a check of February 29 released on March 2, one of April 1, an unreleased one of
// February, and a check of another account.
std::unique_ptr<TestDatabase> registerDatabase()
{
    auto t = releasetest::fullSchemaDatabase();
    fb::Database &db = t->db();
    releasetest::addCheck(db, checkOn("0000012", QDate(2024, 3, 5), "200.00"));
    releasetest::addCheck(db, checkOn("0000010", QDate(2024, 3, 5), "100.00"));
    releasetest::addCheck(db, checkOn("0000011", QDate(2024, 3, 5), "0.05"));
    releasetest::addCheck(db, checkOn("0000009", QDate(2024, 3, 31), "1000.00"));
    CheckRow cancelled = checkOn("0000013", QDate(2024, 3, 6), "0.00");
    cancelled.payee = QStringLiteral("CANCELLED");
    cancelled.status = QStringLiteral("CANCELLED");
    releasetest::addCheck(db, cancelled);
    releasetest::addCheck(db, checkOn("0000008", QDate(2024, 2, 29), "300.00").released(QDate(2024, 3, 2)));
    releasetest::addCheck(db, checkOn("0000007", QDate(2024, 2, 28), "70.00"));
    releasetest::addCheck(db, checkOn("0000014", QDate(2024, 4, 1), "40.00").released(QDate(2024, 4, 1)));
    CheckRow other = checkOn("0000015", QDate(2024, 3, 5));
    other.acctNum = QStringLiteral("0099-0000-11");
    releasetest::addCheck(db, other);
    return t;
}

QString registerRows(sheet::Worksheet &ws, int first, int last)
{
    QStringList rows;
    for (int r = first; r <= last; ++r) {
        QStringList cells;
        for (int c = 1; c <= 6; ++c)
            cells << ws.text(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace

class TestReportsCheckRegister : public QObject {
    Q_OBJECT

private slots:
    // By check date: the month's checks of the account by date, then number (the last day in,
    // the next month's first out), the cancelled one with its stored payee and amount.
    void byCheckDate()
    {
        auto t = registerDatabase();
        const CheckList reg = generate(t->db(), 2024, 3);
        QCOMPARE(numbers(reg), (QStringList{"0000010", "0000011", "0000012", "0000013", "0000009"}));
        QCOMPARE(reg.rows.at(3).payee, QStringLiteral("CANCELLED"));
        QCOMPARE(reg.rows.at(3).status, QStringLiteral("CANCELLED"));
        QCOMPARE(reg.rows.at(3).amount->toPlainString(), QStringLiteral("0.00"));
        QCOMPARE(reg.rows.at(0).particulars, QStringLiteral("Payment of office supplies"));
        QCOMPARE(reg.rows.at(0).dvNum, QStringLiteral("DV-1"));
        QCOMPARE(reg.total.toNumberString(), QStringLiteral("    1,300.05"));
    }

    // By release date: a check of February released in March is listed, an unreleased one and a
    // check released in April are not.
    void byReleaseDate()
    {
        auto t = registerDatabase();
        const CheckList reg = generate(t->db(), 2024, 3, DateBasis::ReleaseDate);
        QCOMPARE(numbers(reg), QStringList{"0000008"});
        QCOMPARE(reg.rows.first().releaseDate, QDate(2024, 3, 2));
        QCOMPARE(reg.total.toNumberString(), QStringLiteral("      300.00"));
        QCOMPARE(numbers(generate(t->db(), 2024, 2, DateBasis::ReleaseDate)), QStringList());
    }

    void monthWithoutChecks()
    {
        auto t = registerDatabase();
        const CheckList reg = generate(t->db(), 2024, 5);
        QVERIFY(reg.rows.isEmpty());
        QCOMPARE(reg.total.toNumberString(), QStringLiteral("        0.00"));
    }

    // The workbook for n checks: data rows from 9, the total in D(n+9), and the template's block of
    // rows 10 to 13 moved to rows n+10 to n+13 (onto itself when there are no checks).
    void workbook_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("no checks") << 0;
        QTest::newRow("one check") << 1;
        QTest::newRow("three checks") << 3;
    }
    void workbook()
    {
        QFETCH(int, n);
        auto t = releasetest::fullSchemaDatabase();
        const char *amounts[] = {"1000.10", "0.20", "25000.00"};
        QStringList expected;
        for (int i = 0; i < n; ++i) {
            const QDate day(2024, 5, 10 + i);
            const QString number = QStringLiteral("000002%1").arg(i);
            releasetest::addCheck(t->db(), checkOn(number.toLatin1().constData(), day, amounts[i]));
            expected << QStringLiteral("05/%1/2024|%2|JUAN DELA CRUZ|%3||").arg(10 + i).arg(number,
                                                                                        QLatin1String(amounts[i]));
        }
        const CheckList reg = generate(t->db(), 2024, 5);
        QCOMPARE(reg.rows.size(), n);
        expected << QStringLiteral("|||%1||").arg(reg.total.toPlainString());

        sheet::Workbook wb = sheet::Workbook::open(QStringLiteral(PAYTROVE_BINARY_DIR "/templates/check register.xlsx"));
        const QString blockRows = registerRows(wb.sheet(0), 10, 13);
        QVERIFY(blockRows.contains(QStringLiteral("Accountable Officer")));
        reports::writeCheckRegisterSheet(wb.sheet(QStringLiteral("Sheet1")), reg, kCaption);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.xlsx"));
        wb.save(path);

        sheet::Workbook back = sheet::Workbook::open(path);
        sheet::Worksheet &ws = back.sheet(QStringLiteral("Sheet1"));
        QCOMPARE(ws.text(QStringLiteral("E2")), kCaption);
        QCOMPARE(ws.text(QStringLiteral("D4")), QStringLiteral("Bank Account No. : LBP 0012-3456-78"));
        QCOMPARE(registerRows(ws, 9, n + 9), expected.join(QLatin1Char('\n')));
        QCOMPARE(registerRows(ws, n + 10, n + 13), blockRows);
        QCOMPARE(registerRows(ws, n + 14, n + 20), QStringLiteral("|||||\n").repeated(7).chopped(1));

        // As an office program reads it: dates and amounts typed as such, the signature and date
        // columns of each check underlined, the total row ruled above, the block's merged cells
        // and its signature line moved with it.
        const reportstest::OpenpyxlSheet xl(path, QStringLiteral("Sheet1"));
        QVERIFY2(xl.ok(), qPrintable(xl.error()));
        for (int i = 0; i < n; ++i) {
            const QString row = xl.row(9 + i, QLatin1Char('F'));
            QVERIFY2(row.startsWith(QStringLiteral("date:2024-05-%1:").arg(10 + i)), qPrintable(row));
            QCOMPARE(row.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(':'), 0, 1),
                     QStringLiteral("text:000002%1").arg(i));
            QCOMPARE(row.section(QLatin1Char('|'), 3, 3).section(QLatin1Char(':'), 0, 0), QStringLiteral("number"));
            QCOMPARE(row.section(QLatin1Char('|'), 4), QStringLiteral("empty::B|empty::B"));
        }
        const QString total = xl.row(n + 9, QLatin1Char('F'));
        QCOMPARE(total.section(QLatin1Char('|'), 3, 3).section(QLatin1Char(':'), 0, 1),
                 QStringLiteral("number:") + (n ? QString::number(reg.total.toPlainString().toDouble()) : QStringLiteral("0.0")));
        for (int c = 0; c < 6; ++c)
            QVERIFY2(total.section(QLatin1Char('|'), c, c).section(QLatin1Char(':'), 2).contains(QLatin1Char('T')),
                     qPrintable(total));
        QCOMPARE(xl.cell(QStringLiteral("E%1").arg(n + 9)).section(QLatin1Char(':'), 2), QStringLiteral("T"));
        QVERIFY(xl.merged().contains(QStringLiteral("D%1:F%1").arg(n + 12)));
        QVERIFY(xl.merged().contains(QStringLiteral("D%1:F%1").arg(n + 13)));
        QVERIFY(xl.cell(QStringLiteral("D%1").arg(n + 12)).endsWith(QLatin1Char('B')));
        if (n > 0)
            QVERIFY(!xl.merged().contains(QStringLiteral("D12:F12")));
    }
};

QTEST_MAIN(TestReportsCheckRegister)
#include "tst_reports_checkregister.moc"
