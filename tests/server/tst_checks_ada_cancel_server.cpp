// Cancelling ADAs through the local Firebird server as the office's staff accounts: a clerk's
// cancellation stored with the clerk's name, a viewer refused, and two workstations cancelling one
// ADA: one cancellation stored, the other refused.
#include "checks/AdaIssue.h"
#include "fb/Error.h"
#include "fb/ServiceManager.h"
#include "../db/tst_checks_fixture.h"
#include <QRandomGenerator>
#include <QtTest>

using namespace checkstest;

// Each test function gets a fresh server database, an owner connection and two roles from init();
// the staff logins made during the test are dropped in cleanup().
class TestChecksAdaCancelServer : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerDatabase> m_s;
    // The owner's connection, used for setup and for reading back results; it is closed in
    // cleanup() before the database it belongs to.
    std::unique_ptr<fb::Database> m_admin;
    QStringList m_accounts;   // server accounts made by the test, dropped at its end

    // Each call attaches its own service manager as SYSDBA and hands it to action; the attachment
    // ends on return.
    static void serverAccounts(const std::function<void(fb::ServiceManager &)> &action)
    {
        fb::ServiceManager svc;
        svc.attach(ServerDatabase::host(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        action(svc);
    }
    // A server account of its own for this test process, a program user of the role, and a
    // connection as that user.
    std::unique_ptr<fb::Database> staff(const QString &role)
    {
        // PTADA plus six upper-case hex digits from a 24-bit random value, for example 0x3f0a1
        // gives PTADA03F0A1, so concurrent test processes rarely share a name.
        const QString name =
            QStringLiteral("PTADA%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
        const QString password = QStringLiteral("pw%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        serverAccounts([&](fb::ServiceManager &svc) { svc.addUser(name, password); });
        // Recorded as soon as the server login exists, so cleanup() drops it even if a later step
        // in this method throws.
        m_accounts << name;
        // The USERS row gives the login one of the roles that init() inserts into ROLES.
        exec(*m_admin, "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, ?, ?)", {name, name, role});
        auto db = std::make_unique<fb::Database>();
        db->attach(m_s->name(), name, password);
        return db;
    }
    // Pays DV-1 by ADA as the owner and returns the number saveAda put into a.adaNum; on a fresh
    // database this is 00001.
    QString payDv1()
    {
        checks::AdaEntry a;
        a.bankCode = "LBP";
        a.acctNum = "ACCT-1";
        a.adaDate = QDate(2024, 3, 5);
        a.payee = "JUAN CRUZ";
        a.amount = pesos("100.00");
        a.dvNum = "DV-1";
        a.respCenter = "1011";
        fb::Transaction tr(*m_admin);
        tr.start();
        checks::saveAda(tr, a);
        tr.commit();
        return a.adaNum;
    }
    // Returns an empty string on success and leaves tr open for the caller to commit; on an
    // fb::Error it rolls tr back and returns the error's text, so after a failure the caller must
    // not commit.
    static QString failure(fb::Transaction &tr, const QString &adaNum)
    {
        try {
            checks::cancelAda(tr, adaNum, QStringLiteral("Wrong payee"));
        } catch (const fb::Error &e) {
            tr.rollback();
            return e.text();
        }
        return {};
    }

private slots:
    // QtTest runs init() before each test function and each data row, so every case starts from
    // its own database.
    void init()
    {
        m_s = std::make_unique<ServerDatabase>(TestDatabase::FullSchema);
        m_admin = m_s->connect();
        addAccount(*m_admin, "LBP", "ACCT-1", "100", "50000.00");
        addVoucher(*m_admin, Voucher("DV-1", "JUAN CRUZ"));
        // The clerk's role map holds two entries separated by CR LF; the viewer's holds only the
        // report entry. This difference is all that separates clerkCancels from viewerRefused.
        exec(*m_admin, "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('CLERK', "
                       "'Checks' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Report of ADA Issued')");
        exec(*m_admin, "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('VIEWER', 'Report of ADA Issued')");
    }
    // Order matters: the connection, then the database, then the logins. A deleteUser failure is
    // ignored so that the remaining logins are still dropped.
    void cleanup()
    {
        m_admin.reset();
        m_s.reset();
        serverAccounts([&](fb::ServiceManager &svc) {
            for (const QString &name : std::as_const(m_accounts)) {
                try {
                    svc.deleteUser(name);
                } catch (const fb::Error &) {
                }
            }
        });
        m_accounts.clear();
    }

    void clerkCancels()
    {
        const QString number = payDv1();
        auto clerk = staff("CLERK");
        fb::Transaction tr(*clerk);
        tr.start();
        QVERIFY(checks::mayCancelAda(tr));
        QCOMPARE(failure(tr, number), QString());
        tr.commit();
        QCOMPARE(scalar(*m_admin, "SELECT STATUS FROM ADA").toString(), QStringLiteral("CANCELLED"));
        // Compared in upper case against the name of the login that cancelled.
        QCOMPARE(scalar(*m_admin, "SELECT CANCELLEDBY FROM ADA").toString(), clerk->user().toUpper());
        QCOMPARE(scalar(*m_admin, "SELECT CANCELREASON FROM ADA").toString(), QStringLiteral("Wrong payee"));
        // Cancelling returns the voucher to APPROVED; in viewerRefused it stays PRINTED.
        QCOMPARE(scalar(*m_admin, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("APPROVED"));
    }

    void viewerRefused()
    {
        const QString number = payDv1();
        auto viewer = staff("VIEWER");
        fb::Transaction tr(*viewer);
        tr.start();
        QVERIFY(!checks::mayCancelAda(tr));
        QCOMPARE(failure(tr, number), QStringLiteral("You are not allowed to cancel ADAs."));
        // A refused cancellation leaves the ADA's status empty.
        QCOMPARE(scalar(*m_admin, "SELECT COALESCE(STATUS, '') FROM ADA").toString(), QString());
        QCOMPARE(scalar(*m_admin, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("PRINTED"));
    }

    // The first workstation's cancellation is not committed yet, or is committed, when the second
    // cancels: the second is refused either way and one cancellation is stored.
    void twoWorkstations_data()
    {
        QTest::addColumn<bool>("firstCommitted");
        QTest::addColumn<QString>("message");
        QTest::newRow("at once") << false
                                 << "ADA 00001 is being changed at another workstation. It was not cancelled; please try again.";
        QTest::newRow("after") << true << "ADA 00001 has already been cancelled.";
    }
    void twoWorkstations()
    {
        QFETCH(bool, firstCommitted);
        QFETCH(QString, message);
        // The expected messages name ADA 00001, so this checks that payDv1 produced that number.
        QCOMPARE(payDv1(), QStringLiteral("00001"));
        auto first = staff("CLERK");
        auto second = staff("CLERK");
        // Both transactions start before either one cancels, so the second cannot see the first's
        // uncommitted change.
        fb::Transaction a(*first), b(*second);
        a.start();
        b.start();
        QCOMPARE(failure(a, "00001"), QString());
        if (firstCommitted)
            a.commit();
        // Without the first commit the second meets the row the first is changing; after it, the
        // second sees the ADA already cancelled.
        QCOMPARE(failure(b, "00001"), message);
        if (!firstCommitted)
            a.commit();
        // Either way the cancellation that was stored is the first workstation's.
        QCOMPARE(scalar(*m_admin, "SELECT CANCELLEDBY FROM ADA").toString(), first->user().toUpper());
        QCOMPARE(scalar(*m_admin, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("APPROVED"));
    }
};

QTEST_GUILESS_MAIN(TestChecksAdaCancelServer)
#include "tst_checks_ada_cancel_server.moc"
