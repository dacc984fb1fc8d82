#pragma once
#include "core/Money.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Transaction; }
namespace ui { struct Period; }

// The releases report: the checks released in a period, by release date and check number.
namespace release {

struct ReleasedCheck {
    QString checkNum;
    QDate checkDate;
    QString payee;
    QString particulars;                  // REMARKS
    std::optional<core::Money> amount;    // nothing when the column is NULL
    QString dvNum;
    QString respCenter;
    QDate releaseDate;
    QString status;
    QString receivedBy;
};

// The checks whose release date lies in the period (ui/ReportSelection.h), whatever their status, ordered by release date
// and check number. A check not released (its release date the zero date) is never listed, even in
// a period reaching back that far. A period whose start is after its end is empty.
QList<ReleasedCheck> releasedChecks(fb::Transaction &tr, const ui::Period &period);

// The total of the amounts; NULL amounts count as 0.00.
core::Money totalAmount(const QList<ReleasedCheck> &checks);

// The report's table: ReleaseDate, CheckNum, Date, Payee, Particulars, Amount, ReceivedBy, DVNum,
// RespCenter, Status; and its filling with the checks.
QList<ui::RowTableModel::Column> releaseColumns();
void fillReleaseModel(ui::RowTableModel &model, const QList<ReleasedCheck> &checks);

} // namespace release
