// paytrove-dbinit: creates a database and brings databases up to date, for administrators and for
// the demo.
//
//   paytrove-dbinit create PATH [--demo] [--user U] [--password P]
//   paytrove-dbinit upgrade NAME [--user U] [--password P] [--settings FILE]
//   paytrove-dbinit secure NAME [--user U] [--password P]
//   paytrove-dbinit backup NAME FILE [--user U] [--password P] [--verbose]
//   paytrove-dbinit restore FILE NAME [--user U] [--password P] [--verbose]
//
// Backup and restore run through the same service code as the program's Backup and Restore
// windows. Every command exits with 0 only when it succeeded, and otherwise writes one line to
// stderr.
//
// A name without a host part opens with the embedded engine (any password is accepted there);
// "host:/path" goes to the server. The password may also come from the environment variable
// ISC_PASSWORD, which keeps it out of the process list.
#include "admin/DatabaseBackup.h"
#include "core/Installation.h"
#include "data/DatabaseSetup.h"
#include "data/Settings.h"
#include "fb/Database.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "paytrove-dbinit: %s\n", qPrintable(text.simplified()));
    return 1;
}

// Runs a backup or restore job here, its lines on stdout when asked for.
int runJob(admin::ServiceJob *job, bool verbose, const QString &success)
{
    std::unique_ptr<admin::ServiceJob> owned(job);
    if (verbose)
        QObject::connect(job, &admin::ServiceJob::line, [](const QString &text) {
            std::printf("%s\n", qPrintable(text));
            std::fflush(stdout);
        });
    QString error;
    if (!job->runHere(error))
        return fail(error.isEmpty() ? QStringLiteral("stopped") : error);
    std::printf("%s\n", qPrintable(success));
    return 0;
}

int secureCommand(const QString &name, const QString &user, const QString &password)
{
    try {
        data::secureDatabase(name, user, password);
    } catch (const fb::Error &e) {
        return fail(e.text());
    }
    std::printf("%s is in secure mode.\n", qPrintable(name));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paytrove-dbinit"));
    QCoreApplication::setApplicationVersion(core::installation::versionLine());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a Paytrove database, or brings one up to date with the connection steps of the "
        "program.\n\n"
        "  create PATH [--demo]   a new database with the base tables (with --demo: the full schema\n"
        "                         and the demo data); an existing file is never overwritten\n"
        "  upgrade NAME           runs the connection steps on an existing database\n"
        "  secure NAME            least privilege on an office server: SQL roles for the treasurer,\n"
        "                         clerks and auditors, no rights for PUBLIC (as SYSDBA or the owner;\n"
        "                         running it again brings the grants up to date)\n"
        "  backup NAME FILE       backs the database up into FILE (readable by its owner only)\n"
        "  restore FILE NAME      replaces the database with the backup in FILE: restored beside it\n"
        "                         first, it takes the database's place only once it opens, and only\n"
        "                         while nobody is attached; the previous database is kept as\n"
        "                         <name>.old. Any failure leaves the database as it was.\n\n"
        "NAME is a database path (the embedded engine) or host:/path (a server). backup and restore\n"
        "run as the server's administrator by default; restore must run on the database's machine,\n"
        "as an account that may write the database's folder."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, upgrade, secure, backup or restore"));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("see above"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("create: bring to the full schema and load the demo data"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("server account (default SYSDBA)"),
                                        QStringLiteral("U"), QStringLiteral("SYSDBA"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("its password (default: $ISC_PASSWORD)"),
                                            QStringLiteral("P"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("upgrade: the workstation's settings file (upgrade level, BACKUPKEY); without it "
                       "every numbered upgrade runs"),
        QStringLiteral("FILE"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("backup, restore: every line of the server's service"));
    parser.addOptions({demoOption, userOption, passwordOption, settingsOption, verboseOption});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    const bool twoArguments = command == QLatin1String("create") || command == QLatin1String("upgrade")
                              || command == QLatin1String("secure");
    const bool threeArguments = command == QLatin1String("backup") || command == QLatin1String("restore");
    if ((!twoArguments && !threeArguments) || args.size() != (twoArguments ? 2 : 3)) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QString name = args[1];
    const QString user = parser.value(userOption);
    const QString password = parser.isSet(passwordOption) ? parser.value(passwordOption)
                                                           : qEnvironmentVariable("ISC_PASSWORD");
    if (threeArguments && (parser.isSet(demoOption) || parser.isSet(settingsOption)))
        return fail(QStringLiteral("--demo and --settings do not belong to %1").arg(command));
    if (command == QLatin1String("backup"))
        return runJob(admin::ServiceJob::backup(args[1], user, password, args[2]), parser.isSet(verboseOption),
                      QStringLiteral("Backed %1 up into %2.").arg(args[1], args[2]));
    if (command == QLatin1String("restore"))
        return runJob(admin::ServiceJob::restore(args[2], user, password, args[1]), parser.isSet(verboseOption),
                      QStringLiteral("Restored %1 from %2.").arg(args[2], args[1]));
    if (command == QLatin1String("create") && parser.isSet(settingsOption))
        return fail(QStringLiteral("--settings belongs to upgrade"));
    if (command != QLatin1String("create") && parser.isSet(demoOption))
        return fail(QStringLiteral("--demo belongs to create"));
    if (command == QLatin1String("secure")) {
        if (parser.isSet(settingsOption))
            return fail(QStringLiteral("--settings belongs to upgrade"));
        return secureCommand(name, user, password);
    }

    try {
        if (command == QLatin1String("create")) {
            if (parser.isSet(demoOption)) {
                data::createDemoDatabase(name, user, password);
            } else {
                data::createBaseDatabaseFile(name, user, password);
            }
            std::printf("Created %s%s.\n", qPrintable(name),
                        parser.isSet(demoOption) ? " with the demo data" : "");
            return 0;
        }
        // Without a settings file of its own the tool works on a scratch one: level 0, no key.
        QTemporaryDir scratch;
        if (parser.isSet(settingsOption)) {
            const QString file = parser.value(settingsOption);
            if (!QFileInfo::exists(file))
                return fail(QStringLiteral("the settings file %1 does not exist").arg(file));
            data::Settings::setFileOverride(file);
        } else {
            if (!scratch.isValid())
                return fail(QStringLiteral("cannot create a temporary folder"));
            data::Settings::setFileOverride(scratch.filePath(QStringLiteral("upgrade.ini")));
        }
        data::upgradeDatabase(name, user, password);
        std::printf("%s is up to date (upgrade level %d).\n", qPrintable(name),
                    data::Settings::read(data::settings::kUpgradeLevel));
        return 0;
    } catch (const fb::Error &e) {
        return fail(e.text());
    }
}
