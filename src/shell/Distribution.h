#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace fb { class Transaction; }

// Program distribution through the database. A program file is stored in PROGRAMS under its
// upper-cased file name (NAME) with its build number (FILEDATE); its release signature is kept in
// FILES under "<NAME>.SIG" with the build number as FILEPATH and the 64 signature bytes as DATA, so
// that nothing another program reads of PROGRAMS changes. A workstation replaces its program file
// only with a newer build signed by the release key whose public half lies beside the program.
namespace shell::distribution {

// A failure outside the database (files, keys, signatures), with a message for the user.
class DistributionError : public std::runtime_error {
public:
    explicit DistributionError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr int kMaxUploadBuild = 100000;   // a stored build above it counts as 0 on upload

extern const QString kUploaded;      // "Program uploaded to database."
extern const QString kUpdated;       // "Application has been updated"
extern const QString kNotSigned;     // the signature does not verify
extern const QString kPackaged;      // the About window of a packaged program: no upload

// What the administrator must be told when this workstation has no public release key at
// `publicKeyPath`: newer builds are then never installed here. Empty when the key is there, and for
// a program installed from a package, which program distribution leaves to the package manager.
QString missingKeyNotice(const QString &publicKeyPath);

// The name a program file is stored under: its file name without folder, upper case.
QString programName(const QString &programPath);

// The program that uploads: the running program file, its build, and the release key's private
// half (a PEM file; empty when this workstation has none).
struct Upload {
    QString programPath;
    int build = 0;
    QString privateKeyPath;
};

// Stores the program file in the caller's transaction when the stored build of its name is lower
// (no row, or a build above kMaxUploadBuild, counts as 0): the rows of that name are replaced by
// (name, the file's bytes, build), and its signature by a new one. Returns whether it stored.
// Throws fb::Error, or DistributionError when the file or the release key cannot be used.
bool uploadProgram(fb::Transaction &tr, const Upload &upload);

// What the update check did.
enum class UpdateResult {
    UpToDate,      // nothing stored, or not newer than the running build
    NoPublicKey,   // newer, but this workstation has no public release key: never replaced
    NotSigned,     // newer, but its signature does not verify: nothing changed
    Updated,       // the program file was replaced; the next start runs the stored build
    Packaged,      // installed from a package: never replaced, nothing read
};

// The update check when the main window closes: reads the stored build of the program's name in
// the caller's transaction and, when it is newer than the running build and signed by the release
// key for exactly that name, build and bytes, replaces the program file (replaceProgramFile()).
// Throws fb::Error, or DistributionError when the replacement fails.
UpdateResult checkForUpdate(fb::Transaction &tr, const QString &programPath, int runningBuild,
                            const QString &publicKeyPath);

// Puts `bytes` in place of the program file: written beside it first (same folder, the old file's
// permissions), the old file kept as "<program path> <old build>", then the new file renamed over
// the usual name in one step, so the folder never lacks the program. A folder that cannot be
// written changes nothing. Throws DistributionError.
void replaceProgramFile(const QString &programPath, int oldBuild, const QByteArray &bytes);

} // namespace shell::distribution
