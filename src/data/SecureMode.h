#pragma once
#include <QString>
#include <QStringList>

namespace fb { class Database; class Transaction; }

// Least privilege on an office server ("paytrove-dbinit secure"). In the open mode that every
// database starts in, every server account holds every right on every table (the grant step of
// the connection). In secure mode:
//   - three SQL roles stand for the program's roles: PAYTROVE_TREASURER (the security map's
//     administration entries), PAYTROVE_CLERK (check writing, banks, booklets, centers, bank
//     transactions) and PAYTROVE_AUDITOR (reports only);
//   - PUBLIC holds no right on any table or sequence;
//   - the stored administrator password is readable by the treasurer's role only;
//   - the auditor reads; the clerk also writes everything but the users, the security map, the
//     configuration, the check layouts and formats and the stored programs; the treasurer writes
//     everything; nobody but the owner updates or deletes the audit trail or changes the schema;
//   - every program user's server account is granted the role of its program role, and the program
//     attaches with it;
//   - CONFIG "SECUREMODE" = "Y" records the mode.
namespace data::secure {

inline constexpr const char *kTreasurerRole = "PAYTROVE_TREASURER";
inline constexpr const char *kClerkRole = "PAYTROVE_CLERK";
inline constexpr const char *kAuditorRole = "PAYTROVE_AUDITOR";
inline constexpr const char *kSecureModeParam = "SECUREMODE";

// The SQL role of a program role, from its security map (lines of main-menu captions): any
// administration entry gives the treasurer's role, any entry that writes the clerk's, else the
// auditor's.
QString sqlRoleOfMap(const QString &roleMap);

// The tables a clerk may not write.
const QStringList &treasurerOnlyTables();

// The tables only the treasurer's role may read (and nobody but the owner write): the stored
// administrator password.
const QStringList &treasurerReadTables();

// True when the database records secure mode (read in the caller's transaction; a database the
// account may not read counts as secure).
bool isSecure(fb::Transaction &tr);

// Puts the database in secure mode, or brings a secure database's grants up to date (tables and
// sequences added since, program users added or changed): creates the roles, grants their rights,
// revokes PUBLIC's, grants each program user's account its role, records the mode. Runs in
// transactions of its own on `db`, which must be attached as SYSDBA or the owner; running it twice
// changes nothing. Throws fb::Error.
void applySecureGrants(fb::Database &db);

// Grants the server account `userId` the SQL role of its program role (USERS.ROLECODE), taking back
// the other two; nothing when the user has no program role. The treasurer's account gets the roles
// with the right to grant them onward (the user administration grants them to the accounts it
// makes). Throws fb::Error.
void grantRoleOfUser(fb::Transaction &tr, const QString &userId);

// The most capable PAYTROVE_ role granted to the connection's account, or empty when none: the role
// the program attaches with.
QString grantedRole(fb::Transaction &tr);

} // namespace data::secure
