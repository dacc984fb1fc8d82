#include "checks/AdaIssue.h"
#include "banking/Balance.h"
#include "checks/IssueCheck.h"
#include "checks/VoucherQueue.h"
#include "data/AdaSchema.h"
#include "shell/RoleApplication.h"
#include "core/AmountWords.h"
#include "core/Text.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace checks {

namespace {

// The refusal of a voucher (or of its payee line) that is paid already.
fb::Error alreadyPaid(const QString &dvNum, const QString &checkNum)
{
    return fb::Error(voucherPaidText(dvNum, checkNum) + QStringLiteral(" The ADA was not stored."));
}

// The CHECKNUM of the first row the select finds; empty when it finds none.
QString firstCheckNum(fb::Transaction &tr, const QString &sql, const fb::Params &params)
{
    QList<fb::Value> row;
    return fb::selectOne(tr, sql, params, row) ? row.at(0).toString() : QString();
}

// Marks the voucher, or one payee line of this payee, paid; see saveAda. Returns the payee line
// marked (0 for none). Each update is conditional on what it marks being still unpaid, so that of
// two workstations paying the voucher at once only one succeeds. A check that was cancelled pays
// nothing.
int markVoucherPaid(fb::Transaction &tr, const QString &dvNum, const QString &payee, int payeeLine)
{
    QList<fb::Value> voucher;
    // The voucher number field is wider than DV.DVNUM; a longer number matches no voucher.
    if (!fb::selectOne(tr, QStringLiteral("SELECT PAYEE FROM DV WHERE DVNUM = CAST(? AS VARCHAR(60))"), {dvNum},
                       voucher))
        return 0;
    const QString voucherCheck =
        QStringLiteral("SELECT CHECKNUM FROM DV WHERE DVNUM = ? AND NOT ") + unpaidCondition(QStringLiteral("DV"));

    if (voucher.at(0).toString().toUpper() == payee.toUpper()) {
        if (tr.execute(QStringLiteral("UPDATE DV SET STATUS = 'PRINTED' WHERE DVNUM = ? AND ")
                           + unpaidCondition(QStringLiteral("DV"))
                           + QStringLiteral(" AND COALESCE(STATUS, '') NOT IN ('PRINTED', 'CHECK_PRINTED', 'RELEASED')"),
                       {dvNum})
            == 0)
            throw alreadyPaid(dvNum, firstCheckNum(tr, voucherCheck, {dvNum}));
        return 0;
    }

    // One of several payees, on a voucher that no check of its own has paid. Names are compared
    // without regard to letter case: the payee field is upper case, while names typed upstream may
    // not be. A line paid by an ADA is "PRINTED" without a check number.
    if (const QString check = firstCheckNum(tr, voucherCheck, {dvNum}); !check.isEmpty())
        throw alreadyPaid(dvNum, check);
    // The one line this ADA pays, as a check marks its line; a voucher without a line of this
    // payee has nothing to mark.
    const int marked = markPayeeLinePaid(tr, dvNum, payee, payeeLine, QString(),
                                         [&](const QString &paidBy) { return alreadyPaid(dvNum, paidBy); });
    tr.execute(QStringLiteral("UPDATE DV SET STATUS = 'PRINTED' WHERE DVNUM = ? AND NOT EXISTS "
                              "(SELECT 1 FROM DVPAYEES P WHERE P.DVNUM = ? AND COALESCE(P.STATUS, '') <> 'PRINTED')"),
               {dvNum, dvNum});
    return marked;
}

// Returns the voucher that an ADA of this payee paid to the queue; see cancelAda. Only what is still
// marked paid without a check is unmarked: a line or voucher that a check pays stays paid.
void returnVoucher(fb::Transaction &tr, const QString &dvNum, const QString &payee, int payeeLine)
{
    QList<fb::Value> voucher;
    if (dvNum.isEmpty()
        || !fb::selectOne(tr, QStringLiteral("SELECT PAYEE FROM DV WHERE DVNUM = CAST(? AS VARCHAR(60))"), {dvNum},
                          voucher))
        return;
    const QString ready = readyStatus(tr);
    const QString paidWithoutCheck = QStringLiteral("STATUS = 'PRINTED' AND COALESCE(TRIM(CHECKNUM), '') = ''");

    // The ADA paid the voucher itself.
    if (voucher.at(0).toString().toUpper() == payee.toUpper()) {
        tr.execute(QStringLiteral("UPDATE DV SET STATUS = ?, CHECKNUM = '' WHERE DVNUM = ? AND ") + paidWithoutCheck,
                   {ready, dvNum});
        return;
    }

    // One payee of several: the line the ADA paid (an ADA stored before its line was recorded: its
    // payee's lines paid without a check), then the voucher if it was fully paid.
    const int unpaid =
        payeeLine > 0
            ? tr.execute(QStringLiteral("UPDATE DVPAYEES SET STATUS = NULL WHERE DVNUM = CAST(? AS VARCHAR(60)) "
                                        "AND LINENUM = ? AND ")
                             + paidWithoutCheck,
                         {dvNum, payeeLine})
            : tr.execute(QStringLiteral("UPDATE DVPAYEES SET STATUS = NULL WHERE DVNUM = ? "
                                        "AND UPPER(TRIM(NAME)) = UPPER(CAST(? AS VARCHAR(500))) AND ")
                             + paidWithoutCheck,
                         {dvNum, payee});
    if (unpaid == 0)
        return;
    // Lines still paid by a check that stands keep the voucher "CHECK_PRINTED", as the checks left it.
    tr.execute(QStringLiteral("UPDATE DV SET STATUS = CASE WHEN EXISTS (SELECT 1 FROM DVPAYEES P JOIN CHECKS K "
                              "ON K.CHECKNUM = P.CHECKNUM WHERE P.DVNUM = ? AND COALESCE(K.STATUS, '') <> 'CANCELLED') "
                              "THEN 'CHECK_PRINTED' ELSE ? END WHERE DVNUM = ? AND STATUS = 'PRINTED' "
                              "AND COALESCE(TRIM(CHECKNUM), '') = ''"),
               {dvNum, ready, dvNum});
}

} // namespace

