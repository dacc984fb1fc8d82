#pragma once
#include "core/Money.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace fb { class Transaction; }

// Advices to debit account (ADA): a voucher paid by an instruction to the bank instead of a check.
// Each function runs in the caller's transaction, which the caller commits, or rolls back on any
// exception so that nothing of a refused or failed ADA is left behind.
namespace checks {

inline const QString kAdaNotOnFile = QStringLiteral("The ADA number you entered is not on file.");
inline const QString kAdaCancelled = QStringLiteral("CANCELLED");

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
    QString respCenter;      // required; stored with the ADA (RESPCENTER)
    QString remarks;
    // The voucher's payee line (DVPAYEES.LINENUM) this new ADA pays, as the queue row gave it; 0
    // when the ADA was not started from a payee line. Stored as PAYEELINE: the line the ADA paid.
    int payeeLine = 0;
};

// An ADA as stored.
struct StoredAda : AdaEntry {
    QString status;          // "CANCELLED" once cancelled, otherwise empty
    QString cancelReason;    // the cancellation: reason, server account and moment
    QString cancelledBy;
    QDateTime cancelledAt;

    bool cancelled() const { return status == kAdaCancelled; }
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
//   2. the voucher ada.dvNum, when there is one, is marked paid: the voucher itself ("PRINTED")
//      when the ADA pays its own payee (names compared trimmed, in any letter case); otherwise one
//      payee line ("PRINTED", as markPayeeLinePaid marks it: ada.payeeLine when given, else the first
//      unpaid line of this payee), and the voucher once no line waits any more (a line without a
//      status still waits). The ADA number is written nowhere in the voucher;
//   3. the ADA row is inserted (STATUS left null; PAYEELINE the line marked, null for none); a
//      number already on file throws fb::Error saying so;
//   4. the account's balance is recomputed (ADAs do not count in it).
// A voucher, or the payee line, that has already been paid (it carries the number of a check that
// was not cancelled, or is "PRINTED"; a voucher also when "CHECK_PRINTED" or "RELEASED") is refused
// with an fb::Error that names the voucher, and so is a voucher (or an account) for which another
// workstation is storing a payment at the same moment. A voucher number that matches no voucher
// stores the ADA and changes nothing else.
void saveAda(fb::Transaction &tr, AdaEntry &ada);

// The ADA with this number (trimmed), or nothing when it is not on file.
std::optional<StoredAda> loadAda(fb::Transaction &tr, const QString &adaNum);

// Whether the user logged in on this transaction's connection may cancel ADAs: the server
// administrator, and every user whose role lists "Checks" (the entry from which checks are written
// and cancelled). The user is the one the server knows for the connection, never one the caller
// names; USERS.USERID is compared with it in any letter case.
bool mayCancelAda(fb::Transaction &tr);
inline const QString kAdaCancelRightEntry = QStringLiteral("Checks");

// Cancels the stored ADA adaNum, on what is stored when the caller's transaction runs (the caller
// commits; on any exception it rolls back and nothing is left changed). In order:
//   1. the reason is required (trimmed, at most data::kAdaCancelReasonLength characters);
//   2. the user must have the right (mayCancelAda);
//   3. the ADA must be on file and not cancelled; its row becomes STATUS "CANCELLED" with the reason,
//      the server account and the server's current moment (so an ADA of a month that is closed
//      cancels today). The amount stays in the row for the record; the account balance does not
//      count ADAs and is not touched;
//   4. the voucher returns to the queue as a cancelled check's voucher does: a voucher that the ADA
//      paid itself (its own payee) gets the ready status and an empty check number again; for a
//      voucher of several payees exactly the payee line this ADA marked paid (PAYEELINE; for an ADA
//      stored before the column, its payee's lines paid without a check) is unpaid again, and a voucher that was fully paid goes back to
//      "CHECK_PRINTED" while checks still pay some of its lines, otherwise to the ready status.
//      A voucher that is no longer marked paid by this ADA is left as it is.
// Refusals are fb::Errors with the texts below; an ADA that another workstation is cancelling (or
// changing) at the same moment is refused with kAdaBeingCancelled.
void cancelAda(fb::Transaction &tr, const QString &adaNum, const QString &reason);

inline const QString kAdaCancelReasonRequired = QStringLiteral("Please enter the reason for cancelling the ADA.");
QString adaCancelReasonTooLong();                       // "The reason may have at most 200 characters."
inline const QString kAdaCancelNotAllowed = QStringLiteral("You are not allowed to cancel ADAs.");
QString adaAlreadyCancelled(const QString &adaNum);     // "ADA 00007 has already been cancelled."
QString adaBeingCancelled(const QString &adaNum);       // another workstation is changing it now

} // namespace checks
