// The Report of Checks Issued generated against a real database.
#include "reports/ChecksIssued.h"
#include "tst_rci_fixture.h"
#include <QtTest>

using namespace rcitest;
using reports::DateBasis;
using reports::RciReport;
using reports::RciRequest;
using Mode = reports::RciRequest::Mode;

// Checks reports::generateChecksIssued against a full-schema database. initTestCase creates the
// database and two bank accounts, and init empties CHECKS before each test. Each test then inserts
// its checks through addRciCheck and calls generate, which fills an RciRequest and runs the report
// in a newly started transaction. numbers reduces a report to its check numbers in report order,
// so one comparison checks both which rows appear and their order. The metatype declarations let
// Mode and DateBasis serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(reports::RciRequest::Mode)
Q_DECLARE_METATYPE(reports::DateBasis)

class TestReportsRci : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    // Dereferences m_t, so it is usable only between initTestCase and cleanupTestCase.
    fb::Database &db() { return m_t->db(); }

    // By default this asks for a monthly report by check date on kAcct at kBank. An empty
    // respCenter applies no responsibility-center filter: accountAndRespCenter gets both A1 and A2
    // this way.
    RciReport generate(const ui::Period &period, Mode mode = Mode::Monthly, DateBasis basis = DateBasis::CheckDate,
                       const QString &respCenter = {}, const QString &acct = kAcct,
                       const reports::RciOptions &options = {})
    {
        RciRequest r;
        r.mode = mode;
        r.period = period;
        r.account = {kBank, acct};
        r.basis = basis;
        r.respCenter = respCenter;
        fb::Transaction tr(db());
        tr.start();
        return reports::generateChecksIssued(tr, r, options);
    }

    // Keeps the report's row order, which the assertions depend on.
    static QStringList numbers(const RciReport &report)
    {
        QStringList out;
        for (const auto &row : report.rows)
            out << row.checkNum;
        return out;
    }

