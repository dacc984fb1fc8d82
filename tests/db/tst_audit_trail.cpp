// The audit trail: rows written by the triggers for a day of work, masked secrets, the hash chain
// (seal, verify, tampering, two seals at once, late commits).
#include "tst_audit_fixture.h"
#include "checks/AdaIssue.h"
#include "checks/CheckChanges.h"
#include "recon/Reconciliation.h"
#include "release/CheckRelease.h"

using namespace audittest;

// Each slot builds its own TestDatabase, so no slot depends on rows another left behind; rows are
// read back with auditRows and judged by table, key, kind and the NAME=value lines of their old
// and new values.
class TestAuditTrail : public QObject {
    Q_OBJECT

    struct Expected {
        const char *table;
        const char *key;
        const char *kind;
        // oldHas and newHas list lines that must be among the row's value lines; other lines may
        // be there too, so an empty list checks nothing on that side.
        QStringList oldHas;
        QStringList newHas;
    };

    // One-line summary used both in the debug dump of rows and in every failure message of this
    // class.
    static QString describe(const AuditRow &r)
    {
        return QStringLiteral("%1 %2 %3 old[%4] new[%5]").arg(r.table, r.key, r.kind, r.oldValues, r.newValues);
    }

private slots:
    // The list below expects one row per recorded change in SEQNO order, and none for the changes
    // marked not recorded.
    void dayOfWorkLeavesTheExpectedRows()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        // The program name set here is what every row's PROGRAM column is compared with below.
        data::identifyWorkstation(db, QStringLiteral("Paytrove"));
        prepareAccount(db, 2);
        // start is taken after prepareAccount, so setup's own rows are left out; COALESCE makes an
        // empty log give 0, and SEQNO > 0 then covers every row.
        const qint64 start = scalar(db, "SELECT COALESCE(MAX(SEQNO), 0) FROM AUDITLOG").toInt64();

        issue(db, "0001235", "DV-1", "PAYEE 1", "0001234");
        {
            fb::Transaction tr(db);
            tr.start();
            QCOMPARE(checks::cancelCheck(tr, "0001235"), checks::CancelResult::Cancelled);
            tr.commit();
        }
        issue(db, "0001236", "DV-2", "PAYEE 2", "0001235");
        {
            fb::Transaction tr(db);
            tr.start();
            release::changeStatus(tr, "0001236", "STALE", "JUAN CRUZ");
            tr.commit();
        }
        // Of the two BANKACCOUNTS updates only the BEGBAL one is expected to leave a row; BALANCE
        // is left out of the trail.
        exec(db, "UPDATE BANKACCOUNTS SET BALANCE = 1 WHERE ACCTNUM = 'ACCT-1'");   // recomputed: not recorded
        exec(db, "UPDATE BANKACCOUNTS SET BEGBAL = 60000 WHERE ACCTNUM = 'ACCT-1'");
        setConfig(db, "TREASPASS", "pbkdf2$secret-hash");
        setConfig(db, "TREASURER", "MARIA SANTOS");
        exec(db, "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('CLERK', ?)", {QStringLiteral("Check Writer\r\nADA\r\n")});
        exec(db, "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES ('PEDRO', 'PEDRO REYES', 'CLERK')");
        exec(db, "INSERT INTO PROGRAMS (NAME, BIN, FILEDATE) VALUES ('PAYTROVE', ?, 7)", {QByteArray("\x7f" "ELF-bytes")});
        // Setting a column to its own value changes nothing, and no row is expected for it.
        exec(db, "UPDATE CHECKS SET AMOUNT = AMOUNT WHERE CHECKNUM = '0001236'");   // nothing changed: not recorded
        {
            checks::AdaEntry ada;
            ada.bankCode = "LBP";
            ada.acctNum = "ACCT-1";
            ada.adaDate = QDate(2024, 3, 4);
            ada.payee = "ROSA LIM";
            ada.amount = pesos("250.00");
            ada.respCenter = "1011";
            fb::Transaction tr(db);
            tr.start();
            checks::saveAda(tr, ada);
            tr.commit();
        }

