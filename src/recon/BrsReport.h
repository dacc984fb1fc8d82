#pragma once
// The Bank Reconciliation Statement as it is shown, printed, exported and written as CSV: the face in
// the government layout (Particulars, Book, Bank, Explanatory comment) followed by its schedules, each
// schedule's total equal to its line on the face; and the outstanding checks as of a day.
#include "print/Report.h"
#include "recon/Brs.h"
#include "ui/RowTableModel.h"
#include <optional>

namespace sheet { class Worksheet; }

namespace recon {

struct BrsRow {
    enum class Style { Heading, Item, Subtotal, Total, Difference };
    Style style = Style::Item;
    QString section;     // "Face", "Schedule 1", ...
    QString particulars;
    std::optional<core::Money> book;   // signed: a deduction is negative
    std::optional<core::Money> bank;
    QString comment;
};

// The statement's lines in order: the face, then Schedules 1 to 3.
QList<BrsRow> brsRows(const BrsStatement &statement);

struct BrsSignatures {
    QString header1;                 // the organisation's heading lines
    QString header2;
    QString preparedBy;              // the treasury's officer and designation
    QString preparedDesignation;
    QString certifiedBy;             // the accountant
    QString certifiedDesignation;
};

// The signatories from the configuration: the treasurer prepares, the accountant certifies.
BrsSignatures loadSignatures(fb::Transaction &tr, const QString &header1, const QString &header2);

// A4 portrait: the title and column headings on every page, "Page n of N" at the foot, and
// "Prepared by" and "Certified correct" after the last schedule.
print::Report brsReport(const BrsStatement &statement, const BrsSignatures &signatures);

inline const QString kBrsTemplate = QStringLiteral("brs.xlsx");
// Fills the template's first sheet; totals and adjusted balances are formulas over the rows.
void writeBrsSheet(sheet::Worksheet &ws, const BrsStatement &statement, const BrsSignatures &signatures);

// Section, Particulars, Book, Bank, Comment.
QList<ui::RowTableModel::Column> brsColumns();
void fillBrsModel(ui::RowTableModel &model, const BrsStatement &statement);

// Schedule 1 alone as of a day: Date, Number, Kind, Payee, Amount, Age, Stale.
QList<ui::RowTableModel::Column> outstandingColumns();
void fillOutstandingModel(ui::RowTableModel &model, const QList<OutstandingItem> &items);
print::Report outstandingReport(const Account &account, const QDate &asOf, const QList<OutstandingItem> &items,
                                const BrsSignatures &signatures);

} // namespace recon
