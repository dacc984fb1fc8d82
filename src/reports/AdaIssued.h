#pragma once
// The Report of ADA Issued without windows: the advices to debit account drawn on one account in a
// period, in ADA number order, cancelled ones marked, with their exact total, the numbers missing
// from the sequence of the period and the range the certification states; and the filling of its
// workbook.
#include "core/Money.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

namespace reports {

struct AdaIssuedRow {
    QDate date;
    QString adaNum;
    QString dvNum;
    QString respCenter;
    QString payee;          // "CANCELLED" for a cancelled ADA
    QString particulars;    // the voucher's particulars (the ADA's remarks without a voucher on
                            // file); empty for a cancelled ADA
    core::Money amount;     // 0.00 for a cancelled ADA
    bool cancelled = false;
};

struct AdaIssuedReport {
    QString fundCode;       // of the account; empty when the account is not found
    QString description;
    QList<AdaIssuedRow> rows;
    core::Money total;
    // The numbers between the first and the last of the period that no ADA carries (of any account
    // or date), as texts of the numbers' width: single numbers and runs ("00004", "00006 to 00008").
    // Only numbers written in digits take part.
    QStringList missing;
};

// Reads the account and its ADAs dated in the period (both ends included) in the caller's
// transaction. Rows are in number order: numbers written in digits by their value, then any others
// by their text. fb::Error on failure.
AdaIssuedReport generateAdaIssued(fb::Transaction &tr, const ui::Period &period, const ui::AccountLine &account);

// "WARNING: ADA numbers missing from the sequence: 00004, 00006 to 00008"; empty when none is
// missing.
QString adaMissingWarning(const AdaIssuedReport &report);
// The first and the last ADA number of the report (in its order); both empty without rows.
QString adaFirstNumber(const AdaIssuedReport &report);
QString adaLastNumber(const AdaIssuedReport &report);
// The certification's statement, with "{pages}" for the page count: "I hereby certify that this
// Report of ADA Issued in {pages} sheet(s) is a full, true and correct statement of all ADAs
// issued, Nos. 00001 to 00009 inclusive, ...".
QString adaCertification(const AdaIssuedReport &report, const QString &pageCount);

// The report's table: Date, ADANum, DVNum, RespCenter, Payee, Particulars, Amount, Status
// ("CANCELLED" or empty); and its filling.
QList<ui::RowTableModel::Column> adaIssuedColumns();
void fillAdaIssuedModel(ui::RowTableModel &model, const AdaIssuedReport &report);

inline const QString kAdaIssuedTemplate = QStringLiteral("ada issued.xlsx");
inline const QString kAdaIssuedTemplateMissing = QStringLiteral("Report of ADA Issued Template is missing.");

// What the report prints and writes besides its rows.
struct AdaIssuedHeading {
    QString header1;          // the organisation's name (installation setting)
    QString periodCaption;
    QString accountCaption;   // bank code, a space, account number
    QString treasurer;        // CONFIG "TREASURER" and "TREASURERDESIGNATION"
    QString treasurerDesignation;
};
// Reads the treasurer's name and designation from CONFIG (empty when absent).
void readAdaIssuedSignatory(fb::Transaction &tr, AdaIssuedHeading &heading);

// Fills the sheet of the template: A3 the organisation, A4 the period, A5 the account; from row 8
// one row per ADA (A date, B ADA number, C DV number, D responsibility center, E payee, F nature of
// payment, G amount); then the total in G under a top border, the warning line when numbers are
// missing, and the certification with the treasurer's name and designation.
void writeAdaIssuedSheet(sheet::Worksheet &ws, const AdaIssuedReport &report, const AdaIssuedHeading &heading);

} // namespace reports
