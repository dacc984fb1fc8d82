/*
 * Implements the hashed treasurer password. hashTreasurerPassword draws a random salt and writes
 * the iterations, salt and PBKDF2 hash into one text, and parse splits such a text back, rejecting
 * anything malformed. storedPasswordMatches hashes the typed password with the stored salt and
 * iteration count and compares the results in constant time; a value that parse rejects is
 * compared as plain text. matches reads CONFIG in the caller's transaction and applies the
 * secure-mode rules, while setTreasurerPassword writes the hashed form.
 */
#include "admin/TreasurerPassword.h"
#include "core/Text.h"
#include "data/Config.h"
#include "data/SecureMode.h"
#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace admin {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored iteration count above this is not a value this program wrote (and would keep the window
// busy for seconds at every check of the password): such a value is not taken for a hash.
constexpr int kMaxIterations = 2 * kTreasurerPasswordIterations;

QByteArray pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray pass = password.toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("The password could not be hashed.");
    return out;
}

struct Hashed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, Hashed &h)
{
    if (!stored.startsWith(kPrefix))
        return false;
    // Exactly three parts must follow the prefix: "600000$<salt>$<hash>" gives iterations, salt
    // and hash, while one more "$" makes four parts and fails.
    const QStringList parts = stored.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    h.iterations = parts.at(0).toInt(&ok);
    if (!ok || h.iterations < 1 || h.iterations > kMaxIterations)
        return false;
    const auto decode = [](const QString &text, QByteArray &out) {
        // Abort mode makes any invalid base64 character fail the parse instead of being skipped;
        // the hash must decode to 32 bytes and the salt to at least one.
        auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        out = r.decoded;
        return r.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    };
    return decode(parts.at(1), h.salt) && !h.salt.isEmpty() && decode(parts.at(2), h.hash)
           && h.hash.size() == kHashBytes;
}

} // namespace

QString hashTreasurerPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("No random salt could be made for the password.");
    return kPrefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
           + QLatin1Char('$') + QString::fromLatin1(pbkdf2(password, salt, iterations).toBase64());
}

bool isHashedTreasurerPassword(const QString &stored)
{
    Hashed h;
    return parse(core::trimmed(stored), h);
}

bool storedPasswordMatches(const QString &stored, const QString &typed)
{
    const QString value = core::trimmed(stored);
    Hashed h;
    if (!parse(value, h))
        return typed == value;
    const QByteArray hash = pbkdf2(typed, h.salt, h.iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ; parse has already ensured the
    // stored hash is 32 bytes.
    return CRYPTO_memcmp(hash.constData(), h.hash.constData(), kHashBytes) == 0;
}

namespace {

bool matches(fb::Transaction &tr, const QString &typed, bool toChange)
{
    const auto stored = data::config::read(tr, QString::fromLatin1(data::config::kTreasPass));
    // On a secure database only the hashed form counts: a plain or missing value opens nothing
    // but the change of the password, where a missing one is set with an empty old password.
    const bool secureMode = data::secure::isSecure(tr);
    // Example: with no row, an empty password always opens the change but passes the ordinary
    // check only outside secure mode; any non-empty text opens nothing.
    if (!stored)
        return typed.isEmpty() && (toChange || !secureMode);
    if (secureMode && !isHashedTreasurerPassword(*stored))
        return false;
    return storedPasswordMatches(*stored, typed);
}

} // namespace

bool treasurerPasswordMatches(fb::Transaction &tr, const QString &typed)
{
    return matches(tr, typed, false);
}

bool treasurerPasswordOpensChange(fb::Transaction &tr, const QString &typed)
{
    return matches(tr, typed, true);
}

void setTreasurerPassword(fb::Transaction &tr, const QString &newPassword)
{
    // A password set as " abc " is stored as "abc", and since typed text is never trimmed it opens
    // only when typed without blanks.
    data::config::write(tr, QString::fromLatin1(data::config::kTreasPass),
                        hashTreasurerPassword(core::trimmed(newPassword)));
}

} // namespace admin
