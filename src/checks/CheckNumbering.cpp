/*
 * Draws check numbers from an account's open booklet and moves the booklet on as numbers are
 * issued. drawNextNumber puts the LASTNUM it builds on into lastRead. lockDrawnBooklet and
 * advanceBooklet then act only on booklets that still hold that value, so an issue that lost the
 * race to another workstation changes no booklet.
 */
#include "checks/CheckNumbering.h"
#include "core/Conversion.h"
#include "core/Text.h"
#include "checks/IssueCheck.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace checks {

QString formatCheckNumber(qint64 n, int width)
{
    // The digits are padded without the sign, which then goes in front of the zeros:
    // formatCheckNumber(-7, 3) is "-007". rightJustified never truncates.
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString drawNextNumber(fb::Transaction &tr, const QString &acctNum, QString &lastRead)
{
    lastRead.clear();
    QList<fb::Value> row;
    // With several open booklets, the one with the lowest BEGINNING is drawn from. With none, the
    // result is empty and lastRead stays cleared.
    if (!fb::selectOne(tr,
                       QStringLiteral("SELECT LASTNUM FROM BOOKLETS WHERE ACCTNUM = ? "
                                      "AND TRIM(LASTNUM) <> TRIM(ENDING) ORDER BY BEGINNING"),
                       {core::trimmed(acctNum)}, row))
        return {};
    lastRead = row.at(0).toString();
    // Counted in 64 bits: the number after 2147483647 is 2147483648, not a negative one.
    const qint64 next = qint64(core::strToInt(lastRead)) + 1;
    // The width is that of the stored LASTNUM, so its leading zeros carry over: "000099" gives
    // "000100".
    return formatCheckNumber(next, int(lastRead.size()));
}

int advanceBooklet(fb::Transaction &tr, const QString &acctNum, const QString &lastRead,
                   const QString &issuedNumber)
{
    // Matching on LASTNUM = lastRead makes this a compare-and-set. Once another issue has moved
    // the booklet, no row matches and 0 is returned.
    return tr.execute(QStringLiteral("UPDATE BOOKLETS SET LASTNUM = ? WHERE ACCTNUM = ? AND LASTNUM = ?"),
                      {core::trimmed(issuedNumber), core::trimmed(acctNum), lastRead});
}

void lockDrawnBooklet(fb::Transaction &tr, const QString &acctNum, const QString &lastRead)
{
    // How long an issue waits for another one from the same booklet to end (which takes
    // milliseconds).
    constexpr int kBookletWaitMs = 2000;
    if (lastRead.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT LASTNUM FROM BOOKLETS WHERE ACCTNUM = ? AND LASTNUM = ? WITH LOCK");
    const fb::Params params{core::trimmed(acctNum), lastRead};
    fb::withConflictText([&] {
        fb::retryWhileLocked(tr, sql, params, kBookletWaitMs, [&] {
            fb::Query q(tr, sql, params);
            // Every row is fetched because WITH LOCK locks rows only as they are fetched; an
            // unread row would stay unlocked.
            while (q.next()) {
            }
        });
    }, kCheckNumberUsed);
}

} // namespace checks
