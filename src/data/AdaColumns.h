#pragma once
#include <QStringList>

namespace data {

// The columns the program adds to table ADA: the responsibility center an ADA is charged to
// (RESPCENTER, as the ADA window takes it), and the record of a cancellation: the reason given
// (CANCELREASON), the server account that cancelled it (CANCELLEDBY) and the server's moment of the
// cancellation (CANCELLEDAT). One statement, so that a database has all of them or none.
QStringList adaColumnStatements();

// The longest cancellation reason the table holds.
inline constexpr int kAdaCancelReasonLength = 200;

} // namespace data
