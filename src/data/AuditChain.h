#pragma once
#include <QString>
#include <functional>

namespace fb { class Database; class Transaction; }

namespace data {

// The hash chain over the audit trail (AUDITLOG, data/AuditSchema.h). Each sealed row gets one
// link in AUDITCHAIN: SHA-256 of the previous link's hash and the row's content, in the order
// sealed. A seal extends the chain over the rows not yet sealed whose numbers the sequence had
// given before the seal began; rows of transactions still open then are sealed by a later seal.
// Two seals at once never fork the chain: link numbers are a key, so the second one to write is
// refused and rolls back whole (kAuditSealBusy).
//
// Verifying walks the chain from the first link and names the first sealed row that was changed
// or removed; it also names a row whose number lies within an earlier seal although its
// transaction began after that seal (inserted out of order). Rows not yet sealed are counted.

inline const char *kAuditSealBusy = "Another seal of the audit trail is under way. Try again when it is done.";
inline const char *kNoAuditTrail = "This database has no audit trail yet. Have the administrator connect to it once.";

struct AuditSealResult {
    qint64 sealedNow = 0;     // rows added to the chain by this seal
    qint64 links = 0;         // rows in the chain afterwards
    QString headHash;         // hash of the last link (hex), empty for an empty chain
};

struct AuditVerifyResult {
    bool intact = true;
    QString problem;          // the first fault, in words; empty when intact
    qint64 problemRow = 0;    // AUDITLOG.SEQNO of the row named by the fault (0: none)
    qint64 sealedRows = 0;
    qint64 unsealedRows = 0;
    QString headHash;
};

// True when the database has the audit trail.
bool hasAuditTrail(fb::Transaction &tr);

// Seals the rows not yet sealed. Throws fb::Error (kAuditSealBusy when another seal is writing,
// kNoAuditTrail on a database without the trail). `beforeCommit` runs after the links are written
// and before they are committed.
AuditSealResult sealAuditTrail(fb::Database &db, const std::function<void()> &beforeCommit = {});

// Checks the chain from its first link. Throws fb::Error when the database cannot be read.
AuditVerifyResult verifyAuditTrail(fb::Database &db);

} // namespace data
