#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace fb { class Database; class Transaction; }

namespace data {

// The project's own numbered schema steps: tables, columns, triggers and grants added beyond the
// seven upgrade levels. Unlike the levels, the step a database has reached is recorded in the
// database itself (CONFIG, parameter "SCHEMASTEP"), so a database is at one step whoever connects.
//
// Steps run after the upgrade levels, in ascending order, each in its own transaction together
// with the new step number: a step is done whole or not at all. Only a connection with the rights
// runs them (SYSDBA, the database owner, or a login with the RDB$ADMIN role); a staff login to a
// database behind the steps changes nothing and is told to have the administrator connect once.
//
// A step's statements must be safe to run on a database at the previous step, and never change
// what an existing column means. Numbers are never reused.
struct SchemaStep {
    int number;
    QString name;
    QStringList statements;
};

// Every step, ascending.
const QList<SchemaStep> &schemaSteps();
// The number of the last step (0 when there is none).
int lastSchemaStep();

// CONFIG's parameter that records the last step done.
inline constexpr const char *kSchemaStepParam = "SCHEMASTEP";

// What a staff login hears when the database needs an upgrade that only the administrator can make.
extern const QString kNeedsAdministrator;

// The step the database has reached (0 when none is recorded), read in the caller's transaction.
int recordedSchemaStep(fb::Transaction &tr);

// True when the connection of `tr` may change the schema: SYSDBA, the database's owner, or the
// RDB$ADMIN role.
bool mayChangeSchema(fb::Transaction &tr);

// Thrown when the database needs schema changes this connection may not make, or when a step
// failed (then rolled back, unrecorded). text() says what to do.
class SchemaStepError : public std::exception {
public:
    explicit SchemaStepError(QString text) : m_text(std::move(text)), m_bytes(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_text;
    QByteArray m_bytes;
};

// Brings the database to the last step, each step in a transaction of its own on `db`. Returns
// the number of steps run (0 when already there). A database already at the last step needs no
// rights. Throws SchemaStepError (nothing of the failing step is kept; earlier steps stay done)
// or fb::Error when the database cannot be read.
int runSchemaSteps(fb::Database &db);

// As runSchemaSteps, with the list of steps given (for tests).
int runSchemaSteps(fb::Database &db, const QList<SchemaStep> &steps);

} // namespace data
