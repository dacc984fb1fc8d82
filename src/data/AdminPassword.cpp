#include "data/AdminPassword.h"
#include "data/Config.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <openssl/evp.h>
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

} // namespace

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

void store(fb::Transaction &tr, const QString &password, const QByteArray &key)
{
    config::write(tr, QString::fromLatin1(config::kBackupHashXe4), encrypt(password, key));
}

std::optional<QString> read(fb::Transaction &tr, const QByteArray &key)
{
    QList<fb::Value> row;
    if (!fb::selectOne(tr, QStringLiteral("SELECT PARAMVALUE FROM CONFIG WHERE PARAMNAME = ?"),
                       {QString::fromLatin1(config::kBackupHashXe4)}, row))
        return std::nullopt;
    // The untrimmed text: leading cipher bytes may be blanks too.
    return decrypt(row.at(0).rawText(), key);
}

} // namespace data::AdminPassword
