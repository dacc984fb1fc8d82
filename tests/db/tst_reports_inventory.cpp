/*
 * Checks the monthly booklet inventory over the BOOKLETS, CHECKS and BOOKLETSUMMARY tables, which
 * are emptied before every test function. Two accounts are added once for the whole run.
 * reports::buildInventory makes one row per 100-number booklet, with beginning, received, issued
 * and ending quantities. reports::beginningRows and reports::saveBeginning read and replace a
 * month's stored beginning quantities. Each row is flattened to one line by describe, so a whole
 * inventory is compared as a string list.
 */
#include "reports/MonthlyInventory.h"
#include "tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

namespace {

// Running LINENUM for inserted booklets. It is never reset, so every booklet of the run gets a
// distinct line number even after init deletes the rows.
int g_line = 0;

// The booklet covers first to first + 99, both stored as ten-digit zero-padded text. For example,
// 101 gives "0000000101" to "0000000200".
void addReceivedBooklet(fb::Database &db, const QString &acct, qint64 first, const fb::Param &received)
{
    exec(db, QStringLiteral("INSERT INTO BOOKLETS (ACCTNUM, LINENUM, BEGINNING, ENDING, RECEIVEDATE) "
                            "VALUES (?, ?, ?, ?, ?)"),
         {acct, ++g_line, QStringLiteral("%1").arg(first, 10, 10, QLatin1Char('0')),
          QStringLiteral("%1").arg(first + 99, 10, 10, QLatin1Char('0')), received});
}

// The amount is always 0 and the status defaults to an empty string, not null.
void addIssued(fb::Database &db, const QString &acct, const QString &checkNum, const QDate &date,
               const QString &status = {})
{
    exec(db, QStringLiteral("INSERT INTO CHECKS (CHECKNUM, ACCTNUM, CHECKDATE, AMOUNT, STATUS) VALUES (?, ?, ?, 0, ?)"),
         {checkNum, acct, date, status});
}

// BEGINNING is stored exactly as given, unpadded (e.g. "101"). QTY is an fb::Param so it can be
// null.
void addSummary(fb::Database &db, int yy, int mm, const QString &acct, const QString &beginning, const fb::Param &qty)
{
    exec(db, QStringLiteral("INSERT INTO BOOKLETSUMMARY (YY, MM, ACCTNUM, BEGINNING, QTY) VALUES (?, ?, ?, ?, ?)"),
         {yy, mm, acct, beginning, qty});
}

// A row as one line: account, BeginRange or "R" + RecvBeginning, quantities and the issued range.
QString describe(const reports::InventoryRow &r)
{
    // A booklet with no BeginRange is shown as "R" plus its received beginning, or "R-1" when that
    // is also missing. Booklet 101 received in the month shows as "R101".
    const QString first = r.beginRange ? QString::number(*r.beginRange)
                                       : QStringLiteral("R") + QString::number(r.recvBeginning.value_or(-1));
    return QStringLiteral("%1 %2 %3 beg=%4 recv=%5 issued=%6 [%7] end=%8")
        .arg(r.particulars, r.acctNum, first,
             r.begQty ? QString::number(*r.begQty) : QStringLiteral("-"))
        .arg(r.recvQty)
        .arg(r.issuedQty)
        .arg(r.issuedRange())
        .arg(r.endQty());
}

} // namespace

class TestReportsInventory : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Without an error pointer, an InventoryError propagates and fails the test. With one, its
    // message is kept and the rows built before the failure are still described and returned.
    QStringList inventory(int year, int month, QString *error = nullptr)
    {
        fb::Transaction tr(db());
        tr.start();
        QList<reports::InventoryRow> rows;
        try {
            reports::buildInventory(tr, year, month, rows);
        } catch (const reports::InventoryError &e) {
            if (!error)
                throw;
            *error = QString::fromUtf8(e.what());
        }
        QStringList out;
        for (const auto &r : rows)
            out << describe(r);
        return out;
    }

    QList<reports::InventoryRow> beginning(int year, int month)
    {
        fb::Transaction tr(db());
        tr.start();
        return reports::beginningRows(tr, year, month);
    }

