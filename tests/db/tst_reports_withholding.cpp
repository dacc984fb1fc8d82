/*
 * Checks the withholding tax report: its period captions, which column each voucher's transaction
 * and income tax amount lands in, which checks are listed and in what order, exact totals, and the
 * treasurer read from CONFIG. Each test starts from empty CHECKS, DV and CONFIG tables, adds
 * vouchers with their checks through addTaxedCheck, then builds the report for a date range
 * through generate or march. Columns are found by field name through taxFieldNames, so every
 * expectation is keyed by name rather than by position.
 */
#include "reports/WithholdingTax.h"
#include "tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

namespace {

// A voucher with its two withholding types and amounts (NULL where not given) and its check.
void addTaxedCheck(fb::Database &db, const QString &checkNum, const QDate &date, const QString &dvNum,
                   const fb::Param &transType, const fb::Param &transAmt, const fb::Param &incomeType,
                   const fb::Param &incomeAmt, const QString &payee = QStringLiteral("ACME TRADING"))
{
    // The voucher AMOUNT is fixed at 1000; only the two tax types and amounts vary, and an
    // fb::Null parameter stores NULL in that column.
    exec(db, QStringLiteral("INSERT INTO DV (DVNUM, PAYEE, AMOUNT, TRANSTAXTYPE, TRANSTAXAMT, INCOMETAXTYPE, "
                            "INCOMETAXAMT) VALUES (?, ?, 1000, ?, ?, ?, ?)"),
         {dvNum, payee, transType, transAmt, incomeType, incomeAmt});
    // The check carries the voucher's number in DVNUM, which is how the report pairs a check with
    // its voucher's taxes; account and amount are fixed.
    exec(db, QStringLiteral("INSERT INTO CHECKS (CHECKNUM, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, DVNUM) "
                            "VALUES (?, '0012-3456-78', ?, ?, 1000, ?)"),
         {checkNum, date, payee, dvNum});
}

// Index of the named field among the report's tax columns, or -1 when the name is not one of them
// (QList::indexOf).
int column(const char *field) { return int(reports::taxFieldNames().indexOf(QString::fromLatin1(field))); }

} // namespace

// One database serves every test function; each function empties the tables it uses before it
// runs.
class TestReportsWithholding : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Each call opens and starts a new transaction, so each generation reads the tables as they
    // stand at that moment; treasurerIsReadAtEachGeneration depends on this.
    reports::TaxReport generate(const QDate &from, const QDate &to)
    {
        fb::Transaction tr(db());
        tr.start();
        return reports::withholdingReport(tr, from, to);
    }
    // The whole of March 2024, 1 to 31 inclusive; most tests put their dates inside it.
    QList<reports::TaxRow> march() { return generate(QDate(2024, 3, 1), QDate(2024, 3, 31)).rows; }

