#pragma once
// The entries of the report catalogue, one function and one file each (<Name>Entry.cpp), listed in
// entries().
#include "reports/catalogue/ReportCatalogue.h"

namespace reports::catalogue {

Entry rciEntry();
Entry adaIssuedEntry();
Entry withholdingEntry();
Entry cashBookEntry();
Entry checkRegisterEntry();
Entry unreleasedEntry();
Entry releasesEntry();
Entry inventoryEntry();
Entry expendituresEntry();
Entry brsEntry();
Entry outstandingEntry();
Entry auditEntry();

} // namespace reports::catalogue
