/*
 * Tests the check-release functions against a fresh full-schema database that holds the vouchers
 * DV-1 and DV-2. The functions cover listing checks not yet released, loading one check's release
 * record, releasing a check and changing its status. Each test inserts checks through the
 * fixture's CheckRow defaults, calls the functions through helpers that open their own
 * transactions, and then reads the columns back. The run helper commits on success and rolls back
 * on an fb::Error, so failure cases can show that nothing persisted. Concurrency cases change or
 * lock a check in a second transaction before the release runs.
 */
#include "release/CheckRelease.h"
#include "tst_release_fixture.h"
#include <QtTest>

using namespace releasetest;

// Each slot works on its own database, created in init and dropped in cleanup, so rows never carry
// over between tests.
class TestReleaseChecks : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Opens a fresh transaction on each call, so the listing sees whatever earlier helpers and
    // run() have committed. The transaction is only read and is neither committed nor rolled back
    // here.
    QList<release::ListedCheck> listed()
    {
        fb::Transaction tr(db());
        tr.start();
        return release::unreleasedChecks(tr);
    }

    // Keeps the listing's order, so comparing against a QStringList checks both which checks are
    // listed and their sequence.
    QStringList listedNumbers()
    {
        QStringList out;
        for (const auto &c : listed())
            out << c.checkNum;
        return out;
    }

    // Gives an empty optional when no check matches. recordNotOnFile expects this for an unknown
    // number and for an empty one, and recordOfACheckReleasedAtPrinting shows that a padded number
    // still finds the check.
    std::optional<release::ReleaseRecord> record(const QString &number)
    {
        fb::Transaction tr(db());
        tr.start();
        return release::loadReleaseRecord(tr, number);
    }

    // Runs one action in its own transaction as the window does: committed when it succeeds,
    // rolled back when it throws. Gives the error's text, empty on success.
    QString run(const std::function<void(fb::Transaction &)> &action)
    {
        fb::Transaction tr(db());
        tr.start();
        try {
            action(tr);
            tr.commit();
            return {};
        } catch (const fb::Error &e) {
            tr.rollback();
            // An error with no text is reported as "?", so a failure can never look like the empty
            // string that means success. Only fb::Error is caught: any other exception leaves
            // without the rollback call.
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
    }

private slots:
    // The CheckRow defaults point at DV-1 and pay JUAN DELA CRUZ, so a default check pays the
    // first voucher. DV-2 lets tests move a check, or release one of its checks, without touching
    // DV-1.
    void init()
    {
        m_t = fullSchemaDatabase();
        checkstest::addVoucher(db(), checkstest::Voucher(QStringLiteral("DV-1"), QStringLiteral("JUAN DELA CRUZ")));
        checkstest::addVoucher(db(), checkstest::Voucher(QStringLiteral("DV-2"), QStringLiteral("ANA REYES")));
    }
    // Resetting the pointer drops this test's database before the next init builds a new one.
    void cleanup() { m_t.reset(); }

    // The rule's edge is 2000-01-01: 1999-12-31 is not a release date and 2000-01-01 is. The zero
    // date and the null QDate both count as not released.
    void releaseDateRule_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("released");
        QTest::newRow("zero date") << core::zeroDate() << false;
        QTest::newRow("null") << QDate() << false;
        QTest::newRow("last day of 1999") << QDate(1999, 12, 31) << false;
        QTest::newRow("first day of 2000") << QDate(2000, 1, 1) << true;
        QTest::newRow("2024") << QDate(2024, 3, 4) << true;
    }
    void releaseDateRule()
    {
        QFETCH(QDate, date);
        QFETCH(bool, released);
        QCOMPARE(release::isReleaseDate(date), released);
    }

    // Whether a check is listed depends on its release time and its status, not on its date. A
    // check with a real release date but no time ("released at printing") is still listed. A NULL
    // status or CANCELLED keeps it off, while any other status, such as ON HOLD, leaves it on.
    void listTakesChecksWithoutReleaseTime_data()
    {
        QTest::addColumn<fb::Param>("status");
        QTest::addColumn<fb::Param>("releaseDate");
        QTest::addColumn<fb::Param>("releaseTime");
        QTest::addColumn<bool>("listed");
        // The columns are fb::Param, so a row can hold either a value or SQL NULL (fb::Null()) for
        // the same column.
        const fb::Param zero = core::zeroDate();
        const fb::Param none = fb::Null();
        QTest::newRow("printed") << fb::Param(QString()) << zero << none << true;
        QTest::newRow("released at printing, no time") << fb::Param(QString()) << fb::Param(QDate(2024, 3, 4)) << none << true;
        QTest::newRow("null release date") << fb::Param(QString()) << none << none << true;
        QTest::newRow("released") << fb::Param(QString()) << fb::Param(QDate(2024, 3, 5))
                                  << fb::Param(QDateTime(QDate(2024, 3, 5), QTime(9, 0))) << false;
        QTest::newRow("other status") << fb::Param("ON HOLD") << zero << none << true;
        QTest::newRow("CANCELLED") << fb::Param("CANCELLED") << zero << none << false;
        QTest::newRow("null status") << fb::Param(fb::Null()) << zero << none << false;
    }
    void listTakesChecksWithoutReleaseTime()
    {
        QFETCH(fb::Param, status);
        QFETCH(fb::Param, releaseDate);
        QFETCH(fb::Param, releaseTime);
        QFETCH(bool, listed);
        CheckRow c(QStringLiteral("0000100"));
        c.status = status;
        c.releaseDate = releaseDate;
        c.releaseTime = releaseTime;
        addCheck(db(), c);
        // A single check 0000100 is inserted, so the listing is either exactly that number or
        // empty.
        QCOMPARE(listedNumbers(), listed ? QStringList{"0000100"} : QStringList{});
    }

    void listRowsCarryTheirColumns()
    {
        // The check inserted first (a, checked 2024-03-05) must come second, because b keeps the
        // default check date of 2024-03-04.
        CheckRow a(QStringLiteral("0000102"));
        a.adviceNum = QStringLiteral("AD-77");
        a.checkDate = QDate(2024, 3, 5);
        CheckRow b(QStringLiteral("0000101"));
        b.amount = fb::Null();
        b.payee = QStringLiteral("ANA REYES");
        b.status = QStringLiteral("ON HOLD");
        addCheck(db(), a);
        addCheck(db(), b);

        const auto rows = listed();
        QCOMPARE(rows.size(), 2);
        // By check date, then number.
        QCOMPARE(rows[0].checkNum, QStringLiteral("0000101"));
        // A NULL amount comes back as an empty optional rather than zero, unlike loadReleaseRecord
        // (see recordWithoutAmountReadsZero).
        QVERIFY(!rows[0].amount);
        QCOMPARE(rows[0].adviceNum, QString());
        QCOMPARE(rows[0].status, QStringLiteral("ON HOLD"));
        QCOMPARE(rows[0].payee, QStringLiteral("ANA REYES"));
        QCOMPARE(rows[1].checkNum, QStringLiteral("0000102"));
        QCOMPARE(rows[1].checkDate, QDate(2024, 3, 5));
        // The bank code and account number are the CheckRow defaults, which were never set in this
        // test.
        QCOMPARE(rows[1].bankCode, QStringLiteral("LBP"));
        QCOMPARE(rows[1].acctNum, QStringLiteral("0012-3456-78"));
        QCOMPARE(rows[1].amount, std::optional(pesos("1500.00")));
        QCOMPARE(rows[1].adviceNum, QStringLiteral("AD-77"));
    }

    void recordOfACheckReleasedAtPrinting()
    {
        CheckRow c(QStringLiteral("0000100"));
        c.releaseDate = QDate(2024, 3, 4);
        c.adviceNum = QStringLiteral("AD-1");
        addCheck(db(), c);
        // The number is padded with spaces, yet the record gives the stored number without them.
        const auto r = record(QStringLiteral(" 0000100 "));
        QVERIFY(r);
        QCOMPARE(r->checkNum, QStringLiteral("0000100"));
        QCOMPARE(r->releaseDate, QDate(2024, 3, 4));
        // Released at printing means a real release date with a NULL RELEASETIME, which reaches
        // the record as an invalid QDateTime.
        QVERIFY(!r->releaseTime.isValid());
        QVERIFY(release::isReleaseDate(r->releaseDate));
        QCOMPARE(r->amount, pesos("1500.00"));
        // The particulars are read from the REMARKS column, whose CheckRow default is this text.
        QCOMPARE(r->particulars, QStringLiteral("Payment of office supplies"));
        QCOMPARE(r->dvNum, QStringLiteral("DV-1"));
        QCOMPARE(r->adviceNum, QStringLiteral("AD-1"));
        // The default STATUS is an empty string, not NULL, and it reads back as an empty QString.
        QCOMPARE(r->status, QString());
    }

    void recordNotOnFile()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000100")));
        QVERIFY(!record(QStringLiteral("0000999")));
        QVERIFY(!record(QString()));
    }

    // The record turns a NULL amount into a default-constructed Money, where the listing leaves it
    // absent.
    void recordWithoutAmountReadsZero()
    {
        CheckRow c(QStringLiteral("0000100"));
        c.amount = fb::Null();
        addCheck(db(), c);
        QCOMPARE(record(QStringLiteral("0000100"))->amount, core::Money());
    }

    void releaseRecordsDateTimeReceiverAndVoucher()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000100")));
        CheckRow other(QStringLiteral("0000200"));
        other.dvNum = QStringLiteral("DV-2");
        addCheck(db(), other);
        // The TRACKING row count is taken first, so the test can show that releasing adds no
        // TRACKING rows.
        const int tracking = checkstest::count(db(), QStringLiteral("TRACKING"));

        QCOMPARE(run([](fb::Transaction &tr) {
                     release::releaseCheck(tr, QStringLiteral("0000100"), QDate(2024, 3, 8),
                                           QStringLiteral("PEDRO CRUZ"), QStringLiteral("DV-1"));
                 }),
                 QString());
        QCOMPARE(checkColumn(db(), "0000100", "RELEASEDATE").toDate(), QDate(2024, 3, 8));
        QVERIFY(!checkColumn(db(), "0000100", "RELEASETIME").isNull());
        QCOMPARE(checkColumn(db(), "0000100", "RECEIVEDBY").toString(), QStringLiteral("PEDRO CRUZ"));
        // Releasing sets only the voucher passed in, DV-1, to RELEASED. DV-2 stays APPROVED, and
        // its check 0000200 stays unreleased and listed.
        QCOMPARE(voucherStatus(db(), "DV-1"), QStringLiteral("RELEASED"));
        QCOMPARE(voucherStatus(db(), "DV-2"), QStringLiteral("APPROVED"));
        QVERIFY(checkColumn(db(), "0000200", "RELEASETIME").isNull());
        QCOMPARE(listedNumbers(), QStringList{"0000200"});
        QCOMPARE(checkstest::count(db(), QStringLiteral("TRACKING")), tracking);
        // A release writes no CHECKHISTORY row; only changeStatus does.
        QCOMPARE(historyRows(db(), "0000100"), 0);
    }

    void releaseWithoutVoucherNumberChangesNoVoucher()
    {
        // A voucher with a blank number: the check's empty DVNUM must not reach it.
        checkstest::addVoucher(db(), checkstest::Voucher(QString(), QStringLiteral("NOBODY")));
        CheckRow c(QStringLiteral("0000100"));
        c.dvNum.clear();
        addCheck(db(), c);
        QCOMPARE(run([](fb::Transaction &tr) {
                     release::releaseCheck(tr, QStringLiteral("0000100"), QDate(2024, 3, 8),
                                           QStringLiteral("PEDRO CRUZ"), QString());
                 }),
                 QString());
        QVERIFY(!checkColumn(db(), "0000100", "RELEASETIME").isNull());
        // No voucher reads RELEASED, so the empty voucher number did not match the voucher whose
        // number is blank.
        QCOMPARE(checkstest::count(db(), QStringLiteral("DV WHERE STATUS = 'RELEASED'")), 0);
        QCOMPARE(voucherStatus(db(), QString()), QStringLiteral("APPROVED"));
    }

    // The window shows check 0000100 of voucher DV-1; meanwhile another workstation cancels it
    // (freeing the voucher), moves it to voucher DV-2, or holds its row uncommitted. The release acts
    // on the check as stored now: it is refused with a message and writes nothing.
    void releaseOfACheckChangedSinceShown_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("message");
        // "cancelled" and "other voucher" are committed before the release. "being changed" is a
        // no-op update left uncommitted, so the other transaction holds a lock on the row while
        // the release runs.
        QTest::newRow("cancelled") << "UPDATE CHECKS SET STATUS = 'CANCELLED', AMOUNT = 0 WHERE CHECKNUM = '0000100'"
                                   << true << "has been cancelled";
        QTest::newRow("other voucher") << "UPDATE CHECKS SET DVNUM = 'DV-2' WHERE CHECKNUM = '0000100'" << true
                                       << "was changed on another workstation";
        QTest::newRow("being changed") << "UPDATE CHECKS SET STATUS = STATUS WHERE CHECKNUM = '0000100'" << false
                                       << "is being changed on another workstation";
    }
    void releaseOfACheckChangedSinceShown()
    {
        QFETCH(QString, change);
        QFETCH(bool, committed);
        QFETCH(QString, message);
        CheckRow other(QStringLiteral("0000200"));
        other.dvNum = QStringLiteral("DV-2");
        addCheck(db(), other);
        addCheck(db(), CheckRow(QStringLiteral("0000100")));
        const auto shown = record(QStringLiteral("0000100"));
        QVERIFY(shown);

        fb::Transaction elsewhere(db());
        elsewhere.start();
        elsewhere.execute(change);
        // Only the first two rows commit. The third keeps its update open until the rollback
        // below, after the release has run.
        if (committed)
            elsewhere.commit();
        // The release is given the check number and voucher read before the change, as a window
        // showing stale data would pass them.
        const QString error = run([&](fb::Transaction &tr) {
            release::releaseCheck(tr, shown->checkNum, QDate(2024, 3, 8), QStringLiteral("PEDRO CRUZ"), shown->dvNum);
        });
        elsewhere.rollback();
        // The error must carry the row's reason and end with release::kNotReleased. The error text
        // is printed when the check fails.
        QVERIFY2(error.contains(message) && error.endsWith(QLatin1String(release::kNotReleased)), qPrintable(error));
        // Nothing was written: the check has no release time, and both vouchers are still
        // APPROVED.
        QVERIFY(checkColumn(db(), "0000100", "RELEASETIME").isNull());
        QCOMPARE(voucherStatus(db(), "DV-1"), QStringLiteral("APPROVED"));
        QCOMPARE(voucherStatus(db(), "DV-2"), QStringLiteral("APPROVED"));
    }

    void releaseOfANumberNotOnFileWritesNothing()
    {
        // The number is unknown but DV-1 exists; the release must still refuse and leave DV-1
        // APPROVED.
        const QString error = run([](fb::Transaction &tr) {
            release::releaseCheck(tr, QStringLiteral("0000999"), QDate(2024, 3, 8), QStringLiteral("X"),
                                  QStringLiteral("DV-1"));
        });
        QVERIFY(error.contains(QStringLiteral("0000999")));
        QCOMPARE(voucherStatus(db(), "DV-1"), QStringLiteral("APPROVED"));
    }

    // changeStatus writes STATUS and RECEIVEDBY and adds one CHECKHISTORY row. It does not touch
    // the amount, payee, release time or voucher.
    void changeStatusWritesStatusReceiverAndHistory()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000100")));
        addCheck(db(), CheckRow(QStringLiteral("0000101")));
        QCOMPARE(run([](fb::Transaction &tr) {
                     release::changeStatus(tr, QStringLiteral("0000100"), QStringLiteral("CANCELLED"),
                                           QStringLiteral("MARIA SANTOS"));
                 }),
                 QString());
        QCOMPARE(checkColumn(db(), "0000100", "STATUS").toString(), QStringLiteral("CANCELLED"));
        QCOMPARE(checkColumn(db(), "0000100", "RECEIVEDBY").toString(), QStringLiteral("MARIA SANTOS"));
        // Unlike a cancellation in the check writer, the amounts stay.
        QCOMPARE(checkColumn(db(), "0000100", "AMOUNT").toMoney(), pesos("1500.00"));
        QCOMPARE(checkColumn(db(), "0000100", "PAYEE").toString(), QStringLiteral("JUAN DELA CRUZ"));
        QVERIFY(checkColumn(db(), "0000100", "RELEASETIME").isNull());
        QCOMPARE(voucherStatus(db(), "DV-1"), QStringLiteral("APPROVED"));

        // selectOne fills h in SELECT order: NEWSTATUS, RECEIVEDBY, TRANDATETIME.
        QList<fb::Value> h;
        {
            fb::Transaction tr(db());
            tr.start();
            QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT NEWSTATUS, RECEIVEDBY, TRANDATETIME FROM CHECKHISTORY "
                                                     "WHERE CHECKNUM = '0000100'"), {}, h));
        }
        QCOMPARE(h[0].toString(), QStringLiteral("CANCELLED"));
        QCOMPARE(h[1].toString(), QStringLiteral("MARIA SANTOS"));
        QVERIFY(!h[2].isNull());
        QCOMPARE(historyRows(db(), "0000100"), 1);
        // The cancelled check leaves the listing, and 0000101 is still listed.
        QCOMPARE(listedNumbers(), QStringList{"0000101"});
    }

    // A check takes one status change only. The second attempt fails with an error the database
    // reports as a unique violation, and the first change stays as it was.
    void secondStatusChangeIsRefusedAndChangesNothing()
    {
        addCheck(db(), CheckRow(QStringLiteral("0000100")));
        QCOMPARE(run([](fb::Transaction &tr) {
                     release::changeStatus(tr, QStringLiteral("0000100"), QStringLiteral("ON HOLD"),
                                           QStringLiteral("MARIA SANTOS"));
                 }),
                 QString());
        // The flag stays false if changeStatus throws an fb::Error that is not a unique violation.
        // Any other exception leaves the test unhandled.
        bool unique = false;
        {
            fb::Transaction tr(db());
            tr.start();
            try {
                release::changeStatus(tr, QStringLiteral("0000100"), QStringLiteral("CANCELLED"),
                                      QStringLiteral("PEDRO CRUZ"));
                QFAIL("a second status change was stored");
            } catch (const fb::Error &e) {
                unique = e.isUniqueViolation();
            }
        }   // rolled back
        QVERIFY(unique);
        QCOMPARE(checkColumn(db(), "0000100", "STATUS").toString(), QStringLiteral("ON HOLD"));
        QCOMPARE(checkColumn(db(), "0000100", "RECEIVEDBY").toString(), QStringLiteral("MARIA SANTOS"));
        QCOMPARE(historyRows(db(), "0000100"), 1);
        QCOMPARE(scalar(db(), QStringLiteral("SELECT NEWSTATUS FROM CHECKHISTORY WHERE CHECKNUM = '0000100'")).toString(),
                 QStringLiteral("ON HOLD"));
        // A check ON HOLD is still unreleased, so it stays listed, as the "other status" row of
        // listTakesChecksWithoutReleaseTime expects.
        QCOMPARE(listedNumbers(), QStringList{"0000100"});
    }

    void statusChangeOfANumberNotOnFileWritesNothing()
    {
        // With an unknown number and an empty receiver, the error still names the number and no
        // history row is added.
        const QString error = run([](fb::Transaction &tr) {
            release::changeStatus(tr, QStringLiteral("0000999"), QStringLiteral("CANCELLED"), QString());
        });
        QVERIFY(error.contains(QStringLiteral("0000999")));
        QCOMPARE(checkstest::count(db(), QStringLiteral("CHECKHISTORY")), 0);
    }
};

QTEST_GUILESS_MAIN(TestReleaseChecks)
#include "tst_release_checks.moc"
