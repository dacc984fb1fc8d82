#pragma once
#include <QList>
#include <QStringList>

namespace fb { class Error; class Transaction; }

namespace data {

// The statements that bring an office database from its base tables to the program's schema.
// They run on every connection, on the shared transaction, after the stored administrator password
// and before the grants. Each statement fails harmlessly when its object already exists (or does
// not exist yet); such failures are expected and never reported.

// The statements Paytrove runs on every connection, each by itself, failures ignored.
const QStringList &connectionStatements();
// The report viewer's statements: the columns of CHECKS and DV it reads, and TRACKING.
const QStringList &viewerConnectionStatements();

// A numbered upgrade level: a series of statements run once per workstation.
struct UpgradeLevel {
    enum class OnFailure {
        Continue,        // ignore the failure, run the next statement
        StopRecorded,    // skip the rest of the level; the level still counts as done
        StopUnrecorded,  // undo the level's earlier statements, skip the rest, do not record it
    };
    int number;
    OnFailure onFailure;
    QStringList statements;
};

// Levels 1 to 7, ascending.
const QList<UpgradeLevel> &upgradeLevels();
// The number of the last level (7).
int lastUpgradeLevel();

// True when a failed schema statement failed only because its change is in place already: the
// table, column, index or sequence exists, the column is already as wide, the constraint to drop
// is gone. Any other failure (a missing right above all) is not.
bool alreadyInPlace(const fb::Error &e);

void runConnectionStatements(fb::Transaction &tr, const QStringList &statements);

// Runs every level above `level`, in ascending order. Returns the level to record afterwards:
// the number of the last level that counted as done (unchanged when none did). A level that stops
// unrecorded does not hold back later levels, which then record a higher number, so it is never
// tried again from this workstation.
// A statement that fails for a reason other than alreadyInPlace() (typically a login without the
// rights to change the schema) stops the whole upgrade: SchemaStepError(kNeedsAdministrator) is
// thrown and the caller rolls the transaction back, so nothing is half-done or recorded.
int runUpgradeLevels(fb::Transaction &tr, int level);

// Tables that no account but the owner may change or delete from (the audit trail): the grants
// give PUBLIC only SELECT and INSERT on them.
const QStringList &appendOnlyTables();

// Grants all rights on every user table (SELECT and INSERT on the append-only ones) and the usage
// of every sequence to PUBLIC. Failures of single grants are ignored (an account may not own the
// object); a failure to list the tables is raised.
void grantAllToPublic(fb::Transaction &tr);

} // namespace data
