/*
 * Sums the check amounts of a period per responsibility center and allotment in one grouped query.
 * It then matches those groups to the "center-class" keys in column D of a sheet's fixed row
 * range. A group named by a key gets its amount in column E. Any other group goes into a free row
 * of the range, or comes back as left out with its sum for expendituresLeftOutMessage. The same
 * rows also fill the on-screen table.
 */
#include "reports/Expenditures.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "reports/WorkbookText.h"
#include "sheet/Workbook.h"
#include <QSet>

namespace reports {

QList<ExpenditureRow> expenditures(fb::Transaction &tr, const QDate &from, const QDate &to)
{
    fb::Query q(tr, QStringLiteral(
        "SELECT RESPCENTER, ALLOTMENT, SUM(AMOUNT) FROM CHECKS WHERE CHECKDATE BETWEEN ? AND ? "
        "GROUP BY RESPCENTER, ALLOTMENT ORDER BY RESPCENTER, ALLOTMENT"),
        {from, to});
    QList<ExpenditureRow> rows;
    while (q.next()) {
        // SUM of a pair whose amounts are all NULL is NULL, kept as an empty amount.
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
    // Split at the first dash: "PS-A-1" gives center "PS" and class "A-1", and "-PS" gives an
    // empty center. When several rows share the key, the first one is returned.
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

QString expenditureKey(const ExpenditureRow &row)
{
    return row.respCenter + QLatin1Char('-') + row.allotment;
}

QList<ExpenditureRow> expendituresWithoutKey(const sheet::Worksheet &ws, const QList<ExpenditureRow> &rows)
{
    // Groups are told apart by their address in rows, which stays valid because rows is not
    // changed here.
    QSet<const ExpenditureRow *> named;
    for (int r = kExpenditureFirstRow; r <= kExpenditureLastRow; ++r)
        if (const ExpenditureRow *row = expenditureForKey(rows, ws.text(r, 4)))
            named.insert(row);
    QList<ExpenditureRow> without;
    for (const ExpenditureRow &row : rows)
        if (!named.contains(&row))
            without.append(row);
    return without;
}

ExpendituresFill fillExpendituresSheet(sheet::Worksheet &ws, const QList<ExpenditureRow> &rows, const QString &period)
{
    ExpendituresFill fill;
    // Computed from the template's keys before anything is written, so the keys added below do not
    // change which groups count as named.
    const QList<ExpenditureRow> without = expendituresWithoutKey(ws, rows);
    for (int r = kExpenditureFirstRow; r <= kExpenditureLastRow; ++r)
        if (const ExpenditureRow *row = expenditureForKey(rows, ws.text(r, 4)))
            ws.setNumber(r, 5, row->amount.value_or(core::Money()));
    // The search moves forward only. A row is taken when D or E has text, including rows just
    // filled: with rows 7 to 9 taken, the first group goes to row 10 and the next search starts
    // past it.
    int free = kExpenditureFirstRow;
    for (const ExpenditureRow &row : without) {
        while (free <= kExpenditureLastRow && (!ws.text(free, 4).isEmpty() || !ws.text(free, 5).isEmpty()))
            ++free;
        // Once the range is full, every remaining group is left out, and its amount (0.00 when
        // empty) is added to leftOutSum.
        if (free > kExpenditureLastRow) {
            fill.leftOut.append(row);
            fill.leftOutSum += row.amount.value_or(core::Money());
            continue;
        }
        ws.setText(free, 4, expenditureKey(row));
        ws.setNumber(free, 5, row.amount.value_or(core::Money()));
        fill.added.append(row);
    }
    if (!period.isEmpty())
        fillPeriodBlank(ws, QStringLiteral("A2"), period);
    return fill;
}

QString expendituresLeftOutMessage(const ExpendituresFill &fill)
{
    QStringList keys;
    for (const ExpenditureRow &row : fill.leftOut)
        keys << expenditureKey(row);
    return QStringLiteral("The workbook has no free row left for %1 group(s) of the report: %2. Their sum, %3, is "
                          "not in the workbook's total.")
        .arg(fill.leftOut.size())
        .arg(keys.join(QStringLiteral(", ")), fill.leftOutSum.toNumberString().trimmed());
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
