#pragma once
// A bank account full of movements for the benchmarks: 100,000 checks and 10,000 "DEPO" bank
// transactions spread over two years, inserted by the server itself, and its BANKACCOUNTS row
// (beginning balance 5,000,000.00 on January 1, 2023).
#include "TestDatabase.h"
#include "fb/Database.h"
#include "fb/Transaction.h"
#include <QDate>
#include <QString>
#include <cstdio>

namespace bench {

// prefix starts every check number, so that several accounts can be filled.
inline void fillAccount(fb::Database &db, const char *bank, const char *acct, const char *prefix)
{
    fb::Transaction tr(db);
    tr.start();
    tr.execute(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                   "WHILE (I < 100000) DO BEGIN "
                   "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, STATUS) "
                   "VALUES ('%1' || LPAD(:I, 9, '0'), '%2', '%3', DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'), "
                   "'JUAN DELA CRUZ', 1000 + MOD(:I, 997) / 100.00, ''); "
                   "I = I + 1; END "
                   "I = 0; "
                   "WHILE (I < 10000) DO BEGIN "
                   "INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, DEBIT, CREDIT, REMARKS) "
                   "VALUES ('%2', '%3', DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'), 1, 'DEPO', "
                   "25000 + MOD(:I, 89) / 100.00, MOD(:I, 7), 'Deposit'); "
                   "I = I + 1; END "
                   "END")
                   .arg(QLatin1String(prefix), QLatin1String(bank), QLatin1String(acct)));
    tr.execute(QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, BEGBAL, BEGBALDATE) "
                              "VALUES (?, ?, 'General Fund', 5000000, ?)"),
               {QString::fromLatin1(bank), QString::fromLatin1(acct), QDate(2023, 1, 1)});
    tr.commit();
}

// The benchmarks' database: two accounts filled as above on one embedded database; `bank` and
// `acct` name the one that is measured, the other only makes the tables larger.
struct TwoFilledAccounts {
    TestDatabase database{TestDatabase::FullSchema};
    const QString bank = QStringLiteral("LBP");
    const QString acct = QStringLiteral("0012-3456-78");

    TwoFilledAccounts()
    {
        std::printf("filling two accounts of 100000 checks and 10000 bank transactions each...\n");
        fillAccount(database.db(), "LBP", "0012-3456-78", "A");
        fillAccount(database.db(), "LBP", "0012-9999-01", "B");
    }
};

} // namespace bench
