#include "banking/BankTransactions.h"
#include "banking/Balance.h"
#include "core/Text.h"
#include "fb/Statement.h"

namespace banking {

QList<BankTransLine> loadBankTransactions(fb::Transaction &tr, const QString &bankCode,
                                          const QString &acctNum, const QDate &day)
{
    fb::Query q(tr, QStringLiteral("SELECT REMARKS, DEBIT, CREDIT FROM BANKTRANS "
                                   "WHERE BANKCODE = ? AND ACCTNUM = ? AND TRANDATE = ? "
                                   "AND TRANCODE = 'DEPO' ORDER BY LINENUM"),
                {core::trimmed(bankCode), core::trimmed(acctNum), day});
    QList<BankTransLine> lines;
    while (q.next())
        lines.append({q[0].toString(), q[1].toMoney(), q[2].toMoney()});
    return lines;
}

void saveBankTransactions(fb::Transaction &tr, const QString &bankCode, const QString &acctNum,
                          const QDate &day, const QList<BankTransLine> &lines)
{
    const QString bank = core::trimmed(bankCode);
    const QString acct = core::trimmed(acctNum);
    tr.execute(QStringLiteral("DELETE FROM BANKTRANS WHERE BANKCODE = ? AND ACCTNUM = ? "
                              "AND TRANDATE = ? AND TRANCODE = 'DEPO'"),
               {bank, acct, day});
    int line = 0;
    for (const BankTransLine &l : lines)
        tr.execute(QStringLiteral("INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, "
                                  "DEBIT, CREDIT, REMARKS) VALUES (?, ?, ?, ?, 'DEPO', ?, ?, ?)"),
                   {bank, acct, day, ++line, l.deposit, l.debitMemo, core::trimmed(l.remarks)});
    RecomputeBalance(tr, bank, acct);
}

} // namespace banking
