#pragma once
// Every path that writes, through the program's units, as a table: run by the staff-account tests
// (open and secure mode). Each runs in the caller's transaction on a database that
// prepareWritePaths() filled as SYSDBA.
#include "../db/tst_audit_fixture.h"
#include "../db/tst_checks_fixture.h"
#include "banking/BankRecords.h"
#include "core/ReleaseKey.h"
#include "banking/BankTransactions.h"
#include "banking/Booklets.h"
#include "checks/AdaIssue.h"
#include "checks/CheckChanges.h"
#include "checks/IssueCheck.h"
#include "data/Config.h"
#include "recon/Brs.h"
#include "recon/Reconciliation.h"
#include "release/CheckRelease.h"
#include "shell/Distribution.h"
#include <QFile>
#include <QSet>
#include <QtTest>
#include <functional>

namespace staffwrites {

using namespace checkstest;

struct WritePath {
    const char *name;
    // On a secure database only the treasurer may: the clerk is refused (configuration, layouts
    // and formats, stored programs).
    bool treasurerOnly;
    // The audit rows the path leaves, "TABLE KIND" (each kind of change of each table once, in any
    // order): exactly these, under the writer's account and role. None for a path refused.
    QStringList audit;
    std::function<void(fb::Transaction &)> run;
};

inline QList<WritePath> writePaths(const QString &programFile, const QString &privateKeyFile)
{
    return {
        {"check issue", false, {"CHECKS INSERT", "DV UPDATE", "BOOKLETS UPDATE"}, [](fb::Transaction &tr) {
             checks::issueCheck(tr, checkEntry("0001235", "DV-1", "JUAN CRUZ"), "0001234");
         }},
        {"check cancel", false, {"CHECKS INSERT", "CHECKS UPDATE", "DV UPDATE"}, [](fb::Transaction &tr) {
             checks::issueCheck(tr, checkEntry("0001236", "DV-2", "PEDRO REYES"), "0001234");
             QCOMPARE(checks::cancelCheck(tr, "0001236"), checks::CancelResult::Cancelled);
         }},
        {"check release and status", false, {"CHECKS INSERT", "CHECKS UPDATE", "DV UPDATE", "CHECKHISTORY INSERT"}, [](fb::Transaction &tr) {
             checks::issueCheck(tr, checkEntry("0001237", "DV-3", "ANA REYES"), "0001234");
             release::releaseCheck(tr, "0001237", QDate::currentDate(), "ANA REYES", "DV-3");
             release::changeStatus(tr, "0001237", "STALE", "ANA REYES");
         }},
        {"ADA with the next number", false, {"ADA INSERT", "DV UPDATE"}, [](fb::Transaction &tr) {
             checks::AdaEntry a = adaEntry({}, "DV-4", "BEN CRUZ");
             checks::saveAda(tr, a);
             QVERIFY(!a.adaNum.isEmpty());
         }},
        {"ADA with a typed number", false, {"ADA INSERT", "DV UPDATE"}, [](fb::Transaction &tr) {
             checks::AdaEntry a = adaEntry("ADA-T-1", "DV-5", "LITO CRUZ");
             checks::saveAda(tr, a);
         }},
        {"deposits and bank transactions", false, {"BANKTRANS INSERT"}, [](fb::Transaction &tr) {
             banking::saveBankTransactions(tr, "LBP", "ACCT-1", QDate::currentDate(),
                                           {{"DEPOSIT", pesos("500.00"), pesos("0.00")}}, {});
         }},
        {"booklets", false, {"BOOKLETS INSERT"}, [](fb::Transaction &tr) {
             banking::Booklet b;
             b.beginning = "0002001";
             b.ending = "0002050";
             b.received = QDate::currentDate();
             banking::saveBooklets(tr, "ACCT-2", {{b, std::nullopt}});
         }},
        {"banks", false, {"BANK INSERT"}, [](fb::Transaction &tr) {
             banking::Bank bank;
             bank.code = "PNB";
             bank.name = "PHILIPPINE NATIONAL BANK";
             banking::insertBank(tr, bank);
         }},
        {"check formats", true, {"CHECKFORMATS INSERT"}, [](fb::Transaction &tr) {
             banking::insertFormat(tr, "LBP", "F1");
         }},
        {"configuration", true, {"CONFIG INSERT"}, [](fb::Transaction &tr) {
             data::config::write(tr, QString::fromLatin1(data::config::kTreasurer), QStringLiteral("MARIA SANTOS"));
         }},
        // The centers carry no money, number or right: not in the trail.
        {"responsibility centers", false, {}, [](fb::Transaction &tr) {
             tr.execute(QStringLiteral("INSERT INTO COSTCENTER (CENTERCODE, NAME) VALUES (?, ?)"),
                        {QStringLiteral("9999"), QStringLiteral("NEW OFFICE")});
         }},
        {"program upload", true, {"PROGRAMS INSERT", "FILES INSERT"}, [programFile, privateKeyFile](fb::Transaction &tr) {
             shell::distribution::Upload up;
             up.programPath = programFile;
             up.build = 5;
             up.privateKeyPath = privateKeyFile;
             QVERIFY(shell::distribution::uploadProgram(tr, up));
         }},
        {"bank reconciliation", false,
         {"CHECKS INSERT", "DV UPDATE", "RECONSTATEMENTS INSERT", "RECONLINES INSERT", "RECONMATCHES INSERT",
          "RECONITEMS INSERT", "RECONLOG INSERT", "RECONCERTS INSERT"},
         [](fb::Transaction &tr) {
             checks::issueCheck(tr, checkEntry("0001238", "DV-6", "ROSA CRUZ"), "0001234");
             const recon::Account account{QStringLiteral("LBP"), QStringLiteral("ACCT-1")};
             recon::ImportOptions options;
             options.userId = QStringLiteral("STAFF");
             options.sourceName = QStringLiteral("statement.csv");
             const auto result = recon::importStatement(tr, account, audittest::statementClearing(QStringLiteral("0001238"), QDate::currentDate()),
                                                           "statement bytes", options);
             QCOMPARE(result.imported, 1);
             QCOMPARE(result.matching.matched, 1);
             const QDate today = QDate::currentDate();
             recon::certifyBrs(tr, account, today.year(), today.month(), QStringLiteral("STAFF"));
         }},
    };
}


// The accounts, booklet and vouchers the write paths use.
inline void prepareWritePaths(fb::Database &admin)
{
    addAccount(admin, "LBP", "ACCT-1", "100", "50000.00");
    addAccount(admin, "LBP", "ACCT-2", "100", "50000.00");
    addBooklet(admin, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
    const char *payees[] = {"JUAN CRUZ", "PEDRO REYES", "ANA REYES", "BEN CRUZ", "LITO CRUZ", "ROSA CRUZ"};
    for (int i = 0; i < 6; ++i)
        addVoucher(admin, Voucher(QStringLiteral("DV-%1").arg(i + 1), QString::fromLatin1(payees[i])));
}

// Who the audit trail must name for the paths' changes: the server account and the SQL role
// ("NONE" without one). Empty: not checked (a database without the trail).
struct Writer {
    QString user;
    QString role;
};

inline qint64 lastAuditNumber(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    QList<fb::Value> row;
    fb::selectOne(tr, QStringLiteral("SELECT COALESCE(MAX(SEQNO), 0) FROM AUDITLOG"), {}, row);
    tr.commit();
    return row.at(0).toInt64();
}

// The audit rows after `after` against a path's expectation; a text saying what differs, empty when
// they agree.
inline QString auditDifference(fb::Database &db, qint64 after, const QStringList &expected, const Writer &who)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, QStringLiteral("SELECT TRIM(TABLENAME) || ' ' || TRIM(CHANGEKIND), TRIM(DBUSER), TRIM(DBROLE) "
                                   "FROM AUDITLOG WHERE SEQNO > ? ORDER BY SEQNO"), {after});
    QSet<QString> seen;
    QString wrongWriter;
    while (q.next()) {
        seen.insert(q[0].toString());
        if (wrongWriter.isEmpty() && (q[1].toString() != who.user || q[2].toString() != who.role))
            wrongWriter = QStringLiteral("%1 by %2 as %3").arg(q[0].toString(), q[1].toString(), q[2].toString());
    }
    tr.commit();
    const QSet<QString> wanted(expected.begin(), expected.end());
    if (seen != wanted) {
        QStringList a = seen.values(), b = wanted.values();
        a.sort();
        b.sort();
        return QStringLiteral("audit rows [%1], expected [%2]").arg(a.join(QStringLiteral(", ")), b.join(QStringLiteral(", ")));
    }
    if (!wrongWriter.isEmpty())
        return QStringLiteral("audit row %1, expected %2 as %3").arg(wrongWriter, who.user, who.role);
    return {};
}

