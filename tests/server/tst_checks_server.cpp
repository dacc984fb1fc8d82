// Two workstations issuing checks through the local Firebird server.
#include "banking/Balance.h"
#include "checks/CheckChanges.h"
#include "checks/CheckNumbering.h"
#include "checks/VoucherQueue.h"
#include "data/DatabaseSetup.h"
#include "data/SecureMode.h"
#include "StaffAccounts.h"
#include <atomic>
#include <thread>
#include "checks/IssueCheck.h"
#include "fb/Error.h"
#include "../db/tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

class TestChecksServer : public QObject {
    Q_OBJECT

private slots:
    void sameNumberDrawnOnTwoWorkstations()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        auto first = server.connect();
        auto second = server.connect();
        addAccount(*first, "LBP", "ACCT-1", "100", "50000.00");
        addBooklet(*first, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(*first, Voucher("DV-1", "JUAN CRUZ"));
        addVoucher(*first, Voucher("DV-2", "PEDRO REYES"));

        // Both draw the same number and validate it before either stores its check.
        fb::Transaction a(*first), b(*second);
        QString readA, readB;
        a.start();
        b.start();
        const QString numA = checks::drawNextNumber(a, "ACCT-1", readA);
        const QString numB = checks::drawNextNumber(b, "ACCT-1", readB);
        QCOMPARE(numA, QStringLiteral("0001235"));
        QCOMPARE(numB, numA);
        QVERIFY(!checks::checkNumberUsed(a, numA));
        QVERIFY(!checks::checkNumberUsed(b, numB));
        a.commit();
        b.commit();

        a.start();
        checks::issueCheck(a, checkEntry(numA, "DV-1", "JUAN CRUZ"), readA);
        a.commit();

        b.start();
        try {
            checks::issueCheck(b, checkEntry(numB, "DV-2", "PEDRO REYES"), readB);
            QFAIL("the second workstation stored the same number");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::kCheckNumberUsed);
        }
        b.rollback();

        QCOMPARE(count(*second, "CHECKS"), 1);
        QCOMPARE(scalar(*second, "SELECT PAYEE FROM CHECKS").toString(), QStringLiteral("JUAN CRUZ"));
        QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-2'").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(count(*second, "TRACKING"), 1);
        QCOMPARE(scalar(*second, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("49000.00"));

        // Validating now tells at once, and the next draw gives the following number.
        b.start();
        QVERIFY(checks::checkNumberUsed(b, numB));
        QCOMPARE(checks::drawNextNumber(b, "ACCT-1", readB), QStringLiteral("0001236"));
        b.commit();

        second.reset();
        first.reset();
    }

    // Two workstations issue the number they both drew at the same moment: B's issue waits at the
    // booklet for A's to end. A committed: B is told the number is used, and stores nothing; A
    // rolled back: B's check goes through with that number.
    void sameBookletAtTheSameMoment_data()
    {
        QTest::addColumn<bool>("firstCommits");
        QTest::newRow("the first issue is committed") << true;
        QTest::newRow("the first issue is rolled back") << false;
    }
    void sameBookletAtTheSameMoment()
    {
        QFETCH(bool, firstCommits);
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "50000.00");
            addBooklet(*admin, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
            addVoucher(*admin, Voucher("DV-1", "JUAN CRUZ"));
            addVoucher(*admin, Voucher("DV-2", "PEDRO REYES"));
        }
        auto first = staff.connect(server.name(), StaffAccounts::Treasurer);
        auto second = staff.connect(server.name(), StaffAccounts::Clerk);
        fb::Transaction a(*first), b(*second);
        QString readA, readB;
        a.start();
        b.start();
        const QString number = checks::drawNextNumber(a, "ACCT-1", readA);
        QCOMPARE(checks::drawNextNumber(b, "ACCT-1", readB), number);
        checks::issueCheck(a, checkEntry(number, "DV-1", "JUAN CRUZ"), readA);

