#pragma once
// The printed Report of ADA Issued: landscape on Legal or A4 paper, the heading and the column
// heads on every page, "Page n of N" at the foot of every page, and after the last row the total,
// the missing-numbers warning and the treasurer's certification with the page count.
#include "print/Report.h"
#include "reports/AdaIssued.h"

namespace reports {

enum class AdaIssuedPaper { Legal, A4 };

print::Report adaIssuedLayout(const AdaIssuedReport &report, const AdaIssuedHeading &heading, AdaIssuedPaper paper);

} // namespace reports
