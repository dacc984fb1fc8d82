#pragma once
#include <QList>
#include <QStringList>

namespace fb { class Transaction; }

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

void runConnectionStatements(fb::Transaction &tr, const QStringList &statements);

// Runs every level above `level`, in ascending order. Returns the level to record afterwards:
// the number of the last level that counted as done (unchanged when none did). A level that stops
// unrecorded does not hold back later levels, which then record a higher number, so it is never
// tried again from this workstation.
int runUpgradeLevels(fb::Transaction &tr, int level);

// Grants all rights on every user table to PUBLIC, but for the audit trail's tables, which get
// only the rights of publicRightsOn() (data/AuditSchema.h). Failures of single grants are ignored (an
// account may not own the table); a failure to list the tables is raised.
void grantAllToPublic(fb::Transaction &tr);

} // namespace data
