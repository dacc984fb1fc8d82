/*
 * Tests issuing checks and ADAs against a database built with the program's full schema, rebuilt
 * for each test function by init and dropped by cleanup. Every test starts from the same rows:
 * account ACCT-1 with 100,000.00, a booklet whose last number is 0001234, voucher DV-1 of 5,000.00
 * without payee lines, and voucher DV-M of 600.00 split into three payee lines. Most tests call
 * checks::issueCheck through the issue helper, then read the results back as single values with
 * the fixture's scalar and count. The concurrency tests instead open a second connection and
 * interleave two transactions by hand, so the order of their start, issue, commit and rollback
 * calls is what each test is about.
 */
#include "checks/AdaIssue.h"
#include "checks/IssueCheck.h"
#include "core/Dates.h"
#include "fb/Error.h"
#include "tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

// Each test function runs between init and cleanup, so no test sees rows, config entries or
// triggers left by another.
class TestChecksIssue : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    // Only valid between init and cleanup, because cleanup resets m_t.
    fb::Database &db() { return m_t->db(); }

    // Fills every field so that the entry passes validation and singlePayeeVoucher can compare
    // each stored column. The default amount of 4,500.00 differs from the gross of 5,000.00, which
    // shows which of the two is taken from the balance.
    static checks::CheckEntry entry(const QString &number, const QString &dvNum, const QString &payee,
                                    const char *amount = "4500.00")
    {
        checks::CheckEntry c;
        c.checkNum = number;
        c.bankCode = "LBP";
        c.acctNum = "ACCT-1";
        c.checkDate = QDate(2024, 3, 5);
        c.payee = payee;
        c.amount = pesos(amount);
        c.particulars = "Payment of supplies";
        c.remarks = "March delivery";
        c.sig1 = "MARIA SANTOS";
        c.sig1Pos = "City Treasurer";
        c.sig2 = "JOSE RIZAL";
        c.sig2Pos = "City Mayor";
        c.dvNum = dvNum;
        c.respCenter = "1011";
        c.allotment = "PS";
        c.acctCode = "5-02-03-010";
        c.tin = "123-456-789";
        c.gross = pesos("5000.00");
        // 5% of 5,000.00 is 250.00. The divided value is what singlePayeeVoucher expects to read
        // back as 223.21.
        c.wtax5 = pesos("5000.00").percent(5).dividedByVatFactor();   // 223.2142857.. kept unrounded
        // Four decimals on purpose; the stored column holds 44.64.
        c.wtax1 = pesos("44.6428");
        c.wtax10 = pesos("10.00");
        c.wtax8 = pesos("8.00");
        c.wtax3 = pesos("3.00");
        c.wtax2 = pesos("2.00");
        c.retention = pesos("50.00");
        c.lateDelivery = pesos("12.50");
        return c;
    }

    // Issues in a transaction of its own, as the check window does: commit, or roll back and rethrow.
    void issue(fb::Database &on, const checks::CheckEntry &c, const QString &lastRead,
               const QDateTime &now = QDateTime::currentDateTime())
    {
        fb::Transaction tr(on);
        tr.start();
        // lastRead is the booklet's last number as the caller read it. Callers pass the number
        // before the one issued, e.g. 0001234 for check 0001235.
        checks::issueCheck(tr, c, lastRead, now);
        tr.commit();
    }

    QString dvStatus(const QString &dv) { return scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = ?", {dv}).toString(); }
    QString dvCheckNum(const QString &dv) { return scalar(db(), "SELECT CHECKNUM FROM DV WHERE DVNUM = ?", {dv}).toString(); }
    // init adds a single booklet row for ACCT-1, so this reads its LASTNUM.
    QString lastNum() { return scalar(db(), "SELECT LASTNUM FROM BOOKLETS WHERE ACCTNUM = 'ACCT-1'").toString(); }
    core::Money balance() { return scalar(db(), "SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = 'ACCT-1'").toMoney(); }
    QString line(int n, const char *column)
    {
        // column and n are pasted into the SQL text, so only fixed column names from these tests
        // belong here. It always reads from voucher DV-M.
        return scalar(db(), QStringLiteral("SELECT %1 FROM DVPAYEES WHERE DVNUM = 'DV-M' AND LINENUM = %2")
                                .arg(QLatin1String(column)).arg(n)).toString();
    }

private slots:
    void init()
    {
        m_t = fullSchemaDatabase();
        // The booklet runs 0001201 to 0001250 with 0001234 last used, so 0001235 is the next
        // check. DV-M's lines add up to 100 + 200 + 300 = 600, its full amount.
        addAccount(db(), "LBP", "ACCT-1", "100", "100000.00");
        addBooklet(db(), "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(db(), Voucher("DV-1", "JUAN CRUZ", "5000.00"));
        addVoucher(db(), Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(db(), "DV-M", 1, "ANA", pesos("100.00"));
        // Stored in mixed case while most tests pay it as BEN REYES, so those tests rely on the
        // line being found regardless of letter case.
        addPayeeLine(db(), "DV-M", 2, "Ben Reyes", pesos("200.00"));
        addPayeeLine(db(), "DV-M", 3, "CARLOS", pesos("300.00"));
    }
    // Dropping the database here keeps the next init from seeing this test's rows.
    void cleanup() { m_t.reset(); }

    void validationStopsAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // An empty field means nothing is spoiled, and validationFailure returns an empty message.
        QTest::newRow("all good") << "" << "";
        QTest::newRow("bank") << "bank" << "Please select bank.";
        QTest::newRow("number") << "number" << "Please enter the check number.";
        QTest::newRow("payee of blanks") << "payee" << "Payee cannot be blank.";
        QTest::newRow("allotment") << "allotment" << "Allotment Class cannot be blank.";
        QTest::newRow("resp. center") << "respcenter" << "Responsibility Center is required.";
        QTest::newRow("amount 0.00") << "amount" << "Invalid amount.";
        QTest::newRow("negative amount") << "negative" << "Invalid amount.";
        QTest::newRow("amount beyond words") << "huge" << "Invalid amount.";
    }
    void validationStopsAtTheFirstFailure()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        checks::CheckEntry c = entry("0001235", "DV-1", "JUAN CRUZ");
        // Every field after the failing one is bad too: only the first failure is told.
        const QStringList order{"bank", "number", "payee", "allotment", "respcenter", "amount"};
        // Index in order of the first field to spoil. For "payee", from is 2: payee, allotment,
        // respcenter and amount are spoiled, while bank and number stay good, so only "Payee
        // cannot be blank." is expected. "negative" and "huge" give 6, so none of the six is
        // spoiled and only the amount is set below. The empty field gives 7.
        const int from = field == "negative" || field == "huge" ? order.size() : field.isEmpty() ? order.size() + 1 : order.indexOf(field);
        const auto bad = [&](const char *f) { return order.indexOf(QLatin1String(f)) >= from; };
        // Values of blanks only must count as missing, not just empty strings.
        if (bad("bank")) c.bankCode = "  ";
        if (bad("number")) c.checkNum = " ";
        if (bad("payee")) c.payee = "   ";
        if (bad("allotment")) c.allotment = "";
        if (bad("respcenter")) c.respCenter = " ";
        // A default Money is the "amount 0.00" case.
        if (bad("amount")) c.amount = core::Money();
        if (field == "negative") c.amount = pesos("-1.00");
        if (field == "huge") c.amount = pesos("1000000000000.00");
        QCOMPARE(checks::validationFailure(c), message);
    }

    void singlePayeeVoucher()
    {
        // A fixed time of day lets TRANLOG and WRITETIME be compared exactly.
        const QDateTime now(QDate::currentDate(), QTime(14, 30, 15));
        issue(db(), entry("0001235", "DV-1", "JUAN CRUZ"), "0001234", now);

        fb::Transaction tr(db());
        tr.start();
        fb::Query q(tr, "SELECT * FROM CHECKS");
        QVERIFY(q.next());
        QCOMPARE(q["CHECKNUM"].toString(), QStringLiteral("0001235"));
        QCOMPARE(q["BANKCODE"].toString(), QStringLiteral("LBP"));
        QCOMPARE(q["ACCTNUM"].toString(), QStringLiteral("ACCT-1"));
        QCOMPARE(q["CHECKDATE"].toDate(), QDate(2024, 3, 5));
        QCOMPARE(q["PAYEE"].toString(), QStringLiteral("JUAN CRUZ"));
        QCOMPARE(q["AMOUNT"].toMoney(), pesos("4500.00"));
        QCOMPARE(q["REMARKS"].toString(), QStringLiteral("Payment of supplies"));
        QCOMPARE(q["REMARKS2"].toString(), QStringLiteral("March delivery"));
        QCOMPARE(q["SIG1"].toString(), QStringLiteral("MARIA SANTOS"));
        QCOMPARE(q["SIG1POS"].toString(), QStringLiteral("City Treasurer"));
        QCOMPARE(q["SIG2"].toString(), QStringLiteral("JOSE RIZAL"));
        QCOMPARE(q["SIG2POS"].toString(), QStringLiteral("City Mayor"));
        QCOMPARE(q["DVNUM"].toString(), QStringLiteral("DV-1"));
        // The column holds an empty string, not null.
        QVERIFY(!q["STATUS"].isNull());
        QCOMPARE(q["STATUS"].toString(), QString());
        QCOMPARE(q["RESPCENTER"].toString(), QStringLiteral("1011"));
        QCOMPARE(q["ALLOTMENT"].toString(), QStringLiteral("PS"));
        QCOMPARE(q["ACCTCODE"].toString(), QStringLiteral("5-02-03-010"));
        QCOMPARE(q["OBRNUM"].toString(), QString());
        QCOMPARE(q["TIN"].toString(), QStringLiteral("123-456-789"));
        QCOMPARE(q["GROSS"].toMoney(), pesos("5000.00"));
        QCOMPARE(q["WTAX5"].toMoney(), pesos("223.21"));   // stored with two decimals
        QCOMPARE(q["WTAX1"].toMoney(), pesos("44.64"));
        QCOMPARE(q["WTAX10"].toMoney(), pesos("10.00"));
        QCOMPARE(q["WTAX8"].toMoney(), pesos("8.00"));
        QCOMPARE(q["WTAX3"].toMoney(), pesos("3.00"));
        QCOMPARE(q["WTAX2"].toMoney(), pesos("2.00"));
        QCOMPARE(q["RETENTION"].toMoney(), pesos("50.00"));
        QCOMPARE(q["LD"].toMoney(), pesos("12.50"));
        // Both columns take the issue time passed in, not the check date of 2024-03-05.
        QCOMPARE(q["TRANLOG"].toString(), core::toDateTimeText(now));
        QCOMPARE(q["FORMATCODE"].toString(), QString());
        QCOMPARE(q["WRITETIME"].toDateTime(), now);
        // No AUTORELEASE row exists, so the check is not released; see
        // releaseDateFollowsAutoRelease.
        QCOMPARE(q["RELEASEDATE"].toDate(), core::zeroDate());
        QVERIFY(q["RELEASETIME"].isNull());
        QVERIFY(!q.next());
        tr.commit();

        // DV-1 has no payee lines, so the voucher itself is marked paid and carries the check
        // number, while no payee line changes.
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("PRINTED"));
        QCOMPARE(dvCheckNum("DV-1"), QStringLiteral("0001235"));
        QCOMPARE(count(db(), "DVPAYEES WHERE STATUS IS NOT NULL OR CHECKNUM IS NOT NULL"), 0);
        // 100,000.00 − 4,500.00: the check amount is deducted, not the gross of 5,000.00.
        QCOMPARE(balance(), pesos("95500.00"));
        QCOMPARE(lastNum(), QStringLiteral("0001235"));
        // Exactly one tracking row logs the new check in at the TREASURER station.
        QCOMPARE(count(db(), "TRACKING WHERE DOCNUMBER = '0001235' AND STATION = 'TREASURER' AND STATUS = 'IN' "
                             "AND LOGTIME IS NOT NULL"), 1);
        QCOMPARE(count(db(), "TRACKING"), 1);
    }

    // A voucher without payee lines names its check also when the clerk shortened the payee.
    void voucherWithoutLinesNamesItsCheckWhateverThePayeeText()
    {
        // J. CRUZ does not match the voucher's payee JUAN CRUZ, yet DV-1 is still updated.
        issue(db(), entry("0001235", "DV-1", "J. CRUZ"), "0001234");
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("PRINTED"));
        QCOMPARE(dvCheckNum("DV-1"), QStringLiteral("0001235"));
    }

    // A second check for a voucher (a voucher number typed by hand) or for a payee line that a
    // check already pays is refused whole; a line whose check was cancelled can be paid again.
    void paidVoucherOrLineIsNotPaidAgain_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::newRow("voucher") << "DV-1" << "JUAN CRUZ";
        QTest::newRow("voucher, other payee text") << "DV-1" << "J. CRUZ";
        QTest::newRow("payee line") << "DV-M" << "BEN REYES";
    }
    void paidVoucherOrLineIsNotPaidAgain()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        // 200.00 is taken from 100,000.00, which gives the 99,800.00 checked below.
        issue(db(), entry("0001235", dvNum, payee, "200.00"), "0001234");
        try {
            issue(db(), entry("0001236", dvNum, payee, "200.00"), "0001235");
            QFAIL("paid twice");
        } catch (const fb::Error &e) {
            // The message names both the voucher and the check that already paid it.
            QCOMPARE(e.text(), checks::alreadyPaidMessage(dvNum, "0001235"));
        }
        // The refused issue left no second check, did not advance the booklet and did not change
        // the balance.
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(lastNum(), QStringLiteral("0001235"));
        QCOMPARE(balance(), pesos("99800.00"));

        // Once that check is cancelled, the voucher or the line is paid by a new one.
        exec(db(), "UPDATE CHECKS SET STATUS = 'CANCELLED'");
        exec(db(), "UPDATE DV SET CHECKNUM = '', STATUS = 'APPROVED'");
        issue(db(), entry("0001236", dvNum, payee, "200.00"), "0001235");
        // The new number lands on the voucher or on the line, never on both.
        QCOMPARE(count(db(), "DV WHERE CHECKNUM = '0001236'") + count(db(), "DVPAYEES WHERE CHECKNUM = '0001236'"), 1);
    }

    // A voucher or payee line that an ADA paid ("PRINTED" without a check number) is not paid by a
    // check too; another line of the voucher still is.
    void paidByAdaIsNotPaidByCheck_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::newRow("voucher") << "DV-1" << "JUAN CRUZ";
        QTest::newRow("payee line") << "DV-M" << "ANA";
    }
    void paidByAdaIsNotPaidByCheck()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        // No ADA number is set here.
        checks::AdaEntry ada;
        ada.bankCode = "LBP";
        ada.acctNum = "ACCT-1";
        ada.adaDate = QDate(2024, 3, 5);
        ada.payee = payee;
        ada.amount = pesos("100.00");
        ada.dvNum = dvNum;
        ada.respCenter = "1011";
        {
            fb::Transaction tr(db());
            tr.start();
            checks::saveAda(tr, ada);
            tr.commit();
        }
        // Read after the ADA is saved, so the comparison below covers only the refused check.
        const core::Money afterAda = balance();
        try {
            issue(db(), entry("0001235", dvNum, payee, "100.00"), "0001234");
            QFAIL("paid by a check after an ADA");
        } catch (const fb::Error &e) {
            // Unlike alreadyPaidMessage, this text names no check, since the ADA left none.
            QCOMPARE(e.text(), QStringLiteral("Voucher %1 is already paid. The check was not issued.").arg(dvNum));
        }
        QCOMPARE(count(db(), "CHECKS"), 0);
        QCOMPARE(count(db(), "TRACKING"), 0);
        QCOMPARE(lastNum(), QStringLiteral("0001234"));
        QCOMPARE(balance(), afterAda);

        if (dvNum == QLatin1String("DV-M")) {
            issue(db(), entry("0001235", dvNum, "BEN REYES", "200.00"), "0001234");
            QCOMPARE(line(2, "CHECKNUM"), QStringLiteral("0001235"));
            QCOMPARE(line(1, "CHECKNUM"), QString());
            QCOMPARE(line(1, "STATUS"), QStringLiteral("PRINTED"));
        }
    }

    void issueWarnings_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("warnings");
        // An amount equal to the voucher's gives no warning; 0.01 more does.
        QTest::newRow("within the voucher") << "DV-1" << "JUAN CRUZ" << "5000.00" << QStringList();
        QTest::newRow("above the voucher")
            << "DV-1" << "JUAN CRUZ" << "5000.01"
            << QStringList{"The check amount of 5,000.01 is more than the voucher's amount of 5,000.00."};
        QTest::newRow("above the payee line")
            << "DV-M" << "Ben Reyes" << "250.00"
            << QStringList{"The check amount of 250.00 is more than the voucher's amount of 200.00."};
        // No voucher DV-X exists, so only the balance is checked: 100,000.00 − 100,000.01 = −0.01.
        QTest::newRow("no voucher, balance below zero")
            << "DV-X" << "ANYONE" << "100000.01"
            << QStringList{"The check would leave account ACCT-1 with a balance of -0.01."};
        // Both warnings, with the amount warning first: 100,000.00 − 1,000,000,000.00 =
        // −999,900,000.00.
        QTest::newRow("both")
            << "DV-1" << "JUAN CRUZ" << "1000000000.00"
            << QStringList{"The check amount of 1,000,000,000.00 is more than the voucher's amount of 5,000.00.",
                           "The check would leave account ACCT-1 with a balance of -999,900,000.00."};
    }
    void issueWarnings()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        QFETCH(QString, amount);
        QFETCH(QStringList, warnings);
        checks::CheckEntry c = entry("0001235", dvNum, payee);
        c.amount = *core::Money::parse(amount);
        fb::Transaction tr(db());
        tr.start();
        // The whole list is compared, so both order and count matter. Nothing is issued here.
        QCOMPARE(checks::issueWarnings(tr, c), warnings);
        tr.commit();
    }

    void releaseDateFollowsAutoRelease_data()
    {
        QTest::addColumn<QString>("autoRelease");   // "-" for no row
        QTest::addColumn<bool>("released");
        QTest::newRow("absent") << "-" << false;
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("N") << "N" << false;
        // Only an exact upper-case Y releases the check.
        QTest::newRow("y in lower case") << "y" << false;
    }
    void releaseDateFollowsAutoRelease()
    {
        QFETCH(QString, autoRelease);
        QFETCH(bool, released);
        if (autoRelease != "-")
            setConfig(db(), "AUTORELEASE", autoRelease);
        checks::CheckEntry c = entry("0001235", "DV-1", "JUAN CRUZ");
        c.checkDate = QDate::currentDate().addDays(-3);   // the day of issue counts, not the check date
        issue(db(), c, "0001234");
        // A released check is dated the day it was issued. An unreleased one keeps core::zeroDate.
        QCOMPARE(scalar(db(), "SELECT RELEASEDATE FROM CHECKS").toDate(),
                 released ? QDate::currentDate() : core::zeroDate());
        QVERIFY(scalar(db(), "SELECT RELEASETIME FROM CHECKS").isNull());
    }

    // After the first check, two lines are still unpaid. The voucher becomes CHECK_PRINTED and
    // keeps an empty check number, because each line carries its own. After all three lines are
    // paid it becomes PRINTED, and the balance is 100,000 − 200 − 100 − 300 = 99,400.00.
    void secondOfThreePayeeLines()
    {
        issue(db(), entry("0001235", "DV-M", "BEN REYES", "200.00"), "0001234");
        QCOMPARE(line(2, "STATUS"), QStringLiteral("PRINTED"));
        QCOMPARE(line(2, "CHECKNUM"), QStringLiteral("0001235"));
        for (int other : {1, 3}) {
            // No DVNUM filter is needed, because only DV-M has payee lines.
            QVERIFY(scalar(db(), QStringLiteral("SELECT STATUS FROM DVPAYEES WHERE LINENUM = %1").arg(other)).isNull());
            QVERIFY(scalar(db(), QStringLiteral("SELECT CHECKNUM FROM DVPAYEES WHERE LINENUM = %1").arg(other)).isNull());
        }
        // Two payees wait: the voucher has a check but is not paid.
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("CHECK_PRINTED"));
        QCOMPARE(dvCheckNum("DV-M"), QString());

        issue(db(), entry("0001236", "DV-M", "ANA", "100.00"), "0001235");
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("CHECK_PRINTED"));
        issue(db(), entry("0001237", "DV-M", "CARLOS", "300.00"), "0001236");
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("PRINTED"));
        QCOMPARE(dvCheckNum("DV-M"), QString());
        QCOMPARE(lastNum(), QStringLiteral("0001237"));
        QCOMPARE(balance(), pesos("99400.00"));
    }

    void paidLineWithAnotherStatusKeepsTheVoucherOpen()
    {
        exec(db(), "UPDATE DVPAYEES SET STATUS = 'HOLD' WHERE LINENUM = 3");
        issue(db(), entry("0001235", "DV-M", "ANA", "100.00"), "0001234");
        issue(db(), entry("0001236", "DV-M", "BEN REYES", "200.00"), "0001235");
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("CHECK_PRINTED"));
    }

    void checkWithoutVoucherChangesNoVoucher()
    {
        // An unknown voucher number is not refused. The check is stored and the booklet advances,
        // but no voucher changes.
        issue(db(), entry("0001235", "NO-SUCH-DV", "PEDRO", "10.00"), "0001234");
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("APPROVED"));
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("APPROVED"));
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(lastNum(), QStringLiteral("0001235"));
    }

    void formatCodeIsStored()
    {
        checks::CheckEntry c = entry("0001235", "DV-1", "JUAN CRUZ");
        c.formatCode = "NEWSTOCK";
        issue(db(), c, "0001234");
        // The default entry leaves this column empty, as singlePayeeVoucher shows.
        QCOMPARE(scalar(db(), "SELECT FORMATCODE FROM CHECKS").toString(), QStringLiteral("NEWSTOCK"));
    }

    void failureOfTheLastStatementLeavesNothing()
    {
        // Line 1 is paid already: this check would pay the voucher in full.
        exec(db(), "UPDATE DVPAYEES SET STATUS = 'PRINTED', CHECKNUM = '0001100' WHERE LINENUM IN (1, 3)");
        // The trigger makes every tracking insert fail. It is created in its own committed
        // transaction so that the issue below sees it.
        exec(db(), "CREATE EXCEPTION TEST_TRACKING_REFUSED 'tracking refused'");
        exec(db(), "CREATE TRIGGER TEST_TRACKING_FAILS FOR TRACKING BEFORE INSERT AS "
                   "BEGIN EXCEPTION TEST_TRACKING_REFUSED; END");

        try {
            issue(db(), entry("0001235", "DV-M", "BEN REYES", "200.00"), "0001234");
            QFAIL("the issue went through");
        } catch (const fb::Error &e) {
            QVERIFY2(e.text().contains("tracking refused"), qPrintable(e.text()));
        }
        // After the failed tracking insert, none of the earlier changes remain: no check row, the
        // line and voucher are untouched, and the balance and booklet are as before.
        QCOMPARE(count(db(), "CHECKS"), 0);
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("APPROVED"));
        QCOMPARE(dvCheckNum("DV-M"), QString());
        QVERIFY(scalar(db(), "SELECT STATUS FROM DVPAYEES WHERE LINENUM = 2").isNull());
        QVERIFY(scalar(db(), "SELECT CHECKNUM FROM DVPAYEES WHERE LINENUM = 2").isNull());
        QCOMPARE(balance(), pesos("100000.00"));
        QCOMPARE(lastNum(), QStringLiteral("0001234"));
        QCOMPARE(count(db(), "TRACKING"), 0);
    }

    void numberStoredByAnotherWorkstation()
    {
        // A second connection stands in for another workstation. Both transactions check the
        // number before either has stored it.
        auto other = m_t->connect();
        fb::Transaction mine(db()), theirs(*other);
        mine.start();
        theirs.start();
        // Both drew 0001235 and passed the uniqueness test.
        QVERIFY(!checks::checkNumberUsed(mine, "0001235"));
        QVERIFY(!checks::checkNumberUsed(theirs, "0001235"));
        // Theirs is stored and committed first, so mine can only learn of it when it inserts.
        checks::issueCheck(theirs, entry("0001235", "DV-M", "ANA", "100.00"), "0001234");
        theirs.commit();
        try {
            checks::issueCheck(mine, entry("0001235", "DV-1", "JUAN CRUZ"), "0001234");
            QFAIL("the duplicate went through");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::kCheckNumberUsed);
        }
        // Mine is rolled back after the error, leaving only ANA's check and DV-1 still APPROVED.
        mine.rollback();
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(scalar(db(), "SELECT PAYEE FROM CHECKS").toString(), QStringLiteral("ANA"));
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("APPROVED"));

        // Validating after the other check was stored tells at once.
        fb::Transaction again(db());
        again.start();
        // A transaction started after their commit sees the number as used.
        QVERIFY(checks::checkNumberUsed(again, "0001235"));
        QVERIFY(!checks::checkNumberUsed(again, "0001236"));
    }

    void numberBeingStoredByAnotherWorkstation()
    {
        auto other = m_t->connect();
        fb::Transaction mine(db()), theirs(*other);
        mine.start();
        theirs.start();
        // Theirs has inserted but not committed when mine tries the same number.
        checks::issueCheck(theirs, entry("0001235", "DV-M", "ANA", "100.00"), "0001234");
        try {
            checks::issueCheck(mine, entry("0001235", "DV-1", "JUAN CRUZ"), "0001234");
            QFAIL("the duplicate went through");
        } catch (const fb::Error &e) {
            // The uncommitted number is refused with the same message as a committed one.
            QCOMPARE(e.text(), checks::kCheckNumberUsed);
        }
        mine.rollback();
        // Mine is rolled back before theirs commits, and only their check remains.
        theirs.commit();
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("APPROVED"));
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestChecksIssue)
#include "tst_checks_issue.moc"
