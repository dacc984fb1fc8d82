#pragma once
// The unreleased checks report without windows: the checks of one account dated in a month that
// have no release time and are not cancelled, by check number, with their total, read over the
// caller's transaction; and the filling of its workbook.
#include "reports/CheckList.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

namespace reports {

// The checks of the account with CHECKDATE in the month (first and last day included), no
// RELEASETIME, and a status other than "CANCELLED" (a check without status included), ordered by
// check number. A check released automatically at printing has a release date but no release time,
// so it is listed. fb::Error on failure.
CheckList unreleasedChecks(fb::Transaction &tr, int year, int month, const ui::AccountLine &account);

// The report's table: CheckNum, Date (titled "Check Date"), Payee, Particulars, Amount, DVNum,
// RespCenter, ReleaseDate, Status, ReceivedBy; and its filling with the checks.
QList<ui::RowTableModel::Column> unreleasedColumns();
void fillUnreleasedModel(ui::RowTableModel &model, const CheckList &checks);

// "Unreleased checks issued in March 2024 (as of 04/02/2024)".
QString unreleasedHeading(int year, int month, const QDate &today);

// "Unreleased Checks for March 2024.xlsx"
QString unreleasedOutputName(int year, int month);

inline const QString kUnreleasedTemplate = QStringLiteral("template unreleased checks.xlsx");

// Fills the first sheet of the template: A4 the organisation's name, A5 the period, C7 the bank
// code, F7 the account number, and from row 9 one row per check (A the check date as text
// "mm/dd/yyyy", B number, C DV number, E payee, F particulars, G amount as a number). Column D and
// everything else stay as the template has them.
void writeUnreleasedSheet(sheet::Worksheet &ws, const CheckList &checks, const QString &header1,
                          int year, int month, const ui::AccountLine &account);

} // namespace reports
