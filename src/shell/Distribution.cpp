/*
 * Moves program builds between workstations through the database: uploadProgram signs and stores a
 * build, and checkForUpdate fetches, verifies and installs a newer one. Both work in the caller's
 * transaction and key their rows by programName(): the bytes and build go in PROGRAMS, and the
 * signature goes in FILES under the ".SIG" name with the build as text. The signature binds name,
 * build and bytes together, so rows mixed from different builds or names fail verification.
 * replaceProgramFile does the file-system step. Failures with files and keys become
 * DistributionError, while database calls throw their own errors.
 */
#include "shell/Distribution.h"
#include "core/Installation.h"
#include "core/ReleaseKey.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace shell::distribution {

const QString kUploaded = QStringLiteral("Program uploaded to database.");
const QString kUpdated = QStringLiteral("Application has been updated");
const QString kNotSigned = QStringLiteral(
    "The program stored in the database is not signed by this installation's release key; "
    "it was not installed.");

const QString kPackaged = QStringLiteral(
    "Installed from a package: the package manager updates this program, not the database.");

QString missingKeyNotice(const QString &publicKeyPath)
{
    // isFile rather than exists, so a folder lying at the key's path counts as no key.
    if (core::installation::isPackaged() || QFileInfo(publicKeyPath).isFile())
        return {};
    return QStringLiteral("This workstation has no release key (%1): newer builds stored in the database are never "
                          "installed here. Install the office's %2 there (README, \"Distributing new builds\").")
        .arg(publicKeyPath, QLatin1String(core::release::kPublicKeyFile));
}

