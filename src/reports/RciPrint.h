#pragma once
// The three printed layouts of the Report of Checks Issued: the portrait and landscape reports,
// both certified with their page count, and the check register.
#include "core/Money.h"
#include "print/Report.h"
#include "reports/ChecksIssued.h"
#include <QDate>
#include <QList>
#include <QString>

namespace fb { class Transaction; }

namespace reports {

// What the layouts print besides the rows.
struct RciPrintData {
    QString header1;             // the organisation's name (installation setting)
    QString periodCaption;
    QString accountCaption;
    QString fundCode;
    QString officer;             // the disbursing officer and designation
    QString officerDesignation;
    QString receiver;            // the second signatory and designation
    QString receiverDesignation;
    QString regOfficer;          // the check register's accountable officer, designation, office
    QString regDesignation;
    QString regOfficeName;
    bool twoBoxFooter = false;   // the portrait report's certification ("RCIFOOTER" "2")
    bool adviceMark = true;      // the "AA" mark of advised checks
    bool allotmentAndRemarks = true;   // the landscape layout's "Allot."/"Class" and "Remarks"
    QDate today;
    QList<RciRow> rows;
    core::Money total;
};

// The CONFIG keys of the second signatory and designation: the accountant's in the viewer edition.
const char *rciReceiverKey(bool viewerWindow);
const char *rciReceiverDesignationKey(bool viewerWindow);
// Reads the officer, the second signatory and the check register's officer of data from CONFIG
// (each empty when absent), in the caller's transaction.
void readRciSignatories(fb::Transaction &tr, bool viewerWindow, RciPrintData &data);
// The installation's settings the layouts print: the organisation's name and the footer kind.
void readRciSettings(RciPrintData &data);

// The blank of "in _________ sheet(s)" carries the layout's own page count ({pages}).
print::Report rciPortrait(const RciPrintData &data);
print::Report rciLandscape(const RciPrintData &data);
print::Report rciRegister(const RciPrintData &data);

} // namespace reports
