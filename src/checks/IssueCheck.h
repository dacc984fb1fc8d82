#pragma once
#include "checks/CheckRecord.h"
#include "fb/Value.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace fb { class Error; class Transaction; }

namespace checks {

inline const QString kCheckNumberUsed = QStringLiteral("Check number already used.");

// The first failing field test of a new check, in the order the user is told, or empty when the
// fields pass: bank, check number, payee, allotment class, responsibility center, amount (above
// zero and within what the amount in words can write).
QString validationFailure(const CheckEntry &check);

// What the clerk is asked to confirm before a new check is issued, one sentence each; empty when
// nothing is unusual: an amount above the voucher's (the payee line's amount when the check pays
// one of the voucher's payee lines, else the voucher's AMOUNT), and an account balance that the
// check would take below zero (the stored balance less the check's amount).
QStringList issueWarnings(fb::Transaction &tr, const CheckEntry &check);

// "Voucher <dvNum> is already paid by check <checkNum>." or, without a check number (paid by an
// ADA), "Voucher <dvNum> is already paid."
QString voucherPaidText(const QString &dvNum, const QString &checkNum);

// voucherPaidText() followed by "The check was not issued."
QString alreadyPaidMessage(const QString &dvNum, const QString &checkNum);

// The SQL condition that the row of this table (DV or DVPAYEES, named so in the statement) is not
// paid: it names only a cancelled check (cancelling leaves the number on the payee lines), or no
// check and is not "PRINTED" (a row "PRINTED" without a check number was paid by an ADA, or is a
// voucher whose payee lines are all paid).
QString unpaidCondition(const QString &table);

// Marks one payee line of voucher dvNum paid, in the caller's transaction: STATUS "PRINTED" and
// CHECKNUM checkNum (the paying check's number; empty for an ADA). The line is `line` when given
// (above 0, as the queue row named it), otherwise the first unpaid line of this payee (names
// compared trimmed, in any letter case): two lines for one person are two payments, and one payment
// marks one of them. Returns the line marked, or 0 when there is no such line (nothing to mark). A
// line that is paid already (the named line, or every line of this payee) throws refusal(the number
// of the check that paid it, empty when an ADA did); the update carries the unpaid condition, so
// that of two workstations paying the line at once only one succeeds.
int markPayeeLinePaid(fb::Transaction &tr, const QString &dvNum, const QString &payee, int line,
                      const QString &checkNum, const std::function<fb::Error(const QString &paidBy)> &refusal);

// True when CHECKS already has a row with this number.
bool checkNumberUsed(fb::Transaction &tr, const QString &checkNum);

// Stores a new check in the caller's transaction, which the caller commits (or rolls back on any
// exception, so that nothing of the check is left behind). In order:
//   1. AUTORELEASE is read;
//   2. the voucher becomes "CHECK_PRINTED";
//   3. one payee line of the voucher is marked "PRINTED" with the check number: the line
//      check.payeeLine when given, else the first unpaid line of this payee (names compared trimmed,
//      in any letter case);
//   4. the voucher becomes "PRINTED": with the check number when it has no payee lines or the check
//      pays the voucher's own payee (and no line was named); without it when it pays one of several
//      payees and every payee line is "PRINTED" (a line without a status is still unpaid);
//   5. one TRACKING row is written;
//   6. the booklet lastNumberRead was drawn from is locked (see lockDrawnBooklet): workstations
//      issuing from one booklet wait for one another here rather than collide on the number, and
//      hold the booklet only for steps 7 to 9 and the commit;
//   7. the CHECKS row is inserted (empty status; released today when AUTORELEASE is "Y", otherwise
//      the zero release date of an unreleased check);
//   8. the booklet advances from lastNumberRead to the check number (see advanceBooklet);
//   9. the account's balance is recomputed, last, so that the account's row, which every payment
//      from the account locks, is held until the commit only.
// A number another workstation stored first (also when both passed the uniqueness test before either
// committed) throws fb::Error with the text kCheckNumberUsed. A voucher, or a payee line of this
// payee, that is already paid (by a check not cancelled, or by an ADA) throws fb::Error with
// alreadyPaidMessage(); the updates of steps 2 and 3 carry that condition, so that a voucher paid
// by another workstation after this one read its queue is not paid twice; one that another
// workstation is paying at this moment throws "Voucher <dvNum> is being paid at another workstation.
// The check was not issued." (a lock conflict's code). now stamps TRANLOG and WRITETIME.
void issueCheck(fb::Transaction &tr, const CheckEntry &check, const QString &lastNumberRead,
                const QDateTime &now = QDateTime::currentDateTime());

// Runs a statement that writes the number of a CHECKS row and returns the rows changed. A violation
// of the key (the number belongs to another check) is raised as fb::Error with kCheckNumberUsed.
int writeCheckNumber(fb::Transaction &tr, const QString &sql, const fb::Params &params);

} // namespace checks
