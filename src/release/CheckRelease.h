#pragma once
#include "core/Money.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Transaction; }

// What the Check Release window reads and writes. Each function runs in the caller's transaction,
// which the caller commits (or rolls back, so that nothing of a failed action is stored).
namespace release {

// A release date on or after this day means the check has been released; earlier dates (the zero
// date 12/30/1899 of a check stored unreleased) mean it has not.
inline const QDate kFirstReleaseDate{2000, 1, 1};
bool isReleaseDate(const QDate &releaseDate);

// One row of the list of unreleased checks.
struct ListedCheck {
    QDate checkDate;
    QString checkNum;
    QString bankCode;
    QString acctNum;
    QString payee;
    std::optional<core::Money> amount;   // nothing when the column is NULL
    QString status;
    QString adviceNum;
};

// The checks whose release has not been recorded (no release time) and whose status is not
// "CANCELLED" (a NULL status keeps a check off the list too), by check date and number.
QList<ListedCheck> unreleasedChecks(fb::Transaction &tr);

// A check as the record page shows it.
struct ReleaseRecord {
    QString checkNum;
    QString bankCode;
    QString acctNum;
    QDate checkDate;
    QString payee;
    core::Money amount;       // 0.00 when the column is NULL
    QString particulars;      // REMARKS
    QString status;
    QString adviceNum;
    QDate releaseDate;        // invalid when NULL
    QDateTime releaseTime;    // invalid while the release is not recorded
    QString receivedBy;
    QString dvNum;
};

// The check with this number, or nothing when it is not on file.
std::optional<ReleaseRecord> loadReleaseRecord(fb::Transaction &tr, const QString &checkNum);

// The end of every refusal of a release.
inline const char *kNotReleased = "It was not released; open the check again.";

// Records the release: release date, the server's current moment as release time and the
// receiver; the voucher dvNum (the one shown) becomes "RELEASED" (no voucher is touched when dvNum
// is empty). The stored check is read and locked first: a check not on file, cancelled, given
// another voucher since it was shown, or being changed on another workstation throws fb::Error and
// writes nothing.
void releaseCheck(fb::Transaction &tr, const QString &checkNum, const QDate &releaseDate,
                  const QString &receivedBy, const QString &dvNum);

// Sets the status and receiver of the check and writes its history row with the server's current
// moment. A check has at most one history row: a second change throws fb::Error (the key of
// CHECKHISTORY), and the caller's rollback leaves the check as it was. A check number not on file
// throws fb::Error and writes nothing.
void changeStatus(fb::Transaction &tr, const QString &checkNum, const QString &status,
                  const QString &receivedBy);

} // namespace release
