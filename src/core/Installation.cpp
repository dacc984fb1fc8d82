#include "core/Installation.h"
#include "core/VersionInfo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core::installation {

namespace {

// "<prefix>" of a program in "<prefix>/bin"; empty otherwise.
QString prefix()
{
    const QDir folder(QCoreApplication::applicationDirPath());
    if (folder.dirName() != QLatin1String("bin"))
        return {};
    return QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("..")));
}

} // namespace

bool isPackaged()
{
    const QString at = prefix();
    return !at.isEmpty() && QFileInfo(at + QStringLiteral("/share/paytrove")).isDir();
}

QString dataFolder()
{
    return isPackaged() ? prefix() + QStringLiteral("/share/paytrove") : QCoreApplication::applicationDirPath();
}

QString configFolder()
{
    if (!isPackaged())
        return {};
    // "/usr" keeps its configuration in "/etc"; an unpacked tree "<root>/usr" in "<root>/etc".
    return QDir::cleanPath(prefix() + QStringLiteral("/../etc/paytrove"));
}

QString versionLine()
{
    return QStringLiteral("%1 build %2").arg(QLatin1String(kVersionText)).arg(kBuildNumber);
}

} // namespace core::installation
