#pragma once
#include "reports/CheckList.h"
#include "ui/RowTableModel.h"
#include <QList>

namespace fb { class Transaction; }
namespace ui { struct Period; }

// The releases report: the checks released in a period, by release date and check number.
namespace release {

// The checks whose release date lies in the period (ui/ReportSelection.h), whatever their status, ordered by release date
// and check number. A check not released (its release date the zero date) is never listed, even in
// a period reaching back that far. A period whose start is after its end is empty.
// NULL amounts count as 0.00 in the total.
reports::CheckList releasedChecks(fb::Transaction &tr, const ui::Period &period);

// The report's table: ReleaseDate, CheckNum, Date, Payee, Particulars, Amount, ReceivedBy, DVNum,
// RespCenter, Status; and its filling with the checks.
QList<ui::RowTableModel::Column> releaseColumns();
void fillReleaseModel(ui::RowTableModel &model, const QList<reports::ListedCheck> &checks);

} // namespace release