QString adaValidationFailure(const AdaEntry &a)
{
    if (core::trimmed(a.bankCode).isEmpty())
        return QStringLiteral("Please select bank.");
    if (core::trimmed(a.payee).isEmpty())
        return QStringLiteral("Payee cannot be blank.");
    if (core::trimmed(a.respCenter).isEmpty())
        return QStringLiteral("Responsibility Center is required.");
    // An amount too large to be written in words cannot go on the form either.
    if (a.amount <= core::Money() || !core::amountInWords(a.amount))
        return QStringLiteral("Invalid amount.");
    return {};
}

QString adaNumberText(qint64 number)
{
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString adaWordsLabel(core::Money amount)
{
    const std::optional<QString> words = core::amountInWords(amount);
    if (!words)
        return {};
    return QStringLiteral("***") + core::trimmed(*words) + QStringLiteral(" ONLY***");
}

void saveAda(fb::Transaction &tr, AdaEntry &a)
{
    // 1. The number, unless the user gave one.
    a.adaNum = core::trimmed(a.adaNum);
    if (a.adaNum.isEmpty()) {
        QList<fb::Value> next;
        fb::selectOne(tr, QStringLiteral("SELECT NEXT VALUE FOR ADANUM_GENR FROM RDB$DATABASE"), {}, next);
        a.adaNum = adaNumberText(next.at(0).toInt64());
    }

    // 2. The voucher is paid. It goes before the balance so that a voucher that another
    //    workstation is paying at this moment is named as such.
    const QString bankCode = core::trimmed(a.bankCode);
    const QString acctNum = core::trimmed(a.acctNum);
    const QString dvNum = core::trimmed(a.dvNum);
    int paidLine = 0;
    fb::withConflictText([&] { paidLine = markVoucherPaid(tr, dvNum, core::trimmed(a.payee), a.payeeLine); },
                     QStringLiteral("Voucher %1 is being paid at another workstation. The ADA was not stored.")
                         .arg(dvNum));

    // 3. The advice itself, with the payee line it paid.
    try {
        tr.execute(QStringLiteral("INSERT INTO ADA (ADANUM, BANKCODE, ACCTNUM, PAYEE, AMOUNT, ADADATE, SIG1, SIG1POS, "
                                  "SIG2, SIG2POS, DVNUM, REMARKS, RESPCENTER, PAYEELINE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {a.adaNum, bankCode, acctNum, a.payee, a.amount.roundedToCents(), a.adaDate, a.sig1, a.sig1Pos,
                    a.sig2, a.sig2Pos, a.dvNum, a.remarks, core::trimmed(a.respCenter),
                    paidLine > 0 ? fb::Param(paidLine) : fb::Param(fb::Null{})});
    } catch (const fb::Error &e) {
        if (e.isUniqueViolation())
            throw fb::Error(QStringLiteral("ADA number %1 is already on file.").arg(a.adaNum), e.code());
        throw;
    }

    // 4. The balance, recomputed as for every stored payment.
    fb::withConflictText([&] { banking::RecomputeBalance(tr, bankCode, acctNum); },
                     QStringLiteral("Another workstation is storing a payment from account %1 at this moment. "
                                    "The ADA was not stored; please try again.")
                         .arg(acctNum));
}

std::optional<StoredAda> loadAda(fb::Transaction &tr, const QString &adaNum)
{
    fb::Query q(tr, QStringLiteral("SELECT ADANUM, BANKCODE, ACCTNUM, PAYEE, AMOUNT, ADADATE, SIG1, SIG1POS, SIG2, "
                                   "SIG2POS, DVNUM, REMARKS, STATUS, RESPCENTER, CANCELREASON, CANCELLEDBY, "
                                   "CANCELLEDAT FROM ADA WHERE ADANUM = ?"),
                {core::trimmed(adaNum)});
    if (!q.next())
        return std::nullopt;
    StoredAda a;
    a.adaNum = q[0].toString();
    a.bankCode = q[1].toString();
    a.acctNum = q[2].toString();
    a.payee = q[3].toString();
    a.amount = q[4].toMoney();
    a.adaDate = q[5].toDate();
    a.sig1 = q[6].toString();
    a.sig1Pos = q[7].toString();
    a.sig2 = q[8].toString();
    a.sig2Pos = q[9].toString();
    a.dvNum = q[10].toString();
    a.remarks = q[11].toString();
    a.status = q[12].toString();
    a.respCenter = q[13].toString();
    a.cancelReason = q[14].toString();
    a.cancelledBy = q[15].toString();
    a.cancelledAt = q[16].isNull() ? QDateTime() : q[16].toDateTime();
    return a;
}

bool mayCancelAda(fb::Transaction &tr)
{
    QList<fb::Value> row;
    fb::selectOne(tr, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"), {}, row);
    if (admin::isAdministrator(row.at(0).toString()))
        return true;
    fb::Query q(tr, QStringLiteral("SELECT R.ROLEMAP FROM USERS U JOIN ROLES R ON R.ROLECODE = U.ROLECODE "
                                   "WHERE UPPER(TRIM(U.USERID)) = UPPER(TRIM(CURRENT_USER)) AND TRIM(U.ROLECODE) <> ''"));
    while (q.next())
        if (admin::mapHasLine(admin::splitRoleMap(q[0].toString()), kAdaCancelRightEntry))
            return true;
    return false;
}

QString adaCancelReasonTooLong()
{
    return QStringLiteral("The reason may have at most %1 characters.").arg(data::kAdaCancelReasonLength);
}

QString adaAlreadyCancelled(const QString &adaNum)
{
    return QStringLiteral("ADA %1 has already been cancelled.").arg(adaNum);
}

QString adaBeingCancelled(const QString &adaNum)
{
    return QStringLiteral("ADA %1 is being changed at another workstation. It was not cancelled; please try again.")
        .arg(adaNum);
}

void cancelAda(fb::Transaction &tr, const QString &number, const QString &typedReason)
{
    // 1. The reason.
    const QString reason = core::trimmed(typedReason);
    if (reason.isEmpty())
        throw fb::Error(kAdaCancelReasonRequired);
    if (reason.size() > data::kAdaCancelReasonLength)
        throw fb::Error(adaCancelReasonTooLong());

    // 2. The right, as the server knows the user.
    if (!mayCancelAda(tr))
        throw fb::Error(kAdaCancelNotAllowed);

    // 3. The ADA as stored now. The update is conditional on it not being cancelled, so that of two
    //    workstations cancelling it only one does; one that has cancelled it and not yet committed
    //    makes the update fail with a conflict.
    const QString adaNum = core::trimmed(number);
    QList<fb::Value> ada;
    if (!fb::selectOne(tr, QStringLiteral("SELECT STATUS, DVNUM, PAYEE, PAYEELINE FROM ADA WHERE ADANUM = ?"),
                       {adaNum}, ada))
        throw fb::Error(kAdaNotOnFile);
    if (ada.at(0).toString() == kAdaCancelled)
        throw fb::Error(adaAlreadyCancelled(adaNum));
    int cancelled = 0;
    fb::withConflictText([&] {
        cancelled = tr.execute(QStringLiteral("UPDATE ADA SET STATUS = ?, CANCELREASON = ?, CANCELLEDBY = CURRENT_USER, "
                                              "CANCELLEDAT = CURRENT_TIMESTAMP WHERE ADANUM = ? "
                                              "AND COALESCE(STATUS, '') <> ?"),
                               {kAdaCancelled, reason, adaNum, kAdaCancelled});
    }, adaBeingCancelled(adaNum));
    if (cancelled == 0)
        throw fb::Error(adaAlreadyCancelled(adaNum));

    // 4. The voucher is payable again.
    const int payeeLine = ada.at(3).isNull() ? 0 : int(ada.at(3).toInt64());
    fb::withConflictText([&] { returnVoucher(tr, ada.at(1).toString(), ada.at(2).toString(), payeeLine); },
                     QStringLiteral("Voucher %1 is being paid at another workstation. The ADA was not cancelled; "
                                    "please try again.")
                         .arg(ada.at(1).toString()));
}

} // namespace checks
