#pragma once
// The printed ADA: the authority to debit the organisation's account that goes to the bank. One
// page 210.06 x 165.1 mm; only the amount line is filled from the ADA, the rest are the fixed texts
// of the installation (settings file, section "INSTALLATION") and the form's own captions.
#include "core/Money.h"
#include "print/Report.h"

#include <QString>

class QWidget;

namespace checks {

// The fixed texts of the form, empty when not set.
struct AdaFormTexts {
    QString agencyName;
    QString agencyAddress;
    QString accountName;     // the agency's account that the bank debits
    QString accountNumber;
    QString bankName;        // the depository bank
    QString bankBranch;

    // As set in the settings file of this workstation.
    static AdaFormTexts fromSettings();
};

// The amount line: the amount in words (trimmed) + "  (" + the amount as "%12.2n", trimmed + ")".
QString adaAmountLine(core::Money amount);

// The form, ready for print::layout(). Positions are millimetres from the top-left corner of the
// title band, which starts at the page margins.
// The document is titled "ADA " + the ADA number. The form of a cancelled ADA carries "CANCELLED"
// in large letters across its middle (item "CANCELLED"), so that it can never pass as a valid
// authority, and its title ends in " CANCELLED".
print::Report adaFormReport(const AdaFormTexts &texts, const QString &adaNum, core::Money amount,
                            bool cancelled = false);

// Shows the form of this ADA in the print preview, from which the user prints.
void previewAdaForm(QWidget *parent, const QString &adaNum, core::Money amount, bool cancelled = false);

} // namespace checks
