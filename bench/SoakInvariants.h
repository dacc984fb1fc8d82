#pragma once
// The invariants of the books after a busy day, read through one attachment that sees everything
// committed. checkInvariants() prints each invariant with its verdict and gives the violations,
// one line each, naming what is wrong.
#include "core/Money.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "reports/ChecksIssued.h"
#include "ui/ReportSelection.h"
#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace soak {

namespace detail {

inline bool isCancelled(const QString &status) { return status == QLatin1String("CANCELLED"); }
inline QString payeeKey(const QString &name) { return name.trimmed().toUpper(); }

struct CheckRow {
    QString number, bank, acct, payee, dvNum, status;
    core::Money amount;
    QDate date;
};

inline QList<QList<fb::Value>> rows(fb::Transaction &tr, const QString &sql)
{
    QList<QList<fb::Value>> out;
    fb::Query q(tr, sql);
    while (q.next()) {
        QList<fb::Value> r;
        for (int c = 0; c < q.columnCount(); ++c)
            r << q[c];
        out << r;
    }
    return out;
}

} // namespace detail

inline QStringList checkInvariants(fb::Database &db)
{
    using namespace detail;
    using core::Money;
    QStringList all;
    fb::Transaction tr(db);
    tr.start();

    const auto verdict = [&](const char *name, const QStringList &found) {
        std::printf("  invariant %-66s %s\n", name,
                    found.isEmpty() ? "holds" : qPrintable(QStringLiteral("VIOLATED (%1)").arg(found.size())));
        for (const QString &f : found)
            all << QStringLiteral("%1: %2").arg(QLatin1String(name), f);
    };

    QList<CheckRow> checkRows;
    for (const auto &r : rows(tr, QStringLiteral("SELECT CHECKNUM, BANKCODE, ACCTNUM, PAYEE, DVNUM, STATUS, AMOUNT, "
                                                 "CHECKDATE FROM CHECKS"))) {
        checkRows << CheckRow{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                              r[4].toString(), r[5].toString(), r[6].isNull() ? Money() : r[6].toMoney(),
                              r[7].toDate()};
    }
    QHash<QString, CheckRow> checkByNumber;
    for (const CheckRow &c : std::as_const(checkRows))
        checkByNumber.insert(c.number, c);

    // 1. No check number twice on an account.
    {
        QStringList found;
        QHash<QString, int> seen;
        for (const CheckRow &c : std::as_const(checkRows))
            if (++seen[c.acct + QLatin1Char('|') + c.number] == 2)
                found << QStringLiteral("check %1 stored twice on account %2").arg(c.number, c.acct);
        verdict("no check number used twice on an account", found);
    }

    // 2. Every check number inside a booklet of its account, and not above that booklet's last
    //    number (which would hand it out again).
    {
        struct Booklet { qint64 begin, end, last; };
        QHash<QString, QList<Booklet>> booklets;
        QStringList found;
        for (const auto &r : rows(tr, QStringLiteral("SELECT ACCTNUM, BEGINNING, ENDING, LASTNUM FROM BOOKLETS"))) {
            const Booklet b{r[1].toString().toLongLong(), r[2].toString().toLongLong(), r[3].toString().toLongLong()};
            if (b.last < b.begin - 1 || b.last > b.end)
                found << QStringLiteral("booklet %1-%2 of %3 has last number %4 outside it")
                             .arg(r[1].toString(), r[2].toString(), r[0].toString(), r[3].toString());
            booklets[r[0].toString()] << b;
        }
        for (const CheckRow &c : std::as_const(checkRows)) {
            const qint64 n = c.number.toLongLong();
            bool inside = false, handedOut = false;
            for (const Booklet &b : booklets.value(c.acct)) {
                if (n >= b.begin && n <= b.end) {
                    inside = true;
                    handedOut = n <= b.last;
                }
            }
            if (!inside)
                found << QStringLiteral("check %1 is outside every booklet of %2").arg(c.number, c.acct);
            else if (!handedOut)
                found << QStringLiteral("check %1 is above its booklet's last number (it will be drawn again)").arg(c.number);
        }
        verdict("no booklet number outside its booklet or used twice", found);
    }

    // The vouchers, their payee lines, the ADAs.
    struct Voucher { QString status, checkNum; };
    QHash<QString, Voucher> vouchers;
    for (const auto &r : rows(tr, QStringLiteral("SELECT DVNUM, STATUS, CHECKNUM FROM DV")))
        vouchers.insert(r[0].toString(), {r[1].toString(), r[2].toString()});
    struct Line { QString dvNum, name, status, checkNum; };
    QList<Line> lines;
    QHash<QString, QList<int>> linesOf;
    for (const auto &r : rows(tr, QStringLiteral("SELECT DVNUM, NAME, STATUS, CHECKNUM FROM DVPAYEES ORDER BY DVNUM, LINENUM"))) {
        linesOf[r[0].toString()] << int(lines.size());
        lines << Line{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
    }
    struct Ada { QString number, dvNum, payee; };
    QList<Ada> adas;
    for (const auto &r : rows(tr, QStringLiteral("SELECT ADANUM, DVNUM, PAYEE FROM ADA")))
        adas << Ada{r[0].toString(), r[1].toString(), r[2].toString()};

    // What pays each voucher (or payee line): checks that are not cancelled, and ADAs.
    const auto paymentKey = [&](const QString &dvNum, const QString &payee) {
        return linesOf.contains(dvNum) ? dvNum + QLatin1Char('|') + payeeKey(payee) : dvNum;
    };
    QHash<QString, QStringList> payments;
    for (const CheckRow &c : std::as_const(checkRows))
        if (!c.dvNum.isEmpty() && !isCancelled(c.status))
            payments[paymentKey(c.dvNum, c.payee)] << QStringLiteral("check ") + c.number;
    for (const Ada &a : std::as_const(adas))
        if (!a.dvNum.isEmpty())
            payments[paymentKey(a.dvNum, a.payee)] << QStringLiteral("ADA ") + a.number;

    // 3. No voucher or payee line paid twice.
    {
        QStringList found;
        for (auto it = payments.cbegin(); it != payments.cend(); ++it)
            if (it.value().size() > 1)
                found << QStringLiteral("%1 paid by %2").arg(it.key(), it.value().join(QLatin1String(", ")));
        verdict("no voucher or payee line paid twice", found);
    }

    // 4. Every check (not cancelled) with its voucher's status change, and every status change
    //    with its check (or ADA).
    {
        QStringList found;
        const QSet<QString> paidStatuses{QStringLiteral("CHECK_PRINTED"), QStringLiteral("PRINTED"), QStringLiteral("RELEASED")};
        for (const CheckRow &c : std::as_const(checkRows)) {
            if (c.dvNum.isEmpty() || isCancelled(c.status))
                continue;
            const auto v = vouchers.constFind(c.dvNum);
            if (v == vouchers.cend()) {
                found << QStringLiteral("check %1 names voucher %2, which is not on file").arg(c.number, c.dvNum);
                continue;
            }
            if (!paidStatuses.contains(v->status))
                found << QStringLiteral("check %1 pays voucher %2, whose status is \"%3\"").arg(c.number, c.dvNum, v->status);
            if (!linesOf.contains(c.dvNum)) {
                if (v->checkNum != c.number)
                    found << QStringLiteral("check %1 pays voucher %2, which carries check number \"%3\"")
                                 .arg(c.number, c.dvNum, v->checkNum);
            } else {
                bool marked = false;
                for (int i : linesOf.value(c.dvNum))
                    marked = marked || (payeeKey(lines[i].name) == payeeKey(c.payee) && lines[i].checkNum == c.number
                                        && lines[i].status == QLatin1String("PRINTED"));
                if (!marked)
                    found << QStringLiteral("check %1 pays %2 of voucher %3, whose payee line is not marked with it")
                                 .arg(c.number, c.payee, c.dvNum);
            }
        }
        for (auto v = vouchers.cbegin(); v != vouchers.cend(); ++v) {
            const QString &dv = v.key();
            if (!paidStatuses.contains(v->status)) {
                if (!linesOf.contains(dv) && payments.contains(dv))
                    found << QStringLiteral("voucher %1 is \"%2\" but paid by %3")
                                 .arg(dv, v->status, payments.value(dv).join(QLatin1String(", ")));
                continue;
            }
            if (!linesOf.contains(dv)) {
                if (!v->checkNum.isEmpty()) {
                    const auto c = checkByNumber.constFind(v->checkNum);
                    if (c == checkByNumber.cend() || isCancelled(c->status) || c->dvNum != dv)
                        found << QStringLiteral("voucher %1 is \"%2\" with check %3, which does not pay it")
                                     .arg(dv, v->status, v->checkNum);
                } else if (!payments.contains(dv)) {
                    found << QStringLiteral("voucher %1 is \"%2\" but nothing pays it").arg(dv, v->status);
                }
                continue;
            }
            int paidLines = 0;
            const QList<int> own = linesOf.value(dv);
            for (int i : own)
                paidLines += payments.contains(paymentKey(dv, lines[i].name)) ? 1 : 0;
            if (paidLines == 0)
                found << QStringLiteral("voucher %1 is \"%2\" but none of its payee lines is paid").arg(dv, v->status);
            else if (v->status == QLatin1String("PRINTED") && paidLines < own.size())
                found << QStringLiteral("voucher %1 is \"PRINTED\" with %2 of %3 payee lines paid")
                             .arg(dv).arg(paidLines).arg(own.size());
        }
        for (const Line &l : std::as_const(lines)) {
            if (l.checkNum.isEmpty())
                continue;
            const auto c = checkByNumber.constFind(l.checkNum);
            if (c == checkByNumber.cend())
                found << QStringLiteral("payee line %1 of voucher %2 names check %3, which is not on file")
                             .arg(l.name, l.dvNum, l.checkNum);
            else if (!isCancelled(c->status) && (c->dvNum != l.dvNum || payeeKey(c->payee) != payeeKey(l.name)))
                found << QStringLiteral("payee line %1 of voucher %2 names check %3, which pays %4 of %5")
                             .arg(l.name, l.dvNum, l.checkNum, c->payee, c->dvNum);
        }
        verdict("no check without its voucher's status change, nor the reverse", found);
    }

    // 5. Every stored balance equal to its recomputation from scratch.
    {
        QStringList found;
        for (const auto &r : rows(tr, QStringLiteral(
                 "SELECT A.BANKCODE, A.ACCTNUM, A.BALANCE, COALESCE(A.BEGBAL, 0) "
                 "+ COALESCE((SELECT SUM(T.DEBIT) FROM BANKTRANS T WHERE T.BANKCODE = A.BANKCODE AND T.ACCTNUM = A.ACCTNUM "
                 "   AND T.TRANCODE = 'DEPO' AND (A.BEGBALDATE IS NULL OR T.TRANDATE >= A.BEGBALDATE)), 0) "
                 "- COALESCE((SELECT SUM(C.AMOUNT) FROM CHECKS C WHERE C.BANKCODE = A.BANKCODE AND C.ACCTNUM = A.ACCTNUM "
                 "   AND (A.BEGBALDATE IS NULL OR C.CHECKDATE >= A.BEGBALDATE)), 0) FROM BANKACCOUNTS A"))) {
            const Money stored = r[2].isNull() ? Money() : r[2].toMoney();
            const Money computed = r[3].toMoney();
            if (stored != computed)
                found << QStringLiteral("account %1 %2 stores %3, its movements give %4")
                             .arg(r[0].toString(), r[1].toString(), stored.toPlainString(), computed.toPlainString());
        }
        verdict("every account's stored balance equal to its recomputation", found);
    }

    // 6. Every ADA number unique.
    {
        QStringList found;
        QHash<QString, int> seen;
        for (const Ada &a : std::as_const(adas))
            if (++seen[a.number] == 2)
                found << QStringLiteral("ADA number %1 stored twice").arg(a.number);
        verdict("every ADA number unique", found);
    }

    // 7. The RCI of each account equal to the sum of its checks.
    {
        QStringList found;
        QDate first = QDate::currentDate(), last = QDate::currentDate();
        for (const CheckRow &c : std::as_const(checkRows)) {
            if (c.date.isValid()) {
                first = std::min(first, c.date);
                last = std::max(last, c.date);
            }
        }
        for (const auto &r : rows(tr, QStringLiteral("SELECT BANKCODE, ACCTNUM FROM BANKACCOUNTS"))) {
            reports::RciRequest request;
            request.mode = reports::RciRequest::Mode::Range;
            request.period = ui::rangePeriod(first, last);
            request.account = {r[0].toString(), r[1].toString()};
            const reports::RciReport rci = reports::generateChecksIssued(tr, request);
            Money sum;
            int count = 0;
            for (const CheckRow &c : std::as_const(checkRows)) {
                if (c.bank == request.account.bankCode && c.acct == request.account.acctNum) {
                    sum += c.amount;
                    ++count;
                }
            }
            if (rci.total != sum || rci.rows.size() != count)
                found << QStringLiteral("RCI of %1 %2 lists %3 checks totalling %4; the account has %5 totalling %6")
                             .arg(request.account.bankCode, request.account.acctNum)
                             .arg(rci.rows.size())
                             .arg(rci.total.toPlainString())
                             .arg(count)
                             .arg(sum.toPlainString());
        }
        verdict("the RCI total equal to the sum of the checks", found);
    }

    // 8. One TRACKING row for each check issued.
    {
        QStringList found;
        QHash<QString, int> tracked;
        for (const auto &r : rows(tr, QStringLiteral("SELECT DOCNUMBER FROM TRACKING")))
            ++tracked[r[0].toString()];
        for (const CheckRow &c : std::as_const(checkRows))
            if (tracked.value(c.number) != 1)
                found << QStringLiteral("check %1 has %2 tracking rows").arg(c.number).arg(tracked.value(c.number));
        for (auto it = tracked.cbegin(); it != tracked.cend(); ++it)
            if (!checkByNumber.contains(it.key()))
                found << QStringLiteral("tracking row for %1, which is not a check on file").arg(it.key());
        verdict("one tracking row for each check issued", found);
    }

    // 9. The audit trail, where the database has one.
    {
        QList<fb::Value> row;
        fb::selectOne(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'AUDITLOG'"), {}, row);
        if (row.at(0).toInt64() == 0)
            std::printf("  invariant %-66s %s\n", "one audit row per change", "not checked (no audit trail)");
        else
            std::printf("  invariant %-66s %s\n", "one audit row per change", "not checked (audit layout unknown here)");
    }

    tr.commit();
    return all;
}

} // namespace soak
