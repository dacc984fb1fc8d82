#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

// Signed builds: the release key pair (Ed25519) of an installation. The administrator who uploads
// builds keeps the private key; every workstation has the public key beside the program. A
// signature covers exactly one program name, one build number and the program file's bytes.
namespace core::release {

// The public key's file name beside the program.
inline constexpr const char *kPublicKeyFile = "release-key.pub";
// The private key's file name as `keygen` writes it.
inline constexpr const char *kPrivateKeyFile = "release-key.pem";

class ReleaseKeyError : public std::runtime_error {
public:
    explicit ReleaseKeyError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct KeyPair {
    QByteArray privatePem;   // PKCS#8 PEM
    QByteArray publicPem;    // SubjectPublicKeyInfo PEM
};

KeyPair generateKeyPair();

// What is signed: a fixed label, the name's UTF-8 bytes with their length, the build and the bytes,
// so that no two (name, build, bytes) give the same message.
QByteArray signedMessage(const QString &name, qint64 build, const QByteArray &bytes);

// The 64-byte signature. Throws ReleaseKeyError when the key is not an Ed25519 private key.
QByteArray sign(const QByteArray &privatePem, const QString &name, qint64 build, const QByteArray &bytes);

// Whether the signature is the key's for exactly these name, build and bytes. An unreadable key
// verifies nothing.
bool verify(const QByteArray &publicPem, const QString &name, qint64 build, const QByteArray &bytes,
            const QByteArray &signature);

} // namespace core::release