private slots:
    // The third value of each account shows up as the row's particulars in describe's output ("200
    // ACCT-A", "100 ACCT-B").
    void initTestCase()
    {
        m_t = fullSchemaDatabase();
        addAccount(db(), "LBP", "ACCT-A", "200");
        addAccount(db(), "DBP", "ACCT-B", "100");
    }
    void cleanupTestCase() { m_t.reset(); }
    void init()
    {
        for (const char *table : {"BOOKLETS", "CHECKS", "BOOKLETSUMMARY"})
            exec(db(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    // Only booklets whose RECEIVEDATE falls within March, first and last day included, count 100
    // received and show with "R". A later date, an earlier date or no date leaves the booklet on
    // hand with nothing received.
    void receivedWithinTheMonth()
    {
        addReceivedBooklet(db(), "ACCT-A", 101, QDate(2024, 3, 31));   // last day: received
        addReceivedBooklet(db(), "ACCT-A", 201, QDate(2024, 4, 1));    // next month: on hand
        addReceivedBooklet(db(), "ACCT-A", 301, QDate(2024, 3, 1));    // first day: received
        addReceivedBooklet(db(), "ACCT-A", 401, QDate(2024, 2, 29));   // earlier: on hand
        addReceivedBooklet(db(), "ACCT-A", 501, fb::Null());           // no date: on hand
        const QStringList rows = inventory(2024, 3);
        // Rows come back in beginning-number order here. A booklet with no summary row shows beg=-
        // and ends at 0.
        QCOMPARE(rows, (QStringList{"200 ACCT-A R101 beg=- recv=100 issued=0 [] end=100",
                                    "200 ACCT-A 201 beg=- recv=0 issued=0 [] end=0",
                                    "200 ACCT-A R301 beg=- recv=100 issued=0 [] end=100",
                                    "200 ACCT-A 401 beg=- recv=0 issued=0 [] end=0",
                                    "200 ACCT-A 501 beg=- recv=0 issued=0 [] end=0"}));
    }

    // Booklet 101 starts at 40 from the March summary; February's 77 is ignored. Checks 186 to 200
    // are 15 issued, the cancelled 190 included, so it ends at 40 - 15 = 25. Check "0000000201"
    // counts against booklet 201, so numbers are matched as numbers regardless of leading zeros.
    // ACCT-B's 160 and 171 lie inside ACCT-A's range too, yet count only for ACCT-B's booklet 151
    // (60 - 2 = 58). Check 400 is in no booklet and appears in no row.
    void issuedChecksCountAgainstTheirBooklet()
    {
        addReceivedBooklet(db(), "ACCT-A", 101, QDate(2024, 1, 5));
        addReceivedBooklet(db(), "ACCT-A", 201, QDate(2024, 3, 10));
        addReceivedBooklet(db(), "ACCT-B", 151, QDate(2024, 1, 5));   // overlaps ACCT-A's numbers
        addSummary(db(), 2024, 3, "ACCT-A", "101", 40);
        addSummary(db(), 2024, 3, "ACCT-B", "151", 60);
        addSummary(db(), 2024, 2, "ACCT-A", "101", 77);               // another month
        addIssued(db(), "ACCT-A", "0000000201", QDate(2024, 3, 11));    // second booklet
        for (int n = 186; n <= 200; ++n)                               // 15 of the first
            addIssued(db(), "ACCT-A", QString::number(n), QDate(2024, 3, 12), n == 190 ? "CANCELLED" : "");
        addIssued(db(), "ACCT-B", "00000160", QDate(2024, 3, 12));
        addIssued(db(), "ACCT-B", "171", QDate(2024, 3, 31));
        addIssued(db(), "ACCT-B", "400", QDate(2024, 3, 31));          // no booklet holds it
        addIssued(db(), "ACCT-A", "150", QDate(2024, 4, 1));           // next month
        // ACCT-B sorts ahead of ACCT-A, so rows are ordered by particulars ("100" before "200")
        // and then by beginning number.
        QCOMPARE(inventory(2024, 3),
                 (QStringList{"100 ACCT-B 151 beg=60 recv=0 issued=2 [160-171] end=58",
                              "200 ACCT-A 101 beg=40 recv=0 issued=15 [186-200] end=25",
                              "200 ACCT-A R201 beg=- recv=100 issued=1 [201-201] end=99"}));
    }

    // ACCT-Z has no account record, so its particulars are empty; the line starts with a space and
    // sorts ahead of "200".
    void accountWithoutBankRecordHasNoParticulars()
    {
        addReceivedBooklet(db(), "ACCT-Z", 1, fb::Null());
        addReceivedBooklet(db(), "ACCT-A", 1, fb::Null());
        QCOMPARE(inventory(2024, 3), (QStringList{" ACCT-Z 1 beg=- recv=0 issued=0 [] end=0",
                                                  "200 ACCT-A 1 beg=- recv=0 issued=0 [] end=0"}));
    }

    // Check "0000000105" is counted before "12A" stops the build. With no beginning quantity, the
    // booklet ends at 0 + 0 - 1 = -1, so ending quantities can go negative.
    void checkNumberThatIsNotANumberStopsTheBuild()
    {
        addReceivedBooklet(db(), "ACCT-A", 101, fb::Null());
        addIssued(db(), "ACCT-A", "0000000105", QDate(2024, 3, 2));
        addIssued(db(), "ACCT-A", "12A", QDate(2024, 3, 3));
        QString error;
        const QStringList rows = inventory(2024, 3, &error);
        QVERIFY2(error.contains(QStringLiteral("\"12A\"")), qPrintable(error));
        QCOMPARE(rows, QStringList{"200 ACCT-A 101 beg=- recv=0 issued=1 [105-105] end=-1"});
    }

    // beginningRows gives one row per booklet in the same order as the inventory: ACCT-B, then
    // ACCT-A 101 and 201. The summary row for "999" matches no booklet and adds no row.
    void beginningQuantitiesAreSavedAndShownAgain()
    {
        addReceivedBooklet(db(), "ACCT-A", 201, fb::Null());
        addReceivedBooklet(db(), "ACCT-A", 101, fb::Null());
        addReceivedBooklet(db(), "ACCT-B", 1, fb::Null());
        addSummary(db(), 2024, 3, "ACCT-A", "999", 5);   // an old row of a booklet gone
        QList<reports::InventoryRow> rows = beginning(2024, 3);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].acctNum, QStringLiteral("ACCT-B"));
        QCOMPARE(rows[1].beginRange, std::optional<qint64>(101));
        rows[0].begQty = 100;
        rows[1].begQty = 0;
        {
            fb::Transaction tr(db());
            tr.start();
            reports::saveBeginning(tr, 2024, 3, rows);
            tr.commit();
        }
        // Three rows for March after saving: the stale "999" row is gone, so saveBeginning
        // replaces the month's rows instead of adding to them.
        QCOMPARE(count(db(), "BOOKLETSUMMARY WHERE YY = 2024 AND MM = 3"), 3);
        QCOMPARE(count(db(), "BOOKLETSUMMARY WHERE BEGINNING = '201' AND QTY = 0"), 1);   // left empty
        const QList<reports::InventoryRow> again = beginning(2024, 3);
        QCOMPARE(again[0].begQty, std::optional<int>(100));
        QCOMPARE(again[1].begQty, std::optional<int>(0));
        // Booklet 201's beginning quantity was left unset and reads back as 0.
        QCOMPARE(again[2].begQty, std::optional<int>(0));
        // April has no saved rows, so its beginning quantity stays unset.
        QVERIFY(!beginning(2024, 4)[0].begQty);
    }

    // The account name of 40 characters makes saveBeginning throw fb::Error. The transaction is
    // never committed, so the earlier QTY of 7 is still there afterwards.
    void failedSaveKeepsTheOldRows()
    {
        addReceivedBooklet(db(), "ACCT-A", 101, fb::Null());
        addSummary(db(), 2024, 3, "ACCT-A", "101", 7);
        QList<reports::InventoryRow> rows = beginning(2024, 3);
        rows[0].acctNum = QString(40, QLatin1Char('X'));   // too long for the column
        {
            fb::Transaction tr(db());
            tr.start();
            QVERIFY_THROWS_EXCEPTION(fb::Error, reports::saveBeginning(tr, 2024, 3, rows));
        }
        QCOMPARE(beginning(2024, 3)[0].begQty, std::optional<int>(7));
    }

    // Accepted: a whole number from 0 to 100, with surrounding spaces and leading zeros allowed.
    // Values above 100, signs, decimals, words and empty text are refused.
    void beginningQuantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");   // -1: refused
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("hundred") << " 100 " << 100;
        QTest::newRow("leading zero") << "040" << 40;
        QTest::newRow("over") << "101" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("decimal") << "4.5" << -1;
        QTest::newRow("letters") << "ten" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void beginningQuantity()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QString error;
        const std::optional<int> q = reports::beginningQuantity(text, &error);
        QCOMPARE(q.value_or(-1), expected);
        // The error text is set exactly when the value is refused.
        QCOMPARE(error.isEmpty(), expected >= 0);
    }
};

QTEST_GUILESS_MAIN(TestReportsInventory)
#include "tst_reports_inventory.moc"
