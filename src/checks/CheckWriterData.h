#pragma once
#include "banking/BankRecords.h"
#include "core/Money.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Transaction; }

// The smaller reads of the check window, each in the caller's transaction.
namespace checks {

// FUNDCODE of the account ("" when the account is not found).
QString accountFundCode(fb::Transaction &tr, const QString &bankCode, const QString &acctNum);
// The signatories of an account in the order the database gives them.
QList<banking::Signatory> accountSignatories(fb::Transaction &tr, const QString &acctNum);
// The characters the text column table.column holds (CHAR or VARCHAR), or 0 when the table has no
// such column. Entry fields are limited to it, so that a longer text never reaches the server.
int textColumnLength(fb::Transaction &tr, const QString &table, const QString &column);
// The refusal of a payee longer than the column holds (columnLength, 0 when unknown): "The payee has
// 520 characters; at most 500 can be stored. Please shorten it."; empty when it fits. The payee
// field takes any length, so that a long name pasted in is never cut without a word.
QString payeeTooLong(const QString &payee, int columnLength);
// The voucher number proposed for an account: fund code, "-", year and month of the day, "-"
// ("100-2024-03-"), which the user completes.
QString voucherPrefix(const QString &fundCode, const QDate &day);

// What a voucher chosen in "Select Payee" brings to the new check.
struct VoucherWithholding {
    QString particulars;
    QString respCenter;
    core::Money wtax8, wtax5, wtax3, wtax2, wtax1, retention;   // 0 when empty
};
std::optional<VoucherWithholding> voucherWithholding(fb::Transaction &tr, const QString &dvNum);

// The "Select Payee" list: vouchers with status "APPROVED" and an empty (not null) check number,
// by DV number, with the gross amount and the payee in upper case.
struct PayeeChoice {
    QString dvNum;
    QString payee;
    core::Money amount;
};
QList<PayeeChoice> selectPayeeList(fb::Transaction &tr);

} // namespace checks
