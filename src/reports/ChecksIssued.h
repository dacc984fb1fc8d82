#pragma once
// The Report of Checks Issued without windows: the checks drawn on one account in a period, as
// the report rows that the window shows, prints and exports, with their exact total.
#include "core/Money.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace fb { class Transaction; }

namespace reports {

// Which date the period filters.
enum class DateBasis { CheckDate, ReleaseDate };

// What a generation reads and how it lists the checks. The defaults are the full program's;
// an edition working on databases that were never upgraded reads the base columns only and may
// list the checks by date.
struct RciOptions {
    enum class Order { CheckNumber, DateThenNumber };
    // LD, ADVICENUM, TRANLOG, REMARKS2, ACCTCODE and ALLOTMENT; without them those fields stay empty.
    bool extendedColumns = true;
    Order order = Order::CheckNumber;
    int particularsLength = 500;   // the longest Particulars kept
    // The report viewer edition's window: no responsibility-center filter, the fixed year list,
    // the accountant as second signatory, no allotment column, advice mark, remarks or fund name
    // caption, and the export always from the template with the heading cells A4 to C7 only.
    bool viewerWindow = false;
};

// The report viewer edition: the base columns only, listed by date then number, Particulars of
// 100 characters, and its window.
RciOptions viewerRciOptions();

// The refusal of a monthly report per center without a center.
inline constexpr const char *kPerCenterWithoutCenter =
    "\"Per Resp Center\" is ticked but no responsibility center is chosen: choose one with \"Select \" "
    "or untick \"Per Resp Center\".";

struct RciRequest {
    enum class Mode { Monthly, Daily, Range };
    Mode mode = Mode::Monthly;
    ui::Period period;
    ui::AccountLine account;
    DateBasis basis = DateBasis::CheckDate;
    QString respCenter;   // monthly only: when not empty, only that responsibility center's checks
};

// One report row (the in-memory table's fields, in order).
struct RciRow {
    QString checkNum;
    QDate date;
    QString payee;
    QString particulars;                 // empty for a cancelled check
    std::optional<core::Money> amount;   // nothing when the column is NULL
    QString dvNum;
    QString respCenter;
    QDate releaseDate;                   // as stored; see released()
    QString status;
    std::optional<core::Money> wtax8, wtax5, wtax3, wtax2, wtax1, gross, retention, ld;
    QString advice;                      // "P" for a check paid by advice to debit account
    QString tranLog;                     // the "mm/dd/yyyy hh:nn:ss" stamp
    QString remarks2;
    QString acctCode;                    // monthly generation only
    QString allotment;

    bool cancelled() const;              // the payee is exactly "CANCELLED"
    bool released() const;               // a release date that is neither NULL nor the zero date
};

struct RciReport {
    QString fundCode;      // of the account; empty when the account is not found
    QString description;   // of the account
    QList<RciRow> rows;
    core::Money total;     // of the amounts; an empty amount adds nothing
};

// Reads the account and its checks in the caller's transaction. fb::Error on failure.
RciReport generateChecksIssued(fb::Transaction &tr, const RciRequest &request,
                               const RciOptions &options = {});

// "GENERAL FUND" (100), "SPECIAL EDUCATION FUND" (200), "TRUST FUND" (300); empty otherwise.
QString fundName(const QString &fundCode);

// The report rows as an in-memory table: every field of RciRow, named as the export templates
// name them (CheckNum, Date, Payee, ... Allotment); amounts as core::Money, dates as QDate.
QList<QString> rciFieldNames();
QVariantList rciRowValues(const RciRow &row);
// The table's columns: every field, amounts as Money, dates as Date, the advice field titled "AA".
QList<ui::RowTableModel::Column> rciColumns();
// Fills the table (whose columns must include every field) with the rows.
void fillRciModel(ui::RowTableModel &model, const QList<RciRow> &rows);

} // namespace reports
