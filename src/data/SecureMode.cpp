/*
 * Turns a database's open grants into role-based ones and maps each program user to one of three
 * SQL roles. sqlRoleOfMap reads a role map's menu entries to pick treasurer, clerk or auditor, and
 * grantRoleOfUser applies that choice to one account. applySecureGrants creates the roles, takes
 * PUBLIC's rights away, grants each role its rights per table and sequence, moves the
 * administrator password to the secrets table, grants each user's role and marks CONFIG secure,
 * all but the role creation in one transaction. isSecure and grantedRole read that state back for
 * a connection.
 */
#include "data/SecureMode.h"
#include "data/AdminPassword.h"
#include "data/AuditSchema.h"
#include "data/Config.h"
#include "data/SchemaUpgrade.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <ibase.h>

namespace data::secure {

namespace {

QString quoted(const QString &name)
{
    // Same quoting as the schema upgrade's, so a user id or name containing a quote still parses
    // in GRANT and REVOKE.
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString role(const char *name)
{
    return QString::fromLatin1(name);
}

// Strongest first: the role the program attaches with when an account holds several.
const QStringList &rolesByRank()
{
    // This order also decides grantedRole's answer and the order in which grantRoleOfUser revokes
    // and grants.
    static const QStringList roles = {role(kTreasurerRole), role(kClerkRole), role(kAuditorRole)};
    return roles;
}

QStringList names(fb::Transaction &tr, const QString &sql)
{
    // Collects the first column of every row as text.
    QStringList out;
    fb::Query q(tr, sql);
    while (q.next())
        out << q[0].toString();
    return out;
}

void tryExecute(fb::Transaction &tr, const QString &sql)
{
    // Swallows any failure but a lost connection: used for revokes of rights that may not be held,
    // where a refusal leaves nothing to undo.
    try {
        tr.execute(sql);
    } catch (const fb::Error &e) {
        if (e.isConnectionLost())
            throw;
    }
}

} // namespace

QString sqlRoleOfMap(const QString &roleMap)
{
    static const QStringList administration = {
        QStringLiteral("Configuration"), QStringLiteral("Change Treasurer's Password"), QStringLiteral("User Admin"),
        QStringLiteral("Users"), QStringLiteral("Map"), QStringLiteral("Database Backup"),
        QStringLiteral("Database Restore"),
    };
    static const QStringList writing = {
        QStringLiteral("Checks"), QStringLiteral("Bank Transactions"), QStringLiteral("Banks/Accounts"),
        QStringLiteral("Check Booklets"), QStringLiteral("Responsibility Centers"),
    };
    // Example: the map "  checks \nReports" trims to a line matching Checks case-insensitively, so
    // the clerk's role; "Checks\nUsers" returns the treasurer's at Users; an empty map, or one
    // with neither kind of entry, gets the auditor's.
    bool writes = false;
    for (QString line : roleMap.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // An administration entry returns at once, whatever lines follow; a writing entry only
        // sets the flag.
        for (const QString &entry : administration)
            if (line.compare(entry, Qt::CaseInsensitive) == 0)
                return role(kTreasurerRole);
        for (const QString &entry : writing)
            if (line.compare(entry, Qt::CaseInsensitive) == 0)
                writes = true;
    }
    return writes ? role(kClerkRole) : role(kAuditorRole);
}

const QStringList &treasurerOnlyTables()
{
    static const QStringList tables = {
        QStringLiteral("USERS"), QStringLiteral("ROLES"), QStringLiteral("CONFIG"), QStringLiteral("CHECKFORMATS"),
        QStringLiteral("CHECKFIELDS"), QStringLiteral("PROGRAMS"), QStringLiteral("FILES"),
    };
    return tables;
}

const QStringList &treasurerReadTables()
{
    static const QStringList tables = {QString::fromLatin1(AdminPassword::kSecretsTable)};
    return tables;
}

bool isSecure(fb::Transaction &tr)
{
    try {
        const auto value = config::read(tr, QString::fromLatin1(kSecureModeParam));
        // Only the exact text Y counts; a missing row or any other value means not secure.
        return value && *value == QLatin1String("Y");
    } catch (const fb::Error &e) {
        if (e.isConnectionLost())
            throw;
        return true;   // CONFIG closed to this account: only secure mode does that
    }
}

QString grantedRole(fb::Transaction &tr)
{
    // RDB$PRIVILEGE 'M' marks role membership; the answer follows rolesByRank, not the query's
    // order, and is empty when the account holds none of the three.
    const QStringList held = names(tr, QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = CURRENT_USER "
        "AND RDB$PRIVILEGE = 'M' AND RDB$RELATION_NAME STARTING WITH 'PAYTROVE_'"));
    for (const QString &r : rolesByRank())
        if (held.contains(r))
            return r;
    return {};
}

void grantRoleOfUser(fb::Transaction &tr, const QString &userId)
{
    QList<fb::Value> row;
    // A user with no USERS row joined to a ROLES row is left with whatever roles it already holds.
    if (!fb::selectOne(tr, QStringLiteral("SELECT R.ROLEMAP FROM USERS U JOIN ROLES R ON R.ROLECODE = U.ROLECODE "
                                          "WHERE U.USERID = ?"), {userId}, row))
        return;
    const QString target = sqlRoleOfMap(row.at(0).toString());
    const QString grantee = quoted(userId);
    // Every role is revoked first, failures ignored, so a user moved to a weaker role keeps none
    // of the stronger ones; the grants that follow are not guarded, and their failure leaves the
    // function.
    for (const QString &r : rolesByRank())
        tryExecute(tr, QStringLiteral("REVOKE %1 FROM %2").arg(r, grantee));
    if (target == role(kTreasurerRole)) {
        // The treasurer's user administration grants the roles to the accounts it makes.
        for (const QString &r : rolesByRank())
            tr.execute(QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(r, grantee));
    } else {
        tr.execute(QStringLiteral("GRANT %1 TO %2").arg(target, grantee));
    }
}

void applySecureGrants(fb::Database &db)
{
    {
        // The roles are created and committed in a transaction of their own before the second
        // transaction grants rights to them.
        fb::Transaction tr(db);
        tr.start();
        const QStringList existing = names(tr, QStringLiteral("SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES"));
        for (const QString &r : rolesByRank())
            if (!existing.contains(r))
                tr.execute(QStringLiteral("CREATE ROLE %1").arg(r));
        tr.commit();
    }

    fb::Transaction tr(db);
    tr.start();
    const QString treasurer = role(kTreasurerRole), clerk = role(kClerkRole), auditor = role(kAuditorRole);
    const QStringList tables = names(tr, QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    const QStringList sequences = names(tr, QStringLiteral(
        "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));

    for (const QString &table : tables) {
        const QString t = quoted(table);
        // PUBLIC loses everything on each user table, so from here on access comes only through
        // the roles.
        tryExecute(tr, QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(t));
        if (treasurerReadTables().contains(table)) {
            // The stored administrator password: the treasurer's backup and restore read it, nobody
            // else does; only the administrator's login writes it.
            for (const QString &r : rolesByRank())
                tryExecute(tr, QStringLiteral("REVOKE ALL ON %1 FROM ROLE %2").arg(t, r));
            tr.execute(QStringLiteral("GRANT SELECT ON %1 TO ROLE %2").arg(t, treasurer));
            continue;
        }
        // Rights a role may hold from an earlier run with other rules are taken back first.
        for (const QString &r : {clerk, auditor})
            tryExecute(tr, QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON %1 FROM ROLE %2").arg(t, r));
        // All three roles read every table but the secrets' one; the auditor's role never receives
        // a write right below.
        tr.execute(QStringLiteral("GRANT SELECT ON %1 TO ROLE %2, ROLE %3, ROLE %4").arg(t, treasurer, clerk, auditor));
        if (appendOnlyTables().contains(table)) {
            // The audit trail: its triggers write AUDITLOG; the treasurer's logout extends the chain.
            tryExecute(tr, QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON %1 FROM ROLE %2").arg(t, treasurer));
            // The treasurer gets INSERT only when the table's public rights include it; UPDATE and
            // DELETE stay revoked.
            if (publicRightsOn(table).contains(QLatin1String("INSERT")))
                tr.execute(QStringLiteral("GRANT INSERT ON %1 TO ROLE %2").arg(t, treasurer));
        } else if (treasurerOnlyTables().contains(table)) {
            tr.execute(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO ROLE %2").arg(t, treasurer));
        } else {
            tr.execute(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO ROLE %2, ROLE %3").arg(t, treasurer, clerk));
        }
    }
    for (const QString &sequence : sequences) {
        const QString s = quoted(sequence);
        tryExecute(tr, QStringLiteral("REVOKE USAGE ON SEQUENCE %1 FROM PUBLIC").arg(s));
        if (!publicUsesSequence(sequence)) {   // the audit trail's numbers only grow
            tryExecute(tr, QStringLiteral("REVOKE USAGE ON SEQUENCE %1 FROM ROLE %2").arg(s, treasurer));
            tryExecute(tr, QStringLiteral("REVOKE USAGE ON SEQUENCE %1 FROM ROLE %2").arg(s, clerk));
            continue;
        }
        // The auditor's role gets no sequence usage, in line with its lack of write rights.
        tr.execute(QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE %2, ROLE %3").arg(s, treasurer, clerk));
    }
    // The last number of the audit trail, which a seal reads: the treasurer's role seals.
    if (!names(tr, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                  "WHERE RDB$PROCEDURE_NAME = 'AUDITLOG_LASTNUMBER'")).isEmpty()) {
        tryExecute(tr, QStringLiteral("REVOKE EXECUTE ON PROCEDURE AUDITLOG_LASTNUMBER FROM PUBLIC"));
        tr.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE AUDITLOG_LASTNUMBER TO ROLE %1").arg(treasurer));
    }
    // The administrator password leaves CONFIG, which every role reads.
    if (tables.contains(QString::fromLatin1(AdminPassword::kSecretsTable)))
        tr.execute(AdminPassword::moveToSecretsStatement());
    // Runs after the table grants; a grant failing for any user aborts the whole transaction, flag
    // included.
    for (const QString &user : names(tr, QStringLiteral("SELECT TRIM(USERID) FROM USERS ORDER BY 1")))
        grantRoleOfUser(tr, user);
    // Written last on the same transaction, so the flag is committed only together with every
    // grant before it.
    config::write(tr, QString::fromLatin1(kSecureModeParam), QStringLiteral("Y"));
    tr.commit();
}

} // namespace data::secure
