#pragma once
#include "core/Money.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

// Expenditures per responsibility center: the amounts of the checks of a period summed per
// responsibility center and allotment class.
namespace reports {

struct ExpenditureRow {
    QString respCenter;                 // empty for checks without a center
    QString allotment;
    std::optional<core::Money> amount;  // nothing when every amount of the pair is NULL
};

// The pairs of the checks whose check date lies in the period (both ends included), ordered by
// center and class. ADAs are not checks and are not read.
QList<ExpenditureRow> expenditures(fb::Transaction &tr, const QDate &from, const QDate &to);

core::Money expenditureTotal(const QList<ExpenditureRow> &rows);

// The report's table: RespCenter, Allotment, Amount; and its filling with the rows.
QList<ui::RowTableModel::Column> expenditureColumns();
void fillExpenditureModel(ui::RowTableModel &model, const QList<ExpenditureRow> &rows);

// The row named by a workbook key "center-class": split at the first "-", the class being at most
// the 20 characters after it; both parts must equal the row's exactly. Nothing for a key without
// "-" or without a matching row.
const ExpenditureRow *expenditureForKey(const QList<ExpenditureRow> &rows, const QString &key);

inline const QString kExpendituresTemplate = QStringLiteral("exp.xlsx");

// The key of a row as the workbook writes it: center, "-", class ("-PS" for checks without a center).
QString expenditureKey(const ExpenditureRow &row);

// The key range of the sheet.
inline constexpr int kExpenditureFirstRow = 7;
inline constexpr int kExpenditureLastRow = 265;

// What filling the sheet did with the groups that no key of the template names.
struct ExpendituresFill {
    QList<ExpenditureRow> added;     // written into free rows of the key range
    QList<ExpenditureRow> leftOut;   // no free row was left for them
    core::Money leftOutSum;
};

// The groups that no key of the sheet's range names, in report order.
QList<ExpenditureRow> expendituresWithoutKey(const sheet::Worksheet &ws, const QList<ExpenditureRow> &rows);

// Rows 7 to 265 of the sheet: the key in column D names a row (expenditureForKey), whose amount
// goes into column E as a number (0.00 when NULL). Rows whose key names no row keep their cells.
// A group that no key names is not dropped: it goes, key in D and amount in E, into the first row
// of the range whose D and E are both empty, so that the sheet's total over the range includes it;
// when no such row is left it is reported as left out. The period, when given, fills the blank of
// the sheet's "For the period ____" line.
ExpendituresFill fillExpendituresSheet(sheet::Worksheet &ws, const QList<ExpenditureRow> &rows,
                                       const QString &period = {});

// The message naming the groups left out of a full key range, and their sum.
QString expendituresLeftOutMessage(const ExpendituresFill &fill);

} // namespace reports