        // The order follows SEQNO: issuing a check yields two DV updates, the CHECKS insert and
        // the BOOKLETS update, and cancelling yields the CHECKS update and the DV going back to
        // APPROVED.
        const QList<Expected> expected = {
            {"DV", "DV-1", "UPDATE", {"STATUS=APPROVED"}, {"STATUS=CHECK_PRINTED"}},
            {"DV", "DV-1", "UPDATE", {"STATUS=CHECK_PRINTED", "CHECKNUM="}, {"STATUS=PRINTED", "CHECKNUM=0001235"}},
            {"CHECKS", "0001235", "INSERT", {}, {"CHECKNUM=0001235", "PAYEE=PAYEE 1", "AMOUNT=1000.00", "ACCTNUM=ACCT-1"}},
            {"BOOKLETS", "ACCT-1/1", "UPDATE", {"LASTNUM=0001234"}, {"LASTNUM=0001235"}},
            {"CHECKS", "0001235", "UPDATE", {"PAYEE=PAYEE 1", "AMOUNT=1000.00"}, {"PAYEE=CANCELLED", "STATUS=CANCELLED", "AMOUNT=0.00"}},
            {"DV", "DV-1", "UPDATE", {"STATUS=PRINTED", "CHECKNUM=0001235"}, {"STATUS=APPROVED"}},
            {"DV", "DV-2", "UPDATE", {}, {"STATUS=CHECK_PRINTED"}},
            {"DV", "DV-2", "UPDATE", {}, {"STATUS=PRINTED", "CHECKNUM=0001236"}},
            {"CHECKS", "0001236", "INSERT", {}, {"PAYEE=PAYEE 2"}},
            {"BOOKLETS", "ACCT-1/1", "UPDATE", {"LASTNUM=0001235"}, {"LASTNUM=0001236"}},
            {"CHECKS", "0001236", "UPDATE", {}, {"STATUS=STALE", "RECEIVEDBY=JUAN CRUZ"}},
            {"CHECKHISTORY", "0001236", "INSERT", {}, {"NEWSTATUS=STALE", "RECEIVEDBY=JUAN CRUZ"}},
            {"BANKACCOUNTS", "LBP/ACCT-1", "UPDATE", {"BEGBAL=50000.00"}, {"BEGBAL=60000.00"}},
            {"CONFIG", "TREASPASS", "INSERT", {}, {"PARAMVALUE=*****"}},
            {"CONFIG", "TREASURER", "INSERT", {}, {"PARAMVALUE=MARIA SANTOS"}},
            {"ROLES", "CLERK", "INSERT", {}, {"ROLEMAP=Check Writer\\r\\nADA\\r\\n"}},
            {"USERS", "PEDRO", "INSERT", {}, {"ROLECODE=CLERK"}},
            {"PROGRAMS", "PAYTROVE", "INSERT", {}, {"NAME=PAYTROVE", "FILEDATE=7"}},
            {"ADA", "00001", "INSERT", {}, {"PAYEE=ROSA LIM", "AMOUNT=250.00"}},
        };
        const QList<AuditRow> rows = auditRows(db, "SEQNO > ?", {start});
        for (const AuditRow &r : rows)
            qDebug().noquote() << describe(r);
        // The count is compared first so that indexing expected by the rows' positions stays in
        // range.
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            const AuditRow &r = rows[i];
            const Expected &e = expected[i];
            QVERIFY2(r.table == e.table && r.key == e.key && r.kind == e.kind, qPrintable(describe(r)));
            // Each value line ends with a line break, so splitting leaves an empty last part that
            // SkipEmptyParts drops.
            const QStringList oldLines = r.oldValues.split('\n', Qt::SkipEmptyParts);
            const QStringList newLines = r.newValues.split('\n', Qt::SkipEmptyParts);
            for (const QString &line : e.oldHas)
                QVERIFY2(oldLines.contains(line), qPrintable(describe(r) + " lacks old " + line));
            for (const QString &line : e.newHas)
                QVERIFY2(newLines.contains(line), qPrintable(describe(r) + " lacks new " + line));
            if (r.kind == "INSERT")
                QVERIFY2(r.oldValues.isEmpty(), qPrintable(describe(r)));
            // Every row carries the database user, the program name set above and this machine's
            // host name.
            QCOMPARE(r.user, QStringLiteral("SYSDBA"));
            QCOMPARE(r.program, QStringLiteral("Paytrove"));
            QCOMPARE(r.workstation, QSysInfo::machineHostName());
        }
        // The stored secret appears nowhere; the program's bytes are not copied.
        QCOMPARE(count(db, "AUDITLOG WHERE NEWVALUES CONTAINING 'secret' OR OLDVALUES CONTAINING 'secret'"), 0);
        QCOMPARE(count(db, "AUDITLOG WHERE NEWVALUES CONTAINING 'ELF-bytes'"), 0);
        // A check number finds every change of that check, the voucher's included.
        QCOMPARE(count(db, "AUDITLOG WHERE CHECKNUM = '0001235'"), 4);
    }

    // A database that lacks tables and columns the program adds later still gets its trail, over
    // what it has.
    void missingColumnsAreLeftOut()
    {
        TestDatabase t(TestDatabase::BaseSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        exec(db, "INSERT INTO CHECKS (CHECKNUM, PAYEE, AMOUNT) VALUES ('0001235', 'PAYEE 1', 12.50)");
        const QList<AuditRow> rows = auditRows(db, "TABLENAME = 'CHECKS'");
        QCOMPARE(rows.size(), 1);
        // The new values hold exactly the three columns given, each as NAME=value followed by a
        // line break, the amount with two decimals: 12.50 inserted is written 12.50, not 12.5.
        QCOMPARE(rows[0].newValues, QStringLiteral("CHECKNUM=0001235\nPAYEE=PAYEE 1\nAMOUNT=12.50\n"));
        QCOMPARE(rows[0].checkNum, QStringLiteral("0001235"));
        // Tables the base database lacks (BOOKLETS, ADA, PROGRAMS, ...) have no trigger yet.
        QCOMPARE(count(db, "RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'AUDIT_BOOKLETS'"), 0);
        QCOMPARE(count(db, "RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'AUDIT_CHECKS'"), 1);
    }

    // A new database's trail covers the reconciliation's tables and the booklets' NEWFORMAT: a
    // statement imported and matched, then unmatched, leaves its rows, and the match of a check is
    // found by the check's number.
    void reconciliationAndNewerColumnsAreAudited()
    {
        // ensureAuditTrail is not called here; the full schema already carries the trail,
        // including the reconciliation tables.
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        prepareAccount(db, 1);
        issue(db, "0001235", "DV-1", "PAYEE 1", "0001234");
        // start is taken after the check is issued, so only the NEWFORMAT change and the
        // reconciliation's rows count.
        const qint64 start = scalar(db, "SELECT COALESCE(MAX(SEQNO), 0) FROM AUDITLOG").toInt64();

        exec(db, "UPDATE BOOKLETS SET NEWFORMAT = 'Y' WHERE ACCTNUM = 'ACCT-1'");
        const recon::Account account{QStringLiteral("LBP"), QStringLiteral("ACCT-1")};
        qint64 matchId = 0;
        {
            fb::Transaction tr(db);
            tr.start();
            recon::ImportOptions options;
            options.userId = QStringLiteral("CLERK1");
            options.sourceName = QStringLiteral("march.csv");
            const auto st = statementClearing(QStringLiteral("0001235"), QDate(2024, 3, 6));
            QCOMPARE(recon::importStatement(tr, account, st, "march", options).matching.matched, 1);
            tr.commit();
        }
        // The statement has one line, so RECONLINES holds a single row and its MATCHID is the
        // match just made.
        matchId = scalar(db, "SELECT MATCHID FROM RECONLINES").toInt64();
        {
            fb::Transaction tr(db);
            tr.start();
            recon::unmatch(tr, account, matchId, QStringLiteral("CLERK1"), false, {});
            tr.commit();
        }

        QStringList seen;
        for (const AuditRow &r : auditRows(db, "SEQNO > ?", {start}))
            seen << r.table + QLatin1Char(' ') + r.kind;
        // Each wanted entry is table and change kind joined by a space, the same form seen is
        // built in; the failure message lists everything seen.
        for (const char *wanted : {"BOOKLETS UPDATE", "RECONSTATEMENTS INSERT", "RECONLINES INSERT", "RECONMATCHES INSERT",
                                   "RECONITEMS INSERT", "RECONLINES UPDATE", "RECONLOG INSERT", "RECONITEMS DELETE"})
            QVERIFY2(seen.contains(QString::fromLatin1(wanted)), qPrintable(wanted + QStringLiteral(" missing from ") + seen.join(", ")));

        const QList<AuditRow> booklet = auditRows(db, "SEQNO > ? AND TABLENAME = 'BOOKLETS'", {start});
        QCOMPARE(booklet.size(), 1);
        // An UPDATE row lists only the columns that changed, here NEWFORMAT alone.
        QCOMPARE(booklet[0].newValues, QStringLiteral("NEWFORMAT=Y\n"));
        // The check's number finds its match in the reconciliation, and its undoing.
        const QList<AuditRow> items = auditRows(db, "SEQNO > ? AND TABLENAME = 'RECONITEMS'", {start});
        QCOMPARE(items.size(), 2);
        for (const AuditRow &r : items) {
            QCOMPARE(r.checkNum, QStringLiteral("0001235"));
            // RECONITEMS keys join bank code, account, CHK and the check number, and the CHECKNUM
            // column carries the number so a search by check finds these rows.
            QCOMPARE(r.key, QStringLiteral("LBP/ACCT-1/CHK/0001235"));
        }
        QVERIFY(items[0].newValues.split('\n').contains(QStringLiteral("AMOUNT=1000.00")));
        // The first item row is the insert made by matching; the second is the delete made by
        // unmatching, which keeps the match's id among its old values.
        QVERIFY(items[1].oldValues.split('\n').contains(QStringLiteral("MATCHID=%1").arg(matchId)));
        const QList<AuditRow> lines = auditRows(db, "SEQNO > ? AND TABLENAME = 'RECONLINES' AND CHANGEKIND = 'UPDATE'", {start});
        QVERIFY(!lines.isEmpty());
        // A column set to NULL is written as its bare name with no equals sign.
        QCOMPARE(lines.last().newValues, QStringLiteral("MATCHID\n"));   // unmatched: back to NULL
    }

    // Deleting a row keeps its last values; a change of a secret's value says only that it changed.
    void deletesAndSecretChanges()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        // This CONFIG row is masked like TREASPASS above: both its insert and its update record
        // only asterisks.
        setConfig(db, "BACKUPHASHXE4", "first");
        exec(db, "UPDATE CONFIG SET PARAMVALUE = 'second' WHERE PARAMNAME = 'BACKUPHASHXE4'");
        exec(db, "INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, DEBIT, REMARKS) "
                 "VALUES ('LBP', 'ACCT-1', '2024-03-04', 1, 'DEPO', 500.25, 'line one' || ASCII_CHAR(10) || 'AMOUNT=0')");
        exec(db, "DELETE FROM BANKTRANS");
        const QList<AuditRow> rows = auditRows(db, "(TABLENAME = 'CONFIG' AND ROWKEY = 'BACKUPHASHXE4') OR TABLENAME = 'BANKTRANS'");
        QCOMPARE(rows.size(), 4);   // the fixture's delete of CONFIG finds nothing to delete
        QCOMPARE(rows[0].kind, QStringLiteral("INSERT"));
        QCOMPARE(rows[0].newValues, QStringLiteral("PARAMNAME=BACKUPHASHXE4\nPARAMVALUE=*****\n"));
        QCOMPARE(rows[1].kind, QStringLiteral("UPDATE"));
        // Old and new values differ in the table, yet both read as asterisks, so the row shows a
        // change without either value.
        QCOMPARE(rows[1].oldValues, QStringLiteral("PARAMVALUE=*****\n"));
        QCOMPARE(rows[1].newValues, QStringLiteral("PARAMVALUE=*****\n"));
        // The BANKTRANS key joins account, date and line number; the bank code is not part of it.
        QCOMPARE(rows[2].key, QStringLiteral("ACCT-1/2024-03-04/1"));
        // A line break inside a value cannot pass for another column.
        QVERIFY(rows[2].newValues.split('\n').contains(QStringLiteral("REMARKS=line one\\nAMOUNT=0")));
        QCOMPARE(rows[3].kind, QStringLiteral("DELETE"));
        // A DELETE row has empty new values and keeps the deleted row's columns among its old
        // values.
        QVERIFY(rows[3].newValues.isEmpty());
        QVERIFY(rows[3].oldValues.split('\n').contains(QStringLiteral("DEBIT=500.25")));
    }

    // Sealing twice extends one chain, a third seal with no new rows seals nothing, and verify
    // then agrees with the last seal's link count and head hash.
    void sealedChainVerifiesAndNamesTheChangedRow()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        prepareAccount(db, 3);
        issue(db, "0001235", "DV-1", "PAYEE 1", "0001234");
        const auto first = data::sealAuditTrail(db);
        QVERIFY(first.sealedNow > 0);
        issue(db, "0001236", "DV-2", "PAYEE 2", "0001235");
        const auto second = data::sealAuditTrail(db);
        // links counts the whole chain after a seal and sealedNow the rows this seal added: with 6
        // links after the first seal and 4 rows sealed now, the second seal reports 10.
        QCOMPARE(second.links, first.links + second.sealedNow);
        QCOMPARE(data::sealAuditTrail(db).sealedNow, 0);   // nothing new

        auto v = data::verifyAuditTrail(db);
        QVERIFY2(v.intact, qPrintable(v.problem));
        // sealedRows matches the chain's link count and no row is left unsealed.
        QCOMPARE(v.sealedRows, second.links);
        QCOMPARE(v.unsealedRows, 0);
        QCOMPARE(v.headHash, second.headHash);

        // Unsealed rows are counted, not faults.
        issue(db, "0001237", "DV-3", "PAYEE 3", "0001236");
        v = data::verifyAuditTrail(db);
        QVERIFY(v.intact);
        QVERIFY(v.unsealedRows > 0);

        // The owner changes the amount recorded for the first check.
        const qint64 target = scalar(db, "SELECT MIN(SEQNO) FROM AUDITLOG WHERE TABLENAME = 'CHECKS'").toInt64();
        // Only the amount text in the stored new values changes, from 1000.00 to 100.00; verify
        // reports this row by its number.
        exec(db, "UPDATE AUDITLOG SET NEWVALUES = REPLACE(NEWVALUES, 'AMOUNT=1000.00', 'AMOUNT=100.00') WHERE SEQNO = ?", {target});
        v = data::verifyAuditTrail(db);
        QVERIFY(!v.intact);
        QCOMPARE(v.problemRow, target);
        QCOMPARE(v.problem, QStringLiteral("Sealed row %1 was changed.").arg(target));
    }

    // A number the sequence skipped is no fault; a row that later fills such a gap below sealed
    // rows is reported, and so are a deleted row and a deleted link.
    void removedAndOutOfOrderRowsAreNamed()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        prepareAccount(db, 2);
        issue(db, "0001235", "DV-1", "PAYEE 1", "0001234");
        // A rolled-back change leaves a gap in the numbers.
        {
            fb::Transaction tr(db);
            tr.start();
            tr.execute("UPDATE BANK SET PHONE = '555' WHERE BANKCODE = 'LBP'");
            tr.rollback();
        }
        // GEN_ID with a step of 0 reads the sequence's current value without drawing one, so gap
        // is the number the rolled-back change took.
        const qint64 gap = scalar(db, "SELECT GEN_ID(AUDITLOG_SEQ, 0) FROM RDB$DATABASE").toInt64();
        issue(db, "0001236", "DV-2", "PAYEE 2", "0001235");
        data::sealAuditTrail(db);
        // The gap alone is not a fault: the chain still verifies.
        QVERIFY(data::verifyAuditTrail(db).intact);

        // The owner turns the sequence back and slips a row into the gap.
        exec(db, QStringLiteral("ALTER SEQUENCE AUDITLOG_SEQ RESTART WITH %1").arg(gap - 1));
        exec(db, "UPDATE BANK SET PHONE = '777' WHERE BANKCODE = 'LBP'");
        // After RESTART WITH gap - 1 the next row is expected to take gap itself, placing the new
        // row in the hole below the sealed rows.
        QCOMPARE(scalar(db, "SELECT MAX(SEQNO) FROM AUDITLOG WHERE NEWVALUES = 'PHONE=777' || ASCII_CHAR(10)").toInt64(), gap);
        auto v = data::verifyAuditTrail(db);
        QVERIFY(!v.intact);
        QCOMPARE(v.problemRow, gap);
        QVERIFY2(v.problem.contains("inserted out of order"), qPrintable(v.problem));

        // Sealing it does not make it pass.
        exec(db, "ALTER SEQUENCE AUDITLOG_SEQ RESTART WITH 1000");
        data::sealAuditTrail(db);
        v = data::verifyAuditTrail(db);
        QVERIFY(!v.intact);
        // The reported row stays the one in the gap, even after a later seal covers it.
        QCOMPARE(v.problemRow, gap);

        // A removed sealed row is named.
        TestDatabase t2(TestDatabase::FullSchema);
        ensureAuditTrail(t2.db());
        prepareAccount(t2.db(), 1);
        issue(t2.db(), "0001235", "DV-1", "PAYEE 1", "0001234");
        data::sealAuditTrail(t2.db());
        const qint64 victim = scalar(t2.db(), "SELECT MIN(SEQNO) FROM AUDITLOG WHERE TABLENAME = 'CHECKS'").toInt64();
        exec(t2.db(), "DELETE FROM AUDITLOG WHERE SEQNO = ?", {victim});
        v = data::verifyAuditTrail(t2.db());
        QVERIFY(!v.intact);
        QCOMPARE(v.problem, QStringLiteral("Sealed row %1 was removed.").arg(victim));
        // ... and so is the row whose link went with it.
        exec(t2.db(), "DELETE FROM AUDITCHAIN WHERE SEQNO = ?", {victim});
        v = data::verifyAuditTrail(t2.db());
        QVERIFY(!v.intact);
        QVERIFY2(v.problem.contains("was removed from the chain"), qPrintable(v.problem));
    }

    // A transaction still open during a seal is sealed by the next one, without a false alarm.
    void lateCommitsAreSealedLater()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        prepareAccount(db, 2);
        // A second connection holds a transaction open across the first seal.
        auto other = t.connect();
        fb::Transaction slow(*other);
        slow.start();
        slow.execute("UPDATE BANK SET PHONE = '111' WHERE BANKCODE = 'LBP'");   // numbered first, committed last
        issue(db, "0001235", "DV-1", "PAYEE 1", "0001234");
        // The seal runs while the BANK change is still uncommitted, so it cannot cover that row
        // even though its number is lower.
        const auto first = data::sealAuditTrail(db);
        slow.commit();
        auto v = data::verifyAuditTrail(db);
        QVERIFY2(v.intact, qPrintable(v.problem));
        // The late row is counted as unsealed, not as inserted out of order.
        QCOMPARE(v.unsealedRows, 1);
        const auto second = data::sealAuditTrail(db);
        QCOMPARE(second.sealedNow, 1);
        v = data::verifyAuditTrail(db);
        QVERIFY2(v.intact, qPrintable(v.problem));
        // The second seal adds exactly the late row's link to the chain.
        QCOMPARE(v.sealedRows, first.links + 1);
    }

    void twoSealsAtOnceNeverFork()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        prepareAccount(db, 1);
        issue(db, "0001235", "DV-1", "PAYEE 1", "0001234");
        auto other = t.connect();
        const qint64 sealsBefore = scalar(db, "SELECT COUNT(DISTINCT SEALNO) FROM AUDITCHAIN").toInt64();
        QString secondOutcome;
        // The callback runs during the first seal, and the seal started on the other connection
        // from inside it is expected to fail with kAuditSealBusy rather than seal too.
        const auto first = data::sealAuditTrail(db, [&] {
            try {
                data::sealAuditTrail(*other);
                secondOutcome = "sealed";
            } catch (const fb::Error &e) {
                secondOutcome = e.text();
            }
        });
        QCOMPARE(secondOutcome, QString::fromLatin1(data::kAuditSealBusy));
        // The chain holds only the first seal's links and one seal number more than before, so the
        // refused seal wrote nothing.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM AUDITCHAIN").toInt64(), first.links);
        QCOMPARE(scalar(db, "SELECT COUNT(DISTINCT SEALNO) FROM AUDITCHAIN").toInt64(), sealsBefore + 1);
        const auto v = data::verifyAuditTrail(*other);
        QVERIFY2(v.intact, qPrintable(v.problem));
        // Verifying from the other connection gives the first seal's head hash.
        QCOMPARE(v.headHash, first.headHash);
    }

    // A link must extend the chain over a row that exists and was numbered before the seal.
    void forgedLinksAreRefused()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        ensureAuditTrail(db);
        prepareAccount(db, 1);
        // Any 64-character value serves as the hash; the cases below differ only in LINKNO, SEQNO
        // and SEALEDTO.
        const QString hash(64, QLatin1Char('0'));
        // The database may start with a chain (its schema's own rows, sealed at setup).
        const qint64 next = scalar(db, "SELECT COALESCE(MAX(LINKNO), 0) + 1 FROM AUDITCHAIN").toInt64();
        // row is the lowest audit row that has no link yet, the one a genuine next link would
        // cover.
        const qint64 row = scalar(db, "SELECT MIN(SEQNO) FROM AUDITLOG A WHERE NOT EXISTS "
                                      "(SELECT 1 FROM AUDITCHAIN C WHERE C.SEQNO = A.SEQNO)").toInt64();
        const qint64 links = count(db, "AUDITCHAIN");
        const struct { qint64 link, seq, sealedTo; } cases[] = {
            {next + 1, row, row},      // skips a link
            {next, row, 999999},       // claims numbers not yet given
            {next, 999999, 999999},    // a row that does not exist
            {next, row + 1, row},      // a row beyond its own seal
        };
        for (const auto &c : cases) {
            try {
                exec(db, "INSERT INTO AUDITCHAIN (LINKNO, SEQNO, SEALNO, SEALEDTO, LINKHASH) VALUES (?, ?, 1, ?, ?)",
                     {c.link, c.seq, c.sealedTo, hash});
                // QFAIL ends the test if the insert is accepted; otherwise the refusal's text must
                // name the chain rule.
                QFAIL("a forged link was stored");
            } catch (const fb::Error &e) {
                QVERIFY2(e.text().contains("does not extend the audit chain"), qPrintable(e.text()));
            }
        }
        // No case left a link behind.
        QCOMPARE(count(db, "AUDITCHAIN"), links);
    }
};

QTEST_GUILESS_MAIN(TestAuditTrail)
#include "tst_audit_trail.moc"
