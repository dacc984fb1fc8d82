#include "banking/Balance.h"
#include "core/Money.h"
#include "core/Text.h"
#include "fb/Error.h"
#include "fb/Statement.h"

namespace banking {

namespace {

// Movements count from this date when the account has no beginning date: the first day the server
// can store, so that every dated row counts.
const QDate kEarliestDate(1, 1, 1);

// The value of a one-row aggregate; a NULL sum (no rows) counts as zero.
core::Money sumOf(fb::Transaction &tr, const QString &sql, const fb::Params &params)
{
    QList<fb::Value> row;
    if (!fb::selectOne(tr, sql, params, row) || row.isEmpty())
        return {};
    return row.first().toMoney();
}

// How long a recomputation waits for another workstation's payment from the same account to be
// committed or rolled back before it gives up.
constexpr int kLockWaitMs = 15000;

// Locks the account's row(s) and reads BEGBAL and BEGBALDATE. Once the lock is held, no other
// transaction can be between its own sums and its write of this balance, and every payment
// committed so far is visible to this (read committed) transaction.
bool lockAccountRow(fb::Transaction &tr, const QString &bank, const QString &acct, QList<fb::Value> &row)
{
    const QString sql = QStringLiteral("SELECT BEGBAL, BEGBALDATE FROM BANKACCOUNTS "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? WITH LOCK");
    bool found = false;
    fb::withConflictText([&] {
        fb::retryWhileLocked(tr, sql, {bank, acct}, kLockWaitMs,
                             [&] { found = fb::selectOne(tr, sql, {bank, acct}, row); });
    }, QStringLiteral("Another workstation is storing a payment from account %1 at this moment. "
                      "Nothing was stored; please try again.").arg(acct));
    return found;
}

} // namespace

void RecomputeBalance(fb::Transaction &tr, const QString &bankCode, const QString &acctNum)
{
    const QString bank = core::trimmed(bankCode);
    const QString acct = core::trimmed(acctNum);

    core::Money balance;
    QDate from = kEarliestDate;
    QList<fb::Value> row;
    if (lockAccountRow(tr, bank, acct, row)) {
        balance = row.at(0).toMoney();
        if (!row.at(1).isNull())
            from = row.at(1).toDate();
    }

    balance += sumOf(tr, QStringLiteral("SELECT SUM(DEBIT) FROM BANKTRANS "
                                        "WHERE BANKCODE = ? AND ACCTNUM = ? AND TRANDATE >= ? "
                                        "AND TRANCODE = 'DEPO'"),
                     {bank, acct, from});
    balance -= sumOf(tr, QStringLiteral("SELECT SUM(AMOUNT) FROM CHECKS "
                                        "WHERE BANKCODE = ? AND ACCTNUM = ? AND CHECKDATE >= ?"),
                     {bank, acct, from});

    tr.execute(QStringLiteral("UPDATE BANKACCOUNTS SET BALANCE = ? WHERE BANKCODE = ? AND ACCTNUM = ?"),
               {balance.roundedToCents(), bank, acct});
}

bool lockAccount(fb::Transaction &tr, const QString &bankCode, const QString &acctNum)
{
    QList<fb::Value> row;
    return lockAccountRow(tr, core::trimmed(bankCode), core::trimmed(acctNum), row);
}

} // namespace banking
