#pragma once
#include "core/Money.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Transaction; }

namespace checks {

// One row of the queue of vouchers ready for payment: a voucher, or one unpaid payee line of a
// voucher that pays several payees.
struct QueueRow {
    QString dvNum;
    QDate dvDate;
    QString payee;
    QString respCenter;
    std::optional<core::Money> amount;   // none when any term of the net amount is null
    QString remarks;                     // the voucher's particulars
    QString allotmentClass;
    int lineNum = 0;                     // the payee line (DVPAYEES.LINENUM); 0 for a whole voucher
};

} // namespace checks

// Its members move by their bytes (QString, QDate, a 64-bit amount): a growing list of thousands of
// queue rows is moved as a block.
Q_DECLARE_TYPEINFO(checks::QueueRow, Q_RELOCATABLE_TYPE);

namespace checks {

// The status of a voucher ready for payment: "MAYOR_APPROVED" when DVAPPROVAL is "MAYOR",
// otherwise "APPROVED".
QString readyStatus(fb::Transaction &tr);

// The vouchers with the ready status and no check number, and the vouchers with status
// "CHECK_PRINTED" that still have a payee line without a check number, ordered by DV number:
// - a voucher without payee lines gives one row with its payee and net amount (AMOUNT less
//   TRANSTAXAMT, INCOMETAXAMT, RECOUP, RETENTION, BUSINESSTAX and OTHERS);
// - a voucher with payee lines gives one row per line without a check number, in line order, with
//   the line's name and amount.
// The allotment class is the first non-empty OBRD.ALLOTMENTCLASS of the voucher's OBRNUM.
// The vouchers, their payee lines and allotment classes are read in one statement.
QList<QueueRow> loadVoucherQueue(fb::Transaction &tr);

// Whether text contains the typed search text, ignoring case. The typed text is matched as the
// middle of a LIKE pattern: "%" stands for any run of characters and "_" for any one character.
bool containsLike(const QString &text, const QString &typed);

} // namespace checks
