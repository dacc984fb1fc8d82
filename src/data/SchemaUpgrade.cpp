/*
 * Holds the statements that take an office database from its base tables to the program's schema,
 * and the code that runs them on a caller's transaction. connectionStatements and
 * viewerConnectionStatements are run whole by runConnectionStatements, every failure swallowed by
 * tryExecute. The numbered levels go through runUpgradeLevels, which hands each statement to
 * executeLevelStatement; that uses alreadyInPlace to split a failure into "in place already" or a
 * SchemaStepError that ends the upgrade. The level's OnFailure rule then decides what an in-place
 * statement does to the rest of its level. grantAllToPublic opens every user table and sequence to
 * PUBLIC.
 */
#include "data/SchemaUpgrade.h"
#include "data/AdaSchema.h"
#include "data/AuditSchema.h"
#include "data/SchemaSteps.h"
#include "fb/Statement.h"
#include <ibase.h>
#include "fb/Transaction.h"

namespace data {

namespace {

// Shared by connectionStatements and levels 3 and 5: wherever it runs after the table exists, its
// failure is either swallowed or read as in place, and the level goes on.
const QString kCreateCheckFields = QStringLiteral(
    "CREATE TABLE CHECKFIELDS (FIELDNAME CHAR(50), SHOWINCHECK CHAR(1), SHOWINDUPL CHAR(1))");

// These texts are shared with viewerConnectionStatements, so the report viewer and the program
// send the same statement for the same column.
const QString kAddGross = QStringLiteral("ALTER TABLE CHECKS ADD GROSS NUMERIC(18,2)");
const QString kAddRetention = QStringLiteral("ALTER TABLE CHECKS ADD RETENTION NUMERIC(18,2)");
const QString kAddChecksWTax8 = QStringLiteral("ALTER TABLE CHECKS ADD WTAX8 NUMERIC(18,2)");
const QString kAddDvWTax8 = QStringLiteral("ALTER TABLE DV ADD WTAX8 NUMERIC(18,2)");

// Used in level 6 and in both connection lists; once the table exists, each later CREATE fails as
// an existing table.
const QString kCreateTracking = QStringLiteral(
    "CREATE TABLE TRACKING (DOCNUMBER CHAR(30), STATION CHAR(50), STATUS CHAR(5), LOGTIME TIMESTAMP)");

// In level 4, where an existing table ends that level (StopRecorded) before its index, and again
// in level 5, where it is only skipped.
const QString kCreateCheckHistory = QStringLiteral(
    "CREATE TABLE CHECKHISTORY (CHECKNUM CHAR(15) NOT NULL, TRANDATETIME TIMESTAMP, "
    "NEWSTATUS CHAR(50), RECEIVEDBY CHAR(60), CONSTRAINT PK_CHECKHISTORY PRIMARY KEY (CHECKNUM))");

// Level 1 runs as a unit inside this savepoint: a failure part-way must not leave BANK without its key.
const QString kLevelSavepoint = QStringLiteral("UPGRADE_LEVEL");

// Every fb::Error becomes false, whatever its cause; runConnectionStatements drops the result, so
// one failing statement never stops the next.
bool tryExecute(fb::Transaction &tr, const QString &sql)
{
    try {
        tr.execute(sql);
        return true;
    } catch (const fb::Error &) {
        return false;
    }
}

// Runs a level's statement: true when done, false when its change was in place already. Any
// other failure stops the upgrade.
bool executeLevelStatement(fb::Transaction &tr, const QString &sql)
{
    try {
        tr.execute(sql);
        return true;
    } catch (const fb::Error &e) {
        // Tested first, so a change already made is never reported as a rights problem or a
        // failure.
        if (alreadyInPlace(e))
            return false;
        // A lost connection leaves as fb::Error rather than SchemaStepError, so the caller sees
        // the connection failing, not the upgrade.
        if (e.isConnectionLost())
            throw;
        // A refused right gets the administrator message with the server's text after it; any
        // other failure gets the general one. Either way the open transaction, and any savepoint
        // of level 1, is left for the caller to roll back.
        if (e.hasCode(isc_no_priv))
            throw SchemaStepError(kNeedsAdministrator + QStringLiteral("\n\nThe server said: ") + e.text());
        throw SchemaStepError(QStringLiteral("The database could not be brought up to date; nothing was changed, "
                                             "and it is tried again at the next login.\n\nThe server said: ")
                              + e.text());
    }
}

// Doubles each inner quote and wraps the name, so A"B becomes "A""B" and a listed name with
// unusual characters still parses in a GRANT.
QString quotedIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// The list runs top to bottom on one transaction, so a statement that depends on an object made
// here must stay below it; one placed above the object it changes takes effect only at a later
// connection, as the BOOKLETS widening does.
const QStringList &connectionStatements()
{
    // Built once, on the first call; the ADA table text is completed then from adaAddedColumns and
    // adaPayeeLineColumn.
    static const QStringList statements = {
        kAddGross,
        QStringLiteral("ALTER TABLE BOOKLETS ALTER NEWFORMAT TYPE CHAR(5)"),
        QStringLiteral("ALTER TABLE CHECKS ADD REMARKS2 CHAR(200)"),
        kCreateCheckFields,
        QStringLiteral("ALTER TABLE CHECKS ALTER DVNUM TYPE CHAR(30)"),
        // With the columns of the ADA schema step, for a table created after the step ran.
        QStringLiteral("CREATE TABLE ADA (ADANUM CHAR(15) NOT NULL, ADADATE TIMESTAMP, PAYEE CHAR(100), "
                       "AMOUNT NUMERIC(18,2), BANKCODE CHAR(20), ACCTNUM CHAR(20), SIG1 CHAR(80), "
                       "SIG2 CHAR(80), SIG1POS CHAR(80), SIG2POS CHAR(80), DVNUM CHAR(20), STATUS CHAR(12), "
                       "REMARKS CHAR(100), %1, %2, CONSTRAINT PK_ADA PRIMARY KEY (ADANUM))")
            .arg(adaAddedColumns(), adaPayeeLineColumn()),
        QStringLiteral("ALTER TABLE CHECKS ADD LD NUMERIC(18,2)"),
        QStringLiteral("ALTER TABLE CHECKS ADD TIN CHAR(20)"),
        QStringLiteral("ALTER TABLE BOOKLETS ADD NEWFORMAT CHAR(1)"),
        QStringLiteral("ALTER TABLE CHECKS ADD WTAX10 NUMERIC(18,2)"),
        kAddRetention,
        kAddChecksWTax8,
        kAddDvWTax8,
        kCreateTracking,
        // The allotment classes offered for a check ("MOOE" among them) are longer than the
        // three characters the column once had.
        QStringLiteral("ALTER TABLE CHECKS ALTER ALLOTMENT TYPE CHAR(10)"),
        // An ADA takes the payee (500 characters), the voucher number (60) and the voucher's
        // particulars (500) that the ADA window allows.
        QStringLiteral("ALTER TABLE ADA ALTER PAYEE TYPE CHAR(500), ALTER DVNUM TYPE CHAR(60), "
                       "ALTER REMARKS TYPE CHAR(500)"),
    };
    return statements;
}

const QStringList &viewerConnectionStatements()
{
    // Only additions and TRACKING's creation, taken from the same constants as
    // connectionStatements; none of them widens a column.
    static const QStringList statements = {kAddGross, kAddRetention, kAddChecksWTax8, kAddDvWTax8, kCreateTracking};
    return statements;
}

const QList<UpgradeLevel> &upgradeLevels()
{
    using F = UpgradeLevel::OnFailure;
    // Numbers must rise along the list: runUpgradeLevels skips every level at or below the one it
    // is given and records the last done, and lastUpgradeLevel takes the final entry's number.
    static const QList<UpgradeLevel> levels = {
        {1, F::StopUnrecorded, {
            QStringLiteral("ALTER TABLE BANK DROP CONSTRAINT INTEG_140"),
            QStringLiteral("ALTER TABLE BANK DROP CONSTRAINT INTEG_139"),
            QStringLiteral("ALTER TABLE BANK ALTER BANKCODE TYPE CHAR(20)"),
            // The server's own DDL for the not-null flag; Firebird 3 refuses updates of system tables.
            QStringLiteral("ALTER TABLE BANK ALTER BANKCODE SET NOT NULL"),
            QStringLiteral("ALTER TABLE BANK ADD CONSTRAINT PK_BANK_0 PRIMARY KEY (BANKCODE)"),
        }},
        {2, F::Continue, {
            QStringLiteral("CREATE TABLE PROGRAMS (NAME CHAR(50), BIN BLOB SUB_TYPE BINARY SEGMENT SIZE 80, "
                           "FILEVERSION CHAR(50), FILEDATE INTEGER)"),
            QStringLiteral("CREATE SEQUENCE ADVICENUM_GENR1"),
            QStringLiteral("CREATE SEQUENCE ADVICENUM_GENR2"),
            QStringLiteral("CREATE SEQUENCE ADVICENUM_GENR3"),
            QStringLiteral("CREATE TABLE BOOKLETS (ACCTNUM CHAR(20) NOT NULL, LINENUM INTEGER NOT NULL, "
                           "BEGINNING CHAR(15), ENDING CHAR(15), RECEIVEDATE DATE, SUBMITDATE DATE, "
                           "CONSTRAINT PK_BOOKLETS PRIMARY KEY (ACCTNUM, LINENUM))"),
            QStringLiteral("ALTER TABLE BOOKLETS ADD LASTNUM CHAR(20)"),
            QStringLiteral("ALTER TABLE BANKACCOUNTS ADD CHECKCONFIG CHAR(500), ADD CHECKFONTS CHAR(600)"),
            QStringLiteral("ALTER TABLE CHECKS ADD ALLOTMENT CHAR(10)"),
            QStringLiteral("ALTER TABLE CHECKS ADD OBRNUM CHAR(25)"),
            QStringLiteral("ALTER TABLE CHECKS ADD ACCTCODE CHAR(20)"),
            // CHECKNUM is written by the issue of a check and read by the voucher queue.
            QStringLiteral("CREATE TABLE DVPAYEES (DVNUM CHAR(25) NOT NULL, LINENUM INTEGER NOT NULL, "
                           "NAME CHAR(70), AMOUNT NUMERIC(18,2), STATUS CHAR(15), CHECKNUM CHAR(15), "
                           "CONSTRAINT PK_DVPAYEES PRIMARY KEY (DVNUM, LINENUM))"),
            QStringLiteral("CREATE TABLE CHECKFORMATS (BANKCODE CHAR(15), FORMATCODE CHAR(15), "
                           "CHECKCONFIG CHAR(800), CHECKFONTS CHAR(800))"),
            QStringLiteral("ALTER TABLE CHECKS ADD RELEASEDATE DATE"),
            QStringLiteral("ALTER TABLE CHECKS ADD WRITETIME TIMESTAMP"),
            QStringLiteral("ALTER TABLE CHECKS ADD RELEASETIME TIMESTAMP"),
            QStringLiteral("ALTER TABLE BANKACCOUNTS ADD FUNDCODE CHAR(15)"),
            QStringLiteral("ALTER TABLE CHECKS ADD RECEIVEDBY CHAR(80)"),
            QStringLiteral("CREATE INDEX CHECKS_CHECKDATE ON CHECKS (CHECKDATE, CHECKNUM)"),
            QStringLiteral("CREATE INDEX CHECKS_RELEASEDATE ON CHECKS (RELEASEDATE, CHECKNUM)"),
            QStringLiteral("ALTER TABLE CHECKS ADD RESPCENTER CHAR(15)"),
            QStringLiteral("ALTER TABLE CHECKS ADD FORMATCODE CHAR(15)"),
            QStringLiteral("ALTER TABLE CHECKS ADD WTAX5 NUMERIC(15,2), ADD WTAX1 NUMERIC(15,2), "
                           "ADD WTAX2 NUMERIC(15,2), ADD WTAX3 NUMERIC(15,2)"),
            QStringLiteral("ALTER TABLE CHECKS ADD GROSS NUMERIC(15,2)"),
            QStringLiteral("ALTER TABLE SIGNATORIES ADD BANKACCOUNT CHAR(20)"),
            QStringLiteral("ALTER TABLE BANK ALTER CHECKCONFIG TYPE CHAR(500)"),
            QStringLiteral("ALTER TABLE BANKACCOUNTS ADD BALANCE NUMERIC(18,2)"),
            QStringLiteral("ALTER TABLE CHECKS ADD ADVICENUM CHAR(25)"),
            QStringLiteral("ALTER TABLE DV ADD TIN CHAR(20)"),
            QStringLiteral("ALTER TABLE BANKACCOUNTS ADD BEGBALDATE DATE, ADD BEGBAL NUMERIC(18,2)"),
            QStringLiteral("ALTER TABLE DV ADD ADDRESS CHAR(80)"),
            QStringLiteral("ALTER TABLE DV ADD RESPCENTER CHAR(15)"),
            QStringLiteral("ALTER TABLE DV ADD CLASS CHAR(10)"),
            QStringLiteral("CREATE TABLE FILES (FILENAME CHAR(100), FILEPATH CHAR(200), DATA BLOB)"),
            QStringLiteral("CREATE INDEX CHECKS_ACCTNU_IX ON CHECKS (BANKCODE, ACCTNUM, CHECKNUM)"),
        }},
        {3, F::Continue, {
            QStringLiteral("ALTER TABLE CHECKS ALTER PAYEE TYPE CHAR(500)"),
            kCreateCheckFields,
            QStringLiteral("ALTER TABLE CHECKS ADD DOCSTATUS CHAR(15)"),
        }},
        {4, F::StopRecorded, {
            kCreateCheckHistory,
            QStringLiteral("CREATE INDEX CHECKHISTORY_IX ON CHECKHISTORY (CHECKNUM)"),
        }},
        {5, F::Continue, {
            QStringLiteral("ALTER TABLE BANKACCOUNTS ALTER CHECKCONFIG TYPE CHAR(1000), "
                           "ALTER CHECKFONTS TYPE CHAR(1000)"),
            kCreateCheckFields,
            kCreateCheckHistory,
        }},
        {6, F::Continue, {
            kCreateTracking,
            QStringLiteral("ALTER TABLE CHECKS ALTER SIG1POS TYPE CHAR(100), ALTER SIG2POS TYPE CHAR(100)"),
        }},
        {7, F::Continue, {
            QStringLiteral("ALTER TABLE SIGNATORIES ALTER NAME TYPE CHAR(160), "
                           "ALTER DESIGNATION TYPE CHAR(160)"),
            QStringLiteral("ALTER TABLE CHECKS ALTER SIG1POS TYPE CHAR(160), ALTER SIG2POS TYPE CHAR(160), "
                           "ALTER SIG1 TYPE CHAR(160), ALTER SIG2 TYPE CHAR(160)"),
        }},
    };
    return levels;
}

int lastUpgradeLevel()
{
    // Depends on the list being non-empty; it returns the final entry's number, not the largest.
    return upgradeLevels().last().number;
}

bool alreadyInPlace(const fb::Error &e)
{
    // A missing right is tested first, so an error carrying both codes counts as a missing right;
    // and only an error carrying isc_no_meta_update can count as in place at all.
    if (e.hasCode(isc_no_priv) || !e.hasCode(isc_no_meta_update))
        return false;
    // Codes of the server's messages that have no name in the client's header.
    constexpr long kConstraintDoesNotExist = 336068738L;   // "CONSTRAINT x does not exist."
    constexpr long kSequenceExists = 336068862L;           // "Sequence x already exists"
    // Any one of these codes on the error is enough.
    static const long inPlace[] = {
        isc_dyn_dup_table,            // "Table x already exists"
        isc_dyn_dup_index,            // "Index x already exists"
        kSequenceExists,
        isc_dyn_char_fld_too_small,   // "New size specified for column x must be at least n characters."
        isc_dyn_column_does_not_exist,
        kConstraintDoesNotExist,
    };
    for (long c : inPlace)
        if (e.hasCode(c))
            return true;
    // A column that exists: the server's unique key on the table's fields refuses a second one.
    return e.hasCode(isc_unique_key_violation) && e.text().contains(QLatin1String("RDB$RELATION_FIELDS"));
}

void runConnectionStatements(fb::Transaction &tr, const QStringList &statements)
{
    // tryExecute's results are dropped: every statement is tried on each call, those already
    // applied failing quietly.
    for (const QString &sql : statements)
        tryExecute(tr, sql);
}

int runUpgradeLevels(fb::Transaction &tr, int level)
{
    // Starts at the caller's level, so that when no level above it counts as done the same number
    // comes back.
    int recorded = level;
    for (const UpgradeLevel &step : upgradeLevels()) {
        if (step.number <= level)
            continue;
        // Only StopUnrecorded levels get a savepoint; the statements of other levels stay in the
        // transaction as each one runs.
        const bool asUnit = step.onFailure == UpgradeLevel::OnFailure::StopUnrecorded;
        if (asUnit)
            tr.execute(QStringLiteral("SAVEPOINT ") + kLevelSavepoint);
        bool done = true;
        for (const QString &sql : step.statements) {
            if (executeLevelStatement(tr, sql))
                continue;
            // A false result means the change is in place: Continue goes on to the next statement,
            // StopRecorded ends the level still counted as done, StopUnrecorded ends it as not
            // done.
            if (step.onFailure == UpgradeLevel::OnFailure::Continue)
                continue;
            // Example from level 0: if BANK's INTEG_140 is gone already, level 1 is not done and
            // rolls back to its savepoint, yet level 2 runs, counts as done and raises the result
            // to 2, and levels 3 to 7 take it to 7.
            done = !asUnit;
            break;
        }
        if (asUnit) {
            // Releasing with ONLY keeps the level's statements in the transaction; the rollback
            // undoes the level's earlier statements, for level 1 its constraint drops, before
            // later levels run.
            tr.execute((done ? QStringLiteral("RELEASE SAVEPOINT %1 ONLY")
                             : QStringLiteral("ROLLBACK TO SAVEPOINT %1")).arg(kLevelSavepoint));
        }
        // Levels run in ascending order, so the recorded number only ever rises.
        if (done)
            recorded = step.number;
    }
    return recorded;
}

const QStringList &appendOnlyTables()
{
    // Matched by exact, upper-case name against the trimmed names the grant code reads from
    // RDB$RELATIONS.
    static const QStringList tables = {QStringLiteral("AUDITLOG"), QStringLiteral("AUDITCHAIN")};
    return tables;
}

void grantAllToPublic(fb::Transaction &tr)
{
    // Both lists are read to the end, their queries' scopes closed, before the first GRANT runs on
    // the same transaction.
    QStringList tables;
    {
        // User tables only: system tables (flag set) and views (with BLR) are left out, and TRIM
        // removes the padding of the CHAR name column.
        fb::Query q(tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                       "ORDER BY RDB$RELATION_NAME"));
        while (q.next())
            tables << q[0].toString();
    }
    QStringList sequences;
    {
        fb::Query q(tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$GENERATOR_NAME"));
        while (q.next())
            sequences << q[0].toString();
    }
    for (const QString &table : tables) {
        // The audit trail: read by every account, written by its triggers, extended by a seal.
        tryExecute(tr, QStringLiteral("GRANT %1 ON %2 TO PUBLIC").arg(publicRightsOn(table), quotedIdentifier(table)));
    }
    for (const QString &sequence : sequences) {
        // A sequence that publicUsesSequence turns down gets no grant here; any usage it already
        // holds is left as it is.
        if (publicUsesSequence(sequence))
            tryExecute(tr, QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO PUBLIC").arg(quotedIdentifier(sequence)));
    }
}

} // namespace data
