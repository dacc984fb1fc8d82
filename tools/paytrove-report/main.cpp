// paytrove-report: the treasury reports without windows, for scheduled month-end runs and for
// auditors without a desktop. Each report is read by the same units as its window and written as
// the window's printed layout (PDF), the window's workbook (from the same templates) and/or the
// report rows as CSV.
//
//   paytrove-report REPORT DATABASE [options] [--pdf FILE] [--xlsx FILE] [--csv FILE]
//
// Nothing is written to the database (its one transaction is rolled back) or to the settings file.
#include "core/Conversion.h"
#include "core/Dates.h"
#include "data/Config.h"
#include "data/Settings.h"
#include "fb/Database.h"
#include "fb/Transaction.h"
#include "print/PrintOutput.h"
#include "release/Releases.h"
#include "reports/CashBook.h"
#include "reports/CheckRegister.h"
#include "reports/ChecksIssued.h"
#include "reports/Expenditures.h"
#include "reports/MonthlyInventory.h"
#include "reports/RciPrint.h"
#include "reports/RciWorkbook.h"
#include "reports/UnreleasedChecks.h"
#include "reports/WithholdingPrint.h"
#include "reports/WithholdingTax.h"
#include "sheet/Output.h"
#include "sheet/Workbook.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "core/Installation.h"
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kProgram = QStringLiteral("paytrove-report");

// A failure that ends the run: its one line goes to stderr and the exit status is 1.
struct Failure {
    QString text;
};

[[noreturn]] void fail(const QString &text)
{
    throw Failure{text};
}

void note(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), qPrintable(text.simplified()));
}

// The choices of a report's window, as options.
enum class Choice { Account, Month, Day, Range, BasedOn, Center, Layout };

struct ReportKind {
    QString name;
    QList<Choice> choices;
    bool printed;    // has a printed layout (--pdf)
    bool workbook;   // has a workbook (--xlsx)
};

const QList<ReportKind> &reportKinds()
{
    using C = Choice;
    static const QList<ReportKind> kinds{
        {QStringLiteral("rci"), {C::Account, C::Month, C::Day, C::Range, C::BasedOn, C::Center, C::Layout}, true, true},
        {QStringLiteral("wtax"), {C::Month, C::Day, C::Range}, true, true},
        {QStringLiteral("cashbook"), {C::Account}, true, true},
        {QStringLiteral("register"), {C::Account, C::Month, C::BasedOn}, false, true},
        {QStringLiteral("unreleased"), {C::Account, C::Month}, false, true},
        {QStringLiteral("releases"), {C::Month, C::Day, C::Range}, false, false},
        {QStringLiteral("inventory"), {C::Month}, false, true},
        {QStringLiteral("expenditures"), {C::Month, C::Day, C::Range}, false, true},
    };
    return kinds;
}

// A line on stderr while an export runs for more than a second, at most one a second.
class Progress {
public:
    Progress() { m_clock.start(); }
    void tick(const QString &text)
    {
        const qint64 now = m_clock.elapsed();
        if (now < 1000 || now - m_last < 1000)
            return;
        m_last = now;
        note(text);
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

// The period chosen with --month, --day or --from/--to.
struct PeriodChoice {
    enum class Kind { Month, Day, Range } kind = Kind::Month;
    int year = 0;
    int month = 0;
    QDate from;
    QDate to;
};

// What one run produced: the rows (as the window's table holds them), the totals line, and how
// to write the printed layout and the workbook.
struct Result {
    std::unique_ptr<ui::RowTableModel> rows;
    QString totals;
    std::function<print::Report()> printed;
    QString templateName;
    QString templateMissing;   // the window's message for a missing template
    std::function<void(sheet::Workbook &, Progress &)> fill;
};

QDate isoDate(const QString &text, const QString &option)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        fail(QStringLiteral("--%1 needs a date as yyyy-mm-dd, not \"%2\"").arg(option, text));
    return d;
}

// One field of the CSV: amounts as plain decimals with a point, dates as yyyy-mm-dd (a check not
// released has no release date: its stored zero date gives an empty field), quoted when needed.
QString csvField(const ui::RowTableModel &model, int row, int column)
{
    const QVariant v = model.value(row, column);
    QString text;
    if (v.isNull()) {
    } else if (v.userType() == qMetaTypeId<core::Money>()) {
        text = v.value<core::Money>().toPlainString();
    } else if (v.userType() == QMetaType::QDate || v.userType() == QMetaType::QDateTime) {
        const QDate d = v.toDate();
        text = d.isValid() && !core::isZeroDate(d) ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    } else {
        text = v.toString();
    }
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

void writeCsv(const ui::RowTableModel &model, const QString &path)
{
    QStringList lines;
    QStringList names;
    for (const auto &c : model.columns())
        names << c.name;
    lines << names.join(QLatin1Char(','));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < model.columnCount(); ++c)
            fields << csvField(model, r, c);
        lines << fields.join(QLatin1Char(','));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0
        || !file.commit())
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

class Run {
public:
    Run(const QCommandLineParser &parser, const ReportKind &kind, fb::Transaction &tr) : m_parser(parser), m_kind(kind), m_tr(tr) {}

