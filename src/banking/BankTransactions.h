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
// (an empty list clears the day), and recomputes the account's balance. asRead are the lines as the
// caller read them (loadBankTransactions) before it changed them: the save acts on what is stored
// when it runs, never on an older reading. It first locks the account's row (waiting while another
// workstation stores money movements of the account), so that saves of the account take turns, and
// when the stored lines of the day are no longer asRead (another workstation saved the day since
// they were read) it stores nothing and throws fb::Error with kBankTransChangedElsewhere: the lines
// that other workstation saved are never dropped unseen. Runs in the caller's transaction and does
// not commit, so a failure leaves the old lines and balance.
void saveBankTransactions(fb::Transaction &tr, const QString &bankCode, const QString &acctNum,
                          const QDate &day, const QList<BankTransLine> &lines,
                          const QList<BankTransLine> &asRead);

// The lines shown are the same as the lines stored (remarks, deposit and debit memo, in order).
bool sameLines(const QList<BankTransLine> &a, const QList<BankTransLine> &b);

inline const QString kBankTransChangedElsewhere = QStringLiteral(
    "The transactions of this account and day were changed on another workstation after you opened "
    "them. Nothing was saved: go back, open the day again and make your changes there.");

} // namespace banking
