/*
 * Checks the expenditures report over a CHECKS table that each test function empties first.
 * reports::expenditures groups the checks of a date range by responsibility center and allotment
 * and sums their amounts. reports::expenditureTotal adds those sums. reports::expenditureForKey
 * finds a row by a "center-class" key in a list built in memory, with no database.
 */
#include "reports/Expenditures.h"
#include "tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

namespace {

// Fills only the five columns the report reads. The last three are fb::Param so a test can pass
// fb::Null() for a missing center, allotment or amount.
void addCheck(fb::Database &db, const QString &num, const QDate &date, const fb::Param &center,
              const fb::Param &allotment, const fb::Param &amount)
{
    exec(db, QStringLiteral("INSERT INTO CHECKS (CHECKNUM, CHECKDATE, RESPCENTER, ALLOTMENT, AMOUNT) "
                            "VALUES (?, ?, ?, ?, ?)"),
         {num, date, center, allotment, amount});
}

} // namespace

class TestReportsExpenditures : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Each call opens its own local transaction on the shared database, so it reads whatever
    // earlier statements in the test have stored.
    QList<reports::ExpenditureRow> read(const QDate &from, const QDate &to)
    {
        fb::Transaction tr(db());
        tr.start();
        return reports::expenditures(tr, from, to);
    }

private slots:
    void initTestCase() { m_t = fullSchemaDatabase(); }
    void cleanupTestCase() { m_t.reset(); }
    // Runs before every test function, so rows from one test never reach the next. The database
    // itself is built once, in initTestCase.
    void init() { exec(db(), QStringLiteral("DELETE FROM CHECKS")); }

    void pairsAreSummedAndOrdered()
    {
        addCheck(db(), "1", QDate(2024, 3, 1), "1011", "MOOE", pesos("1000.10"));
        addCheck(db(), "2", QDate(2024, 3, 31), "1011", "MOOE", pesos("0.20"));
        addCheck(db(), "3", QDate(2024, 3, 5), "1011", "PS", pesos("500.00"));
        addCheck(db(), "4", QDate(2024, 3, 5), fb::Null(), "CO", pesos("75.00"));
        addCheck(db(), "5", QDate(2024, 3, 6), "1000", "PS", pesos("0.00"));      // cancelled
        addCheck(db(), "6", QDate(2024, 4, 1), "1011", "MOOE", pesos("9999.00"));  // next month
        addCheck(db(), "7", QDate(2024, 3, 7), "2000", "FE", fb::Null());
        // Checks 1 and 2, on 1 and 31 March, fall in one pair: 1000.10 + 0.20 = 1000.30. Both ends
        // of the range are included, and check 6 (1 April) is left out. The null center reads back
        // as an empty string and sorts first. The cancelled 0.00 check keeps its own row, and
        // check 7's null amount gives a row with no amount.
        const QList<reports::ExpenditureRow> rows = read(QDate(2024, 3, 1), QDate(2024, 3, 31));
        QStringList seen;
        for (const auto &r : rows)
            seen << r.respCenter + QLatin1Char('|') + r.allotment + QLatin1Char('|')
                        + (r.amount ? r.amount->toPlainString() : QStringLiteral("null"));
        QCOMPARE(seen, (QStringList{"|CO|75.00", "1000|PS|0.00", "1011|MOOE|1000.30", "1011|PS|500.00",
                                    "2000|FE|null"}));
        // 75.00 + 0.00 + 1000.30 + 500.00 = 1575.30; the row without an amount adds nothing.
        QCOMPARE(reports::expenditureTotal(rows), pesos("1575.30"));
        // A one-day range, 5 March, holds checks 3 and 4, which belong to different pairs, so it
        // gives two rows.
        QCOMPARE(read(QDate(2024, 3, 5), QDate(2024, 3, 5)).size(), 2);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("amount");   // empty: no row
        QTest::newRow("matched") << "1011-MOOE" << "1000.00";
        // The key is split at its first dash only, so "PS-X" stays whole as the class.
        QTest::newRow("second dash belongs to the class") << "1011-PS-X" << "3.00";
        QTest::newRow("empty center") << "-CO" << "75.00";
        QTest::newRow("class without checks") << "1011-CO" << "";
        QTest::newRow("no dash") << "1011MOOE" << "";
        QTest::newRow("letter case") << "1011-mooe" << "";
        QTest::newRow("blank after the dash") << "1011- MOOE" << "";
        // A key whose class is longer than 20 characters matches the row holding its first 20
        // characters.
        QTest::newRow("class cut at 20 characters") << "1011-ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "4.00";
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(QString, amount);
        const QList<reports::ExpenditureRow> rows{
            {"1011", "MOOE", pesos("1000.00")},
            {"1011", "PS-X", pesos("3.00")},
            {"", "CO", pesos("75.00")},
            {"1011", "ABCDEFGHIJKLMNOPQRST", pesos("4.00")},
        };
        const reports::ExpenditureRow *row = reports::expenditureForKey(rows, key);
        // A missing row maps to an empty string, matching the blank expected amounts.
        QCOMPARE(row ? row->amount->toPlainString() : QString(), amount);
    }
};

QTEST_GUILESS_MAIN(TestReportsExpenditures)
#include "tst_reports_expenditures.moc"
