#pragma once
#include "core/Money.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

// The withholding tax report: per check, the transaction tax and the income tax withheld, each in
// the column of its tax type as the voucher records it, with exact column totals.
namespace reports {

inline constexpr int kTaxColumns = 10;

// The tax fields in column order: T5, T1, T3, TOptional (transaction tax), I1, I2, I5, I8, I10, I15
// (income tax).
const QStringList &taxFieldNames();
// The voucher's type text of each field: "5% VT" … "Optional", "1% Goods" … "15%".
const QStringList &taxTypes();

// The column of a transaction or income tax type: the type is trimmed and compared exactly and
// case-sensitively with the types of its own kind; -1 for any other type.
int transactionTaxColumn(const QString &type);
int incomeTaxColumn(const QString &type);

struct TaxRow {
    QDate date;
    QString name;
    std::array<core::Money, kTaxColumns> taxes{};
    core::Money total() const;   // the sum of the ten fields
};

struct TaxTotals {
    std::array<core::Money, kTaxColumns> columns{};
    core::Money grand;           // the sum of the column totals
};

// "For the month of" + "MARCH 2024"; "For the period" + "MARCH 1, 2024 - MARCH 5, 2024"; "For" +
// "MARCH 5, 2024" when both ends are the same day.
struct TaxPeriod {
    QDate from;
    QDate to;
    QString word;
    QString text;
    QString caption() const { return word + QLatin1Char(' ') + text; }
};
TaxPeriod taxMonthPeriod(int year, int month);
TaxPeriod taxRangePeriod(const QDate &from, const QDate &to);

// The checks of the period (check date, both ends included) whose voucher's two tax amounts add up
// to more than zero, by check date and number. A check without a voucher, or with either amount
// NULL, is left out, and so is a cancelled check (status "CANCELLED"): its voucher's taxes belong to
// the check that replaced it, and counting both would overstate the tax withheld. An amount whose type matches no column is left out of the row (and of its
// total); the check stays listed.
QList<TaxRow> withholdingRows(fb::Transaction &tr, const QDate &from, const QDate &to);

TaxTotals withholdingTotals(const QList<TaxRow> &rows);

// One generation: the treasurer and designation from CONFIG (empty when absent) and the rows.
struct TaxReport {
    QString treasurer;
    QString designation;
    QList<TaxRow> rows;
};
TaxReport withholdingReport(fb::Transaction &tr, const QDate &from, const QDate &to);

// The report's table: Date, Name, the ten tax fields (titled as the voucher's types, blank when
// zero) and the row's Total; and its filling with the rows.
QList<ui::RowTableModel::Column> withholdingColumns();
void fillWithholdingModel(ui::RowTableModel &model, const QList<TaxRow> &rows);

// The workbook of the report: template and output file names.
inline const QString kWithholdingTemplate = QStringLiteral("template Withholding.xlsx");
QString withholdingOutputName(const TaxPeriod &period);   // "Withholding MARCH 2024.xlsx"

// Fills the sheet: A5 the caption; from row 9 one row per check (B date, C name, D to M the ten
// amounts, each only when not zero, N the row's total); in the row after the last check the sums
// of D to N over the rows. Without rows, row 9 gets 0 totals in D to N instead of sums.
void fillWithholdingSheet(sheet::Worksheet &ws, const QList<TaxRow> &rows, const TaxPeriod &period);

} // namespace reports
