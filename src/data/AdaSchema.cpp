#include "data/AdaSchema.h"

namespace data {

QStringList adaSchemaStatements()
{
    const QString columns = QStringLiteral("RESPCENTER CHAR(60), CANCELREASON CHAR(%1), CANCELLEDBY CHAR(31), "
                                           "CANCELLEDAT TIMESTAMP")
                                .arg(kAdaCancelReasonLength);
    QString added = columns;
    added.replace(QStringLiteral(", "), QStringLiteral(", ADD "));
    // A database that only the report viewer has opened has no table ADA yet: it is created here
    // whole, as the program's own upgrades leave it, and their creation then finds it in place.
    return {QStringLiteral("EXECUTE BLOCK AS BEGIN "
                           "IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADA')) THEN "
                           "EXECUTE STATEMENT 'ALTER TABLE ADA ADD %1'; "
                           "ELSE "
                           "EXECUTE STATEMENT 'CREATE TABLE ADA (ADANUM CHAR(15) NOT NULL, ADADATE TIMESTAMP, "
                           "PAYEE CHAR(500), AMOUNT NUMERIC(18,2), BANKCODE CHAR(20), ACCTNUM CHAR(20), SIG1 CHAR(80), "
                           "SIG2 CHAR(80), SIG1POS CHAR(80), SIG2POS CHAR(80), DVNUM CHAR(60), STATUS CHAR(12), "
                           "REMARKS CHAR(500), %2, CONSTRAINT PK_ADA PRIMARY KEY (ADANUM))'; "
                           "END")
                .arg(added, columns),
            // A map's lines end in CR LF, though a stored map may have lost its last one: the new
            // line goes after a line break of its own (an empty line matches no entry).
            QStringLiteral("UPDATE ROLES SET ROLEMAP = ROLEMAP || ASCII_CHAR(13) || ASCII_CHAR(10) "
                           "|| 'Report of ADA Issued' || ASCII_CHAR(13) || ASCII_CHAR(10) "
                           "WHERE ROLEMAP CONTAINING 'Report of Checks Issued' "
                           "AND NOT ROLEMAP CONTAINING 'Report of ADA Issued'")};
}

} // namespace data
