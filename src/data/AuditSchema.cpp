/*
 * Defines which tables the audit trail records and produces the server statements that build the
 * trail. auditedTables lists, for each table, its recorded columns and their kinds, its key, its
 * check-number column and the condition for masking values. auditTriggerStatements turns one entry
 * into an EXECUTE BLOCK that assembles that table's AFTER trigger on the server from the columns
 * the table really has. auditSchemaStatements creates the log, its stamping trigger, the
 * last-number procedure, the chain table with its guarding trigger, every table's trigger and the
 * public grants. staleAuditTriggers and refreshAuditTriggers rebuild triggers whose source lacks a
 * column the table has gained, and identifyWorkstation names the session that the stamping trigger
 * records.
 */
#include "data/AuditSchema.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QSysInfo>

namespace data {

namespace {

using Kind = AuditedTable::Kind;

// The kind chooses how a value is written in the log. Other is cast to VARCHAR(40); Text is
// trimmed and escaped; LongText is also cut at kLongTextChars.
AuditedTable::Column text(const char *name) { return {QString::fromLatin1(name), Kind::Text}; }
AuditedTable::Column longText(const char *name) { return {QString::fromLatin1(name), Kind::LongText}; }
AuditedTable::Column other(const char *name) { return {QString::fromLatin1(name), Kind::Other}; }

// Values longer than this are cut in the trail (a role map or a layout is far shorter).
constexpr int kLongTextChars = 4000;
// The recorded values of one change, all columns together. Kept in the row itself rather than in
// BLOBs, and AUDITLOG has no index but its key: every page the trail adds is written at each commit.
constexpr int kValuesChars = 16000;

// The value of a column of the row `ctx` ("OLD" or "NEW") as one line of text: blanks trimmed;
// backslash, carriage return and line feed escaped, so that one value is one line.
QString valueExpression(const AuditedTable::Column &column, const QString &ctx)
{
    // For example, "OLD.PAYEE".
    const QString ref = ctx + QLatin1Char('.') + column.name;
    QString value;
    switch (column.kind) {
    case Kind::Other:
        // Values of kind Other are neither trimmed nor escaped.
        return QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(ref);
    case Kind::Text:
        value = QStringLiteral("TRIM(%1)").arg(ref);
        break;
    case Kind::LongText:
        // The value is cut to 4000 characters before the cast, so the cast to VARCHAR(4000) has no
        // longer value to fail on.
        value = QStringLiteral("CAST(SUBSTRING(TRIM(%1) FROM 1 FOR %2) AS VARCHAR(%2))").arg(ref).arg(kLongTextChars);
        break;
    }
    // The backslash is doubled first. A stored "\r" therefore becomes "\\r" and cannot be read as
    // an escaped carriage return.
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '\\', '\\\\'), ASCII_CHAR(13), '\\r'), ASCII_CHAR(10), '\\n')")
        .arg(value);
}

// A name not in the column list, such as DV's key DVNUM, gets a static default-constructed Column
// and is treated by that default's kind.
const AuditedTable::Column &columnOf(const AuditedTable &table, const QString &name)
{
    for (const auto &c : table.columns) {
        if (c.name == name)
            return c;
    }
    static const AuditedTable::Column plain;
    return plain;
}

// "COLUMN=value" for a value, the bare "COLUMN" for NULL; each line ends with a line feed.
QString lineExpression(const AuditedTable &table, const AuditedTable::Column &column, const QString &ctx)
{
    // For example, PAYEE holding "A B" gives "PAYEE=A B" and a line feed, and NULL gives the bare
    // "PAYEE". LF is the variable declared in the trigger's head, so this text only works inside
    // the trigger.
    return QStringLiteral("'%1' || IIF(%2.%1 IS NULL, '', '=' || %3) || LF")
        .arg(column.name, ctx, auditValueExpression(table, column, ctx));
}

// Sets the session's context variables that AUDITLOG_STAMP prefers over what the client reported.
// RDB$DATABASE has one row, so the select runs once.
const QString kIdentify = QStringLiteral(
    "SELECT RDB$SET_CONTEXT('USER_SESSION', 'PAYTROVE_WORKSTATION', ?), "
    "RDB$SET_CONTEXT('USER_SESSION', 'PAYTROVE_PROGRAM', ?) FROM RDB$DATABASE");

} // namespace

