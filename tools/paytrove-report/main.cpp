// paytrove-report: the treasury reports without windows, for scheduled month-end runs and for
// auditors without a desktop: REPORT DATABASE [choices] --pdf/--xlsx/--csv FILE, or month DATABASE
// --month YYYY-MM --out DIR. The reports, their choices and outputs come from the report catalogue
// (reports/catalogue). Nothing is written to the database (its one transaction is rolled back) or
// to the settings file.
#include "core/Installation.h"
#include "data/Settings.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Transaction.h"
#include "reports/catalogue/MonthEnd.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "sheet/Output.h"
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

namespace cat = reports::catalogue;

// Prefix of every stderr line, shared by note and by the message handler in main.
const QString kProgram = QStringLiteral("paytrove-report");
const QString kMonthEnd = QStringLiteral("month");

// simplified() turns line breaks and runs of blanks into single spaces, so each message is exactly
// one stderr line.
void note(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), qPrintable(text.simplified()));
}

// A line on stderr while a run goes on for more than a second, at most one a second.
class Progress {
public:
    Progress() { m_clock.start(); }
    // The returned callback captures this, so the Progress must outlive every call to it. Both
    // runners keep theirs as a local beside the calls that write the files.
    cat::Progress callback()
    {
        return [this](const QString &text) {
            // Example: calls at 300 ms and 900 ms print nothing. A call at 1200 ms prints and sets
            // m_last to 1200. A call at 1900 ms is skipped, and one at 2250 ms prints again.
            if (const qint64 now = m_clock.elapsed(); now >= 1000 && now - m_last >= 1000) {
                m_last = now;
                note(text);
            }
        };
    }

private:
    // Started in the constructor, so the first second counts from when the Progress is made, not
    // from the first call.
    QElapsedTimer m_clock;
    // Elapsed time of the last printed line. It is 0 until then, and with the 1000 ms floor this
    // keeps the first second silent.
    qint64 m_last = 0;
};

using option = QCommandLineOption;

// The help lists one line per catalogue entry, so a report added to the catalogue appears in
// --help with no change here.
QString description()
{
    QString text = QStringLiteral(
        "The treasury reports without windows: the same rows, printed layouts and workbooks as the "
        "report windows.\n\nReports and their choices:\n");
    for (const cat::Entry &e : cat::entries())
        text += e.helpLine() + QLatin1Char('\n');
    text += QStringLiteral(
        "\n  month DATABASE --month YYYY-MM --out DIR\n"
        "                every report above for that month and every account, as each has them (PDF,\n"
        "                xlsx, CSV), with index.html listing each file, its rows and totals; exit\n"
        "                status 1 names each report that failed, the others are still written.\n\n"
        "DATABASE is a path (embedded engine) or host:/path (server). Nothing is written to the "
        "database or the settings file. Exit status 0 on success, 1 on any failure (one line on "
        "stderr). The rows and totals are summarised on stdout.");
    return text;
}

// Three groups are added: the fixed choices, the options each catalogue entry declares, then the
// outputs and folders. --user has the default value SYSDBA, so value("user") is never empty.
// --password and --role have no default and read as empty when unset.
void addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        option("user", "server account (default SYSDBA)", "U", "SYSDBA"),
        option("password", "its password (default: $ISC_PASSWORD, which keeps it out of the process list)", "P"),
        option("role", "the SQL role to read with (a staff account on a database in secure mode)", "ROLE"),
        option("account", "the bank account as the account lists show it: \"LBP 0012-1034-56\"", "ACCOUNT"),
        option("month", "the month, as 2026-12", "YYYY-MM"),
        option("day", "one day, as 2026-12-16", "YYYY-MM-DD"),
        option("from", "the first day of a range", "YYYY-MM-DD"),
        option("to", "the last day of a range", "YYYY-MM-DD"),
        option("based-on", "rci, register: the date the period filters, check (default) or release", "check|release"),
        option("center", "rci with --month: only this responsibility center's checks", "CODE"),
        option("layout", "rci --pdf: portrait (default), landscape or register", "LAYOUT"),
    });
    for (const cat::Option &o : cat::entryOptions())
        parser.addOption(option(o.name, o.help, o.valueName));
    parser.addOptions({
        option("pdf", "write the printed report as a PDF", "FILE"),
        option("xlsx", "write the workbook, filled from the report's template", "FILE"),
        option("csv", "write the rows as CSV: a header line of field names, amounts as 1234.50, dates as "
                      "yyyy-mm-dd", "FILE"),
        option("out", "month: the folder the month's reports go to (made when missing)", "DIR"),
        option("settings", "the settings file (header lines, RCI footer); default: Paytrove.ini beside this program",
               "FILE"),
        option("templates", "the templates folder; default: templates beside this program", "DIR"),
    });
}

