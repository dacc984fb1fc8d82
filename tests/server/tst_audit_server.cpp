// The audit trail through the local server: staff accounts (a treasurer and a clerk) are audited
// under their own names, cannot change or remove the trail, can seal it; the owner's change of a
// row is named by verify (also by the paytrove-audit tool); a treasurer's logout seals.
#include "../db/DataModuleFixture.h"
#include "../db/tst_audit_fixture.h"
#include "StaffAccounts.h"
#include "data/DatabaseSetup.h"
#include "data/SecureMode.h"
#include "fb/ServiceManager.h"
#include "../db/tst_report_tool_run.h"
#include <QTemporaryDir>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>

using namespace audittest;

namespace {

// Server accounts are shared by every test process: each run makes its own and drops them.
class StaffAccount {
public:
    // Creates a server login named T plus seven upper-case hex digits (the 28-bit mask never gives
    // more than seven; 0xab12c pads to T00AB12C) with a random password, then adds a USERS row
    // with the role so the program treats the login as that role.
    StaffAccount(fb::Database &owner, const QString &role)
        : name(QStringLiteral("T%1").arg(QRandomGenerator::global()->generate() & 0xfffffff, 7, 16, QLatin1Char('0')).toUpper()),
          password(QStringLiteral("pw-%1").arg(QRandomGenerator::global()->generate()))
    {
        // Logins belong to the server, not the database, so they are added through the service
        // manager as SYSDBA.
        fb::ServiceManager svc;
        svc.attach(ServerDatabase::host(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        svc.addUser(name, password);
        exec(owner, "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, ?, ?)", {name, role + " TEST", role});
    }
    // The login is dropped here; a failure is only logged, because throwing from a destructor
    // during unwinding would end the test process.
    ~StaffAccount()
    {
        try {
            fb::ServiceManager svc;
            svc.attach(ServerDatabase::host(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
            svc.deleteUser(name);
        } catch (const fb::Error &e) {
            qWarning("%s", qPrintable(e.text()));
        }
    }
    // Each call opens a new connection as this login, owned by the caller.
    std::unique_ptr<fb::Database> connect(const ServerDatabase &server) const
    {
        auto db = std::make_unique<fb::Database>();
        db->attach(server.name(), name, password);
        return db;
    }
    const QString name;
    const QString password;
};

// Runs the audit tool from the build directory, with the password in ISC_PASSWORD, the Firebird
// client's environment variable, rather than on the command line; stdout and stderr are merged
// into *output. Returns the exit code, or -1 on a crash or when it runs past two minutes, and in
// that case *output is left as it was.
int runAuditTool(const QStringList &args, QString *output, const QString &password = ServerDatabase::sysdbaPassword())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PAYTROVE_BINARY_DIR "/paytrove-audit"), args);
    if (!p.waitForFinished(120000))
        return -1;
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestAuditServer : public QObject {
    Q_OBJECT
private slots:
    void staffWritesAreAuditedAndTheTrailStaysTheirs()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        auto owner = server.connect();
        // The owner sets up the trail before the staff accounts write anything, so every write
        // below is recorded.
        ensureAuditTrail(*owner);
        {
            // The connection's grant step leaves the trail's tables to their own rights.
            fb::Transaction tr(*owner);
            tr.start();
            data::grantAllToPublic(tr);
            tr.commit();
        }
        prepareAccount(*owner, 2);
        StaffAccount treasurer(*owner, "TREASURER");
        StaffAccount clerk(*owner, "CLERK");

        auto t = treasurer.connect(server);
        // Only the treasurer's connection names its workstation and program; the clerk's does not,
        // which the checks on the second check's rows depend on.
        data::identifyWorkstation(*t, "Paytrove");
        issue(*t, "0001235", "DV-1", "PAYEE 1", "0001234");
        auto c = clerk.connect(server);
        issue(*c, "0001236", "DV-2", "PAYEE 2", "0001235");

        const QList<AuditRow> first = auditRows(*owner, "CHECKNUM = '0001235'");
        QCOMPARE(first.size(), 2);   // the check, and its voucher paid with its number
        for (const AuditRow &r : first) {
            // Each row carries the server login that made the change, not the database owner.
            QCOMPARE(r.user, treasurer.name);
            QCOMPARE(r.workstation, QSysInfo::machineHostName());
            QCOMPARE(r.program, QStringLiteral("Paytrove"));
        }
        const QList<AuditRow> second = auditRows(*owner, "CHECKNUM = '0001236'");
        QCOMPARE(second.size(), 2);
        for (const AuditRow &r : second)
            QCOMPARE(r.user, clerk.name);
        // Without the program's names the client's host is recorded.
        QVERIFY(!second.first().workstation.isEmpty());
        // Only the first ten characters, the loopback address and its slash, are compared, so
        // whatever follows the slash does not matter.
        QCOMPARE(scalar(*owner, "SELECT ADDRESS FROM AUDITLOG WHERE SEQNO = ?", {second.first().seqNo}).toString().left(10),
                 QStringLiteral("127.0.0.1/"));

        // Neither staff account may change, remove or forge the trail, nor drop it.
        const auto checkRow = std::find_if(first.begin(), first.end(), [](const AuditRow &r) { return r.table == "CHECKS"; });
        QVERIFY(checkRow != first.end());
        const qint64 row = checkRow->seqNo;
        for (fb::Database *staff : {t.get(), c.get()}) {
            // The attempts are to rewrite, delete or forge a row, drop the table or its trigger,
            // turn the trigger off, empty the chain, and move the sequence back by five.
            const QString statements[] = {
                QStringLiteral("UPDATE AUDITLOG SET NEWVALUES = 'AMOUNT=1.00' WHERE SEQNO = %1").arg(row),
                QStringLiteral("DELETE FROM AUDITLOG WHERE SEQNO = %1").arg(row),
                QStringLiteral("INSERT INTO AUDITLOG (TABLENAME, ROWKEY, CHANGEKIND) VALUES ('CHECKS', 'X', 'INSERT')"),
                QStringLiteral("DROP TABLE AUDITLOG"),
                QStringLiteral("DROP TRIGGER AUDIT_CHECKS"),
                QStringLiteral("ALTER TRIGGER AUDIT_CHECKS INACTIVE"),
                QStringLiteral("DELETE FROM AUDITCHAIN"),
                QStringLiteral("SELECT GEN_ID(AUDITLOG_SEQ, -5) FROM RDB$DATABASE"),
            };
            // Each statement must throw; one that runs fails the test with its text.
            for (const QString &sql : statements) {
                try {
                    exec(*staff, sql);
                    QFAIL(qPrintable("a staff account ran: " + sql));
                } catch (const fb::Error &) {
                }
            }
        }
        // Checks from the owner's side that no forged row was left in the table.
        QCOMPARE(count(*owner, "AUDITLOG WHERE TABLENAME = 'CHECKS' AND ROWKEY = 'X'"), 0);

        // The treasurer seals; the chain verifies; a change the owner makes is named.
        const auto seal = data::sealAuditTrail(*t);
        // Both checks' rows are still unsealed at this point, so at least one row gets sealed.
        QVERIFY(seal.sealedNow > 0);
        // Verifying through the clerk's connection shows that a clerk may read the chain even
        // though it was sealed by the treasurer.
        auto v = data::verifyAuditTrail(*c);
        QVERIFY2(v.intact, qPrintable(v.problem));
        QString out;
        QCOMPARE(runAuditTool({"verify", server.name()}, &out), 0);
        QVERIFY2(out.contains("Intact"), qPrintable(out));

        // The owner can still rewrite a sealed row; verify must then report it. The tool exits
        // with 1 and names the row by its sequence number.
        exec(*owner, "UPDATE AUDITLOG SET NEWVALUES = REPLACE(NEWVALUES, 'PAYEE=PAYEE 1', 'PAYEE=SOMEONE ELSE') WHERE SEQNO = ?", {row});
        QCOMPARE(runAuditTool({"verify", server.name()}, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("Sealed row %1 was changed.").arg(row)), qPrintable(out));
        v = data::verifyAuditTrail(*t);
        QVERIFY(!v.intact);
        QCOMPARE(v.problemRow, row);

        // owner is declared before the StaffAccount objects and so would outlive them; it is
        // closed here so that no connection is still open when their logins are dropped and the
        // database is removed.
        t.reset();
        c.reset();
        owner.reset();
    }

    // On a database in secure mode the tools work with the staff roles: the treasurer seals with the
    // treasurer's role, the auditor verifies and prints the trail with the auditor's; without a role
    // the auditor reads nothing.
    void toolsWorkWithTheStaffRoles()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            // The owner's connection lives only in this block, so it is closed before the database
            // is secured.
            auto owner = server.connect();
            staff.addProgramUsers(*owner);
            prepareAccount(*owner, 1);
            issue(*owner, "0001235", "DV-1", "PAYEE 1", "0001234");
        }
        // Securing runs as SYSDBA once the data is in place; from here on, the staff logins reach
        // the trail only through their roles.
        data::secureDatabase(server.name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        // Builds the database, --user and --role arguments for a staff login; an empty role leaves
        // out --role, so the tool connects with no role at all.
        const auto as = [&](StaffAccounts::Role r, const char *role) {
            QStringList a{server.name(), QStringLiteral("--user"), staff.user(r)};
            if (*role)
                a << QStringLiteral("--role") << QString::fromLatin1(role);
            return a;
        };
        QString out;
        QCOMPARE(runAuditTool(QStringList{QStringLiteral("seal")} + as(StaffAccounts::Treasurer, data::secure::kTreasurerRole),
                              &out, staff.password(StaffAccounts::Treasurer)), 0);
        QVERIFY2(out.startsWith(QStringLiteral("Sealed ")), qPrintable(out));
        QCOMPARE(runAuditTool(QStringList{QStringLiteral("verify")} + as(StaffAccounts::Auditor, data::secure::kAuditorRole),
                              &out, staff.password(StaffAccounts::Auditor)), 0);
        QVERIFY2(out.startsWith(QStringLiteral("Intact: ")), qPrintable(out));
        // Without a role the auditor cannot read the trail: the tool exits with 3 and says so.
        QCOMPARE(runAuditTool(QStringList{QStringLiteral("verify")} + as(StaffAccounts::Auditor, ""), &out,
                              staff.password(StaffAccounts::Auditor)), 3);
        QVERIFY2(out.contains(QStringLiteral("no permission")), qPrintable(out));
        // The auditor may not seal (no right to extend the chain).
        QVERIFY(runAuditTool(QStringList{QStringLiteral("seal")} + as(StaffAccounts::Auditor, data::secure::kAuditorRole),
                             &out, staff.password(StaffAccounts::Auditor)) != 0);

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("audit.csv"));
        // The check row was written today, so a range of today alone finds it.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const reporttooltest::ToolRun run = reporttooltest::runTool(
            QStringList{QStringLiteral("audit")} + as(StaffAccounts::Auditor, data::secure::kAuditorRole)
                + QStringList{QStringLiteral("--from"), today, QStringLiteral("--to"), today, QStringLiteral("--key"),
                              QStringLiteral("0001235"), QStringLiteral("--csv"), csv},
            staff.password(StaffAccounts::Auditor));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The CSV must hold the check's insert, with the AMOUNT field's new value of 1000.00.
        QVERIFY2(text.contains(",CHECKS,0001235,INSERT,AMOUNT,,1000.00"), text.constData());
    }

    void treasurersLogoutSeals()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        auto owner = server.connect();
        ensureAuditTrail(*owner);
        prepareAccount(*owner, 1);
        StaffAccount treasurer(*owner, "TREASURER");
        StaffAccount clerk(*owner, "CLERK");
        Workstation ws(server.name());

        // Each session logs in through a data module as the account, runs one statement in its own
        // transaction and disconnects; the disconnect is the logout whose sealing is under test.
        const auto session = [&](const StaffAccount &who, const QString &role, const char *sql) {
            data::TDataModule1 dm;
            dm.setParams(who.name, who.password);
            dm.setConnected(true);
            // The role code is set after connecting, and the logout reads it from there.
            dm.loginState().roleCode = role;
            fb::Transaction tr(dm.IBDatabase1());
            tr.start();
            tr.execute(QString::fromLatin1(sql));
            tr.commit();
            dm.setConnected(false);
        };
        const qint64 before = count(*owner, "AUDITCHAIN");
        session(clerk, "CLERK", "UPDATE BANK SET PHONE = '111'");
        QCOMPARE(count(*owner, "AUDITCHAIN"), before);   // a clerk's logout leaves sealing to others
        session(treasurer, "TREASURER", "UPDATE BANK SET PHONE = '222'");
        // After the treasurer's logout, no audit row is left unsealed, including the clerk's
        // earlier change.
        QCOMPARE(count(*owner, "AUDITLOG A WHERE NOT EXISTS (SELECT 1 FROM AUDITCHAIN C WHERE C.SEQNO = A.SEQNO)"), 0);
        const QList<AuditRow> rows = auditRows(*owner, "TABLENAME = 'BANK' AND CHANGEKIND = 'UPDATE'");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].user, clerk.name);
        QCOMPARE(rows[1].user, treasurer.name);
        // The data module reports the application's name as its program.
        QCOMPARE(rows[1].program, QCoreApplication::applicationName());
        QCOMPARE(scalar(*owner, "SELECT MAX(SEALEDBY) FROM AUDITCHAIN").toString(), treasurer.name);
        QVERIFY(data::verifyAuditTrail(*owner).intact);
        // Closed before the StaffAccount destructors drop the logins, as in the first test.
        owner.reset();
    }
};

QTEST_GUILESS_MAIN(TestAuditServer)
#include "tst_audit_server.moc"
