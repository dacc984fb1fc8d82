// Two workstations saving the bank transactions of one account and day through the local server:
// a save never drops lines that another workstation saved after this one read the day.
#include "StaffAccounts.h"
#include "banking/BankTransactions.h"
#include "fb/Error.h"
#include "../db/tst_checks_fixture.h"
#include <QtTest>
#include <thread>

using namespace checkstest;
using banking::BankTransLine;

namespace {

const QString kBank = QStringLiteral("LBP");
const QString kAcct = QStringLiteral("ACCT-1");

QList<BankTransLine> read(fb::Transaction &tr)
{
    return banking::loadBankTransactions(tr, kBank, kAcct, QDate::currentDate());
}

void save(fb::Transaction &tr, const QList<BankTransLine> &lines, const QList<BankTransLine> &asRead)
{
    banking::saveBankTransactions(tr, kBank, kAcct, QDate::currentDate(), lines, asRead);
}

// The day's "DEPO" lines on file, as "remarks|deposit".
QStringList onFile(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    QStringList out;
    for (const BankTransLine &l : read(tr))
        out << l.remarks + QLatin1Char('|') + l.deposit.toPlainString();
    tr.commit();
    return out;
}

// Runs work in a thread of its own and gives the text of what it threw (empty when nothing).
class Other {
public:
    explicit Other(std::function<void()> work)
        : m_thread([this, work = std::move(work)] {
              try {
                  work();
              } catch (const fb::Error &e) {
                  m_failure = e.text();
              } catch (const std::exception &e) {
                  m_failure = QString::fromUtf8(e.what());
              }
          })
    {
    }
    QString join()
    {
        m_thread.join();
        return m_failure;
    }

private:
    QString m_failure;
    std::thread m_thread;
};

} // namespace

class TestBankingDepositsServer : public QObject {
    Q_OBJECT

private slots:
    // The clerk opened the day before the treasurer saved a deposit in it. The clerk's save is
    // refused with the message that says so, and the treasurer's deposit stays; the clerk opens the
    // day again and saves beside it.
    void saveAfterAnotherWorkstationsSave()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, kBank, kAcct, "100", "50000.00");
        }
        auto clerk = staff.connect(server.name(), StaffAccounts::Clerk);
        auto treasurer = staff.connect(server.name(), StaffAccounts::Treasurer);

        fb::Transaction c(*clerk), t(*treasurer);
        c.start();
        const QList<BankTransLine> clerkRead = read(c);
        c.commit();
        t.start();
        const QList<BankTransLine> treasurerRead = read(t);
        save(t, treasurerRead + QList<BankTransLine>{{"Collections of the day", pesos("1000.00"), {}}}, treasurerRead);
        t.commit();

        c.start();
        try {
            save(c, clerkRead + QList<BankTransLine>{{"Deposit slip 7", pesos("500.00"), {}}}, clerkRead);
            QFAIL("the save replaced lines it never read");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), banking::kBankTransChangedElsewhere);
        }
        c.rollback();
        QCOMPARE(onFile(*clerk), QStringList{"Collections of the day|1000.00"});
        QCOMPARE(scalar(*clerk, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("51000.00"));

        c.start();
        const QList<BankTransLine> again = read(c);
        save(c, again + QList<BankTransLine>{{"Deposit slip 7", pesos("500.00"), {}}}, again);
        c.commit();
        QCOMPARE(onFile(*clerk), (QStringList{"Collections of the day|1000.00", "Deposit slip 7|500.00"}));
        QCOMPARE(scalar(*clerk, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("51500.00"));
        clerk.reset();
        treasurer.reset();
    }

    // Both save at the same moment: the clerk's save waits for the treasurer's to end. When it
    // was committed, the clerk is told the day changed (not the server's text) and nothing of the
    // treasurer's is lost; when it was rolled back, the clerk's save goes through.
    void saveAtTheSameMoment_data()
    {
        QTest::addColumn<bool>("treasurerCommits");
        QTest::newRow("the other save is committed") << true;
        QTest::newRow("the other save is rolled back") << false;
    }
    void saveAtTheSameMoment()
    {
        QFETCH(bool, treasurerCommits);
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, kBank, kAcct, "100", "50000.00");
            fb::Transaction tr(*admin);
            tr.start();
            save(tr, {{"Opening deposit", pesos("100.00"), {}}}, {});
            tr.commit();
        }
        auto clerk = staff.connect(server.name(), StaffAccounts::Clerk);
        auto treasurer = staff.connect(server.name(), StaffAccounts::Treasurer);

        fb::Transaction c(*clerk), t(*treasurer);
        t.start();
        const QList<BankTransLine> treasurerRead = read(t);
        save(t, treasurerRead + QList<BankTransLine>{{"Collections of the day", pesos("1000.00"), {}}}, treasurerRead);

        c.start();
        const QList<BankTransLine> clerkRead = read(c);
        QCOMPARE(clerkRead.size(), 1);
        Other clerkSaves([&] { save(c, clerkRead + QList<BankTransLine>{{"Deposit slip 7", pesos("500.00"), {}}}, clerkRead); });
        QTest::qWait(200);   // the clerk's save is now, normally, waiting for the account
        if (treasurerCommits)
            t.commit();
        else
            t.rollback();
        const QString failure = clerkSaves.join();
        if (treasurerCommits) {
            QCOMPARE(failure, banking::kBankTransChangedElsewhere);
            c.rollback();
            QCOMPARE(onFile(*clerk), (QStringList{"Opening deposit|100.00", "Collections of the day|1000.00"}));
            QCOMPARE(scalar(*clerk, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("51100.00"));
        } else {
            QCOMPARE(failure, QString());
            c.commit();
            QCOMPARE(onFile(*clerk), (QStringList{"Opening deposit|100.00", "Deposit slip 7|500.00"}));
            QCOMPARE(scalar(*clerk, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("50600.00"));
        }
        clerk.reset();
        treasurer.reset();
    }

    // Lines of an account that has no BANKACCOUNTS row (nothing to lock) being saved by another
    // workstation: the clerk is told the day is being changed elsewhere, not the server's text.
    void accountWithoutItsRow()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            exec(*admin, QStringLiteral("INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, DEBIT, "
                                        "CREDIT, REMARKS) VALUES (?, ?, CURRENT_DATE, 1, 'DEPO', 100, 0, 'Opening deposit')"),
                 {kBank, kAcct});
        }
        auto clerk = staff.connect(server.name(), StaffAccounts::Clerk);
        auto treasurer = staff.connect(server.name(), StaffAccounts::Treasurer);
        fb::Transaction c(*clerk), t(*treasurer);
        t.start();
        const QList<BankTransLine> treasurerRead = read(t);
        save(t, treasurerRead + QList<BankTransLine>{{"Collections of the day", pesos("1000.00"), {}}}, treasurerRead);
        c.start();
        const QList<BankTransLine> clerkRead = read(c);
        try {
            save(c, clerkRead + QList<BankTransLine>{{"Deposit slip 7", pesos("500.00"), {}}}, clerkRead);
            QFAIL("two saves of one day went through at once");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), banking::kBankTransChangedElsewhere);
        }
        c.rollback();
        t.commit();
        QCOMPARE(onFile(*clerk), (QStringList{"Opening deposit|100.00", "Collections of the day|1000.00"}));
        clerk.reset();
        treasurer.reset();
    }
};

QTEST_GUILESS_MAIN(TestBankingDepositsServer)
#include "tst_banking_deposits_server.moc"
