#include "data/AdaSchema.h"

namespace data {

QStringList adaSchemaStatements()
{
    return {QStringLiteral("ALTER TABLE ADA ADD RESPCENTER CHAR(60), ADD CANCELREASON CHAR(%1), "
                           "ADD CANCELLEDBY CHAR(31), ADD CANCELLEDAT TIMESTAMP")
                .arg(kAdaCancelReasonLength),
            // A map's lines end in CR LF, though a stored map may have lost its last one: the new
            // line goes after a line break of its own (an empty line matches no entry).
            QStringLiteral("UPDATE ROLES SET ROLEMAP = ROLEMAP || ASCII_CHAR(13) || ASCII_CHAR(10) "
                           "|| 'Report of ADA Issued' || ASCII_CHAR(13) || ASCII_CHAR(10) "
                           "WHERE ROLEMAP CONTAINING 'Report of Checks Issued' "
                           "AND NOT ROLEMAP CONTAINING 'Report of ADA Issued'")};
}

} // namespace data
