#pragma once
#include "banking/BankRecords.h"
#include "core/Money.h"
#include <QDate>
#include <QHash>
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
// The characters each text column (CHAR or VARCHAR) of table holds, by column name; empty when
// there is no such table. Entry fields are limited to them, or their texts checked against them, so
// that a longer text is never cut without a word nor reaches the server.
QHash<QString, int> textColumnLengths(fb::Transaction &tr, const QString &table);

// A text of a record page, its caption and the column that stores it.
struct StoredText {
    QString caption;
    QString text;
    QString column;
};
// The refusal of the first text longer than its column holds ("\"Payee\" is 520 characters long;
// at most 500 can be stored. Please shorten it."), or empty when all fit; a column without a
// length in lengths is not checked. For fields that take any length (a long text pasted in, or
// brought from a wider column, stays whole until it is refused here).
QString tooLongForColumns(const QList<StoredText> &texts, const QHash<QString, int> &lengths);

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
