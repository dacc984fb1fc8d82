/*
 * Checks the books after a day of concurrent work against ten invariants: check numbers, booklets,
 * voucher and payee-line payments, stored balances, ADA numbers, the RCI total, tracking rows,
 * committed deposits and the audit trail. A caller takes auditSnapshot() before the day's work and
 * passes it, with the deposits it saw committed, to checkInvariants() afterwards.
 * checkInvariants() reads the tables through one transaction, and its verdict lambda prints one
 * line per invariant and prefixes each finding with the invariant's name. auditViolations() takes
 * a second snapshot, replays the AUDITLOG rows numbered above the first snapshot's lastSeqNo on
 * the first snapshot's rows, and compares the result key by key. The snapshot must come before the
 * day's first change, or the replay starts from rows that already hold it.
 */
#pragma once
// The invariants of the books after a busy day, read through one attachment that sees everything
// committed. checkInvariants() prints each invariant with its verdict and gives the violations,
// one line each, naming what is wrong.
#include "core/Money.h"
#include "data/AuditSchema.h"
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
#include <optional>

namespace soak {

// A deposit line whose save was committed during the day.
struct Deposit {
    // Invariant 9 compares these with the trimmed BANKCODE and ACCTNUM of BANKTRANS, so they must
    // be given without padding.
    QString bank, acct;
    QDate day;
    // Compared with TRIM(REMARKS) of the stored line.
    QString remarks;
    // Compared through its toPlainString() text with the stored DEBIT's text.
    core::Money amount;
};

// ---------------------------------------------------------------- the audit trail

// The audited tables as the trail writes them: per table, per row key (AUDITLOG.ROWKEY), the rows
// with that key, each as its recorded columns in the trail's text ("COLUMN=value"; a NULL column is
// left out). Taken before the day starts, with the trail's last number then; the rows the trail
// adds afterwards, replayed on it, must give the tables as they are at the end.
struct AuditSnapshot {
    using Row = QMap<QString, QString>;
    // When false, checkInvariants() skips invariant 10 and the other fields stay empty.
    bool trail = false;          // the database has the audit trail
    // The highest AUDITLOG.SEQNO when the snapshot was taken, or 0 for an empty log; replay reads
    // only rows above it.
    qint64 lastSeqNo = 0;
    // Each key holds a list because an insert replayed on an existing key appends a second row, so
    // a doubled insert shows at comparison.
    QHash<QString, QHash<QString, QList<Row>>> tables;
};

namespace detail {

// True when RDB$RELATIONS has a relation of that name, read through the caller's transaction.
inline bool hasTable(fb::Transaction &tr, const QString &name)
{
    QList<fb::Value> row;
    fb::selectOne(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {name}, row);
    return row.at(0).toInt64() > 0;
}

// "COLUMN=value" lines of AUDITLOG.OLDVALUES/NEWVALUES; a bare "COLUMN" is NULL (an empty value).
inline QList<std::pair<QString, std::optional<QString>>> auditLines(const fb::Value &v)
{
    // A NULL column value (no old or new values) gives an empty list.
    QList<std::pair<QString, std::optional<QString>>> out;
    if (v.isNull())
        return out;
    // Empty lines are skipped, so a trailing newline adds nothing.
    for (const QString &line : v.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first '=' separates: "NOTE=a=b" gives NOTE with "a=b", "C=" gives C with an
        // empty string, and a bare "C" gives C with no value (NULL).
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            out.append({line, std::nullopt});
        else
            out.append({line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

// QMap iterates in key order, so {B:"2", A:"1"} always gives "A=1 B=2"; the same row always gives
// the same text, which the final comparison relies on.
inline QString rowText(const AuditSnapshot::Row &r)
{
    QStringList parts;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value();
    return parts.join(QLatin1Char(' '));
}

} // namespace detail

inline AuditSnapshot auditSnapshot(fb::Database &db)
{
    using namespace detail;
    AuditSnapshot snap;
    fb::Transaction tr(db);
    tr.start();
    // Without AUDITLOG the snapshot is returned with no tables and lastSeqNo 0.
    snap.trail = hasTable(tr, QStringLiteral("AUDITLOG"));
    if (!snap.trail) {
        tr.commit();
        return snap;
    }
    QList<fb::Value> row;
    // COALESCE makes an empty log give 0 instead of NULL.
    fb::selectOne(tr, QStringLiteral("SELECT COALESCE(MAX(SEQNO), 0) FROM AUDITLOG"), {}, row);
    snap.lastSeqNo = row.at(0).toInt64();
    // An audited table absent from the database gets no entry, so auditViolations() reports any
    // audit row naming it as not covered.
    for (const data::AuditedTable &t : data::auditedTables()) {
        if (!hasTable(tr, t.name))
            continue;
        QStringList have;
        {
            // TRIM because the system column is fixed-width and padded; the names are then
            // compared with the column names as given.
            fb::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"),
                        {t.name});
            while (q.next())
                have << q[0].toString();
        }
        QList<data::AuditedTable::Column> columns;
        QStringList values;
        // Columns missing from the table are dropped from both lists together, so values[i] stays
        // the expression for columns[i].
        for (const auto &c : t.columns) {
            if (have.contains(c.name)) {
                columns << c;
                values << data::auditValueExpression(t, c, QStringLiteral("R"));
            }
        }
        auto &rowsOfTable = snap.tables[t.name];
        // Column 0 is the row key, column i + 1 the value of columns[i]; for present columns A and
        // B the query is "SELECT key, exprA, exprB FROM table R".
        fb::Query q(tr, QStringLiteral("SELECT %1, %2 FROM %3 R").arg(data::auditKeyExpression(t, QStringLiteral("R")), values.join(QStringLiteral(", ")), t.name));
        while (q.next()) {
            AuditSnapshot::Row r;
            // NULL columns are left out, as the trail leaves them out; replay removes a column for
            // a bare name.
            for (int i = 0; i < columns.size(); ++i)
                if (!q[i + 1].isNull())
                    r.insert(columns.at(i).name, q[i + 1].toString());
            // Rows sharing a key are appended, not overwritten, so a duplicate key survives into
            // the comparison.
            rowsOfTable[q[0].toString()].append(r);
        }
    }
    tr.commit();
    return snap;
}

// One audit row per change: the rows the trail added since `before`, replayed in their order on the
// tables as they were then, give the tables as they are now; every update and delete starts from
// the values the trail last recorded for its row. A change without its audit row, an audit row
// without its change (one left by work that was rolled back) or one recorded twice shows as a
// difference. Tables whose inserts are not recorded are compared on the rows they had before.
inline QStringList auditViolations(fb::Database &db, const AuditSnapshot &before)
{
    using namespace detail;
    QStringList found;
    // Taken in its own transaction, before the log is read below.
    const AuditSnapshot after = auditSnapshot(db);
    // For these tables only updates are recorded, so rows inserted during the day have no starting
    // values in the trail.
    QHash<QString, bool> updatesOnly;
    for (const data::AuditedTable &t : data::auditedTables())
        updatesOnly.insert(t.name, t.updatesOnly);
    // Replay works on a copy of the starting rows; `before` stays unchanged for the lookups below.
    QHash<QString, QHash<QString, QList<AuditSnapshot::Row>>> state = before.tables;

    fb::Transaction tr(db);
    tr.start();
    // Ordered by SEQNO so each change applies after the ones recorded before it; an update ahead
    // of its insert would find no row.
    fb::Query q(tr, QStringLiteral("SELECT SEQNO, TABLENAME, ROWKEY, CHANGEKIND, OLDVALUES, NEWVALUES FROM AUDITLOG "
                                   "WHERE SEQNO > ? ORDER BY SEQNO"),
                {before.lastSeqNo});
    int replayed = 0;
    while (q.next()) {
        ++replayed;
        const qint64 seq = q[0].toInt64();
        const QString table = q[1].toString(), key = q[2].toString(), kind = q[3].toString();
        const auto oldLines = auditLines(q[4]), newLines = auditLines(q[5]);
        // A table outside the starting snapshot has no rows to replay on, so the audit row is
        // reported and skipped.
        if (!state.contains(table)) {
            found << QStringLiteral("audit row %1 names table %2, which the trail does not cover").arg(seq).arg(table);
            continue;
        }
        // operator[] creates an empty list for a key not seen before, so an insert on a new key
        // works.
        QList<AuditSnapshot::Row> &rows = state[table][key];
        // Only the columns named in the old values count: a value must equal the row's, a bare
        // name must be absent. With `whole` (deletes) the row must also have exactly as many
        // columns, so row {A:"1", C:"x"} matches old values "A=1" for an update but not for a
        // delete.
        const auto matches = [&](const AuditSnapshot::Row &r, bool whole) {
            if (whole && r.size() != qsizetype(oldLines.size()))
                return false;
            for (const auto &[column, value] : oldLines)
                if (value ? r.value(column, QStringLiteral("\x01")) != *value : r.contains(column))
                    return false;
            return true;
        };
        const auto describe = [&] { return QStringLiteral("%1 of %2 %3 (audit row %4)").arg(kind, table, key).arg(seq); };
        // The new row is built from the new values without its NULL columns and appended even if
        // the key already has a row.
        if (kind == QLatin1String("INSERT")) {
            AuditSnapshot::Row r;
            for (const auto &[column, value] : newLines)
                if (value)
                    r.insert(column, *value);
            rows.append(r);
        } else if (kind == QLatin1String("UPDATE") || kind == QLatin1String("DELETE")) {
            const bool deleting = kind == QLatin1String("DELETE");
            qsizetype at = -1;
            // The first row of the key that matches is the one changed or removed.
            for (qsizetype i = 0; i < rows.size() && at < 0; ++i)
                if (matches(rows.at(i), deleting))
                    at = i;
            // No matching row is reported, except on an updates-only table for a key absent before
            // the day, whose unrecorded insert gives nothing to match; the state stays as it was.
            if (at < 0) {
                if (!(updatesOnly.value(table) && !before.tables.value(table).contains(key)))
                    found << QStringLiteral("%1 does not start from the row's last recorded values").arg(describe());
                continue;
            }
            if (deleting) {
                rows.removeAt(at);
            } else {
                // Named values overwrite, bare names remove the column, and columns the audit row
                // does not name keep their replayed values.
                for (const auto &[column, value] : newLines) {
                    if (value)
                        rows[at].insert(column, *value);
                    else
                        rows[at].remove(column);
                }
            }
        } else {
            // Any other change kind is reported and changes no rows.
            found << QStringLiteral("audit row %1 has the change kind \"%2\"").arg(seq).arg(kind);
        }
    }
    tr.commit();

    // Driven by the tables at the end; state.value() gives an empty hash for a table that had no
    // replayed rows.
    for (auto t = after.tables.cbegin(); t != after.tables.cend(); ++t) {
        const auto &now = t.value();
        const auto &replayedRows = state.value(t.key());
        // Keys now on file plus keys with replayed rows left, so a row deleted both in the table
        // and in the replay is not compared at all.
        QSet<QString> keys;
        for (auto k = now.cbegin(); k != now.cend(); ++k)
            keys.insert(k.key());
        for (auto k = replayedRows.cbegin(); k != replayedRows.cend(); ++k)
            if (!k.value().isEmpty())
                keys.insert(k.key());
        for (const QString &key : std::as_const(keys)) {
            // On updates-only tables only keys present both before and now are compared, since
            // inserts and deletes of the day cannot be replayed there.
            if (updatesOnly.value(t.key()) && (!before.tables.value(t.key()).contains(key) || !now.contains(key)))
                continue;
            QStringList stored, recorded;
            for (const auto &r : now.value(key))
                stored << rowText(r);
            for (const auto &r : replayedRows.value(key))
                recorded << rowText(r);
            // Sorted so the order of rows within a key does not matter; duplicates still count, so
            // a row the trail gives twice differs from one stored once.
            stored.sort();
            recorded.sort();
            if (stored != recorded)
                found << QStringLiteral("%1 %2: stored [%3], the trail gives [%4]")
                             .arg(t.key(), key, stored.join(QLatin1String(" | ")), recorded.join(QLatin1String(" | ")));
        }
    }
    // The count includes audit rows that were reported and not applied.
    std::printf("  (audit trail: %d rows replayed)\n", replayed);
    return found;
}

namespace detail {

// Exact match, so a differently cased or padded status counts as not cancelled.
inline bool isCancelled(const QString &status) { return status == QLatin1String("CANCELLED"); }
// Payees match after trimming and upper-casing, so " juan " and "JUAN" are the same payee.
inline QString payeeKey(const QString &name) { return name.trimmed().toUpper(); }

// One CHECKS row as read once by checkInvariants(); a NULL amount becomes Money().
struct CheckRow {
    QString number, bank, acct, payee, dvNum, status;
    core::Money amount;
    QDate date;
};

// Reads the whole result into memory, each row as its values in column order.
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

// All invariants except the audit one read through `tr`; auditViolations() opens its own
// transactions on `db`. The result is every finding as "invariant name: finding".
inline QStringList checkInvariants(fb::Database &db, const AuditSnapshot &audit, const QList<Deposit> &deposits)
{
    using namespace detail;
    using core::Money;
    QStringList all;
    fb::Transaction tr(db);
    tr.start();

    // Prints the name padded to 66 columns with "holds" or "VIOLATED (n)", and adds each finding
    // prefixed with the name.
    const auto verdict = [&](const char *name, const QStringList &found) {
        std::printf("  invariant %-66s %s\n", name,
                    found.isEmpty() ? "holds" : qPrintable(QStringLiteral("VIOLATED (%1)").arg(found.size())));
        for (const QString &f : found)
            all << QStringLiteral("%1: %2").arg(QLatin1String(name), f);
    };

    // The checks are read once and reused by invariants 1, 2, 4, 7 and 8.
    QList<CheckRow> checkRows;
    for (const auto &r : rows(tr, QStringLiteral("SELECT CHECKNUM, BANKCODE, ACCTNUM, PAYEE, DVNUM, STATUS, AMOUNT, "
                                                 "CHECKDATE FROM CHECKS"))) {
        checkRows << CheckRow{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                              r[4].toString(), r[5].toString(), r[6].isNull() ? Money() : r[6].toMoney(),
                              r[7].toDate()};
    }
    // Keyed by number alone; where two checks share a number, the one read last wins.
    QHash<QString, CheckRow> checkByNumber;
    for (const CheckRow &c : std::as_const(checkRows))
        checkByNumber.insert(c.number, c);

    // 1. No check number twice on an account.
    {
        QStringList found;
        // Keyed by account and number; reported only when the count reaches 2, so a number stored
        // three times gives one line.
        QHash<QString, int> seen;
        for (const CheckRow &c : std::as_const(checkRows))
            if (++seen[c.acct + QLatin1Char('|') + c.number] == 2)
                found << QStringLiteral("check %1 stored twice on account %2").arg(c.number, c.acct);
        verdict("no check number used twice on an account", found);
    }

    // 2. Every check number inside a booklet of its account, and not above that booklet's last
    //    number (which would hand it out again).
    {
        // The numbers are parsed from their text; text that is not a number parses as 0.
        struct Booklet { qint64 begin, end, last; };
        QHash<QString, QList<Booklet>> booklets;
        QStringList found;
        for (const auto &r : rows(tr, QStringLiteral("SELECT ACCTNUM, BEGINNING, ENDING, LASTNUM FROM BOOKLETS"))) {
            const Booklet b{r[1].toString().toLongLong(), r[2].toString().toLongLong(), r[3].toString().toLongLong()};
            // last may run from begin - 1 (nothing handed out) to end: a booklet 1–100 allows 0 to
            // 100.
            if (b.last < b.begin - 1 || b.last > b.end)
                found << QStringLiteral("booklet %1-%2 of %3 has last number %4 outside it")
                             .arg(r[1].toString(), r[2].toString(), r[0].toString(), r[3].toString());
            booklets[r[0].toString()] << b;
        }
        for (const CheckRow &c : std::as_const(checkRows)) {
            const qint64 n = c.number.toLongLong();
            bool inside = false, handedOut = false;
            // Booklets are looked up by ACCTNUM alone; where two overlap, the last one holding the
            // number decides.
            for (const Booklet &b : booklets.value(c.acct)) {
                if (n >= b.begin && n <= b.end) {
                    inside = true;
                    // Booklet 1–100 with last number 40: check 40 was handed out, check 41 would
                    // be drawn again and is reported.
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
    // Keyed by DVNUM; the status and check number drive invariant 4.
    QHash<QString, Voucher> vouchers;
    for (const auto &r : rows(tr, QStringLiteral("SELECT DVNUM, STATUS, CHECKNUM FROM DV")))
        vouchers.insert(r[0].toString(), {r[1].toString(), r[2].toString()});
    struct Line { QString dvNum, name, status, checkNum; };
    QList<Line> lines;
    QHash<QString, QList<int>> linesOf;
    // Ordered by voucher and line so each voucher's indices in linesOf follow its line order.
    for (const auto &r : rows(tr, QStringLiteral("SELECT DVNUM, NAME, STATUS, CHECKNUM FROM DVPAYEES ORDER BY DVNUM, LINENUM"))) {
        // The index is taken before the append, so it is the position of the line appended next.
        linesOf[r[0].toString()] << int(lines.size());
        lines << Line{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
    }
    struct Ada { QString number, dvNum, payee; };
    QList<Ada> adas;
    for (const auto &r : rows(tr, QStringLiteral("SELECT ADANUM, DVNUM, PAYEE FROM ADA")))
        adas << Ada{r[0].toString(), r[1].toString(), r[2].toString()};

    // What pays each voucher (or payee line): checks that are not cancelled, and ADAs.
    const auto paymentKey = [&](const QString &dvNum, const QString &payee) {
        // Vouchers with payee lines are paid per line, keyed as voucher plus normalised payee
        // ("DV-7" with payee " acme " gives "DV-7|ACME"); others are keyed by voucher number
        // alone.
        return linesOf.contains(dvNum) ? dvNum + QLatin1Char('|') + payeeKey(payee) : dvNum;
    };
    // Cancelled checks and entries without a voucher are not payments.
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
        // A key with more than one payment is reported with all of them listed.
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
            // A check naming a voucher that is not on file is reported and checked no further.
            const auto v = vouchers.constFind(c.dvNum);
            if (v == vouchers.cend()) {
                found << QStringLiteral("check %1 names voucher %2, which is not on file").arg(c.number, c.dvNum);
                continue;
            }
            if (!paidStatuses.contains(v->status))
                found << QStringLiteral("check %1 pays voucher %2, whose status is \"%3\"").arg(c.number, c.dvNum, v->status);
            // A voucher without payee lines must carry the check's number itself; with lines, a
            // line with the same payee must carry it with status PRINTED.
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
        // The reverse direction, from each voucher to what pays it.
        for (auto v = vouchers.cbegin(); v != vouchers.cend(); ++v) {
            const QString &dv = v.key();
            // Outside the paid statuses, only vouchers without payee lines are checked, and only
            // for being paid anyway.
            if (!paidStatuses.contains(v->status)) {
                if (!linesOf.contains(dv) && payments.contains(dv))
                    found << QStringLiteral("voucher %1 is \"%2\" but paid by %3")
                                 .arg(dv, v->status, payments.value(dv).join(QLatin1String(", ")));
                continue;
            }
            if (!linesOf.contains(dv)) {
                // A recorded check number must name a check on file, not cancelled, that names
                // this voucher; without one, an ADA or other payment must exist.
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
            // Any paid status needs at least one paid line; PRINTED needs every line, so 2 of 3
            // paid lines under PRINTED is reported.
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
        // A line naming a check needs that check on file; a cancelled check is accepted, any other
        // must pay this voucher and payee.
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
        // The balance is recomputed as the beginning balance plus DEPO debits minus checks of any
        // status, both from BEGBALDATE (or all of them when it is NULL): 5,000,000 plus deposits
        // of 25,000.00 and 25,000.01 minus one check of 1,000 gives 5,049,000.01.
        for (const auto &r : rows(tr, QStringLiteral(
                 "SELECT A.BANKCODE, A.ACCTNUM, A.BALANCE, COALESCE(A.BEGBAL, 0) "
                 "+ COALESCE((SELECT SUM(T.DEBIT) FROM BANKTRANS T WHERE T.BANKCODE = A.BANKCODE AND T.ACCTNUM = A.ACCTNUM "
                 "   AND T.TRANCODE = 'DEPO' AND (A.BEGBALDATE IS NULL OR T.TRANDATE >= A.BEGBALDATE)), 0) "
                 "- COALESCE((SELECT SUM(C.AMOUNT) FROM CHECKS C WHERE C.BANKCODE = A.BANKCODE AND C.ACCTNUM = A.ACCTNUM "
                 "   AND (A.BEGBALDATE IS NULL OR C.CHECKDATE >= A.BEGBALDATE)), 0) FROM BANKACCOUNTS A"))) {
            // A NULL stored balance is compared as Money().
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
        // Numbers are compared across all ADAs, whatever their voucher.
        for (const Ada &a : std::as_const(adas))
            if (++seen[a.number] == 2)
                found << QStringLiteral("ADA number %1 stored twice").arg(a.number);
        verdict("every ADA number unique", found);
    }

    // 7. The RCI of each account equal to the sum of its checks.
    {
        QStringList found;
        // The range starts and ends today and widens to every valid check date, so it covers all
        // dated checks and today; undated checks do not widen it.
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
            // The report reads through the same transaction as the check list, so both see the
            // same rows.
            const reports::RciReport rci = reports::generateChecksIssued(tr, request);
            Money sum;
            int count = 0;
            // Summed over every check of the bank and account, cancelled ones included, and
            // compared with the report's total and row count.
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
        // Counts tracking rows per document number, whatever the document.
        for (const auto &r : rows(tr, QStringLiteral("SELECT DOCNUMBER FROM TRACKING")))
            ++tracked[r[0].toString()];
        // Every check needs exactly one; checks of two accounts sharing a number share one count.
        for (const CheckRow &c : std::as_const(checkRows))
            if (tracked.value(c.number) != 1)
                found << QStringLiteral("check %1 has %2 tracking rows").arg(c.number).arg(tracked.value(c.number));
        // A tracking row whose number no check on file carries is reported.
        for (auto it = tracked.cbegin(); it != tracked.cend(); ++it)
            if (!checkByNumber.contains(it.key()))
                found << QStringLiteral("tracking row for %1, which is not a check on file").arg(it.key());
        verdict("one tracking row for each check issued", found);
    }

    // 9. Every deposit committed still on file (no save replaced the day's lines with an older
    //    reading of them).
    {
        QStringList found;
        QHash<QString, int> onFile;
        // Joins the fields with '|', for example "LBP|ACCT-1|2024-05-02|Deposit|" followed by the
        // amount's plain text, so lines match only on all five.
        const auto key = [](const QString &bank, const QString &acct, const QDate &day, const QString &remarks,
                            const QString &amount) {
            return QStringList{bank, acct, day.toString(Qt::ISODate), remarks, amount}.join(QLatin1Char('|'));
        };
        // Trimmed so padded stored text compares equal to the deposits' own values.
        for (const auto &r : rows(tr, QStringLiteral("SELECT TRIM(BANKCODE), TRIM(ACCTNUM), TRANDATE, TRIM(REMARKS), DEBIT "
                                                     "FROM BANKTRANS WHERE TRANCODE = 'DEPO'")))
            ++onFile[key(r[0].toString(), r[1].toString(), r[2].toDate(), r[3].toString(), r[4].toMoney().toPlainString())];
        for (const Deposit &d : deposits) {
            // 0 means the line was lost; more than 1 means it was stored again.
            const int n = onFile.value(key(d.bank, d.acct, d.day, d.remarks, d.amount.toPlainString()));
            if (n != 1)
                found << QStringLiteral("deposit \"%1\" of %2 on %3 (%4) is on file %5 times")
                             .arg(d.remarks, d.acct, d.day.toString(Qt::ISODate), d.amount.toPlainString())
                             .arg(n);
        }
        verdict("every committed deposit still on file", found);
    }

    // 10. One audit row per change, where the database has the trail.
    if (!audit.trail)
        std::printf("  invariant %-66s %s\n", "one audit row per change", "not checked (no audit trail)");
    else
        verdict("one audit row per change", auditViolations(db, audit));

    // Committed only after the audit check, which reads through its own transactions.
    tr.commit();
    return all;
}

} // namespace soak
