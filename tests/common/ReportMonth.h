#pragma once
// A realistic month of treasury data for the report tests, generated from a seed (the same seed
// gives the same database): November 2026 on two accounts, with what makes reports hard to file:
//   - at least 1,000 checks (about 720 per account), dated over the month's working days;
//   - cancelled checks (payee and status "CANCELLED", amount 0.00) whose voucher a later check paid;
//   - vouchers of several payee lines, each paid by a check of its own; checks paid by ADA (ADA rows
//     and the check's advice number);
//   - checks without a responsibility center, centers and allotment classes the expenditures
//     template does not list;
//   - 25-character voucher numbers, 100-character payees, long particulars and remarks, and
//     amounts up to 999,999,999.99;
//   - vouchers with every withholding tax type (a padded type, an unknown type);
//   - bank transactions (deposits and debit memos) on both accounts;
//   - booklets received before and within the month, a booklet missing from the register (a gap)
//     and checks whose numbers lie in no booklet of their account.
#include <QDate>
#include <QString>
#include <QStringList>

namespace fb { class Database; }

namespace reportmonth {

inline const QString kBankA = QStringLiteral("LBP");
inline const QString kAcctA = QStringLiteral("0012-3456-78");
inline const QString kBankB = QStringLiteral("DBP");
inline const QString kAcctB = QStringLiteral("0045-6789-01");
inline QString accountA() { return kBankA + QLatin1Char(' ') + kAcctA; }
inline QString accountB() { return kBankB + QLatin1Char(' ') + kAcctB; }
inline constexpr int kYear = 2026;
inline constexpr int kMonth = 11;

// What the generator made, for the tests' expectations.
struct Summary {
    int checks = 0;                 // every check written in the month, both accounts
    int cancelled = 0;              // of them cancelled
    QStringList cancelledVouchers;  // the vouchers of the cancelled checks (paid again later)
    QStringList uncoveredChecks;    // check numbers that lie in no booklet of their account
    QStringList centerClassesOutsideTemplate;   // "center-class" keys the template does not list
    int adas = 0;
    int bankTransactions = 0;
    QString longPayee;              // one 100-character payee
    QString longVoucher;            // one 25-character voucher number
    QString formulaPayee;           // a payee that a spreadsheet would take for a formula
};

// Fills a full-schema database (TestDatabase::FullSchema) with the month. Commits.
Summary fill(fb::Database &db, quint32 seed = 20261130);

// The settings file the report tool reads (organisation's heading lines, footer kind).
void writeSettings(const QString &path);

} // namespace reportmonth