// Runs every path in a transaction of its own and commits it; the first failure is returned as
// "path: server text", an empty text when all passed. With `secureClerk`, the treasurer's paths
// must be refused for lack of rights instead. With a writer, each path must leave exactly its audit
// rows under that account and role (a refused one none). `folder` takes the program file and the
// release key.
inline QString runWritePaths(fb::Database &db, const QString &folder, bool secureClerk = false,
                             const Writer &who = {})
{
    const QString programFile = folder + QStringLiteral("/trovelist");
    const QString keyFile = folder + QStringLiteral("/release-key.pem");
    {
        QFile f(programFile);
        if (!f.open(QIODevice::WriteOnly) || f.write("program bytes") < 0)
            return QStringLiteral("cannot write %1").arg(programFile);
        QFile k(keyFile);
        if (!k.open(QIODevice::WriteOnly) || k.write(core::release::generateKeyPair().privatePem) < 0)
            return QStringLiteral("cannot write %1").arg(keyFile);
    }
    const bool audited = !who.user.isEmpty();
    QStringList auditFailures;   // every path's, so that one run names them all
    for (const WritePath &path : writePaths(programFile, keyFile)) {
        const bool refused = secureClerk && path.treasurerOnly;
        const qint64 before = audited ? lastAuditNumber(db) : 0;
        {
            fb::Transaction tr(db);
            tr.start();
            try {
                path.run(tr);
                tr.commit();
                if (refused)
                    return QString::fromLatin1(path.name) + QStringLiteral(": the clerk was not refused");
            } catch (const fb::Error &e) {
                if (!refused || !e.text().contains(QStringLiteral("no permission")))
                    return QString::fromLatin1(path.name) + QStringLiteral(": ") + e.text();
                tr.rollback();
            } catch (const std::exception &e) {
                return QString::fromLatin1(path.name) + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
        }
        if (QTest::currentTestFailed())
            return QString::fromLatin1(path.name) + QStringLiteral(": a check failed");
        if (audited) {
            const QString difference = auditDifference(db, before, refused ? QStringList() : path.audit, who);
            if (!difference.isEmpty())
                auditFailures << QString::fromLatin1(path.name) + QStringLiteral(": ") + difference;
        }
    }
    return auditFailures.join(QStringLiteral("; "));
}

} // namespace staffwrites
