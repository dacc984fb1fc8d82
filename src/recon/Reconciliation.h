#pragma once
// The bank side of an account and its reconciliation with the book: imported statements and their
// lines, matches between statement lines and book items (checks, ADAs, bank transactions), the
// account's reconciliation settings, and who is reconciling an account now.
//
// Every function runs in the caller's transaction and never commits, so an import, a match or an
// unmatch is stored whole or not at all.
#include "core/Money.h"
#include "recon/StatementFile.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace fb { class Database; class Transaction; }

namespace recon {

// A refused reconciliation action (a match of unequal sides, an unmatch without the right, ...).
class ReconError : public std::runtime_error {
public:
    explicit ReconError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct Account {
    QString bankCode;
    QString acctNum;
    // "LBP 0012-1034-56" as the account lists show it.
    static Account fromLine(const QString &line);
    QString line() const { return bankCode + QLatin1Char(' ') + acctNum; }
};

// What an account keeps for reconciliation.
struct AccountSettings {
    std::optional<ColumnMapping> mapping;   // the CSV/xlsx mapping saved at the last import
    int daysBefore = 3;     // a bank line may be dated up to this many days before its book item
    int daysAfter = 5;      //   or up to this many days after it
    int staleDays = 180;    // checks older than this at the month's end are stale
};
AccountSettings loadSettings(fb::Transaction &tr, const Account &account);
void saveSettings(fb::Transaction &tr, const Account &account, const AccountSettings &settings);

// A description rule for bank memos: an unmatched line whose description contains the pattern
// (case ignored) is that kind of reconciling item.
enum class MemoKind { BankCharge, Interest, ReturnedCheck, OtherDebit, OtherCredit };
QString memoKindName(MemoKind kind);            // "Bank charge", "Interest", ...
QString memoKindCode(MemoKind kind);            // "CHARGE", "INTEREST", "RETURNED", "DEBIT", "CREDIT"
std::optional<MemoKind> memoKindFromCode(const QString &code);
struct MemoRule {
    MemoKind kind;
    QString pattern;
};
QList<MemoRule> loadMemoRules(fb::Transaction &tr, const Account &account);
void saveMemoRules(fb::Transaction &tr, const Account &account, const QList<MemoRule> &rules);

// --- Book items ----------------------------------------------------------------------------------

enum class ItemKind { Check, Ada, BankTrans };
QString itemKindCode(ItemKind kind);   // "CHK", "ADA", "BTR"

struct BookItem {
    ItemKind kind;
    QString key;        // check or ADA number; for a bank transaction "yyyy-mm-dd/line"
    QDate bookDate;
    QString number;     // check or ADA number, empty for a bank transaction
    QString text;       // payee or remarks
    core::Money amount; // always positive
    bool inflow;        // a deposit or credit memo; checks, ADAs and debit memos flow out
    bool cancelled = false;
    qint64 matchId = 0; // 0 while not matched
};

// The account's book items dated up to `upTo` (every date when invalid): checks of a positive
// amount, ADAs not cancelled, and bank transactions with a debit or a credit (a line with both
// gives two items, keys ending "/D" and "/C").
QList<BookItem> loadBookItems(fb::Transaction &tr, const Account &account, const QDate &upTo = {});

// --- Statements and lines ----------------------------------------------------------------------

struct StoredLine {
    qint64 lineId = 0;
    qint64 statementId = 0;
    int lineNumber = 0;
    QDate bankDate;
    QString reference;
    QString description;
    core::Money debit;
    core::Money credit;
    QString memoKind;    // code of a memo rule that marked it, empty otherwise
    qint64 matchId = 0;
};
QList<StoredLine> loadLines(fb::Transaction &tr, const Account &account, const QDate &upTo = {});

struct ImportOptions {
    QString userId;
    QString sourceName;          // the file's name as the clerk chose it
    bool acceptBalanceGap = false;  // the clerk confirmed an opening balance unlike the last closing
};

struct Suggestion {
    qint64 lineId;
    QList<BookItem> items;
    int score;          // 0..100
    QString reason;
};

struct MatchSummary {
    int matched = 0;         // lines cleared by the fixed rules
    int memos = 0;           // lines marked by a memo rule
    int leftToMatch = 0;     // lines of the account not matched and not memos
    QList<Suggestion> suggestions;
};

struct ImportResult {
    qint64 statementId = 0;
    int imported = 0;
    int skippedKnown = 0;              // lines whose key is already stored (an overlapping statement)
    QList<StatementLine> lookAlike;    // new lines with a stored twin of the same date and amount
    MatchSummary matching;
};

// The key of a line: the bank's own id when given, else a hash of date, amount, reference and the
// line's place among the lines of the statement that share them.
QString lineKey(const StatementLine &line, int occurrence);

// Refuses (StatementError on line 0) a file imported before for the account, by its SHA-256; gives
// the hash otherwise. Called before a file is read, and again by importStatement().
QString refuseKnownFile(fb::Transaction &tr, const Account &account, const QByteArray &fileBytes);

// Stores a checked statement for the account, then matches automatically. Refuses (StatementError
// on line 0) a file stored before (same SHA-256 for the account), and an opening balance unlike the
// closing balance of the account's latest statement unless acceptBalanceGap.
ImportResult importStatement(fb::Transaction &tr, const Account &account, const ParsedStatement &statement,
                             const QByteArray &fileBytes, const ImportOptions &options);

// --- Matching ------------------------------------------------------------------------------------

// The fixed rules, over every unmatched line of the account: a debit whose reference is a check (or
// ADA) number of the account with the same amount clears it; a credit clears a deposit or credit
// memo, and a debit a debit memo, of the same amount booked within the account's day window (the
// nearest date first); memo rules mark what is left; every other line gets suggestions, never
// applied.
MatchSummary autoMatch(fb::Transaction &tr, const Account &account, const QString &userId);

struct ItemRef {
    ItemKind kind;
    QString key;
    bool operator==(const ItemRef &) const = default;
};

// Matches lines with book items by hand. Refused when a side is empty, when the sides' totals
// differ, for a cancelled check or ADA, for an item or line already matched or not of the account.
qint64 matchByHand(fb::Transaction &tr, const Account &account, const QList<qint64> &lineIds,
                   const QList<ItemRef> &items, const QString &userId);

// Records an unmatched statement line in the book as a bank transaction of its day, a credit as a
// deposit or credit memo and a debit as a debit memo (the clerk confirms first), and matches the two.
// Refused for a line matched already.
void recordInBook(fb::Transaction &tr, const Account &account, qint64 lineId, const QString &userId);

// Undoes a match. A match in a month whose statement is certified needs the treasurer and a reason,
// and makes a new revision of that month's certification.
void unmatch(fb::Transaction &tr, const Account &account, qint64 matchId, const QString &userId,
             bool isTreasurer, const QString &reason);

// --- Who is reconciling --------------------------------------------------------------------------

// Holds the account for one workstation: while the holder's connection keeps the claim, another
// workstation's claim fails and tells who holds it. The claim ends with release(), the destructor,
// or the holder's connection.
class ReconClaim {
public:
    // Claims the account on db in a transaction of its own. When another workstation holds it,
    // isHeld() is false and holder() says who ("CLERK on ws-04 since 12/17/2026 09:12").
    ReconClaim(fb::Database &db, const Account &account, const QString &userId, const QString &station);
    ~ReconClaim();
    bool isHeld() const;
    const QString &holder() const { return m_holder; }
    void release();

private:
    std::unique_ptr<fb::Transaction> m_tr;
    QString m_holder;
};

} // namespace recon
