/*
 * Helpers shared by the audit tests: they install the audit trail into a test database, read
 * AUDITLOG rows back in sequence order, build a fixed check entry, set up an account with a
 * booklet and vouchers, issue one check, and build a one-line bank statement that clears a check.
 * ensureAuditTrail, auditRows and issue each run in their own transaction and commit it, so later
 * reads in a test see their work. The tests call prepareAccount before issue, so the account,
 * booklet and voucher a check refers to are already in place.
 */
#pragma once
// The audit trail in a test database, the rows it holds, and a check issued the way the check
// window issues one.
#include "tst_checks_fixture.h"
#include "checks/IssueCheck.h"
#include "data/AuditChain.h"
#include "data/AuditSchema.h"
#include "recon/StatementFile.h"
#include <QtTest>

namespace audittest {

using namespace checkstest;

// Adds the audit trail when the database does not have it yet.
inline void ensureAuditTrail(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    // Only the check has run on this path, so a second call on a database that already has the
    // trail does nothing.
    if (data::hasAuditTrail(tr))
        return;
    for (const QString &sql : data::auditSchemaStatements()) {
        try {
            tr.execute(sql);
        } catch (const fb::Error &e) {
            // The failing statement and the server's text are logged before the error is rethrown,
            // so a test failure names the statement, and the commit below is never reached.
            qWarning("%s\n%s", qPrintable(sql), qPrintable(e.text()));
            throw;
        }
    }
    tr.commit();
}

struct AuditRow {
    qint64 seqNo = 0;
    QString user, role, workstation, program, table, key, checkNum, kind, oldValues, newValues;
};

// where is pasted into the SQL text while its values go through params; the default 1 = 1 selects
// every row, and ORDER BY SEQNO keeps the list in the order the changes were numbered.
inline QList<AuditRow> auditRows(fb::Database &db, const QString &where = QStringLiteral("1 = 1"),
                                 const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, QStringLiteral("SELECT SEQNO, DBUSER, DBROLE, WORKSTATION, PROGRAM, TABLENAME, ROWKEY, CHECKNUM, "
                                   "CHANGEKIND, OLDVALUES, NEWVALUES FROM AUDITLOG WHERE %1 ORDER BY SEQNO").arg(where),
                params);
    QList<AuditRow> rows;
    while (q.next()) {
        rows.append({q[0].toInt64(), q[1].toString(), q[2].toString(), q[3].toString(), q[4].toString(),
                     q[5].toString(), q[6].toString(), q[7].toString(), q[8].toString(), q[9].rawText(),
                     q[10].rawText()});
    }
    tr.commit();
    return rows;
}

inline checks::CheckEntry checkEntry(const QString &number, const QString &dvNum, const QString &payee,
                                     const char *amount = "1000.00")
{
    checks::CheckEntry c;
    c.checkNum = number;
    c.bankCode = QStringLiteral("LBP");
    c.acctNum = QStringLiteral("ACCT-1");
    c.checkDate = QDate(2024, 3, 4);
    c.payee = payee;
    c.amount = pesos(amount);
    c.gross = pesos(amount);
    c.dvNum = dvNum;
    c.respCenter = QStringLiteral("1011");
    c.allotment = QStringLiteral("PS");
    return c;
}

// An account with a booklet whose last number is 0001234, and vouchers DV-1 to DV-n.
inline void prepareAccount(fb::Database &db, int vouchers)
{
    addAccount(db, QStringLiteral("LBP"), QStringLiteral("ACCT-1"), QStringLiteral("100"), "50000.00");
    addBooklet(db, QStringLiteral("ACCT-1"), 1, QStringLiteral("0001201"), QStringLiteral("0009999"),
               QStringLiteral("0001234"));
    for (int i = 1; i <= vouchers; ++i)
        addVoucher(db, Voucher(QStringLiteral("DV-%1").arg(i), QStringLiteral("PAYEE %1").arg(i)));
}

inline void issue(fb::Database &db, const QString &number, const QString &dvNum, const QString &payee,
                  const QString &lastRead)
{
    fb::Transaction tr(db);
    tr.start();
    checks::issueCheck(tr, checkEntry(number, dvNum, payee), lastRead);
    tr.commit();
}

// A bank statement of one line that clears a check: opening 50,000.00, the check's amount taken.
inline recon::ParsedStatement statementClearing(const QString &checkNum, const QDate &bankDate,
                                                const char *amount = "1000.00")
{
    recon::StatementLine line;
    line.sourceLine = 1;
    line.bankDate = bankDate;
    line.reference = checkNum;
    line.description = QStringLiteral("CHECK ") + checkNum;
    line.debit = pesos(amount);
    line.credit = pesos("0.00");
    recon::ParsedStatement st;
    st.opening = pesos("50000.00");
    // With the default amount the closing is 50,000.00 - 1,000.00 = 49,000.00.
    st.closing = *st.opening - line.debit;
    st.lines = {line};
    return st;
}

} // namespace audittest