        QString failure;
        std::thread other([&] {
            try {
                checks::issueCheck(b, checkEntry(number, "DV-2", "PEDRO REYES"), readB);
            } catch (const fb::Error &e) {
                failure = e.text();
            }
        });
        QTest::qWait(200);   // B is now, normally, waiting at the booklet
        if (firstCommits)
            a.commit();
        else
            a.rollback();
        other.join();
        if (firstCommits) {
            QCOMPARE(failure, checks::kCheckNumberUsed);
            b.rollback();
            QCOMPARE(scalar(*second, "SELECT PAYEE FROM CHECKS").toString(), QStringLiteral("JUAN CRUZ"));
            QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-2'").toString(), QStringLiteral("APPROVED"));
        } else {
            QCOMPARE(failure, QString());
            b.commit();
            QCOMPARE(scalar(*second, "SELECT PAYEE FROM CHECKS").toString(), QStringLiteral("PEDRO REYES"));
            QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("APPROVED"));
        }
        QCOMPARE(count(*second, "CHECKS"), 1);
        QCOMPARE(count(*second, "TRACKING"), 1);
        QCOMPARE(scalar(*second, "SELECT LASTNUM FROM BOOKLETS").toString(), number);
        QCOMPARE(scalar(*second, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("49000.00"));
        first.reset();
        second.reset();
    }

    // Several workstations store the same number again and again at the same moment, most through
    // the booklet, some with the number typed (no booklet to wait at): whatever the interleaving,
    // exactly one check with the number is on file, and every issue that failed leaves nothing
    // behind (no check row of its own, its voucher unpaid).
    void failedIssueLeavesNothing()
    {
        constexpr int kStations = 8;
        constexpr int kRounds = 40;
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "5000000.00");
            addBooklet(*admin, "ACCT-1", 1, "0001001", "0009999", QStringLiteral("0001000"));
            for (int i = 0; i < kRounds * kStations; ++i)
                addVoucher(*admin, Voucher(QStringLiteral("DV-%1").arg(i), "JUAN CRUZ"));
        }
        std::vector<std::unique_ptr<fb::Database>> stations;
        for (int s = 0; s < kStations; ++s)
            stations.push_back(staff.connect(server.name(), s % 2 ? StaffAccounts::Clerk : StaffAccounts::Treasurer));
        for (int i = 0; i < kRounds; ++i) {
            std::atomic<int> ready{0};
            // The booklet stands before this round's number, whichever station took the last one.
            const QString number = checks::formatCheckNumber(2001 + i, 7);
            exec(*stations[0], QStringLiteral("UPDATE BOOKLETS SET LASTNUM = ?"), {checks::formatCheckNumber(2000 + i, 7)});
            std::vector<std::thread> threads;
            for (int s = 0; s < kStations; ++s) {
                threads.emplace_back([&, s] {
                    fb::Transaction tr(*stations[size_t(s)]);
                    tr.start();
                    QString read;
                    if ((s + i) % 4 != 3 && checks::drawNextNumber(tr, "ACCT-1", read) != number)
                        read.clear();   // else typed: no booklet to wait at
                    ++ready;
                    while (ready.load() < kStations) {
                    }
                    try {
                        checks::issueCheck(tr, checkEntry(number, QStringLiteral("DV-%1").arg(i * kStations + s), "JUAN CRUZ"),
                                           read);
                        tr.commit();
                    } catch (const fb::Error &) {
                        tr.rollback();
                    }
                });
            }
            for (auto &t : threads)
                t.join();
            QCOMPARE(count(*stations[0], "CHECKS WHERE CHECKNUM = ?", {number}), 1);
        }
        // Every check on file is whole: its voucher paid by it, its tracking row written.
        fb::Database &db = *stations[0];
        QCOMPARE(count(db, "CHECKS C WHERE NOT EXISTS (SELECT 1 FROM DV D WHERE D.DVNUM = C.DVNUM "
                           "AND D.CHECKNUM = C.CHECKNUM)"), 0);
        QCOMPARE(count(db, "CHECKS C WHERE NOT EXISTS (SELECT 1 FROM TRACKING T WHERE T.DOCNUMBER = C.CHECKNUM)"), 0);
        QCOMPARE(count(db, "DV WHERE CHECKNUM > ''"), kRounds);
        stations.clear();
    }

    // Workstation B read the queue before workstation A paid the voucher (or the payee line); B's
    // check for the same voucher is refused whole, naming A's check.
    void voucherPaidOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("dvNum");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("paidLine");   // the payee line A's check pays, if any
        QTest::newRow("single payee") << "DV-1" << "JUAN CRUZ" << QString();
        QTest::newRow("one of three payee lines") << "DV-M" << "BEN REYES" << "2";
    }
    void voucherPaidOnAnotherWorkstation()
    {
        QFETCH(QString, dvNum);
        QFETCH(QString, payee);
        QFETCH(QString, paidLine);
        ServerDatabase server(TestDatabase::FullSchema);
        auto first = server.connect();
        auto second = server.connect();
        addAccount(*first, "LBP", "ACCT-1", "100", "50000.00");
        addBooklet(*first, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(*first, Voucher("DV-1", "JUAN CRUZ"));
        addVoucher(*first, Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(*first, "DV-M", 1, "ANA", pesos("100.00"));
        addPayeeLine(*first, "DV-M", 2, "Ben Reyes", pesos("200.00"));
        addPayeeLine(*first, "DV-M", 3, "CARLOS", pesos("300.00"));

        fb::Transaction a(*first), b(*second);
        QString readA, readB;
        a.start();
        const QString numA = checks::drawNextNumber(a, "ACCT-1", readA);
        checks::issueCheck(a, checkEntry(numA, dvNum, payee), readA);
        a.commit();

        b.start();
        const QString numB = checks::drawNextNumber(b, "ACCT-1", readB);
        QCOMPARE(numB, QStringLiteral("0001236"));
        try {
            checks::issueCheck(b, checkEntry(numB, dvNum, payee), readB);
            QFAIL("the voucher was paid twice");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::alreadyPaidMessage(dvNum, numA));
            QVERIFY(e.text().contains(dvNum) && e.text().contains(numA));
        }
        b.rollback();

        // Nothing of B's check is stored, and its booklet number is still free.
        QCOMPARE(count(*second, "CHECKS"), 1);
        QCOMPARE(count(*second, "TRACKING"), 1);
        QCOMPARE(scalar(*second, "SELECT LASTNUM FROM BOOKLETS").toString(), numA);
        QCOMPARE(scalar(*second, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("49000.00"));
        if (paidLine.isEmpty()) {
            QCOMPARE(scalar(*second, "SELECT CHECKNUM FROM DV WHERE DVNUM = ?", {dvNum}).toString(), numA);
        } else {
            QCOMPARE(scalar(*second, "SELECT CHECKNUM FROM DVPAYEES WHERE DVNUM = ? AND LINENUM = 2", {dvNum}).toString(), numA);
            QCOMPARE(count(*second, "DVPAYEES WHERE CHECKNUM > ''"), 1);
            QCOMPARE(scalar(*second, "SELECT STATUS FROM DV WHERE DVNUM = ?", {dvNum}).toString(), QStringLiteral("CHECK_PRINTED"));
            // Another line of the same voucher is still paid as usual.
            b.start();
            checks::issueCheck(b, checkEntry(numB, dvNum, "CARLOS"), readB);
            b.commit();
            QCOMPARE(scalar(*second, "SELECT CHECKNUM FROM DVPAYEES WHERE DVNUM = ? AND LINENUM = 3", {dvNum}).toString(), numB);
        }

        second.reset();
        first.reset();
    }
    // A clerk through the server pays one of two payee lines of the same person: exactly that line
    // is paid. Cancelling the check gives that line back to the queue while the voucher's other
    // paid line stays paid, and the balance follows every change of a check's amount or status.
    void payeeLinesCancelAndBalanceAsClerk()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "50000.00");
            addVoucher(*admin, Voucher("DV-M", "VARIOUS", "3500.00"));
            addPayeeLine(*admin, "DV-M", 1, "ANA LIM", pesos("1000.00"));
            addPayeeLine(*admin, "DV-M", 2, "ANA LIM", pesos("2000.00"));
            addPayeeLine(*admin, "DV-M", 3, "BEN REYES", pesos("500.00"));
        }
        auto clerk = staff.connect(server.name(), StaffAccounts::Clerk);
        auto queue = [&] {
            fb::Transaction tr(*clerk);
            tr.start();
            QStringList out;
            for (const checks::QueueRow &r : checks::loadVoucherQueue(tr))
                out << QStringLiteral("%1/%2/%3").arg(r.dvNum).arg(r.lineNum).arg(r.payee);
            tr.commit();
            return out;
        };
        auto balance = [&] { return scalar(*clerk, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(); };
        auto run = [&](const std::function<void(fb::Transaction &)> &step) { committed(*clerk, step); };
        QCOMPARE(queue(), QStringList({"DV-M/1/ANA LIM", "DV-M/2/ANA LIM", "DV-M/3/BEN REYES"}));

        // The second line of ANA LIM, as its queue row names it.
        checks::CheckEntry second = checkEntry("0000002", "DV-M", "ANA LIM");
        second.amount = pesos("2000.00");
        second.payeeLine = 2;
        run([&](fb::Transaction &tr) { checks::issueCheck(tr, second, {}); });
        QCOMPARE(queue(), QStringList({"DV-M/1/ANA LIM", "DV-M/3/BEN REYES"}));
        QCOMPARE(scalar(*clerk, "SELECT STATUS FROM DV").toString(), QStringLiteral("CHECK_PRINTED"));
        QCOMPARE(balance(), pesos("48000.00"));

        // A check by name alone pays the first unpaid line of that name, and no other.
        checks::CheckEntry first = checkEntry("0000001", "DV-M", "Ana Lim");
        first.amount = pesos("1000.00");
        run([&](fb::Transaction &tr) { checks::issueCheck(tr, first, {}); });
        QCOMPARE(queue(), QStringList({"DV-M/3/BEN REYES"}));
        QCOMPARE(scalar(*clerk, "SELECT CHECKNUM FROM DVPAYEES WHERE LINENUM = 1").toString(), QStringLiteral("0000001"));
        QCOMPARE(balance(), pesos("47000.00"));

        // Cancelling the check of line 2: the line is listed again, line 1 stays paid, the voucher
        // stays partly paid, and the balance no longer counts the check.
        checks::CancelResult result{};
        run([&](fb::Transaction &tr) { result = checks::cancelCheck(tr, "0000002"); });
        QCOMPARE(result, checks::CancelResult::Cancelled);
        QCOMPARE(queue(), QStringList({"DV-M/2/ANA LIM", "DV-M/3/BEN REYES"}));
        QCOMPARE(scalar(*clerk, "SELECT CHECKNUM FROM DVPAYEES WHERE LINENUM = 1").toString(), QStringLiteral("0000001"));
        QCOMPARE(scalar(*clerk, "SELECT STATUS FROM DV").toString(), QStringLiteral("CHECK_PRINTED"));
        QCOMPARE(balance(), pesos("49000.00"));

        // A correction of the amount is counted at once.
        std::optional<checks::StoredCheck> opened;
        run([&](fb::Transaction &tr) { opened = checks::loadCheck(tr, "0000001"); });
        QVERIFY(opened);
        checks::CheckEntry corrected = *opened;
        corrected.amount = pesos("900.00");
        run([&](fb::Transaction &tr) { checks::saveCorrections(tr, *opened, corrected); });
        QCOMPARE(balance(), pesos("49100.00"));

        // Cancelling the last paid line makes the voucher ready again, its lines all listed.
        run([&](fb::Transaction &tr) { result = checks::cancelCheck(tr, "0000001"); });
        QCOMPARE(scalar(*clerk, "SELECT STATUS FROM DV").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(queue(), QStringList({"DV-M/1/ANA LIM", "DV-M/2/ANA LIM", "DV-M/3/BEN REYES"}));
        QCOMPARE(balance(), pesos("50000.00"));
        clerk.reset();
    }

    // Two staff workstations: the clerk prints the check its screen shows while the treasurer
    // corrects or cancels that check. The print reads the stored check first, locked, so that a
    // change committed before is refused, one under way is refused until it is done, and one begun
    // while the print is prepared waits for it.
    void printReadsTheStoredCheckAsStaff()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "500000.00");
            addVoucher(*admin, Voucher("DV-1", "JUAN CRUZ", "280494.51"));
        }
        auto clerk = staff.connect(server.name(), StaffAccounts::Clerk);
        auto treasurer = staff.connect(server.name(), StaffAccounts::Treasurer);
        checks::CheckEntry issued = checkEntry("0000001", "DV-1", "JUAN CRUZ");
        issued.amount = pesos("280494.51");
        committed(*clerk, [&](fb::Transaction &tr) { checks::issueCheck(tr, issued, {}); });
        std::optional<checks::StoredCheck> shown;
        committed(*clerk, [&](fb::Transaction &tr) { shown = checks::loadCheck(tr, "0000001"); });
        QVERIFY(shown);
        const auto refusal = [&](const checks::CheckEntry &onScreen) {
            fb::Transaction tr(*clerk);
            tr.start();
            try {
                checks::refuseChangedCheck(tr, *shown, onScreen);
                tr.commit();
                return QString();
            } catch (const fb::Error &e) {
                return e.text();
            }
        };
        QCOMPARE(refusal(*shown), QString());
        checks::CheckEntry typedHere = *shown;
        typedHere.amount = pesos("280494.50");
        QCOMPARE(refusal(typedHere), checks::kPrintUnsavedCorrections);

        // The treasurer's correction, not yet committed, then committed.
        fb::Transaction correction(*treasurer);
        correction.start();
        checks::CheckEntry corrected = *shown;
        corrected.amount = pesos("208494.51");
        checks::saveCorrections(correction, *shown, corrected);
        QCOMPARE(refusal(*shown), checks::kPrintCheckBusy);
        correction.commit();
        QCOMPARE(refusal(*shown), checks::kPrintChangedCheck);

        // Opened again, it prints; a cancel begun while the print is prepared does not get through.
        committed(*clerk, [&](fb::Transaction &tr) { shown = checks::loadCheck(tr, "0000001"); });
        fb::Transaction print(*clerk);
        print.start();
        checks::refuseChangedCheck(print, *shown, *shown);
        {
            fb::Transaction cancel(*treasurer);
            cancel.start();
            try {
                checks::cancelCheck(cancel, "0000001");
                QFAIL("a cancel got through while the check was being printed");
            } catch (const fb::Error &e) {
                QVERIFY2(e.isUpdateConflict(), qPrintable(e.text()));
                QCOMPARE(e.text(), checks::kCheckBusy);
            }
            checks::CheckEntry corrected2 = *shown;
            corrected2.payee = "PEDRO REYES";
            try {
                checks::saveCorrections(cancel, *shown, corrected2);
                QFAIL("a correction got through while the check was being printed");
            } catch (const fb::Error &e) {
                QCOMPARE(e.text(), checks::kCheckBusy);
            }
        }
        print.commit();

        // Cancelled on the treasurer's workstation: the clerk's screen still shows the check.
        checks::CancelResult result{};
        committed(*treasurer, [&](fb::Transaction &tr) { result = checks::cancelCheck(tr, "0000001"); });
        QCOMPARE(result, checks::CancelResult::Cancelled);
        QCOMPARE(refusal(*shown), checks::kPrintCancelledCheck);
        clerk.reset();
        treasurer.reset();
    }

    // On a secure server the auditor's role may only read checks: its reprint cannot lock the check
    // but still reads it as stored, prints one unchanged and refuses one cancelled meanwhile.
    void readOnlyRoleReadsTheStoredCheckWithoutTheLock()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "50000.00");
            addVoucher(*admin, Voucher("DV-1", "JUAN CRUZ"));
            fb::Transaction tr(*admin);
            tr.start();
            checks::issueCheck(tr, checkEntry("0000001", "DV-1", "JUAN CRUZ"), {});
            tr.commit();
        }
        data::secureDatabase(server.name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
        auto auditor = staff.connect(server.name(), StaffAccounts::Auditor, QString::fromLatin1(data::secure::kAuditorRole));
        std::optional<checks::StoredCheck> shown;
        const auto refusal = [&] {
            fb::Transaction tr(*auditor);
            tr.start();
            try {
                if (!shown)
                    shown = checks::loadCheck(tr, "0000001");
                checks::refuseChangedCheck(tr, *shown, *shown);
                tr.commit();
                return QString();
            } catch (const fb::Error &e) {
                return e.text();
            }
        };
        QCOMPARE(refusal(), QString());
        {
            auto admin = server.connect();
            fb::Transaction tr(*admin);
            tr.start();
            QCOMPARE(checks::cancelCheck(tr, "0000001"), checks::CancelResult::Cancelled);
            tr.commit();
        }
        QCOMPARE(refusal(), checks::kPrintCancelledCheck);
        auditor.reset();
    }

    // Two workstations store checks from one account at the same moment: whichever order their
    // recomputations and commits take, the stored balance counts both checks.
    void balanceCountsConcurrentPayments()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "50000.00");
        }
        auto a = staff.connect(server.name(), StaffAccounts::Clerk);
        auto b = staff.connect(server.name(), StaffAccounts::Treasurer);
        const QString insert = QStringLiteral("INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, "
                                              "STATUS) VALUES (?, 'LBP', 'ACCT-1', CURRENT_DATE, 'X', ?, '')");
        fb::Transaction ta(*a), tb(*b);
        ta.start();
        tb.start();
        ta.execute(insert, {QStringLiteral("A1"), pesos("1000.00")});
        tb.execute(insert, {QStringLiteral("B1"), pesos("2000.00")});
        // A recomputes first and holds the account; B's recomputation waits for A's commit and
        // then counts A's check besides its own.
        banking::RecomputeBalance(ta, "LBP", "ACCT-1");
        QString failure;
        std::thread other([&] {
            try {
                banking::RecomputeBalance(tb, "LBP", "ACCT-1");
                tb.commit();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        ta.commit();
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(scalar(*a, "SELECT BALANCE FROM BANKACCOUNTS").toMoney(), pesos("47000.00"));
        a.reset();
        b.reset();
    }

    // Two workstations pay the same voucher at the same moment from two accounts (no booklet in
    // common): the second is told at once that the voucher is being paid elsewhere and stores
    // nothing; once the first has committed, trying again says the voucher is paid.
    void voucherBeingPaidOnAnotherWorkstation()
    {
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            staff.addProgramUsers(*admin);
            addAccount(*admin, "LBP", "ACCT-1", "100", "50000.00");
            addAccount(*admin, "LBP", "ACCT-2", "100", "50000.00");
            addBooklet(*admin, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
            addBooklet(*admin, "ACCT-2", 1, "0005001", "0005050", QStringLiteral("0005010"));
            addVoucher(*admin, Voucher("DV-1", "JUAN CRUZ"));
        }
        auto first = staff.connect(server.name(), StaffAccounts::Treasurer);
        auto second = staff.connect(server.name(), StaffAccounts::Clerk);
        fb::Transaction a(*first), b(*second);
        QString readA, readB;
        a.start();
        b.start();
        const QString numA = checks::drawNextNumber(a, "ACCT-1", readA);
        const QString numB = checks::drawNextNumber(b, "ACCT-2", readB);
        checks::issueCheck(a, checkEntry(numA, "DV-1", "JUAN CRUZ"), readA);
        checks::CheckEntry fromSecond = checkEntry(numB, "DV-1", "JUAN CRUZ");
        fromSecond.acctNum = "ACCT-2";
        try {
            checks::issueCheck(b, fromSecond, readB);
            QFAIL("the voucher was paid from two accounts at once");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), QStringLiteral("Voucher DV-1 is being paid at another workstation. The check was not issued."));
            QVERIFY(e.isUpdateConflict());
        }
        b.rollback();
        a.commit();

        b.start();
        try {
            checks::issueCheck(b, fromSecond, readB);
            QFAIL("the voucher was paid twice");
        } catch (const fb::Error &e) {
            QCOMPARE(e.text(), checks::alreadyPaidMessage("DV-1", numA));
        }
        b.rollback();
        QCOMPARE(count(*second, "CHECKS"), 1);
        QCOMPARE(count(*second, "TRACKING"), 1);
        QCOMPARE(scalar(*second, "SELECT LASTNUM FROM BOOKLETS WHERE ACCTNUM = 'ACCT-2'").toString(), QStringLiteral("0005010"));
        QCOMPARE(scalar(*second, "SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = 'ACCT-2'").toMoney(), pesos("50000.00"));
        first.reset();
        second.reset();
    }
};

QTEST_GUILESS_MAIN(TestChecksServer)
#include "tst_checks_server.moc"
