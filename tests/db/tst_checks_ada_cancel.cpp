// Cancelling an advice to debit account: the ADA row, its voucher back in the queue (exactly its
// payee line on a voucher of several payees), and the refusals.
#include "checks/AdaIssue.h"
#include "checks/IssueCheck.h"
#include "checks/VoucherQueue.h"
#include "fb/Error.h"
#include "tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

class TestChecksAdaCancel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Stores an ADA as the ADA window does; gives its number.
    QString pay(const QString &dvNum, const QString &payee, const char *amount)
    {
        checks::AdaEntry a;
        a.bankCode = "LBP";
        a.acctNum = "ACCT-1";
        a.adaDate = QDate(2024, 3, 5);
        a.payee = payee;
        a.amount = pesos(amount);
        a.dvNum = dvNum;
        a.respCenter = "1011";
        fb::Transaction tr(db());
        tr.start();
        checks::saveAda(tr, a);
        tr.commit();
        return a.adaNum;
    }
    void issue(const QString &number, const QString &dvNum, const QString &payee, const char *amount,
               const QString &lastRead)
    {
        checks::CheckEntry c;
        c.checkNum = number;
        c.bankCode = "LBP";
        c.acctNum = "ACCT-1";
        c.checkDate = QDate(2024, 3, 6);
        c.payee = payee;
        c.amount = pesos(amount);
        c.dvNum = dvNum;
        fb::Transaction tr(db());
        tr.start();
        checks::issueCheck(tr, c, lastRead);
        tr.commit();
    }
    // Cancels on a connection; the refusal's text, or empty when the ADA was cancelled.
    static QString cancel(fb::Database &on, const QString &adaNum, const QString &reason = "Wrong account")
    {
        fb::Transaction tr(on);
        tr.start();
        try {
            checks::cancelAda(tr, adaNum, reason);
        } catch (const fb::Error &e) {
            return e.text();
        }
        tr.commit();
        return {};
    }

    QString dvStatus(const QString &dv) { return scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = ?", {dv}).toString(); }
    QString lineStatus(const QString &dv, int line)
    {
        return scalar(db(), "SELECT STATUS FROM DVPAYEES WHERE DVNUM = ? AND LINENUM = ?", {dv, QString::number(line)})
            .toString();
    }
    QStringList queue()
    {
        fb::Transaction tr(db());
        tr.start();
        QStringList out;
        for (const checks::QueueRow &r : checks::loadVoucherQueue(tr))
            out << r.dvNum + "/" + r.payee;
        return out;
    }
    // Every ADA, voucher and payee line as stored, to see that a refusal changed nothing.
    QStringList state()
    {
        QStringList out;
        fb::Transaction tr(db());
        tr.start();
        fb::Query q(tr, "SELECT 'ADA', ADANUM, 0, STATUS, CANCELREASON FROM ADA UNION ALL "
                        "SELECT 'DV', DVNUM, 0, STATUS, CHECKNUM FROM DV UNION ALL "
                        "SELECT 'LINE', DVNUM, LINENUM, STATUS, CHECKNUM FROM DVPAYEES ORDER BY 1, 2, 3");
        while (q.next())
            out << QStringList{q[0].toString(), q[1].toString(), q[2].toString(), q[3].toString(), q[4].toString()}
                       .join('|');
        return out;
    }
    std::optional<checks::StoredAda> load(const QString &adaNum)
    {
        fb::Transaction tr(db());
        tr.start();
        return checks::loadAda(tr, adaNum);
    }

private slots:
    void init()
    {
        m_t = fullSchemaDatabase();
        addAccount(db(), "LBP", "ACCT-1", "100", "100000.00");
        addBooklet(db(), "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(db(), Voucher("DV-1", "JUAN CRUZ", "5000.00"));
        addVoucher(db(), Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(db(), "DV-M", 1, "ANA", pesos("100.00"));
        addPayeeLine(db(), "DV-M", 2, "Ben Reyes", pesos("200.00"));
        addPayeeLine(db(), "DV-M", 3, "CARLOS", pesos("300.00"));
        exec(db(), "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('CLERK', 'Checks' || ASCII_CHAR(13) || ASCII_CHAR(10))");
        exec(db(), "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('VIEWER', "
                   "'Report of Checks Issued' || ASCII_CHAR(13) || ASCII_CHAR(10))");
        exec(db(), "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES ('clerk', 'JUAN P. DELA CRUZ', 'CLERK')");
        exec(db(), "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES ('AUDITOR', 'CARMELITA R. BAUTISTA', 'VIEWER')");
    }
    void cleanup() { m_t.reset(); }

    // An ADA that paid its voucher's own payee: cancelled with its reason, user and moment, the
    // amount kept, the balance as it was, and the voucher ready for payment again, by check too.
    void singlePayeeVoucherReturns()
    {
        const QString number = pay("DV-1", "JUAN CRUZ", "5000.00");
        const core::Money balanceBefore = scalar(db(), "SELECT BALANCE FROM BANKACCOUNTS").toMoney();
        QVERIFY(!queue().contains("DV-1/JUAN CRUZ"));

        const QDateTime before = scalar(db(), "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE").toDateTime();
        QCOMPARE(cancel(db(), number, "  Printed on the wrong account  "), QString());

        const std::optional<checks::StoredAda> ada = load(number);
        QVERIFY(ada && ada->cancelled());
        QCOMPARE(ada->status, QStringLiteral("CANCELLED"));
        QCOMPARE(ada->cancelReason, QStringLiteral("Printed on the wrong account"));
        QCOMPARE(ada->cancelledBy, QStringLiteral("SYSDBA"));
        QVERIFY(ada->cancelledAt >= before);
        QCOMPARE(ada->amount, pesos("5000.00"));
        QCOMPARE(ada->adaDate, QDate(2024, 3, 5));
        QCOMPARE(ada->respCenter, QStringLiteral("1011"));
        QCOMPARE(scalar(db(), "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), balanceBefore);

        QCOMPARE(dvStatus("DV-1"), QStringLiteral("APPROVED"));
        QCOMPARE(scalar(db(), "SELECT CHECKNUM FROM DV WHERE DVNUM = 'DV-1'").toString(), QString());
        QVERIFY(queue().contains("DV-1/JUAN CRUZ"));
        issue("0001235", "DV-1", "JUAN CRUZ", "5000.00", "0001234");
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("PRINTED"));
        QCOMPARE(scalar(db(), "SELECT CHECKNUM FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("0001235"));
    }

    // The ready status follows DVAPPROVAL, as for a cancelled check.
    void mayorApprovalReadyStatus()
    {
        exec(db(), "UPDATE DV SET STATUS = 'MAYOR_APPROVED'");
        setConfig(db(), "DVAPPROVAL", "MAYOR");
        const QString number = pay("DV-1", "JUAN CRUZ", "5000.00");
        QCOMPARE(cancel(db(), number), QString());
        QCOMPARE(dvStatus("DV-1"), QStringLiteral("MAYOR_APPROVED"));
    }

    // One payee of several: exactly that payee's line is unpaid again; the voucher that every line
    // had paid goes back to the ready status, or to "CHECK_PRINTED" while a check pays a line.
    void multiPayeeLineReturns_data()
    {
        QTest::addColumn<bool>("checkPaysFirstLine");
        QTest::addColumn<QString>("voucherAfter");
        QTest::newRow("all lines by ADA") << false << "APPROVED";
        QTest::newRow("first line by check") << true << "CHECK_PRINTED";
    }
    void multiPayeeLineReturns()
    {
        QFETCH(bool, checkPaysFirstLine);
        QFETCH(QString, voucherAfter);
        if (checkPaysFirstLine)
            issue("0001235", "DV-M", "ANA", "100.00", "0001234");
        else
            pay("DV-M", "ANA", "100.00");
        const QString ben = pay("DV-M", "BEN REYES", "200.00");
        pay("DV-M", "CARLOS", "300.00");
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("PRINTED"));

        QCOMPARE(cancel(db(), ben), QString());
        QCOMPARE(lineStatus("DV-M", 1), QStringLiteral("PRINTED"));
        QCOMPARE(lineStatus("DV-M", 2), QString());
        QCOMPARE(lineStatus("DV-M", 3), QStringLiteral("PRINTED"));
        QCOMPARE(dvStatus("DV-M"), voucherAfter);
        QVERIFY(queue().contains("DV-M/Ben Reyes"));

        // Payable again, by check; the voucher is fully paid once more.
        issue(checkPaysFirstLine ? "0001236" : "0001235", "DV-M", "BEN REYES", "200.00",
              checkPaysFirstLine ? "0001235" : "0001234");
        QCOMPARE(lineStatus("DV-M", 2), QStringLiteral("PRINTED"));
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("PRINTED"));
    }

    // A line whose ADA is cancelled while other lines wait keeps the voucher as it was.
    void partlyPaidVoucherKeepsItsStatus()
    {
        const QString ben = pay("DV-M", "BEN REYES", "200.00");
        QCOMPARE(cancel(db(), ben), QString());
        QCOMPARE(lineStatus("DV-M", 2), QString());
        QCOMPARE(dvStatus("DV-M"), QStringLiteral("APPROVED"));
    }

    // An ADA for no voucher, or for a voucher number on file nowhere, cancels alone.
    void adaWithoutVoucher()
    {
        const QString number = pay("100-2024-03-", "PEDRO PENDUKO", "75.00");
        const QStringList vouchers = state().filter(QRegularExpression("^(DV|LINE)\\|"));
        QCOMPARE(cancel(db(), number), QString());
        QCOMPARE(state().filter(QRegularExpression("^(DV|LINE)\\|")), vouchers);
        QVERIFY(load(number)->cancelled());
    }

    // Refusals: nothing changes.
    void refused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("no reason") << "SYSDBA" << "00001" << "   " << "Please enter the reason for cancelling the ADA.";
        QTest::newRow("reason too long") << "SYSDBA" << "00001" << QString(201, 'x')
                                         << "The reason may have at most 200 characters.";
        QTest::newRow("not on file") << "SYSDBA" << "00009" << "Wrong"
                                     << "The ADA number you entered is not on file.";
        QTest::newRow("already cancelled") << "SYSDBA" << "00002" << "Wrong" << "ADA 00002 has already been cancelled.";
        QTest::newRow("role without checks") << "AUDITOR" << "00001" << "Wrong" << "You are not allowed to cancel ADAs.";
        QTest::newRow("no program user") << "STRANGER" << "00001" << "Wrong" << "You are not allowed to cancel ADAs.";
    }
    void refused()
    {
        QFETCH(QString, user);
        QFETCH(QString, number);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        QCOMPARE(pay("DV-1", "JUAN CRUZ", "5000.00"), QStringLiteral("00001"));
        QCOMPARE(pay("DV-M", "ANA", "100.00"), QStringLiteral("00002"));
        QCOMPARE(cancel(db(), "00002"), QString());
        const QStringList before = state();

        auto on = m_t->connect(user);
        QCOMPARE(cancel(*on, number, reason), message);
        QCOMPARE(state(), before);
    }

    // The right comes from the role of the user the server knows, in any letter case of USERID.
    void clerkMayCancel()
    {
        const QString number = pay("DV-1", "JUAN CRUZ", "5000.00");
        auto clerk = m_t->connect("CLERK");
        QCOMPARE(cancel(*clerk, number, "Duplicate"), QString());
        QCOMPARE(load(number)->cancelledBy, QStringLiteral("CLERK"));
    }
};

QTEST_GUILESS_MAIN(TestChecksAdaCancel)
#include "tst_checks_ada_cancel.moc"
