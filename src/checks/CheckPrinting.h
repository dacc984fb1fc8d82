#pragma once
// Printing a check onto the bank's pre-printed check stock, and its duplicate (the office's copy)
// on plain A4 paper.
//
// The record page of the check window calls printCheck() or printDuplicate() once the check is
// stored. Each reads what it needs in short transactions, builds the report and sends it to the
// preview or the printer:
//
//   checks::CheckPrintRequest req;
//   req.check = entry;                 // the record page's values; formatCode when "Format" is ticked
//   req.words = ui->lblWords->text();  // the amount in words as the record page shows it
//   req.accountLabel = ui->lblAcctNum->text();
//   req.header1 = dm.loginState().header1;
//   const bool prepared = checks::printCheck(this, dm.xIBTransaction1(), req, ui->chkPreview->isChecked());
//
// The report builders below are free of database and widgets, so that the laid-out pages can be
// checked without a printer.
#include "checks/CheckRecord.h"
#include "core/Money.h"
#include "layout/CheckLayout.h"
#include "print/Report.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
namespace fb { class Transaction; }

namespace checks {

// The organisation whose checks carry the date digit boxes and whose duplicates carry the journal
// lines of the voucher.
inline const QString kDigitBoxOrganisation = QStringLiteral("Valdora City Water District");

// What the record page gives to a print.
struct CheckPrintRequest {
    CheckEntry check;        // formatCode: the chosen format when "Format" is ticked, else empty
    QString words;           // the record page's amount-in-words label
    QString accountLabel;    // the record page's account label
    QString header1;         // header line 1 of the installation settings
    // The stored check as the record page showed it. When set, the print reads the stored check
    // first, in the transaction that prepares the print, and refuses one that is cancelled or
    // changed since (refuseChangedCheck): the refusal is shown and nothing is printed or written.
    std::optional<StoredCheck> shown;
};

// One accounting entry line of the voucher (DVJEV), as the duplicate prints it.
struct JournalLine {
    QString acctCode;
    QString acctName;                     // a credit line starts with two blanks
    std::optional<core::Money> debit;     // none when not set or zero
    std::optional<core::Money> credit;

    friend bool operator==(const JournalLine &, const JournalLine &) = default;
};

// Everything one print of the check or of the duplicate shows, read before the report is built.
struct CheckPrintData {
    CheckPrintRequest request;
    QString bookletFormat;    // NEWFORMAT of the booklet holding the number (check)
    QString oldDateFormat = QStringLiteral("mmmm dd, yyyy");   // date format without a booklet format
    QString amountAsterisk;   // before and after the amount in figures (check)
    QString asterisk;         // before and after the amount in words (check)
    QString bankName;         // BANKNAME of the check's bank (check)
    QString fundName;         // "<bank code> - <account description>"; empty without the account
    QStringList fields;       // the field list (CHECKFIELDS) of this output
    layout::CheckPlacements placements;   // positions and fonts, layouts applied
    QList<JournalLine> journal;           // duplicate of the digit-box organisation only
};

// Positions and fonts of the fields when no layout applies. The duplicate has no bar code.
layout::CheckPlacements builtInCheckPlacements();
layout::CheckPlacements builtInDuplicatePlacements();

// The name of a field's item in the reports ("DATE", "D1" ... "Y4", "PAYEE", "AMOUNT", "WORDS",
// "SIG1", "POS1", "SIG2", "POS2", "CHECKNUM", "DVNUM", "BARCODE", "ACCTNUM", "PARTICULARS",
// "FUNDNAME"); the journal line items are named "ACCTNAME", "ACCTCODE", "DEBIT" and "CREDIT".
QString itemName(layout::CheckField field);

// The date as the check prints it in one text. With a booklet format, the digits of month, day and
// year each followed by three blanks (trimmed), joined by seven blanks for a format shorter than
// two characters, otherwise by three blanks, the format's second character and three blanks.
// Without one, the date in oldDateFormat ("mmmm dd, yyyy" when that is empty).
QString checkDateCaption(const QDate &date, const QString &bookletFormat, const QString &oldDateFormat);

// Where the payee label goes so that a long payee grows upwards from the payee line.
struct PayeePlacement {
    qreal top = 0;
    qreal width = 0;          // left of the amount - left of the payee - 20
    int lines = 0;            // lines of the payee wrapped at width - 10
    qreal lineHeight = 0;     // height of "M" in the payee's font
};
PayeePlacement placePayee(const QString &payee, const QFont &font, int payeeTop, int payeeLeft,
                          int amountLeft);

// True when the font names a Code 39 bar-code face that this workstation does not have: the bar
// code is then drawn as bars instead of printed as text.
bool code39FaceMissing(const QFont &font);

// The reports, ready for print::layout(). The check: A4, title band 775 x 278 pixels. The
// duplicate: A4, title band 784 x 219 once, then one detail band per journal line (printed for the
// digit-box organisation only).
print::Report checkReport(const CheckPrintData &data);
print::Report duplicateReport(const CheckPrintData &data);

// Reads, in the caller's transaction, what the check needs besides its field list: booklet format,
// CONFIG parameters, bank name, fund name and the positions and fonts of the account's layout and,
// when request.check.formatCode is set, of that named format. A malformed layout value or font
// string throws core::ConversionError, a database error fb::Error.
CheckPrintData readCheckPrintData(fb::Transaction &tr, const CheckPrintRequest &request);
// The same for the duplicate: fund name, the duplicate's field list, the bank's and the account's
// layouts. The journal lines are read apart (readJournalLines).
CheckPrintData readDuplicatePrintData(fb::Transaction &tr, const CheckPrintRequest &request);
// Appends the DVJEV lines of a voucher in line order. On fb::Error the lines read so far stay.
void readJournalLines(fb::Transaction &tr, const QString &dvNum, QList<JournalLine> &lines);

// Prints the check of the record page: refuses a check cancelled or changed since it was shown
// (request.shown), takes the field list (inserting the default rows when CHECKFIELDS is empty; each
// failed insert is shown and this print then has no optional field), writes the signatories to the
// settings file, reads the stored check again and the rest in one transaction and sends the report
// to the preview (preview ticked) or to the default printer, or to the PDF folder when there is no
// printer. Any failure while preparing is rolled back and shown, and nothing is printed. Returns
// whether the report was prepared and sent.
bool printCheck(QWidget *parent, fb::Transaction &tr, const CheckPrintRequest &request, bool preview);
// The same for the duplicate (no default rows, no settings written; the stored check is read in the
// transaction that reads the rest); the journal lines are read
// just before it prints, and a failure there is shown and the lines read so far print.
bool printDuplicate(QWidget *parent, fb::Transaction &tr, const CheckPrintRequest &request, bool preview);

} // namespace checks
