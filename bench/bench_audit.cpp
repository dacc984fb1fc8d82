// Issuing a check with the audit trail's triggers against issuing it without them: two embedded
// databases at the full schema (which has the trail), the trail's triggers of one dropped, each with
// an account that already holds 1,000 checks and a voucher for every check issued here. Checks are
// issued alternately on the two, one transaction each, as the check window issues them
// (checks::issueCheck). Prints the medians per check and their ratio (the goal: at most 1.20), with
// forced writes and without, and through the local server when PAYTROVE_FB_SERVER_PASSWORD is set
// (scripts/start-firebird); with a number of rounds (bench_audit 8), also the median ratios over the
// rounds. Asserts nothing.
#include "BenchUtil.h"
#include "../tests/db/tst_audit_fixture.h"
#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>

using namespace audittest;

namespace {

constexpr int kHistory = 1000;
constexpr int kIssued = 300;

void fill(fb::Database &db)
{
    addAccount(db, "LBP", "ACCT-1", "100", "90000000.00");
    addBooklet(db, "ACCT-1", 1, "0000001", "0999999", QStringLiteral("%1").arg(kHistory, 7, 10, QLatin1Char('0')));
    fb::Transaction tr(db);
    tr.start();
    const QString check = QStringLiteral("INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, STATUS, DVNUM) "
                        "VALUES (?, 'LBP', 'ACCT-1', '2024-01-02', 'EARLIER PAYEE', 100, '', ?)");
    for (int i = 1; i <= kHistory; ++i)
        tr.execute(check, {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("OLD-%1").arg(i)});
    const QString dv = QStringLiteral("INSERT INTO DV (DVNUM, DVDATE, PAYEE, PARTICULARS, AMOUNT, TRANSTAXAMT, INCOMETAXAMT, RECOUP, "
                     "RETENTION, BUSINESSTAX, OTHERS, STATUS, RESPCENTER) "
                     "VALUES (?, '2024-03-01', ?, 'Payment of supplies', 1000, 0, 0, 0, 0, 0, 0, 'APPROVED', '1011')");
    for (int i = 1; i <= kIssued; ++i)
        tr.execute(dv, {QStringLiteral("DV-%1").arg(i), QStringLiteral("PAYEE %1").arg(i)});
    tr.commit();
}

// The ratio of each round: forced writes, writes not waited for, through the local server.
QList<double> forcedRatios, asyncRatios, serverRatios;

void dropTrail(fb::Database &db)
{
    exec(db, "EXECUTE BLOCK AS DECLARE T VARCHAR(63); BEGIN "
             "FOR SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'AUDIT_' "
             "INTO :T DO EXECUTE STATEMENT 'DROP TRIGGER ' || T; END");
}

// Issues the checks alternately on the two filled databases and prints the medians and their ratio.
void measure(const char *title, fb::Database &plain, fb::Database &audited, QList<double> &ratios)
{
    data::identifyWorkstation(audited, QStringLiteral("bench_audit"));
    const auto lastNumber = [](fb::Database &db) {
        return scalar(db, "SELECT COALESCE(MAX(SEQNO), 0) FROM AUDITLOG").toInt64();
    };
    const qint64 auditedStart = lastNumber(audited), plainStart = lastNumber(plain);
    QList<double> plainMs, auditedMs;
    for (int i = 1; i <= kIssued; ++i) {
        const QString number = QStringLiteral("%1").arg(kHistory + i, 7, 10, QLatin1Char('0'));
        const QString last = QStringLiteral("%1").arg(kHistory + i - 1, 7, 10, QLatin1Char('0'));
        const QString dv = QStringLiteral("DV-%1").arg(i);
        const QString payee = QStringLiteral("PAYEE %1").arg(i);
        // Alternate which goes first, so that neither always meets a warmer cache.
        const auto one = [&](fb::Database &db, QList<double> &times) {
            times.append(bench::elapsedMs([&] { issue(db, number, dv, payee, last); }));
        };
        if (i % 2) {
            one(plain, plainMs);
            one(audited, auditedMs);
        } else {
            one(audited, auditedMs);
            one(plain, plainMs);
        }
    }
    const double p = bench::median(plainMs);
    const double a = bench::median(auditedMs);
    const qint64 rows = scalar(audited, "SELECT COUNT(*) FROM AUDITLOG WHERE SEQNO > ?", {auditedStart}).toInt64();
    const qint64 plainRows = scalar(plain, "SELECT COUNT(*) FROM AUDITLOG WHERE SEQNO > ?", {plainStart}).toInt64();
    std::printf("%s\n", title);
    std::printf("  issue a check without the audit trail: %8.3f ms\n", p);
    std::printf("  issue a check with the audit trail:    %8.3f ms (%lld audit rows for %d checks; %lld without)\n", a,
                qlonglong(rows), kIssued, qlonglong(plainRows));
    std::printf("  ratio: %.3f (goal at most 1.20; medians of %d checks each)\n", a / p, kIssued);
    ratios.append(a / p);
}

// One round on two fresh embedded databases; with `async`, the engine's writes without waiting for
// the disk (gfix -write async), which leaves the work of the engine itself.
void round(bool async)
{
    TestDatabase plain(TestDatabase::FullSchema);
    TestDatabase audited(TestDatabase::FullSchema);
    ensureAuditTrail(audited.db());
    dropTrail(plain.db());
    fill(plain.db());
    fill(audited.db());
    if (async) {
        for (TestDatabase *t : {&plain, &audited}) {
            t->db().detach();
            QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), t->path()});
            t->db().attach(t->path(), QStringLiteral("SYSDBA"), QString::fromLatin1(TestDatabase::kPassword));
        }
    }
    measure(async ? "Writes not waited for (gfix -write async):" : "Forced writes (as a new database is made):",
            plain.db(), audited.db(), async ? asyncRatios : forcedRatios);
}

// One round through the local server (loopback), as the office's workstations issue checks.
void serverRound()
{
    ServerDatabase plainDb(TestDatabase::FullSchema);
    ServerDatabase auditedDb(TestDatabase::FullSchema);
    auto plain = plainDb.connect();
    auto audited = auditedDb.connect();
    dropTrail(*plain);
    fill(*plain);
    fill(*audited);
    measure("Through the local server (forced writes):", *plain, *audited, serverRatios);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // bench_audit [rounds]: each round both ways, on fresh databases.
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 1;
    const bool server = qEnvironmentVariableIsSet("PAYTROVE_FB_SERVER_PASSWORD");
    for (int r = 0; r < rounds; ++r) {
        round(false);
        round(true);
        if (server)
            serverRound();
    }
    if (rounds > 1 && server)
        std::printf("Median ratio through the server: %.3f (lowest %.3f, highest %.3f)\n", bench::median(serverRatios),
                    *std::min_element(serverRatios.begin(), serverRatios.end()),
                    *std::max_element(serverRatios.begin(), serverRatios.end()));
    if (rounds > 1) {
        std::printf("Median ratio over %d rounds: forced writes %.3f (lowest %.3f, highest %.3f), writes not waited "
                    "for %.3f (lowest %.3f, highest %.3f)\n",
                    rounds, bench::median(forcedRatios), *std::min_element(forcedRatios.begin(), forcedRatios.end()),
                    *std::max_element(forcedRatios.begin(), forcedRatios.end()), bench::median(asyncRatios),
                    *std::min_element(asyncRatios.begin(), asyncRatios.end()),
                    *std::max_element(asyncRatios.begin(), asyncRatios.end()));
    }
    return 0;
}
