// Recomputes the balance of an account holding 100,000 checks and 10,000 deposits, against one
// SELECT SUM(AMOUNT) over the same checks, on an embedded database that also holds as many rows of
// another account. Prints the median times and their ratio; asserts nothing.
#include "BenchAccounts.h"
#include "BenchUtil.h"
#include "banking/Balance.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TwoFilledAccounts accounts;
    fb::Database &db = accounts.database.db();
    const QString &bank = accounts.bank, &acct = accounts.acct;
    fb::Transaction tr(db);
    const auto recompute = [&] {
        tr.start();
        banking::RecomputeBalance(tr, bank, acct);
        tr.commit();
    };
    QString sum;
    const auto plainSum = [&] {
        tr.start();
        QList<fb::Value> row;
        fb::selectOne(tr, QStringLiteral("SELECT SUM(AMOUNT) FROM CHECKS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                      {bank, acct}, row);
        sum = row.at(0).toString();
        tr.commit();
    };
    recompute();   // warm the page cache for both
    plainSum();

    const int runs = 15;
    const double sumMs = bench::medianMs(runs, plainSum);
    const double balanceMs = bench::medianMs(runs, recompute);
    QList<fb::Value> row;
    tr.start();
    fb::selectOne(tr, QStringLiteral("SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = ?"), {acct}, row);
    tr.commit();
    std::printf("SELECT SUM(AMOUNT) over the account's checks: %8.2f ms (sum %s)\n", sumMs, qPrintable(sum));
    std::printf("RecomputeBalance of the account:              %8.2f ms (balance %s)\n", balanceMs,
                qPrintable(row.at(0).toString()));
    std::printf("ratio: %.2f (medians of %d runs)\n", balanceMs / sumMs, runs);
    return 0;
}