QString auditKeyExpression(const AuditedTable &table, const QString &ctx)
{
    // Key values are joined with "/", with NULL as empty, and cut to 200 characters, the width of
    // ROWKEY. For example, the keys "A1" and 7 give "A1/7".
    QStringList parts;
    for (const QString &k : table.keyColumns) {
        const QString ref = ctx + QLatin1Char('.') + k;
        parts << (columnOf(table, k).kind == Kind::Other
                      ? QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(40)), '')").arg(ref)
                      : QStringLiteral("COALESCE(TRIM(%1), '')").arg(ref));
    }
    return QStringLiteral("SUBSTRING(%1 FROM 1 FOR 200)").arg(parts.join(QStringLiteral(" || '/' || ")));
}

QString auditValueExpression(const AuditedTable &table, const AuditedTable::Column &column, const QString &ctx)
{
    QString value = valueExpression(column, ctx);
    // Key columns stay readable, so a masked row can still be found. The condition is written with
    // "R." and rewritten for the row at hand; CONFIG's condition becomes
    // "UPPER(TRIM(OLD.PARAMNAME)) IN (...)".
    if (!table.maskedWhen.isEmpty() && !table.keyColumns.contains(column.name)) {
        QString cond = table.maskedWhen;
        cond.replace(QStringLiteral("R."), ctx + QLatin1Char('.'));
        // The changed-column test compares the raw columns, so a change to a masked value is still
        // logged, with the mask on both sides.
        value = QStringLiteral("IIF(%1, '%2', %3)").arg(cond, QLatin1String(kAuditMasked), value);
    }
    return value;
}

