// A busy day at the treasury: N workstations at once on one Firebird server, each its own
// connection as a staff account (never SYSDBA), run a seeded mix of the day's work through the
// program's own units (no windows): checks issued from the voucher queue on shared booklets
// (single and several payees), ADAs with automatic numbers, releases, cancellations, corrections,
// deposits, the RCI and the cash book. Faults come at a seeded rate: the server drops a
// workstation's connection in the middle of a transaction, or a workstation dies between "Print"
// and its commit. Lock conflicts are answered as the clerk answers them: the check is printed again
// (a fresh number is drawn), a voucher paid elsewhere is refused and another one taken.
//
// Afterwards every invariant of the books is checked and printed with its verdict. Output:
//   stations N: X ops/s, p50 Y ms, p95 Z ms, retries R, faults F
//   ...
//   invariant violations: V
// The exit status is 1 when any invariant is violated (CTest runs a small soak this way).
//
//   bench_soak [--stations 1,4,16,32] [--operations N] [--seed S] [--faults RATE]
//
// Needs the local server that scripts/start-firebird starts (PAYTROVE_FB_SERVER_PASSWORD).
#include "SoakInvariants.h"
#include "TestDatabase.h"
#include "banking/Balance.h"
#include "banking/BankTransactions.h"
#include "checks/AdaIssue.h"
#include "checks/CheckChanges.h"
#include "checks/CheckNumbering.h"
#include "checks/IssueCheck.h"
#include "checks/VoucherQueue.h"
#include "core/Money.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/ServiceManager.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "release/CheckRelease.h"
#include "reports/CashBook.h"
#include "reports/ChecksIssued.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

using core::Money;

struct Options {
    QList<int> stations{1, 4, 16, 32};
    int operations = 2000;     // per run, shared among the stations
    quint32 seed = 1;
    double faults = 0.02;      // the share of writing operations that meet a fault
};

constexpr int kAccounts = 4;
constexpr int kBookletsPerAccount = 4;
constexpr int kBookletSize = 1000;
constexpr int kMaxAttempts = 12;    // a clerk gives up on an action after this many tries
const QString kBank = QStringLiteral("LBP");

QString accountNumber(int a) { return QStringLiteral("SOAK-%1").arg(a + 1); }

// ---------------------------------------------------------------- the day's starting books

void exec(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    tr.execute(sql, params);
    tr.commit();
}

// Accounts with their booklets, and the approved vouchers of the day: `single` of one payee each,
// `multi` of three payee lines each.
void fillBooks(fb::Database &db, int single, int multi)
{
    exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES (?, 'LAND BANK')"), {kBank});
    for (int a = 0; a < kAccounts; ++a) {
        exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, FUNDCODE, BEGBAL, BALANCE) "
                                "VALUES (?, ?, 'General Fund', '100', 500000000, 500000000)"),
             {kBank, accountNumber(a)});
        for (int b = 0; b < kBookletsPerAccount; ++b) {
            const qint64 first = qint64(a + 1) * 1000000 + qint64(b) * kBookletSize + 1;
            exec(db, QStringLiteral("INSERT INTO BOOKLETS (ACCTNUM, LINENUM, BEGINNING, ENDING, LASTNUM) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                 {accountNumber(a), QString::number(b + 1), checks::formatCheckNumber(first, 7),
                  checks::formatCheckNumber(first + kBookletSize - 1, 7), checks::formatCheckNumber(first - 1, 7)});
        }
    }
    fb::Transaction tr(db);
    tr.start();
    tr.execute(QStringLiteral(
        "EXECUTE BLOCK (SINGLE INTEGER = ?, MULTI INTEGER = ?) AS DECLARE I INTEGER = 0; DECLARE DV CHAR(30); BEGIN "
        "WHILE (I < SINGLE + MULTI) DO BEGIN "
        "  DV = 'DV-' || LPAD(:I, 6, '0'); "
        "  INSERT INTO DV (DVNUM, DVDATE, PAYEE, PARTICULARS, OBRNUM, AMOUNT, TRANSTAXAMT, INCOMETAXAMT, RECOUP, "
        "    RETENTION, BUSINESSTAX, OTHERS, STATUS, CHECKNUM, RESPCENTER) "
        "  VALUES (:DV, CURRENT_DATE, IIF(:I < :SINGLE, 'SUPPLIER ' || :I, 'VARIOUS PAYEES'), "
        "    'Payment of supplies and materials', 'OBR-' || :I, IIF(:I < :SINGLE, 1000 + MOD(:I * 37, 9000) + 0.25, 600), "
        "    IIF(:I < :SINGLE, 10, 0), 0, 0, 0, 0, 0, 'APPROVED', '', '1011'); "
        "  INSERT INTO OBRD (OBRNUM, ALLOTMENTCLASS) VALUES ('OBR-' || :I, 'MOOE'); "
        "  IF (I >= SINGLE) THEN BEGIN "
        "    INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT) VALUES (:DV, 1, 'ANA SANTOS ' || :I, 100); "
        "    INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT) VALUES (:DV, 2, 'BEN REYES ' || :I, 200); "
        "    INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT) VALUES (:DV, 3, 'CARLOS CRUZ ' || :I, 300); "
        "  END "
        "  I = I + 1; "
        "END END"),
               {single, multi});
    tr.commit();
}

