/*
 * Keeps the catalogue of report entries and turns a user's choices into a checked Request, then
 * writes an Output as CSV, PDF or workbook. resolve checks each given option against the entry and
 * parses the period, layout, center, account and date basis. Any problem fails with an Error that
 * names it. The entry's run then builds an Output, whose printed and fill callbacks make the PDF
 * and workbook only when they are written. failureOf turns the errors thrown along this path into
 * text, so callers can record a failure and go on.
 */
#include "reports/catalogue/ReportCatalogue.h"
#include "fb/Error.h"
#include "print/PrintOutput.h"
#include "reports/ReportCsv.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Output.h"
#include "sheet/Workbook.h"
#include <QDir>
#include <QFileInfo>

namespace reports::catalogue {

Error::Error(const QString &text) : std::runtime_error(text.toStdString()) {}

// Every check in the catalogue reports its failure through this throw; callers read it back as
// text with failureOf.
void fail(const QString &text)
{
    throw Error(text);
}

const QList<Entry> &entries()
{
    // Built once, on the first call, and never changed, so pointers from find and entries() stay
    // valid; this order is the order runMonthEnd writes reports in.
    static const QList<Entry> list{
        rciEntry(),
        adaIssuedEntry(),
        withholdingEntry(),
        cashBookEntry(),
        checkRegisterEntry(),
        unreleasedEntry(),
        releasesEntry(),
        inventoryEntry(),
        expendituresEntry(),
        brsEntry(),
        outstandingEntry(),
        auditEntry(),
    };
    return list;
}

// The first entry whose name matches exactly, or null when none does.
const Entry *find(const QString &name)
{
    for (const Entry &e : entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

// The options of all entries, keeping the first declaration of each name, as one shared list.
QList<Option> entryOptions()
{
    QList<Option> options;
    QStringList names;
    for (const Entry &e : entries())
        for (const Option &o : e.options)
            if (!names.contains(o.name)) {
                names << o.name;
                options << o;
            }
    return options;
}

ui::Period Period::shown() const
{
    switch (kind) {
    case Kind::Month: return ui::monthPeriod(year, month);
    case Kind::Day: return ui::dayPeriod(from);
    case Kind::Range: return ui::rangePeriod(from, to);
    case Kind::None: break;
    }
    return {};
}

Period monthOf(int year, int month)
{
    Period p;
    p.kind = Period::Kind::Month;
    p.year = year;
    p.month = month;
    p.from = QDate(year, month, 1);
    // The last day of the month: for February 2024, 2024-03-01 less one day gives 2024-02-29.
    p.to = p.from.addMonths(1).addDays(-1);
    return p;
}

int Output::rowCount() const
{
    // An output without a table counts as zero rows.
    return rows ? rows->rowCount() : 0;
}

QString Output::summary() const
{
    QString text = QStringLiteral("%1 rows").arg(rowCount());
    for (const Amount &a : totals)
        text += QStringLiteral(", %1 %2").arg(a.name, a.value.toPlainString());
    return text;
}

namespace {

// "a, b or c"
QString alternatives(const QStringList &items)
{
    // No items give "", one item gives itself, and ["a", "b", "c"] gives "a, b or c".
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + items.last();
}

QDate isoDate(const QString &text, const QString &option)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        fail(QStringLiteral("--%1 needs a date as yyyy-mm-dd, not \"%2\"").arg(option, text));
    return d;
}

Period period(const Entry &entry, const Choices &c)
{
    // Exactly one of --month, --day or the range must be given; --from alone counts as a range and
    // fails further down.
    const int given = int(c.month.has_value()) + int(c.day.has_value()) + int(c.from || c.to);
    if (given != 1)
        fail(QStringLiteral("%1 needs one period: --month, --day or --from with --to").arg(entry.name));
    if (c.month) {
        // The month is parsed by adding "-01", so "2026-11" gives 2026-11-01 and "2026-13" fails.
        const QDate first = QDate::fromString(*c.month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            fail(QStringLiteral("--month needs a month as yyyy-mm, not \"%1\"").arg(*c.month));
        return monthOf(first.year(), first.month());
    }
    Period p;
    if (c.day) {
        p.kind = Period::Kind::Day;
        p.from = p.to = isoDate(*c.day, QStringLiteral("day"));
        return p;
    }
    if (!c.from || !c.to)
        fail(QStringLiteral("--from and --to go together"));
    p.kind = Period::Kind::Range;
    p.from = isoDate(*c.from, QStringLiteral("from"));
    p.to = isoDate(*c.to, QStringLiteral("to"));
    // A range of one day, with from equal to to, is allowed.
    if (p.from > p.to)
        fail(QStringLiteral("--from %1 is after --to %2").arg(*c.from, *c.to));
    return p;
}

// The account as the account lists show it; it must be one of them.
QString account(const Entry &entry, const Choices &c, fb::Transaction &tr)
{
    if (!c.account)
        fail(QStringLiteral("%1 needs --account (bank code and account number, as \"LBP 0012-1034-56\")")
                 .arg(entry.name));
    // Only the split bank code and account number are compared; the line returned is the list's
    // own text, not the text given.
    const ui::AccountLine wanted = ui::splitAccountLine(*c.account);
    for (const QString &line : ui::accountLines(tr)) {
        const ui::AccountLine a = ui::splitAccountLine(line);
        if (a.bankCode == wanted.bankCode && a.acctNum == wanted.acctNum)
            return line;
    }
    fail(QStringLiteral("the account \"%1\" does not exist").arg(*c.account));
}

DateBasis basis(const Choices &c)
{
    const QString b = c.basedOn.value_or(QString());
    // No --based-on, or an empty one, means the check date.
    if (b.isEmpty() || b == QLatin1String("check"))
        return DateBasis::CheckDate;
    if (b == QLatin1String("release"))
        return DateBasis::ReleaseDate;
    fail(QStringLiteral("--based-on is check or release, not \"%1\"").arg(b));
}

} // namespace

QString Entry::choicesHelp() const
{
    QStringList parts;
    if (has(Choice::Account))
        parts << QStringLiteral("--account");
    QStringList periods;
    if (has(Choice::Month))
        periods << (has(Choice::Center) ? QStringLiteral("--month [--center]") : QStringLiteral("--month"));
    if (has(Choice::Day))
        periods << QStringLiteral("--day");
    if (has(Choice::Range))
        periods << QStringLiteral("--from/--to");
    if (!periods.isEmpty())
        parts << periods.join(QStringLiteral(" | "));
    if (has(Choice::BasedOn))
        parts << QStringLiteral("[--based-on]");
    if (has(Choice::Layout))
        parts << QStringLiteral("[--layout]");
    for (const Option &o : options)
        parts << QStringLiteral("[--%1]").arg(o.name);
    return parts.join(QStringLiteral(", "));
}

void checkOffered(const Entry &entry, const Choices &c)
{
    // Each optional choice is paired with its option name and the Choice that allows it; --from
    // and --to both need Range.
    const std::pair<const std::optional<QString> *, std::pair<const char *, Choice>> given[]{
        {&c.account, {"account", Choice::Account}}, {&c.month, {"month", Choice::Month}},
        {&c.day, {"day", Choice::Day}},             {&c.from, {"from", Choice::Range}},
        {&c.to, {"to", Choice::Range}},             {&c.basedOn, {"based-on", Choice::BasedOn}},
        {&c.center, {"center", Choice::Center}},    {&c.layout, {"layout", Choice::Layout}}};
    for (const auto &[value, option] : given)
        if (value->has_value() && !entry.has(option.second))
            fail(QStringLiteral("%1 has no --%2").arg(entry.name, QLatin1String(option.first)));
    // Free options must be declared by this entry, even when another entry declares the same name.
    for (auto it = c.options.cbegin(); it != c.options.cend(); ++it) {
        const bool declared =
            std::any_of(entry.options.cbegin(), entry.options.cend(), [&](const Option &o) { return o.name == it.key(); });
        if (!declared)
            fail(QStringLiteral("%1 has no --%2").arg(entry.name, it.key()));
    }
}

QString Entry::helpLine() const
{
    // "(CSV only)" when there is neither a PDF nor a workbook; otherwise the one output that is
    // missing is named.
    const QString outputs = !printed && !hasWorkbook() ? QStringLiteral("(CSV only)")
                            : !printed                 ? QStringLiteral("(no --pdf)")
                            : !hasWorkbook()           ? QStringLiteral("(no --xlsx)")
                                                       : QString();
    // The name is left-aligned in 13 columns and the choices in 52; trailing spaces left by an
    // empty note are then removed.
    QString line = QStringLiteral("  %1 %2 %3").arg(name, -13).arg(choicesHelp(), -52).arg(outputs);
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

Request resolve(const Entry &entry, const Choices &c, fb::Transaction &tr)
{
    // Options the entry does not offer fail first, before any value is parsed or the database is
    // read.
    checkOffered(entry, c);
    Request r;
    r.tr = &tr;
    r.options = c.options;
    if (entry.has(Choice::Layout)) {
        // The default layout is the entry's first; an unknown one fails, listing the choices, such
        // as "portrait, landscape or register".
        r.layout = c.layout.value_or(entry.layouts.value(0));
        if (!entry.layouts.contains(r.layout))
            fail(QStringLiteral("--layout is %1, not \"%2\"").arg(alternatives(entry.layouts), r.layout));
    }
    if (entry.takesPeriod()) {
        r.period = period(entry, c);
        // An entry offering only --month rejects a day or a range, even though period() accepted
        // it.
        if (!entry.has(Choice::Day) && !entry.has(Choice::Range) && r.period.kind != Period::Kind::Month)
            fail(QStringLiteral("%1 needs --month").arg(entry.name));
    }
    // --center is accepted only with a month period, and a center of spaces alone fails.
    if (c.center) {
        if (r.period.kind != Period::Kind::Month)
            fail(QStringLiteral("--center goes with --month"));
        // Per center without a center would report every center under an empty caption.
        r.center = c.center->trimmed();
        if (r.center.isEmpty())
            fail(QStringLiteral("--center needs a responsibility center code"));
    }
    // The account is checked against the database last, after the checks that need no reading.
    if (entry.has(Choice::Account))
        r.account = account(entry, c, tr);
    if (entry.has(Choice::BasedOn))
        r.basis = basis(c);
    return r;
}

QString templatePath(const Entry &entry, const QString &folder)
{
    // An entry that builds its own workbook uses no template; the empty path makes writeWorkbook
    // start from a new workbook.
    if (entry.ownWorkbook)
        return {};
    const QString path = QDir(folder).filePath(entry.templateName);
    if (!QFileInfo(path).isFile())
        fail(entry.templateMissing.isEmpty() ? QStringLiteral("The template \"%1\" was not found.").arg(path)
                                             : QStringLiteral("%1 (%2)").arg(entry.templateMissing, path));
    return path;
}

void writeCsv(const Output &output, const QString &path)
{
    // Writes the output's table; the writer's error text, when there is one, becomes an Error.
    const QString error = reports::writeCsv(*output.rows, path);
    if (!error.isEmpty())
        fail(error);
}

void writePdf(const Output &output, const QString &path, const Progress &progress)
{
    // The printed report is built only now, when the PDF is written; it is laid out into pages
    // first, so the page count can be shown before saving.
    const print::Report printed = output.printed();
    const QList<print::Page> pages = print::layout(printed);
    if (progress)
        progress(QStringLiteral("writing the PDF: %1 pages").arg(pages.size()));
    const print::OutputResult out = print::PrintOutput::savePdf(pages, printed.title, path);
    if (!out.ok)
        fail(out.error);
}

QString writeWorkbook(const Output &output, const QString &templateFile, const QString &path,
                      const Progress &progress, QString *message)
{
    // A missing progress callback is replaced by one that does nothing, so fill can call it
    // without checking.
    const Progress tick = progress ? progress : Progress([](const QString &) {});
    tick(QStringLiteral("writing the workbook"));
    sheet::Workbook book = templateFile.isEmpty() ? sheet::Workbook() : sheet::Workbook::open(templateFile);
    output.fill(book, tick);
    tick(QStringLiteral("saving the workbook"));
    // The save may be diverted to another path; message then gets its explanation, and the
    // returned path is the file actually written.
    const sheet::SavedOutput saved = sheet::saveOutput(book, QFileInfo(path).absoluteFilePath());
    if (message)
        *message = saved.diverted() ? saved.message() : QString();
    return saved.path;
}

QString failureOf(const std::function<void()> &f)
{
    // Catalogue, database and sheet errors, and any other std::exception, become their text;
    // anything else propagates. Empty text means success.
    try {
        f();
        return {};
    } catch (const Error &e) {
        return e.text();
    } catch (const fb::Error &e) {
        return e.text();
    } catch (const sheet::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace reports::catalogue