const QList<AuditedTable> &auditedTables()
{
    // Built once, on the first call. C++ makes the initialisation of the function-local static run
    // only once, even with concurrent first calls.
    static const QList<AuditedTable> tables = [] {
        QList<AuditedTable> t;
        // CHECKNUM is named as the check column, so each change of a check is filed under its
        // number in AUDITLOG.CHECKNUM.
        t.append({QStringLiteral("CHECKS"),
                  {text("CHECKNUM"), text("BANKCODE"), text("ACCTNUM"), other("CHECKDATE"), text("PAYEE"),
                   other("AMOUNT"), text("REMARKS"), text("REMARKS2"), text("SIG1"), text("SIG2"),
                   text("SIG1POS"), text("SIG2POS"), text("DVNUM"), text("STATUS"), text("DOCSTATUS"),
                   text("RESPCENTER"), other("GROSS"), other("WTAX10"), other("WTAX8"), other("WTAX5"),
                   other("WTAX1"), other("WTAX2"), other("WTAX3"), other("RETENTION"), other("LD"),
                   longText("TRANLOG"), text("FORMATCODE"), other("WRITETIME"), other("RELEASEDATE"),
                   other("RELEASETIME"), text("RECEIVEDBY"), text("ALLOTMENT"), text("ACCTCODE"),
                   text("OBRNUM"), text("TIN"), text("ADVICENUM")},
                  {QStringLiteral("CHECKNUM")}, QStringLiteral("CHECKNUM")});
        t.append({QStringLiteral("CHECKHISTORY"),
                  {text("CHECKNUM"), other("TRANDATETIME"), text("NEWSTATUS"), text("RECEIVEDBY")},
                  {QStringLiteral("CHECKNUM")}, QStringLiteral("CHECKNUM")});
        // Without a check column, the CHECKNUM of ADA's log rows is NULL.
        t.append({QStringLiteral("ADA"),
                  {text("ADANUM"), other("ADADATE"), text("PAYEE"), other("AMOUNT"), text("BANKCODE"),
                   text("ACCTNUM"), text("SIG1"), text("SIG2"), text("SIG1POS"), text("SIG2POS"),
                   text("DVNUM"), text("STATUS"), text("REMARKS"), text("RESPCENTER"), text("CANCELREASON"),
                   text("CANCELLEDBY"), other("CANCELLEDAT"), other("PAYEELINE")},
                  {QStringLiteral("ADANUM")}, {}});
        // With the trailing true, the trigger fires on updates only, and only changes of STATUS
        // and CHECKNUM are recorded.
        t.append({QStringLiteral("DV"), {text("STATUS"), text("CHECKNUM")},
                  {QStringLiteral("DVNUM")}, QStringLiteral("CHECKNUM"), true});
        t.append({QStringLiteral("DVPAYEES"), {text("STATUS"), text("CHECKNUM")},
                  {QStringLiteral("DVNUM"), QStringLiteral("LINENUM")}, QStringLiteral("CHECKNUM"), true});
        t.append({QStringLiteral("BANKTRANS"),
                  {text("BANKCODE"), text("ACCTNUM"), other("TRANDATE"), other("LINENUM"), text("TRANCODE"),
                   other("DEBIT"), other("CREDIT"), text("REMARKS")},
                  {QStringLiteral("ACCTNUM"), QStringLiteral("TRANDATE"), QStringLiteral("LINENUM")}, {}});
        t.append({QStringLiteral("BOOKLETS"),
                  {text("ACCTNUM"), other("LINENUM"), text("BEGINNING"), text("ENDING"), other("RECEIVEDATE"),
                   other("SUBMITDATE"), text("LASTNUM"), text("NEWFORMAT")},
                  {QStringLiteral("ACCTNUM"), QStringLiteral("LINENUM")}, {}});
        t.append({QStringLiteral("BOOKLETSUMMARY"),
                  {other("YY"), other("MM"), text("ACCTNUM"), text("BEGINNING"), other("QTY")},
                  {QStringLiteral("YY"), QStringLiteral("MM"), QStringLiteral("ACCTNUM"), QStringLiteral("BEGINNING")},
                  {}});
        t.append({QStringLiteral("BANK"),
                  {text("BANKCODE"), text("BANKNAME"), text("ADDRESS"), text("PHONE"), text("CONTACTPERSON"),
                   longText("CHECKCONFIG"), longText("CHECKFONTS"), other("CHECKDIGITS"), other("WORDSMAXLEN")},
                  {QStringLiteral("BANKCODE")}, {}});
        // BALANCE is recomputed after every change of an account's money: not recorded.
        t.append({QStringLiteral("BANKACCOUNTS"),
                  {text("BANKCODE"), text("ACCTNUM"), text("DESCRIPTION"), text("FUNDCODE"), other("BEGBALDATE"),
                   other("BEGBAL"), longText("CHECKCONFIG"), longText("CHECKFONTS")},
                  {QStringLiteral("BANKCODE"), QStringLiteral("ACCTNUM")}, {}});
        t.append({QStringLiteral("CHECKFORMATS"),
                  {text("BANKCODE"), text("FORMATCODE"), longText("CHECKCONFIG"), longText("CHECKFONTS")},
                  {QStringLiteral("BANKCODE"), QStringLiteral("FORMATCODE")}, {}});
        t.append({QStringLiteral("CHECKFIELDS"), {text("FIELDNAME"), text("SHOWINCHECK"), text("SHOWINDUPL")},
                  {QStringLiteral("FIELDNAME")}, {}});
        // Rows whose PARAMNAME matches have their value masked; their names stay visible.
        t.append({QStringLiteral("CONFIG"), {text("PARAMNAME"), longText("PARAMVALUE")},
                  {QStringLiteral("PARAMNAME")}, {}, false,
                  QStringLiteral("UPPER(TRIM(R.PARAMNAME)) IN ('TREASPASS', 'BACKUPHASHXE4')")});
        t.append({QStringLiteral("USERS"), {text("USERID"), text("FULLNAME"), text("ROLECODE")},
                  {QStringLiteral("USERID")}, {}});
        t.append({QStringLiteral("ROLES"), {text("ROLECODE"), longText("ROLEMAP")},
                  {QStringLiteral("ROLECODE")}, {}});
        // Stored programs: the name and the build, never the bytes.
        t.append({QStringLiteral("PROGRAMS"), {text("NAME"), other("FILEDATE")}, {QStringLiteral("NAME")}, {}});
        t.append({QStringLiteral("FILES"), {text("FILENAME"), text("FILEPATH")}, {QStringLiteral("FILENAME")}, {}});
        // The stored administrator password of a secure database: every value masked.
        t.append({QStringLiteral("ADMINSECRETS"), {text("PARAMNAME"), longText("PARAMVALUE")},
                  {QStringLiteral("PARAMNAME")}, {}, false, QStringLiteral("TRUE")});
        // The bank reconciliation. Its claims and locks only say who has the window open: not kept.
        const QStringList account = {QStringLiteral("BANKCODE"), QStringLiteral("ACCTNUM")};
        t.append({QStringLiteral("RECONSTATEMENTS"),
                  {other("STMTID"), text("BANKCODE"), text("ACCTNUM"), other("FIRSTDATE"), other("LASTDATE"),
                   other("OPENBAL"), other("CLOSEBAL"), text("SOURCEFILE"), text("SHA256"), text("IMPORTEDBY"),
                   other("IMPORTEDAT")},
                  {QStringLiteral("STMTID")}, {}});
        t.append({QStringLiteral("RECONLINES"),
                  {other("LINEID"), other("STMTID"), other("LINENUM"), text("BANKCODE"), text("ACCTNUM"),
                   other("BANKDATE"), text("REFERENCE"), text("DESCRIPTION"), other("DEBIT"), other("CREDIT"),
                   other("RUNBAL"), text("LINEKEY"), text("MEMOKIND"), other("MATCHID")},
                  {QStringLiteral("LINEID")}, {}});
        t.append({QStringLiteral("RECONMATCHES"),
                  {other("MATCHID"), text("BANKCODE"), text("ACCTNUM"), text("METHOD"), text("RULENAME"),
                   other("SCORE"), other("AMOUNT"), text("MATCHEDBY"), other("MATCHEDAT")},
                  {QStringLiteral("MATCHID")}, {}});
        // A matched check: its number is the item's key, so the check's history shows it.
        AuditedTable items{QStringLiteral("RECONITEMS"),
                           {text("BANKCODE"), text("ACCTNUM"), text("ITEMKIND"), text("ITEMKEY"), other("MATCHID"),
                            other("BOOKDATE"), other("AMOUNT")},
                           account + QStringList{QStringLiteral("ITEMKIND"), QStringLiteral("ITEMKEY")},
                           QStringLiteral("ITEMKEY")};
        // ITEMKEY counts as a check number only for items of kind 'CHK'. auditTriggerStatements
        // tests this separately on the old and the new row.
        items.checkWhen = QStringLiteral("R.ITEMKIND = 'CHK'");
        t.append(items);
        t.append({QStringLiteral("RECONCERTS"),
                  {text("BANKCODE"), text("ACCTNUM"), other("YY"), other("MM"), other("REVISION"), text("CERTIFIEDBY"),
                   other("CERTIFIEDAT"), other("BOOKBAL"), other("ADAS"), other("BANKBAL"), other("ADJBOOK"),
                   other("ADJBANK"), text("REASON")},
                  account + QStringList{QStringLiteral("YY"), QStringLiteral("MM"), QStringLiteral("REVISION")}, {}});
        t.append({QStringLiteral("RECONSETTINGS"),
                  {text("BANKCODE"), text("ACCTNUM"), longText("MAPPING"), other("DAYSBEFORE"), other("DAYSAFTER"),
                   other("STALEDAYS")},
                  account, {}});
        t.append({QStringLiteral("RECONMEMORULES"),
                  {text("BANKCODE"), text("ACCTNUM"), other("RULENUM"), text("KIND"), text("PATTERN")},
                  account + QStringList{QStringLiteral("RULENUM")}, {}});
        t.append({QStringLiteral("RECONLOG"),
                  {other("LOGID"), text("BANKCODE"), text("ACCTNUM"), other("LOGTIME"), text("USERID"), text("ACTION"),
                   other("MATCHID"), longText("DETAILS"), text("REASON")},
                  {QStringLiteral("LOGID")}, {}});
        return t;
    }();
    return tables;
}

