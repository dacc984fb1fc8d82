#include "reports/CheckRegister.h"
#include "fb/Statement.h"
#include "sheet/Workbook.h"

namespace reports {

CheckList generateCheckRegister(fb::Transaction &tr, const ui::Period &period, const ui::AccountLine &account,
                                DateBasis basis)
{
    // The date column is chosen here, never taken from outside.
    const QLatin1String dateColumn(basis == DateBasis::ReleaseDate ? "RELEASEDATE" : "CHECKDATE");
    fb::Query q(tr, QStringLiteral("SELECT %1 FROM CHECKS WHERE %2 BETWEEN ? AND ? AND BANKCODE = ? AND ACCTNUM = ? "
                                   "ORDER BY CHECKDATE, CHECKNUM")
                        .arg(QLatin1String(kCheckListColumns), dateColumn),
                {period.from, period.to, account.bankCode.trimmed(), account.acctNum.trimmed()});
    return readCheckList(q);
}

void writeCheckRegisterSheet(sheet::Worksheet &ws, const CheckList &reg, const QString &accountCaption)
{
    const int n = int(reg.rows.size());
    ws.setText(QStringLiteral("E2"), accountCaption);
    ws.setText(QStringLiteral("D4"), QStringLiteral("Bank Account No. : ") + accountCaption);
    ws.moveRows(10, 13, n + 10);
    int row = 9;
    for (const ListedCheck &r : reg.rows) {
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
