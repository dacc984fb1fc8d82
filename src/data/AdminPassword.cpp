#include "data/AdminPassword.h"
#include "data/Config.h"
#include "data/SecureMode.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace data::AdminPassword {

namespace {

constexpr int kBlock = 16;
constexpr int kKeySize = 32;
constexpr int kMaxPasswordBytes = 512;

QByteArray toAnsi(const QString &text)
{
    QStringEncoder enc("windows-1252");
    return enc.encode(text);
}

QString fromAnsi(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1252");
    return dec.decode(bytes);
}

// AES-256 ECB over whole blocks, without padding of its own.
QByteArray aes(const QByteArray &in, const QByteArray &key, bool encrypt)
{
    if (key.size() != kKeySize || in.size() % kBlock != 0)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    QByteArray out(in.size() + kBlock, Qt::Uninitialized);
    int len = 0, tail = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(in.constData()),
                            int(in.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1)
        return {};
    out.truncate(len + tail);
    return out;
}

// The authenticated form: prefix, then base64 of nonce, cipher text and tag. The parameter's name is
// bound in as associated data, so the value cannot be moved to another parameter unnoticed.
const QString kGcmPrefix = QStringLiteral("$aes256gcm$1$");
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QByteArray kAssociated = QByteArrayLiteral("BACKUPHASHXE4");

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

QString encryptAuthenticated(const QString &password, const QByteArray &key)
{
    if (key.size() != kKeySize)
        return {};
    const QByteArray plain = password.toUtf8();
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceBytes) != 1)
        return {};
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + kBlock, Qt::Uninitialized);
    QByteArray tag(kTagBytes, Qt::Uninitialized);
    int len = 0, tail = 0, aad = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData())) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &aad, reinterpret_cast<const unsigned char *>(kAssociated.constData()),
                             int(kAssociated.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                             int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), o + len, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return {};
    out.truncate(len + tail);
    return kGcmPrefix + QString::fromLatin1((nonce + out + tag).toBase64());
}

bool isAuthenticatedForm(const QString &stored)
{
    return stored.trimmed().startsWith(kGcmPrefix);
}

std::optional<QString> decryptAuthenticated(const QString &stored, const QByteArray &key)
{
    const QString text = stored.trimmed();
    if (!text.startsWith(kGcmPrefix) || key.size() != kKeySize)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kGcmPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &all = decoded.decoded;
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || all.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const QByteArray nonce = all.left(kNonceBytes);
    const QByteArray cipher = all.mid(kNonceBytes, all.size() - kNonceBytes - kTagBytes);
    QByteArray tag = all.right(kTagBytes);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(cipher.size() + kBlock, Qt::Uninitialized);
    int len = 0, tail = 0, aad = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData())) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &aad, reinterpret_cast<const unsigned char *>(kAssociated.constData()),
                             int(kAssociated.size())) != 1
        || EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(cipher.constData()),
                             int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), o + len, &tail) != 1)
        return std::nullopt;   // altered, or another key
    out.truncate(len + tail);
    return QString::fromUtf8(out);
}

QString encrypt(const QString &password, const QByteArray &key)
{
    QByteArray plain = toAnsi(password).left(kMaxPasswordBytes);
    if (plain.size() % kBlock)
        plain.append(kBlock - plain.size() % kBlock, '\0');
    return fromAnsi(aes(plain, key, true));
}

QString decrypt(const QString &stored, const QByteArray &key)
{
    QByteArray cipher = toAnsi(stored);
    // Blank padding of the column, and blanks that a trimmed read took off the last cipher bytes,
    // both end in 0x20: drop them and fill up to whole blocks again.
    while (cipher.endsWith(' '))
        cipher.chop(1);
    if (cipher.size() % kBlock)
        cipher.append(kBlock - cipher.size() % kBlock, ' ');
    QByteArray plain = aes(cipher, key, false);
    // Only the zero padding goes: blanks that belong to the password stay.
    while (plain.endsWith('\0'))
        plain.chop(1);
    return fromAnsi(plain);
}

bool storable(const QString &password)
{
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(password);
    return !enc.hasError() && bytes.size() <= kMaxPasswordBytes;
}

bool secretsTableExists(fb::Transaction &tr)
{
    QList<fb::Value> row;
    return fb::selectOne(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                         {QString::fromLatin1(kSecretsTable)}, row);
}

QString moveToSecretsStatement()
{
    // The row of the administrator password goes over whole (either form), replacing an older one
    // there, and leaves CONFIG.
    return QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE V VARCHAR(1024);\n"
        "BEGIN\n"
        "  FOR SELECT PARAMVALUE FROM CONFIG WHERE PARAMNAME = '%1' INTO :V DO\n"
        "  BEGIN\n"
        "    UPDATE OR INSERT INTO %2 (PARAMNAME, PARAMVALUE) VALUES ('%1', :V) MATCHING (PARAMNAME);\n"
        "    DELETE FROM CONFIG WHERE PARAMNAME = '%1';\n"
        "  END\n"
        "END").arg(QLatin1String(config::kBackupHashXe4), QLatin1String(kSecretsTable));
}

void store(fb::Transaction &tr, const QString &password, const QByteArray &key)
{
    // A secure database gets the authenticated form, kept where only the treasurer's role reads it;
    // an open one keeps the form and the place other programs of the office read.
    const QString name = QString::fromLatin1(config::kBackupHashXe4);
    const bool secureMode = secure::isSecure(tr);
    const QString value = secureMode ? encryptAuthenticated(password, key) : encrypt(password, key);
    if (value.isEmpty() && !password.isEmpty())
        throw fb::Error(QStringLiteral("The administrator password could not be enciphered."));
    const bool secrets = secretsTableExists(tr);
    if (secureMode && secrets) {
        tr.execute(QStringLiteral("UPDATE OR INSERT INTO %1 (PARAMNAME, PARAMVALUE) VALUES (?, ?) MATCHING (PARAMNAME)")
                       .arg(QLatin1String(kSecretsTable)), {name, value});
        tr.execute(QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = ?"), {name});
        return;
    }
    config::write(tr, name, value);
    if (secrets)   // one place only: an older copy there would be read first
        tr.execute(QStringLiteral("DELETE FROM %1 WHERE PARAMNAME = ?").arg(QLatin1String(kSecretsTable)), {name});
}

std::optional<QString> read(fb::Transaction &tr, const QByteArray &key)
{
    const QString name = QString::fromLatin1(config::kBackupHashXe4);
    QList<fb::Value> row;
    // Where the table exists it is read first; an account without the right to it is refused here
    // (the server's "no permission"), never handed the older copy.
    bool found = secretsTableExists(tr)
        && fb::selectOne(tr, QStringLiteral("SELECT PARAMVALUE FROM %1 WHERE PARAMNAME = ?").arg(QLatin1String(kSecretsTable)),
                         {name}, row);
    if (!found)
        found = fb::selectOne(tr, QStringLiteral("SELECT PARAMVALUE FROM CONFIG WHERE PARAMNAME = ?"), {name}, row);
    if (!found)
        return std::nullopt;
    // The untrimmed text: leading cipher bytes may be blanks too.
    const QString stored = row.at(0).rawText();
    if (isAuthenticatedForm(stored)) {
        if (auto password = decryptAuthenticated(stored, key))
            return password;
        throw fb::Error(QStringLiteral("The stored administrator password was altered or stored with another "
                                       "BACKUPKEY; the administrator must log in again to store it."));
    }
    return decrypt(stored, key);
}

} // namespace data::AdminPassword
