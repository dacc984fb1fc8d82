/*
 * Turns the checks of a period and their vouchers into report rows of ten tax columns, and derives
 * everything else from those rows: the totals, the grid columns and values, and the workbook
 * sheet. A voucher's type text is mapped to a column by its position in taxTypes. Transaction
 * types sit at positions 0–3 and income types at 4–9, and taxFieldNames uses the same positions,
 * so both lists and the grid titles must stay in step. withholdingReport reads the treasurer
 * settings and the rows over one caller transaction.
 */
#include "reports/WithholdingTax.h"
#include "data/Config.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "reports/WorkbookText.h"
#include "sheet/Workbook.h"
#include "ui/ReportSelection.h"

namespace reports {

namespace {

// This is the index of the first income type in taxTypes; the transaction types take indices 0 to
// 3.
constexpr int kFirstIncomeColumn = 4;

// Only the range [first, last) is searched, so a transaction type text can never land in an income
// column, or the other way round.
int columnOf(const QString &type, int first, int last)
{
    const QString trimmed = type.trimmed();
    for (int i = first; i < last; ++i)
        if (taxTypes().at(i) == trimmed)
            return i;
    return -1;
}

} // namespace

const QStringList &taxFieldNames()
{
    static const QStringList names{"T5", "T1", "T3", "TOptional", "I1", "I2", "I5", "I8", "I10", "I15"};
    return names;
}

const QStringList &taxTypes()
{
    static const QStringList types{"5% VT",    "1% NVT",      "3% NVT",       "Optional",    "1% Goods",
                                   "2% Services", "5% Rent/Prof", "8% Optional", "10%",        "15%"};
    return types;
}

int transactionTaxColumn(const QString &type)
{
    return columnOf(type, 0, kFirstIncomeColumn);
}

int incomeTaxColumn(const QString &type)
{
    return columnOf(type, kFirstIncomeColumn, kTaxColumns);
}

core::Money TaxRow::total() const
{
    core::Money sum;
    for (core::Money m : taxes)
        sum += m;
    return sum;
}

TaxPeriod taxMonthPeriod(int year, int month)
{
    const ui::Period p = ui::monthPeriod(year, month);
    return {p.from, p.to, QStringLiteral("For the month of"), p.caption.toUpper()};
}

TaxPeriod taxRangePeriod(const QDate &from, const QDate &to)
{
    // A range of one day is worded as that single date instead of as a day to itself.
    if (from == to)
        return {from, to, QStringLiteral("For"), ui::longDateText(from).toUpper()};
    return {from, to, QStringLiteral("For the period"), ui::rangePeriod(from, to).caption.toUpper()};
}

QList<TaxRow> withholdingRows(fb::Transaction &tr, const QDate &from, const QDate &to)
{
    // Rows are ordered by check date, then check number, so a period gives its rows and their
    // printed sequence numbers in the same order on every run.
    fb::Query q(tr, QStringLiteral(
        "SELECT C.CHECKDATE, C.PAYEE, D.TRANSTAXTYPE, D.TRANSTAXAMT, D.INCOMETAXTYPE, D.INCOMETAXAMT "
        "FROM CHECKS C JOIN DV D ON D.DVNUM = C.DVNUM "
        "WHERE C.CHECKDATE BETWEEN ? AND ? AND D.TRANSTAXAMT + D.INCOMETAXAMT > 0 "
        "AND COALESCE(TRIM(C.STATUS), '') <> ? "
        "ORDER BY C.CHECKDATE, C.CHECKNUM"),
        {from, to, QStringLiteral("CANCELLED")});
    QList<TaxRow> rows;
    while (q.next()) {
        TaxRow row;
        row.date = q[0].toDate();
        row.name = q[1].toString();
        // The two lookups search separate ranges, so the transaction amount and the income amount
        // never overwrite each other. An unmatched type leaves its column unset, and the check
        // stays in the list.
        if (const int c = transactionTaxColumn(q[2].toString()); c >= 0)
            row.taxes[c] = q[3].toMoney();
        if (const int c = incomeTaxColumn(q[4].toString()); c >= 0)
            row.taxes[c] = q[5].toMoney();
        rows.append(row);
    }
    return rows;
}

TaxTotals withholdingTotals(const QList<TaxRow> &rows)
{
    TaxTotals totals;
    // The ten column totals are summed first, then the grand total from them, which equals the sum
    // of the row totals.
    for (const TaxRow &row : rows)
        for (int i = 0; i < kTaxColumns; ++i)
            totals.columns[i] += row.taxes[i];
    for (core::Money m : totals.columns)
        totals.grand += m;
    return totals;
}

TaxReport withholdingReport(fb::Transaction &tr, const QDate &from, const QDate &to)
{
    TaxReport report;
    // A missing CONFIG entry gives an empty text, so the signature block prints blank instead of
    // failing.
    report.treasurer = data::config::read(tr, QString::fromLatin1(data::config::kTreasurer)).value_or(QString());
    report.designation =
        data::config::read(tr, QString::fromLatin1(data::config::kTreasurerDesignation)).value_or(QString());
    report.rows = withholdingRows(tr, from, to);
    return report;
}

QString withholdingOutputName(const TaxPeriod &period)
{
    return QStringLiteral("Withholding ") + period.text + QStringLiteral(".xlsx");
}

void fillWithholdingSheet(sheet::Worksheet &ws, const QList<TaxRow> &rows, const TaxPeriod &period)
{
    constexpr int kFirstRow = 9;
    // Columns are numbered from 1, so the taxes fill columns 4 to 13 and the total goes in 4 + 10
    // = 14.
    constexpr int kFirstTaxColumn = 4;                              // D
    constexpr int kTotalColumn = kFirstTaxColumn + kTaxColumns;    // N
    ws.setText(QStringLiteral("A5"), period.caption());
    int r = kFirstRow;
    for (const TaxRow &row : rows) {
        ws.setDate(r, 2, row.date);
        ws.setText(r, 3, row.name);
        for (int i = 0; i < kTaxColumns; ++i)
            if (!row.taxes[i].isZero())
                ws.setNumber(r, kFirstTaxColumn + i, row.taxes[i]);
        ws.setNumber(r, kTotalColumn, row.total());
        ++r;
    }
    for (int c = kFirstTaxColumn; c <= kTotalColumn; ++c) {
        // With no rows, r is still 9, and a SUM over rows 9 to 8 would be a reversed range, so
        // plain zero amounts go into row 9 instead.
        if (rows.isEmpty()) {
            ws.setNumber(r, c, core::Money());
        } else {
            const QString letter = sheet::columnName(c);
            // Example: three rows fill rows 9 to 11, so r is 12 and D12 gets =SUM(D9:D11).
            setAmountFormula(ws, r, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(letter).arg(kFirstRow).arg(r - 1));
        }
    }
}

QList<ui::RowTableModel::Column> withholdingColumns()
{
    // The grid's titles of the tax columns.
    static const QStringList titles{"5% VT",       "1% NVT",       "3% NVT",      "Optional", "1% Goods",
                                    "2% Services", "5% Rent/Prof", "8% Optional", "10% ",     "15%"};
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    QList<ui::RowTableModel::Column> columns{gridColumn(QStringLiteral("Date"), 85, Kind::Date),
                                             gridColumn(QStringLiteral("Name"), 240)};
    for (int i = 0; i < kTaxColumns; ++i) {
        // Each tax column is keyed by its field name, titled with the grid title, and uses the
        // same money format as the print's tax texts.
        ui::RowTableModel::Column c = gridColumn(taxFieldNames().at(i), 85, Kind::Money, false, titles.at(i));
        c.format = QString::fromLatin1(core::kMoneyFormatBlankZero);
        columns.append(c);
    }
    // The row's total, as the print has it.
    columns.append(gridColumn(QStringLiteral("Total"), 95, Kind::Money));
    return columns;
}

void fillWithholdingModel(ui::RowTableModel &model, const QList<TaxRow> &rows)
{
    model.clear();
    for (const TaxRow &row : rows) {
        // The values are positional: date, name, the ten taxes in field order, then the total, in
        // the order withholdingColumns declares.
        QVariantList values{row.date, row.name};
        for (core::Money m : row.taxes)
            values.append(QVariant::fromValue(m));
        values.append(QVariant::fromValue(row.total()));
        model.appendRow(values);
    }
}

} // namespace reports
