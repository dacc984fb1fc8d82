/*
 * Tests for what happens to a stored check when it is cancelled, corrected, reprinted or linked to
 * a voucher, and how the voucher, its payee lines, the booklet, the account balance and the
 * voucher queue follow. Each test starts from init's database, where check 0001235 has already
 * been issued for DV-1 through issueCheck. Every database step runs in its own committed
 * transaction through run, so each assertion reads committed data. Expected values come from the
 * fixed entry() values, which are traced in the comments below.
 */
#include "checks/CheckChanges.h"
#include "checks/IssueCheck.h"
#include "checks/VoucherQueue.h"
#include "core/Dates.h"
#include "fb/Error.h"
#include "tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

// Each slot gets a fresh database from init, and cleanup drops it, so no test depends on another.
class TestChecksChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Gross 5000.00 against a net amount of 4500.00, with every withholding and deduction field
    // set to a distinct nonzero value. This lets the cancel test see which fields cancelCheck
    // zeroes and which it keeps.
    static checks::CheckEntry entry(const QString &number, const QString &dvNum, const QString &payee)
    {
        checks::CheckEntry c;
        c.checkNum = number;
        c.bankCode = "LBP";
        c.acctNum = "ACCT-1";
        c.checkDate = QDate(2024, 3, 5);
        c.payee = payee;
        c.amount = pesos("4500.00");
        c.dvNum = dvNum;
        c.respCenter = "1011";
        c.allotment = "PS";
        c.gross = pesos("5000.00");
        c.wtax10 = pesos("10.00");
        c.wtax8 = pesos("8.00");
        c.wtax5 = pesos("5.00");
        c.wtax3 = pesos("3.00");
        c.wtax2 = pesos("2.00");
        c.wtax1 = pesos("1.00");
        c.retention = pesos("50.00");
        c.lateDelivery = pesos("12.50");
        return c;
    }

    // Commits only when work returns. An fb::Error thrown inside work skips the commit and reaches
    // the caller, which is how the refusal tests catch it.
    void run(const std::function<void(fb::Transaction &)> &work)
    {
        fb::Transaction tr(db());
        tr.start();
        work(tr);
        tr.commit();
    }

    void issue(const checks::CheckEntry &c, const QString &lastRead)
    {
        run([&](fb::Transaction &tr) { checks::issueCheck(tr, c, lastRead); });
    }

    // run always assigns r, so the caller always sees the result that cancelCheck returned.
    checks::CancelResult cancel(const QString &number)
    {
        checks::CancelResult r{};
        run([&](fb::Transaction &tr) { r = checks::cancelCheck(tr, number); });
        return r;
    }

    QStringList queue()
    {
        QStringList out;
        run([&](fb::Transaction &tr) {
            for (const auto &r : checks::loadVoucherQueue(tr))
                out << r.dvNum + QLatin1Char('/') + r.payee;
        });
        return out;
    }

    // Stops the whole test run with qFatal on an unknown number. A test that expects absence calls
    // loadCheck directly instead, as loadGivesNothingForAnUnknownNumber does.
    checks::StoredCheck load(const QString &number)
    {
        std::optional<checks::StoredCheck> c;
        run([&](fb::Transaction &tr) { c = checks::loadCheck(tr, number); });
        if (!c)
            qFatal("check %s is not on file", qPrintable(number));
        return *c;
    }

    QString dvStatus(const QString &dv) { return scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = ?", {dv}).toString(); }
    QString dvCheckNum(const QString &dv) { return scalar(db(), "SELECT CHECKNUM FROM DV WHERE DVNUM = ?", {dv}).toString(); }
    QString lastNum() { return scalar(db(), "SELECT LASTNUM FROM BOOKLETS WHERE ACCTNUM = 'ACCT-1'").toString(); }
    core::Money balance() { return scalar(db(), "SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = 'ACCT-1'").toMoney(); }

private slots:
    // DV-M gets three payee lines that total its 600.00, so its payee lines, rather than the
    // voucher itself, are paid one check at a time.
    void init()
    {
        m_t = fullSchemaDatabase();
        addAccount(db(), "LBP", "ACCT-1", "100", "100000.00");
        addBooklet(db(), "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(db(), Voucher("DV-1", "JUAN CRUZ", "5000.00"));
        addVoucher(db(), Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(db(), "DV-M", 1, "ANA", pesos("100.00"));
        addPayeeLine(db(), "DV-M", 2, "BEN", pesos("200.00"));
        addPayeeLine(db(), "DV-M", 3, "CARLOS", pesos("300.00"));
        // Uses the booklet's last read number 0001234, so the booklet's LASTNUM becomes 0001235
        // and the balance drops to 95500.00. The init issue also writes the single TRACKING row
        // that later tests count.
        issue(entry("0001235", "DV-1", "JUAN CRUZ"), "0001234");
    }
    void cleanup() { m_t.reset(); }

    void cancelPutsTheVoucherBack_data()
    {
        QTest::addColumn<QString>("dvApproval");
        QTest::addColumn<QString>("ready");
        QTest::newRow("APPROVED") << "" << "APPROVED";
        QTest::newRow("MAYOR") << "MAYOR" << "MAYOR_APPROVED";
    }
    void cancelPutsTheVoucherBack()
    {
        QFETCH(QString, dvApproval);
        QFETCH(QString, ready);
        if (!dvApproval.isEmpty())
            setConfig(db(), "DVAPPROVAL", dvApproval);
        // DV-1 is already paid, so only DV-M's lines can be listed. Under MAYOR approval, DV-M's
        // APPROVED status is not ready, so mid(3) expects an empty queue.
        QCOMPARE(queue(), QStringList({"DV-M/ANA", "DV-M/BEN", "DV-M/CARLOS"}).mid(dvApproval.isEmpty() ? 0 : 3));

        QCOMPARE(cancel("0001235"), checks::CancelResult::Cancelled);

        const checks::StoredCheck c = load("0001235");
        QCOMPARE(c.payee, QStringLiteral("CANCELLED"));
        QCOMPARE(c.status, QStringLiteral("CANCELLED"));
        // Amount, gross and the 5, 3, 2 and 1 percent taxes are zeroed. The 8 and 10 percent
        // taxes, the retention and the late-delivery deduction keep their entered values.
        QCOMPARE(c.amount, core::Money());
        QCOMPARE(c.gross, core::Money());
        QCOMPARE(c.wtax5, core::Money());
        QCOMPARE(c.wtax3, core::Money());
        QCOMPARE(c.wtax2, core::Money());
        QCOMPARE(c.wtax1, core::Money());
        QCOMPARE(c.wtax8, pesos("8.00"));
        QCOMPARE(c.wtax10, pesos("10.00"));
        QCOMPARE(c.retention, pesos("50.00"));
        QCOMPARE(c.lateDelivery, pesos("12.50"));
        QCOMPARE(c.dvNum, QStringLiteral("DV-1"));
        QCOMPARE(c.respCenter, QStringLiteral("1011"));

        QCOMPARE(dvStatus("DV-1"), ready);
        QCOMPARE(dvCheckNum("DV-1"), QString());
        QVERIFY(queue().contains("DV-1/JUAN CRUZ"));
        // The number stays used; the balance no longer counts the check; no tracking row.
        QCOMPARE(lastNum(), QStringLiteral("0001235"));
        // 100000.00 - 4500.00 was counted at issue; once the check is cancelled, the account is
        // back at its opening balance.
        QCOMPARE(balance(), pesos("100000.00"));
        // The one TRACKING row is the one from the issue in init.
        QCOMPARE(count(db(), "TRACKING"), 1);
        QCOMPARE(count(db(), "CHECKHISTORY"), 0);
    }

    void cancellingAgainChangesNothing()
    {
        QCOMPARE(cancel("0001235"), checks::CancelResult::Cancelled);
        // Meanwhile another check paid the voucher.
        issue(entry("0001236", "DV-1", "JUAN CRUZ"), "0001235");
        // The second cancel must not free DV-1 from check 0001236, which now pays it.
        QCOMPARE(cancel("0001235"), checks::CancelResult::AlreadyCancelled);
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("PRINTED"));
        QCOMPARE(dvCheckNum("DV-1"), QStringLiteral("0001236"));
        QVERIFY(!queue().contains("DV-1/JUAN CRUZ"));
    }

    void cancellingANumberNeverStoredChangesNothing()
    {
        QCOMPARE(cancel("0001299"), checks::CancelResult::NotStored);
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("PRINTED"));
        QCOMPARE(dvCheckNum("DV-1"), QStringLiteral("0001235"));
        // A stored check that has not been cancelled has an empty status.
        QCOMPARE(load("0001235").status, QString());
    }

    // The cancelled check's payee line waits for its check again.
    void cancelledPayeeLineIsListedAgain()
    {
        issue(entry("0001236", "DV-M", "BEN"), "0001235");
        // One line of three is paid by a check, so the voucher is CHECK_PRINTED, not PRINTED.
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("CHECK_PRINTED"));
        QCOMPARE(cancel("0001236"), checks::CancelResult::Cancelled);
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("APPROVED"));
        // The result "/" requires an empty or NULL status and a CHECKNUM that is stored but trims
        // to empty. A NULL CHECKNUM would make the whole concatenation NULL.
        QCOMPARE(scalar(db(), "SELECT COALESCE(STATUS, '') || '/' || TRIM(CHECKNUM) FROM DVPAYEES WHERE LINENUM = 2")
                     .toString(),
                 QStringLiteral("/"));
        QCOMPARE(queue(), QStringList({"DV-M/ANA", "DV-M/BEN", "DV-M/CARLOS"}));
    }

    void correctionsAreSavedAgainstTheOpenedNumber()
    {
        run([](fb::Transaction &tr) { checks::storeFormatCode(tr, "0001235", "NEWSTOCK"); });
        exec(db(), "UPDATE CHECKS SET STATUS = 'STALE', RELEASETIME = '2024-03-06 09:00:00', RECEIVEDBY = 'PEDRO'");
        const checks::StoredCheck before = load("0001235");

        // The surrounding blanks test that the number is trimmed before it is saved. The voucher,
        // payee, amount, date and tax values all differ from the opened check.
        checks::CheckEntry c = entry(" 0001236 ", "DV-9", "JUAN DELA CRUZ");
        c.amount = pesos("4400.00");
        c.checkDate = QDate(2024, 3, 6);
        c.tin = "999";
        c.wtax5 = pesos("7.77");
        c.obrNum = "OBR-1";
        const QDateTime now(QDate(2024, 3, 7), QTime(8, 5, 9));
        run([&](fb::Transaction &tr) { checks::saveCorrections(tr, before, c, now); });

        // Still one row, so the correction renumbers the opened check in place of adding a second
        // one.
        QCOMPARE(count(db(), "CHECKS"), 1);
        const checks::StoredCheck after = load("0001236");
        QCOMPARE(after.payee, QStringLiteral("JUAN DELA CRUZ"));
        QCOMPARE(after.amount, pesos("4400.00"));
        QCOMPARE(after.checkDate, QDate(2024, 3, 6));
        QCOMPARE(after.dvNum, QStringLiteral("DV-9"));
        QCOMPARE(after.tin, QStringLiteral("999"));
        QCOMPARE(after.wtax5, pesos("7.77"));
        QCOMPARE(after.obrNum, QStringLiteral("OBR-1"));
        // TRANLOG is built from the given now, as month/day/year and 24-hour time followed by
        // "updated".
        QCOMPARE(scalar(db(), "SELECT TRANLOG FROM CHECKS").toString(), QStringLiteral("03/07/2024 08:05:09 updated"));
        // Status, format, write time and release data stay.
        QCOMPARE(after.status, QStringLiteral("STALE"));
        QCOMPARE(after.formatCode, QStringLiteral("NEWSTOCK"));
        QCOMPARE(after.releaseTime, before.releaseTime);
        QCOMPARE(after.releaseDate, before.releaseDate);
        QCOMPARE(after.receivedBy, QStringLiteral("PEDRO"));
        QCOMPARE(scalar(db(), "SELECT WRITETIME FROM CHECKS").toDateTime().isValid(), true);
        // Nothing else moves.
        QCOMPARE(lastNum(), QStringLiteral("0001235"));
        QCOMPARE(dvCheckNum("DV-1"), QStringLiteral("0001235"));
        // 100000.00 - 4400.00 = 95600.00.
        QCOMPARE(balance(), pesos("95600.00"));   // the corrected amount counts at once
        QCOMPARE(count(db(), "TRACKING"), 1);
    }

    // A corrected number goes with the payment: the payee line (or the voucher) paid by the check
    // carries the new number, so that cancelling the corrected check frees it again.
    void correctedNumberGoesWithItsPayeeLine_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("paidBy");   // the select of the number that records the payment
        QTest::newRow("payee line") << "DV-M" << "BEN" << "SELECT TRIM(CHECKNUM) FROM DVPAYEES WHERE LINENUM = 2";
        QTest::newRow("voucher") << "DV-2" << "ROSA" << "SELECT TRIM(CHECKNUM) FROM DV WHERE DVNUM = 'DV-2'";
    }
    void correctedNumberGoesWithItsPayeeLine()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        QFETCH(QString, paidBy);
        addVoucher(db(), Voucher("DV-2", "ROSA", "4500.00"));
        issue(entry("0001236", dvNum, payee), "0001235");
        QCOMPARE(scalar(db(), paidBy).toString(), QStringLiteral("0001236"));
        QVERIFY(!queue().contains(dvNum + "/" + payee));

        const checks::StoredCheck opened = load("0001236");
        // Copies the opened check's entered values, so the only change is the number.
        checks::CheckEntry corrected = opened;
        corrected.checkNum = "0001240";
        // Called without a moment, unlike the earlier correction.
        run([&](fb::Transaction &tr) { checks::saveCorrections(tr, opened, corrected); });
        QCOMPARE(scalar(db(), paidBy).toString(), QStringLiteral("0001240"));
        QVERIFY(!queue().contains(dvNum + "/" + payee));
        // The other lines and vouchers keep their numbers.
        QCOMPARE(dvCheckNum("DV-1"), QStringLiteral("0001235"));
        // In the payee-line case, only BEN's line carries a number (the new one). In the voucher
        // case, no payee line carries one.
        QCOMPARE(count(db(), "DVPAYEES WHERE COALESCE(TRIM(CHECKNUM), '') <> ''"), dvNum == "DV-M" ? 1 : 0);

        QCOMPARE(cancel("0001240"), checks::CancelResult::Cancelled);
        QCOMPARE(scalar(db(), paidBy).toString(), QString());
        QVERIFY(queue().contains(dvNum + "/" + payee));
        QCOMPARE(dvStatus(dvNum), QStringLiteral("APPROVED"));
    }

    void correctionToAnotherChecksNumberIsRefused()
    {
        issue(entry("0001236", "DV-M", "ANA"), "0001235");
        const checks::StoredCheck opened = load("0001235");
        try {
            // The opened 0001235 is asked to become 0001236, which the issue just above stored.
            run([&](fb::Transaction &tr) { checks::saveCorrections(tr, opened, entry("0001236", "DV-1", "X"), {}); });
            QFAIL("saved over another check");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::kCheckNumberUsed);
        }
        // The refusal left the opened check's payee as it was.
        QCOMPARE(load("0001235").payee, QStringLiteral("JUAN CRUZ"));
    }

    void correctionOfACheckNoLongerOnFileIsReported()
    {
        try {
            // A default-constructed StoredCheck with only its number set stands for a check that
            // was deleted after it was opened.
            checks::StoredCheck gone;
            gone.checkNum = "0009999";
            run([&](fb::Transaction &tr) { checks::saveCorrections(tr, gone, entry("0009999", "DV-1", "X")); });
            QFAIL("reported as saved");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::kCheckNotOnFile);
        }
    }

    // Another workstation cancelled the check, or changed its values, after this one opened it:
    // the corrections on screen would write the old values back, so nothing is written.
    void correctionAfterAnotherWorkstationsChangeIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "" << checks::kCorrectCancelledCheck;
        QTest::newRow("amount corrected") << "UPDATE CHECKS SET AMOUNT = 4000" << checks::kCheckChangedSinceOpened;
        QTest::newRow("payee corrected") << "UPDATE CHECKS SET PAYEE = 'JUAN C. CRUZ'" << checks::kCheckChangedSinceOpened;
        QTest::newRow("status set") << "UPDATE CHECKS SET STATUS = 'STALE'" << checks::kCheckChangedSinceOpened;
    }
    void correctionAfterAnotherWorkstationsChangeIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        // The snapshot is taken before the other change, as a second workstation would hold it.
        const checks::StoredCheck opened = load("0001235");
        if (change.isEmpty())
            QCOMPARE(cancel("0001235"), checks::CancelResult::Cancelled);
        else
            exec(db(), change);
        // The values after the change, to show that the refused save did not overwrite them.
        const checks::StoredCheck changed = load("0001235");
        const QString tranlog = scalar(db(), "SELECT TRANLOG FROM CHECKS").toString();
        try {
            // The entry repeats the original values, so the refusal comes from comparing with the
            // opened snapshot, not from the entered data.
            run([&](fb::Transaction &tr) { checks::saveCorrections(tr, opened, entry("0001235", "DV-1", "JUAN CRUZ")); });
            QFAIL("the corrections were saved");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(load("0001235").payee, changed.payee);
        QCOMPARE(load("0001235").amount, changed.amount);
        QCOMPARE(scalar(db(), "SELECT TRANLOG FROM CHECKS").toString(), tranlog);
    }

    void loadGivesNothingForAnUnknownNumber()
    {
        run([](fb::Transaction &tr) { QVERIFY(!checks::loadCheck(tr, "0001299")); });
    }

    void releaseLine()
    {
        checks::StoredCheck c = load("0001235");
        // A check with no release data gives an empty line.
        QCOMPARE(checks::releaseLine(c), QString());
        exec(db(), "UPDATE CHECKS SET RELEASEDATE = '2024-03-05', RELEASETIME = '2024-03-05 14:30:00', "
                   "RECEIVEDBY = ' PEDRO PENDUKO '");
        c = load("0001235");
        // The date is month/day/year, then two blanks, a 12-hour time with AM or PM, and the
        // receiver trimmed of surrounding blanks.
        QCOMPARE(checks::releaseLine(c), QStringLiteral("RELEASED 03/05/2024  02:30 PM PEDRO PENDUKO"));
    }

    void reprintStoresTheFormatOnly()
    {
        const QString before = scalar(db(), "SELECT TRANLOG FROM CHECKS").toString();
        run([](fb::Transaction &tr) { checks::storeFormatCode(tr, "0001235", "NEWSTOCK"); });
        QCOMPARE(load("0001235").formatCode, QStringLiteral("NEWSTOCK"));
        // An empty format code clears the stored one rather than being ignored.
        run([](fb::Transaction &tr) { checks::storeFormatCode(tr, "0001235", ""); });
        QCOMPARE(load("0001235").formatCode, QString());
        // Neither call touched TRANLOG, the booklet or TRACKING.
        QCOMPARE(scalar(db(), "SELECT TRANLOG FROM CHECKS").toString(), before);
        QCOMPARE(lastNum(), QStringLiteral("0001235"));
        QCOMPARE(count(db(), "TRACKING"), 1);
    }

    void attachVoucherAndHandWrittenNumber()
    {
        // Only the check's voucher number changes; the voucher rows are not checked here.
        run([](fb::Transaction &tr) { checks::attachVoucher(tr, "0001235", "DV-7"); });
        QCOMPARE(load("0001235").dvNum, QStringLiteral("DV-7"));

        // A hand-written number takes the voucher out of the queue without a CHECKS row and
        // without changing its status.
        run([](fb::Transaction &tr) { checks::setVoucherCheckNumber(tr, "DV-M", "H-001"); });
        QCOMPARE(dvCheckNum("DV-M"), QStringLiteral("H-001"));
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("APPROVED"));
        QVERIFY(!queue().contains("DV-M/ANA"));
        QCOMPARE(count(db(), "CHECKS"), 1);
        // An empty number leaves the voucher in the queue.
        run([](fb::Transaction &tr) { checks::setVoucherCheckNumber(tr, "DV-M", ""); });
        // All three DV-M lines are listed again, ANA among them.
        QVERIFY(queue().contains("DV-M/ANA"));
    }
};

QTEST_GUILESS_MAIN(TestChecksChanges)
#include "tst_checks_changes.moc"
