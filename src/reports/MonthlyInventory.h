#pragma once
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace fb { class Transaction; }
namespace sheet { class Worksheet; }

// The monthly inventory of blank checks: per booklet, the checks on hand at the beginning of the
// month, received and issued in the month, and left at its end.
namespace reports {

// Blank checks per booklet.
inline constexpr int kBookletSize = 100;

struct InventoryRow {
    QString particulars;                  // fund code of the booklet's account; empty without one
    QString acctNum;
    std::optional<qint64> beginRange;     // first number of a booklet on hand at the beginning
    std::optional<int> begQty;            // beginning quantity entered for the month
    QDate recvDate;                       // receive date of a booklet received in the month
    std::optional<qint64> recvBeginning;  // first number of a booklet received in the month
    int recvQty = 0;                      // 100 for a booklet received in the month
    int issuedQty = 0;
    std::optional<qint64> lowestIssued;
    std::optional<qint64> highestIssued;

    qint64 firstNumber() const { return beginRange ? *beginRange : recvBeginning.value_or(0); }
    // Lowest and highest number issued joined by "-"; empty when none was issued.
    QString issuedRange() const;
    int endQty() const { return begQty.value_or(0) + recvQty - issuedQty; }
};

// A check number or booklet number that is not a whole number: the message names it.
class InventoryError : public std::runtime_error {
public:
    explicit InventoryError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// A whole number as stored in a text column: blanks around it, an optional sign, decimal digits
// (leading zeros allowed); nothing for any other text.
std::optional<qint64> wholeNumber(const QString &text);

// Whole numbers 0 to 100 are valid beginning quantities; gives the message for anything else.
std::optional<int> beginningQuantity(const QString &text, QString *error);

// Every booklet with the fund code of its account, ordered by fund code, account number and first
// number, each with its first number as BeginRange and the quantity saved for the month.
QList<InventoryRow> beginningRows(fb::Transaction &tr, int year, int month);

// Replaces the month's beginning quantities with one row per booklet (0 where none was entered).
// Runs in the caller's transaction, so that a failure leaves the month's old rows.
void saveBeginning(fb::Transaction &tr, int year, int month, const QList<InventoryRow> &rows);

// A check of the month that no booklet of its account covers.
struct UncoveredCheck {
    QString acctNum;
    QString checkNum;
    QDate date;
};

// Builds the month's inventory into rows (emptied first). A booklet received within the month is
// listed as received; the checks of the month, cancelled ones included, are counted against the
// first booklet of their account whose hundred numbers hold them. A check that no booklet covers
// is not counted in any booklet; it goes into uncovered (emptied first, when given), by account and
// number, so that the inventory still accounts for every check written. A check number that is not
// a whole number throws InventoryError naming the check and leaves the rows built so far.
void buildInventory(fb::Transaction &tr, int year, int month, QList<InventoryRow> &rows,
                    QList<UncoveredCheck> *uncovered = nullptr);

// The line of the uncovered checks' count: "Checks in no booklet: 3".
QString uncoveredCaption(const QList<UncoveredCheck> &uncovered);
// One uncovered check as listed: account, number and date ("mm/dd/yyyy").
QString uncoveredLine(const UncoveredCheck &check);

// The quantities of the inventory summed over its booklets.
struct InventoryTotals {
    int begQty = 0;
    int recvQty = 0;
    int issuedQty = 0;
    int endQty = 0;
};
InventoryTotals inventoryTotals(const QList<InventoryRow> &rows);

// The inventory's table: Particulars, BegQty, BeginRange, AcctNum, RecvDate, RecvBeginning, RecvQty,
// IssuedQty, IssuedRange, EndQty (quantities received and issued only when 1 or more); and its
// filling with the rows.
QList<ui::RowTableModel::Column> inventoryColumns();
void fillInventoryModel(ui::RowTableModel &model, const QList<InventoryRow> &rows);

inline const QString kInventoryTemplate = QStringLiteral("inventory.xlsx");
inline const QString kInventoryTemplateMissing = QStringLiteral("Inventory Template is missing.");

// Fills the sheet from row 8: a heading row with the fund code in A whenever it changes, then per
// booklet B the beginning quantity, D the first number on hand, E the receive date (short date
// text of the workstation), F the quantity received, G the first number received, H the quantity
// issued, I the numbers issued, J the ending quantity; quantities only when 1 or more. The checks
// that no booklet covers follow after a blank row: their count (A the caption, B the count), then
// one row each with A the account, D the check number and E the check date. The period, when given,
// fills the blank of the sheet's "For the month of ____" line.
void fillInventorySheet(sheet::Worksheet &ws, const QList<InventoryRow> &rows,
                        const QList<UncoveredCheck> &uncovered = {}, const QString &period = {});

} // namespace reports
