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

// Rows 7 to 265 of the sheet: the key in column D names a row (expenditureForKey), whose amount
// goes into column E as a number (0.00 when NULL). Rows whose key names no row keep their cells.
void fillExpendituresSheet(sheet::Worksheet &ws, const QList<ExpenditureRow> &rows);

} // namespace reports
