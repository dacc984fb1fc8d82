#pragma once
#include <QStringList>

namespace data {

// The bank reconciliation's tables (statements and their lines, matches and the book items they
// clear, certifications, settings and memo rules per account, the log, and who is reconciling an
// account), its sequence, and its menu entries in the existing roles: one schema step.
QStringList reconciliationSchemaStatements();

} // namespace data
