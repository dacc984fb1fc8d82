#include "data/SchemaSteps.h"
#include "data/AdaSchema.h"
#include "data/AuditSchema.h"
#include "data/Config.h"
#include "data/ReconciliationSchema.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace data {

const QString kNeedsAdministrator = QStringLiteral(
    "The database needs an update that only its administrator can make. Nothing was changed. "
    "Ask the administrator to log in once to bring the database up to date.");

namespace {

// Usage of every sequence of the database for every account. Firebird 3 checks USAGE on a
// sequence (NEXT VALUE FOR, GEN_ID), which the table grants do not give.
const QString kGrantSequences = QStringLiteral(
    "EXECUTE BLOCK AS "
    "DECLARE VARIABLE SEQ VARCHAR(63); "
    "BEGIN "
    "  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
    "      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :SEQ DO "
    "    EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE \"' || REPLACE(SEQ, '\"', '\"\"') || '\" TO PUBLIC'; "
    "END");

const QString kDropUsersKey = QStringLiteral(
    "EXECUTE BLOCK AS "
    "DECLARE VARIABLE C VARCHAR(63); "
    "BEGIN "
    "  SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
    "    WHERE RDB$RELATION_NAME = 'USERS' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' INTO :C; "
    "  IF (C IS NOT NULL) THEN "
    "    EXECUTE STATEMENT 'ALTER TABLE USERS DROP CONSTRAINT \"' || REPLACE(C, '\"', '\"\"') || '\"'; "
    "END");

} // namespace

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = {
        {1, QStringLiteral("usage of every sequence; user ids as long as the server's"), {
            kGrantSequences,
            // The server's account names have up to 31 characters. The server does not widen a key's
            // column: the key is dropped (whatever its name) and made again.
            kDropUsersKey,
            QStringLiteral("ALTER TABLE USERS ALTER USERID TYPE CHAR(31)"),
            QStringLiteral("ALTER TABLE USERS ADD CONSTRAINT PK_USERS PRIMARY KEY (USERID)"),
        }},
        {2, QStringLiteral("ADA cancellation and responsibility center"), adaSchemaStatements()},
        {3, QStringLiteral("audit trail"), auditSchemaStatements()},
        {4, QStringLiteral("bank reconciliation"), reconciliationSchemaStatements()},
        {5, QStringLiteral("the payee line an ADA paid"), adaPayeeLineStatements()},
        // The voucher queue finds a voucher's allotment class by its obligation request: without
        // an index every look-up read the whole of OBRD.
        {6, QStringLiteral("the obligation requests' allotment classes by request number"), {
            QStringLiteral("CREATE INDEX IX_OBRD_OBRNUM ON OBRD (OBRNUM, ALLOTMENTCLASS)"),
        }},
        {7, QStringLiteral("administrator password apart; audit trail of every table"), [] {
             // Only the treasurer's role reads this table on a secure database (SecureMode); the
             // password moves there when the database becomes secure.
             QStringList s = {QStringLiteral(
                 "CREATE TABLE ADMINSECRETS (PARAMNAME CHAR(30) NOT NULL, PARAMVALUE VARCHAR(1024), "
                 "CONSTRAINT PK_ADMINSECRETS PRIMARY KEY (PARAMNAME))")};
             // The reconciliation's tables and the secrets' table get their triggers; every other
             // trigger is made again over the columns its table has now (a column added later is
             // taken in by refreshAuditTriggers at an administrator's login).
             s << auditTriggersAgain();
             return s;
         }()},
    };
    return steps;
}

int lastSchemaStep()
{
    const auto &steps = schemaSteps();
    return steps.isEmpty() ? 0 : steps.last().number;
}

int recordedSchemaStep(fb::Transaction &tr)
{
    const auto value = config::read(tr, QString::fromLatin1(kSchemaStepParam));
    return value ? value->toInt() : 0;
}

bool mayChangeSchema(fb::Transaction &tr)
{
    QList<fb::Value> row;
    fb::selectOne(tr, QStringLiteral(
        "SELECT CASE WHEN CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN' "
        "OR CURRENT_USER = (SELECT TRIM(MON$OWNER) FROM MON$DATABASE) THEN 1 ELSE 0 END FROM RDB$DATABASE"),
        {}, row);
    return !row.isEmpty() && row.at(0).toInt() == 1;
}

int runSchemaSteps(fb::Database &db)
{
    return runSchemaSteps(db, schemaSteps());
}

int runSchemaSteps(fb::Database &db, const QList<SchemaStep> &steps)
{
    const QString param = QString::fromLatin1(kSchemaStepParam);
    const int last = steps.isEmpty() ? 0 : steps.last().number;
    int current = 0;
    {
        fb::Transaction tr(db);
        tr.start();
        current = recordedSchemaStep(tr);
        if (current >= last)
            return 0;
        if (!mayChangeSchema(tr))
            throw SchemaStepError(kNeedsAdministrator);
        // The row that records the step, so that every step can lock it.
        if (!config::read(tr, param)) {
            try {
                tr.execute(QStringLiteral("INSERT INTO CONFIG (PARAMNAME, PARAMVALUE) VALUES (?, '0')"), {param});
            } catch (const fb::Error &e) {
                if (!e.isUniqueViolation() && !e.isUpdateConflict())
                    throw;
            }
        }
        tr.commit();
    }

    int ran = 0;
    for (const SchemaStep &step : steps) {
        if (step.number <= current)
            continue;
        fb::Transaction tr(db);
        tr.start();
        try {
            // The lock on the row keeps two administrators from running one step at once.
            tr.execute(QStringLiteral("UPDATE CONFIG SET PARAMVALUE = PARAMVALUE WHERE PARAMNAME = ?"), {param});
        } catch (const fb::Error &e) {
            if (!e.isUpdateConflict())
                throw;
            throw SchemaStepError(QStringLiteral(
                "Another workstation is bringing the database up to date. Log in again in a moment."));
        }
        current = recordedSchemaStep(tr);
        if (current >= step.number) {
            tr.rollback();
            continue;
        }
        try {
            for (const QString &sql : step.statements)
                tr.execute(sql);
            config::write(tr, param, QString::number(step.number));
            tr.commit();
        } catch (const fb::Error &e) {
            tr.rollback();
            throw SchemaStepError(QStringLiteral("The database could not be brought up to date (step %1, %2); "
                                                 "nothing of that step was kept. The server said: %3")
                                      .arg(step.number).arg(step.name, e.text()));
        }
        current = step.number;
        ++ran;
    }
    return ran;
}

} // namespace data
