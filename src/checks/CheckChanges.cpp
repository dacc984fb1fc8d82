#include "checks/CheckChanges.h"
#include "banking/Balance.h"
#include "checks/IssueCheck.h"
#include "checks/VoucherQueue.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <ibase.h>

namespace checks {

std::optional<StoredCheck> loadCheck(fb::Transaction &tr, const QString &checkNum)
{
    fb::Query q(tr, QStringLiteral("SELECT * FROM CHECKS WHERE CHECKNUM = ?"), {checkNum});
    if (!q.next())
        return std::nullopt;
    StoredCheck c;
    c.checkNum = q["CHECKNUM"].toString();
    c.bankCode = q["BANKCODE"].toString();
    c.acctNum = q["ACCTNUM"].toString();
    c.checkDate = q["CHECKDATE"].toDate();
    c.payee = q["PAYEE"].toString();
    c.amount = q["AMOUNT"].toMoney();
    c.particulars = q["REMARKS"].toString();
    c.remarks = q["REMARKS2"].toString();
    c.sig1 = q["SIG1"].toString();
    c.sig1Pos = q["SIG1POS"].toString();
    c.sig2 = q["SIG2"].toString();
    c.sig2Pos = q["SIG2POS"].toString();
    c.dvNum = q["DVNUM"].toString();
    c.respCenter = q["RESPCENTER"].toString();
    c.allotment = q["ALLOTMENT"].toString();
    c.acctCode = q["ACCTCODE"].toString();
    c.obrNum = q["OBRNUM"].toString();
    c.tin = q["TIN"].toString();
    c.gross = q["GROSS"].toMoney();
    c.wtax10 = q["WTAX10"].toMoney();
    c.wtax8 = q["WTAX8"].toMoney();
    c.wtax5 = q["WTAX5"].toMoney();
    c.wtax3 = q["WTAX3"].toMoney();
    c.wtax2 = q["WTAX2"].toMoney();
    c.wtax1 = q["WTAX1"].toMoney();
    c.retention = q["RETENTION"].toMoney();
    c.lateDelivery = q["LD"].toMoney();
    c.formatCode = q["FORMATCODE"].toString();
    c.status = q["STATUS"].toString();
    c.releaseDate = q["RELEASEDATE"].toDate();
    c.releaseTime = q["RELEASETIME"].toDateTime();
    c.receivedBy = q["RECEIVEDBY"].toString();
    return c;
}

QString releaseLine(const StoredCheck &c)
{
    if (!c.releaseTime.isValid())
        return {};
    return QStringLiteral("RELEASED ") + core::formatDateTime(QStringLiteral("mm/dd/yyyy "), c.releaseDate)
           + core::formatDateTime(QStringLiteral(" hh:nn ampm "), c.releaseTime) + c.receivedBy;
}

namespace {

} // namespace

CancelResult cancelCheck(fb::Transaction &tr, const QString &checkNum)
{
    const QString ready = readyStatus(tr);
    QList<fb::Value> row;
    // The row is locked as it is read: what is cancelled is the check as stored now. A row that
    // another workstation holds (printing the check, or changing it) is reported with kCheckBusy.
    if (!fb::withConflictText([&] {
            return fb::selectOne(tr, QStringLiteral("SELECT STATUS, DVNUM, BANKCODE, ACCTNUM, CHECKNUM FROM CHECKS "
                                                    "WHERE CHECKNUM = ? WITH LOCK"),
                                 {checkNum}, row);
        }, kCheckBusy))
        return CancelResult::NotStored;
    if (row.at(0).toString() == QLatin1String("CANCELLED"))
        return CancelResult::AlreadyCancelled;
    const QString dvNum = row.at(1).toString();
    const QString number = row.at(4).toString();
    tr.execute(QStringLiteral("UPDATE CHECKS SET PAYEE = 'CANCELLED', AMOUNT = 0, GROSS = 0, WTAX5 = 0, "
                              "WTAX3 = 0, WTAX2 = 0, WTAX1 = 0, STATUS = 'CANCELLED' WHERE CHECKNUM = ?"),
               {checkNum});

    // The payee line this check paid waits for its check again; the voucher's other lines stay
    // paid. The voucher is ready for payment again when nothing of it stays paid, and stays
    // "CHECK_PRINTED" (listed for its unpaid lines) while some line does.
    const QString dvParam = QStringLiteral("CAST(? AS VARCHAR(60))");
    tr.execute(QStringLiteral("UPDATE DVPAYEES SET CHECKNUM = '', STATUS = NULL WHERE DVNUM = ") + dvParam
                   + QStringLiteral(" AND TRIM(CHECKNUM) = ?"),
               {dvNum, number});
    QList<fb::Value> paid;
    const bool linesStillPaid = fb::selectOne(
        tr, QStringLiteral("SELECT 1 FROM DVPAYEES WHERE DVNUM = ") + dvParam + QStringLiteral(" AND NOT ")
                + unpaidCondition(QStringLiteral("DVPAYEES")),
        {dvNum}, paid);
    tr.execute(QStringLiteral("UPDATE DV SET CHECKNUM = '', STATUS = ? WHERE DVNUM = ?"),
               {linesStillPaid ? QStringLiteral("CHECK_PRINTED") : ready, dvNum});

    // The balance no longer counts the check.
    banking::RecomputeBalance(tr, row.at(2).toString(), row.at(3).toString());
    return CancelResult::Cancelled;
}

void saveCorrections(fb::Transaction &tr, const StoredCheck &opened, const CheckEntry &c,
                     const QDateTime &now)
{
    const QString &openedNumber = opened.checkNum;
    if (!c.checkDate.isValid())
        throw fb::Error(kCheckDateRequired);
    // The row is locked first (a workstation changing it right now makes this fail), then compared
    // with what was opened. The format is not corrected here: a reprint may have changed it.
    if (fb::withConflictText([&] {
            return tr.execute(QStringLiteral("UPDATE CHECKS SET STATUS = STATUS WHERE CHECKNUM = ?"), {openedNumber});
        }, kCheckBusy) == 0)
        throw fb::Error(kCheckNotOnFile);
    const std::optional<StoredCheck> stored = loadCheck(tr, openedNumber);
    if (stored->status == QLatin1String("CANCELLED"))
        throw fb::Error(kCorrectCancelledCheck);
    CheckEntry before = opened, current = *stored;
    before.formatCode = current.formatCode;
    if (current != before || stored->status != opened.status)
        throw fb::Error(kCheckChangedSinceOpened);

    const int changed = writeCheckNumber(tr,
        QStringLiteral(
            "UPDATE CHECKS SET BANKCODE = ?, ACCTNUM = ?, CHECKNUM = ?, CHECKDATE = ?, PAYEE = ?, "
            "AMOUNT = ?, REMARKS = ?, REMARKS2 = ?, SIG1 = ?, SIG1POS = ?, SIG2 = ?, SIG2POS = ?, "
            "DVNUM = ?, RESPCENTER = ?, GROSS = ?, WTAX8 = ?, WTAX5 = ?, WTAX1 = ?, WTAX2 = ?, "
            "WTAX3 = ?, WTAX10 = ?, RETENTION = ?, LD = ?, TRANLOG = ?, ALLOTMENT = ?, ACCTCODE = ?, "
            "OBRNUM = ?, TIN = ? WHERE CHECKNUM = ?"),
        {core::trimmed(c.bankCode), core::trimmed(c.acctNum), core::trimmed(c.checkNum), c.checkDate,
         c.payee, c.amount.roundedToCents(), c.particulars, c.remarks, c.sig1, c.sig1Pos, c.sig2,
         c.sig2Pos, c.dvNum, c.respCenter, c.gross.roundedToCents(), c.wtax8.roundedToCents(),
         c.wtax5.roundedToCents(), c.wtax1.roundedToCents(), c.wtax2.roundedToCents(),
         c.wtax3.roundedToCents(), c.wtax10.roundedToCents(), c.retention.roundedToCents(),
         c.lateDelivery.roundedToCents(), core::toDateTimeText(now) + QStringLiteral(" updated"),
         c.allotment, c.acctCode, c.obrNum, c.tin, openedNumber});
    if (changed == 0)
        throw fb::Error(kCheckNotOnFile);
    // A corrected number goes with the payment it records: the voucher and the payee line that the
    // check paid carry the new number, so that cancelling the check later frees them.
    // (A correction that also moves the check to another voucher leaves the vouchers as they are.)
    const QString oldNumber = core::trimmed(stored->checkNum);
    const QString newNumber = core::trimmed(c.checkNum);
    const QString voucher = core::trimmed(stored->dvNum);
    if (newNumber != oldNumber && !voucher.isEmpty() && core::trimmed(c.dvNum) == voucher) {
        tr.execute(QStringLiteral("UPDATE DVPAYEES SET CHECKNUM = ? WHERE DVNUM = CAST(? AS VARCHAR(60)) "
                                  "AND TRIM(CHECKNUM) = ?"),
                   {newNumber, voucher, oldNumber});
        tr.execute(QStringLiteral("UPDATE DV SET CHECKNUM = ? WHERE DVNUM = CAST(? AS VARCHAR(60)) "
                                  "AND TRIM(CHECKNUM) = ?"),
                   {newNumber, voucher, oldNumber});
    }
    // The balance counts the corrected amount (and date); a check moved to another account leaves
    // the first one.
    banking::RecomputeBalance(tr, stored->bankCode, stored->acctNum);
    if (core::trimmed(c.bankCode) != core::trimmed(stored->bankCode)
        || core::trimmed(c.acctNum) != core::trimmed(stored->acctNum))
        banking::RecomputeBalance(tr, c.bankCode, c.acctNum);
}

void refuseChangedCheck(fb::Transaction &tr, const StoredCheck &shown, const CheckEntry &onScreen)
{
    const QString number = core::trimmed(shown.checkNum);
    QList<fb::Value> row;
    bool found = false;
    try {
        found = fb::selectOne(tr, QStringLiteral("SELECT STATUS FROM CHECKS WHERE CHECKNUM = ? WITH LOCK"), {number}, row);
    } catch (const fb::Error &e) {
        if (e.isUpdateConflict())
            throw fb::Error(kPrintCheckBusy, e.code());
        // A login that may only read checks (an auditor's role on a secure server) cannot lock the
        // row: it reads the check as committed.
        if (!e.hasCode(isc_no_priv))
            throw;
        found = fb::selectOne(tr, QStringLiteral("SELECT STATUS FROM CHECKS WHERE CHECKNUM = ?"), {number}, row);
    }
    if (!found)
        throw fb::Error(kPrintChangedCheck);
    const std::optional<StoredCheck> stored = loadCheck(tr, number);
    if (!stored)
        throw fb::Error(kPrintChangedCheck);
    if (core::trimmed(stored->status) == QLatin1String("CANCELLED"))
        throw fb::Error(kPrintCancelledCheck);
    CheckEntry before = shown, now = *stored;
    before.formatCode = now.formatCode;
    before.payeeLine = now.payeeLine;
    if (now != before || core::trimmed(stored->status) != core::trimmed(shown.status))
        throw fb::Error(kPrintChangedCheck);
    // What the page would print is what is stored.
    const auto same = [](const QString &a, const QString &b) { return core::trimmed(a) == core::trimmed(b); };
    if (!same(onScreen.checkNum, now.checkNum) || !same(onScreen.bankCode, now.bankCode)
        || !same(onScreen.acctNum, now.acctNum) || !same(onScreen.payee, now.payee)
        || onScreen.amount != now.amount || onScreen.checkDate != now.checkDate)
        throw fb::Error(kPrintUnsavedCorrections);
}

void storeFormatCode(fb::Transaction &tr, const QString &checkNum, const QString &formatCode)
{
    tr.execute(QStringLiteral("UPDATE CHECKS SET FORMATCODE = ? WHERE CHECKNUM = ?"), {formatCode, checkNum});
}

void attachVoucher(fb::Transaction &tr, const QString &checkNum, const QString &dvNum)
{
    tr.execute(QStringLiteral("UPDATE CHECKS SET DVNUM = ? WHERE CHECKNUM = ?"), {dvNum, checkNum});
}

void setVoucherCheckNumber(fb::Transaction &tr, const QString &dvNum, const QString &checkNum)
{
    tr.execute(QStringLiteral("UPDATE DV SET CHECKNUM = ? WHERE DVNUM = ?"), {checkNum, dvNum});
}

} // namespace checks
