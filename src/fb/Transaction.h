#pragma once
#include "fb/Database.h"
#include "fb/Value.h"
#include <functional>

namespace Firebird { class ITransaction; }

namespace fb {
class Query;

// A transaction on one attachment: read committed, record versions, no wait (unless given a lock
// timeout before it starts). It rolls back in its destructor unless committed. Several may be open
// on one attachment at once.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Before start(): wait up to `seconds` for a row that another transaction holds instead of
    // failing at once (0, the default, does not wait). Read committed, a wait that ends with the
    // other transaction committed still fails with an update conflict: the row must be read again.
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }
    void start();
    void commit();
    void rollback();               // does nothing when not active
    bool isActive() const { return m_tra != nullptr; }
    Database &database() const;

    // Runs one statement (DML or DDL) and returns the number of rows it changed.
    int execute(const QString &sql, const Params &params = {});
    // Draws the next value of a sequence (generator). The name must be an identifier of the schema.
    qint64 nextValue(const QString &sequence);

    Firebird::ITransaction *handle() const { return m_tra; }

private:
    friend class Database;
    friend class Query;
    // Frees every statement of this transaction and rolls it back; used before a detach.
    void release();

    // Ends the transaction's part in the kept statements: after a metadata change they are freed.
    void endMetadataChange();

    Database *m_db;
    Firebird::ITransaction *m_tra = nullptr;
    bool m_changesMetadata = false;   // has run DDL
    QSet<Query *> m_queries;
    int m_lockTimeout = 0;
};

// Runs `attempt`, work of tr that locks or writes rows, and while it fails because another
// transaction holds one of those rows (Error::isUpdateConflict()), waits for that transaction to end
// and runs it again. The wait is the server's, not a poll: `lockSql`, a SELECT ... WITH LOCK of the
// same rows, runs in a waiting transaction of its own on tr's attachment (tr itself keeps not
// waiting), which is rolled back as soon as the rows are free. A failed statement leaves tr as it was
// before it. After `timeoutMs` the last conflict propagates, as does any other error.
void retryWhileLocked(Transaction &tr, const QString &lockSql, const Params &params, int timeoutMs,
                      const std::function<void()> &attempt);

} // namespace fb
