#include "reports/Expenditures.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "sheet/Workbook.h"

namespace reports {

QList<ExpenditureRow> expenditures(fb::Transaction &tr, const QDate &from, const QDate &to)
{
    fb::Query q(tr, QStringLiteral(
        "SELECT RESPCENTER, ALLOTMENT, SUM(AMOUNT) FROM CHECKS WHERE CHECKDATE BETWEEN ? AND ? "
        "GROUP BY RESPCENTER, ALLOTMENT ORDER BY RESPCENTER, ALLOTMENT"),
        {from, to});
    QList<ExpenditureRow> rows;
    while (q.next()) {
        ExpenditureRow row{q[0].toString(), q[1].toString(), std::nullopt};
        if (!q[2].isNull())
            row.amount = q[2].toMoney();
        rows.append(row);
    }
    return rows;
}

core::Money expenditureTotal(const QList<ExpenditureRow> &rows)
{
    core::Money total;
    for (const ExpenditureRow &row : rows)
        total += row.amount.value_or(core::Money());
    return total;
}

const ExpenditureRow *expenditureForKey(const QList<ExpenditureRow> &rows, const QString &key)
{
    const qsizetype dash = key.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return nullptr;
    const QString center = key.left(dash);
    const QString allotment = key.mid(dash + 1, 20);
    for (const ExpenditureRow &row : rows)
        if (row.respCenter == center && row.allotment == allotment)
            return &row;
    return nullptr;
}

void fillExpendituresSheet(sheet::Worksheet &ws, const QList<ExpenditureRow> &rows)
{
    for (int r = 7; r <= 265; ++r)
        if (const ExpenditureRow *row = expenditureForKey(rows, ws.text(r, 4)))
            ws.setNumber(r, 5, row->amount.value_or(core::Money()));
}

QList<ui::RowTableModel::Column> expenditureColumns()
{
    using ui::gridColumn;
    return {gridColumn(QStringLiteral("RespCenter"), 140), gridColumn(QStringLiteral("Allotment"), 90),
            gridColumn(QStringLiteral("Amount"), 130, ui::RowTableModel::Kind::Money)};
}

void fillExpenditureModel(ui::RowTableModel &model, const QList<ExpenditureRow> &rows)
{
    model.clear();
    for (const ExpenditureRow &row : rows)
        model.appendRow({row.respCenter, row.allotment, row.amount ? QVariant::fromValue(*row.amount) : QVariant()});
}

} // namespace reports
