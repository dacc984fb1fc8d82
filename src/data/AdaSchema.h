#pragma once
#include <QStringList>

namespace data {

// What the project's schema step for advices to debit account adds:
// - the columns of table ADA: the responsibility center an ADA is charged to (RESPCENTER, as the
//   ADA window takes it), and the record of a cancellation: the reason given (CANCELREASON), the
//   server account that cancelled it (CANCELLEDBY) and the server's moment of the cancellation
//   (CANCELLEDAT); one statement, so that a database has all of them or none; added only where the
//   table is and lacks them;
// - the entry "Report of ADA Issued" in the map of every role that lists "Report of Checks Issued",
//   so that the roles that see the treasury's reports see the new one too.
QStringList adaSchemaStatements();

// The definitions of those columns ("RESPCENTER CHAR(60), CANCELREASON CHAR(200), ..."), which the
// program's own creation of table ADA includes, so that a table created after the step (on a
// database that only the report viewer had opened) has them too.
QString adaAddedColumns();

// What the project's schema step for the payee line of an ADA adds: the column PAYEELINE of table
// ADA, the voucher's payee line (DVPAYEES.LINENUM) that the ADA paid, so that cancelling the ADA
// frees exactly that line; added only where the table is and lacks it (null for the ADAs before).
QStringList adaPayeeLineStatements();
// Its definition ("PAYEELINE INTEGER"), which the program's own creation of table ADA includes.
QString adaPayeeLineColumn();

// The longest cancellation reason the table holds.
inline constexpr int kAdaCancelReasonLength = 200;

} // namespace data