// The staff accounts of the run: one server account and USERS row per workstation, dropped at
// the end whatever happens.
class StaffAccounts {
public:
    StaffAccounts(fb::Database &admin, int count) : m_admin(admin)
    {
        const QString tag = QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        fb::ServiceManager svc;
        svc.attach(ServerDatabase::host(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("PTSOAK%1S%2").arg(tag).arg(i).toUpper();
            const QString password = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
            svc.addUser(name, password);
            m_names << name;
            m_passwords << password;
            exec(admin, QStringLiteral("INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, ?, 'CLERK')"),
                 {name, QStringLiteral("CLERK %1").arg(i + 1)});
        }
    }
    ~StaffAccounts()
    {
        // One by one, so that one failure does not leave the others behind.
        for (const QString &name : std::as_const(m_names)) {
            try {
                exec(m_admin, QStringLiteral("DROP USER \"%1\"").arg(name));
            } catch (const fb::Error &e) {
                std::fprintf(stderr, "dropping the soak's server account %s: %s\n", qPrintable(name), qPrintable(e.text()));
            }
        }
    }
    QString name(int i) const { return m_names.at(i); }
    QString password(int i) const { return m_passwords.at(i); }

private:
    fb::Database &m_admin;
    QStringList m_names, m_passwords;
};

// ---------------------------------------------------------------- one workstation

enum class Op { IssueCheck, Ada, Release, Cancel, Correct, Deposit, Rci, CashBook };
constexpr int kOps = int(Op::CashBook) + 1;
const char *const kOpNames[kOps] = {"check issue", "ADA", "release", "cancel", "correction", "deposit", "RCI", "cash book"};

// The day's mix, in percent.
Op pickOp(QRandomGenerator &rng)
{
    const int r = int(rng.bounded(100));
    if (r < 50) return Op::IssueCheck;
    if (r < 58) return Op::Ada;
    if (r < 70) return Op::Release;
    if (r < 75) return Op::Cancel;
    if (r < 80) return Op::Correct;
    if (r < 90) return Op::Deposit;
    if (r < 95) return Op::Rci;
    return Op::CashBook;
}

enum class Fault { None, DroppedByServer, KilledBeforeCommit };

struct Shared {
    QString dbName;
    fb::Database *monitor = nullptr;   // SYSDBA; drops attachments
    std::mutex monitorLock;
    double faultRate = 0;
    std::atomic<int> retries{0};
    std::atomic<int> faults{0};
    std::atomic<int> refused{0};
    std::atomic<int> lost{0};          // actions that met their connection gone
    std::atomic<int> failed{0};        // errors no clerk's answer covers
    std::mutex errorsLock;
    QStringList errors;
    std::mutex depositsLock;
    QList<soak::Deposit> deposits;     // every deposit whose save was committed
};

struct StationResult {
    QList<double> times;                   // every operation
    QList<double> issueTimes;              // check issues
    QList<double> issueTryTimes;           // each try of a check issue: one press of "Print"
    std::array<QList<double>, kOps> byOp;  // every operation, by kind
};

class Station {
public:
    Station(Shared &shared, int index, const QString &user, const QString &password, quint32 seed)
        : m_shared(shared), m_index(index), m_user(user), m_password(password), m_rng(seed) {}

