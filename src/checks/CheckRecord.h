#pragma once
#include "core/Money.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace checks {

// The values of one check as the record page holds them (columns of CHECKS).
struct CheckEntry {
    QString checkNum;
    QString bankCode;
    QString acctNum;
    QDate checkDate;
    QString payee;
    core::Money amount;
    QString particulars;    // REMARKS
    QString remarks;        // REMARKS2
    QString sig1, sig1Pos, sig2, sig2Pos;
    QString dvNum;
    QString respCenter;
    QString allotment;
    QString acctCode;
    QString obrNum;
    QString tin;
    core::Money gross, wtax10, wtax8, wtax5, wtax3, wtax2, wtax1, retention, lateDelivery;
    QString formatCode;     // empty for the account's own layout
    // The voucher's payee line (DVPAYEES.LINENUM) that this new check pays, as the queue row gave
    // it; 0 when the check was not started from a payee line. Not a column of CHECKS.
    int payeeLine = 0;

    friend bool operator==(const CheckEntry &, const CheckEntry &) = default;
};

// A check as stored, with what only the database knows.
struct StoredCheck : CheckEntry {
    QString status;
    QDate releaseDate;
    QDateTime releaseTime;  // invalid while the check is unreleased
    QString receivedBy;
};

} // namespace checks
