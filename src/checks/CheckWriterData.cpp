/*
 * Runs the small reads of the check window as single queries in the caller's transaction: an
 * account's fund code and signatories, a voucher's withholding, and the approved vouchers still
 * waiting for a check. textColumnLengths reads the Firebird system tables, and its map is what
 * tooLongForColumns checks record-page texts against before they are stored.
 */
#include "checks/CheckWriterData.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace checks {

QString accountFundCode(fb::Transaction &tr, const QString &bankCode, const QString &acctNum)
{
    QList<fb::Value> row;
    if (!fb::selectOne(tr, QStringLiteral("SELECT FUNDCODE FROM BANKACCOUNTS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                       {bankCode, acctNum}, row))
        return {};
    return row.at(0).toString();
}

QList<banking::Signatory> accountSignatories(fb::Transaction &tr, const QString &acctNum)
{
    QList<banking::Signatory> out;
    fb::Query q(tr, QStringLiteral("SELECT NAME, DESIGNATION FROM SIGNATORIES WHERE BANKACCOUNT = ?"), {acctNum});
    while (q.next())
        out.append({q[0].toString(), q[1].toString()});
    return out;
}

QHash<QString, int> textColumnLengths(fb::Transaction &tr, const QString &table)
{
    QHash<QString, int> lengths;
    // The join goes through RDB$FIELD_SOURCE to the column's domain, which holds the length; the
    // IS NOT NULL filter leaves out non-text columns, so they never appear in the map.
    fb::Query q(tr, QStringLiteral("SELECT R.RDB$FIELD_NAME, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                   "WHERE R.RDB$RELATION_NAME = ? AND F.RDB$CHARACTER_LENGTH IS NOT NULL"),
                {table});
    while (q.next())
        lengths.insert(q[0].toString(), int(q[1].toInt64()));
    return lengths;
}

QString tooLongForColumns(const QList<StoredText> &texts, const QHash<QString, int> &lengths)
{
    for (const StoredText &t : texts) {
        // value() gives 0 for a column missing from lengths, and the length > 0 test then skips
        // it. Only the first text too long is reported: a 520-character payee against a length of
        // 500 gives the refusal and stops the loop.
        const int length = lengths.value(t.column);
        if (length > 0 && t.text.size() > length)
            return QStringLiteral("\"%1\" is %2 characters long; at most %3 can be stored. Please shorten it.")
                .arg(t.caption)
                .arg(t.text.size())
                .arg(length);
    }
    return {};
}

QString voucherPrefix(const QString &fundCode, const QDate &day)
{
    return fundCode + QLatin1Char('-') + core::formatDateTime(QStringLiteral("yyyy-mm-"), day);
}

std::optional<VoucherWithholding> voucherWithholding(fb::Transaction &tr, const QString &dvNum)
{
    fb::Query q(tr, QStringLiteral("SELECT PARTICULARS, RESPCENTER, WTAX8, WTAX5, WTAX3, WTAX2, WTAX1, RETENTION "
                                   "FROM DV WHERE DVNUM = ?"),
                {dvNum});
    // Only the first row is read; no voucher gives nullopt, so the caller can tell a missing
    // voucher from one whose amounts are all zero.
    if (!q.next())
        return std::nullopt;
    VoucherWithholding v;
    v.particulars = q[0].toString();
    v.respCenter = q[1].toString();
    // The q[] indexes follow the SELECT's column order, so a change to the column list must
    // renumber them.
    v.wtax8 = q[2].toMoney();
    v.wtax5 = q[3].toMoney();
    v.wtax3 = q[4].toMoney();
    v.wtax2 = q[5].toMoney();
    v.wtax1 = q[6].toMoney();
    v.retention = q[7].toMoney();
    return v;
}

QList<PayeeChoice> selectPayeeList(fb::Transaction &tr)
{
    QList<PayeeChoice> out;
    // CHECKNUM = '' does not match a null check number, so such vouchers stay out of the list.
    fb::Query q(tr, QStringLiteral("SELECT DVNUM, PAYEE, AMOUNT FROM DV WHERE STATUS = 'APPROVED' AND CHECKNUM = '' "
                                   "ORDER BY DVNUM"));
    while (q.next())
        out.append({q[0].toString(), core::upperCased(q[1].toString()), q[2].toMoney()});
    return out;
}

} // namespace checks