    void run(int operations)
    {
        connect();
        for (int i = 0; i < operations; ++i) {
            const Op op = pickOp(m_rng);
            QElapsedTimer timer;
            timer.start();
            m_queueReadMs = 0;
            perform(op);
            const double ms = timer.nsecsElapsed() / 1e6;
            m_result.times << ms;
            m_result.byOp[size_t(op)] << ms;
            // A check issue is timed from the voucher taken to the commit: reading the queue is the
            // clerk's own step in the window, before the check is written.
            if (op == Op::IssueCheck)
                m_result.issueTimes << ms - m_queueReadMs;
        }
        m_db.reset();
    }
    const StationResult &result() const { return m_result; }

private:
    void connect()
    {
        m_db.reset();
        m_db = std::make_unique<fb::Database>();
        m_db->attach(m_shared.dbName, m_user, m_password);
        fb::Transaction tr(*m_db);
        tr.start();
        QList<fb::Value> row;
        fb::selectOne(tr, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {}, row);
        m_attachment = row.at(0).toInt64();
        tr.commit();
    }

    void dropByServer()
    {
        std::lock_guard<std::mutex> lock(m_shared.monitorLock);
        exec(*m_shared.monitor, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
             {m_attachment});
    }

    void noteFailure(const QString &what, const fb::Error &e)
    {
        ++m_shared.failed;
        std::lock_guard<std::mutex> lock(m_shared.errorsLock);
        if (m_shared.errors.size() < 20)
            m_shared.errors << QStringLiteral("station %1, %2: %3").arg(m_index).arg(what, e.text());
    }

    enum class Outcome { Done, Refused, Retry };

    // Runs work in one transaction as a window does, with a fault when one falls on this action.
    // The answer to each failure is the clerk's: a lost connection is connected again and the action
    // repeated; after one of the program's refusals (isRefusal) the clerk goes on with the next piece
    // of work; a conflict with another workstation (or a number it took first) is tried again;
    // anything else is a failure of the run.
    // `tryTimes`, when given, receives the time of each try up to its commit or rollback, without
    // reading the queue.
    template <typename Work>
    bool attempt(const QString &what, bool writes, Work &&work, QList<double> *tryTimes = nullptr)
    {
        Fault fault = Fault::None;
        if (writes && m_rng.generateDouble() < m_shared.faultRate)
            fault = m_rng.bounded(2) == 0 ? Fault::DroppedByServer : Fault::KilledBeforeCommit;
        for (int tries = 0; tries < kMaxAttempts; ++tries) {
            if (tries > 0)
                ++m_shared.retries;
            bool reconnect = false;
            QElapsedTimer tryTimer;
            tryTimer.start();
            const double queueReadBefore = m_queueReadMs;
            const auto noteTry = [&] {
                if (tryTimes)
                    *tryTimes << tryTimer.nsecsElapsed() / 1e6 - (m_queueReadMs - queueReadBefore);
            };
            {
                fb::Transaction tr(*m_db);
                try {
                    tr.start();
                    const Outcome outcome = work(tr);
                    if (outcome == Outcome::Refused) {
                        tr.rollback();
                        noteTry();
                        ++m_shared.refused;
                        return false;
                    }
                    if (outcome == Outcome::Retry) {
                        tr.rollback();
                        noteTry();
                        continue;
                    }
                    if (fault == Fault::DroppedByServer) {
                        fault = Fault::None;
                        ++m_shared.faults;
                        dropByServer();
                    } else if (fault == Fault::KilledBeforeCommit) {
                        // The workstation dies with the check printed and the transaction open:
                        // its connection goes, and the work with it. It starts again.
                        ++m_shared.faults;
                        m_db->detach();
                        reconnect = true;
                    }
                    if (!reconnect) {
                        tr.commit();
                        noteTry();
                        return true;
                    }
                } catch (const fb::Error &e) {
                    try {
                        tr.rollback();
                    } catch (const fb::Error &) {
                    }
                    noteTry();
                    if (e.isConnectionLost()) {
                        ++m_shared.lost;
                        reconnect = true;
                    } else if (e.isUpdateConflict() || e.text() == checks::kCheckNumberUsed) {
                        continue;
                    } else if (isRefusal(e)) {
                        ++m_shared.refused;
                        return false;
                    } else {
                        noteFailure(what, e);
                        return false;
                    }
                }
            }
            if (reconnect) {
                connectAgain();
                if (fault == Fault::KilledBeforeCommit)
                    return false;   // the dead workstation's action is gone; the clerk starts afresh
            }
        }
        ++m_shared.refused;   // the clerk gives up after many conflicts
        return false;
    }