std::optional<QString> given(const QCommandLineParser &p, const char *name)
{
    // Tells an unset option (nullopt) apart from one given as empty text (an empty string in the
    // optional), which value() alone cannot do.
    return p.isSet(QLatin1String(name)) ? std::optional<QString>(p.value(QLatin1String(name))) : std::nullopt;
}

cat::Choices choicesOf(const QCommandLineParser &parser)
{
    // Positional aggregate initialisation: this order must follow the member order of
    // cat::Choices. Since every value here is of one type, a swap would still compile. The last,
    // empty member is the map of catalogue options, filled below.
    cat::Choices c{given(parser, "account"), given(parser, "month"),    given(parser, "day"),
                   given(parser, "from"),    given(parser, "to"),       given(parser, "based-on"),
                   given(parser, "center"),  given(parser, "layout"),   {}};
    // Only options actually set are put in the map, so a missing key means the option was not
    // given.
    for (const cat::Option &o : cat::entryOptions())
        if (parser.isSet(o.name))
            c.options.insert(o.name, parser.value(o.name));
    return c;
}

QString templatesFolder(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("templates")) ? parser.value(QStringLiteral("templates"))
                                                      : sheet::templatesFolder();
}

// One report: its outputs as asked, its summary on stdout.
int runReport(const QCommandLineParser &parser, const cat::Entry &entry, fb::Transaction &tr)
{
    // These checks run before the report is resolved and run. A misplaced --out, a choice the
    // entry does not offer, or an output the entry cannot make therefore fails before any query.
    if (parser.isSet(QStringLiteral("out")))
        cat::fail(QStringLiteral("--out goes with month"));
    const cat::Choices choices = choicesOf(parser);
    cat::checkOffered(entry, choices);
    const bool pdf = parser.isSet(QStringLiteral("pdf")), xlsx = parser.isSet(QStringLiteral("xlsx"));
    if (pdf && !entry.printed)
        cat::fail(QStringLiteral("%1 has no printed layout (no --pdf)").arg(entry.name));
    if (xlsx && !entry.hasWorkbook())
        cat::fail(QStringLiteral("%1 has no workbook (no --xlsx)").arg(entry.name));
    // resolve turns the choices into the entry's parameters through the read transaction. run
    // produces the one Output that all three writers share.
    const cat::Output out = entry.run(cat::resolve(entry, choices, tr));
    // The template path is looked up once, before any file is written.
    const QString xlsxTemplate = xlsx ? cat::templatePath(entry, templatesFolder(parser)) : QString();

    Progress progress;
    // CSV is written first, then the PDF, then the workbook. Only the PDF and the workbook get the
    // progress line.
    if (parser.isSet(QStringLiteral("csv")))
        cat::writeCsv(out, parser.value(QStringLiteral("csv")));
    if (pdf)
        cat::writePdf(out, parser.value(QStringLiteral("pdf")), progress.callback());
    if (xlsx) {
        QString diverted;
        // Any text writeWorkbook leaves in diverted goes to stderr as a note; an empty string
        // means there is nothing to say.
        cat::writeWorkbook(out, xlsxTemplate, parser.value(QStringLiteral("xlsx")), progress.callback(), &diverted);
        if (!diverted.isEmpty())
            note(diverted);
    }
    // The summary goes to stdout only after every requested file is written.
    std::printf("%s\n", qPrintable(out.summary()));
    return 0;
}

// Every report of a month into one folder; 1 when any of them failed.
int runMonthEnd(const QCommandLineParser &parser, fb::Transaction &tr)
{
    // Every per-report option, fixed or from the catalogue, is refused with month, so a choice
    // that would be ignored fails instead.
    QStringList notHere{"account", "day", "from", "to", "based-on", "center", "layout", "pdf", "xlsx", "csv"};
    for (const cat::Option &o : cat::entryOptions())
        notHere << o.name;
    for (const QString &name : notHere)
        if (parser.isSet(name))
            cat::fail(QStringLiteral("month has no --%1").arg(name));
    // The month is parsed with day 01 added: "2026-12" becomes 2026-12-01. "2026-13" and an unset
    // --month (which gives "-01") both produce an invalid date and the same message below.
    const QDate first = QDate::fromString(parser.value(QStringLiteral("month")) + QStringLiteral("-01"),
                                          QStringLiteral("yyyy-MM-dd"));
    if (!parser.isSet(QStringLiteral("month")) || !first.isValid())
        cat::fail(QStringLiteral("month needs --month as yyyy-mm"));
    // An --out given as empty text is refused, as is a missing one.
    if (!parser.isSet(QStringLiteral("out")) || parser.value(QStringLiteral("out")).isEmpty())
        cat::fail(QStringLiteral("month needs --out, the folder for the reports"));
    Progress progress;
    // The year and month number of the first day go to the catalogue's month-end run, with the
    // same templates lookup that single reports use.
    const cat::MonthEndResult result = cat::runMonthEnd(tr, first.year(), first.month(), parser.value(QStringLiteral("out")),
                                                        templatesFolder(parser), progress.callback());
    // Reports whose summary is empty print no stdout line.
    for (const cat::MonthEndReport &r : result.reports)
        if (!r.summary.isEmpty())
            std::printf("%s: %s\n", qPrintable(r.label()), qPrintable(r.summary));
    std::printf("index: %s\n", qPrintable(QDir::toNativeSeparators(result.index)));
    // Failures go to stderr after all the summaries. The status is 1 whenever result.ok() is
    // false, even though the other reports were written.
    for (const QString &failure : result.failures())
        note(failure);
    return result.ok() ? 0 : 1;
}

