/*
 * Selects one account's checks within a period, filtered by check date or by release date, into a
 * CheckList. It shows that list either as a grid model or in a register worksheet template.
 */
#include "reports/CheckRegister.h"
#include "fb/Statement.h"
#include "reports/WorkbookText.h"
#include "sheet/Workbook.h"

namespace reports {

QList<ui::RowTableModel::Column> registerColumns()
{
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    // Only CheckNum, Date, Payee and Amount get a width. The other five columns carry values with
    // a width of 0.
    return {gridColumn(QStringLiteral("CheckNum"), 100),         gridColumn(QStringLiteral("Date"), 85, Kind::Date),
            gridColumn(QStringLiteral("Payee"), 340),            gridColumn(QStringLiteral("Amount"), 110, Kind::Money),
            gridColumn(QStringLiteral("Particulars"), 0),        gridColumn(QStringLiteral("DVNum"), 0),
            gridColumn(QStringLiteral("RespCenter"), 0),         gridColumn(QStringLiteral("ReleaseDate"), 0, Kind::Date),
            gridColumn(QStringLiteral("Status"), 0)};
}

void fillRegisterModel(ui::RowTableModel &model, const CheckList &reg)
{
    model.clear();
    for (const ListedCheck &r : reg.rows)
        model.appendRow({r.checkNum, r.date, r.payee, r.amount ? QVariant::fromValue(*r.amount) : QVariant(),
                         r.particulars, r.dvNum, r.respCenter, r.releaseDate, r.status});
}

CheckList generateCheckRegister(fb::Transaction &tr, const ui::Period &period, const ui::AccountLine &account,
                                DateBasis basis)
{
    // The date column is chosen here, never taken from outside.
    const QLatin1String dateColumn(basis == DateBasis::ReleaseDate ? "RELEASEDATE" : "CHECKDATE");
    // BETWEEN includes both ends of the period, and the account values are trimmed before they are
    // bound. Whichever date filters, the rows are always ordered by check date and then by check
    // number.
    fb::Query q(tr, QStringLiteral("SELECT %1 FROM CHECKS WHERE %2 BETWEEN ? AND ? AND BANKCODE = ? AND ACCTNUM = ? "
                                   "ORDER BY CHECKDATE, CHECKNUM")
                        .arg(QLatin1String(kCheckListColumns), dateColumn),
                {period.from, period.to, account.bankCode.trimmed(), account.acctNum.trimmed()});
    return readCheckList(q);
}

void writeCheckRegisterSheet(sheet::Worksheet &ws, const CheckList &reg, const QString &accountCaption,
                             const QString &period)
{
    const int n = int(reg.rows.size());
    // The period text is written only when one is given; otherwise the template's A3 is left as it
    // is.
    if (!period.isEmpty())
        fillPeriodBlank(ws, QStringLiteral("A3"), period);
    ws.setText(QStringLiteral("E2"), accountCaption);
    ws.setText(QStringLiteral("D4"), QStringLiteral("Bank Account No. : ") + accountCaption);
    ws.moveRows(10, 13, n + 10);
    // With n checks, rows 9 to n + 8 hold one check each, with a bottom border under E9:F(n + 8).
    // The total goes to D(n + 9), with a top border across A:F. For n = 5 the checks fill rows 9
    // to 13 and the total lands in D14.
    int row = 9;
    for (const ListedCheck &r : reg.rows) {
        ws.setDate(row, 1, r.date);
        ws.setText(row, 2, r.checkNum);
        ws.setText(row, 3, r.payee);
        // A check without an amount leaves its amount cell empty.
        if (r.amount)
            ws.setNumber(row, 4, *r.amount);
        ++row;
    }
    ws.setBorder(QStringLiteral("E9:F%1").arg(n + 8), sheet::Edge::Bottom);
    ws.setNumber(n + 9, 4, reg.total);
    ws.setBorder(QStringLiteral("A%1:F%1").arg(n + 9), sheet::Edge::Top);
}

} // namespace reports
