/*
 * Gives one ALTER TABLE statement adding ADA's responsibility-center and cancellation columns,
 * sizing the reason by kAdaCancelReasonLength.
 */
#include "data/AdaColumns.h"

namespace data {

QStringList adaColumnStatements()
{
    return {QStringLiteral("ALTER TABLE ADA ADD RESPCENTER CHAR(60), ADD CANCELREASON CHAR(%1), "
                           "ADD CANCELLEDBY CHAR(31), ADD CANCELLEDAT TIMESTAMP")
                .arg(kAdaCancelReasonLength)};
}

} // namespace data
