// Secure mode on the office server: SQL roles per program role, nothing for PUBLIC, the program
// attaching with its user's role; proved through the program's units and through isql-fb.
#include "StaffAccounts.h"
#include "StaffWritePaths.h"
#include "TestDatabase.h"
#include "../db/DataModuleFixture.h"
#include "admin/TreasurerPassword.h"
#include "data/AdminPassword.h"
#include "data/DatabaseSetup.h"
#include "data/SchemaUpgrade.h"
#include "data/SecureMode.h"
#include "fb/ServiceManager.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace checkstest;
using data::secure::kAuditorRole;
using data::secure::kClerkRole;
using data::secure::kTreasurerRole;

namespace {

QString latin(const char *s) { return QString::fromLatin1(s); }

// Every right of every grantee on the database's objects, one line each, sorted.
QStringList privileges(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, QStringLiteral(
        "SELECT TRIM(RDB$USER) || ' ' || TRIM(RDB$PRIVILEGE) || ' ' || TRIM(RDB$RELATION_NAME) || ' ' "
        "|| COALESCE(RDB$GRANT_OPTION, 0) FROM RDB$USER_PRIVILEGES WHERE RDB$USER <> 'SYSDBA' "
        "AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND RDB$RELATION_NAME NOT STARTING WITH 'MON$' "
        "AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$' ORDER BY 1"));
    QStringList out;
    while (q.next())
        out << q[0].toString();
    return out;
}