private slots:
    void initTestCase() { m_t = fullSchemaDatabase(); }
    void cleanupTestCase() { m_t.reset(); }
    // CHECKS is emptied before DV, so no check is left naming a voucher that is gone.
    void init()
    {
        exec(db(), QStringLiteral("DELETE FROM CHECKS"));
        exec(db(), QStringLiteral("DELETE FROM DV"));
        // Clearing CONFIG makes the treasurer test start with no TREASURER or TREASURERDESIGNATION
        // value.
        exec(db(), QStringLiteral("DELETE FROM CONFIG"));
    }

    // An invalid `from` selects the month form, with year and month taken from `to`; a range of
    // several days and a single day each get their own wording, and caption() is the text with its
    // lead-in.
    void captions_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("month") << QDate() << QDate(2024, 3, 1) << "For the month of MARCH 2024" << "MARCH 2024";
        QTest::newRow("range") << QDate(2024, 3, 1) << QDate(2024, 3, 15)
                               << "For the period MARCH 1, 2024 - MARCH 15, 2024" << "MARCH 1, 2024 - MARCH 15, 2024";
        QTest::newRow("one day") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << "For MARCH 5, 2024" << "MARCH 5, 2024";
    }
    void captions()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // Example, row "month": from is invalid and to is 1 March 2024, so taxMonthPeriod(2024, 3)
        // gives 1 to 31 March with text "MARCH 2024".
        const reports::TaxPeriod p = from.isValid() ? reports::taxRangePeriod(from, to)
                                                    : reports::taxMonthPeriod(to.year(), to.month());
        QCOMPARE(p.caption(), caption);
        QCOMPARE(p.text, text);
        if (!from.isValid()) {
            QCOMPARE(p.from, QDate(2024, 3, 1));
            QCOMPARE(p.to, QDate(2024, 3, 31));
        }
    }

    void typesGoToTheirColumns_data()
    {
        QTest::addColumn<QString>("transType");
        QTest::addColumn<QString>("incomeType");
        QTest::addColumn<QString>("transColumn");    // empty: left out of every column
        QTest::addColumn<QString>("incomeColumn");
        QTest::newRow("5% VT and 2% Services") << "5% VT" << "2% Services" << "T5" << "I2";
        QTest::newRow("padded 10%") << "1% NVT" << "10%       " << "T1" << "I10";
        QTest::newRow("blanks before") << "  Optional" << " 15%" << "TOptional" << "I15";
        QTest::newRow("letter case") << "5% vt" << "2% services" << "" << "";
        QTest::newRow("income type as transaction type") << "10%" << "3% NVT" << "" << "";
        QTest::newRow("unknown income type") << "3% NVT" << "7% Other" << "T3" << "";
    }
    void typesGoToTheirColumns()
    {
        QFETCH(QString, transType);
        QFETCH(QString, incomeType);
        QFETCH(QString, transColumn);
        QFETCH(QString, incomeColumn);
        // The two amounts differ, 50.00 and 20.25, so each column comparison shows which type
        // landed where.
        addTaxedCheck(db(), "0000001", QDate(2024, 3, 4), "DV-1", transType, pesos("50.00"), incomeType,
                      pesos("20.25"));
        const QList<reports::TaxRow> rows = march();
        QCOMPARE(rows.size(), 1);   // listed even when no amount has a column
        core::Money expectedTotal;
        // Every column is compared: the matching one holds its amount and the rest hold an empty
        // Money. expectedTotal adds only what landed in a column, so in "letter case" the row
        // total is zero although 70.25 was withheld.
        for (int i = 0; i < reports::kTaxColumns; ++i) {
            const QString field = reports::taxFieldNames().at(i);
            const core::Money expected = field == transColumn    ? pesos("50.00")
                                         : field == incomeColumn ? pesos("20.25")
                                                                 : core::Money();
            QCOMPARE(rows[0].taxes[i], expected);
            expectedTotal += expected;
        }
        QCOMPARE(rows[0].total(), expectedTotal);
        QCOMPARE(rows[0].name, QStringLiteral("ACME TRADING"));
        QCOMPARE(rows[0].date, QDate(2024, 3, 4));
    }

    // Rows whose two amounts add to zero (5.00 and -5.00) or that have a NULL amount are dropped,
    // but 0.00 plus 0.01 is kept. Order is by date first, since check 0000001 on 9 March comes
    // after both 2 March checks, and on 2 March check 0000003 comes before 0000005.
    void amountConditionAndOrder()
    {
        addTaxedCheck(db(), "0000005", QDate(2024, 3, 2), "DV-1", "5% VT", pesos("10.00"), "1% Goods", pesos("2.00"));
        addTaxedCheck(db(), "0000003", QDate(2024, 3, 2), "DV-2", "5% VT", pesos("0.00"), "1% Goods", pesos("0.01"));
        addTaxedCheck(db(), "0000001", QDate(2024, 3, 9), "DV-3", "5% VT", pesos("1.00"), "1% Goods", pesos("3.00"));
        // Left out: amounts adding up to zero, a NULL amount, a date outside the month.
        addTaxedCheck(db(), "0000002", QDate(2024, 3, 2), "DV-4", "5% VT", pesos("5.00"), "1% Goods", pesos("-5.00"));
        addTaxedCheck(db(), "0000004", QDate(2024, 3, 2), "DV-5", "5% VT", pesos("5.00"), "1% Goods", fb::Null());
        addTaxedCheck(db(), "0000006", QDate(2024, 4, 1), "DV-6", "5% VT", pesos("5.00"), "1% Goods", pesos("1.00"));
        // A check without a voucher.
        exec(db(), QStringLiteral("INSERT INTO CHECKS (CHECKNUM, CHECKDATE, PAYEE, DVNUM) "
                                  "VALUES ('0000007', '03/10/2024', 'NO VOUCHER', 'DV-X')"));
        // Each row is reduced to its ISO date and its I1 amount, the column of "1% Goods".
        QStringList order;
        for (const reports::TaxRow &r : march())
            order << r.date.toString(Qt::ISODate) + QLatin1Char(' ') + r.taxes[column("I1")].toPlainString();
        QCOMPARE(order, (QStringList{"2024-03-02 0.01", "2024-03-02 2.00", "2024-03-09 3.00"}));
    }

    // Thirty checks of 0.10 and 0.20 give T5 = 30 × 0.10 = 3.00 and I2 = 30 × 0.20 = 6.00; `1 + i
    // % 28` keeps every day within 1 to 28, and the check number is i padded to seven digits (i =
    // 5 gives "0000005").
    void totalsAreExact()
    {
        // Ten thousand tenths of a centavo style sums: 0.10 + 0.20 added many times stays exact.
        for (int i = 0; i < 30; ++i)
            addTaxedCheck(db(), QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QDate(2024, 3, 1 + i % 28),
                          QStringLiteral("DV-%1").arg(i), "5% VT", pesos("0.10"), "2% Services", pesos("0.20"));
        // "Unknown" matches no transaction column, so its 99.00 appears nowhere, while "15%" goes
        // to I15; grand total is 3.00 + 6.00 + 1234567.89 = 1234576.89.
        addTaxedCheck(db(), "0000100", QDate(2024, 3, 31), "DV-100", "Unknown", pesos("99.00"), "15%", pesos("1234567.89"));
        const reports::TaxReport report = generate(QDate(2024, 3, 1), QDate(2024, 3, 31));
        const reports::TaxTotals totals = reports::withholdingTotals(report.rows);
        QCOMPARE(totals.columns[column("T5")], pesos("3.00"));
        QCOMPARE(totals.columns[column("I2")], pesos("6.00"));
        QCOMPARE(totals.columns[column("I15")], pesos("1234567.89"));
        QCOMPARE(totals.columns[column("T1")], core::Money());
        QCOMPARE(totals.grand, pesos("1234576.89"));   // the unknown type's 99.00 is nowhere
        // The grand total must equal the sum of the per-row totals, so the two ways of adding
        // agree.
        core::Money rowTotals;
        for (const reports::TaxRow &r : report.rows)
            rowTotals += r.total();
        QCOMPARE(rowTotals, totals.grand);
    }

    // With no rows, every column total and the grand total are an empty Money.
    void noRowsGiveZeroTotals()
    {
        const reports::TaxTotals totals = reports::withholdingTotals(march());
        QCOMPARE(totals.grand, core::Money());
        for (core::Money m : totals.columns)
            QCOMPARE(m, core::Money());
    }

    // The first generation, with CONFIG empty, yields an empty treasurer; the next one, after both
    // keys are set, sees the new values, with the two trailing blanks of the stored name removed.
    void treasurerIsReadAtEachGeneration()
    {
        QCOMPARE(generate(QDate(2024, 3, 1), QDate(2024, 3, 1)).treasurer, QString());
        setConfig(db(), "TREASURER", "MARIA SANTOS  ");
        setConfig(db(), "TREASURERDESIGNATION", "City Treasurer");
        const reports::TaxReport report = generate(QDate(2024, 3, 1), QDate(2024, 3, 1));
        QCOMPARE(report.treasurer, QStringLiteral("MARIA SANTOS"));
        QCOMPARE(report.designation, QStringLiteral("City Treasurer"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestReportsWithholding)
#include "tst_reports_withholding.moc"