private slots:
    // The third argument of addAccount comes back as the report's fundCode; rowFields expects
    // "200" for kAcct.
    void initTestCase()
    {
        m_t = fullSchemaDatabase();
        checkstest::addAccount(db(), kBank, kAcct, QStringLiteral("200"));
        checkstest::addAccount(db(), kBank, QStringLiteral("9999-0000-11"), QStringLiteral("300"));
    }
    void cleanupTestCase() { m_t.reset(); }
    // Runs before every test function and before every data row of modesAndBasis. Checks never
    // carry over between them, while the two accounts persist.
    void init() { exec(db(), QStringLiteral("DELETE FROM CHECKS")); }

    // Every field of the report row for a normal, a cancelled, an unreleased and an advised check.
    void rowFields()
    {
        // The gross amount is the amount plus all five withholding columns: 12345.67 + 100 + 50 +
        // 30 + 20 + 10 = 12555.67.
        RciCheck normal(QStringLiteral("0000101"));
        normal.amount = pesos("12345.67");
        normal.wtax8 = pesos("100.00");
        normal.wtax5 = pesos("50.00");
        normal.wtax3 = pesos("30.00");
        normal.wtax2 = pesos("20.00");
        normal.wtax1 = pesos("10.00");
        normal.gross = pesos("12555.67");
        normal.retention = pesos("5.00");
        normal.ld = pesos("1.25");
        normal.remarks2 = QStringLiteral("second remark");
        addRciCheck(db(), normal);
        RciCheck cancelled(QStringLiteral("0000102"));
        cancelled.cancelled();
        addRciCheck(db(), cancelled);
        RciCheck unreleased(QStringLiteral("0000103"));
        unreleased.unreleased();
        // An empty Param stores no amount, so the row's optional amount has no value.
        unreleased.amount = fb::Param();
        addRciCheck(db(), unreleased);
        RciCheck advised(QStringLiteral("0000104"));
        advised.adviceNum = QStringLiteral("00012");
        advised.amount = pesos("0.33");
        addRciCheck(db(), advised);

        // With the default order, rows come back sorted by check number.
        const RciReport r = generate(ui::monthPeriod(2024, 3));
        QCOMPARE(numbers(r), (QStringList{"0000101", "0000102", "0000103", "0000104"}));
        QCOMPARE(r.fundCode, QStringLiteral("200"));
        QCOMPARE(r.description, QStringLiteral("General Fund ") + kAcct);
        QCOMPARE(reports::fundName(r.fundCode), QStringLiteral("SPECIAL EDUCATION FUND"));

        const reports::RciRow &n = r.rows[0];
        QCOMPARE(n.date, QDate(2024, 3, 4));
        QCOMPARE(n.payee, QStringLiteral("JUAN DELA CRUZ"));
        QCOMPARE(n.particulars, QStringLiteral("Payment of office supplies"));
        QCOMPARE(*n.amount, pesos("12345.67"));
        QCOMPARE(n.dvNum, QStringLiteral("DV-1"));
        QCOMPARE(n.respCenter, QStringLiteral("1011"));
        QCOMPARE(n.releaseDate, QDate(2024, 3, 5));
        QVERIFY(n.released());
        QCOMPARE(*n.wtax8, pesos("100.00"));
        QCOMPARE(*n.wtax5, pesos("50.00"));
        QCOMPARE(*n.wtax3, pesos("30.00"));
        QCOMPARE(*n.wtax2, pesos("20.00"));
        QCOMPARE(*n.wtax1, pesos("10.00"));
        QCOMPARE(*n.gross, pesos("12555.67"));
        QCOMPARE(*n.retention, pesos("5.00"));
        QCOMPARE(*n.ld, pesos("1.25"));
        QCOMPARE(n.advice, QString());
        QCOMPARE(n.tranLog, QStringLiteral("03/04/2024 09:00:00"));
        QCOMPARE(n.remarks2, QStringLiteral("second remark"));
        QCOMPARE(n.acctCode, QStringLiteral("5-02-03-010"));
        QCOMPARE(n.allotment, QStringLiteral("MOOE"));

        // A cancelled check comes back with empty particulars, a zero amount rather than a missing
        // one, and no withholding values.
        const reports::RciRow &c = r.rows[1];
        QVERIFY(c.cancelled());
        QCOMPARE(c.particulars, QString());
        QCOMPARE(*c.amount, core::Money());
        QCOMPARE(c.status, QStringLiteral("CANCELLED"));
        QVERIFY(!c.wtax8.has_value());

        const reports::RciRow &u = r.rows[2];
        QVERIFY(!u.released());
        QVERIFY(!u.amount.has_value());

        QCOMPARE(r.rows[3].advice, QStringLiteral("P"));
        // The total is 12345.67 + 0.33 = 12346.00. The cancelled check adds zero and the
        // unreleased check, having no amount, adds nothing.
        QCOMPARE(r.total, pesos("12346.00"));
    }

    // The acctCodes column records whether rows carry account codes; it is true only for the
    // Monthly rows.
    void modesAndBasis_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<DateBasis>("basis");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("acctCodes");
        // 1: dated 02/29, released 03/01. 2: dated 03/01, not released. 3: dated 03/31, released
        // 04/01. 4: dated 04/01, released 04/01.
        QTest::newRow("leap February by check date")
            << Mode::Monthly << DateBasis::CheckDate << QDate(2024, 2, 1) << QDate() << QStringList{"1"} << true;
        // Only checks dated in March count: 2 (03/01) and 3 (03/31). Check 1 (02/29) and check 4
        // (04/01) fall outside.
        QTest::newRow("March by check date")
            << Mode::Monthly << DateBasis::CheckDate << QDate(2024, 3, 1) << QDate() << QStringList{"2", "3"} << true;
        // Only check 1 was released in March. Check 2 carries the zero date, so it matches no
        // release period, and check 3 was released in April.
        QTest::newRow("March by release date")
            << Mode::Monthly << DateBasis::ReleaseDate << QDate(2024, 3, 1) << QDate() << QStringList{"1"} << true;
        QTest::newRow("April by release date")
            << Mode::Monthly << DateBasis::ReleaseDate << QDate(2024, 4, 1) << QDate() << QStringList{"3", "4"} << true;
        QTest::newRow("day by check date")
            << Mode::Daily << DateBasis::CheckDate << QDate(2024, 3, 1) << QDate() << QStringList{"2"} << false;
        QTest::newRow("day by release date")
            << Mode::Daily << DateBasis::ReleaseDate << QDate(2024, 4, 1) << QDate() << QStringList{"3", "4"} << false;
        QTest::newRow("range by check date")
            << Mode::Range << DateBasis::CheckDate << QDate(2024, 2, 29) << QDate(2024, 3, 31)
            << QStringList{"1", "2", "3"} << false;
        QTest::newRow("range by release date")
            << Mode::Range << DateBasis::ReleaseDate << QDate(2024, 3, 1) << QDate(2024, 3, 31)
            << QStringList{"1"} << false;
        // A range whose end comes before its start yields an empty report.
        QTest::newRow("range ending before it starts")
            << Mode::Range << DateBasis::CheckDate << QDate(2024, 3, 31) << QDate(2024, 3, 1) << QStringList{} << false;
    }
    void modesAndBasis()
    {
        QFETCH(Mode, mode);
        QFETCH(DateBasis, basis);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        QFETCH(bool, acctCodes);
        // Check 2 uses core::zeroDate() as its release date to mark it as not released.
        const struct { const char *num; QDate date; QDate release; } checks[] = {
            {"1", {2024, 2, 29}, {2024, 3, 1}}, {"2", {2024, 3, 1}, core::zeroDate()},
            {"3", {2024, 3, 31}, {2024, 4, 1}}, {"4", {2024, 4, 1}, {2024, 4, 1}}};
        for (const auto &c : checks) {
            RciCheck row(QString::fromLatin1(c.num));
            row.checkDate = c.date;
            row.releaseDate = c.release;
            addRciCheck(db(), row);
        }
        // Monthly uses only the year and month of from, Daily uses from alone, and Range uses from
        // to to. The to column is a null date except in the Range rows.
        const ui::Period period = mode == Mode::Monthly ? ui::monthPeriod(from.year(), from.month())
                                  : mode == Mode::Daily ? ui::dayPeriod(from)
                                                        : ui::rangePeriod(from, to);
        const RciReport r = generate(period, mode, basis);
        QCOMPARE(numbers(r), expected);
        // When the expected list is empty this loop never runs.
        for (const auto &row : r.rows)
            QCOMPARE(row.acctCode.isEmpty(), !acctCodes);
    }

    // Only the account's checks; per responsibility center on the monthly generation only.
    void accountAndRespCenter()
    {
        // A1 keeps the default responsibility center ("1011" in rowFields), while A2 is moved to
        // "2022".
        RciCheck a(QStringLiteral("A1"));
        addRciCheck(db(), a);
        RciCheck b(QStringLiteral("A2"));
        b.respCenter = QStringLiteral("2022");
        addRciCheck(db(), b);
        RciCheck other(QStringLiteral("B1"));
        other.acctNum = QStringLiteral("9999-0000-11");
        addRciCheck(db(), other);
        const ui::Period march = ui::monthPeriod(2024, 3);
        QCOMPARE(numbers(generate(march)), (QStringList{"A1", "A2"}));
        QCOMPARE(numbers(generate(march, Mode::Monthly, DateBasis::CheckDate, QStringLiteral("2022"))),
                 QStringList{"A2"});
        // In Range mode the "2022" filter has no effect, so both A1 and A2 are listed.
        QCOMPARE(numbers(generate(ui::rangePeriod(march.from, march.to), Mode::Range, DateBasis::CheckDate,
                                  QStringLiteral("2022"))),
                 (QStringList{"A1", "A2"}));
        // The other account returns only its own check and its own fund code.
        const RciReport other2 = generate(march, Mode::Monthly, DateBasis::CheckDate, {}, QStringLiteral("9999-0000-11"));
        QCOMPARE(numbers(other2), QStringList{"B1"});
        QCOMPARE(reports::fundName(other2.fundCode), QStringLiteral("TRUST FUND"));
        // An unknown account returns no rows and leaves the fund code and description empty.
        const RciReport missing = generate(march, Mode::Monthly, DateBasis::CheckDate, {}, QStringLiteral("NONE"));
        QVERIFY(missing.rows.isEmpty());
        QVERIFY(missing.fundCode.isEmpty() && missing.description.isEmpty());
    }

    void noChecks()
    {
        const RciReport r = generate(ui::monthPeriod(2024, 3));
        QVERIFY(r.rows.isEmpty());
        // toNumberString right-aligns to 12 characters: eight spaces before "0.00".
        QCOMPARE(r.total.toNumberString(), QStringLiteral("        0.00"));
    }

    // The total is the exact sum of the rows, whatever their number.
    void totalIsTheSumOfTheRows()
    {
        core::Money expected;
        for (int i = 0; i < 300; ++i) {
            // Check numbers are zero-padded to seven digits, 0000000 through 0000299, so number
            // order matches insertion order.
            RciCheck c(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
            // Summed over all 300 checks, the cents total 300·10 + 7·(0+…+299) = 3000 + 7·44850 =
            // 316950, which is 3,169.50.
            const core::Money amount = core::Money::fromCents(10 + i * 7);   // 0.10, 0.17, ...
            c.amount = amount;
            addRciCheck(db(), c);
            expected += amount;
        }
        const RciReport r = generate(ui::monthPeriod(2024, 3));
        // All 300 rows must come back; the report applies no row limit.
        QCOMPARE(r.rows.size(), 300);
        core::Money sum;
        for (const auto &row : r.rows)
            sum += *row.amount;
        QCOMPARE(r.total, expected);
        // Checks the total against both the inserted amounts and the returned rows.
        QCOMPARE(r.total, sum);
        QCOMPARE(r.total.toNumberString(), QStringLiteral("    3,169.50"));
    }

    // The base columns only, listed by date then number (an edition reading databases that were
    // never upgraded).
    void baseColumnsByDate()
    {
        // The higher-numbered check has the earlier date, so date-then-number order is the reverse
        // of number order.
        RciCheck late(QStringLiteral("0000001"));
        late.checkDate = QDate(2024, 3, 20);
        late.adviceNum = QStringLiteral("1");
        addRciCheck(db(), late);
        RciCheck early(QStringLiteral("0000009"));
        early.checkDate = QDate(2024, 3, 2);
        // These 200 characters of remarks must come back as particulars cut to particularsLength,
        // 100 characters.
        early.remarks = QString(200, QLatin1Char('x'));
        addRciCheck(db(), early);
        reports::RciOptions options;
        options.extendedColumns = false;
        options.order = reports::RciOptions::Order::DateThenNumber;
        options.particularsLength = 100;
        const RciReport r = generate(ui::monthPeriod(2024, 3), Mode::Monthly, DateBasis::CheckDate, {}, kAcct, options);
        QCOMPARE(numbers(r), (QStringList{"0000009", "0000001"}));
        QCOMPARE(r.rows[0].particulars.size(), 100);
        // With extendedColumns off, the advice, account code and allotment stay empty, even though
        // this check has an advice number.
        QVERIFY(r.rows[1].advice.isEmpty() && r.rows[1].acctCode.isEmpty() && r.rows[1].allotment.isEmpty());
    }
};

// Starts the test without a GUI application.
QTEST_GUILESS_MAIN(TestReportsRci)
#include "tst_reports_rci.moc"
