#include "release/Releases.h"
#include "core/Dates.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "release/CheckRelease.h"
#include "ui/ReportSelection.h"

namespace release {

namespace {

QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

QList<ui::RowTableModel::Column> releaseColumns()
{
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    return {gridColumn(QStringLiteral("ReleaseDate"), 85, Kind::Date), gridColumn(QStringLiteral("CheckNum"), 100),
            gridColumn(QStringLiteral("Date"), 85, Kind::Date),        gridColumn(QStringLiteral("Payee"), 220),
            gridColumn(QStringLiteral("Particulars"), 220),            gridColumn(QStringLiteral("Amount"), 100, Kind::Money),
            gridColumn(QStringLiteral("ReceivedBy"), 160),             gridColumn(QStringLiteral("DVNum"), 0),
            gridColumn(QStringLiteral("RespCenter"), 0),               gridColumn(QStringLiteral("Status"), 0)};
}

void fillReleaseModel(ui::RowTableModel &model, const QList<ReleasedCheck> &checks)
{
    model.clear();
    for (const ReleasedCheck &c : checks)
        model.appendRow({dateValue(c.releaseDate), c.checkNum, dateValue(c.checkDate), c.payee, c.particulars,
                         c.amount ? QVariant::fromValue(*c.amount) : QVariant(), c.receivedBy, c.dvNum,
                         c.respCenter, c.status});
}

QList<ReleasedCheck> releasedChecks(fb::Transaction &tr, const ui::Period &period)
{
    const QDate from = std::max(period.from, kFirstReleaseDate);
    fb::Query q(tr, QStringLiteral(
        "SELECT CHECKNUM, CHECKDATE, PAYEE, REMARKS, AMOUNT, DVNUM, RESPCENTER, RELEASEDATE, STATUS, "
        "RECEIVEDBY FROM CHECKS WHERE RELEASEDATE BETWEEN ? AND ? ORDER BY RELEASEDATE, CHECKNUM"),
        {from, period.to});
    QList<ReleasedCheck> list;
    while (q.next()) {
        ReleasedCheck c;
        c.checkNum = q[0].toString();
        c.checkDate = q[1].toDate();
        c.payee = q[2].toString();
        c.particulars = q[3].toString();
        if (!q[4].isNull())
            c.amount = q[4].toMoney();
        c.dvNum = q[5].toString();
        c.respCenter = q[6].toString();
        c.releaseDate = q[7].toDate();
        c.status = q[8].toString();
        c.receivedBy = q[9].toString();
        list.append(c);
    }
    return list;
}

core::Money totalAmount(const QList<ReleasedCheck> &checks)
{
    core::Money total;
    for (const ReleasedCheck &c : checks)
        total += c.amount.value_or(core::Money());
    return total;
}

} // namespace release