// Runs one statement in isql-fb as the account; returns its output (exit status and text).
QString isql(const QString &database, const QString &user, const QString &password, const QString &role,
             const QString &statement, int *exitCode)
{
    QProcess p;
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-m"), QStringLiteral("-user"), user,
                        QStringLiteral("-password"), password};
    if (!role.isEmpty())
        args << QStringLiteral("-role") << role;
    args << database;
    p.start(QStringLiteral("isql-fb"), args);
    if (!p.waitForStarted())
        return QStringLiteral("isql-fb did not start");
    p.write((statement + QStringLiteral(";\nCOMMIT;\n")).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

class TestSecureMode : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerDatabase> m_server;
    std::unique_ptr<StaffAccounts> m_staff;

    std::unique_ptr<fb::Database> admin() { return m_server->connect(); }

private slots:
    void init()
    {
        m_server = std::make_unique<ServerDatabase>(TestDatabase::FullSchema);
        m_staff = std::make_unique<StaffAccounts>();
        auto db = admin();
        m_staff->addProgramUsers(*db);
        staffwrites::prepareWritePaths(*db);
        fb::Transaction tr(*db);
        tr.start();
        QList<fb::Value> row;
        if (!fb::selectOne(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'AUDITLOG'"), {}, row)) {
            // The trail's own step may not be there: a stand-in with one row.
            tr.execute(QStringLiteral("CREATE TABLE AUDITLOG (SEQNO BIGINT NOT NULL PRIMARY KEY, INFO VARCHAR(100))"));
            tr.commit();
            tr.start();
            tr.execute(QStringLiteral("INSERT INTO AUDITLOG (SEQNO, INFO) VALUES (1, 'first')"));
        }
        tr.commit();
    }
    void cleanup()
    {
        m_staff.reset();
        m_server.reset();
    }

    void securingTwiceChangesNothing()
    {
        const QString sysdba = QStringLiteral("SYSDBA");
        data::secureDatabase(m_server->name(), sysdba, ServerDatabase::sysdbaPassword());
        const QStringList once = privileges(*admin());
        for (const QString &line : once)
            QVERIFY2(!line.startsWith(QStringLiteral("PUBLIC ")), qPrintable(line));
        QVERIFY(once.contains(m_staff->user(StaffAccounts::Clerk) + QStringLiteral(" M ") + latin(kClerkRole) + QStringLiteral(" 0")));
        QVERIFY(once.contains(m_staff->user(StaffAccounts::Auditor) + QStringLiteral(" M ") + latin(kAuditorRole) + QStringLiteral(" 0")));
        QVERIFY(once.contains(m_staff->user(StaffAccounts::Treasurer) + QStringLiteral(" M ") + latin(kTreasurerRole) + QStringLiteral(" 2")));
        data::secureDatabase(m_server->name(), sysdba, ServerDatabase::sysdbaPassword());
        QCOMPARE(privileges(*admin()), once);

        // A staff account may not do it.
        try {
            data::secureDatabase(m_server->name(), m_staff->user(StaffAccounts::Treasurer),
                                 m_staff->password(StaffAccounts::Treasurer));
            QFAIL("a staff account secured the database");
        } catch (const fb::Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("SYSDBA or the owner")), qPrintable(e.text()));
        }
    }

    // Every write path works for the treasurer and the clerk, each logged in through the data
    // module (which attaches with the account's role).
    void everyWritePathWithTheRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("sqlRole");
        QTest::newRow("treasurer") << int(StaffAccounts::Treasurer) << latin(kTreasurerRole);
        QTest::newRow("clerk") << int(StaffAccounts::Clerk) << latin(kClerkRole);
    }
    void everyWritePathWithTheRole()
    {
        QFETCH(int, role);
        QFETCH(QString, sqlRole);
        const auto r = StaffAccounts::Role(role);
        data::secureDatabase(m_server->name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());

        Workstation ws(m_server->name());
        data::TDataModule1 dm;
        QSignalSpy failed(&dm, &data::TDataModule1::connectionStepsFailed);
        dm.setParams(m_staff->user(r), m_staff->password(r));
        dm.setConnected(true);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(ws.level(), data::lastUpgradeLevel());
        {
            fb::Transaction tr(dm.IBDatabase1());
            tr.start();
            QList<fb::Value> row;
            QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT TRIM(CURRENT_ROLE) FROM RDB$DATABASE"), {}, row));
            QCOMPARE(row[0].toString(), sqlRole);
        }
        QTemporaryDir dir;
        const QString failure = staffwrites::runWritePaths(dm.IBDatabase1(), dir.path(), r == StaffAccounts::Clerk,
                                                           {m_staff->user(r), sqlRole});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        dm.setConnected(false);

        // The administrator's next login keeps PUBLIC without rights.
        QCOMPARE(login(QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword()), QStringList());
        for (const QString &line : privileges(*admin()))
            QVERIFY2(!line.startsWith(QStringLiteral("PUBLIC ")), qPrintable(line));
    }

    // In a SQL client, with their own password, with and without their role, the clerk and the
    // auditor cannot change money, configuration or the trail, nor drop a table.
    void isqlRefusesStaffChanges()
    {
        const QStringList statements = {
            QStringLiteral("UPDATE CHECKS SET AMOUNT = 1"),
            QStringLiteral("UPDATE CONFIG SET PARAMVALUE = 'x'"),
            QStringLiteral("INSERT INTO CONFIG (PARAMNAME, PARAMVALUE) VALUES ('TREASPASS', 'x')"),
            QStringLiteral("DELETE FROM CONFIG"),
            QStringLiteral("UPDATE AUDITLOG SET SEQNO = SEQNO"),
            QStringLiteral("DELETE FROM AUDITLOG"),
            QStringLiteral("DROP TABLE CHECKS"),
        };
        const struct { StaffAccounts::Role role; const char *name; const char *sqlRole; } who[] = {
            {StaffAccounts::Clerk, "clerk", kClerkRole},
            {StaffAccounts::Clerk, "clerk without role", ""},
            {StaffAccounts::Auditor, "auditor", kAuditorRole},
            {StaffAccounts::Auditor, "auditor without role", ""},
        };
        data::secureDatabase(m_server->name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        const QStringList before = privileges(*admin());
        for (const auto &w : who) {
            for (const QString &st : statements) {
                // The clerk writes checks: with the role, the update of an amount is the clerk's.
                if (w.role == StaffAccounts::Clerk && *w.sqlRole && st.startsWith(QLatin1String("UPDATE CHECKS")))
                    continue;
                const QString what = QStringLiteral("%1: %2").arg(latin(w.name), st);
                int exitCode = 0;
                const QString out = isql(m_server->name(), m_staff->user(w.role), m_staff->password(w.role),
                                         latin(w.sqlRole), st, &exitCode);
                QVERIFY2(exitCode != 0, qPrintable(what + QStringLiteral("\n") + out));
                QVERIFY2(out.contains(QStringLiteral("no permission"), Qt::CaseInsensitive)
                             || out.contains(QStringLiteral("There is no privilege"), Qt::CaseInsensitive),
                         qPrintable(what + QStringLiteral("\n") + out));
            }
        }
        auto db = admin();
        QCOMPARE(count(*db, "AUDITLOG WHERE SEQNO = 1"), 1);
        QVERIFY(count(*db, "CONFIG") > 0);
        QCOMPARE(privileges(*db), before);
        QList<fb::Value> row;
        fb::Transaction tr(*db);
        tr.start();
        QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CHECKS'"), {}, row));
    }

    // The stored administrator password: the older form is read, and the administrator's next
    // login on the secure database rewrites it authenticated; an altered value is refused.
    void adminPasswordIsAuthenticatedOnceSecure()
    {
        const QString keyHex = QStringLiteral("8f1c2b7e4d9a06f35e21c8b4a7d0e9f61b3c5a7e9d2f4b6c8e0a1c3e5f7092b4");
        const QByteArray key = QByteArray::fromHex(keyHex.toLatin1());
        Workstation ws(m_server->name(), keyHex);
        const QString sysdba = QStringLiteral("SYSDBA");
        // In CONFIG on the open database, in the treasurer's own table once secure (never in both).
        bool secured = false;
        const auto stored = [&] {
            auto db = admin();
            const QString config = QStringLiteral("CONFIG WHERE PARAMNAME = 'BACKUPHASHXE4'");
            const QString apart = QStringLiteral("ADMINSECRETS WHERE PARAMNAME = 'BACKUPHASHXE4'");
            [&] { QCOMPARE(count(*db, secured ? config : apart), 0); }();
            return scalar(*db, QStringLiteral("SELECT PARAMVALUE FROM ") + (secured ? apart : config)).rawText();
        };
        const auto readBack = [&] {
            auto db = admin();
            fb::Transaction tr(*db);
            tr.start();
            return data::AdminPassword::read(tr, key);
        };
        QCOMPARE(login(sysdba, ServerDatabase::sysdbaPassword()), QStringList());
        QVERIFY(!data::AdminPassword::isAuthenticatedForm(stored()));
        QCOMPARE(readBack(), std::optional<QString>(ServerDatabase::sysdbaPassword()));

        data::secureDatabase(m_server->name(), sysdba, ServerDatabase::sysdbaPassword());
        secured = true;
        QVERIFY(!data::AdminPassword::isAuthenticatedForm(stored()));   // moved as it was
        QCOMPARE(readBack(), std::optional<QString>(ServerDatabase::sysdbaPassword()));   // the older form still reads
        QCOMPARE(login(sysdba, ServerDatabase::sysdbaPassword()), QStringList());
        const QString first = stored().trimmed();
        QVERIFY2(first.startsWith(QStringLiteral("$aes256gcm$1$")), qPrintable(first));
        QCOMPARE(readBack(), std::optional<QString>(ServerDatabase::sysdbaPassword()));
        QCOMPARE(login(sysdba, ServerDatabase::sysdbaPassword()), QStringList());
        QVERIFY2(stored().trimmed() != first, "a fresh nonce each time");

        // One character of the cipher text changed: refused, never a wrong password.
        QString altered = stored().trimmed();
        const int i = altered.size() - 10;
        altered[i] = altered[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        {
            auto db = admin();
            exec(*db, QStringLiteral("UPDATE ADMINSECRETS SET PARAMVALUE = ? WHERE PARAMNAME = 'BACKUPHASHXE4'"), {altered});
        }
        try {
            readBack();
            QFAIL("an altered value was read");
        } catch (const fb::Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("altered")), qPrintable(e.text()));
        }
    }

    // Once secure, the stored administrator password is readable by the treasurer's role only: the
    // clerk and the auditor, in a SQL client with and without their role, find it neither in its
    // own table nor in CONFIG, nor its value in the trail; the treasurer's program reads it (as
    // backup and restore do) and opens the server's services with it. Securing again moves nothing.
    void adminPasswordOnlyForTheTreasurer()
    {
        const QString keyHex = QStringLiteral("3a9d5e0c7b14f2a68e5d3c1b0a9f8e7d6c5b4a39281706f5e4d3c2b1a0918273");
        const QByteArray key = QByteArray::fromHex(keyHex.toLatin1());
        Workstation ws(m_server->name(), keyHex);
        const QString sysdba = QStringLiteral("SYSDBA");
        QCOMPARE(login(sysdba, ServerDatabase::sysdbaPassword()), QStringList());
        data::secureDatabase(m_server->name(), sysdba, ServerDatabase::sysdbaPassword());
        QCOMPARE(login(sysdba, ServerDatabase::sysdbaPassword()), QStringList());   // rewritten authenticated
        const auto storedNow = [&] {
            auto db = admin();
            return scalar(*db, QStringLiteral("SELECT PARAMVALUE FROM ADMINSECRETS WHERE PARAMNAME = 'BACKUPHASHXE4'")).rawText();
        };
        const QString value = storedNow().trimmed();
        QVERIFY2(value.startsWith(QStringLiteral("$aes256gcm$1$")), qPrintable(value));
        {
            auto db = admin();
            QCOMPARE(count(*db, "CONFIG WHERE PARAMNAME = 'BACKUPHASHXE4'"), 0);
            QCOMPARE(count(*db, "AUDITLOG WHERE OLDVALUES CONTAINING '$aes256gcm' OR NEWVALUES CONTAINING '$aes256gcm'"), 0);
            QVERIFY(count(*db, "AUDITLOG WHERE TABLENAME = 'ADMINSECRETS' AND NEWVALUES = 'PARAMVALUE=*****' || ASCII_CHAR(10)") > 0);
        }

        const struct { StaffAccounts::Role role; const char *name; const char *sqlRole; } who[] = {
            {StaffAccounts::Clerk, "clerk", kClerkRole},
            {StaffAccounts::Clerk, "clerk without role", ""},
            {StaffAccounts::Auditor, "auditor", kAuditorRole},
            {StaffAccounts::Auditor, "auditor without role", ""},
        };
        for (const auto &w : who) {
            int exitCode = 0;
            QString out = isql(m_server->name(), m_staff->user(w.role), m_staff->password(w.role), latin(w.sqlRole),
                               QStringLiteral("SELECT PARAMVALUE FROM ADMINSECRETS"), &exitCode);
            QVERIFY2(exitCode != 0 && out.contains(QStringLiteral("no permission"), Qt::CaseInsensitive),
                     qPrintable(latin(w.name) + QStringLiteral("\n") + out));
            QVERIFY2(!out.contains(QStringLiteral("aes256gcm")), qPrintable(out));
            if (!*w.sqlRole)
                continue;   // without a role CONFIG is closed altogether
            out = isql(m_server->name(), m_staff->user(w.role), m_staff->password(w.role), latin(w.sqlRole),
                       QStringLiteral("SELECT 'ROWS=' || COUNT(*) FROM CONFIG WHERE PARAMNAME = 'BACKUPHASHXE4'"), &exitCode);
            QVERIFY2(exitCode == 0 && out.contains(QStringLiteral("ROWS=0")), qPrintable(latin(w.name) + QStringLiteral("\n") + out));
        }
        // Through the program as the clerk: refused, not an empty password.
        {
            data::TDataModule1 dm;
            dm.setParams(m_staff->user(StaffAccounts::Clerk), m_staff->password(StaffAccounts::Clerk));
            dm.setConnected(true);
            fb::Transaction tr(dm.IBDatabase1());
            tr.start();
            try {
                data::AdminPassword::read(tr, key);
                QFAIL("the clerk read the administrator password");
            } catch (const fb::Error &e) {
                QVERIFY2(e.text().contains(QStringLiteral("no permission")), qPrintable(e.text()));
            }
        }
        // The treasurer, logged in through the program with the role, reads it and opens the
        // server's services with it, as backup and restore do.
        QString password;
        {
            data::TDataModule1 dm;
            dm.setParams(m_staff->user(StaffAccounts::Treasurer), m_staff->password(StaffAccounts::Treasurer));
            dm.setConnected(true);
            fb::Transaction tr(dm.IBDatabase1());
            tr.start();
            password = data::AdminPassword::read(tr, key).value_or(QString());
        }
        QCOMPARE(password, ServerDatabase::sysdbaPassword());
        fb::ServiceManager services;
        services.attach(ServerDatabase::host(), sysdba, password);

        // Securing again changes neither the rights nor the stored value.
        const QStringList rights = privileges(*admin());
        QVERIFY(rights.contains(latin(kTreasurerRole) + QStringLiteral(" S ADMINSECRETS 0")));
        for (const QString &line : rights)
            QVERIFY2(!line.contains(QStringLiteral(" ADMINSECRETS ")) || line.startsWith(latin(kTreasurerRole) + QStringLiteral(" S "))
                         || line.startsWith(QStringLiteral("AUDIT_")), qPrintable(line));
        data::secureDatabase(m_server->name(), sysdba, ServerDatabase::sysdbaPassword());
        QCOMPARE(privileges(*admin()), rights);
        QCOMPARE(storedNow().trimmed(), value);
    }

    // On a secure database the treasurer's password opens only in its hashed form; a missing one
    // must be set first, through the change of the password.
    void treasurerPasswordOnlyHashedOnceSecure()
    {
        auto db = admin();
        const auto check = [&](const QString &typed, bool toChange = false) {
            fb::Transaction tr(*db);
            tr.start();
            return toChange ? admin::treasurerPasswordOpensChange(tr, typed) : admin::treasurerPasswordMatches(tr, typed);
        };
        setConfig(*db, QStringLiteral("TREASPASS"), QStringLiteral("plain"));
        QVERIFY(check(QStringLiteral("plain")));
        data::secureDatabase(m_server->name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        QVERIFY(!check(QStringLiteral("plain")));
        QVERIFY(!check(QStringLiteral("plain"), true));
        exec(*db, QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = 'TREASPASS'"));
        QVERIFY(!check(QString()));
        QVERIFY(check(QString(), true));
        {
            fb::Transaction tr(*db);
            tr.start();
            admin::setTreasurerPassword(tr, QStringLiteral("s3cret"));
            tr.commit();
        }
        QVERIFY(check(QStringLiteral("s3cret")));
        QVERIFY(!check(QString()));
    }

    // The same change by the treasurer with the role goes through.
    void isqlLetsTheTreasurerWrite()
    {
        data::secureDatabase(m_server->name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        int exitCode = 0;
        const QString out = isql(m_server->name(), m_staff->user(StaffAccounts::Treasurer),
                                 m_staff->password(StaffAccounts::Treasurer), latin(kTreasurerRole),
                                 QStringLiteral("UPDATE CONFIG SET PARAMVALUE = 'x' WHERE PARAMNAME = 'NOSUCH'"), &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestSecureMode)
#include "tst_secure_mode.moc"
