#pragma once
#include <QString>

namespace fb { class Transaction; }

// The treasurer's password ("TREASPASS" in CONFIG) guards the program configurations and the
// corrections of printed checks. It is stored as a salted PBKDF2-HMAC-SHA256 hash in the text form
//
//   $pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// A stored value not in that form was written in plain text by an earlier version: it still opens
// (compared trimmed) until the password is next changed, which stores the hashed form.
namespace admin {

inline constexpr int kTreasurerPasswordIterations = 600000;

// The stored form of a password, with a fresh random salt.
QString hashTreasurerPassword(const QString &password, int iterations = kTreasurerPasswordIterations);
// True when the stored value is in the hashed form (anything else is a plain value).
bool isHashedTreasurerPassword(const QString &stored);
// Whether the typed password matches a stored value (hashed or plain), as typed: no trimming.
bool storedPasswordMatches(const QString &stored, const QString &typed);

// Reads "TREASPASS" in the caller's transaction and tells whether the typed password opens it.
// With no row only an empty password matches. On a secure database (data/SecureMode.h) only the
// hashed form opens: a plain value or no row opens nothing, so that the treasurer must set one.
bool treasurerPasswordMatches(fb::Transaction &tr, const QString &typed);
// The check of the old password when changing it: as above, except that with no row an empty
// password opens the change in either mode (the treasurer sets the first password).
bool treasurerPasswordOpensChange(fb::Transaction &tr, const QString &typed);
// Stores the hashed form of the new password, blanks around it removed (update, else insert).
void setTreasurerPassword(fb::Transaction &tr, const QString &newPassword);

} // namespace admin
