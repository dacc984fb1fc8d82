// Builds the voucher queue of the check window from 5,000 ready vouchers (1,000 of them with three
// payee lines) through the local Firebird server, against one SELECT of the same voucher rows, and
// against reading the payee lines with one query per voucher. Prints the median times and the
// ratios; asserts nothing. Needs the server that scripts/test starts (PAYTROVE_FB_SERVER_PASSWORD).
// The vouchers are written as SYSDBA and read as a clerk's server account made for the run, as a
// workstation reads them. The SELECT and the queue take turns, so that other work on the machine
// weighs on both alike.
#include "BenchUtil.h"
#include "StaffAccounts.h"
#include "TestDatabase.h"
#include "checks/VoucherQueue.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// 5,000 ready vouchers, every fifth with three payee lines, each with two obligation lines (the
// first without a class); and 5,000 vouchers already paid.
void fill(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    tr.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE DV CHAR(30); BEGIN "
        "WHILE (I < 10000) DO BEGIN "
        "  DV = '100-2024-' || LPAD(:I, 6, '0'); "
        "  INSERT INTO DV (DVNUM, DVDATE, PAYEE, PARTICULARS, OBRNUM, AMOUNT, TRANSTAXAMT, INCOMETAXAMT, RECOUP, "
        "    RETENTION, BUSINESSTAX, OTHERS, STATUS, CHECKNUM, RESPCENTER) "
        "  VALUES (:DV, DATEADD(MOD(:I, 300) DAY TO DATE '2024-01-01'), 'PAYEE NUMBER ' || :I, "
        "    'Payment of supplies and materials for the office', 'OBR-' || :I, 10000 + MOD(:I, 997), 100, 50, 0, 0, "
        "    0, 0, IIF(:I < 5000, 'APPROVED', 'PRINTED'), IIF(:I < 5000, '', 'C' || :I), '1011'); "
        "  INSERT INTO OBRD (OBRNUM, ALLOTMENTCLASS) VALUES ('OBR-' || :I, ''); "
        "  INSERT INTO OBRD (OBRNUM, ALLOTMENTCLASS) VALUES ('OBR-' || :I, 'MOOE'); "
        "  IF (I < 5000 AND MOD(I, 5) = 0) THEN BEGIN "
        "    INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT) VALUES (:DV, 1, 'FIRST PAYEE ' || :I, 100); "
        "    INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT) VALUES (:DV, 2, 'SECOND PAYEE ' || :I, 200); "
        "    INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT) VALUES (:DV, 3, 'THIRD PAYEE ' || :I, 300); "
        "  END "
        "  I = I + 1; "
        "END END"));
    tr.commit();
}

const QString kVoucherRows = QStringLiteral(
    "SELECT D.DVNUM, D.DVDATE, D.PAYEE, D.PARTICULARS, D.RESPCENTER, "
    "D.AMOUNT - D.TRANSTAXAMT - D.INCOMETAXAMT - D.RECOUP - D.RETENTION - D.BUSINESSTAX - D.OTHERS AS NETAMOUNT "
    "FROM DV D WHERE D.STATUS = 'APPROVED' AND (D.CHECKNUM IS NULL OR D.CHECKNUM = '')");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ServerDatabase server(TestDatabase::FullSchema);
    StaffAccounts staff;
    {
        auto admin = server.connect();
        staff.addProgramUsers(*admin);
        std::printf("filling 10000 vouchers (5000 ready, 1000 of them with three payee lines)...\n");
        fill(*admin);
    }
    auto db = staff.connect(server.name(), StaffAccounts::Clerk);

    fb::Transaction tr(*db);
    int selected = 0, queued = 0, perVoucherRows = 0;
    const auto plainSelect = [&] {
        tr.start();
        fb::Query q(tr, kVoucherRows);
        selected = bench::fetchAll(q);
        tr.commit();
    };
    const auto queue = [&] {
        tr.start();
        queued = int(checks::loadVoucherQueue(tr).size());
        tr.commit();
    };
    const auto perVoucher = [&] {
        tr.start();
        fb::Query vouchers(tr, kVoucherRows);
        fb::Query lines(tr, QStringLiteral("SELECT NAME, AMOUNT, CHECKNUM FROM DVPAYEES WHERE DVNUM = ? ORDER BY LINENUM"),
                        {QString()});
        perVoucherRows = 0;
        while (vouchers.next()) {
            lines.reopen({vouchers[0].toString()});
            bool any = false;
            while (lines.next()) {
                any = true;
                ++perVoucherRows;
            }
            if (!any)
                ++perVoucherRows;
        }
        tr.commit();
    };
    plainSelect();   // warm the server's page cache
    queue();

    const int runs = 15;
    QList<double> selectTimes, queueTimes;
    for (int i = 0; i < runs; ++i) {
        selectTimes.append(bench::elapsedMs(plainSelect));
        queueTimes.append(bench::elapsedMs(queue));
    }
    const double selectMs = bench::median(selectTimes);
    const double queueMs = bench::median(queueTimes);
    const double perVoucherMs = bench::medianMs(3, perVoucher);
    std::printf("one SELECT of the ready vouchers:          %8.2f ms (%d rows)\n", selectMs, selected);
    std::printf("voucher queue (payee lines in one read):   %8.2f ms (%d rows)\n", queueMs, queued);
    std::printf("payee lines read voucher by voucher:       %8.2f ms (%d rows)\n", perVoucherMs, perVoucherRows);
    std::printf("ratio queue / SELECT: %.2f (medians of %d runs each, taking turns); voucher by voucher / SELECT: %.2f\n",
                queueMs / selectMs, runs, perVoucherMs / selectMs);
    return 0;
}
