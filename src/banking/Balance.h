#pragma once
#include <QString>

namespace fb { class Transaction; }

namespace banking {

// Recomputes the stored balance (BANKACCOUNTS.BALANCE) of one account from scratch: the beginning
// balance (BEGBAL, 0 when null or when the account row is missing), plus the DEBIT of its "DEPO"
// bank transactions, minus the AMOUNT of every check of the account, both counted from the
// beginning date (BEGBALDATE; every movement counts when it is null or the row is missing).
// Debit memos (BANKTRANS.CREDIT), other transaction codes and ADAs do not enter the balance.
//
// Runs in the caller's transaction and never commits, so the balance is stored or rolled back
// together with the change that called for it. Each sum is one aggregate query run by the server.
// The account's row is locked before anything is summed, and the caller's transaction reads what
// is committed (read committed): a payment that another workstation stores at the same moment
// either is committed before the lock is taken, and counted, or recomputes the balance itself
// after this transaction ends, and counts this one. The stored balance therefore equals the
// recomputation whatever the interleaving. While another transaction holds the row, the
// recomputation waits for it to end (for some seconds; then fb::Error says that another workstation
// is storing a payment from the account, an update conflict, isUpdateConflict()).
// Database errors propagate as fb::Error.
void RecomputeBalance(fb::Transaction &tr, const QString &bankCode, const QString &acctNum);

// Locks the account's BANKACCOUNTS row for tr until it ends, waiting as RecomputeBalance does while
// another workstation holds it. Work that must not interleave with another workstation's change of
// the same account's money takes it first. False when the account has no row (nothing is locked).
bool lockAccount(fb::Transaction &tr, const QString &bankCode, const QString &acctNum);

} // namespace banking
