#pragma once
#include <QString>
#include <QtGlobal>

namespace fb { class Transaction; }

// Check numbers come from the pre-printed booklets registered per account (BOOKLETS). A booklet is
// open while its LASTNUM differs from its ENDING (compared trimmed); the next number of an account
// is the one after the LASTNUM of its open booklet with the lowest BEGINNING (text order).
namespace checks {

// n written in decimal with at least width digits, zero-padded on the left; never cut
// (formatCheckNumber(1000, 3) is "1000").
QString formatCheckNumber(qint64 n, int width);

// The next number of the account, or empty when the account has no open booklet (the number is then
// typed by hand). lastRead receives the trimmed LASTNUM of the booklet drawn from (empty when there is
// none); the issue advances that booklet only while its LASTNUM still holds this value.
// A LASTNUM that is empty or not a 32-bit whole number throws core::ConversionError; lastRead keeps
// that booklet's LASTNUM, so a number typed by hand then advances it.
QString drawNextNumber(fb::Transaction &tr, const QString &acctNum, QString &lastRead);

// Sets LASTNUM of the account's booklets whose LASTNUM is still lastRead to the issued number.
// Changes nothing when another workstation advanced the booklet first. Returns the rows changed.
int advanceBooklet(fb::Transaction &tr, const QString &acctNum, const QString &lastRead,
                   const QString &issuedNumber);

// Locks for tr the account's booklets whose LASTNUM is still lastRead (the booklet a number was
// drawn from), so that workstations issuing from one booklet take turns there: while another
// workstation's issue holds the booklet this waits for it to end, on the server. When that issue
// has committed, the booklet has moved on and nothing is locked: the number drawn is then normally
// taken, which the issue finds out when it stores it. An issue that still holds the booklet after
// two seconds is taking the number drawn: fb::Error with kCheckNumberUsed. An empty lastRead locks
// nothing.
void lockDrawnBooklet(fb::Transaction &tr, const QString &acctNum, const QString &lastRead);

} // namespace checks
