#pragma once
#include <QString>
#include <QStringList>

namespace fb { class Database; class Transaction; }

namespace data {

// The audit trail in the database: AUDITLOG, written by triggers on every table whose rows carry
// money, numbers or rights, so that changes made outside the program are caught as well; and
// AUDITCHAIN, the hash chain over it that the program keeps (data/AuditChain.h).
//
// Rights: AUDITLOG is append-only. Only its triggers may insert, nobody but the owner may update or
// delete; PUBLIC may read it. AUDITCHAIN may be read and extended (a treasurer seals at logout),
// never changed. grantAllToPublic() leaves both tables to these rights.

// One audited table: which columns are recorded, how its rows are named, and which changes count.
struct AuditedTable {
    enum class Kind { Text, LongText, Other };   // LongText: may be a text BLOB in an office database
    struct Column {
        QString name;
        Kind kind = Kind::Text;
    };
    QString name;
    QList<Column> columns;        // recorded when changed (those the table has)
    QStringList keyColumns;       // joined by "/" into AUDITLOG.ROWKEY
    QString checkColumn;          // the check the row concerns (AUDITLOG.CHECKNUM), if any
    bool updatesOnly = false;     // upstream tables: only the program's updates are recorded
    QString maskedWhen;           // SQL condition on "R." (the row) under which values but the key's are masked
    QString checkWhen;            // SQL condition on "R." under which checkColumn names a check (empty: always)
};

// The tables the trail covers, in the order of their triggers.
const QList<AuditedTable> &auditedTables();

// The trail's AUDITLOG.ROWKEY of the row `ctx` ("OLD", "NEW", or a table alias) as an SQL expression.
QString auditKeyExpression(const AuditedTable &table, const QString &ctx);
// The trail's text of one column value of the row `ctx` as an SQL expression: trimmed, backslash, CR
// and LF escaped, long texts cut, masked where the table masks its values.
QString auditValueExpression(const AuditedTable &table, const AuditedTable::Column &column, const QString &ctx);

// The statement that makes (or remakes) the trigger AUDIT_<table> of one table over the columns the
// table has, and grants it the insert into AUDITLOG. A table that does not exist gets no trigger.
QStringList auditTriggerStatements(const AuditedTable &table);

// The trigger of every audited table made (again) over the columns and tables the database has now:
// a table or column that came after the trail's own step is covered from then on.
QStringList auditTriggersAgain();

// The audited tables whose trigger misses a column the table has gained since the trigger was made
// (BOOKLETS.NEWFORMAT comes at the login after the one that makes BOOKLETS and runs the steps).
QStringList staleAuditTriggers(fb::Transaction &tr);
// Makes those triggers again, in a transaction of its own; the number made. Needs the right to change
// the schema (the data module calls it at an administrator's login). Throws fb::Error.
int refreshAuditTriggers(fb::Database &db);

// Every statement that adds the audit trail to a database at the previous schema step: tables,
// sequence, indexes, triggers and grants. Each runs once, in order, in one transaction.
QStringList auditSchemaStatements();

// Rights that PUBLIC gets on a table in the open (seed) mode: "ALL" but for the audit tables.
QString publicRightsOn(const QString &table);
// False for AUDITLOG_SEQ: an account that may use a sequence may also turn it back, and the trail's
// numbers must only ever grow. Its triggers and AUDITLOG_LASTNUMBER have their own grants.
bool publicUsesSequence(const QString &sequence);

// Names the workstation and program of this attachment for the audit trail (kept by the server for
// the attachment's life). Failures are ignored: a database without the trail has no use for them.
void identifyWorkstation(fb::Database &db, const QString &program);

// The masked form of a secret value in AUDITLOG.
inline const char *kAuditMasked = "*****";

} // namespace data
