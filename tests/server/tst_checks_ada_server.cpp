// Two workstations paying one voucher by ADA through the local Firebird server.
#include "checks/AdaIssue.h"
#include "checks/VoucherQueue.h"
#include "fb/Error.h"
#include "StaffAccounts.h"
#include "../db/tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

class TestChecksAdaServer : public QObject {
    Q_OBJECT

    static QString failure(fb::Transaction &tr, checks::AdaEntry &a)
    {
        try {
            checks::saveAda(tr, a);
        } catch (const fb::Error &e) {
            tr.rollback();
            return e.text();
        }
        return {};
    }

private slots:
    // The first workstation's save is not committed yet when the second saves, or is committed
    // before the second saves; either way the second is told and stores nothing.
    void oneVoucherTwoWorkstations_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<bool>("firstCommitted");
        QTest::addColumn<QString>("message");
        const QString busy = "Voucher %1 is being paid at another workstation. The ADA was not stored.";
        const QString paid = "Voucher %1 is already paid. The ADA was not stored.";
        QTest::newRow("single payee, at once") << "DV-1" << "JUAN CRUZ" << false << busy.arg("DV-1");
        QTest::newRow("single payee, after") << "DV-1" << "JUAN CRUZ" << true << paid.arg("DV-1");
        QTest::newRow("payee line, at once") << "DV-M" << "BEN REYES" << false << busy.arg("DV-M");
        QTest::newRow("payee line, after") << "DV-M" << "BEN REYES" << true << paid.arg("DV-M");
    }
    void oneVoucherTwoWorkstations()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        QFETCH(bool, firstCommitted);
        QFETCH(QString, message);

        ServerDatabase server(TestDatabase::FullSchema);
        auto first = server.connect();
        auto second = server.connect();
        addAccount(*first, "LBP", "ACCT-1", "100", "50000.00");
        addVoucher(*first, Voucher("DV-1", "JUAN CRUZ"));
        addVoucher(*first, Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(*first, "DV-M", 1, "ANA", pesos("100.00"));
        addPayeeLine(*first, "DV-M", 2, "BEN REYES", pesos("200.00"));

        fb::Transaction a(*first), b(*second);
        a.start();
        b.start();
        checks::AdaEntry mine = adaEntry({}, dvNum, payee);
        checks::saveAda(a, mine);
        if (firstCommitted)
            a.commit();
        checks::AdaEntry theirs = adaEntry({}, dvNum, payee);
        QCOMPARE(failure(b, theirs), message);
        if (!firstCommitted)
            a.commit();

        QCOMPARE(count(*second, "ADA"), 1);
        QCOMPARE(scalar(*second, "SELECT ADANUM FROM ADA").toString(), mine.adaNum);
        // The refused save drew its own number, which the sequence does not give back.
        QCOMPARE(theirs.adaNum, QStringLiteral("00002"));
    }

    // A clerk through the server pays two lines of one person by two ADAs: each ADA marks exactly
    // its line (the queue row's line; by name alone the first unpaid line), and cancelling one ADA
    // gives back exactly its line while the other stays paid.
    void adaPaysExactlyItsPayeeLineAsClerk()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "50000.00");
            addVoucher(*admin, Voucher("DV-M", "VARIOUS", "3500.00"));
            addPayeeLine(*admin, "DV-M", 1, "ANA LIM", pesos("1000.00"));
            addPayeeLine(*admin, "DV-M", 2, "ANA LIM", pesos("2000.00"));
            addPayeeLine(*admin, "DV-M", 3, "BEN REYES", pesos("500.00"));
        }
        auto clerk = staff.connect(server.name(), StaffAccounts::Clerk);
        const auto run = [&](const std::function<void(fb::Transaction &)> &step) { committed(*clerk, step); };
        const auto queue = [&] {
            QStringList out;
            run([&](fb::Transaction &tr) {
                for (const checks::QueueRow &r : checks::loadVoucherQueue(tr))
                    out << QStringLiteral("%1/%2/%3").arg(r.dvNum).arg(r.lineNum).arg(r.payee);
            });
            return out;
        };
        const auto lines = [&] {
            QStringList out;
            fb::Transaction tr(*clerk);
            tr.start();
            fb::Query q(tr, "SELECT LINENUM, COALESCE(STATUS, '-') FROM DVPAYEES ORDER BY LINENUM");
            while (q.next())
                out << q[0].toString() + "/" + q[1].toString();
            return out;
        };
        QCOMPARE(queue(), QStringList({"DV-M/1/ANA LIM", "DV-M/2/ANA LIM", "DV-M/3/BEN REYES"}));
        QCOMPARE(lines(), QStringList({"1/-", "2/-", "3/-"}));

        // The second line, as its queue row names it.
        checks::AdaEntry second = adaEntry({}, "DV-M", "ANA LIM");
        second.amount = pesos("2000.00");
        second.payeeLine = 2;
        run([&](fb::Transaction &tr) { checks::saveAda(tr, second); });
        QCOMPARE(lines(), QStringList({"1/-", "2/PRINTED", "3/-"}));
        QCOMPARE(scalar(*clerk, "SELECT PAYEELINE FROM ADA WHERE ADANUM = ?", {second.adaNum}).toInt(), 2);

        // By name alone: the first unpaid line of the name, and no other.
        checks::AdaEntry first = adaEntry({}, "DV-M", "ana lim");
        first.amount = pesos("1000.00");
        run([&](fb::Transaction &tr) { checks::saveAda(tr, first); });
        QCOMPARE(lines(), QStringList({"1/PRINTED", "2/PRINTED", "3/-"}));
        // A third ADA for the person finds no unpaid line of the name.
        checks::AdaEntry third = adaEntry({}, "DV-M", "ANA LIM");
        fb::Transaction refused(*clerk);
        refused.start();
        QCOMPARE(failure(refused, third), QStringLiteral("Voucher DV-M is already paid. The ADA was not stored."));

        // Cancelling the ADA of line 2 gives back line 2 only.
        run([&](fb::Transaction &tr) { checks::cancelAda(tr, second.adaNum, "Paid twice"); });
        QCOMPARE(lines(), QStringList({"1/PRINTED", "2/-", "3/-"}));
        clerk.reset();
    }

    // Two vouchers paid from one account at the same moment: the second is told to try again once
    // the first has stored its payment, and then goes through.
    void oneAccountTwoWorkstations()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        auto first = server.connect();
        auto second = server.connect();
        addAccount(*first, "LBP", "ACCT-1", "100", "50000.00");
        addVoucher(*first, Voucher("DV-1", "JUAN CRUZ"));
        addVoucher(*first, Voucher("DV-2", "PEDRO REYES"));

        fb::Transaction a(*first), b(*second);
        a.start();
        b.start();
        checks::AdaEntry mine = adaEntry({}, "DV-1", "JUAN CRUZ");
        checks::saveAda(a, mine);
        checks::AdaEntry theirs = adaEntry({}, "DV-2", "PEDRO REYES");
        QCOMPARE(failure(b, theirs), QStringLiteral("Another workstation is storing a payment from account ACCT-1 at "
                                                    "this moment. The ADA was not stored; please try again."));
        a.commit();
        QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-2'").toString(), QStringLiteral("APPROVED"));

        b.start();
        checks::saveAda(b, theirs);
        b.commit();
        QCOMPARE(count(*second, "ADA"), 2);
        QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-2'").toString(), QStringLiteral("PRINTED"));
    }
};

QTEST_GUILESS_MAIN(TestChecksAdaServer)
#include "tst_checks_ada_server.moc"
