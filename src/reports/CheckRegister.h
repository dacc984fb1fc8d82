#pragma once
// The check register without windows: the checks drawn on one account in a month, by date and
// number, with their total, read over the caller's transaction; and the filling of its workbook.
#include "reports/CheckList.h"
#include "reports/ChecksIssued.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

namespace reports {

// The checks of the account whose check date (or release date) lies in the period, both ends
// included, ordered by check date and number, whatever their status. fb::Error on failure.
CheckList generateCheckRegister(fb::Transaction &tr, const ui::Period &period, const ui::AccountLine &account,
                                DateBasis basis);

// The register's table: CheckNum, Date, Payee, Amount, Particulars, DVNum, RespCenter, ReleaseDate,
// Status; and its filling with the register's rows.
QList<ui::RowTableModel::Column> registerColumns();
void fillRegisterModel(ui::RowTableModel &model, const CheckList &reg);

inline const QString kCheckRegisterTemplate = QStringLiteral("check register.xlsx");
inline const QString kCheckRegisterTemplateMissing = QStringLiteral("Check Register Template is missing.");

// Fills the register sheet of the template for n checks: E2 and D4 with the account, the block of
// rows 10 to 13 moved to rows n+10 to n+13, one row per check from row 9 (A date, B number,
// C payee, D amount), bottom borders under E9:F(n+8), and the total in D(n+9) under a top border
// over A(n+9):F(n+9).
// The period, when given, fills the blank of the sheet's "For the month of ____" line (a template
// without one is left as it is).
void writeCheckRegisterSheet(sheet::Worksheet &ws, const CheckList &reg, const QString &accountCaption,
                             const QString &period = {});

} // namespace reports
