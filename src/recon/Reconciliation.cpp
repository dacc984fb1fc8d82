/*
 * Keeps a bank account's statement lines, its book items (checks, ADAs and bank transactions) and
 * the matches between them in the database. importStatement refuses a file whose hash is already
 * stored and checks that the opening balance follows on from the previous statement. It takes line
 * ids from the generator in one block and skips lines whose key is already stored, then matches
 * the new lines in memory through matchLines, so each line is inserted once with its match and
 * memo kind. matchLines tries number and amount, then amount within the day window, then the memo
 * rules, and gives suggestions for what is left. matchByHand, recordInBook and unmatch change
 * single matches and respect certified months, and ReconClaim keeps a row lock open so that only
 * one workstation works on an account at a time.
 */
#include "recon/Reconciliation.h"
#include "banking/BankTransactions.h"
#include "core/Text.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QCryptographicHash>
#include <QHash>
#include <QMultiHash>
#include <algorithm>
#include <functional>

namespace recon {

using core::Money;

// Splits at the first space, and each part is trimmed: "  AB  12-34 " is trimmed to "AB  12-34",
// the space is found at 2, and the result is "AB" and "12-34". A line with no space becomes the
// whole trimmed text with an empty second part.
Account Account::fromLine(const QString &line)
{
    const QString t = line.trimmed();
    const qsizetype sp = t.indexOf(QLatin1Char(' '));
    if (sp < 0)
        return {t, QString()};
    return {t.left(sp).trimmed(), t.mid(sp + 1).trimmed()};
}

namespace {

// Writes one RECONLOG row stamped with the server's time. A matchId of 0 and an empty reason are
// stored as NULL, details are cut to 1000 characters and the reason to 250.
void log(fb::Transaction &tr, const Account &a, const QString &userId, const QString &action, qint64 matchId,
         const QString &details, const QString &reason = {})
{
    tr.execute(QStringLiteral("INSERT INTO RECONLOG (LOGID, BANKCODE, ACCTNUM, LOGTIME, USERID, ACTION, MATCHID, "
                              "DETAILS, REASON) VALUES (NEXT VALUE FOR RECON_GENR, ?, ?, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?)"),
               {a.bankCode, a.acctNum, userId, action, matchId ? fb::Param(matchId) : fb::Param(),
                details.left(1000), reason.isEmpty() ? fb::Param() : fb::Param(reason.left(250))});
}

// A statement prepared on its first run and run again with new parameters.
class Reused {
public:
    // Keeps the transaction by reference, so the transaction must outlive this object.
    Reused(fb::Transaction &tr, QString sql) : m_tr(tr), m_sql(std::move(sql)) {}
    // The first call prepares the query with these parameters, and later calls only reopen it with
    // new ones, so the SQL is parsed once however many rows are written.
    int run(const fb::Params &params)
    {
        if (!m_query)
            m_query = std::make_unique<fb::Query>(m_tr, m_sql, params);
        else
            m_query->reopen(params);
        // MatchWriter reads this result as the number of rows changed and expects exactly 1 when
        // it sets a line's match.
        return m_query->execute();
    }

private:
    fb::Transaction &m_tr;
    QString m_sql;
    std::unique_ptr<fb::Query> m_query;
};

// A check or ADA number as a bank writes it: leading zeros do not count.
QString numberKey(const QString &number)
{
    // Uppercased so that the case of a letter does not matter. The loop keeps at least one
    // character, so " 000123" gives "123" and "000" gives "0", not an empty key.
    QString n = number.trimmed().toUpper();
    while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    return n;
}

} // namespace

// Fields keep the defaults of AccountSettings when there is no row or a column is NULL. The
// mapping is replaced only when its text is not empty.
AccountSettings loadSettings(fb::Transaction &tr, const Account &a)
{
    AccountSettings s;
    fb::Query q(tr, QStringLiteral("SELECT MAPPING, DAYSBEFORE, DAYSAFTER, STALEDAYS FROM RECONSETTINGS "
                                   "WHERE BANKCODE = ? AND ACCTNUM = ?"),
                {a.bankCode, a.acctNum});
    if (q.next()) {
        if (!q[0].toString().isEmpty())
            s.mapping = ColumnMapping::fromText(q[0].toString());
        if (!q[1].isNull())
            s.daysBefore = q[1].toInt();
        if (!q[2].isNull())
            s.daysAfter = q[2].toInt();
        if (!q[3].isNull())
            s.staleDays = q[3].toInt();
    }
    return s;
}

void saveSettings(fb::Transaction &tr, const Account &a, const AccountSettings &s)
{
    // An upsert keyed on bank code and account number. A missing mapping is stored as NULL.
    tr.execute(QStringLiteral("UPDATE OR INSERT INTO RECONSETTINGS (BANKCODE, ACCTNUM, MAPPING, DAYSBEFORE, "
                              "DAYSAFTER, STALEDAYS) VALUES (?, ?, ?, ?, ?, ?) MATCHING (BANKCODE, ACCTNUM)"),
               {a.bankCode, a.acctNum, s.mapping ? fb::Param(s.mapping->toText()) : fb::Param(), s.daysBefore,
                s.daysAfter, s.staleDays});
}

namespace {
// One row links a memo kind to the code stored in the database and to the name shown to users.
struct MemoKindInfo {
    MemoKind kind;
    const char *code;
    const char *name;
};
// The three lookups below scan this table in order. A kind that is not in it gives an empty code
// and name.
const MemoKindInfo kMemoKinds[] = {
    {MemoKind::BankCharge, "CHARGE", "Bank charge"},
    {MemoKind::Interest, "INTEREST", "Interest"},
    {MemoKind::ReturnedCheck, "RETURNED", "Returned check"},
    {MemoKind::OtherDebit, "DEBIT", "Other debit memo"},
    {MemoKind::OtherCredit, "CREDIT", "Other credit memo"},
};
} // namespace

QString memoKindName(MemoKind kind)
{
    for (const MemoKindInfo &i : kMemoKinds)
        if (i.kind == kind)
            return QString::fromLatin1(i.name);
    return {};
}

QString memoKindCode(MemoKind kind)
{
    for (const MemoKindInfo &i : kMemoKinds)
        if (i.kind == kind)
            return QString::fromLatin1(i.code);
    return {};
}

// The code is trimmed but compared case-sensitively. An unknown code gives nullopt, and
// loadMemoRules drops such rows.
std::optional<MemoKind> memoKindFromCode(const QString &code)
{
    for (const MemoKindInfo &i : kMemoKinds)
        if (code.trimmed() == QLatin1String(i.code))
            return i.kind;
    return std::nullopt;
}

// Rules come back in RULENUM order. matchLines uses the first rule whose pattern fits, so this
// order decides which kind wins.
QList<MemoRule> loadMemoRules(fb::Transaction &tr, const Account &a)
{
    QList<MemoRule> rules;
    fb::Query q(tr, QStringLiteral("SELECT KIND, PATTERN FROM RECONMEMORULES WHERE BANKCODE = ? AND ACCTNUM = ? "
                                   "ORDER BY RULENUM"),
                {a.bankCode, a.acctNum});
    while (q.next())
        if (const std::optional<MemoKind> k = memoKindFromCode(q[0].toString()))
            rules << MemoRule{*k, q[1].toString()};
    return rules;
}

// Replaces every rule of the account. Blank patterns are skipped and RULENUM is renumbered without
// gaps: patterns "FEE", "" and "INT" are stored as 1 "FEE" and 2 "INT".
void saveMemoRules(fb::Transaction &tr, const Account &a, const QList<MemoRule> &rules)
{
    tr.execute(QStringLiteral("DELETE FROM RECONMEMORULES WHERE BANKCODE = ? AND ACCTNUM = ?"), {a.bankCode, a.acctNum});
    int n = 0;
    for (const MemoRule &r : rules)
        if (!r.pattern.trimmed().isEmpty())
            tr.execute(QStringLiteral("INSERT INTO RECONMEMORULES (BANKCODE, ACCTNUM, RULENUM, KIND, PATTERN) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {a.bankCode, a.acctNum, ++n, memoKindCode(r.kind), r.pattern.trimmed()});
}

// These codes are stored in RECONITEMS.ITEMKIND and form the prefix of the matched-item lookup in
// loadBookItems, so changing one cuts existing matches off from their items.
QString itemKindCode(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Check: return QStringLiteral("CHK");
    case ItemKind::Ada: return QStringLiteral("ADA");
    case ItemKind::BankTrans: return QStringLiteral("BTR");
    }
    return {};
}

QList<BookItem> loadBookItems(fb::Transaction &tr, const Account &a, const QDate &upTo)
{
    // An invalid upTo means no upper bound on the dates.
    const QDate last = upTo.isValid() ? upTo : QDate(9999, 12, 31);
    // Maps "KIND|key" to the match id stored in RECONITEMS, so each loaded item knows whether it
    // is matched. Items with no entry get 0.
    QHash<QString, qint64> matched;
    {
        fb::Query q(tr, QStringLiteral("SELECT ITEMKIND, ITEMKEY, MATCHID FROM RECONITEMS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                    {a.bankCode, a.acctNum});
        while (q.next())
            matched.insert(q[0].toString() + QLatin1Char('|') + q[1].toString(), q[2].toInt64());
    }
    QList<BookItem> items;
    auto add = [&](BookItem item) {
        item.matchId = matched.value(itemKindCode(item.kind) + QLatin1Char('|') + item.key, 0);
        items << item;
    };
    {
        // Cancelled checks carry 0.00 and are listed as cancelled so that a match to one is refused.
        fb::Query q(tr, QStringLiteral("SELECT CHECKNUM, CHECKDATE, PAYEE, AMOUNT, STATUS FROM CHECKS "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND CHECKDATE <= ? ORDER BY CHECKDATE, CHECKNUM"),
                    {a.bankCode, a.acctNum, last});
        while (q.next()) {
            // STATUS is compared without regard to case.
            const bool cancelled = q[4].toString().compare(QLatin1String("CANCELLED"), Qt::CaseInsensitive) == 0;
            const Money amount = q[3].toMoney();
            // A zero check that is not cancelled is left out. A cancelled one is kept, so that a
            // match to it can be refused with a clear message.
            if (amount.isZero() && !cancelled)
                continue;
            add({ItemKind::Check, q[0].toString(), q[1].toDate(), q[0].toString(), q[2].toString(), amount, false,
                 cancelled});
        }
    }
    {
        // ADADATE is cast to a date, so an ADA of the last day counts whatever its time. Unlike
        // checks, zero ADAs are not skipped.
        fb::Query q(tr, QStringLiteral("SELECT ADANUM, ADADATE, PAYEE, AMOUNT, STATUS FROM ADA "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND CAST(ADADATE AS DATE) <= ? "
                                       "ORDER BY ADADATE, ADANUM"),
                    {a.bankCode, a.acctNum, last});
        while (q.next()) {
            const bool cancelled = q[4].toString().compare(QLatin1String("CANCELLED"), Qt::CaseInsensitive) == 0;
            add({ItemKind::Ada, q[0].toString(), q[1].toDate(), q[0].toString(), q[2].toString(), q[3].toMoney(), false,
                 cancelled});
        }
    }
    {
        fb::Query q(tr, QStringLiteral("SELECT TRANDATE, LINENUM, REMARKS, DEBIT, CREDIT FROM BANKTRANS "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND TRANDATE <= ? ORDER BY TRANDATE, LINENUM"),
                    {a.bankCode, a.acctNum, last});
        while (q.next()) {
            // The key is the ISO day, a slash and the line number of that day.
            const QString key = q[0].toDate().toString(Qt::ISODate) + QLatin1Char('/') + QString::number(q[1].toInt());
            const Money debit = q[3].toMoney(), credit = q[4].toMoney();
            // A row with both a debit and a credit gives two items, with "/D" and "/C" added so
            // the keys stay distinct. The debit is an outflow and the credit an inflow.
            const bool both = !debit.isZero() && !credit.isZero();
            if (!debit.isZero())
                add({ItemKind::BankTrans, both ? key + QStringLiteral("/D") : key, q[0].toDate(), QString(),
                     q[2].toString(), debit, true});
            if (!credit.isZero())
                add({ItemKind::BankTrans, both ? key + QStringLiteral("/C") : key, q[0].toDate(), QString(),
                     q[2].toString(), credit, false});
        }
    }
    return items;
}

// Lines come back ordered by bank date, statement and line number, which is the order in which
// matchLines lets them take items. A NULL MATCHID becomes 0.
QList<StoredLine> loadLines(fb::Transaction &tr, const Account &a, const QDate &upTo)
{
    QList<StoredLine> lines;
    fb::Query q(tr, QStringLiteral("SELECT LINEID, STMTID, LINENUM, BANKDATE, REFERENCE, DESCRIPTION, DEBIT, CREDIT, "
                                   "MEMOKIND, MATCHID FROM RECONLINES WHERE BANKCODE = ? AND ACCTNUM = ? "
                                   "AND BANKDATE <= ? ORDER BY BANKDATE, STMTID, LINENUM"),
                {a.bankCode, a.acctNum, upTo.isValid() ? upTo : QDate(9999, 12, 31)});
    while (q.next())
        lines << StoredLine{q[0].toInt64(), q[1].toInt64(), q[2].toInt(), q[3].toDate(), q[4].toString(),
                            q[5].toString(), q[6].toMoney(), q[7].toMoney(), q[8].toString(),
                            q[9].isNull() ? 0 : q[9].toInt64()};
    return lines;
}

// When the bank supplies an id, the key is "ID:" and at most 76 characters of it. Otherwise the
// key is the first 16 bytes of a SHA-256 hash over date, debit, credit, uppercased reference and
// occurrence, written as 32 hex characters. Two identical lines in one file get occurrences 1 and
// 2, and so different keys.
QString lineKey(const StatementLine &line, int occurrence)
{
    if (!line.bankId.trimmed().isEmpty())
        return QStringLiteral("ID:") + line.bankId.trimmed().left(76);
    const QString text = line.bankDate.toString(Qt::ISODate) + QLatin1Char('|') + line.debit.toPlainString()
                         + QLatin1Char('|') + line.credit.toPlainString() + QLatin1Char('|')
                         + line.reference.trimmed().toUpper() + QLatin1Char('|') + QString::number(occurrence);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(16).toHex());
}

// Hashes the whole file. When the same account already has a statement with that hash, it throws
// StatementError naming the earlier source and import time. Otherwise it returns the hex hash for
// storing.
QString refuseKnownFile(fb::Transaction &tr, const Account &a, const QByteArray &fileBytes)
{
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex());
    QList<fb::Value> row;
    if (fb::selectOne(tr, QStringLiteral("SELECT SOURCEFILE, IMPORTEDAT FROM RECONSTATEMENTS "
                                         "WHERE BANKCODE = ? AND ACCTNUM = ? AND SHA256 = ?"),
                      {a.bankCode, a.acctNum, sha}, row))
        throw StatementError(0, QStringLiteral("this file was imported already (as \"%1\" on %2)")
                                    .arg(row[0].toString(), row[1].toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"))));
    return sha;
}

// --- Matching ------------------------------------------------------------------------------------

namespace {

struct NewMatch {
    QList<int> lines;      // indexes into the unmatched lines
    QList<int> items;      // indexes into the book items
    QString rule;
    int score;
};

// Stores matches with statements prepared once, drawing match numbers from the sequence in blocks.
class MatchWriter {
public:
    // Prepares its three statements lazily through Reused. The Account is held by reference and
    // must outlive the writer.
    MatchWriter(fb::Transaction &tr, const Account &a, QString userId)
        : m_tr(tr), m_account(a), m_userId(std::move(userId)),
          m_match(tr, QStringLiteral("INSERT INTO RECONMATCHES (MATCHID, BANKCODE, ACCTNUM, METHOD, RULENAME, SCORE, "
                                     "AMOUNT, MATCHEDBY, MATCHEDAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP)")),
          m_item(tr, QStringLiteral("INSERT INTO RECONITEMS (BANKCODE, ACCTNUM, ITEMKIND, ITEMKEY, MATCHID, BOOKDATE, "
                                    "AMOUNT) VALUES (?, ?, ?, ?, ?, ?, ?)")),
          m_line(tr, QStringLiteral("UPDATE RECONLINES SET MATCHID = ? WHERE LINEID = ? AND BANKCODE = ? "
                                    "AND ACCTNUM = ? AND MATCHID IS NULL"))
    {
    }

    qint64 store(const QString &method, const QString &rule, int score, Money amount, const QList<qint64> &lineIds,
                 const QList<const BookItem *> &items)
    {
        // m_next and m_end both start at 0, so the first store fetches a block. GEN_ID advances
        // the shared generator by 256 and returns the new value: from 1000 it returns 1256, m_end
        // becomes 1257 and ids 1001 to 1256 are handed out. Ids left over when the writer is
        // destroyed are never used.
        if (m_next == m_end) {
            constexpr int kBlock = 256;
            QList<fb::Value> row;
            fb::selectOne(m_tr, QStringLiteral("SELECT GEN_ID(RECON_GENR, %1) FROM RDB$DATABASE").arg(kBlock), {}, row);
            m_end = row[0].toInt64() + 1;
            m_next = m_end - kBlock;
        }
        const qint64 id = m_next++;
        const Account &a = m_account;
        // The writes go in the order match, items, lines. A line that is already matched or
        // belongs to another account changes no row, and the error below is thrown after the match
        // and item rows have been inserted in this transaction.
        m_match.run({id, a.bankCode, a.acctNum, method, rule.isEmpty() ? fb::Param() : fb::Param(rule), score, amount,
                     m_userId});
        for (const BookItem *item : items)
            m_item.run({a.bankCode, a.acctNum, itemKindCode(item->kind), item->key, id, item->bookDate, item->amount});
        for (qint64 lineId : lineIds)
            if (m_line.run({id, lineId, a.bankCode, a.acctNum}) != 1)
                throw ReconError(QStringLiteral("Statement line %1 is matched already or is not of account %2.")
                                     .arg(lineId).arg(a.line()));
        return id;
    }

private:
    fb::Transaction &m_tr;
    const Account &m_account;
    QString m_userId;
    Reused m_match;
    Reused m_item;
    Reused m_line;
    qint64 m_next = 0;
    qint64 m_end = 0;
};

bool withinWindow(const QDate &bankDate, const QDate &bookDate, const AccountSettings &s)
{
    // For example, with daysBefore 3 and daysAfter 5 and a book item on day 10, a bank date of day
    // 14 gives 4 and is inside the window, while day 6 gives -4 and is outside.
    const qint64 d = bookDate.daysTo(bankDate);   // positive: the bank posted after the book date
    return d >= -s.daysBefore && d <= s.daysAfter;
}

// At most this many deposits are tried together for one bank credit, among this many nearest ones,
// so the search stays small however many equal amounts there are.
constexpr int kLargestSet = 3;
constexpr int kSetCandidates = 12;

// Proposals for a line the rules left: the same amount and direction (nearest first), the number
// with another amount, and for a credit a few deposits of the day window that add up to it.
QList<Suggestion> suggestionsFor(const StoredLine &l, Money amount, bool credit, const QList<BookItem> &items,
                                 const QList<bool> &taken, const QMultiHash<qint64, int> &sameAmount,
                                 const QHash<QString, int> (&byNumber)[2], const AccountSettings &settings)
{
    QList<Suggestion> mine;
    // Same-direction items of any kind with equal amount within 45 days either way. The score is
    // 90 minus the distance capped at 40: 0 days gives 90, 10 days gives 80 and 45 days gives 50.
    for (int i : sameAmount.values(amount.raw())) {
        const qint64 days = qAbs(items.at(i).bookDate.daysTo(l.bankDate));
        if (!taken[i] && days <= 45)
            mine << Suggestion{l.lineId, {items.at(i)}, int(90 - std::min<qint64>(days, 40)),
                               QStringLiteral("same amount, %1 days apart").arg(days)};
    }
    // Only for debits: the reference is looked up among checks and then ADAs. Such an item is
    // proposed at score 50 only when its amount differs, because an equal amount already came from
    // the loop above.
    if (!credit)
        for (const auto &index : byNumber) {
            const int i = index.value(numberKey(l.reference), -1);
            if (i >= 0 && !taken[i] && items.at(i).amount != amount)
                mine << Suggestion{l.lineId, {items.at(i)}, 50,
                                   QStringLiteral("number matches, amount differs by %1")
                                       .arg((amount - items.at(i).amount).toDisplayString())};
        }
    // Candidates are unmatched, untaken inflow bank transactions strictly smaller than the line
    // and inside the day window. Because each one is smaller, a single deposit can never fill the
    // amount alone.
    if (credit) {
        QList<int> near;
        for (int i = 0; i < items.size(); ++i)
            if (!taken[i] && !items.at(i).matchId && items.at(i).inflow && items.at(i).kind == ItemKind::BankTrans
                && items.at(i).amount < amount && withinWindow(l.bankDate, items.at(i).bookDate, settings))
                near << i;
        // Sorted nearest first and cut to 12, so the search below walks at most 12 + 66 + 220
        // subsets of one to three deposits.
        std::sort(near.begin(), near.end(), [&](int x, int y) {
            return qAbs(items.at(x).bookDate.daysTo(l.bankDate)) < qAbs(items.at(y).bookDate.daysTo(l.bankDate));
        });
        near = near.mid(0, kSetCandidates);
        QList<int> chosen;
        // A depth-first search that uses each candidate at most once, in nearest-first order, and
        // stops at the first set of two or three that sums exactly. For a line of 500 with
        // candidates 300, 250 and 200, it takes 300, skips 250 because it exceeds the remaining
        // 200, then takes 200 and reaches 0.
        std::function<bool(int, Money)> search = [&](int from, Money left) {
            if (left.isZero())
                return chosen.size() >= 2;
            if (chosen.size() == kLargestSet)
                return false;
            for (int k = from; k < near.size(); ++k) {
                if (items.at(near[k]).amount > left)
                    continue;
                chosen << near[k];
                if (search(k + 1, left - items.at(near[k]).amount))
                    return true;
                chosen.removeLast();
            }
            return false;
        };
        if (search(0, amount)) {
            Suggestion s{l.lineId, {}, 70, QStringLiteral("%1 deposits add up to it").arg(chosen.size())};
            for (int i : chosen)
                s.items << items.at(i);
            mine << s;
        }
    }
    // Best score first, and at most three are kept. std::sort is not stable, so the order among
    // equal scores is not fixed.
    std::sort(mine.begin(), mine.end(), [](const Suggestion &x, const Suggestion &y) { return x.score > y.score; });
    return mine.mid(0, 3);
}

} // namespace

namespace {

// The fixed rules over the unmatched lines, in order. Lines whose ids are in `pending` are not
// stored yet: their match and memo kind are only set on them, for the caller to insert them so.
MatchSummary matchLines(fb::Transaction &tr, const Account &a, const QString &userId, QList<StoredLine> &lines,
                        const QSet<qint64> &pending)
{
    // Book items are loaded with no date limit, so a line can match an item of any day.
    const AccountSettings settings = loadSettings(tr, a);
    const QList<MemoRule> rules = loadMemoRules(tr, a);
    QList<BookItem> items = loadBookItems(tr, a);

    // Only unmatched, uncancelled items are indexed. QHash::insert replaces, so when two items
    // share a number key, the one loaded later wins.
    QHash<QString, int> byNumber[2];     // checks, ADAs by number key
    QMultiHash<qint64, int> byAmount[2]; // bank transactions by amount: [0] outflow, [1] inflow
    for (int i = 0; i < items.size(); ++i) {
        const BookItem &it = items.at(i);
        if (it.matchId || it.cancelled)
            continue;
        if (it.kind == ItemKind::BankTrans)
            byAmount[it.inflow ? 1 : 0].insert(it.amount.raw(), i);
        else
            byNumber[it.kind == ItemKind::Ada ? 1 : 0].insert(numberKey(it.number), i);
    }
    // Unlike byAmount, this index also holds checks and ADAs, but it only feeds the suggestions.
    QMultiHash<qint64, int> anyByAmount[2];   // every unmatched item by amount: [0] outflow, [1] inflow
    for (int i = 0; i < items.size(); ++i)
        if (!items.at(i).matchId && !items.at(i).cancelled)
            anyByAmount[items.at(i).inflow ? 1 : 0].insert(items.at(i).amount.raw(), i);
    // Marks items claimed during this run, because their in-memory matchId stays 0 after a match.
    QList<bool> taken(items.size(), false);
    MatchSummary summary;
    // Only lines already stored are updated here. The memo kind of a pending line is set in memory
    // alone.
    Reused markMemo(tr, QStringLiteral("UPDATE RECONLINES SET MEMOKIND = ? WHERE LINEID = ?"));
    MatchWriter writer(tr, a, userId);

    for (StoredLine &l : lines) {
        if (l.matchId)
            continue;
        // A line with both a credit and a debit is treated as a credit of its credit amount.
        const bool credit = !l.credit.isZero();
        const Money amount = credit ? l.credit : l.debit;
        int found = -1;
        QString rule;
        // The first rule applies only to debits with a reference. Checks are tried before ADAs,
        // and both the number key and the exact amount must agree.
        if (!credit && !l.reference.trimmed().isEmpty()) {
            for (int k = 0; k < 2 && found < 0; ++k) {
                const int i = byNumber[k].value(numberKey(l.reference), -1);
                if (i >= 0 && !taken[i] && items.at(i).amount == amount) {
                    found = i;
                    rule = k == 0 ? QStringLiteral("check number and amount") : QStringLiteral("ADA number and amount");
                }
            }
        }
        // The second rule takes bank transactions of the same amount and direction inside the
        // window. The nearest by days wins, and on equal distance the earlier book date wins.
        if (found < 0) {
            qint64 best = -1;
            for (int i : byAmount[credit ? 1 : 0].values(amount.raw())) {
                if (taken[i] || !withinWindow(l.bankDate, items.at(i).bookDate, settings))
                    continue;
                const qint64 distance = qAbs(items.at(i).bookDate.daysTo(l.bankDate));
                if (found < 0 || distance < best || (distance == best && items.at(i).bookDate < items.at(found).bookDate)) {
                    found = i;
                    best = distance;
                }
            }
            if (found >= 0)
                rule = credit ? QStringLiteral("deposit amount within the day window")
                              : QStringLiteral("debit memo amount within the day window");
        }
        // A pending line passes no line id, so no UPDATE is run for it. Its matchId is only set in
        // memory, for importStatement to insert.
        if (found >= 0) {
            taken[found] = true;
            l.matchId = writer.store(QStringLiteral("AUTO"), rule, 100, amount,
                                     pending.contains(l.lineId) ? QList<qint64>() : QList<qint64>{l.lineId},
                                     {&items.at(found)});
            ++summary.matched;
            continue;
        }
        // The first rule whose pattern occurs in the description, ignoring case, gives the kind.
        // When no rule fits, the memo is empty, which clears a kind the line had before.
        QString memo;
        for (const MemoRule &r : rules)
            if (l.description.contains(r.pattern, Qt::CaseInsensitive)) {
                memo = memoKindCode(r.kind);
                break;
            }
        // The database is written only when the kind changes.
        if (memo != l.memoKind) {
            if (!pending.contains(l.lineId))
                markMemo.run({memo.isEmpty() ? fb::Param() : fb::Param(memo), l.lineId});
            l.memoKind = memo;
        }
        if (!memo.isEmpty()) {
            ++summary.memos;
            continue;
        }
        // A line is counted as left to match only when it has neither a match nor a memo kind.
        ++summary.leftToMatch;
        summary.suggestions << suggestionsFor(l, amount, credit, items, taken, anyByAmount[credit ? 1 : 0],
                                              byNumber, settings);
    }
    // A run that changed nothing writes no log entry.
    if (summary.matched || summary.memos)
        log(tr, a, userId, QStringLiteral("AUTOMATCH"), 0,
            QStringLiteral("%1 matched, %2 bank memos").arg(summary.matched).arg(summary.memos));
    return summary;
}

} // namespace

MatchSummary autoMatch(fb::Transaction &tr, const Account &a, const QString &userId)
{
    // Every stored line of the account, with none pending.
    QList<StoredLine> lines = loadLines(tr, a);
    return matchLines(tr, a, userId, lines, {});
}

ImportResult importStatement(fb::Transaction &tr, const Account &a, const ParsedStatement &st,
                             const QByteArray &fileBytes, const ImportOptions &options)
{
    // Runs before anything is written, so a repeated file leaves no trace.
    const QString sha = refuseKnownFile(tr, a, fileBytes);
    {
        QList<fb::Value> row;
        // Compares with the closing balance of the latest statement that ends before this one
        // begins. The check applies only when such a statement exists and this file states an
        // opening balance, and acceptBalanceGap turns it off.
        if (fb::selectOne(tr, QStringLiteral("SELECT FIRST 1 CLOSEBAL, LASTDATE FROM RECONSTATEMENTS "
                                             "WHERE BANKCODE = ? AND ACCTNUM = ? AND LASTDATE < ? "
                                             "ORDER BY LASTDATE DESC, STMTID DESC"),
                          {a.bankCode, a.acctNum, st.firstDate()}, row)
            && st.opening && row[0].toMoney() != *st.opening && !options.acceptBalanceGap)
            throw StatementError(0, QStringLiteral("the opening balance %1 differs from the closing balance %2 of the "
                                                   "statement up to %3")
                                        .arg(st.opening->toDisplayString(), row[0].toMoney().toDisplayString(),
                                             row[1].toDate().toString(QStringLiteral("MM/dd/yyyy"))));
    }

    ImportResult result;
    // Balances missing from the file are stored as zero.
    result.statementId = tr.nextValue(QStringLiteral("RECON_GENR"));
    tr.execute(QStringLiteral("INSERT INTO RECONSTATEMENTS (STMTID, BANKCODE, ACCTNUM, FIRSTDATE, LASTDATE, OPENBAL, "
                              "CLOSEBAL, SOURCEFILE, SHA256, IMPORTEDBY, IMPORTEDAT) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP)"),
               {result.statementId, a.bankCode, a.acctNum, st.firstDate(), st.lastDate(), st.opening.value_or(Money()),
                st.closing.value_or(Money()), options.sourceName.right(260), sha, options.userId});

    // What is stored already of these dates: keys to skip, and date-and-amount twins to show.
    QSet<QString> knownKeys;
    // Both sets hold only stored lines within this statement's dates.
    QMultiHash<QString, QString> twins;   // "date|debit|credit" -> reference
    {
        fb::Query q(tr, QStringLiteral("SELECT LINEKEY, BANKDATE, DEBIT, CREDIT, REFERENCE FROM RECONLINES "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND BANKDATE BETWEEN ? AND ?"),
                    {a.bankCode, a.acctNum, st.firstDate(), st.lastDate()});
        while (q.next()) {
            knownKeys.insert(q[0].toString());
            twins.insert(q[1].toDate().toString(Qt::ISODate) + QLatin1Char('|') + q[2].toMoney().toPlainString()
                             + QLatin1Char('|') + q[3].toMoney().toPlainString(),
                         q[4].toString().toUpper());
        }
    }
    // Counts lines of this file by date, amounts and uppercased reference, giving lineKey the
    // occurrence numbers 1, 2, and so on.
    QHash<QString, int> occurrences;
    Reused insert(tr, QStringLiteral("INSERT INTO RECONLINES (LINEID, STMTID, LINENUM, BANKCODE, ACCTNUM, BANKDATE, "
                                        "REFERENCE, DESCRIPTION, DEBIT, CREDIT, RUNBAL, LINEKEY, MEMOKIND, MATCHID) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    qint64 nextId = 0;
    {
        QList<fb::Value> row;
        // Reserves one id for every line of the file at once. With 10 lines and a returned value
        // of 510, ids 501 to 510 are used, and ids of skipped lines stay unused.
        fb::selectOne(tr, QStringLiteral("SELECT GEN_ID(RECON_GENR, %1) FROM RDB$DATABASE").arg(st.lines.size()), {}, row);
        nextId = row[0].toInt64() - st.lines.size() + 1;
    }
    // The new lines are matched before they are stored, so each is written once, with its match.
    QList<StoredLine> lines = loadLines(tr, a);
    QSet<qint64> pending;
    QList<const StatementLine *> sources;
    QStringList keys;
    int number = 0;
    for (const StatementLine &l : st.lines) {
        ++number;
        const QString base = l.bankDate.toString(Qt::ISODate) + QLatin1Char('|') + l.debit.toPlainString()
                             + QLatin1Char('|') + l.credit.toPlainString();
        const int occurrence = ++occurrences[base + QLatin1Char('|') + l.reference.trimmed().toUpper()];
        const QString key = lineKey(l, occurrence);
        if (knownKeys.contains(key)) {
            ++result.skippedKnown;
            continue;
        }
        // A stored line with the same date and amounts but none with this reference makes this
        // line look alike. It is reported but still imported.
        const QList<QString> refs = twins.values(base);
        if (!refs.isEmpty() && !refs.contains(l.reference.trimmed().toUpper()))
            result.lookAlike << l;
        // number counts skipped lines too, so LINENUM is the line's position in the file.
        StoredLine stored{nextId++, result.statementId, number, l.bankDate, l.reference.left(60),
                          l.description.left(250), l.debit, l.credit, QString(), 0};
        pending.insert(stored.lineId);
        lines << stored;
        sources << &l;
        keys << key;
        ++result.imported;
    }
    log(tr, a, options.userId, QStringLiteral("IMPORT"), 0,
        QStringLiteral("%1: %2 lines imported, %3 already stored").arg(options.sourceName).arg(result.imported)
            .arg(result.skippedKnown));
    result.matching = matchLines(tr, a, options.userId, lines, pending);
    // n is the index of the first new line. This relies on matchLines leaving the list's order
    // alone, so that lines, sources and keys stay aligned.
    for (int i = 0, n = int(lines.size()) - int(sources.size()); i < sources.size(); ++i) {
        const StoredLine &l = lines.at(n + i);
        insert.run({l.lineId, l.statementId, l.lineNumber, a.bankCode, a.acctNum, l.bankDate, l.reference,
                    l.description, l.debit, l.credit, sources.at(i)->balance, keys.at(i),
                    l.memoKind.isEmpty() ? fb::Param() : fb::Param(l.memoKind),
                    l.matchId ? fb::Param(l.matchId) : fb::Param()});
    }
    return result;
}

namespace {

// The month of the latest certification of the account covering date, if any.
std::optional<std::pair<int, int>> certifiedMonthCovering(fb::Transaction &tr, const Account &a, const QDate &date)
{
    // Months are compared as YY * 12 + MM. The date counts as covered when any certified month at
    // or after its own exists, and the earliest such month is returned.
    QList<fb::Value> row;
    if (!fb::selectOne(tr, QStringLiteral("SELECT FIRST 1 YY, MM FROM RECONCERTS WHERE BANKCODE = ? AND ACCTNUM = ? "
                                          "AND CERTIFIEDBY IS NOT NULL AND (YY * 12 + MM) >= ? "
                                          "ORDER BY YY, MM"),
                       {a.bankCode, a.acctNum, date.year() * 12 + date.month()}, row))
        return std::nullopt;
    return std::make_pair(row[0].toInt(), row[1].toInt());
}

} // namespace

qint64 matchByHand(fb::Transaction &tr, const Account &a, const QList<qint64> &lineIds, const QList<ItemRef> &refs,
                   const QString &userId)
{
    // A match needs at least one line and one item.
    if (lineIds.isEmpty() || refs.isEmpty())
        throw ReconError(QStringLiteral("Choose at least one statement line and one book item to match."));
    // The lines and items as stored now, read in this transaction.
    Money bankSide;
    QDate latest;
    // Each line is locked and must belong to the account and be unmatched. The bank side adds
    // credits and subtracts debits, and the latest bank date is kept for the certification check.
    for (qint64 id : lineIds) {
        QList<fb::Value> row;
        if (!fb::selectOne(tr, QStringLiteral("SELECT DEBIT, CREDIT, MATCHID, BANKDATE FROM RECONLINES WHERE LINEID = ? "
                                              "AND BANKCODE = ? AND ACCTNUM = ? WITH LOCK"),
                           {id, a.bankCode, a.acctNum}, row))
            throw ReconError(QStringLiteral("A chosen statement line is not of account %1.").arg(a.line()));
        if (!row[2].isNull())
            throw ReconError(QStringLiteral("A chosen statement line is matched already."));
        bankSide += row[1].toMoney() - row[0].toMoney();
        if (!latest.isValid() || row[3].toDate() > latest)
            latest = row[3].toDate();
    }
    // Items are read again inside this transaction, so a match made meanwhile is seen.
    const QList<BookItem> all = loadBookItems(tr, a);
    QList<const BookItem *> chosen;
    Money bookSide;
    for (const ItemRef &r : refs) {
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&r](const BookItem &b) { return b.kind == r.kind && b.key == r.key; });
        if (it == all.end())
            throw ReconError(QStringLiteral("%1 %2 is not a book item of account %3.").arg(itemKindCode(r.kind), r.key, a.line()));
        if (it->cancelled)
            throw ReconError(QStringLiteral("%1 %2 is cancelled and cannot be matched.")
                                 .arg(r.kind == ItemKind::Ada ? QStringLiteral("ADA") : QStringLiteral("Check"), r.key));
        if (it->matchId)
            throw ReconError(QStringLiteral("%1 %2 is matched already.").arg(itemKindCode(r.kind), r.key));
        chosen << &*it;
        // Inflows count as positive and outflows as negative. A check of 1,000 against a bank
        // debit of 1,000 gives -1,000 on both sides.
        bookSide += it->inflow ? it->amount : -it->amount;
    }
    if (bankSide != bookSide)
        throw ReconError(QStringLiteral("The statement lines add up to %1 and the book items to %2: a match needs "
                                        "equal sides.")
                             .arg(bankSide.toDisplayString(), bookSide.toDisplayString()));
    // Only the latest date among the chosen lines is checked.
    if (const auto month = certifiedMonthCovering(tr, a, latest))
        throw ReconError(QStringLiteral("The statement of %1/%2 is certified: its lines cannot be matched any more.")
                             .arg(month->second, 2, 10, QLatin1Char('0')).arg(month->first));
    // The match amount is stored as a positive value.
    const Money amount = bankSide.isNegative() ? -bankSide : bankSide;
    qint64 id = 0;
    // Only database errors are translated here. A ReconError from an already matched line passes
    // through unchanged.
    try {
        id = MatchWriter(tr, a, userId).store(QStringLiteral("MANUAL"), QString(), 0, amount, lineIds, chosen);
    } catch (const fb::Error &) {
        // Another workstation matched one of the items first (the item's primary key).
        throw ReconError(QStringLiteral("A chosen item was matched by another workstation meanwhile."));
    }
    log(tr, a, userId, QStringLiteral("MATCH"), id,
        QStringLiteral("%1 lines, %2 items, %3").arg(lineIds.size()).arg(chosen.size()).arg(amount.toDisplayString()));
    return id;
}

void recordInBook(fb::Transaction &tr, const Account &a, qint64 lineId, const QString &userId)
{
    QList<fb::Value> row;
    // The line is locked and must belong to the account and be unmatched.
    if (!fb::selectOne(tr, QStringLiteral("SELECT BANKDATE, DESCRIPTION, MEMOKIND, DEBIT, CREDIT, MATCHID FROM RECONLINES "
                                          "WHERE LINEID = ? AND BANKCODE = ? AND ACCTNUM = ? WITH LOCK"),
                       {lineId, a.bankCode, a.acctNum}, row))
        throw ReconError(QStringLiteral("The statement line is not of account %1.").arg(a.line()));
    if (!row[5].isNull())
        throw ReconError(QStringLiteral("The statement line is matched already."));
    const QDate day = row[0].toDate();
    const std::optional<MemoKind> kind = memoKindFromCode(row[2].toString());
    QString remarks = row[1].toString();
    // The memo kind's name is put in front of the description, for example "Bank charge: ", and
    // the remarks are cut to 50 characters when added to the book.
    if (kind)
        remarks = memoKindName(*kind) + QStringLiteral(": ") + remarks;
    // Adds the line to the day's bank transactions in the books, passing the list as it was stored
    // together with the new list.
    const QList<banking::BankTransLine> stored = banking::loadBankTransactions(tr, a.bankCode, a.acctNum, day);
    QList<banking::BankTransLine> lines = stored;
    lines << banking::BankTransLine{remarks.left(50), row[4].toMoney(), row[3].toMoney()};
    banking::saveBankTransactions(tr, a.bankCode, a.acctNum, day, lines, stored);
    // A nonzero credit makes the new item an inflow, and then its amount is the credit.
    const bool credit = !row[4].toMoney().isZero();
    // The key is built like loadBookItems keys, with the new count of the day's lines as the line
    // number.
    const BookItem item{ItemKind::BankTrans, day.toString(Qt::ISODate) + QLatin1Char('/') + QString::number(lines.size()),
                        day, QString(), remarks, credit ? row[4].toMoney() : row[3].toMoney(), credit};
    const qint64 id = MatchWriter(tr, a, userId).store(QStringLiteral("MEMO"), kind ? memoKindName(*kind) : QString(), 100,
                                                       item.amount, {lineId}, {&item});
    log(tr, a, userId, QStringLiteral("BOOKED"), id, remarks);
}

void unmatch(fb::Transaction &tr, const Account &a, qint64 matchId, const QString &userId, bool isTreasurer,
             const QString &reason)
{
    QList<fb::Value> row;
    // The count is 0 when the match is gone or has no line of this account.
    if (!fb::selectOne(tr, QStringLiteral("SELECT MAX(BANKDATE), COUNT(*) FROM RECONLINES WHERE MATCHID = ? "
                                          "AND BANKCODE = ? AND ACCTNUM = ?"),
                       {matchId, a.bankCode, a.acctNum}, row)
        || row[1].toInt() == 0)
        throw ReconError(QStringLiteral("The match no longer exists: another workstation may have undone it."));
    const QDate date = row[0].toDate();
    // For a certified month, only the treasurer may undo a match, and only with a reason. For
    // example, a month whose only revision 1 is certified gets revision 2 carrying the reason,
    // while a month whose latest revision 2 is uncertified gets nothing new.
    if (const auto month = certifiedMonthCovering(tr, a, date)) {
        if (!isTreasurer)
            throw ReconError(QStringLiteral("The statement of %1/%2 is certified: only the treasurer can undo its "
                                            "matches.").arg(month->second, 2, 10, QLatin1Char('0')).arg(month->first));
        if (reason.trimmed().isEmpty())
            throw ReconError(QStringLiteral("Give the reason for undoing a match of a certified statement."));
        // A new, not yet certified revision of every certified month from the line's month on.
        tr.execute(QStringLiteral(
                       "INSERT INTO RECONCERTS (BANKCODE, ACCTNUM, YY, MM, REVISION, REASON) "
                       "SELECT C.BANKCODE, C.ACCTNUM, C.YY, C.MM, MAX(C.REVISION) + 1, ? FROM RECONCERTS C "
                       "WHERE C.BANKCODE = ? AND C.ACCTNUM = ? AND (C.YY * 12 + C.MM) >= ? "
                       "GROUP BY C.BANKCODE, C.ACCTNUM, C.YY, C.MM "
                       "HAVING MAX(CASE WHEN C.CERTIFIEDBY IS NULL THEN C.REVISION ELSE 0 END) < MAX(C.REVISION)"),
                   {reason.trimmed().left(250), a.bankCode, a.acctNum, date.year() * 12 + date.month()});
    }
    // Lines are cleared, then item rows and the match are deleted, all by match id alone. The
    // account was checked by the count above.
    tr.execute(QStringLiteral("UPDATE RECONLINES SET MATCHID = NULL WHERE MATCHID = ?"), {matchId});
    tr.execute(QStringLiteral("DELETE FROM RECONITEMS WHERE MATCHID = ?"), {matchId});
    tr.execute(QStringLiteral("DELETE FROM RECONMATCHES WHERE MATCHID = ?"), {matchId});
    log(tr, a, userId, QStringLiteral("UNMATCH"), matchId, QString(), reason);
}

// --- Claims --------------------------------------------------------------------------------------

ReconClaim::ReconClaim(fb::Database &db, const Account &a, const QString &userId, const QString &station)
{
    {
        // Makes sure a lock row exists, using a short transaction of its own that is committed at
        // once.
        fb::Transaction setup(db);
        setup.start();
        try {
            setup.execute(QStringLiteral("INSERT INTO RECONLOCKS (BANKCODE, ACCTNUM) SELECT ?, ? FROM RDB$DATABASE "
                                         "WHERE NOT EXISTS (SELECT 1 FROM RECONLOCKS WHERE BANKCODE = ? AND ACCTNUM = ?)"),
                          {a.bankCode, a.acctNum, a.bankCode, a.acctNum});
            setup.commit();
        } catch (const fb::Error &) {
            // Another workstation made the row at the same moment.
        }
    }
    // This transaction stays open for the claim's whole life and holds the row lock, so another
    // workstation's locking select fails with a database error.
    m_tr = std::make_unique<fb::Transaction>(db);
    m_tr->start();
    try {
        QList<fb::Value> row;
        fb::selectOne(*m_tr, QStringLiteral("SELECT BANKCODE FROM RECONLOCKS WHERE BANKCODE = ? AND ACCTNUM = ? WITH LOCK"),
                      {a.bankCode, a.acctNum}, row);
    } catch (const fb::Error &) {
        // Without the lock, m_tr is empty, so isHeld is false, and m_holder tells who holds the
        // claim, read in a separate transaction.
        m_tr.reset();
        fb::Transaction read(db);
        read.start();
        QList<fb::Value> who;
        if (fb::selectOne(read, QStringLiteral("SELECT USERID, STATION, SINCE FROM RECONCLAIMS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                          {a.bankCode, a.acctNum}, who))
            m_holder = QStringLiteral("%1 on %2 since %3")
                           .arg(who[0].toString(), who[1].toString(),
                                who[2].toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm")));
        else
            m_holder = QStringLiteral("another workstation");
        return;
    }
    // Records the holder in a separate committed transaction so other workstations can read it.
    // The row is not deleted on release and is overwritten by the next claim.
    fb::Transaction who(db);
    who.start();
    who.execute(QStringLiteral("UPDATE OR INSERT INTO RECONCLAIMS (BANKCODE, ACCTNUM, USERID, STATION, SINCE) "
                               "VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP) MATCHING (BANKCODE, ACCTNUM)"),
                {a.bankCode, a.acctNum, userId, station.left(100)});
    who.commit();
}

ReconClaim::~ReconClaim()
{
    // Releasing in the destructor ends the lock when the claim goes out of scope.
    release();
}

bool ReconClaim::isHeld() const
{
    return m_tr != nullptr;
}

void ReconClaim::release()
{
    // Can be called more than once: after the first call m_tr is empty.
    if (!m_tr)
        return;
    try {
        // Rolling back ends the transaction and with it the row lock. Nothing was written in it.
        m_tr->rollback();
    } catch (const fb::Error &) {
        // A lost connection ends the claim by itself.
    }
    m_tr.reset();
}

} // namespace recon
