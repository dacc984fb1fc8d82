// Two workstations issuing checks through the local Firebird server.
#include "checks/CheckNumbering.h"
#include "checks/IssueCheck.h"
#include "fb/Error.h"
#include "../db/tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

class TestChecksServer : public QObject {
    Q_OBJECT

    static checks::CheckEntry entry(const QString &number, const QString &dvNum, const QString &payee)
    {
        checks::CheckEntry c;
        c.checkNum = number;
        c.bankCode = "LBP";
        c.acctNum = "ACCT-1";
        c.checkDate = QDate::currentDate();
        c.payee = payee;
        c.amount = pesos("1000.00");
        c.dvNum = dvNum;
        c.respCenter = "1011";
        c.allotment = "PS";
        return c;
    }

private slots:
    void sameNumberDrawnOnTwoWorkstations()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        auto first = server.connect();
        auto second = server.connect();
        addAccount(*first, "LBP", "ACCT-1", "100", "50000.00");
        addBooklet(*first, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(*first, Voucher("DV-1", "JUAN CRUZ"));
        addVoucher(*first, Voucher("DV-2", "PEDRO REYES"));

        // Both draw the same number and validate it before either stores its check.
        fb::Transaction a(*first), b(*second);
        QString readA, readB;
        a.start();
        b.start();
        const QString numA = checks::drawNextNumber(a, "ACCT-1", readA);
        const QString numB = checks::drawNextNumber(b, "ACCT-1", readB);
        QCOMPARE(numA, QStringLiteral("0001235"));
        QCOMPARE(numB, numA);
        QVERIFY(!checks::checkNumberUsed(a, numA));
        QVERIFY(!checks::checkNumberUsed(b, numB));
        a.commit();
        b.commit();

        a.start();
        checks::issueCheck(a, entry(numA, "DV-1", "JUAN CRUZ"), readA);
        a.commit();

        b.start();
        try {
            checks::issueCheck(b, entry(numB, "DV-2", "PEDRO REYES"), readB);
            QFAIL("the second workstation stored the same number");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::kCheckNumberUsed);
        }
        b.rollback();

        QCOMPARE(count(*second, "CHECKS"), 1);
        QCOMPARE(scalar(*second, "SELECT PAYEE FROM CHECKS").toString(), QStringLiteral("JUAN CRUZ"));
        QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-2'").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(count(*second, "TRACKING"), 1);
        QCOMPARE(scalar(*second, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("49000.00"));

        // Validating now tells at once, and the next draw gives the following number.
        b.start();
        QVERIFY(checks::checkNumberUsed(b, numB));
        QCOMPARE(checks::drawNextNumber(b, "ACCT-1", readB), QStringLiteral("0001236"));
        b.commit();

        second.reset();
        first.reset();
    }

    // Workstation B read the queue before workstation A paid the voucher (or the payee line); B's
    // check for the same voucher is refused whole, naming A's check.
    void voucherPaidOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("paidLine");   // the payee line A's check pays, if any
        QTest::newRow("single payee") << "DV-1" << "JUAN CRUZ" << QString();
        QTest::newRow("one of three payee lines") << "DV-M" << "BEN REYES" << "2";
    }
    void voucherPaidOnAnotherWorkstation()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        QFETCH(QString, paidLine);
        ServerDatabase server(TestDatabase::FullSchema);
        auto first = server.connect();
        auto second = server.connect();
        addAccount(*first, "LBP", "ACCT-1", "100", "50000.00");
        addBooklet(*first, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(*first, Voucher("DV-1", "JUAN CRUZ"));
        addVoucher(*first, Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(*first, "DV-M", 1, "ANA", pesos("100.00"));
        addPayeeLine(*first, "DV-M", 2, "Ben Reyes", pesos("200.00"));
        addPayeeLine(*first, "DV-M", 3, "CARLOS", pesos("300.00"));

        fb::Transaction a(*first), b(*second);
        QString readA, readB;
        a.start();
        const QString numA = checks::drawNextNumber(a, "ACCT-1", readA);
        checks::issueCheck(a, entry(numA, dvNum, payee), readA);
        a.commit();

        b.start();
        const QString numB = checks::drawNextNumber(b, "ACCT-1", readB);
        QCOMPARE(numB, QStringLiteral("0001236"));
        try {
            checks::issueCheck(b, entry(numB, dvNum, payee), readB);
            QFAIL("the voucher was paid twice");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::alreadyPaidMessage(dvNum, numA));
            QVERIFY(e.text().contains(dvNum) && e.text().contains(numA));
        }
        b.rollback();

        // Nothing of B's check is stored, and its booklet number is still free.
        QCOMPARE(count(*second, "CHECKS"), 1);
        QCOMPARE(count(*second, "TRACKING"), 1);
        QCOMPARE(scalar(*second, "SELECT LASTNUM FROM BOOKLETS").toString(), numA);
        QCOMPARE(scalar(*second, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("49000.00"));
        if (paidLine.isEmpty()) {
            QCOMPARE(scalar(*second, "SELECT CHECKNUM FROM DV WHERE DVNUM = ?", {dvNum}).toString(), numA);
        } else {
            QCOMPARE(scalar(*second, "SELECT CHECKNUM FROM DVPAYEES WHERE DVNUM = ? AND LINENUM = 2", {dvNum}).toString(), numA);
            QCOMPARE(count(*second, "DVPAYEES WHERE CHECKNUM > ''"), 1);
            QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = ?", {dvNum}).toString(), QStringLiteral("CHECK_PRINTED"));
            // Another line of the same voucher is still paid as usual.
            b.start();
            checks::issueCheck(b, entry(numB, dvNum, "CARLOS"), readB);
            b.commit();
            QCOMPARE(scalar(*second, "SELECT CHECKNUM FROM DVPAYEES WHERE DVNUM = ? AND LINENUM = 3", {dvNum}).toString(), numB);
        }

        second.reset();
        first.reset();
    }
};

QTEST_GUILESS_MAIN(TestChecksServer)
#include "tst_checks_server.moc"
