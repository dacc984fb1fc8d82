/*
 * Manages a transaction's life on one Database attachment, together with the Query objects that
 * run in it. start() builds the transaction parameters from the lock timeout. commit and rollback
 * first close every registered query's cursor, and after DDL they have the database free its kept
 * statements. On destruction the transaction frees its queries' handles, rolls back, and orphans
 * the queries so they stop pointing at it. retryWhileLocked repeats work that hits an update
 * conflict, waiting for the rows in a separate waiting transaction between attempts.
 */
#include "fb/Transaction.h"
#include "fb/Internal.h"
#include "fb/Statement.h"
#include <ibase.h>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <algorithm>

namespace fb {
using namespace detail;

Transaction::Transaction(Database &db) : m_db(&db)
{
    m_db->m_transactions.insert(this);
}

Transaction::~Transaction()
{
    // Handles are freed and the work rolled back first; orphan then clears each query's pointer,
    // so a later ~Query skips the removed set.
    release();
    for (Query *q : std::as_const(m_queries))
        q->orphan();
    if (m_db)
        m_db->m_transactions.remove(this);
}

Database &Transaction::database() const
{
    if (!m_db)
        throw Error(QStringLiteral("The database of this transaction no longer exists."));
    return *m_db;
}

void Transaction::release()
{
    for (Query *q : std::as_const(m_queries))
        q->freeHandles();
    // Errors are swallowed so that release still completes on a lost connection.
    try { rollback(); } catch (const Error &) {}
}

void Transaction::start()
{
    if (m_tra)
        throw Error(QStringLiteral("The transaction is already active."));
    if (!m_db || !m_db->handle())
        throw Error(QStringLiteral("The database is not connected."));
    Status st(Database::master()->getStatus());
    Firebird::IXpbBuilder *tpb = nullptr;
    try {
        tpb = Database::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        // With a timeout, a conflicting row is waited for up to m_lockTimeout seconds; without
        // one, the conflict fails at once.
        if (m_lockTimeout > 0) {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, m_lockTimeout);
        } else {
            tpb->insertTag(&st, isc_tpb_nowait);
        }
        m_tra = m_db->handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        st.dispose();
    } catch (const Firebird::FbException &e) {
        if (tpb) tpb->dispose();
        st.dispose();
        raise(e);
    }
}

void Transaction::commit()
{
    if (!m_tra)
        throw Error(QStringLiteral("The transaction is not active."));
    // Cursors close before the commit. m_tra is cleared only after the server accepts, so a failed
    // commit leaves the transaction active.
    for (Query *q : std::as_const(m_queries))
        q->closeCursor();
    Status st(Database::master()->getStatus());
    try {
        m_tra->commit(&st);
        m_tra = nullptr;
        st.dispose();
        endMetadataChange();
    } catch (const Firebird::FbException &e) {
        st.dispose();
        raise(e);
    }
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    for (Query *q : std::as_const(m_queries))
        q->closeCursor();
    Status st(Database::master()->getStatus());
    try {
        m_tra->rollback(&st);
        m_tra = nullptr;
        st.dispose();
        endMetadataChange();
    } catch (const Firebird::FbException &e) {
        // The handle is gone with a lost connection; nothing is left to roll back.
        m_tra->release();
        m_tra = nullptr;
        st.dispose();
        raise(e);
    }
}

void Transaction::endMetadataChange()
{
    if (!m_changesMetadata)
        return;
    m_changesMetadata = false;
    if (m_db)
        m_db->freePrepared();
}

int Transaction::execute(const QString &sql, const Params &params)
{
    Query q(*this, sql, params);
    return q.execute();
}

qint64 Transaction::nextValue(const QString &sequence)
{
    // The name is pasted into the SQL text, so only an identifier passes: GEN_CHECKS does, while a
    // name with a space or a quote does not.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(sequence).hasMatch())
        throw Error(QStringLiteral("\"%1\" is not a sequence name.").arg(sequence));
    Query q(*this, QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(sequence));
    q.next();
    return q[0].toInt64();
}

namespace {

// Blocks until no other transaction holds the rows lockSql selects (or `seconds` pass), then lets go.
// A wait that ends in a conflict (the other transaction committed) or a time-out is the answer
// looked for; anything else is a real failure.
void waitForRows(Database &db, const QString &lockSql, const Params &params, int seconds)
{
    Transaction wait(db);
    wait.setLockTimeout(seconds);
    wait.start();
    try {
        Query q(wait, lockSql, params);
        // Fetching every row takes each row's lock, waiting on any holder.
        while (q.next()) {
        }
    } catch (const Error &e) {
        if (!e.isUpdateConflict())
            throw;
    }
    wait.rollback();
}

} // namespace

void retryWhileLocked(Transaction &tr, const QString &lockSql, const Params &params, int timeoutMs,
                      const std::function<void()> &attempt)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        try {
            attempt();
            return;
        } catch (const Error &e) {
            if (!e.isUpdateConflict() || deadline.hasExpired())
                throw;
        }
        const qint64 left = deadline.remainingTime();
        // The wait is rounded up to whole seconds, at least 1: 1500 ms left waits 2 seconds, and 0
        // left waits 1.
        waitForRows(tr.database(), lockSql, params, int(std::max<qint64>(1, (left + 999) / 1000)));
    }
}

} // namespace fb
