#pragma once
// The bank cash book without windows: every movement of one account since its beginning balance,
// with the running balance, built over the caller's transaction; its printed layout; and the
// filling of its workbook.
#include "core/Money.h"
#include "print/Report.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

namespace reports {

struct CashBookRow {
    enum class Kind { BeginningBalance, Check, BankTransaction };
    Kind kind = Kind::Check;
    QDate date;
    QString particulars;                 // "BEGINNING BALANCE"; check number and payee; remarks
    std::optional<core::Money> debit;    // nothing when the column is NULL
    std::optional<core::Money> credit;
    core::Money balance;                 // after this row
    QString checkNum;                    // check rows only
    bool isBankTransaction() const { return kind == Kind::BankTransaction; }   // Type "T"
};

struct CashBook {
    QList<CashBookRow> rows;   // by date, then check number (rows without a number first)
    core::Money totalDebit;
    core::Money totalCredit;
    core::Money endingBalance;
};

// The book of the account (bank code and account number, trimmed): the beginning-balance row when
// the account exists, every check from the beginning date whatever its status, every bank
// transaction from that date whatever its code; when the account is missing, every movement.
// Rows sharing a date and check number keep that order. fb::Error on failure.
CashBook buildCashBook(fb::Transaction &tr, const QString &bankCode, const QString &acctNum);

// The book's table: Date ("mm/dd/yy"), Particulars, Debit, Credit (both blank when zero), Balance,
// CheckNum, and Type ("T" for a bank transaction); and its filling with the book's rows.
QList<ui::RowTableModel::Column> cashBookColumns();
void fillCashBookModel(ui::RowTableModel &model, const CashBook &book);

// What the printed cash book and its workbook show besides the rows.
struct CashBookHeading {
    QString header1;          // the organisation's name and address line (installation settings)
    QString header2;
    QString accountCaption;   // bank code, a space, account number
};

// The printed cash book: A4 portrait, 10 mm margins, the title band on the first page, one
// numbered line per row, the time of printing (as "mm/dd/yyyy hh:nn ampm") after the last.
print::Report cashBookReport(const CashBook &book, const CashBookHeading &heading, const QDateTime &printed);

inline const QString kCashBookTemplate = QStringLiteral("CashBook.xlsx");
inline const QString kCashBookTemplateMissing = QStringLiteral("Cash Book Template is missing.");

// Fills the cash book sheet of the template: A2, A3, C5 and from row 8 one row per entry (A its
// number, B the date, C the particulars, D debit, E credit and F balance when not zero), with
// borders on every edge of every cell of A8:F(last).
void writeCashBookSheet(sheet::Worksheet &ws, const CashBook &book, const CashBookHeading &heading);

} // namespace reports
