#pragma once
#include "core/Money.h"
#include <QDate>
#include <QString>
#include <optional>

namespace fb { class Transaction; }

// Advices to debit account (ADA): a voucher paid by an instruction to the bank instead of a check.
// Each function runs in the caller's transaction, which the caller commits, or rolls back on any
// exception so that nothing of a refused or failed ADA is left behind.
namespace checks {

inline const QString kAdaNotOnFile = QStringLiteral("The ADA number you entered is not on file.");

// The values of one ADA as the record page holds them.
struct AdaEntry {
    QString adaNum;          // empty: the next number of the sequence ADANUM_GENR
    QString bankCode;
    QString acctNum;
    QDate adaDate;
    QString payee;
    core::Money amount;
    QString sig1, sig1Pos, sig2, sig2Pos;
    QString dvNum;
    QString respCenter;      // required, but not stored: the ADA table has no column for it
    QString remarks;
};

// An ADA as stored.
struct StoredAda : AdaEntry {
    QString status;
};

// The first failing field test of a new ADA, in the order the user is told, or empty when the
// fields pass: bank, payee, responsibility center, amount (above zero and within what the amount
// in words can write).
QString adaValidationFailure(const AdaEntry &ada);

// An ADA number as stored: at least five digits, zero-padded ("00001"); longer numbers unchanged.
QString adaNumberText(qint64 number);

// The words label of the record page: "***" + the amount in words (trimmed) + " ONLY***"; empty
// when the amount has no words.
QString adaWordsLabel(core::Money amount);

// Stores a new ADA. In order:
//   1. an empty ada.adaNum receives the next number of ADANUM_GENR (adaNumberText); it stays in
//      ada.adaNum when a later step fails, since the sequence does not give it back;
//   2. the ADA row is inserted (STATUS left null); a number already on file throws fb::Error
//      saying so;
//   3. the voucher ada.dvNum, when there is one, is marked paid: the voucher itself ("PRINTED")
//      when the ADA pays its own payee (names compared trimmed, in any letter case); otherwise the
//      payee line of this payee ("PRINTED"), and the voucher once no line waits any more (a line
//      without a status still waits). The ADA number is written nowhere in the voucher;
//   4. the account's balance is recomputed (ADAs do not count in it).
// A voucher, or the payee line, that has already been paid (it carries the number of a check that
// was not cancelled, or is "PRINTED"; a voucher also when "CHECK_PRINTED" or "RELEASED") is refused
// with an fb::Error that names the voucher, and so is a voucher (or an account) for which another
// workstation is storing a payment at the same moment. A voucher number that matches no voucher
// stores the ADA and changes nothing else.
void saveAda(fb::Transaction &tr, AdaEntry &ada);

// The ADA with this number (trimmed), or nothing when it is not on file.
std::optional<StoredAda> loadAda(fb::Transaction &tr, const QString &adaNum);

} // namespace checks
