#pragma once
#include "checks/CheckRecord.h"
#include <QString>
#include <optional>

namespace fb { class Transaction; }

// Changes of stored checks: opening, cancelling, corrections, the format of a reprint, attaching a
// voucher, and the check number written on a voucher by hand. Each runs in the caller's transaction,
// which the caller commits. None writes tracking or history rows.
namespace checks {

// The CHECKS row with this number, or nothing.
std::optional<StoredCheck> loadCheck(fb::Transaction &tr, const QString &checkNum);

// "RELEASED " with the release date, time and receiver; empty while the check is unreleased
// (no release time).
QString releaseLine(const StoredCheck &check);

enum class CancelResult {
    Cancelled,          // the check is cancelled and its voucher is ready for payment again
    NotStored,          // no check has this number: nothing changed
    AlreadyCancelled,   // cancelled before: nothing changed
};

// Cancels the stored check: PAYEE and STATUS "CANCELLED", AMOUNT, GROSS, WTAX5, WTAX3, WTAX2 and WTAX1
// 0.00 (WTAX8, WTAX10, RETENTION and LD stay). The voucher's payee line that the check paid gets an
// empty check number and no status, so that it is listed for payment again, while the voucher's
// other lines stay paid; the voucher (the DVNUM stored with the check) gets an empty check number and the ready status when none of its lines stays
// paid, else "CHECK_PRINTED". The account's balance is recomputed; the booklet is left alone.
// A number with no check, or a check cancelled before, changes nothing: the voucher may have been
// paid by another check meanwhile. A check that another workstation is printing or changing at this
// moment throws fb::Error kCheckBusy.
CancelResult cancelCheck(fb::Transaction &tr, const QString &checkNum);

// Saves the corrected fields of the check opened as opened (its values as they were read when it
// was opened), the number itself included; TRANLOG becomes the moment followed by " updated".
// Status, format, write time and release data stay; a corrected number is carried to the voucher
// and the payee line that held the old one when the check still pays the same voucher, so that they
// stay paid by this check and a later cancel frees them; nothing else of the voucher, and neither booklet
// nor tracking, is touched; the balance of the check's account (of both accounts, when the account changed) is
// recomputed. Nothing is written, and fb::Error is thrown, when: the corrected check
// has no date (kCheckDateRequired); the new number belongs to another check (kCheckNumberUsed);
// the check is no longer on file (kCheckNotOnFile); another workstation is printing or changing it
// at this moment (kCheckBusy); it is cancelled (kCorrectCancelledCheck); or
// another workstation changed its values since it was opened (kCheckChangedSinceOpened), since
// writing the values on screen would undo that change.
void saveCorrections(fb::Transaction &tr, const StoredCheck &opened, const CheckEntry &check,
                     const QDateTime &now = QDateTime::currentDateTime());

inline const QString kCheckDateRequired = QStringLiteral("Please enter the check date.");
inline const QString kCorrectCancelledCheck =
    QStringLiteral("This check has been cancelled. The corrections were not saved.");
inline const QString kCheckChangedSinceOpened =
    QStringLiteral("This check was changed on another workstation after it was opened. "
                   "The corrections were not saved; open the check again.");
inline const QString kCheckNotOnFile = QStringLiteral("The check number you entered is not on file.");
// A cancel or a correction of a check that another workstation is printing or changing right now
// (its row is locked) is refused so, and nothing is changed.
inline const QString kCheckBusy =
    QStringLiteral("This check is being printed or changed on another workstation. Nothing was changed; "
                   "please try again.");

// Before a check is printed (after its issue, or again): reads the stored check in the caller's
// transaction, locking its row so that no cancel or correction of another workstation commits while
// the print is prepared, and refuses with fb::Error, so that nothing is printed or written, a check
// that: is cancelled (kPrintCancelledCheck); is no longer on file under its number, or whose values or
// status another workstation changed since it was shown as shown (kPrintChangedCheck); is being
// changed on another workstation at this moment (kPrintCheckBusy); or differs in number, account,
// date, payee or amount from what the screen shows, corrections typed and not saved
// (kPrintUnsavedCorrections). The format is not compared: the reprint itself records it.
void refuseChangedCheck(fb::Transaction &tr, const StoredCheck &shown, const CheckEntry &onScreen);

inline const QString kPrintCancelledCheck = QStringLiteral("This check has been cancelled. It was not printed.");
inline const QString kPrintChangedCheck =
    QStringLiteral("This check was changed on another workstation after it was shown. "
                   "It was not printed; open the check again.");
inline const QString kPrintCheckBusy =
    QStringLiteral("This check is being changed on another workstation. It was not printed; please try again.");
inline const QString kPrintUnsavedCorrections =
    QStringLiteral("The check on the screen differs from the stored check. "
                   "Save the corrections before printing; the check was not printed.");

// A reprint records the chosen format (empty for the account's own layout) and nothing else.
void storeFormatCode(fb::Transaction &tr, const QString &checkNum, const QString &formatCode);

// Attaches a voucher number to a check stored without one.
void attachVoucher(fb::Transaction &tr, const QString &checkNum, const QString &dvNum);

// Writes a check number (written by hand, outside this program) on a voucher: DV.CHECKNUM only.
void setVoucherCheckNumber(fb::Transaction &tr, const QString &dvNum, const QString &checkNum);

} // namespace checks
