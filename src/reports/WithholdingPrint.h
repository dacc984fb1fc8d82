#pragma once
#include "print/Report.h"

namespace reports {

struct TaxReport;
struct TaxPeriod;

// "Tax Withheld from Suppliers" on Legal paper, landscape: the title band with the organisation's
// heading lines, "BIR Remittance", the period and the column heads under their two groups; one
// numbered line per check; the boxed summary with the column totals, the grand total and the
// treasurer's name and designation.
print::Report withholdingPrintReport(const TaxReport &report, const TaxPeriod &period, const QString &header1,
                                     const QString &header2);

} // namespace reports
