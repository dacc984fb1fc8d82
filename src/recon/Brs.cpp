/*
 * Computes a month's bank reconciliation for an account from the database and records its
 * certifications. computeBrs starts from the cash book balance at the month's end and subtracts
 * the ADAs to get the book balance. It builds the bank balance from the stored statement lines,
 * then sorts book items and statement lines into reconciling lists by comparing them with the
 * latest dates of their matches from matchDates. certifyBrs recomputes the statement and writes a
 * certification row only when the adjusted balances agree; certifications, lastCertifiedMonth and
 * brsDueText read those rows back. Every query runs on the caller's transaction, so the figures
 * and the certification see the same data.
 */
#include "recon/Brs.h"
#include "core/Dates.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "reports/CashBook.h"
#include <QHash>

namespace recon {

using core::Money;

// Adds the amounts, starting from a default-constructed Money; an empty list returns that default
// value.
Money BrsStatement::total(const QList<OutstandingItem> &items)
{
    Money sum;
    for (const OutstandingItem &i : items)
        sum += i.amount;
    return sum;
}

Money BrsStatement::adjustedBook() const
{
    // Applies to the book the bank memos the book lacks, adding credits and subtracting debits: a
    // book balance of 1,000 with 5 of interest and 2 of charges adjusts to 1,003.
    return bookBalance + total(bankCredits) - total(bankDebits);
}

Money BrsStatement::adjustedBank() const
{
    // Applies to the bank the book items it lacks: a bank balance of 1,200 with 100 in transit and
    // 297 outstanding adjusts to 1,003, which agrees with the book-side example above.
    return bankBalance + total(depositsInTransit) - total(outstandingChecks) - total(bookDebitMemos);
}

namespace {

// The latest bank date of each match's lines, and the latest book date of each match's items.
struct MatchDates {
    // Keyed by match id.
    QHash<qint64, QDate> lineDate;
    QHash<qint64, QDate> itemDate;
};

// Two grouped queries, one over statement lines and one over book items, so a match with several
// lines or items keeps its latest date. A lookup of an absent id returns an invalid QDate, which
// callers treat as not taken up.
MatchDates matchDates(fb::Transaction &tr, const Account &a)
{
    MatchDates d;
    {
        fb::Query q(tr, QStringLiteral("SELECT MATCHID, MAX(BANKDATE) FROM RECONLINES WHERE BANKCODE = ? AND ACCTNUM = ? "
                                       "AND MATCHID IS NOT NULL GROUP BY MATCHID"),
                    {a.bankCode, a.acctNum});
        while (q.next())
            d.lineDate.insert(q[0].toInt64(), q[1].toDate());
    }
    {
        fb::Query q(tr, QStringLiteral("SELECT MATCHID, MAX(BOOKDATE) FROM RECONITEMS WHERE BANKCODE = ? AND ACCTNUM = ? "
                                       "GROUP BY MATCHID"),
                    {a.bankCode, a.acctNum});
        while (q.next())
            d.itemDate.insert(q[0].toInt64(), q[1].toDate());
    }
    return d;
}

// Reads the account's settings only for the number of days after which an outstanding check turns
// stale.
int staleDaysOf(fb::Transaction &tr, const Account &a)
{
    return loadSettings(tr, a).staleDays;
}

OutstandingItem outstanding(const BookItem &it, const QDate &asOf, int staleDays)
{
    OutstandingItem o;
    o.date = it.bookDate;
    o.number = it.number;
    o.text = it.text;
    o.amount = it.amount;
    // Age runs from the book date to asOf: an item booked on the 10th of a 31-day month is 21 days
    // old at the month's end.
    o.ageDays = int(it.bookDate.daysTo(asOf));
    // Only checks can turn stale, and only when their age is strictly greater than staleDays; an
    // ADA or bank transaction never does.
    o.stale = it.kind == ItemKind::Check && o.ageDays > staleDays;
    switch (it.kind) {
    case ItemKind::Check: o.kind = QStringLiteral("Check"); break;
    case ItemKind::Ada: o.kind = QStringLiteral("ADA"); break;
    // A booked bank transaction is labelled by direction: an inflow is a deposit, an outflow a
    // debit memo.
    case ItemKind::BankTrans: o.kind = it.inflow ? QStringLiteral("Deposit") : QStringLiteral("Debit memo"); break;
    }
    return o;
}

// Book items dated up to asOf that the bank has not taken up by asOf.
QList<BookItem> openItems(fb::Transaction &tr, const Account &a, const QDate &asOf, const MatchDates &dates)
{
    QList<BookItem> open;
    // loadBookItems is given asOf, so later items are left out; cancelled items never count as
    // outstanding.
    for (const BookItem &it : loadBookItems(tr, a, asOf)) {
        if (it.cancelled)
            continue;
        // With no match id, or a match with no line date, the cleared date is invalid and the item
        // stays open.
        const QDate cleared = it.matchId ? dates.lineDate.value(it.matchId) : QDate();
        // A match cleared after asOf still counts as open at asOf: a check booked in March and
        // cleared in April stays outstanding on the March statement.
        if (!cleared.isValid() || cleared > asOf)
            open << it;
    }
    return open;
}

} // namespace

QList<OutstandingItem> outstandingChecks(fb::Transaction &tr, const Account &a, const QDate &asOf)
{
    // Bank transactions are left out, so the list holds the same checks and ADAs that computeBrs
    // puts on Schedule 1.
    const int staleDays = staleDaysOf(tr, a);
    QList<OutstandingItem> list;
    for (const BookItem &it : openItems(tr, a, asOf, matchDates(tr, a)))
        if (it.kind != ItemKind::BankTrans)
            list << outstanding(it, asOf, staleDays);
    return list;
}

BrsStatement computeBrs(fb::Transaction &tr, const Account &a, int year, int month)
{
    BrsStatement s;
    s.account = a;
    s.year = year;
    s.month = month;
    s.asOf = core::lastDayOfMonth(year, month);

    // The cash book covers all dates. The loop keeps the balance of the last row in list order
    // dated up to asOf; with no such row, cashBookBalance keeps its default.
    const reports::CashBook book = reports::buildCashBook(tr, a.bankCode, a.acctNum);
    for (const reports::CashBookRow &row : book.rows)
        if (row.date <= s.asOf)
            s.cashBookBalance = row.balance;
    {
        QList<fb::Value> row;
        // Sums the account's ADAs dated up to asOf, leaving out cancelled ones (a null status
        // counts as not cancelled) and any dated before the account's beginning-balance date. When
        // the account has no such date, the COALESCE literal is used in its place.
        fb::selectOne(tr, QStringLiteral("SELECT SUM(A.AMOUNT) FROM ADA A WHERE A.BANKCODE = ? AND A.ACCTNUM = ? "
                                         "AND CAST(A.ADADATE AS DATE) <= ? AND COALESCE(A.STATUS, '') <> 'CANCELLED' "
                                         "AND CAST(A.ADADATE AS DATE) >= COALESCE((SELECT B.BEGBALDATE FROM BANKACCOUNTS B "
                                         "WHERE B.BANKCODE = A.BANKCODE AND B.ACCTNUM = A.ACCTNUM), DATE '1899-12-30')"),
                      {a.bankCode, a.acctNum, s.asOf}, row);
        // A SUM over no rows returns null, so an account with no ADAs gets a default Money instead
        // of converting a null.
        s.adasToDate = row.isEmpty() || row[0].isNull() ? Money() : row[0].toMoney();
    }
    // ADAs are not carried in the cash book, so they are taken out here rather than in the cash
    // book.
    s.bookBalance = s.cashBookBalance - s.adasToDate;
    {
        QList<fb::Value> row;
        // The opening balance is that of the earliest stored statement (by first date, then id),
        // whatever the month. All credits are added to it and all debits subtracted for lines
        // dated up to asOf.
        fb::selectOne(tr, QStringLiteral("SELECT FIRST 1 OPENBAL FROM RECONSTATEMENTS WHERE BANKCODE = ? AND ACCTNUM = ? "
                                         "ORDER BY FIRSTDATE, STMTID"),
                      {a.bankCode, a.acctNum}, row);
        const Money opening = row.isEmpty() ? Money() : row[0].toMoney();
        QList<fb::Value> sums;
        fb::selectOne(tr, QStringLiteral("SELECT COUNT(*), SUM(CREDIT), SUM(DEBIT) FROM RECONLINES "
                                         "WHERE BANKCODE = ? AND ACCTNUM = ? AND BANKDATE <= ?"),
                      {a.bankCode, a.acctNum, s.asOf}, sums);
        // Needs both a stored statement and at least one line dated on or before asOf; certifyBrs
        // refuses to certify without it.
        s.hasStatement = !row.isEmpty() && sums[0].toInt() > 0;
        s.bankBalance = opening + (sums[1].isNull() ? Money() : sums[1].toMoney())
                        - (sums[2].isNull() ? Money() : sums[2].toMoney());
    }

    // The same match dates serve both directions: book items are checked against line dates,
    // statement lines against item dates.
    const MatchDates dates = matchDates(tr, a);
    const int staleDays = staleDaysOf(tr, a);
    for (const BookItem &it : openItems(tr, a, s.asOf, dates)) {
        const OutstandingItem o = outstanding(it, s.asOf, staleDays);
        // Checks and ADAs go to Schedule 1; bank transactions split by direction into deposits in
        // transit and booked debit memos.
        if (it.kind != ItemKind::BankTrans)
            s.outstandingChecks << o;
        else if (it.inflow)
            s.depositsInTransit << o;
        else
            s.bookDebitMemos << o;
    }
    // Statement lines up to asOf that the book has not taken up by asOf.
    for (const StoredLine &l : loadLines(tr, a, s.asOf)) {
        const QDate booked = l.matchId ? dates.itemDate.value(l.matchId) : QDate();
        // A line stays outstanding unless its match's latest book date is on or before asOf.
        if (booked.isValid() && booked <= s.asOf)
            continue;
        OutstandingItem o;
        o.date = l.bankDate;
        o.number = l.reference;
        o.text = l.description;
        o.ageDays = int(l.bankDate.daysTo(s.asOf));
        // A line with a non-zero credit counts as a credit and its debit is ignored; otherwise its
        // debit is the amount.
        const bool credit = !l.credit.isZero();
        o.amount = credit ? l.credit : l.debit;
        // A known memo kind code names the item; an absent or unknown code falls back to a generic
        // label by direction.
        const std::optional<MemoKind> kind = memoKindFromCode(l.memoKind);
        o.kind = kind ? memoKindName(*kind) : (credit ? QStringLiteral("Credit not in the book")
                                                      : QStringLiteral("Debit not in the book"));
        (credit ? s.bankCredits : s.bankDebits) << o;
    }
    return s;
}

QList<Certification> certifications(fb::Transaction &tr, const Account &a, int year, int month)
{
    QList<Certification> list;
    // Revisions come back in ascending order, so the last element is the newest; certifyBrs and
    // brsDueText rely on that.
    fb::Query q(tr, QStringLiteral("SELECT REVISION, CERTIFIEDBY, CERTIFIEDAT, REASON FROM RECONCERTS "
                                   "WHERE BANKCODE = ? AND ACCTNUM = ? AND YY = ? AND MM = ? ORDER BY REVISION"),
                {a.bankCode, a.acctNum, year, month});
    while (q.next())
        list << Certification{q[0].toInt(), q[1].toString(), q[2].toDateTime(), q[3].toString()};
    return list;
}

int certifyBrs(fb::Transaction &tr, const Account &a, int year, int month, const QString &userId)
{
    // The figures are recomputed from the tables in this transaction, not taken from the caller.
    const BrsStatement s = computeBrs(tr, a, year, month);
    if (!s.hasStatement)
        throw ReconError(QStringLiteral("No bank statement of account %1 reaches %2: import it before certifying.")
                             .arg(a.line(), s.asOf.toString(QStringLiteral("MM/dd/yyyy"))));
    // Any non-zero difference blocks certification.
    if (!s.difference().isZero())
        throw ReconError(QStringLiteral("The adjusted balances differ by %1: the statement cannot be certified.")
                             .arg(s.difference().toDisplayString()));
    const QList<Certification> done = certifications(tr, a, year, month);
    // Its order matches the UPDATE's SET list and the tail of the INSERT's VALUES, so both
    // statements share it; reordering one column list breaks the other.
    const fb::Params figures = {userId, s.bookBalance, s.adasToDate, s.bankBalance, s.adjustedBook(), s.adjustedBank()};
    // A newest revision with no certifier is an open one: it is filled in, and its number
    // returned, instead of adding a revision.
    if (!done.isEmpty() && done.last().certifiedBy.isEmpty()) {
        fb::Params p = figures;
        p << a.bankCode << a.acctNum << year << month << done.last().revision;
        tr.execute(QStringLiteral("UPDATE RECONCERTS SET CERTIFIEDBY = ?, CERTIFIEDAT = CURRENT_TIMESTAMP, BOOKBAL = ?, "
                                  "ADAS = ?, BANKBAL = ?, ADJBOOK = ?, ADJBANK = ? "
                                  "WHERE BANKCODE = ? AND ACCTNUM = ? AND YY = ? AND MM = ? AND REVISION = ?"),
                   p);
        return done.last().revision;
    }
    // Otherwise the number follows the last: no revisions gives 1, and revisions 1 and 2 give 3.
    const int revision = done.isEmpty() ? 1 : done.last().revision + 1;
    fb::Params p = {a.bankCode, a.acctNum, year, month, revision};
    p << figures;
    tr.execute(QStringLiteral("INSERT INTO RECONCERTS (BANKCODE, ACCTNUM, YY, MM, REVISION, CERTIFIEDBY, CERTIFIEDAT, "
                              "BOOKBAL, ADAS, BANKBAL, ADJBOOK, ADJBANK) VALUES (?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP, "
                              "?, ?, ?, ?, ?)"),
               p);
    return revision;
}

std::pair<int, int> lastCertifiedMonth(fb::Transaction &tr, const Account &a)
{
    QList<fb::Value> row;
    // Open revisions with no certifier are excluded. Year then month descending makes the first
    // row the latest month.
    if (fb::selectOne(tr, QStringLiteral("SELECT FIRST 1 YY, MM FROM RECONCERTS WHERE BANKCODE = ? AND ACCTNUM = ? "
                                         "AND CERTIFIEDBY IS NOT NULL ORDER BY YY DESC, MM DESC"),
                      {a.bankCode, a.acctNum}, row))
        return {row[0].toInt(), row[1].toInt()};
    return {0, 0};
}

QString brsDueText(fb::Transaction &tr, const Account &a, int year, int month, const QDate &today)
{
    const QList<Certification> done = certifications(tr, a, year, month);
    // Only the newest revision decides, so an open revision after a certified one makes the month
    // due again.
    if (!done.isEmpty() && !done.last().certifiedBy.isEmpty())
        return QStringLiteral("Certified");
    // Twenty days after the month's last day is the 20th of the next month, since a month ending
    // on the 30th or 31st rolls into the next one. Late begins the day after that date.
    const QDate due = core::lastDayOfMonth(year, month).addDays(20);
    const QString dueText = due.toString(QStringLiteral("MM/dd/yyyy"));
    return today > due ? QStringLiteral("Late since %1").arg(dueText) : QStringLiteral("Due %1").arg(dueText);
}

} // namespace recon
