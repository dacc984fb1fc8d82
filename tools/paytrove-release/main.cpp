// paytrove-release: the release key pair of an installation, for the administrator who uploads
// new builds of the programs.
//
//   paytrove-release keygen DIR
//       writes DIR/release-key.pem (the private key, readable by its owner only) and
//       DIR/release-key.pub (the public key, installed beside every program); never overwrites
//   paytrove-release sign FILE --key KEY --build N [--name NAME]
//       prints the signature (base64) of the program file for that build under NAME (default: the
//       file's name in upper case), as the about dialog's upload stores it
#include "core/ReleaseKey.h"
#include "core/Installation.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// Prints one line on stderr, prefixed with the tool's name, and returns 1, so each caller can end
// with "return fail(...)" and the process exits with status 1.
int fail(const QString &text)
{
    std::fprintf(stderr, "paytrove-release: %s\n", qPrintable(text));
    return 1;
}

// Creates path with the given permissions and writes bytes to it. It returns false and sets error,
// naming the path, when the file exists already or when any step fails.
bool writeNew(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString &error)
{
    QFile file(path);
    // The exists test gives the friendlier message. NewOnly on the open below also refuses a file
    // that appears in between, so an existing key is never replaced.
    if (file.exists()) {
        error = QStringLiteral("%1 exists already; it was left as it is").arg(path);
        return false;
    }
    // The permissions are set before the first byte is written, so the key's contents never sit in
    // a file open to more than intended. The flush makes a failed write show up here rather than
    // going unnoticed when the file closes.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly) || !file.setPermissions(permissions)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

int keygen(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(dir));
    const QString privatePath = QDir(dir).filePath(QLatin1String(core::release::kPrivateKeyFile));
    const QString publicPath = QDir(dir).filePath(QLatin1String(core::release::kPublicKeyFile));
    // Both names are checked before a key is generated. When either file exists, nothing is
    // written, and a pair left by an earlier run stays matched.
    if (QFile::exists(privatePath) || QFile::exists(publicPath))
        return fail(QStringLiteral("a release key exists already in %1; it was left as it is").arg(dir));
    try {
        const core::release::KeyPair pair = core::release::generateKeyPair();
        QString error;
        // The private key is written first, readable and writable by its owner only. The public
        // key is also readable by group and others.
        if (!writeNew(privatePath, pair.privatePem, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error)
            || !writeNew(publicPath, pair.publicPem,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther, error))
            return fail(error);
    } catch (const core::release::ReleaseKeyError &e) {
        return fail(e.message());
    }
    std::printf("private key: %s (keep it with the administrator; name it in SETTINGS/RELEASEKEY)\n"
                "public key:  %s (install it beside every program)\n",
                qPrintable(privatePath), qPrintable(publicPath));
    return 0;
}

int sign(const QString &filePath, const QString &keyPath, const QString &buildText, QString name)
{
    bool ok = false;
    // A build that is missing, not a whole number or not above 0 is refused: "", "12a", "0" and
    // "-3" all end here. An unset --build reaches this point as an empty value, so this check also
    // covers the missing option.
    const qint64 build = buildText.toLongLong(&ok);
    if (!ok || build <= 0)
        return fail(QStringLiteral("--build needs the build number, a whole number above 0"));
    QFile file(filePath);
    QFile key(keyPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(filePath, file.errorString()));
    if (!key.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(keyPath, key.errorString()));
    // An unset or empty --name falls back to the file's own name without its folder, upper-cased:
    // /tmp/paytrove.exe is signed as PAYTROVE.EXE.
    if (name.isEmpty())
        name = QFileInfo(filePath).fileName().toUpper();
    try {
        // The whole key file (PEM) and the whole program file are read into memory. The name, the
        // build and the file's bytes all go to the signing call.
        const QByteArray signature = core::release::sign(key.readAll(), name, build, file.readAll());
        std::printf("%s\n", signature.toBase64().constData());
    } catch (const core::release::ReleaseKeyError &e) {
        return fail(e.message());
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paytrove-release"));
    QCoreApplication::setApplicationVersion(core::installation::versionLine());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The release key pair (Ed25519) with which the programs accept new builds from the database.\n\n"
        "  keygen DIR                                writes DIR/release-key.pem and DIR/release-key.pub\n"
        "  sign FILE --key KEY --build N [--name NAME]  prints the signature of FILE for build N"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The private key (PEM)."),
                                       QStringLiteral("file"));
    const QCommandLineOption buildOption(QStringLiteral("build"), QStringLiteral("The build number."),
                                         QStringLiteral("number"));
    const QCommandLineOption nameOption(QStringLiteral("name"),
                                        QStringLiteral("The stored program name (default: FILE's name, upper case)."),
                                        QStringLiteral("name"));
    parser.addOptions({keyOption, buildOption, nameOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("keygen or sign"));
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("DIR or FILE"));
    // process() prints the help or the version and exits, and it ends the program on an unknown
    // option, before any command runs.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() == 2 && args[0] == QLatin1String("keygen"))
        return keygen(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("sign")) {
        // Only --key is checked here. A missing --build reaches sign as an empty value and is
        // refused there.
        if (!parser.isSet(keyOption))
            return fail(QStringLiteral("sign needs --key"));
        return sign(args[1], parser.value(keyOption), parser.value(buildOption), parser.value(nameOption));
    }
    // Any other command line, such as a wrong count of positional arguments or an unknown command,
    // prints the help and exits with status 1.
    parser.showHelp(1);
}
