#include "checks/VoucherQueue.h"
#include "data/Config.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace checks {

namespace {

std::optional<core::Money> optionalMoney(const fb::Value &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toMoney();
}

} // namespace

QString readyStatus(fb::Transaction &tr)
{
    return data::config::read(tr, QString::fromLatin1(data::config::kDvApproval)) == QLatin1String("MAYOR")
               ? QStringLiteral("MAYOR_APPROVED")
               : QStringLiteral("APPROVED");
}

QList<QueueRow> loadVoucherQueue(fb::Transaction &tr)
{
    const QString status = readyStatus(tr);
    // Ready vouchers, and vouchers whose first checks paid some of their payee lines: those stay
    // "CHECK_PRINTED" until every line is paid, and their unpaid lines are still to be paid here.
    const QString listed = QStringLiteral(
        "(D.STATUS = ? OR (D.STATUS = 'CHECK_PRINTED' AND EXISTS (SELECT 1 FROM DVPAYEES L "
        "WHERE L.DVNUM = TRIM(D.DVNUM) AND COALESCE(TRIM(L.CHECKNUM), '') = ''))) "
        "AND (D.CHECKNUM IS NULL OR D.CHECKNUM = '')");

    // The vouchers and all their payee lines in one statement: a voucher without lines comes once
    // with null line columns, one with lines once per line. Ordered by the voucher number alone,
    // the server walks the voucher table's key instead of sorting every wide row; a voucher's
    // rows come together and its lines are put in line order here (a line number is unique
    // within its voucher). The allotment class is the first non-empty class of the voucher's
    // obligation request in the table's own order (record position), found through the index
    // on OBRD.OBRNUM: the server reads the records an index look-up selects in record order,
    // so the first one found is the first stored, without sorting them. Texts are trimmed by the server as well as here: the blanks that pad a
    // fixed-width column are not sent over the network.
    fb::Query q(tr, QStringLiteral(
        "SELECT D.DVNUM, D.DVDATE, "
        "IIF(P.LINENUM IS NULL, TRIM(D.PAYEE), TRIM(P.NAME)), "
        "TRIM(D.PARTICULARS), TRIM(D.RESPCENTER), "
        "(SELECT FIRST 1 TRIM(O.ALLOTMENTCLASS) FROM OBRD O "
        " WHERE O.OBRNUM = D.OBRNUM AND O.ALLOTMENTCLASS > ''), "
        "IIF(P.LINENUM IS NULL, D.AMOUNT - D.TRANSTAXAMT - D.INCOMETAXAMT - D.RECOUP - D.RETENTION "
        "  - D.BUSINESSTAX - D.OTHERS, P.AMOUNT), "
        "P.LINENUM, P.CHECKNUM "
        "FROM DV D LEFT JOIN DVPAYEES P ON P.DVNUM = TRIM(D.DVNUM) "
        "WHERE ") + listed + QStringLiteral(" ORDER BY D.DVNUM"),
        {status});

    QList<QueueRow> rows;
    QString voucherKey;          // the stored number of the voucher whose rows are being read
    qsizetype voucherStart = 0;  // its first row in `rows`
    const auto putLinesInOrder = [&] {
        std::stable_sort(rows.begin() + voucherStart, rows.end(),
                         [](const QueueRow &a, const QueueRow &b) { return a.lineNum < b.lineNum; });
    };
    while (q.next()) {
        const QString key = q[0].rawText();
        if (key != voucherKey) {
            putLinesInOrder();
            voucherKey = key;
            voucherStart = rows.size();
        }
        const bool hasLines = !q[7].isNull();
        if (hasLines && !q[8].toString().isEmpty())
            continue;   // this payee has been paid
        QueueRow r;
        r.dvNum = q[0].toString();
        r.dvDate = q[1].toDate();
        r.payee = q[2].toString();
        r.remarks = q[3].toString();
        r.respCenter = q[4].toString();
        r.allotmentClass = q[5].toString();
        r.amount = optionalMoney(q[6]);
        r.lineNum = hasLines ? int(q[7].toInt64()) : 0;
        rows.append(std::move(r));
    }
    putLinesInOrder();
    return rows;
}

bool containsLike(const QString &text, const QString &typed)
{
    QString pattern;
    for (const QChar c : typed) {
        if (c == QLatin1Char('%'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

} // namespace checks
