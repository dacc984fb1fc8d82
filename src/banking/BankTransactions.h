#pragma once
#include "core/Money.h"
#include <QDate>
#include <QList>
#include <QString>

namespace fb { class Transaction; }

// The bank transactions of one account and day: deposits and credit memos (BANKTRANS.DEBIT) and
// debit memos (BANKTRANS.CREDIT), stored as the "DEPO" rows of that day. Rows with any other
// transaction code are never read or changed here.
namespace banking {

struct BankTransLine {
    QString remarks;
    core::Money deposit;     // "Deposit/Credit Memo", stored in DEBIT; 0 when empty
    core::Money debitMemo;   // "Debit Memo", stored in CREDIT; 0 when empty
};

// The "DEPO" lines of the account and day in line order. A NULL amount reads as 0.
QList<BankTransLine> loadBankTransactions(fb::Transaction &tr, const QString &bankCode,
                                          const QString &acctNum, const QDate &day);

// Replaces the "DEPO" lines of the account and day with lines, numbered from 1 in their order
// (an empty list clears the day), and recomputes the account's balance. Runs in the caller's
// transaction and does not commit, so a failure leaves the old lines and balance.
void saveBankTransactions(fb::Transaction &tr, const QString &bankCode, const QString &acctNum,
                          const QDate &day, const QList<BankTransLine> &lines);

} // namespace banking
