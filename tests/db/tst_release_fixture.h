#pragma once
// Checks as the check writer stores them, for the release window and the releases report.
#include "core/Dates.h"
#include "tst_checks_fixture.h"

namespace releasetest {

using checkstest::exec;
using checkstest::fullSchemaDatabase;
using checkstest::pesos;
using checkstest::scalar;

// A CHECKS row. The defaults are a check just printed: empty status, the zero release date, no
// release time.
struct CheckRow {
    explicit CheckRow(const QString &number) : checkNum(number) {}
    QString checkNum;
    QDate checkDate{2024, 3, 4};
    QString payee = QStringLiteral("JUAN DELA CRUZ");
    fb::Param amount = pesos("1500.00");
    QString remarks = QStringLiteral("Payment of office supplies");
    QString dvNum = QStringLiteral("DV-1");
    fb::Param status = QString();
    QString adviceNum;
    fb::Param releaseDate = core::zeroDate();
    fb::Param releaseTime;              // NULL
    QString receivedBy;
    QString respCenter = QStringLiteral("1011");
    QString bankCode = QStringLiteral("LBP");
    QString acctNum = QStringLiteral("0012-3456-78");

    CheckRow &released(const QDate &date, const QString &by = QStringLiteral("PEDRO CRUZ"))
    {
        releaseDate = date;
        releaseTime = QDateTime(date, QTime(10, 30));
        receivedBy = by;
        return *this;
    }
};

inline void addCheck(fb::Database &db, const CheckRow &c)
{
    exec(db, QStringLiteral(
             "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, REMARKS, DVNUM, "
             "STATUS, ADVICENUM, RELEASEDATE, RELEASETIME, RECEIVEDBY, RESPCENTER, TRANLOG) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '03/04/2024 09:00:00')"),
         {c.checkNum, c.bankCode, c.acctNum, c.checkDate, c.payee, c.amount, c.remarks, c.dvNum, c.status, c.adviceNum,
          c.releaseDate, c.releaseTime, c.receivedBy, c.respCenter});
}

inline int historyRows(fb::Database &db, const QString &checkNum)
{
    return checkstest::count(db, QStringLiteral("CHECKHISTORY WHERE CHECKNUM = ?"), {checkNum});
}

inline fb::Value checkColumn(fb::Database &db, const QString &checkNum, const QString &column)
{
    // column: a column name written in the test itself
    return scalar(db, QStringLiteral("SELECT %1 FROM CHECKS WHERE CHECKNUM = ?").arg(column), {checkNum});
}

inline QString voucherStatus(fb::Database &db, const QString &dvNum)
{
    return scalar(db, QStringLiteral("SELECT STATUS FROM DV WHERE DVNUM = ?"), {dvNum}).toString();
}

} // namespace releasetest
