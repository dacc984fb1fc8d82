// Builds the cash book of an account holding 100,000 checks and 10,000 bank transactions, against
// one SELECT of those same rows (every column of every row fetched), on an embedded
// database that also holds as many rows of another account. Prints the median times and their
// ratio (goal: within 3x); asserts nothing.
#include "BenchAccounts.h"
#include "BenchUtil.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "reports/CashBook.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TwoFilledAccounts accounts;
    fb::Database &db = accounts.database.db();
    const QString &bank = accounts.bank, &acct = accounts.acct;
    fb::Transaction tr(db);
    reports::CashBook book;
    const auto build = [&] {
        tr.start();
        book = reports::buildCashBook(tr, bank, acct);
        tr.commit();
    };
    int selected = 0;
    const auto select = [&] {
        tr.start();
        fb::Query q(tr, QStringLiteral("SELECT CHECKDATE, CHECKNUM, PAYEE, AMOUNT, CAST(NULL AS NUMERIC(18,2)) "
                                       "FROM CHECKS WHERE BANKCODE = ? AND ACCTNUM = ? AND CHECKDATE >= ? "
                                       "UNION ALL SELECT TRANDATE, NULL, REMARKS, CREDIT, DEBIT FROM BANKTRANS "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND TRANDATE >= ?"),
                    {bank, acct, QDate(2023, 1, 1), bank, acct, QDate(2023, 1, 1)});
        selected = bench::fetchAll(q);
        tr.commit();
    };
    build();   // warm the page cache for both
    select();

    const int runs = 9;
    const double selectMs = bench::medianMs(runs, select);
    const double buildMs = bench::medianMs(runs, build);
    std::printf("rows: select %lld, cash book %lld (ending balance %s)\n", static_cast<long long>(selected),
                static_cast<long long>(book.rows.size()), qPrintable(book.endingBalance.toNumberString()));
    std::printf("one SELECT of the rows: %.1f ms\n", selectMs);
    std::printf("cash book built:        %.1f ms\n", buildMs);
    std::printf("ratio: %.2fx (goal: within 3x)\n", buildMs / selectMs);
    return 0;
}
