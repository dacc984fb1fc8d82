/*
 * Tests release::releasedChecks, which lists the checks released within a period and totals their
 * amounts. One full-schema database serves the whole test case, and its CHECKS rows are deleted
 * before each test. Checks are inserted through CheckRow::released, which sets the release date, a
 * 10:30 release time and the receiver. The tests cover inclusive month, day and range bounds, the
 * exclusion of unreleased checks, sort order, and the total over NULL amounts.
 */
#include "release/Releases.h"
#include "tst_release_fixture.h"
#include "ui/ReportSelection.h"
#include <QtTest>

using namespace releasetest;

class TestReleaseReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Opens a fresh read transaction, so each call sees every check the test has inserted so far.
    reports::CheckList released(const ui::Period &period)
    {
        fb::Transaction tr(db());
        tr.start();
        return release::releasedChecks(tr, period);
    }

    QStringList numbers(const ui::Period &period)
    {
        QStringList out;
        for (const auto &c : released(period).rows)
            out << c.checkNum;
        return out;
    }

private slots:
    void initTestCase() { m_t = fullSchemaDatabase(); }
    void cleanupTestCase() { m_t.reset(); }
    // Only CHECKS is cleared between tests; the rest of the shared database's tables keep their
    // rows.
    void init() { exec(db(), QStringLiteral("DELETE FROM CHECKS")); }

    // Both ends of a period are inclusive. February 2024 runs through the 29th, so 0000003 counts,
    // while 31 January and 1 March fall outside. A two-day range takes both of its days.
    void monthIncludesItsFirstAndLastDay()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000001")).released(QDate(2024, 1, 31)));
        addCheck(db(), CheckRow(QStringLiteral("0000002")).released(QDate(2024, 2, 1)));
        addCheck(db(), CheckRow(QStringLiteral("0000003")).released(QDate(2024, 2, 29)));
        addCheck(db(), CheckRow(QStringLiteral("0000004")).released(QDate(2024, 3, 1)));
        QCOMPARE(numbers(ui::monthPeriod(2024, 2)), (QStringList{"0000002", "0000003"}));
        QCOMPARE(numbers(ui::dayPeriod(QDate(2024, 2, 29))), QStringList{"0000003"});
        QCOMPARE(numbers(ui::rangePeriod(QDate(2024, 1, 31), QDate(2024, 2, 1))),
                 (QStringList{"0000001", "0000002"}));
    }

    void fromAfterToIsEmpty()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000001")).released(QDate(2024, 3, 5)));
        const reports::CheckList list = released(ui::rangePeriod(QDate(2024, 3, 10), QDate(2024, 3, 1)));
        QVERIFY(list.rows.isEmpty());
        // An empty list totals zero, and toNumberString pads it on the left to this fixed width.
        QCOMPARE(list.total.toNumberString(), QStringLiteral("        0.00"));
    }

    // Checks with the zero release date or a NULL one never appear, even in a period wide enough
    // to contain the zero date.
    void unreleasedChecksAreNeverListed()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000001")));                     // zero date
        CheckRow noDate(QStringLiteral("0000002"));
        noDate.releaseDate = fb::Null();
        addCheck(db(), noDate);
        addCheck(db(), CheckRow(QStringLiteral("0000003")).released(QDate(2024, 3, 5)));
        // Even a range reaching back to the zero date lists only the released check.
        QCOMPARE(numbers(ui::rangePeriod(QDate(1899, 12, 1), QDate(2100, 1, 1))), QStringList{"0000003"});
        QCOMPARE(numbers(ui::dayPeriod(core::zeroDate())), QStringList{});
        QCOMPARE(numbers(ui::monthPeriod(1899, 12)), QStringList{});
    }

    // The expected order sorts by release date first and by check number within a date: 0000150
    // and 0000200 (5 March) come before 0000100 and 0000300 (6 March).
    void sameDayReleasesByCheckNumberThenDate()
    {
        // Stored out of order.
        addCheck(db(), CheckRow(QStringLiteral("0000300")).released(QDate(2024, 3, 6)));
        addCheck(db(), CheckRow(QStringLiteral("0000200")).released(QDate(2024, 3, 5)));
        addCheck(db(), CheckRow(QStringLiteral("0000100")).released(QDate(2024, 3, 6)));
        addCheck(db(), CheckRow(QStringLiteral("0000150")).released(QDate(2024, 3, 5)));
        QCOMPARE(numbers(ui::monthPeriod(2024, 3)),
                 (QStringList{"0000150", "0000200", "0000100", "0000300"}));
    }

    // No status filter applies: a CANCELLED check is still listed. The NULL amount of 0000002 is
    // left out of the total, so 1,234,567.25 + 0.50 gives 1,234,567.75.
    void noStatusFilterAndTotal()
    {
        CheckRow a(QStringLiteral("0000001"));
        a.released(QDate(2024, 3, 5), QStringLiteral("MARIA SANTOS"));
        a.status = QStringLiteral("CANCELLED");
        a.amount = pesos("1234567.25");
        addCheck(db(), a);
        CheckRow b(QStringLiteral("0000002"));
        b.released(QDate(2024, 3, 6));
        b.amount = fb::Null();
        addCheck(db(), b);
        CheckRow c(QStringLiteral("0000003"));
        c.released(QDate(2024, 3, 7));
        c.amount = pesos("0.50");
        addCheck(db(), c);

        const reports::CheckList list = released(ui::monthPeriod(2024, 3));
        const auto &rows = list.rows;
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].status, QStringLiteral("CANCELLED"));
        QCOMPARE(rows[0].receivedBy, QStringLiteral("MARIA SANTOS"));
        QCOMPARE(rows[0].releaseDate, QDate(2024, 3, 5));
        // The row's date is the check date (the CheckRow default of 4 March), kept apart from the
        // release date of 5 March.
        QCOMPARE(rows[0].date, QDate(2024, 3, 4));
        QCOMPARE(rows[0].payee, QStringLiteral("JUAN DELA CRUZ"));
        QCOMPARE(rows[0].particulars, QStringLiteral("Payment of office supplies"));
        QCOMPARE(rows[0].dvNum, QStringLiteral("DV-1"));
        QCOMPARE(rows[0].respCenter, QStringLiteral("1011"));
        QVERIFY(!rows[1].amount);
        QCOMPARE(list.total.toNumberString(), QStringLiteral("1,234,567.75"));
    }
};

QTEST_GUILESS_MAIN(TestReleaseReport)
#include "tst_release_report.moc"
