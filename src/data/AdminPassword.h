#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace fb { class Transaction; }

namespace data {

// The server administrator's password kept as "BACKUPHASHXE4" so that backup and restore
// can open the server's services. Stored form: the password as WIN1252 bytes (at most 512),
// zero-padded to a multiple of 16, encrypted block by block with AES-256 in ECB mode, stored one
// character per byte. The 32-byte key is the installation setting BACKUPKEY (Settings::backupKey()).
namespace AdminPassword {

// Stored text of a password (one character per cipher byte); empty for an empty password.
// `key` must be 32 bytes; any other key gives an empty text.
QString encrypt(const QString &password, const QByteArray &key);
// The password back from the stored text, which may have lost its trailing blanks on the way
// (blank-padded column, trimmed read); its length is restored to a multiple of 16 before
// decrypting. Only the zero padding is removed from the result, so a password with blanks at
// either end comes back whole.
QString decrypt(const QString &stored, const QByteArray &key);

// The authenticated form, written on a secure database: "$aes256gcm$1$" and the base64 of a fresh
// 12-byte nonce, the AES-256-GCM cipher text of the password's UTF-8 bytes and the 16-byte tag (the
// parameter name bound in as associated data). Empty for a key that is not 32 bytes.
QString encryptAuthenticated(const QString &password, const QByteArray &key);
bool isAuthenticatedForm(const QString &stored);
// Nothing when the value was altered, made with another key, or is not in that form.
std::optional<QString> decryptAuthenticated(const QString &stored, const QByteArray &key);

// True when the password can be stored: every character has a WIN1252 byte, at most 512 bytes.
bool storable(const QString &password);

// Where a secure database keeps the stored password: a table of its own that only the treasurer's
// role (and the owner) may read, made by a schema step on every database. An open database keeps
// the row in CONFIG, where the other programs of the office read it.
inline constexpr const char *kSecretsTable = "ADMINSECRETS";
bool secretsTableExists(fb::Transaction &tr);
// The statement that moves the CONFIG row into that table (run when a database becomes secure and
// at each of its administrator's logins; nothing when there is no such row).
QString moveToSecretsStatement();

// Writes the stored form in the caller's transaction (update, else insert): on a secure database
// the authenticated form into ADMINSECRETS, the CONFIG row removed; on an open one the form above
// into CONFIG (so the older form is rewritten at the next store once the database is secure).
void store(fb::Transaction &tr, const QString &password, const QByteArray &key);
// Reads the stored password, in either form, from ADMINSECRETS when it holds the row, else from
// CONFIG; nothing when there is no row. An authenticated value that does not verify, and an account
// without the right to read ADMINSECRETS, throw fb::Error.
std::optional<QString> read(fb::Transaction &tr, const QByteArray &key);

} // namespace AdminPassword
} // namespace data