// Yields a single statement, which creates nothing on a database without the table.
QStringList auditTriggerStatements(const AuditedTable &table)
{
    // The trigger is put together on the server from the columns the table really has: an office
    // database may lack a column the program adds on a later connection, and a missing column must
    // neither stop the audit trail nor the step. Key columns are always there.
    const auto quoted = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    // Every trigger is named AUDIT_ plus the table name, which staleAuditTriggers looks up.
    const QString trigger = QStringLiteral("AUDIT_") + table.name;
    QString check = QStringLiteral("NULL");
    // The new value is preferred and the old one covers deletes; a blank value counts as none.
    if (!table.checkColumn.isEmpty() && table.checkWhen.isEmpty()) {
        check = QStringLiteral("COALESCE(NULLIF(TRIM(NEW.%1), ''), NULLIF(TRIM(OLD.%1), ''))").arg(table.checkColumn);
    } else if (!table.checkColumn.isEmpty()) {
        QString onNew = table.checkWhen, onOld = table.checkWhen;
        onNew.replace(QStringLiteral("R."), QStringLiteral("NEW."));
        onOld.replace(QStringLiteral("R."), QStringLiteral("OLD."));
        // Each side counts only where its own row meets the condition. An item changed from 'CHK'
        // to another kind keeps the old row's key as its check number.
        check = QStringLiteral("COALESCE(IIF(%2, NULLIF(TRIM(NEW.%1), ''), NULL), IIF(%3, NULLIF(TRIM(OLD.%1), ''), NULL))")
                    .arg(table.checkColumn, onNew, onOld);
    }
    // O and N collect one line per changed column. POSITION 32000 places the trigger after the
    // table's other AFTER triggers with lower positions.
    const QString head = QStringLiteral(
        "CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE AFTER %3 POSITION 32000 AS\n"
        "DECLARE O VARCHAR(32000) = '';\n"
        "DECLARE N VARCHAR(32000) = '';\n"
        "DECLARE LF CHAR(1);\n"
        "BEGIN\n"
        "  LF = ASCII_CHAR(10);\n")
        .arg(trigger, table.name,
             table.updatesOnly ? QStringLiteral("UPDATE") : QStringLiteral("INSERT OR UPDATE OR DELETE"));
    // An update that touches no recorded column writes no log row. On insert, OLD is NULL, so
    // every non-null new value counts as changed, and only N is kept. ROWKEY comes from OLD on
    // delete and from NEW otherwise. The values are cut to kValuesChars, the width of their
    // columns.
    const QString tail = QStringLiteral(
        "  IF (UPDATING AND O = '' AND N = '') THEN EXIT;\n"
        "  INSERT INTO AUDITLOG (TABLENAME, ROWKEY, CHECKNUM, CHANGEKIND, OLDVALUES, NEWVALUES)\n"
        "  VALUES ('%1', IIF(DELETING, %2, %3), %4,\n"
        "          IIF(INSERTING, 'INSERT', IIF(UPDATING, 'UPDATE', 'DELETE')),\n"
        "          IIF(INSERTING, NULL, NULLIF(SUBSTRING(:O FROM 1 FOR %5), '')),\n"
        "          IIF(DELETING, NULL, NULLIF(SUBSTRING(:N FROM 1 FOR %5), '')));\n"
        "END")
        .arg(table.name, auditKeyExpression(table, QStringLiteral("OLD")), auditKeyExpression(table, QStringLiteral("NEW")), check)
        .arg(kValuesChars);

    // Runs on the server, which leaves at once when the table is missing. S holds the trigger's
    // source as text until it is complete.
    QString block = QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE S VARCHAR(32000);\n"
        "BEGIN\n"
        "  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1')) THEN EXIT;\n"
        "  S = %2;\n").arg(table.name, quoted(head));
    // A column's piece is added only where RDB$RELATION_FIELDS lists it, so the trigger never
    // names a missing column. Each piece is quoted because it becomes a string literal inside the
    // block.
    for (const auto &column : table.columns) {
        const QString piece = QStringLiteral("  IF (OLD.%1 IS DISTINCT FROM NEW.%1) THEN\n  BEGIN\n"
                                             "    O = O || %2;\n    N = N || %3;\n  END\n")
                                  .arg(column.name, lineExpression(table, column, QStringLiteral("OLD")),
                                       lineExpression(table, column, QStringLiteral("NEW")));
        block += QStringLiteral("  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                "AND RDB$FIELD_NAME = '%2')) THEN S = S || %3;\n")
                     .arg(table.name, column.name, quoted(piece));
    }
    // The trigger needs its own INSERT right on AUDITLOG, because PUBLIC has only SELECT on it.
    block += QStringLiteral("  S = S || %1;\n"
                            "  EXECUTE STATEMENT S;\n"
                            "  EXECUTE STATEMENT 'GRANT INSERT ON AUDITLOG TO TRIGGER %2';\n"
                            "END").arg(quoted(tail), trigger);
    return {block};
}

