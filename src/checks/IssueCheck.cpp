#include "checks/IssueCheck.h"
#include "banking/Balance.h"
#include "checks/CheckNumbering.h"
#include "core/AmountWords.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "data/Config.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace checks {

QString validationFailure(const CheckEntry &c)
{
    if (core::trimmed(c.bankCode).isEmpty())
        return QStringLiteral("Please select bank.");
    if (core::trimmed(c.checkNum).isEmpty())
        return QStringLiteral("Please enter the check number.");
    if (core::trimmed(c.payee).isEmpty())
        return QStringLiteral("Payee cannot be blank.");
    if (core::trimmed(c.allotment).isEmpty())
        return QStringLiteral("Allotment Class cannot be blank.");
    if (core::trimmed(c.respCenter).isEmpty())
        return QStringLiteral("Responsibility Center is required.");
    // An amount too large to be written in words cannot go on a check either.
    if (c.amount <= core::Money() || !core::amountInWords(c.amount))
        return QStringLiteral("Invalid amount.");
    return {};
}

bool checkNumberUsed(fb::Transaction &tr, const QString &checkNum)
{
    QList<fb::Value> row;
    return fb::selectOne(tr, QStringLiteral("SELECT 1 FROM CHECKS WHERE CHECKNUM = ?"), {checkNum}, row);
}

int writeCheckNumber(fb::Transaction &tr, const QString &sql, const fb::Params &params)
{
    try {
        return tr.execute(sql, params);
    } catch (const fb::Error &e) {
        if (e.isUniqueViolation())
            throw fb::Error(kCheckNumberUsed, e.code());
        throw;
    }
}

QString unpaidCondition(const QString &table)
{
    return QStringLiteral("((COALESCE(TRIM(%1.CHECKNUM), '') = '' AND COALESCE(%1.STATUS, '') <> 'PRINTED') "
                          "OR EXISTS (SELECT 1 FROM CHECKS K "
                          "WHERE K.CHECKNUM = %1.CHECKNUM AND K.STATUS = 'CANCELLED'))").arg(table);
}

namespace {

qint64 count(fb::Transaction &tr, const QString &sql, const fb::Params &params)
{
    QList<fb::Value> row;
    fb::selectOne(tr, sql, params, row);
    return row.value(0).toInt64();
}

// Refuses the check when the select finds the number of the check that paid the voucher (or the
// payee line) first, or an empty number (paid by an ADA); a select that finds nothing (no such
// voucher or line) lets the issue go on.
void refuseIssue(fb::Transaction &tr, const QString &dvNum, const QString &sql, const fb::Params &params)
{
    QList<fb::Value> row;
    if (fb::selectOne(tr, sql, params, row))
        throw fb::Error(alreadyPaidMessage(dvNum, row.at(0).toString()));
}

} // namespace

int markPayeeLinePaid(fb::Transaction &tr, const QString &dvNum, const QString &payee, int line,
                      const QString &checkNum, const std::function<fb::Error(const QString &paidBy)> &refusal)
{
    const QString voucher = QStringLiteral("DVNUM = CAST(? AS VARCHAR(60))");
    const QString sameName = voucher + QStringLiteral(" AND UPPER(TRIM(NAME)) = UPPER(CAST(? AS VARCHAR(500)))");
    const QString unpaidLine = unpaidCondition(QStringLiteral("DVPAYEES"));
    QList<fb::Value> row;
    if (line <= 0) {
        if (!fb::selectOne(tr, QStringLiteral("SELECT FIRST 1 LINENUM FROM DVPAYEES WHERE ") + sameName
                                   + QStringLiteral(" AND ") + unpaidLine + QStringLiteral(" ORDER BY LINENUM"),
                           {dvNum, payee}, row)) {
            if (fb::selectOne(tr, QStringLiteral("SELECT FIRST 1 CHECKNUM FROM DVPAYEES WHERE ") + sameName
                                      + QStringLiteral(" ORDER BY LINENUM"),
                              {dvNum, payee}, row))
                throw refusal(row.at(0).toString());
            return 0;
        }
        line = int(row.at(0).toInt64());
    }
    const QString theLine = voucher + QStringLiteral(" AND LINENUM = ?");
    if (tr.execute(QStringLiteral("UPDATE DVPAYEES SET STATUS = 'PRINTED', CHECKNUM = ? WHERE ") + theLine
                       + QStringLiteral(" AND ") + unpaidLine,
                   {checkNum, dvNum, line})
        == 0) {
        if (fb::selectOne(tr, QStringLiteral("SELECT CHECKNUM FROM DVPAYEES WHERE ") + theLine, {dvNum, line}, row))
            throw refusal(row.at(0).toString());
        return 0;
    }
    return line;
}

