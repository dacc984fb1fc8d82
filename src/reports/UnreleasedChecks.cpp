/*
 * Reads the unreleased checks of one account for a month and lays them out three ways: as grid
 * columns and rows for the window, as a heading and an output file name, and as rows of the
 * workbook template. unreleasedChecks runs the query over the caller's transaction and hands the
 * cursor to readCheckList. The grid, heading and sheet functions only use the resulting CheckList
 * and the same year and month, so none of them touches the database.
 */
#include "reports/UnreleasedChecks.h"
#include "core/Dates.h"
#include "fb/Statement.h"
#include "sheet/Workbook.h"

namespace reports {

// The ten values that fillUnreleasedModel appends for each row follow this same column order.
QList<ui::RowTableModel::Column> unreleasedColumns()
{
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    return {gridColumn(QStringLiteral("CheckNum"), 100),
            gridColumn(QStringLiteral("Date"), 85, Kind::Date, false, QStringLiteral("Check Date")),
            gridColumn(QStringLiteral("Payee"), 240),
            gridColumn(QStringLiteral("Particulars"), 280),
            gridColumn(QStringLiteral("Amount"), 110, Kind::Money),
            gridColumn(QStringLiteral("DVNum"), 0),
            gridColumn(QStringLiteral("RespCenter"), 0),
            gridColumn(QStringLiteral("ReleaseDate"), 0, Kind::Date),
            gridColumn(QStringLiteral("Status"), 0),
            gridColumn(QStringLiteral("ReceivedBy"), 0)};
}

void fillUnreleasedModel(ui::RowTableModel &model, const CheckList &checks)
{
    // Clearing first makes a second run replace the previous month's checks instead of adding to
    // them.
    model.clear();
    // A check without an amount gets a null QVariant, so its Amount cell stays empty instead of
    // showing zero.
    for (const ListedCheck &c : checks.rows)
        model.appendRow({c.checkNum, c.date, c.payee, c.particulars,
                         c.amount ? QVariant::fromValue(*c.amount) : QVariant(), c.dvNum, c.respCenter,
                         c.releaseDate, c.status, c.receivedBy});
}

namespace {

// "March 2024"
QString monthCaption(int year, int month)
{
    return ui::monthPeriod(year, month).caption;
}

} // namespace

CheckList unreleasedChecks(fb::Transaction &tr, int year, int month, const ui::AccountLine &account)
{
    const ui::Period period = ui::monthPeriod(year, month);
    // %1 becomes kCheckListColumns, so the select list is the one readCheckList reads. The bank
    // code and account number are trimmed before binding, so blanks around them in the account
    // line take no part in the equality test.
    fb::Query q(tr, QStringLiteral("SELECT %1 FROM CHECKS WHERE RELEASETIME IS NULL "
                                   "AND COALESCE(STATUS, '') <> 'CANCELLED' "
                                   "AND CHECKDATE BETWEEN ? AND ? AND BANKCODE = ? AND ACCTNUM = ? ORDER BY CHECKNUM")
                        .arg(QLatin1String(kCheckListColumns)),
                {period.from, period.to, account.bankCode.trimmed(), account.acctNum.trimmed()});
    return readCheckList(q);
}

QString unreleasedHeading(int year, int month, const QDate &today)
{
    // Today is passed in, so the caller chooses the "as of" day. For example, year 2024, month 3
    // and 2 April 2024 give "... issued in March 2024 (as of 04/02/2024)".
    return QStringLiteral("Unreleased checks issued in ") + monthCaption(year, month) + QStringLiteral(" (as of ")
           + core::formatDateTime(QStringLiteral("mm/dd/yyyy"), today) + QLatin1Char(')');
}

QString unreleasedOutputName(int year, int month)
{
    return QStringLiteral("Unreleased Checks for ") + monthCaption(year, month) + QStringLiteral(".xlsx");
}

void writeUnreleasedSheet(sheet::Worksheet &ws, const CheckList &checks, const QString &header1,
                          int year, int month, const ui::AccountLine &account)
{
    // These are fixed cells of the template's header, and A4 takes the caller's header1.
    ws.setText(QStringLiteral("A4"), header1);
    ws.setText(QStringLiteral("A5"), QStringLiteral("Period Covered:  ") + monthCaption(year, month));
    ws.setText(QStringLiteral("C7"), account.bankCode);
    ws.setText(QStringLiteral("F7"), account.acctNum);
    // The checks start at row 9, below the template's header block, one row each. Nothing is
    // written after the last check, so no total row comes from here.
    int row = 9;
    for (const ListedCheck &c : checks.rows) {
        // The date is written as text, not as a date value, so the sheet shows it in exactly this
        // format. Column 4 is never written.
        ws.setText(row, 1, core::formatDateTime(QStringLiteral("mm/dd/yyyy"), c.date));
        ws.setText(row, 2, c.checkNum);
        ws.setText(row, 3, c.dvNum);
        ws.setText(row, 5, c.payee);
        ws.setText(row, 6, c.particulars);
        // A check without an amount leaves column G empty instead of 0.
        if (c.amount)
            ws.setNumber(row, 7, *c.amount);
        ++row;
    }
}

} // namespace reports
