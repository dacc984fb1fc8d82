/*
 * Turns each remaining row of a check query into a ListedCheck, reading the columns by position,
 * and sums the amounts that are present into the list's total.
 */
#include "reports/CheckList.h"
#include "fb/Statement.h"

namespace reports {

CheckList readCheckList(fb::Query &q)
{
    CheckList list;
    while (q.next()) {
        ListedCheck c;
        c.checkNum = q[0].toString();
        c.date = q[1].toDate();
        c.respCenter = q[2].toString();
        c.payee = q[3].toString();
        // A NULL amount stays empty and adds nothing to the total.
        if (!q[4].isNull())
            c.amount = q[4].toMoney();
        c.dvNum = q[5].toString();
        c.particulars = q[6].toString();
        c.releaseDate = q[7].toDate();
        c.status = q[8].toString();
        c.receivedBy = q[9].toString();
        list.total += c.amount.value_or(core::Money());
        list.rows.append(c);
    }
    return list;
}

} // namespace reports
