/*
 * Builds rows of the CHECKS table for tests of the Report of Checks Issued. An RciCheck starts
 * from fixed values for the columns. A test changes fields directly or through the chaining
 * helpers unreleased() and cancelled(), and addRciCheck inserts the row through the checks
 * fixture's exec. Rows use kBank and kAcct unless a test sets other values.
 */
#pragma once
// Checks with every column that the Report of Checks Issued reads.
#include "core/Dates.h"
#include "tst_checks_fixture.h"

namespace rcitest {

using checkstest::exec;
using checkstest::fullSchemaDatabase;
using checkstest::pesos;
using checkstest::setConfig;

inline const QString kBank = QStringLiteral("LBP");
inline const QString kAcct = QStringLiteral("0012-3456-78");

// A CHECKS row; the defaults are a check printed and released on 03/04/2024.
struct RciCheck {
    explicit RciCheck(const QString &number) : checkNum(number) {}
    QString checkNum;
    QString bankCode = kBank;
    QString acctNum = kAcct;
    QDate checkDate{2024, 3, 4};
    QString payee = QStringLiteral("JUAN DELA CRUZ");
    fb::Param amount = pesos("1500.00");
    QString remarks = QStringLiteral("Payment of office supplies");
    QString dvNum = QStringLiteral("DV-1");
    QString status;
    fb::Param releaseDate = QDate(2024, 3, 5);
    QString respCenter = QStringLiteral("1011");
    // These stay default-constructed unless a test sets them, and are inserted as they stand.
    fb::Param wtax8, wtax5, wtax3, wtax2, wtax1, gross, retention, ld;
    QString adviceNum;
    QString tranLog = QStringLiteral("03/04/2024 09:00:00 CLERK");
    QString remarks2;
    QString acctCode = QStringLiteral("5-02-03-010");
    QString allotment = QStringLiteral("MOOE");

    // Replaces the release date with core::zeroDate(). It returns *this so calls chain, as in
    // RciCheck("1").unreleased().
    RciCheck &unreleased() { releaseDate = core::zeroDate(); return *this; }
    // Gives a zero amount, with payee and status both CANCELLED.
    RciCheck &cancelled()
    {
        payee = QStringLiteral("CANCELLED");
        status = QStringLiteral("CANCELLED");
        amount = pesos("0.00");
        return *this;
    }
};

inline void addRciCheck(fb::Database &db, const RciCheck &c)
{
    // There are twenty-four columns and twenty-four placeholders, and the value list must follow
    // the column order exactly.
    exec(db, QStringLiteral(
             "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, REMARKS, DVNUM, STATUS, "
             "RELEASEDATE, RESPCENTER, WTAX8, WTAX5, WTAX3, WTAX2, WTAX1, GROSS, RETENTION, LD, ADVICENUM, "
             "TRANLOG, REMARKS2, ACCTCODE, ALLOTMENT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
             "?, ?, ?, ?, ?, ?, ?, ?)"),
         {c.checkNum, c.bankCode, c.acctNum, c.checkDate, c.payee, c.amount, c.remarks, c.dvNum, c.status,
          c.releaseDate, c.respCenter, c.wtax8, c.wtax5, c.wtax3, c.wtax2, c.wtax1, c.gross, c.retention, c.ld,
          c.adviceNum, c.tranLog, c.remarks2, c.acctCode, c.allotment});
}

} // namespace rcitest
