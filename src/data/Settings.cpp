/*
 * Reads and writes this workstation's settings file through core::IniFile, opening it again for
 * every access through file(). filePath() decides which file that is: a path set by
 * setFileOverride() wins, a packaged installation uses a per-user file under the XDG config
 * folder, and otherwise the .ini file sits beside the program. On a packaged installation,
 * prepareUserFile() creates the user file once, seeded with the office's defaults. Print offsets
 * pass through offsetMm() both when read and when written, so a written value reads back
 * unchanged.
 */
#include "data/Settings.h"
#include "core/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <utility>

namespace data {

namespace {

// Held in a function-local static, which is initialised on first use; an empty string means no
// override.
QString &fileOverride()
{
    static QString path;
    return path;
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Check falls through to the final return, so any value outside the three named cases also gets
// the check keys.
std::pair<TextSetting, TextSetting> offsetKeys(PrintedStock stock)
{
    switch (stock) {
    case PrintedStock::Duplicate:
        return {settings::kDuplicateOffsetX, settings::kDuplicateOffsetY};
    case PrintedStock::Ada:
        return {settings::kAdaOffsetX, settings::kAdaOffsetY};
    case PrintedStock::Check:
        break;
    }
    return {settings::kCheckOffsetX, settings::kCheckOffsetY};
}

// Rounded to one decimal and held within the limit; anything but a finite number is 0.
double offsetMm(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double held = std::clamp(value, -Settings::kMaxPrintOffset, Settings::kMaxPrintOffset);
    // Example: 63.27 is held to 50 and gives 50.0; -0.04 rounds to -0.0, and adding 0.0 turns it
    // into 0.0.
    return std::round(held * 10) / 10 + 0.0;   // + 0.0: no "-0.0" in the file
}

double readOffset(const TextSetting &setting)
{
    bool ok = false;
    // Empty or non-numeric text leaves ok false and reads as 0; a stored "12.34" reads as 12.3.
    const double value = Settings::read(setting).trimmed().toDouble(&ok);
    return ok ? offsetMm(value) : 0;
}

} // namespace

QPointF Settings::printOffset(PrintedStock stock)
{
    const auto [x, y] = offsetKeys(stock);
    return {readOffset(x), readOffset(y)};
}

void Settings::writePrintOffset(PrintedStock stock, const QPointF &offset)
{
    const auto [x, y] = offsetKeys(stock);
    write(x, QString::number(offsetMm(offset.x()), 'f', 1));
    write(y, QString::number(offsetMm(offset.y()), 'f', 1));
}

QString Settings::filePath()
{
    if (!fileOverride().isEmpty())
        return fileOverride();
    if (core::installation::isPackaged())
        return userFilePath();
    return QDir(QCoreApplication::applicationDirPath()).filePath(programName() + QStringLiteral(".ini"));
}

QString Settings::userFilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, and
    // ~/.config is used in its place.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/paytrove/") + programName() + QStringLiteral(".ini");
}

QString Settings::prepareUserFile()
{
    // Nothing is needed when filePath() does not use the user file; an existing user file is never
    // replaced.
    if (!fileOverride().isEmpty() || !core::installation::isPackaged())
        return {};
    const QString path = userFilePath();
    if (QFileInfo::exists(path))
        return {};
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("The folder of the settings file %1 cannot be created.").arg(path);
    // The office's defaults, when the administrator set them up; the file may hold BACKUPKEY, so
    // it is the user's alone.
    QByteArray defaults;
    QFile office(QDir(core::installation::configFolder()).filePath(programName() + QStringLiteral(".ini")));
    // When the office file is missing or cannot be opened, defaults stays empty and an empty user
    // file is created.
    if (office.open(QIODevice::ReadOnly))
        defaults = office.readAll();
    QFile file(path);
    // NewOnly fails if the file appeared after the exists check, so the file is never overwritten;
    // its permissions are narrowed to the owner before any defaults are written.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(defaults) != defaults.size())
        return QStringLiteral("The settings file %1 cannot be created: %2").arg(path, file.errorString());
    return {};
}

void Settings::setFileOverride(const QString &path)
{
    fileOverride() = path;
}

core::IniFile Settings::file()
{
    return core::IniFile(filePath());
}

QString Settings::read(const TextSetting &setting)
{
    return file().readString(text(setting.section), text(setting.key), text(setting.defaultValue));
}

int Settings::read(const IntegerSetting &setting)
{
    return file().readInteger(text(setting.section), text(setting.key), setting.defaultValue);
}

void Settings::write(const TextSetting &setting, const QString &value)
{
    file().writeString(text(setting.section), text(setting.key), value);
}

void Settings::write(const IntegerSetting &setting, int value)
{
    file().writeInteger(text(setting.section), text(setting.key), value);
}

std::optional<QByteArray> Settings::backupKey()
{
    const QString hex = read(settings::kBackupKey);
    // 64 digits make the 32-byte key; each character is checked first, so only a complete key is
    // ever returned.
    if (hex.size() != 64)
        return std::nullopt;
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

QString Settings::pdfFolder()
{
    const QString folder = read(settings::kPdfFolder);
    return folder.isEmpty() ? defaultPdfFolder() : folder;
}

QString Settings::defaultPdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation() returns an empty string when the documents folder cannot be determined.
    if (documents.isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("PDF"));
    return QDir(documents).filePath(programName() + QStringLiteral(" PDF"));
}

} // namespace data