int run(QGuiApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    // month is listed first in the report argument's help, followed by every catalogue entry's
    // name.
    QStringList names{kMonthEnd};
    for (const cat::Entry &e : cat::entries())
        names << e.name;
    parser.addPositionalArgument(QStringLiteral("report"), names.join(QStringLiteral(", ")));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("database path or host:/path"));
    addOptions(parser);
    // parse() is used rather than process(), so help, version and errors are handled here. Help
    // and version print to stdout with status 0, and a parse error goes through cat::fail.
    if (!parser.parse(app.arguments()))
        cat::fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        cat::fail(QStringLiteral("give the report and the database (see --help)"));
    // If a catalogue entry were ever named month, the dispatch at the end would still take the
    // month-end path, since monthEnd is tested first there.
    const bool monthEnd = args[0] == kMonthEnd;
    const cat::Entry *entry = cat::find(args[0]);
    if (!entry && !monthEnd)
        cat::fail(QStringLiteral("unknown report \"%1\" (see --help)").arg(args[0]));
    // A single report needs at least one output. Month-end takes none of these options, and
    // runMonthEnd refuses them.
    if (!monthEnd && !parser.isSet(QStringLiteral("pdf")) && !parser.isSet(QStringLiteral("xlsx"))
        && !parser.isSet(QStringLiteral("csv")))
        cat::fail(QStringLiteral("give at least one output: --pdf, --xlsx or --csv"));

    // The settings file is chosen in this order: an explicit --settings, which must be an existing
    // file; then Paytrove.ini in the folder of the user's settings file when packaged; then
    // Paytrove.ini beside the program. The override is set before the database is attached.
    if (parser.isSet(QStringLiteral("settings"))) {
        const QString file = parser.value(QStringLiteral("settings"));
        if (!QFileInfo(file).isFile())
            cat::fail(QStringLiteral("the settings file %1 does not exist").arg(file));
        data::Settings::setFileOverride(file);
    } else if (core::installation::isPackaged()) {   // the user's own Paytrove settings
        data::Settings::setFileOverride(QFileInfo(data::Settings::userFilePath()).absolutePath()
                                        + QStringLiteral("/Paytrove.ini"));
    } else {
        data::Settings::setFileOverride(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Paytrove.ini")));
    }

    // Without --password, the ISC_PASSWORD environment variable is used. When neither is set, the
    // password is empty.
    const QString password = parser.isSet(QStringLiteral("password")) ? parser.value(QStringLiteral("password"))
                                                                       : qEnvironmentVariable("ISC_PASSWORD");
    fb::Database db;
    // An unset --role is passed as an empty role.
    db.attach(args[1], parser.value(QStringLiteral("user")), password, parser.value(QStringLiteral("role")));
    fb::Transaction tr(db);   // never committed: rolled back when it goes
    tr.start();
    // entry is dereferenced only on the single-report path, where the earlier check has made it
    // non-null.
    return monthEnd ? runMonthEnd(parser, tr) : runReport(parser, *entry, tr);
}

} // namespace

int main(int argc, char *argv[])
{
    // The reports are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Stderr carries the tool's own lines only (the offscreen platform warns about a missing
    // runtime folder, for one); critical messages still go through.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Every other message type, including debug, info and warning, is dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), qPrintable(text.simplified()));
    });
    // A QGuiApplication is made because the printed layouts are drawn; the platform chosen above
    // keeps it off any display.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(core::installation::versionLine());
    // status starts at 1, so it stays 1 when run does not return normally. failureOf returns the
    // failure text, which is empty when run finished.
    int status = 1;
    const QString failure = cat::failureOf([&] { status = run(app); });
    if (!failure.isEmpty())
        note(failure);
    return status;
}