// One statement per audited table, in list order.
QStringList auditTriggersAgain()
{
    QStringList s;
    for (const AuditedTable &table : auditedTables())
        s << auditTriggerStatements(table);
    return s;
}

// Staleness is found by text. A trigger is stale when a column the table has is missing its "IS
// DISTINCT FROM" test in the stored source. A table without an AUDIT_ trigger is skipped.
QStringList staleAuditTriggers(fb::Transaction &tr)
{
    QStringList stale;
    for (const AuditedTable &table : auditedTables()) {
        QList<fb::Value> row;
        if (!fb::selectOne(tr, QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"),
                           {QStringLiteral("AUDIT_") + table.name}, row))
            continue;   // no trail on this table (yet): the trail's own step makes it
        const QString source = row.at(0).toString();
        // RDB$FIELD_NAME is blank-padded, hence the TRIM before comparing names.
        fb::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"),
                    {table.name});
        QStringList present;
        while (q.next())
            present << q[0].toString();
        for (const auto &column : table.columns) {
            if (present.contains(column.name)
                && !source.contains(QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(column.name))) {
                stale << table.name;
                break;
            }
        }
    }
    return stale;
}

// Rebuilds the stale triggers from the columns present now, all in one transaction. Returns how
// many tables were rebuilt.
int refreshAuditTriggers(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    const QStringList stale = staleAuditTriggers(tr);
    for (const AuditedTable &table : auditedTables()) {
        if (stale.contains(table.name)) {
            for (const QString &sql : auditTriggerStatements(table))
                tr.execute(sql);
        }
    }
    tr.commit();
    return int(stale.size());
}