    Result generate();

private:
    QString value(const char *option) const { return m_parser.value(QLatin1String(option)); }
    bool isSet(const char *option) const { return m_parser.isSet(QLatin1String(option)); }
    PeriodChoice period() const;
    PeriodChoice month() const;   // a report by month only
    ui::Period uiPeriod(const PeriodChoice &p) const;
    QString account() const;
    reports::DateBasis basis() const;

    Result rci();
    Result wtax();
    Result cashbook();
    Result checkRegister();
    Result unreleased();
    Result releases();
    Result inventory();
    Result expenditures();

    const QCommandLineParser &m_parser;
    const ReportKind &m_kind;
    fb::Transaction &m_tr;
};

PeriodChoice Run::period() const
{
    const int given = int(isSet("month")) + int(isSet("day")) + int(isSet("from") || isSet("to"));
    if (given != 1)
        fail(QStringLiteral("%1 needs one period: --month, --day or --from with --to").arg(m_kind.name));
    PeriodChoice p;
    if (isSet("month")) {
        const QDate first = QDate::fromString(value("month") + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            fail(QStringLiteral("--month needs a month as yyyy-mm, not \"%1\"").arg(value("month")));
        p.kind = PeriodChoice::Kind::Month;
        p.year = first.year();
        p.month = first.month();
        p.from = first;
        p.to = first.addMonths(1).addDays(-1);
    } else if (isSet("day")) {
        p.kind = PeriodChoice::Kind::Day;
        p.from = p.to = isoDate(value("day"), QStringLiteral("day"));
    } else {
        if (!isSet("from") || !isSet("to"))
            fail(QStringLiteral("--from and --to go together"));
        p.kind = PeriodChoice::Kind::Range;
        p.from = isoDate(value("from"), QStringLiteral("from"));
        p.to = isoDate(value("to"), QStringLiteral("to"));
        if (p.from > p.to)
            fail(QStringLiteral("--from %1 is after --to %2").arg(value("from"), value("to")));
    }
    return p;
}

PeriodChoice Run::month() const
{
    const PeriodChoice p = period();
    if (p.kind != PeriodChoice::Kind::Month)
        fail(QStringLiteral("%1 needs --month").arg(m_kind.name));
    return p;
}

ui::Period Run::uiPeriod(const PeriodChoice &p) const
{
    switch (p.kind) {
    case PeriodChoice::Kind::Month: return ui::monthPeriod(p.year, p.month);
    case PeriodChoice::Kind::Day: return ui::dayPeriod(p.from);
    case PeriodChoice::Kind::Range: break;
    }
    return ui::rangePeriod(p.from, p.to);
}

// The account as the account lists show it; it must be one of them.
QString Run::account() const
{
    if (!isSet("account"))
        fail(QStringLiteral("%1 needs --account (bank code and account number, as \"LBP 0012-1034-56\")")
                 .arg(m_kind.name));
    const ui::AccountLine wanted = ui::splitAccountLine(value("account"));
    for (const QString &line : ui::accountLines(m_tr)) {
        const ui::AccountLine a = ui::splitAccountLine(line);
        if (a.bankCode == wanted.bankCode && a.acctNum == wanted.acctNum)
            return line;
    }
    fail(QStringLiteral("the account \"%1\" does not exist").arg(value("account")));
}

reports::DateBasis Run::basis() const
{
    const QString b = value("based-on");
    if (b.isEmpty() || b == QLatin1String("check"))
        return reports::DateBasis::CheckDate;
    if (b == QLatin1String("release"))
        return reports::DateBasis::ReleaseDate;
    fail(QStringLiteral("--based-on is check or release, not \"%1\"").arg(b));
}

Result Run::generate()
{
    for (const auto &[option, choice] : std::initializer_list<std::pair<const char *, Choice>>{
             {"account", Choice::Account}, {"month", Choice::Month}, {"day", Choice::Day}, {"from", Choice::Range},
             {"to", Choice::Range}, {"based-on", Choice::BasedOn}, {"center", Choice::Center}, {"layout", Choice::Layout}})
        if (isSet(option) && !m_kind.choices.contains(choice))
            fail(QStringLiteral("%1 has no --%2").arg(m_kind.name, QLatin1String(option)));
    if (isSet("pdf") && !m_kind.printed)
        fail(QStringLiteral("%1 has no printed layout (no --pdf)").arg(m_kind.name));
    if (isSet("xlsx") && !m_kind.workbook)
        fail(QStringLiteral("%1 has no workbook (no --xlsx)").arg(m_kind.name));

    const QString &n = m_kind.name;
    if (n == QLatin1String("rci"))
        return rci();
    if (n == QLatin1String("wtax"))
        return wtax();
    if (n == QLatin1String("cashbook"))
        return cashbook();
    if (n == QLatin1String("register"))
        return checkRegister();
    if (n == QLatin1String("unreleased"))
        return unreleased();
    if (n == QLatin1String("releases"))
        return releases();
    if (n == QLatin1String("inventory"))
        return inventory();
    return expenditures();
}

QString rowsAndTotal(int rows, const core::Money &total)
{
    return QStringLiteral("%1 rows, total %2").arg(rows).arg(total.toPlainString());
}

Result Run::rci()
{
    using namespace reports;
    const QString layout = isSet("layout") ? value("layout") : QStringLiteral("portrait");
    print::Report (*make)(const RciPrintData &) = nullptr;
    if (layout == QLatin1String("portrait"))
        make = &rciPortrait;
    else if (layout == QLatin1String("landscape"))
        make = &rciLandscape;
    else if (layout == QLatin1String("register"))
        make = &rciRegister;
    else
        fail(QStringLiteral("--layout is portrait, landscape or register, not \"%1\"").arg(layout));

    const PeriodChoice p = period();
    RciRequest request;
    request.mode = p.kind == PeriodChoice::Kind::Month ? RciRequest::Mode::Monthly
                   : p.kind == PeriodChoice::Kind::Day ? RciRequest::Mode::Daily
                                                       : RciRequest::Mode::Range;
    if (isSet("center") && request.mode != RciRequest::Mode::Monthly)
        fail(QStringLiteral("--center goes with --month"));
    request.period = uiPeriod(p);
    const QString accountCaption = account();
    request.account = ui::splitAccountLine(accountCaption);
    request.basis = basis();
    request.respCenter = value("center");

    auto report = std::make_shared<RciReport>(generateChecksIssued(m_tr, request));
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(rciColumns());
    fillRciModel(*r.rows, report->rows);
    r.totals = rowsAndTotal(report->rows.size(), report->total);

    auto data = std::make_shared<RciPrintData>();
    readRciSettings(*data);
    readRciSignatories(m_tr, false, *data);
    data->periodCaption = request.period.caption;
    data->accountCaption = accountCaption;
    data->fundCode = report->fundCode;
    data->today = QDate::currentDate();
    data->rows = report->rows;
    data->total = report->total;
    r.printed = [data, make] { return make(*data); };

    std::optional<QString> lastRow = data::config::read(m_tr, QLatin1String(data::config::kRciNumLines));
    int box = 0;
    try {
        if (lastRow)
            box = core::strToInt(*lastRow);
    } catch (const core::ConversionError &e) {
        fail(e.text());
    }
    RciWorkbookInput in;
    in.header1 = data->header1;
    in.periodCaption = request.period.caption;
    in.accountCaption = accountCaption;
    in.description = report->description;
    in.respCenterCaption = request.respCenter;
    in.fundName = fundName(report->fundCode);
    in.lastRow = rciLastRow(box);
    r.templateName = kRciTemplate;
    const ui::RowTableModel *rows = r.rows.get();
    r.fill = [in, rows](sheet::Workbook &book, Progress &progress) mutable {
        in.rows = rows;
        writeRciWorkbook(book, true, in, [&](int done, int total) {
            progress.tick(QStringLiteral("writing the workbook: %1 of %2 rows").arg(done).arg(total));
            return true;
        });
    };
    return r;
}

Result Run::wtax()
{
    using namespace reports;
    const PeriodChoice p = period();
    const TaxPeriod taxPeriod = p.kind == PeriodChoice::Kind::Month ? taxMonthPeriod(p.year, p.month)
                                                                    : taxRangePeriod(p.from, p.to);
    auto report = std::make_shared<TaxReport>(withholdingReport(m_tr, taxPeriod.from, taxPeriod.to));
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(withholdingColumns());
    fillWithholdingModel(*r.rows, report->rows);
    r.totals = rowsAndTotal(report->rows.size(), withholdingTotals(report->rows).grand);
    r.printed = [report, taxPeriod] {
        return withholdingPrintReport(*report, taxPeriod, data::Settings::read(data::settings::kHeader1),
                                      data::Settings::read(data::settings::kHeader2));
    };
    r.templateName = kWithholdingTemplate;
    r.fill = [report, taxPeriod](sheet::Workbook &book, Progress &) {
        fillWithholdingSheet(book.activeSheet(), report->rows, taxPeriod);
    };
    return r;
}

Result Run::cashbook()
{
    using namespace reports;
    const QString caption = account();
    const ui::AccountLine line = ui::splitAccountLine(caption);
    auto book = std::make_shared<CashBook>(buildCashBook(m_tr, line.bankCode, line.acctNum));
    const CashBookHeading heading{data::Settings::read(data::settings::kHeader1),
                                  data::Settings::read(data::settings::kHeader2), caption};
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(cashBookColumns());
    fillCashBookModel(*r.rows, *book);
    r.totals = QStringLiteral("%1 rows, debit %2, credit %3, ending balance %4")
                   .arg(book->rows.size())
                   .arg(book->totalDebit.toPlainString(), book->totalCredit.toPlainString(),
                        book->endingBalance.toPlainString());
    r.printed = [book, heading] { return cashBookReport(*book, heading, QDateTime::currentDateTime()); };
    r.templateName = kCashBookTemplate;
    r.templateMissing = kCashBookTemplateMissing;
    r.fill = [book, heading](sheet::Workbook &wb, Progress &) {
        writeCashBookSheet(wb.sheet(QStringLiteral("Sheet1")), *book, heading);
    };
    return r;
}

Result Run::checkRegister()
{
    using namespace reports;
    const PeriodChoice p = month();
    const QString caption = account();
    auto reg = std::make_shared<CheckList>(
        generateCheckRegister(m_tr, uiPeriod(p), ui::splitAccountLine(caption), basis()));
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(registerColumns());
    fillRegisterModel(*r.rows, *reg);
    r.totals = rowsAndTotal(reg->rows.size(), reg->total);
    r.templateName = kCheckRegisterTemplate;
    r.templateMissing = kCheckRegisterTemplateMissing;
    r.fill = [reg, caption](sheet::Workbook &book, Progress &) {
        writeCheckRegisterSheet(book.sheet(QStringLiteral("Sheet1")), *reg, caption);
    };
    return r;
}

Result Run::unreleased()
{
    using namespace reports;
    const PeriodChoice p = month();
    const ui::AccountLine line = ui::splitAccountLine(account());
    auto checks = std::make_shared<CheckList>(unreleasedChecks(m_tr, p.year, p.month, line));
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(unreleasedColumns());
    fillUnreleasedModel(*r.rows, *checks);
    r.totals = rowsAndTotal(checks->rows.size(), checks->total);
    r.templateName = kUnreleasedTemplate;
    r.fill = [checks, p, line](sheet::Workbook &book, Progress &) {
        writeUnreleasedSheet(book.sheet(0), *checks, data::Settings::read(data::settings::kHeader1), p.year, p.month,
                             line);
    };
    return r;
}

Result Run::releases()
{
    const reports::CheckList checks = release::releasedChecks(m_tr, uiPeriod(period()));
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(release::releaseColumns());
    release::fillReleaseModel(*r.rows, checks.rows);
    r.totals = rowsAndTotal(checks.rows.size(), checks.total);
    return r;
}

Result Run::inventory()
{
    using namespace reports;
    const PeriodChoice p = month();
    auto rows = std::make_shared<QList<InventoryRow>>();
    try {
        buildInventory(m_tr, p.year, p.month, *rows);
    } catch (const InventoryError &e) {
        fail(QString::fromStdString(e.what()));
    }
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(inventoryColumns());
    fillInventoryModel(*r.rows, *rows);
    r.totals = QStringLiteral("%1 rows").arg(rows->size());
    r.templateName = kInventoryTemplate;
    r.templateMissing = kInventoryTemplateMissing;
    r.fill = [rows](sheet::Workbook &book, Progress &) {
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        book.setActiveSheet(ws.index());
        fillInventorySheet(ws, *rows);
    };
    return r;
}

Result Run::expenditures()
{
    using namespace reports;
    const PeriodChoice p = period();
    auto rows = std::make_shared<QList<ExpenditureRow>>(reports::expenditures(m_tr, p.from, p.to));
    Result r;
    r.rows = std::make_unique<ui::RowTableModel>(expenditureColumns());
    fillExpenditureModel(*r.rows, *rows);
    r.totals = rowsAndTotal(rows->size(), expenditureTotal(*rows));
    r.templateName = kExpendituresTemplate;
    r.fill = [rows](sheet::Workbook &book, Progress &) { fillExpendituresSheet(book.activeSheet(), *rows); };
    return r;
}

QString templatePath(const QCommandLineParser &parser, const Result &r)
{
    const QString folder = parser.isSet(QStringLiteral("templates")) ? parser.value(QStringLiteral("templates"))
                                                                     : sheet::templatesFolder();
    const QString path = QDir(folder).filePath(r.templateName);
    if (!QFileInfo(path).isFile())
        fail(r.templateMissing.isEmpty() ? QStringLiteral("The template \"%1\" was not found.").arg(path)
                                         : QStringLiteral("%1 (%2)").arg(r.templateMissing, path));
    return path;
}

int run(QGuiApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The treasury reports without windows: the same rows, printed layouts and workbooks as the "
        "report windows.\n\n"
        "Reports and their choices:\n"
        "  rci           --account, --month [--center] | --day | --from/--to, [--based-on], [--layout]\n"
        "  wtax          --month | --day | --from/--to\n"
        "  cashbook      --account\n"
        "  register      --account, --month, [--based-on]                    (no --pdf)\n"
        "  unreleased    --account, --month                                  (no --pdf)\n"
        "  releases      --month | --day | --from/--to                       (CSV only)\n"
        "  inventory     --month                                             (no --pdf)\n"
        "  expenditures  --month | --day | --from/--to                       (no --pdf)\n\n"
        "DATABASE is a path (embedded engine) or host:/path (server). Nothing is written to the "
        "database or the settings file. Exit status 0 on success, 1 on any failure (one line on "
        "stderr). The rows and totals are summarised on stdout."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("report"),
                                 QStringLiteral("rci, wtax, cashbook, register, unreleased, releases, inventory or expenditures"));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("database path or host:/path"));
    const auto opt = [](const char *name, const char *help, const char *value = nullptr, const char *def = nullptr) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                  value ? QString::fromLatin1(value) : QString(),
                                  def ? QString::fromLatin1(def) : QString());
    };
    parser.addOptions({
        opt("user", "server account (default SYSDBA)", "U", "SYSDBA"),
        opt("password", "its password (default: $ISC_PASSWORD, which keeps it out of the process list)", "P"),
        opt("account", "the bank account as the account lists show it: \"LBP 0012-1034-56\"", "ACCOUNT"),
        opt("month", "the month, as 2026-12", "YYYY-MM"),
        opt("day", "one day, as 2026-12-16", "YYYY-MM-DD"),
        opt("from", "the first day of a range", "YYYY-MM-DD"),
        opt("to", "the last day of a range", "YYYY-MM-DD"),
        opt("based-on", "rci, register: the date the period filters, check (default) or release", "check|release"),
        opt("center", "rci with --month: only this responsibility center's checks", "CODE"),
        opt("layout", "rci --pdf: portrait (default), landscape or register", "LAYOUT"),
        opt("pdf", "write the printed report as a PDF", "FILE"),
        opt("xlsx", "write the workbook, filled from the report's template", "FILE"),
        opt("csv", "write the rows as CSV: a header line of field names, amounts as 1234.50, dates as "
                   "yyyy-mm-dd", "FILE"),
        opt("settings", "the settings file (header lines, RCI footer); default: Paytrove.ini beside this program "
            "(installed from the package: the user's ~/.config/paytrove/Paytrove.ini)",
            "FILE"),
        opt("templates", "the templates folder; default: templates beside this program (installed from the "
            "package: /usr/share/paytrove/templates)", "DIR"),
    });
    if (!parser.parse(app.arguments()))
        fail(parser.errorText());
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
        fail(QStringLiteral("give the report and the database (see --help)"));
    const ReportKind *kind = nullptr;
    for (const ReportKind &k : reportKinds())
        if (k.name == args[0])
            kind = &k;
    if (!kind)
        fail(QStringLiteral("unknown report \"%1\" (see --help)").arg(args[0]));
    if (!parser.isSet(QStringLiteral("pdf")) && !parser.isSet(QStringLiteral("xlsx"))
        && !parser.isSet(QStringLiteral("csv")))
        fail(QStringLiteral("give at least one output: --pdf, --xlsx or --csv"));

    if (parser.isSet(QStringLiteral("settings"))) {
        const QString file = parser.value(QStringLiteral("settings"));
        if (!QFileInfo(file).isFile())
            fail(QStringLiteral("the settings file %1 does not exist").arg(file));
        data::Settings::setFileOverride(file);
    } else if (core::installation::isPackaged()) {   // the user's own Paytrove settings
        data::Settings::setFileOverride(QFileInfo(data::Settings::userFilePath()).absolutePath()
                                        + QStringLiteral("/Paytrove.ini"));
    } else {
        data::Settings::setFileOverride(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Paytrove.ini")));
    }

    const QString password = parser.isSet(QStringLiteral("password")) ? parser.value(QStringLiteral("password"))
                                                                       : qEnvironmentVariable("ISC_PASSWORD");
    fb::Database db;
    db.attach(args[1], parser.value(QStringLiteral("user")), password);
    fb::Transaction tr(db);   // never committed: rolled back when it goes
    tr.start();
    Run report(parser, *kind, tr);
    Result result = report.generate();
    const QString xlsxTemplate = parser.isSet(QStringLiteral("xlsx")) ? templatePath(parser, result) : QString();

    Progress progress;
    if (parser.isSet(QStringLiteral("csv")))
        writeCsv(*result.rows, parser.value(QStringLiteral("csv")));
    if (parser.isSet(QStringLiteral("pdf"))) {
        const print::Report printed = result.printed();
        const QList<print::Page> pages = print::layout(printed);
        progress.tick(QStringLiteral("writing the PDF: %1 pages").arg(pages.size()));
        const print::OutputResult out =
            print::PrintOutput::savePdf(pages, printed.title, parser.value(QStringLiteral("pdf")));
        if (!out.ok)
            fail(out.error);
    }
    if (parser.isSet(QStringLiteral("xlsx"))) {
        progress.tick(QStringLiteral("writing the workbook"));
        sheet::Workbook book = sheet::Workbook::open(xlsxTemplate);
        result.fill(book, progress);
        progress.tick(QStringLiteral("saving the workbook"));
        const QString wanted = QFileInfo(parser.value(QStringLiteral("xlsx"))).absoluteFilePath();
        const sheet::SavedOutput saved = sheet::saveOutput(book, wanted);
        if (saved.diverted())
            note(saved.message());
    }
    tr.rollback();
    std::printf("%s\n", qPrintable(result.totals));
    return 0;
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
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), qPrintable(text.simplified()));
    });
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(core::installation::versionLine());
    try {
        return run(app);
    } catch (const Failure &f) {
        note(f.text);
    } catch (const fb::Error &e) {
        note(e.text());
    } catch (const reports::RciWorkbookError &e) {
        note(e.message());
    } catch (const sheet::Error &e) {
        note(e.message());
    }
    return 1;
}
