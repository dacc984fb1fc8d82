#include "data/AdaSchema.h"

namespace data {

QString adaAddedColumns()
{
    return QStringLiteral("RESPCENTER CHAR(60), CANCELREASON CHAR(%1), CANCELLEDBY CHAR(31), CANCELLEDAT TIMESTAMP")
        .arg(kAdaCancelReasonLength);
}

QStringList adaSchemaStatements()
{
    QString added = adaAddedColumns();
    added.replace(QStringLiteral(", "), QStringLiteral(", ADD "));
    // The table may be missing (a database only the report viewer has opened: the program creates
    // it with these columns) or have them already (created so before the step ran).
    return {QStringLiteral("EXECUTE BLOCK AS BEGIN "
                           "IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADA') "
                           "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ADA' "
                           "AND RDB$FIELD_NAME = 'RESPCENTER')) THEN "
                           "EXECUTE STATEMENT 'ALTER TABLE ADA ADD %1'; "
                           "END")
                .arg(added),
            // A map's lines end in CR LF, though a stored map may have lost its last one: the new
            // line goes after a line break of its own (an empty line matches no entry).
            QStringLiteral("UPDATE ROLES SET ROLEMAP = ROLEMAP || ASCII_CHAR(13) || ASCII_CHAR(10) "
                           "|| 'Report of ADA Issued' || ASCII_CHAR(13) || ASCII_CHAR(10) "
                           "WHERE ROLEMAP CONTAINING 'Report of Checks Issued' "
                           "AND NOT ROLEMAP CONTAINING 'Report of ADA Issued'")};
}

QString adaPayeeLineColumn()
{
    return QStringLiteral("PAYEELINE INTEGER");
}

QStringList adaPayeeLineStatements()
{
    return {QStringLiteral("EXECUTE BLOCK AS BEGIN "
                           "IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADA') "
                           "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ADA' "
                           "AND RDB$FIELD_NAME = 'PAYEELINE')) THEN "
                           "EXECUTE STATEMENT 'ALTER TABLE ADA ADD %1'; "
                           "END")
                .arg(adaPayeeLineColumn())};
}

} // namespace data