QStringList issueWarnings(fb::Transaction &tr, const CheckEntry &c)
{
    QStringList warnings;
    QList<fb::Value> row;
    const bool found =
        (c.payeeLine > 0
             ? fb::selectOne(tr, QStringLiteral("SELECT AMOUNT FROM DVPAYEES WHERE DVNUM = CAST(? AS VARCHAR(60)) "
                                                "AND LINENUM = ?"),
                             {c.dvNum, c.payeeLine}, row)
             : fb::selectOne(tr, QStringLiteral("SELECT AMOUNT FROM DVPAYEES WHERE DVNUM = CAST(? AS VARCHAR(60)) AND "
                                                "UPPER(TRIM(NAME)) = UPPER(CAST(? AS VARCHAR(500)))"),
                             {c.dvNum, core::trimmed(c.payee)}, row))
        || fb::selectOne(tr, QStringLiteral("SELECT AMOUNT FROM DV WHERE DVNUM = ?"), {c.dvNum}, row);
    if (found && !row.at(0).isNull() && c.amount > row.at(0).toMoney())
        warnings << QStringLiteral("The check amount of %1 is more than the voucher's amount of %2.")
                        .arg(c.amount.toDisplayString(), row.at(0).toMoney().toDisplayString());
    if (fb::selectOne(tr, QStringLiteral("SELECT BALANCE FROM BANKACCOUNTS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                      {core::trimmed(c.bankCode), core::trimmed(c.acctNum)}, row)
        && !row.at(0).isNull()) {
        const core::Money after = row.at(0).toMoney() - c.amount;
        if (after.isNegative())
            warnings << QStringLiteral("The check would leave account %1 with a balance of %2.")
                            .arg(core::trimmed(c.acctNum), after.toNumberString(0));
    }
    return warnings;
}

QString voucherPaidText(const QString &dvNum, const QString &checkNum)
{
    return checkNum.isEmpty() ? QStringLiteral("Voucher %1 is already paid.").arg(dvNum)
                              : QStringLiteral("Voucher %1 is already paid by check %2.").arg(dvNum, checkNum);
}

QString alreadyPaidMessage(const QString &dvNum, const QString &checkNum)
{
    return voucherPaidText(dvNum, checkNum) + QStringLiteral(" The check was not issued.");
}

namespace {

// Steps 2 to 4 of an issue: the voucher, and the one payee line, that the check pays.
void payVoucher(fb::Transaction &tr, const CheckEntry &c, const QString &number)
{
    // 2. The voucher has a check, unless another check paid it meanwhile (another workstation whose
    //    queue was older, or a voucher number typed by hand).
    QList<fb::Value> voucher;
    const bool voucherFound = fb::selectOne(tr, QStringLiteral("SELECT PAYEE FROM DV WHERE DVNUM = ?"),
                                            {c.dvNum}, voucher);
    if (voucherFound
        && tr.execute(QStringLiteral("UPDATE DV SET STATUS = 'CHECK_PRINTED' WHERE DVNUM = ? AND ")
                          + unpaidCondition(QStringLiteral("DV")), {c.dvNum}) == 0)
        refuseIssue(tr, c.dvNum, QStringLiteral("SELECT CHECKNUM FROM DV WHERE DVNUM = ?"), {c.dvNum});

    // 3. The one payee line paid by this check: the line the queue row named, or else the first
    //    unpaid line of this payee (names compared without regard to letter case: the payee field is
    //    upper case, while names typed upstream may not be). Two lines for the same person are two
    //    payments: one check pays one of them. A line that another check paid refuses the check.
    markPayeeLinePaid(tr, c.dvNum, core::trimmed(c.payee), c.payeeLine, number,
                      [&](const QString &paidBy) { return fb::Error(alreadyPaidMessage(c.dvNum, paidBy)); });

    // 4. The voucher is paid: by this check when it has no payee lines or when the check pays the
    //    voucher's own payee; when it pays one of several payees, once no payee line waits any more.
    //    A line without a status (as the voucher system leaves it) is still waiting for its check.
    if (voucherFound) {
        const bool hasLines =
            count(tr, QStringLiteral("SELECT COUNT(*) FROM DVPAYEES WHERE DVNUM = CAST(? AS VARCHAR(60))"), {c.dvNum}) > 0;
        if (hasLines && (c.payeeLine > 0 || voucher.at(0).toString().toUpper() != core::trimmed(c.payee).toUpper())) {
            tr.execute(QStringLiteral("UPDATE DV SET STATUS = 'PRINTED' WHERE DVNUM = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM DVPAYEES P WHERE P.DVNUM = CAST(? AS VARCHAR(60)) AND COALESCE(P.STATUS, '') <> 'PRINTED')"),
                       {c.dvNum, c.dvNum});
        } else {
            tr.execute(QStringLiteral("UPDATE DV SET STATUS = 'PRINTED', CHECKNUM = ? WHERE DVNUM = ?"),
                       {number, c.dvNum});
        }
    }
}

} // namespace

void issueCheck(fb::Transaction &tr, const CheckEntry &c, const QString &lastNumberRead,
                const QDateTime &now)
{
    const QString bankCode = core::trimmed(c.bankCode);
    const QString acctNum = core::trimmed(c.acctNum);
    const QString number = core::trimmed(c.checkNum);

    // 1. Checks of an office that releases them at once carry the day of issue as release date.
    const bool autoRelease = data::config::read(tr, QString::fromLatin1(data::config::kAutoRelease))
                                 .value_or(QStringLiteral("N")) == QLatin1String("Y");

    // 2-5. The voucher, its payee line and the tracking row go first: they are this check's alone,
    //      so that the booklet, which every workstation issuing from it waits for, is held only for
    //      the steps that need it (6-9). A voucher that another workstation is paying at this
    //      moment is named as such.
    fb::withConflictText([&] { payVoucher(tr, c, number); },
                     QStringLiteral("Voucher %1 is being paid at another workstation. The check was not issued.")
                         .arg(c.dvNum));
    // 5. Document tracking.
    tr.execute(QStringLiteral("INSERT INTO TRACKING (DOCNUMBER, STATION, STATUS, LOGTIME) "
                              "VALUES (?, 'TREASURER', 'IN', CURRENT_TIMESTAMP)"),
               {number});

    // 6. Workstations issuing from one booklet take their turns here. The number a workstation
    //    before this one stored is refused without trying to store it again: under many
    //    workstations on one number, Firebird 3 was seen to keep the row of an insert refused on the
    //    key and then record the rollback of its transaction as a commit (a check nobody issued).
    lockDrawnBooklet(tr, acctNum, lastNumberRead);
    if (!lastNumberRead.isEmpty() && checkNumberUsed(tr, number))
        throw fb::Error(kCheckNumberUsed);

    // 7. The check itself.
    writeCheckNumber(tr,
        QStringLiteral(
            "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, REMARKS, "
            "SIG1, SIG1POS, SIG2, SIG2POS, DVNUM, STATUS, RESPCENTER, GROSS, WTAX8, WTAX5, WTAX1, "
            "WTAX2, WTAX3, WTAX10, RETENTION, LD, TRANLOG, FORMATCODE, WRITETIME, RELEASEDATE, "
            "ALLOTMENT, ACCTCODE, OBRNUM, TIN, REMARKS2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)"),
        {number, bankCode, acctNum, c.checkDate, c.payee, c.amount.roundedToCents(), c.particulars,
         c.sig1, c.sig1Pos, c.sig2, c.sig2Pos, c.dvNum, c.respCenter, c.gross.roundedToCents(),
         c.wtax8.roundedToCents(), c.wtax5.roundedToCents(), c.wtax1.roundedToCents(),
         c.wtax2.roundedToCents(), c.wtax3.roundedToCents(), c.wtax10.roundedToCents(),
         c.retention.roundedToCents(), c.lateDelivery.roundedToCents(), core::toDateTimeText(now),
         c.formatCode, now, autoRelease ? now.date() : core::zeroDate(), c.allotment, c.acctCode,
         c.obrNum, c.tin, c.remarks});

    // 8. The booklet moves on, unless another workstation moved it first.
    advanceBooklet(tr, acctNum, lastNumberRead, number);

    // 9. The balance counts the new check. Last: the account's row, which every payment from the
    //    account locks, is held from here to the commit only.
    banking::RecomputeBalance(tr, bankCode, acctNum);
}

} // namespace checks
