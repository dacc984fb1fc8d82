// paytrove-dbinit: creates a database and brings databases up to date, for administrators and for
// the demo.
//
//   paytrove-dbinit create PATH [--demo] [--user U] [--password P]
//   paytrove-dbinit upgrade NAME [--user U] [--password P] [--settings FILE]
//   paytrove-dbinit secure NAME [--user U] [--password P]
//
// A name without a host part opens with the embedded engine (any password is accepted there);
// "host:/path" goes to the server. The password may also come from the environment variable
// ISC_PASSWORD, which keeps it out of the process list.
#include "data/DatabaseSetup.h"
#include "data/Settings.h"
#include "fb/Database.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Reports an error on stderr with the tool's name in front and yields exit status 1, so every
// failure after the usage check ends with 1, while a usage error ends with 2 and success with 0.
int fail(const QString &text)
{
    std::fprintf(stderr, "paytrove-dbinit: %s\n", qPrintable(text));
    return 1;
}

// Runs the secure command in its own try block, so an fb::Error from data::secureDatabase becomes
// status 1 through fail instead of escaping; success prints a confirmation and returns 0.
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

// Parses the command line, rejects options that belong to another command, then dispatches to
// create, upgrade or secure.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paytrove-dbinit"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a Paytrove database, or brings one up to date with the connection steps of the "
        "program.\n\n"
        "  create PATH [--demo]   a new database with the base tables (with --demo: the full schema\n"
        "                         and the demo data); an existing file is never overwritten\n"
        "  upgrade NAME           runs the connection steps on an existing database\n"
        "  secure NAME            least privilege on an office server: SQL roles for the treasurer,\n"
        "                         clerks and auditors, no rights for PUBLIC (as SYSDBA or the owner;\n"
        "                         running it again brings the grants up to date)"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create or upgrade"));
    parser.addPositionalArgument(QStringLiteral("name"), QStringLiteral("database path or host:/path"));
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
    parser.addOptions({demoOption, userOption, passwordOption, settingsOption});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Exactly two positional arguments are required and the first must name one of the three
    // commands; for example "paytrove-dbinit create" alone prints the help text to stderr and
    // exits with 2.
    if (args.size() != 2 || (args[0] != QLatin1String("create") && args[0] != QLatin1String("upgrade")
                             && args[0] != QLatin1String("secure"))) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QString command = args[0];
    const QString name = args[1];
    const QString user = parser.value(userOption);
    // An explicit --password wins even when it is empty, so --password "" uses an empty password
    // rather than ISC_PASSWORD; only an absent option falls back to the environment.
    const QString password = parser.isSet(passwordOption) ? parser.value(passwordOption)
                                                           : qEnvironmentVariable("ISC_PASSWORD");
    // These checks run before any database is touched, so a misplaced option never leaves a
    // half-done create or upgrade; this one covers create, and secure gets its own --settings
    // check below.
    if (command == QLatin1String("create") && parser.isSet(settingsOption))
        return fail(QStringLiteral("--settings belongs to upgrade"));
    if (command != QLatin1String("create") && parser.isSet(demoOption))
        return fail(QStringLiteral("--demo belongs to create"));
    // Secure returns here, outside the try block below, because secureCommand already turns its
    // errors into status 1.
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
        // With --settings the upgrade reads and writes the workstation's own file; otherwise a
        // file inside the scratch folder stands in, which starts at level 0 with no key so every
        // numbered upgrade runs.
        if (parser.isSet(settingsOption)) {
            const QString file = parser.value(settingsOption);
            // A missing settings file is rejected with status 1 before the override is set or the
            // database is opened.
            if (!QFileInfo::exists(file))
                return fail(QStringLiteral("the settings file %1 does not exist").arg(file));
            data::Settings::setFileOverride(file);
        } else {
            // The scratch folder is declared outside this branch so it still exists while
            // upgradeDatabase uses the file inside it; it is removed when main returns.
            if (!scratch.isValid())
                return fail(QStringLiteral("cannot create a temporary folder"));
            data::Settings::setFileOverride(scratch.filePath(QStringLiteral("upgrade.ini")));
        }
        data::upgradeDatabase(name, user, password);
        // The level is read through the same override, so it comes from the file the upgrade just
        // used, whether the workstation's or the scratch one.
        std::printf("%s is up to date (upgrade level %d).\n", qPrintable(name),
                    data::Settings::read(data::settings::kUpgradeLevel));
        return 0;
    } catch (const fb::Error &e) {
        return fail(e.text());
    }
}
