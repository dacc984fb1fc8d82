#include "reports/CheckRegister.h"
#include "fb/Statement.h"
#include "sheet/Workbook.h"

namespace reports {

QList<ui::RowTableModel::Column> registerColumns()
{
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    return {gridColumn(QStringLiteral("CheckNum"), 100),         gridColumn(QStringLiteral("Date"), 85, Kind::Date),
            gridColumn(QStringLiteral("Payee"), 340),            gridColumn(QStringLiteral("Amount"), 110, Kind::Money),
            gridColumn(QStringLiteral("Particulars"), 0),        gridColumn(QStringLiteral("DVNum"), 0),
            gridColumn(QStringLiteral("RespCenter"), 0),         gridColumn(QStringLiteral("ReleaseDate"), 0, Kind::Date),
            gridColumn(QStringLiteral("Status"), 0)};
}

void fillRegisterModel(ui::RowTableModel &model, const CheckRegister &reg)
{
    model.clear();
    for (const RegisterRow &r : reg.rows)
        model.appendRow({r.checkNum, r.date, r.payee, r.amount ? QVariant::fromValue(*r.amount) : QVariant(),
                         r.particulars, r.dvNum, r.respCenter, r.releaseDate, r.status});
}

CheckRegister generateCheckRegister(fb::Transaction &tr, const ui::Period &period,
                                    const ui::AccountLine &account, DateBasis basis)
{
    const QString sql = basis == DateBasis::ReleaseDate
        ? QStringLiteral("SELECT CHECKNUM, CHECKDATE, RESPCENTER, PAYEE, AMOUNT, DVNUM, REMARKS, RELEASEDATE, STATUS "
                         "FROM CHECKS WHERE RELEASEDATE BETWEEN ? AND ? AND BANKCODE = ? AND ACCTNUM = ? "
                         "ORDER BY CHECKDATE, CHECKNUM")
        : QStringLiteral("SELECT CHECKNUM, CHECKDATE, RESPCENTER, PAYEE, AMOUNT, DVNUM, REMARKS, RELEASEDATE, STATUS "
                         "FROM CHECKS WHERE CHECKDATE BETWEEN ? AND ? AND BANKCODE = ? AND ACCTNUM = ? "
                         "ORDER BY CHECKDATE, CHECKNUM");
    fb::Query q(tr, sql, {period.from, period.to, account.bankCode.trimmed(), account.acctNum.trimmed()});
    CheckRegister reg;
    while (q.next()) {
        RegisterRow r;
        r.checkNum = q[0].toString();
        r.date = q[1].toDate();
        r.respCenter = q[2].toString();
        r.payee = q[3].toString();
        if (!q[4].isNull())
            r.amount = q[4].toMoney();
        r.dvNum = q[5].toString();
        r.particulars = q[6].toString();
        r.releaseDate = q[7].toDate();
        r.status = q[8].toString();
        reg.total += r.amount.value_or(core::Money());
        reg.rows.append(r);
    }
    return reg;
}

void writeCheckRegisterSheet(sheet::Worksheet &ws, const CheckRegister &reg, const QString &accountCaption)
{
    const int n = int(reg.rows.size());
    ws.setText(QStringLiteral("E2"), accountCaption);
    ws.setText(QStringLiteral("D4"), QStringLiteral("Bank Account No. : ") + accountCaption);
    ws.moveRows(10, 13, n + 10);
    int row = 9;
    for (const RegisterRow &r : reg.rows) {
        ws.setDate(row, 1, r.date);
        ws.setText(row, 2, r.checkNum);
        ws.setText(row, 3, r.payee);
        if (r.amount)
            ws.setNumber(row, 4, *r.amount);
        ++row;
    }
    ws.setBorder(QStringLiteral("E9:F%1").arg(n + 8), sheet::Edge::Bottom);
    ws.setNumber(n + 9, 4, reg.total);
    ws.setBorder(QStringLiteral("A%1:F%1").arg(n + 9), sheet::Edge::Top);
}

} // namespace reports