QStringList auditSchemaStatements()
{
    QStringList s;
    // Gives SEQNO to every log row through AUDITLOG_STAMP.
    s << QStringLiteral("CREATE SEQUENCE AUDITLOG_SEQ");
    // The values columns are as wide as kValuesChars, the length the table triggers cut to.
    s << QStringLiteral(
        "CREATE TABLE AUDITLOG ("
        "SEQNO BIGINT NOT NULL, LOGGEDAT TIMESTAMP, DBUSER VARCHAR(63), DBROLE VARCHAR(63), "
        "WORKSTATION VARCHAR(255), PROGRAM VARCHAR(255), ADDRESS VARCHAR(255), TRANID BIGINT, "
        "TABLENAME VARCHAR(31), ROWKEY VARCHAR(200), CHECKNUM VARCHAR(30), CHANGEKIND VARCHAR(6), "
        "OLDVALUES VARCHAR(%1), NEWVALUES VARCHAR(%1), "
        "CONSTRAINT PK_AUDITLOG PRIMARY KEY (SEQNO))").arg(kValuesChars);
    // Every row is stamped here, whoever inserts it: number, moment, account, role, transaction and
    // where the change came from. The workstation and program are what the program named
    // (identifyWorkstation), else what the client reported; ADDRESS is the server's own view.
    // A name the database's character set cannot hold is kept as "?" rather than refusing the
    // change it records.
    s << QStringLiteral(
        "CREATE TRIGGER AUDITLOG_STAMP FOR AUDITLOG ACTIVE BEFORE INSERT POSITION 0 AS\n"
        "BEGIN\n"
        "  NEW.SEQNO = NEXT VALUE FOR AUDITLOG_SEQ;\n"
        "  NEW.LOGGEDAT = CURRENT_TIMESTAMP;\n"
        "  NEW.TRANID = CURRENT_TRANSACTION;\n"
        "  BEGIN\n"
        "    NEW.DBUSER = CURRENT_USER;\n"
        "    NEW.DBROLE = CURRENT_ROLE;\n"
        "    NEW.WORKSTATION = COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'PAYTROVE_WORKSTATION'),\n"
        "        RDB$GET_CONTEXT('SYSTEM', 'CLIENT_HOST'), RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'));\n"
        "    NEW.PROGRAM = COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'PAYTROVE_PROGRAM'),\n"
        "        RDB$GET_CONTEXT('SYSTEM', 'CLIENT_PROCESS'));\n"
        "    NEW.ADDRESS = RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS');\n"
        "    WHEN ANY DO\n"
        "    BEGIN\n"
        "      BEGIN NEW.DBUSER = CURRENT_USER; WHEN ANY DO NEW.DBUSER = '?'; END\n"
        "      BEGIN NEW.DBROLE = CURRENT_ROLE; WHEN ANY DO NEW.DBROLE = '?'; END\n"
        "      BEGIN\n"
        "        NEW.WORKSTATION = COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'PAYTROVE_WORKSTATION'),\n"
        "            RDB$GET_CONTEXT('SYSTEM', 'CLIENT_HOST'), RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'));\n"
        "        WHEN ANY DO NEW.WORKSTATION = RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS');\n"
        "      END\n"
        "      BEGIN\n"
        "        NEW.PROGRAM = COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'PAYTROVE_PROGRAM'),\n"
        "            RDB$GET_CONTEXT('SYSTEM', 'CLIENT_PROCESS'));\n"
        "        WHEN ANY DO NEW.PROGRAM = '?';\n"
        "      END\n"
        "      BEGIN NEW.ADDRESS = RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'); WHEN ANY DO NEW.ADDRESS = '?'; END\n"
        "    END\n"
        "  END\n"
        "END");
    // Only the stamping trigger takes numbers; publicUsesSequence keeps PUBLIC off this sequence.
    s << QStringLiteral("GRANT USAGE ON SEQUENCE AUDITLOG_SEQ TO TRIGGER AUDITLOG_STAMP");

    // The last number given, for a seal: staff accounts have no right on the sequence itself (one
    // could turn it back).
    s << QStringLiteral(
        "CREATE PROCEDURE AUDITLOG_LASTNUMBER RETURNS (LASTNUMBER BIGINT) AS\n"
        "BEGIN\n"
        "  LASTNUMBER = GEN_ID(AUDITLOG_SEQ, 0);\n"
        "  SUSPEND;\n"
        "END");
    // GEN_ID with step 0 reads the current value without moving it.
    s << QStringLiteral("GRANT USAGE ON SEQUENCE AUDITLOG_SEQ TO PROCEDURE AUDITLOG_LASTNUMBER");
    s << QStringLiteral("GRANT EXECUTE ON PROCEDURE AUDITLOG_LASTNUMBER TO PUBLIC");

    // The chain: one link per sealed row, in the order sealed. SEALEDTO is the last number the
    // sequence had given before the seal began; SEALTRAN the sealing transaction.
    s << QStringLiteral(
        "CREATE TABLE AUDITCHAIN ("
        "LINKNO BIGINT NOT NULL, SEQNO BIGINT NOT NULL, SEALNO BIGINT NOT NULL, SEALEDTO BIGINT NOT NULL, "
        "SEALTRAN BIGINT, LINKHASH CHAR(64) NOT NULL, SEALEDAT TIMESTAMP, SEALEDBY VARCHAR(63), "
        "CONSTRAINT PK_AUDITCHAIN PRIMARY KEY (LINKNO), CONSTRAINT UQ_AUDITCHAIN_SEQNO UNIQUE (SEQNO))");
    // Serves the seal's FIRST 1 ... ORDER BY LINKNO DESC.
    s << QStringLiteral("CREATE DESCENDING INDEX AUDITCHAIN_LINKNO_DESC ON AUDITCHAIN (LINKNO)");
    // isConflict matches this message, lowercased, to report a busy seal.
    s << QStringLiteral("CREATE EXCEPTION AUDITCHAIN_REFUSED 'The link does not extend the audit chain.'");
    // The server stamps the transaction, moment and account. It refuses a link that is not the
    // current maximum plus one, whose SEALEDTO is beyond the sequence, whose SEQNO lies past
    // SEALEDTO, or whose row is not in AUDITLOG.
    s << QStringLiteral(
        "CREATE TRIGGER AUDITCHAIN_STAMP FOR AUDITCHAIN ACTIVE BEFORE INSERT POSITION 0 AS\n"
        "BEGIN\n"
        "  NEW.SEALTRAN = CURRENT_TRANSACTION;\n"
        "  NEW.SEALEDAT = CURRENT_TIMESTAMP;\n"
        "  BEGIN NEW.SEALEDBY = CURRENT_USER; WHEN ANY DO NEW.SEALEDBY = '?'; END\n"
        "  IF (NEW.LINKNO IS DISTINCT FROM COALESCE((SELECT MAX(LINKNO) FROM AUDITCHAIN), 0) + 1\n"
        "      OR NEW.SEALEDTO > GEN_ID(AUDITLOG_SEQ, 0) OR NEW.SEQNO > NEW.SEALEDTO\n"
        "      OR NOT EXISTS (SELECT 1 FROM AUDITLOG WHERE SEQNO = NEW.SEQNO)) THEN\n"
        "    EXCEPTION AUDITCHAIN_REFUSED;\n"
        "END");
    // The refusal compares SEALEDTO with GEN_ID, which needs usage of the sequence.
    s << QStringLiteral("GRANT USAGE ON SEQUENCE AUDITLOG_SEQ TO TRIGGER AUDITCHAIN_STAMP");
    s << QStringLiteral("GRANT USAGE ON EXCEPTION AUDITCHAIN_REFUSED TO TRIGGER AUDITCHAIN_STAMP");
    // The body reads AUDITLOG and AUDITCHAIN, so the trigger needs SELECT on both.
    s << QStringLiteral("GRANT SELECT ON AUDITLOG TO TRIGGER AUDITCHAIN_STAMP");
    s << QStringLiteral("GRANT SELECT ON AUDITCHAIN TO TRIGGER AUDITCHAIN_STAMP");

    // Comes after the log's creation, since each trigger inserts into AUDITLOG and is granted on
    // it.
    s << auditTriggersAgain();

    // PUBLIC may only read the log; rows reach it through the audit triggers.
    s << QStringLiteral("GRANT %1 ON AUDITLOG TO PUBLIC").arg(publicRightsOn(QStringLiteral("AUDITLOG")));
    // Any account may read and seal; none gets UPDATE or DELETE on the chain.
    s << QStringLiteral("GRANT %1 ON AUDITCHAIN TO PUBLIC").arg(publicRightsOn(QStringLiteral("AUDITCHAIN")));
    return s;
}

// Every table other than the two trail tables gets ALL.
QString publicRightsOn(const QString &table)
{
    if (table == QLatin1String("AUDITLOG"))
        return QStringLiteral("SELECT");
    if (table == QLatin1String("AUDITCHAIN"))
        return QStringLiteral("SELECT, INSERT");
    return QStringLiteral("ALL");
}

// False only for AUDITLOG_SEQ, whose numbers only AUDITLOG_STAMP takes.
bool publicUsesSequence(const QString &sequence)
{
    return sequence != QLatin1String("AUDITLOG_SEQ");
}

// The host and program names are cut to 255 characters, the width of their columns. The context is
// set for the session, so later transactions on the same connection are stamped with it. A failure
// is ignored, and the stamping trigger then falls back to what the client reported.
void identifyWorkstation(fb::Database &db, const QString &program)
{
    try {
        fb::Transaction tr(db);
        tr.start();
        QList<fb::Value> row;
        fb::selectOne(tr, kIdentify, {QSysInfo::machineHostName().left(255), program.left(255)}, row);
        tr.commit();
    } catch (const fb::Error &) {
    }
}

} // namespace data