namespace {

QString signatureName(const QString &name)
{
    // For example "PROG" gives "PROG.SIG".
    return name + QStringLiteral(".SIG");
}

// FILEDATE of the name's row; nothing when there is no row.
std::optional<qint64> storedBuild(fb::Transaction &tr, const QString &name)
{
    QList<fb::Value> row;
    // selectOne reports false when no row matches; row[0] is the single FILEDATE column.
    if (!fb::selectOne(tr, QStringLiteral("SELECT FILEDATE FROM PROGRAMS WHERE NAME = ?"), {name}, row))
        return std::nullopt;
    return row[0].toInt64();
}

QByteArray readFile(const QString &path, const QString &what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DistributionError(QStringLiteral("%1 %2 cannot be read: %3").arg(what, QDir::toNativeSeparators(path),
                                                                               file.errorString()));
    return file.readAll();
}

QString systemError()
{
    // errno must be read right after the failing call, before anything else can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// The QString is kept beside what() so that message() returns the text unchanged.
DistributionError::DistributionError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString programName(const QString &programPath)
{
    // For example "/opt/x/prog" gives "PROG". Folder and case do not matter, so workstations with
    // different install folders share one row.
    return QFileInfo(programPath).fileName().toUpper();
}

bool uploadProgram(fb::Transaction &tr, const Upload &upload)
{
    const QString name = programName(upload.programPath);
    // No row gives 0. A stored build above kMaxUploadBuild also counts as 0, so any upload
    // replaces it: stored 200000 and upload 57 becomes 0 < 57, and the upload goes ahead.
    qint64 stored = storedBuild(tr, name).value_or(0);
    if (stored > kMaxUploadBuild)
        stored = 0;
    // An equal or newer stored build writes nothing and reads no key.
    if (stored >= upload.build)
        return false;
    // Checked only after the build comparison, so a workstation without a key runs the same or an
    // older build without an error.
    if (upload.privateKeyPath.isEmpty())
        throw DistributionError(QStringLiteral(
            "This workstation has no release key (SETTINGS/RELEASEKEY in its settings file), so the "
            "program cannot be signed and was not uploaded."));
    // Both files are read and signed before any row changes, so an unreadable file leaves the
    // database as it was.
    const QByteArray key = readFile(upload.privateKeyPath, QStringLiteral("The release key"));
    const QByteArray bytes = readFile(upload.programPath, QStringLiteral("The program file"));
    QByteArray signature;
    try {
        // The signature covers name, build and bytes, the same three that checkForUpdate passes to
        // verify.
        signature = core::release::sign(key, name, upload.build, bytes);
    } catch (const core::release::ReleaseKeyError &e) {
        throw DistributionError(e.message());
    }
    // Delete then insert leaves exactly one row for the name. All four statements run in the
    // caller's transaction, whose commit or rollback decides whether any of it stays.
    tr.execute(QStringLiteral("DELETE FROM PROGRAMS WHERE NAME = ?"), {name});
    tr.execute(QStringLiteral("INSERT INTO PROGRAMS (NAME, BIN, FILEDATE) VALUES (?, ?, ?)"),
               {name, bytes, upload.build});
    tr.execute(QStringLiteral("DELETE FROM FILES WHERE FILENAME = ?"), {signatureName(name)});
    // The build is stored as decimal text in FILEPATH; checkForUpdate looks it up with
    // QString::number of the stored build, so the two forms must match.
    tr.execute(QStringLiteral("INSERT INTO FILES (FILENAME, FILEPATH, DATA) VALUES (?, ?, ?)"),
               {signatureName(name), QString::number(upload.build), signature});
    return true;
}

UpdateResult checkForUpdate(fb::Transaction &tr, const QString &programPath, int runningBuild,
                            const QString &publicKeyPath)
{
    // Returns before any database read.
    if (core::installation::isPackaged())
        return UpdateResult::Packaged;   // the package manager updates it
    const QString name = programName(programPath);
    const qint64 stored = storedBuild(tr, name).value_or(0);
    // No row gives 0, so every running build counts as up to date. Running 57 with stored 60 goes
    // on; running 60 with stored 60 stops here.
    if (runningBuild >= stored)
        return UpdateResult::UpToDate;
    // A missing key file is a result, not an exception; an existing key file that cannot be read
    // throws in readFile.
    if (!QFileInfo::exists(publicKeyPath))
        return UpdateResult::NoPublicKey;
    const QByteArray publicKey = readFile(publicKeyPath, QStringLiteral("The release key"));

    QList<fb::Value> program;
    QList<fb::Value> signature;
    // The program row must carry exactly the stored build, and the signature row that build in
    // FILEPATH. Either row missing gives NotSigned, just as a failed verification does.
    if (!fb::selectOne(tr, QStringLiteral("SELECT BIN FROM PROGRAMS WHERE NAME = ? AND FILEDATE = ?"),
                       {name, stored}, program)
        || !fb::selectOne(tr, QStringLiteral("SELECT DATA FROM FILES WHERE FILENAME = ? AND FILEPATH = ?"),
                          {signatureName(name), QString::number(stored)}, signature))
        return UpdateResult::NotSigned;
    const QByteArray bytes = program[0].toBytes();
    if (!core::release::verify(publicKey, name, stored, bytes, signature[0].toBytes()))
        return UpdateResult::NotSigned;
    // The file is replaced only after the signature verifies; a failure here throws
    // DistributionError.
    replaceProgramFile(programPath, runningBuild, bytes);
    return UpdateResult::Updated;
}

void replaceProgramFile(const QString &programPath, int oldBuild, const QByteArray &bytes)
{
    const QFileInfo program(programPath);
    const QString folder = QDir::toNativeSeparators(program.absolutePath());
    // For example "/opt/x/prog" at build 57 is kept as "/opt/x/prog 57".
    const QString kept = program.absoluteFilePath() + QLatin1Char(' ') + QString::number(oldBuild);

    // The temporary file sits in the program's own folder, so the final rename stays within one
    // file system and replaces the name in one step.
    QTemporaryFile incoming(program.absoluteFilePath() + QStringLiteral(".new-XXXXXX"));
    if (!incoming.open())
        throw DistributionError(QStringLiteral(
            "The program folder %1 cannot be written, so the program was not updated.").arg(folder));
    // fsync puts the content on disk before the name points to it, and the old permissions carry
    // over, for example the execute bit. Any throw up to the rename leaves the temporary file to
    // QTemporaryFile's auto-removal.
    if (incoming.write(bytes) != bytes.size() || !incoming.flush() || ::fsync(incoming.handle()) != 0
        || !incoming.setPermissions(program.permissions()))
        throw DistributionError(QStringLiteral("The new program could not be written in %1: %2")
                                    .arg(folder, incoming.errorString()));

    // The running file stays under its usual name while a second name (or a copy) keeps it.
    QFile::remove(kept);
    // The old file is removed first, because both link and copy fail when the target exists. A
    // hard link keeps the old file without copying its bytes; the copy is used where the link
    // fails.
    if (::link(QFile::encodeName(program.absoluteFilePath()).constData(), QFile::encodeName(kept).constData()) != 0
        && !QFile::copy(program.absoluteFilePath(), kept))
        throw DistributionError(QStringLiteral("The running program could not be kept as %1, so the "
                                               "program was not updated.").arg(QDir::toNativeSeparators(kept)));
    // rename puts the new file under the usual name in one step, so the program's path always
    // names a complete file.
    if (std::rename(QFile::encodeName(incoming.fileName()).constData(),
                    QFile::encodeName(program.absoluteFilePath()).constData()) != 0)
        throw DistributionError(QStringLiteral("The new program could not be put in place of %1: %2")
                                    .arg(QDir::toNativeSeparators(program.absoluteFilePath()), systemError()));
    // Turned off only after the rename succeeded, so the destructor does not try to remove the
    // file that is now the program.
    incoming.setAutoRemove(false);
}

} // namespace shell::distribution