    void connectAgain()
    {
        for (int i = 0;; ++i) {
            try {
                connect();
                return;
            } catch (const fb::Error &e) {
                if (i == 20)
                    throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    static bool isRefusal(const fb::Error &e)
    {
        // The program's own refusals: a voucher paid meanwhile, a check changed or cancelled on
        // another workstation (also when released), a second status change.
        const QString &t = e.text();
        return t.contains(QLatin1String("already paid")) || t == checks::kCheckChangedSinceOpened
            || t == checks::kCorrectCancelledCheck || t == checks::kCheckNotOnFile
            || t.endsWith(QLatin1String(release::kNotReleased));
    }

    QString randomAccount() { return accountNumber(int(m_rng.bounded(kAccounts))); }

    // The queue as this workstation last read it (it is read again now and then, so that it goes
    // stale between readings as a window's does).
    std::optional<checks::QueueRow> takeFromQueue(fb::Transaction &tr)
    {
        if (m_queue.isEmpty() || m_sinceQueueRead >= 8) {
            QElapsedTimer timer;
            timer.start();
            m_queue = checks::loadVoucherQueue(tr);
            m_sinceQueueRead = 0;
            m_queueReadMs += timer.nsecsElapsed() / 1e6;
        }
        ++m_sinceQueueRead;
        if (m_queue.isEmpty())
            return std::nullopt;
        return m_queue.takeAt(int(m_rng.bounded(qsizetype(std::min<qsizetype>(m_queue.size(), 40)))));
    }

    void perform(Op op)
    {
        switch (op) {
        case Op::IssueCheck:
            issueCheck();
            break;
        case Op::Ada:
            issueAda();
            break;
        case Op::Release:
            releaseCheck();
            break;
        case Op::Cancel:
            cancelCheck();
            break;
        case Op::Correct:
            correctCheck();
            break;
        case Op::Deposit:
            deposit();
            break;
        case Op::Rci:
            attempt(QStringLiteral("RCI"), false, [&](fb::Transaction &tr) {
                reports::RciRequest request;
                request.mode = reports::RciRequest::Mode::Daily;
                request.period = ui::dayPeriod(QDate::currentDate());
                request.account = {kBank, randomAccount()};
                (void)reports::generateChecksIssued(tr, request);
                return Outcome::Done;
            });
            break;
        case Op::CashBook:
            attempt(QStringLiteral("cash book"), false, [&](fb::Transaction &tr) {
                (void)reports::buildCashBook(tr, kBank, randomAccount());
                return Outcome::Done;
            });
            break;
        }
    }

    void issueCheck()
    {
        std::optional<checks::QueueRow> row;
        const QString acct = randomAccount();
        attempt(QStringLiteral("check issue"), true, [&](fb::Transaction &tr) {
            if (!row)
                row = takeFromQueue(tr);
            if (!row || !row->amount)
                return Outcome::Refused;
            QString lastRead;
            checks::CheckEntry c;
            c.checkNum = checks::drawNextNumber(tr, acct, lastRead);
            if (c.checkNum.isEmpty())
                return Outcome::Refused;   // every booklet used up
            c.bankCode = kBank;
            c.acctNum = acct;
            c.checkDate = QDate::currentDate();
            c.payee = row->payee;
            c.amount = *row->amount;
            c.particulars = row->remarks;
            c.dvNum = row->dvNum;
            c.respCenter = row->respCenter;
            c.allotment = row->allotmentClass.isEmpty() ? QStringLiteral("MOOE") : row->allotmentClass;
            c.sig1 = QStringLiteral("MARIA SANTOS");
            c.sig1Pos = QStringLiteral("Municipal Treasurer");
            if (!checks::validationFailure(c).isEmpty())
                return Outcome::Refused;
            if (checks::checkNumberUsed(tr, c.checkNum))
                return Outcome::Retry;
            checks::issueCheck(tr, c, lastRead);
            m_issued << c.checkNum;
            return Outcome::Done;
        }, &m_result.issueTryTimes);
    }

    void issueAda()
    {
        std::optional<checks::QueueRow> row;
        const QString acct = randomAccount();
        attempt(QStringLiteral("ADA"), true, [&](fb::Transaction &tr) {
            if (!row)
                row = takeFromQueue(tr);
            if (!row || !row->amount)
                return Outcome::Refused;
            checks::AdaEntry ada;
            ada.bankCode = kBank;
            ada.acctNum = acct;
            ada.adaDate = QDate::currentDate();
            ada.payee = row->payee;
            ada.amount = *row->amount;
            ada.dvNum = row->dvNum;
            ada.respCenter = row->respCenter;
            if (!checks::adaValidationFailure(ada).isEmpty())
                return Outcome::Refused;
            checks::saveAda(tr, ada);
            return Outcome::Done;
        });
    }

    void releaseCheck()
    {
        attempt(QStringLiteral("release"), true, [&](fb::Transaction &tr) {
            const QList<release::ListedCheck> list = release::unreleasedChecks(tr);
            if (list.isEmpty())
                return Outcome::Refused;
            const QString number = list.at(int(m_rng.bounded(qsizetype(list.size())))).checkNum;
            const auto record = release::loadReleaseRecord(tr, number);
            if (!record)
                return Outcome::Refused;
            release::releaseCheck(tr, number, QDate::currentDate(), QStringLiteral("JUAN DELA CRUZ"), record->dvNum);
            return Outcome::Done;
        });
    }

    QString ownCheck()
    {
        if (m_issued.isEmpty())
            return {};
        return m_issued.at(int(m_rng.bounded(qsizetype(m_issued.size()))));
    }

    void cancelCheck()
    {
        const QString number = ownCheck();
        if (number.isEmpty())
            return;
        QString acct;
        bool cancelled = false;
        attempt(QStringLiteral("cancel"), true, [&](fb::Transaction &tr) {
            const auto stored = checks::loadCheck(tr, number);
            if (stored)
                acct = stored->acctNum;
            cancelled = checks::cancelCheck(tr, number) == checks::CancelResult::Cancelled;
            return cancelled ? Outcome::Done : Outcome::Refused;
        });
        if (cancelled)
            recomputeBalance(acct);
    }

    // As the check window does after a cancellation or a correction: the account's balance is
    // recomputed in a transaction of its own.
    void recomputeBalance(const QString &acct)
    {
        attempt(QStringLiteral("balance"), false, [&](fb::Transaction &tr) {
            banking::RecomputeBalance(tr, kBank, acct);
            return Outcome::Done;
        });
    }

    void correctCheck()
    {
        const QString number = ownCheck();
        if (number.isEmpty())
            return;
        std::optional<checks::StoredCheck> opened;
        attempt(QStringLiteral("correction"), true, [&](fb::Transaction &tr) {
            opened = checks::loadCheck(tr, number);
            if (!opened || opened->status == QLatin1String("CANCELLED"))
                return Outcome::Refused;
            checks::CheckEntry corrected = *opened;
            corrected.remarks = QStringLiteral("corrected by clerk %1").arg(m_index + 1);
            corrected.particulars = opened->particulars + QStringLiteral(" (corrected)");
            corrected.particulars.truncate(250);
            checks::saveCorrections(tr, *opened, corrected);
            return Outcome::Done;
        });
        if (opened && opened->status != QLatin1String("CANCELLED"))
            recomputeBalance(opened->acctNum);
    }

    // As the Bank Transactions window does: the day's lines are read, and saved later (here, in a
    // transaction of their own) with one line added; the save refuses when another workstation
    // saved the day in between, and the clerk opens the day again. Every deposit committed is
    // remembered: it must still be on file at the end.
    void deposit()
    {
        const QString acct = randomAccount();
        const QDate day = QDate::currentDate();
        const banking::BankTransLine mine{QStringLiteral("Deposit %1-%2").arg(m_index + 1).arg(++m_deposits),
                                          Money::fromCents(100000 + qint64(m_rng.bounded(5000000))), Money()};
        QList<banking::BankTransLine> asRead;
        if (!attempt(QStringLiteral("deposits read"), false, [&](fb::Transaction &tr) {
                asRead = banking::loadBankTransactions(tr, kBank, acct, day);
                return Outcome::Done;
            }))
            return;
        bool reopen = false;
        const bool saved = attempt(QStringLiteral("deposit"), true, [&](fb::Transaction &tr) {
            if (reopen)
                asRead = banking::loadBankTransactions(tr, kBank, acct, day);
            try {
                banking::saveBankTransactions(tr, kBank, acct, day, asRead + QList<banking::BankTransLine>{mine}, asRead);
            } catch (const fb::Error &e) {
                if (e.text() != banking::kBankTransChangedElsewhere)
                    throw;
                reopen = true;
                return Outcome::Retry;
            }
            return Outcome::Done;
        });
        if (saved) {
            std::lock_guard<std::mutex> lock(m_shared.depositsLock);
            m_shared.deposits.append({kBank, acct, day, mine.remarks, mine.deposit});
        }
    }

    Shared &m_shared;
    int m_index;
    QString m_user, m_password;
    QRandomGenerator m_rng;
    std::unique_ptr<fb::Database> m_db;
    qint64 m_attachment = 0;
    QList<checks::QueueRow> m_queue;
    int m_sinceQueueRead = 0;
    double m_queueReadMs = 0;   // spent reading the queue in the current operation
    QStringList m_issued;
    int m_deposits = 0;
    StationResult m_result;
};

// Failures no answer of the program covers (printed as they happen); they fail the run too.
int g_unexpected = 0;

double percentile(QList<double> times, double p)
{
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    const int i = std::min<int>(int(times.size()) - 1, int(p * times.size()));
    return times.at(i);
}

// One run with `stations` workstations; gives the violations found afterwards.
QStringList runDay(const Options &options, int stations)
{
    ServerDatabase server(TestDatabase::FullSchema);
    auto admin = server.connect();
    const int single = options.operations + 50, multi = options.operations / 8 + 10;
    fillBooks(*admin, single, multi);
    StaffAccounts staff(*admin, stations);

    Shared shared;
    shared.dbName = server.name();
    shared.monitor = admin.get();
    shared.faultRate = options.faults;

    // The audited tables as the day begins: the trail must account for every change from here.
    const soak::AuditSnapshot audit = soak::auditSnapshot(*admin);

    std::vector<std::unique_ptr<Station>> list;
    for (int i = 0; i < stations; ++i)
        list.push_back(std::make_unique<Station>(shared, i, staff.name(i), staff.password(i),
                                                 options.seed * 7919u + quint32(stations) * 131u + quint32(i)));
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < stations; ++i) {
        const int ops = options.operations / stations + (i < options.operations % stations ? 1 : 0);
        threads.emplace_back([&, i, ops] {
            try {
                list[size_t(i)]->run(ops);
            } catch (const std::exception &e) {
                ++shared.failed;
                std::lock_guard<std::mutex> lock(shared.errorsLock);
                shared.errors << QStringLiteral("station %1 stopped: %2").arg(i).arg(QString::fromUtf8(e.what()));
            }
        });
    }
    for (auto &t : threads)
        t.join();
    const double seconds = wall.nsecsElapsed() / 1e9;

    QList<double> times, issueTimes, issueTryTimes;
    for (const auto &s : list) {
        times += s->result().times;
        issueTimes += s->result().issueTimes;
        issueTryTimes += s->result().issueTryTimes;
    }
    std::printf("stations %d: %.1f ops/s, p50 %.1f ms, p95 %.1f ms, retries %d, faults %d\n", stations,
                times.size() / seconds, percentile(times, 0.50), percentile(times, 0.95), shared.retries.load(),
                shared.faults.load());
    std::printf("  check issue (voucher taken to commit): p50 %.1f ms, p95 %.1f ms (%lld issues); connections lost %d; "
                "refused %d; failed %d\n",
                percentile(issueTimes, 0.50), percentile(issueTimes, 0.95), qint64(issueTimes.size()),
                shared.lost.load(), shared.refused.load(), shared.failed.load());
    std::printf("  each try of a check issue (stored or refused): p50 %.1f ms, p95 %.1f ms (%lld tries)\n",
                percentile(issueTryTimes, 0.50), percentile(issueTryTimes, 0.95), qint64(issueTryTimes.size()));
    // Where the stations' time went, by kind of operation.
    const double total = std::accumulate(times.cbegin(), times.cend(), 0.0);
    for (size_t o = 0; o < kOps; ++o) {
        QList<double> kind;
        for (const auto &s : list)
            kind += s->result().byOp[o];
        const double sum = std::accumulate(kind.cbegin(), kind.cend(), 0.0);
        std::printf("    %-12s %5lld ops, p50 %7.1f ms, p95 %7.1f ms, %3.0f%% of the time\n", kOpNames[o],
                    qint64(kind.size()), percentile(kind, 0.50), percentile(kind, 0.95), total > 0 ? 100 * sum / total : 0.0);
    }
    for (const QString &e : std::as_const(shared.errors))
        std::printf("  error: %s\n", qPrintable(e));
    std::fflush(stdout);

    g_unexpected += shared.failed.load();
    QStringList violations = soak::checkInvariants(*admin, audit, shared.deposits);
    for (QString &v : violations)
        v = QStringLiteral("%1 stations: %2").arg(stations).arg(v);
    return violations;
}

bool parseOptions(const QStringList &args, Options &o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (i + 1 >= args.size())
            return false;
        const QString v = args.at(++i);
        bool ok = true;
        if (a == QLatin1String("--stations")) {
            o.stations.clear();
            for (const QString &n : v.split(QLatin1Char(','))) {
                const int s = n.toInt(&ok);
                if (!ok || s < 1 || s > 256)
                    return false;
                o.stations << s;
            }
        } else if (a == QLatin1String("--operations")) {
            o.operations = v.toInt(&ok);
            ok = ok && o.operations > 0;
        } else if (a == QLatin1String("--seed")) {
            o.seed = v.toUInt(&ok);
        } else if (a == QLatin1String("--faults")) {
            o.faults = v.toDouble(&ok);
            ok = ok && o.faults >= 0 && o.faults <= 1;
        } else {
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseOptions(app.arguments(), options)) {
        std::fprintf(stderr, "usage: bench_soak [--stations 1,4,16,32] [--operations N] [--seed S] [--faults RATE]\n");
        return 2;
    }
    std::printf("soak: %d operations per run, seed %u, fault rate %.3f, %d cores\n", options.operations, options.seed,
                options.faults, std::max(1u, std::thread::hardware_concurrency()));
    std::fflush(stdout);
    QStringList violations;
    for (int n : std::as_const(options.stations)) {
        try {
            violations += runDay(options, n);
        } catch (const std::exception &e) {
            std::printf("stations %d: the run stopped: %s\n", n, e.what());
            ++g_unexpected;
        }
    }
    for (const QString &v : std::as_const(violations))
        std::printf("violation: %s\n", qPrintable(v));
    if (g_unexpected > 0)
        std::printf("unexpected failures: %d\n", g_unexpected);
    std::printf("invariant violations: %lld\n", qint64(violations.size()));
    return violations.isEmpty() && g_unexpected == 0 ? 0 : 1;
}
