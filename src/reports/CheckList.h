#pragma once
// A list of checks as the month reports read it from CHECKS, with the exact total of its amounts.
#include "core/Money.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fb { class Query; }

namespace reports {

struct ListedCheck {
    QString checkNum;
    QDate date;
    QString payee;
    QString particulars;                 // REMARKS
    std::optional<core::Money> amount;   // nothing when the column is NULL
    QString dvNum;
    QString respCenter;
    QDate releaseDate;
    QString status;
    QString receivedBy;                  // when the query reads it
};

struct CheckList {
    QList<ListedCheck> rows;
    core::Money total;   // an empty amount adds nothing
};

// The columns a check list reads, in this order: CHECKNUM, CHECKDATE, RESPCENTER, PAYEE, AMOUNT,
// DVNUM, REMARKS, RELEASEDATE, STATUS, RECEIVEDBY.
inline constexpr const char *kCheckListColumns =
    "CHECKNUM, CHECKDATE, RESPCENTER, PAYEE, AMOUNT, DVNUM, REMARKS, RELEASEDATE, STATUS, RECEIVEDBY";

// Reads every remaining row of a query selecting kCheckListColumns.
CheckList readCheckList(fb::Query &q);

} // namespace reports
