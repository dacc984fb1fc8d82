/*
 * Chooses the templates and reports folders and saves a finished workbook under a name LibreOffice
 * is not holding open. saveOutput creates the folder and asks outputPath for the file name.
 * outputPath tests the name with isHeldOpen, which looks for the lock file, and counts up "(2)",
 * "(3)" while that name is held. The result records both the requested and the actual path, and
 * SavedOutput::message turns that into the text that tells the user where the file went.
 */
#include "sheet/Output.h"

#include "sheet/Workbook.h"
#include "core/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sheet {

QString templatesFolder()
{
    return core::installation::dataFolder() + QStringLiteral("/templates");
}

QString reportsFolder(const QString &reportsDirSetting)
{
    const QString setting = reportsDirSetting.trimmed();
    if (!setting.isEmpty())
        return QDir::cleanPath(setting);
    if (core::installation::isPackaged()) {   // nothing is written under the installation
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            documents = QDir::homePath();
        return documents + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(" reports");
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/reports");
}

bool isHeldOpen(const QString &path)
{
    const QFileInfo info(path);
    // Only LibreOffice's lock file in the same folder is checked; a file held open by another
    // program is not detected.
    return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#');
}

QString outputPath(const QString &path)
{
    if (!isHeldOpen(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // The loop has no upper bound and ends at the first name without a lock file: with "Cash.xlsx"
    // open it gives "Cash (2).xlsx", and with that open too, "Cash (3).xlsx".
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!isHeldOpen(candidate))
            return candidate;
    }
}

QString SavedOutput::message() const
{
    const QString where = QDir::toNativeSeparators(path);
    if (!diverted())
        return QStringLiteral("The workbook was saved as %1.").arg(where);
    return QStringLiteral("%1 is open in the spreadsheet program, so the workbook was saved as %2.")
        .arg(QDir::toNativeSeparators(requested), where);
}

SavedOutput saveOutput(Workbook &workbook, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // mkpath gives no reason: ask the system for the first folder that cannot be made.
        const int error = ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0 ? 0 : errno;
        throw Error(QStringLiteral("Cannot create the folder %1: %2")
                        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error ? error : EACCES))));
    }
    SavedOutput saved;
    // Both paths are made absolute so that diverted() compares them in the same form.
    saved.requested = QFileInfo(path).absoluteFilePath();
    saved.path = QFileInfo(outputPath(saved.requested)).absoluteFilePath();
    workbook.save(saved.path);
    return saved;
}

} // namespace sheet
