// The bank transactions of an account and day: loading, saving and the balance.
#include "banking/BankTransactions.h"
#include "fb/Error.h"
#include "tst_banking_fixture.h"
#include <QtTest>

using namespace bankingtest;
using banking::BankTransLine;

namespace {

const QDate kBegin(2024, 3, 15);
const QDate kDay(2024, 3, 20);
const QString kBank = QStringLiteral("LBP");
const QString kAcct = QStringLiteral("0012-3456-78");

// Replaces the day's lines with `lines`, as a screen does that opened the day just now.
void save(fb::Database &db, const QDate &day, const QList<BankTransLine> &lines)
{
    fb::Transaction tr(db);
    tr.start();
    banking::saveBankTransactions(tr, kBank, kAcct, day, lines, banking::loadBankTransactions(tr, kBank, kAcct, day));
    tr.commit();
}

QStringList load(fb::Database &db, const QDate &day)
{
    fb::Transaction tr(db);
    tr.start();
    QStringList out;
    for (const BankTransLine &l : banking::loadBankTransactions(tr, kBank, kAcct, day))
        out << l.remarks + QLatin1Char('|') + l.deposit.toPlainString() + QLatin1Char('|')
                   + l.debitMemo.toPlainString();
    tr.commit();
    return out;
}

// Every BANKTRANS row of the account, in date, code and line order.
QStringList stored(fb::Database &db)
{
    return rows(db, QStringLiteral("SELECT TRANDATE, LINENUM, TRANCODE, DEBIT, CREDIT, REMARKS FROM BANKTRANS "
                                   "WHERE BANKCODE = ? AND ACCTNUM = ? ORDER BY TRANDATE, TRANCODE, LINENUM"),
                {kBank, kAcct});
}

QString balance(fb::Database &db)
{
    return scalar(db, QStringLiteral("SELECT BALANCE FROM BANKACCOUNTS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                  {kBank, kAcct});
}

// An account beginning with 1,000.00 on kBegin, with a "DEPO" day of two lines, an "XFER" row on
// the same day and a "DEPO" line on another day.
std::unique_ptr<TestDatabase> accountWithDay()
{
    auto t = fullSchemaDatabase();
    fb::Database &db = t->db();
    addAccount(db, kBank, kAcct, money("1000.00"), kBegin);
    addBankTrans(db, kBank, kAcct, kDay, QStringLiteral("DEPO"), money("100.00"), money("0"), QStringLiteral("old 1"), 1);
    addBankTrans(db, kBank, kAcct, kDay, QStringLiteral("DEPO"), money("200.00"), money("0"), QStringLiteral("old 2"), 2);
    addBankTrans(db, kBank, kAcct, kDay, QStringLiteral("XFER"), money("50.00"), money("0"), QStringLiteral("transfer"), 1);
    addBankTrans(db, kBank, kAcct, kDay.addDays(1), QStringLiteral("DEPO"), money("10.00"), money("0"),
                 QStringLiteral("next day"), 1);
    return t;
}

} // namespace

class TestBankingTransactions : public QObject {
    Q_OBJECT

private slots:
    // Loading reads the "DEPO" lines of the day only, by line number, NULL amounts as zero.
    void loadReadsTheDaysDepoLines()
    {
        auto t = accountWithDay();
        fb::Database &db = t->db();
        addBankTrans(db, kBank, kAcct, kDay, QStringLiteral("DEPO"), fb::Param(), fb::Param(),
                     QStringLiteral("nulls"), 0);
        QCOMPARE(load(db, kDay), (QStringList{"nulls|0.00|0.00", "old 1|100.00|0.00", "old 2|200.00|0.00"}));
        QCOMPARE(load(db, kDay.addDays(2)), QStringList());
    }

    // Saving replaces the day's "DEPO" lines, numbered from 1 in the order given; deposits go to
    // DEBIT, debit memos to CREDIT (0 when empty), a line with only a remark is stored, and the
    // other rows stay. The balance counts deposits only.
    void saveReplacesTheDay()
    {
        auto t = accountWithDay();
        fb::Database &db = t->db();
        save(db, kDay, {{QStringLiteral("Deposit slip 44"), money("1250.50"), {}},
                        {QStringLiteral("Bank charges"), {}, money("300.00")},
                        {QStringLiteral("Remark only"), {}, {}},
                        {QString(), money("-100.00"), {}}});
        QCOMPARE(stored(db), (QStringList{"03/20/2024|1|DEPO|1250.50|0.00|Deposit slip 44",
                                          "03/20/2024|2|DEPO|0.00|300.00|Bank charges",
                                          "03/20/2024|3|DEPO|0.00|0.00|Remark only",
                                          "03/20/2024|4|DEPO|-100.00|0.00|",
                                          "03/20/2024|1|XFER|50.00|0.00|transfer",
                                          "03/21/2024|1|DEPO|10.00|0.00|next day"}));
        // 1,000.00 + 1,250.50 - 100.00 + 10.00; the debit memo and the transfer do not count.
        QCOMPARE(balance(db), QStringLiteral("2160.50"));
        QCOMPARE(load(db, kDay), (QStringList{"Deposit slip 44|1250.50|0.00", "Bank charges|0.00|300.00",
                                              "Remark only|0.00|0.00", "|-100.00|0.00"}));
    }

    // A day saved without lines loses its "DEPO" rows, and the balance is recomputed.
    void emptyDayClearsAndRecomputes()
    {
        auto t = accountWithDay();
        fb::Database &db = t->db();
        exec(db, QStringLiteral("UPDATE BANKACCOUNTS SET BALANCE = 0"));
        save(db, kDay, {});
        QCOMPARE(stored(db), (QStringList{"03/20/2024|1|XFER|50.00|0.00|transfer",
                                          "03/21/2024|1|DEPO|10.00|0.00|next day"}));
        QCOMPARE(balance(db), QStringLiteral("1010.00"));
    }

    // A day before the beginning-balance date is stored but stays out of the balance.
    void dayBeforeBeginningDate()
    {
        auto t = accountWithDay();
        fb::Database &db = t->db();
        const QDate before = kBegin.addDays(-1);
        save(db, before, {{QStringLiteral("late entry"), money("500.00"), {}}});
        QCOMPARE(load(db, before), QStringList{"late entry|500.00|0.00"});
        QCOMPARE(balance(db), QStringLiteral("1310.00"));
    }

    // A failure part-way (a remark too long for the column, on the second line) leaves the old
    // lines and the old balance once the caller rolls back.
    void failedSaveStoresNothing()
    {
        auto t = accountWithDay();
        fb::Database &db = t->db();
        save(db, kDay.addDays(1), {{QStringLiteral("next day"), money("10.00"), {}}});
        const QStringList before = stored(db);
        const QString balanceBefore = balance(db);

        fb::Transaction tr(db);
        tr.start();
        const QList<BankTransLine> asRead = banking::loadBankTransactions(tr, kBank, kAcct, kDay);
        try {
            banking::saveBankTransactions(tr, kBank, kAcct, kDay,
                                          {{QStringLiteral("fits"), money("1.00"), {}},
                                           {QString(101, QLatin1Char('x')), money("2.00"), {}}},
                                          asRead);
            QFAIL("a remark too long for its column was stored");
        } catch (const fb::Error &e) {
            QVERIFY(e.text() != banking::kBankTransChangedElsewhere);
        }
        tr.rollback();
        QCOMPARE(stored(db), before);
        QCOMPARE(balance(db), balanceBefore);
    }

    // Keys are compared trimmed.
    void keysTrimmed()
    {
        auto t = accountWithDay();
        fb::Database &db = t->db();
        fb::Transaction tr(db);
        tr.start();
        const QList<BankTransLine> asRead =
            banking::loadBankTransactions(tr, QStringLiteral(" LBP "), kAcct + QStringLiteral("  "), kDay);
        QCOMPARE(asRead.size(), 2);
        banking::saveBankTransactions(tr, QStringLiteral(" LBP "), kAcct + QStringLiteral("  "), kDay, {}, asRead);
        tr.commit();
        QCOMPARE(load(db, kDay), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBankingTransactions)
#include "tst_banking_transactions.moc"
