/*
 * Reads and writes check rows for the release window, always inside the caller's transaction. It
 * lists unreleased checks, loads one check, records a release together with its voucher, and
 * changes a status with a history row. Each function that takes a check number trims it first.
 * Refusals and failures surface as fb::Error so the caller can roll back.
 */
#include "release/CheckRelease.h"
#include "core/Text.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace release {

namespace {

// Shared refusal for a check number with no row, used by releaseCheck and changeStatus.
fb::Error notOnFile(const QString &checkNum)
{
    return fb::Error(QStringLiteral("Check No. %1 is not on file.").arg(checkNum));
}

} // namespace

bool isReleaseDate(const QDate &releaseDate)
{
    // An invalid date, which loadReleaseRecord gives for a NULL column, counts as not released,
    // just like a date before kFirstReleaseDate.
    return releaseDate.isValid() && releaseDate >= kFirstReleaseDate;
}

QList<ListedCheck> unreleasedChecks(fb::Transaction &tr)
{
    fb::Query q(tr, QStringLiteral(
        "SELECT CHECKDATE, CHECKNUM, BANKCODE, ACCTNUM, PAYEE, AMOUNT, STATUS, ADVICENUM FROM CHECKS "
        "WHERE RELEASETIME IS NULL AND STATUS <> 'CANCELLED' ORDER BY CHECKDATE, CHECKNUM"));
    QList<ListedCheck> list;
    while (q.next()) {
        ListedCheck c;
        c.checkDate = q[0].toDate();
        c.checkNum = q[1].toString();
        c.bankCode = q[2].toString();
        c.acctNum = q[3].toString();
        c.payee = q[4].toString();
        // The amount is set only when the column is not NULL, so a NULL amount leaves the optional
        // empty rather than holding zero.
        if (!q[5].isNull())
            c.amount = q[5].toMoney();
        c.status = q[6].toString();
        c.adviceNum = q[7].toString();
        list.append(c);
    }
    return list;
}

std::optional<ReleaseRecord> loadReleaseRecord(fb::Transaction &tr, const QString &checkNum)
{
    fb::Query q(tr, QStringLiteral(
        "SELECT CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, REMARKS, STATUS, ADVICENUM, "
        "RELEASEDATE, RELEASETIME, RECEIVEDBY, DVNUM FROM CHECKS WHERE CHECKNUM = ?"),
        {core::trimmed(checkNum)});
    // No row means the number is not on file; when there is a row, only the first one is read.
    if (!q.next())
        return std::nullopt;
    ReleaseRecord r;
    r.checkNum = q[0].toString();
    r.bankCode = q[1].toString();
    r.acctNum = q[2].toString();
    r.checkDate = q[3].toDate();
    r.payee = q[4].toString();
    r.amount = q[5].toMoney();
    r.particulars = q[6].toString();
    r.status = q[7].toString();
    r.adviceNum = q[8].toString();
    r.releaseDate = q[9].toDate();
    r.releaseTime = q[10].toDateTime();
    r.receivedBy = q[11].toString();
    r.dvNum = q[12].toString();
    return r;
}

void releaseCheck(fb::Transaction &tr, const QString &checkNum, const QDate &releaseDate,
                  const QString &receivedBy, const QString &dvNum)
{
    const QString number = core::trimmed(checkNum);
    // What is released is the check as stored now, its row locked: a check cancelled since it was
    // shown would otherwise mark a voucher "RELEASED" that nothing pays any more, and one moved to
    // another voucher would release the wrong voucher.
    QList<fb::Value> stored;
    // withConflictText turns a lock conflict into the given message, and a false result (no row)
    // is reported as not on file.
    if (!fb::withConflictText([&] {
            return fb::selectOne(tr, QStringLiteral("SELECT STATUS, DVNUM FROM CHECKS WHERE CHECKNUM = ? WITH LOCK"),
                                 {number}, stored);
        }, QStringLiteral("Check No. %1 is being changed on another workstation. %2").arg(number, QLatin1String(kNotReleased))))
        throw notOnFile(number);
    // The stored status is trimmed before comparing, so a padded value such as "CANCELLED " is
    // still refused.
    if (core::trimmed(stored.at(0).toString()) == QLatin1String("CANCELLED"))
        throw fb::Error(QStringLiteral("Check No. %1 has been cancelled. %2").arg(number, QLatin1String(kNotReleased)));
    const QString voucher = core::trimmed(stored.at(1).toString());
    // Both sides are trimmed, so an empty voucher that was shown matches only a blank stored one.
    if (voucher != core::trimmed(dvNum))
        throw fb::Error(QStringLiteral("Check No. %1 was changed on another workstation after it was shown. %2")
                            .arg(number, QLatin1String(kNotReleased)));
    // The check row is written only after every refusal above has passed, so a refused release
    // writes nothing.
    tr.execute(QStringLiteral("UPDATE CHECKS SET RELEASEDATE = ?, RELEASETIME = CURRENT_TIMESTAMP, "
                              "RECEIVEDBY = ? WHERE CHECKNUM = ?"),
               {releaseDate, core::trimmed(receivedBy), number});
    // A check stored without a voucher releases no voucher (not one whose number is blank).
    if (!voucher.isEmpty())
        tr.execute(QStringLiteral("UPDATE DV SET STATUS = 'RELEASED' WHERE DVNUM = ?"), {voucher});
}

void changeStatus(fb::Transaction &tr, const QString &checkNum, const QString &status,
                  const QString &receivedBy)
{
    const QString number = core::trimmed(checkNum);
    const QString newStatus = core::trimmed(status);
    const QString receiver = core::trimmed(receivedBy);
    // execute returns the affected row count; zero means no such check, and the throw comes before
    // the history insert, so no history row is written for it.
    if (tr.execute(QStringLiteral("UPDATE CHECKS SET STATUS = ?, RECEIVEDBY = ? WHERE CHECKNUM = ?"),
                   {newStatus, receiver, number}) == 0)
        throw notOnFile(number);
    tr.execute(QStringLiteral("INSERT INTO CHECKHISTORY (CHECKNUM, TRANDATETIME, NEWSTATUS, RECEIVEDBY) "
                              "VALUES (?, CURRENT_TIMESTAMP, ?, ?)"),
               {number, newStatus, receiver});
}

} // namespace release
