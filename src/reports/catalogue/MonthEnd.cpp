/*
 * Runs each catalogue entry marked for month end over one month, once per account when the entry
 * takes one, and writes each report's CSV, PDF and workbook into one folder with an index page.
 * runMonthEnd walks entries() in order, and runOne resolves the choices that monthChoices builds
 * and runs the entry. A thrown failure is caught into that report instead of stopping the run. The
 * outputs are then written under names from monthEndFileName, kept unique through one set shared
 * by every report. The index page is written last, from the collected reports, through QSaveFile
 * so that a half-written page is not left behind.
 */
#include "reports/catalogue/MonthEnd.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace reports::catalogue {

QString MonthEndReport::label() const
{
    // The entry name, followed by the account when there is one: "rci LBP 0012-1034-56" for a
    // report with an account, "wtax" for one without.
    return account.isEmpty() ? entry->name : QStringLiteral("%1 %2").arg(entry->name, account);
}

bool MonthEndResult::ok() const
{
    // True only when no report recorded a failure; the failure list is rebuilt from every report
    // on each call.
    return failures().isEmpty();
}

QStringList MonthEndResult::failures() const
{
    QStringList all;
    for (const MonthEndReport &r : reports)
        all << r.failures;
    return all;
}

// Each account character that is not an ASCII letter or digit, "-" or "." becomes "_", so "LBP
// 0012-1034-56" gives "LBP_0012-1034-56"; the month is added only for entries that take a period.
QString monthEndFileName(const Entry &entry, const QString &account, int year, int month, const QString &suffix)
{
    QStringList parts{entry.name};
    if (!account.isEmpty()) {
        QString safe = account;
        for (QChar &c : safe)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
                c = QLatin1Char('_');
        parts << safe;
    }
    if (entry.takesPeriod())
        parts << QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    return parts.join(QLatin1Char('-')) + QLatin1Char('.') + suffix;
}

namespace {

// The choices of one report of the month: the month (or its days as a range), the account.
Choices monthChoices(const Entry &entry, const QString &account, int year, int month)
{
    Choices c;
    const Period p = monthOf(year, month);
    // An entry offering a month gets it as "yyyy-MM"; one with only a range gets the month's first
    // and last day; an entry with neither gets no period.
    if (entry.has(Choice::Month)) {
        c.month = QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    } else if (entry.has(Choice::Range)) {
        c.from = p.from.toString(QStringLiteral("yyyy-MM-dd"));
        c.to = p.to.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (entry.has(Choice::Account))
        c.account = account;
    return c;
}

QString cell(const QString &text)
{
    return QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped());
}

QByteArray indexPage(const MonthEndResult &result, int year, int month)
{
    const QString caption = ui::monthPeriod(year, month).caption.toHtmlEscaped();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Month-end reports, %1"
                                  "</title></head>\n<body>\n<h1>Month-end reports, %1</h1>\n<table border=\"1\">\n"
                                  "<tr><th>Report</th><th>Account</th><th>File</th><th>Rows</th><th>Totals</th>"
                                  "<th>Failure</th></tr>\n")
                       .arg(caption);
    for (const MonthEndReport &r : result.reports) {
        QStringList totals;
        for (const Amount &a : r.totals)
            totals << QStringLiteral("%1 %2").arg(a.name, a.value.toPlainString());
        // A report that wrote no file still gets one row with an empty file cell, so failed
        // reports appear in the index.
        const QStringList files = r.files.isEmpty() ? QStringList{QString()} : r.files;
        for (const QString &file : files) {
            html += QStringLiteral("<tr>") + cell(r.entry->title) + cell(r.account);
            html += file.isEmpty() ? QStringLiteral("<td></td>")
                                   : QStringLiteral("<td><a href=\"%1\">%2</a></td>")
                                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(file)), file.toHtmlEscaped());
            // An empty summary marks a report that failed before its rows were read, so its rows
            // cell is left blank rather than showing 0.
            html += r.summary.isEmpty() ? cell(QString()) : cell(QString::number(r.rows));
            html += cell(totals.join(QStringLiteral(", "))) + cell(r.failures.join(QLatin1Char(' ')));
            html += QStringLiteral("</tr>\n");
        }
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html.toUtf8();
}

// Runs one report of the month and writes its outputs; every failure is kept in report.
void runOne(MonthEndReport &report, fb::Transaction &tr, int year, int month, const QDir &folder,
            const QString &templatesFolder, QSet<QString> &taken, const Progress &progress)
{
    const Entry &entry = *report.entry;
    Output out;
    // If resolving or running throws, the failure is kept under the report's label and none of its
    // files is written.
    const QString failed = failureOf([&] { out = entry.run(resolve(entry, monthChoices(entry, report.account, year, month), tr)); });
    if (!failed.isEmpty()) {
        report.failures << QStringLiteral("%1: %2").arg(report.label(), failed);
        return;
    }
    report.rows = out.rowCount();
    report.summary = out.summary();
    report.totals = out.totals;
    // A name two accounts share once made safe gets a number.
    const auto fileFor = [&](const QString &suffix) {
        QString name = monthEndFileName(entry, report.account, year, month, suffix);
        // The counter goes into the suffix, so a clash on "rci-A_B-2026-11.csv" gives
        // "rci-A_B-2026-11.2.csv"; the name stays reserved even if writing it later fails.
        for (int n = 2; taken.contains(name); ++n)
            name = monthEndFileName(entry, report.account, year, month, QStringLiteral("%1.%2").arg(n).arg(suffix));
        taken << name;
        return name;
    };
    const auto write = [&](const QString &kind, const QString &suffix, const std::function<QString(const QString &)> &f) {
        const QString name = fileFor(suffix);
        QString written;
        // Each output fails on its own, so a failed PDF does not stop the CSV or the workbook; the
        // name recorded is the one the writer returned, which for a workbook may differ from the
        // one asked for.
        const QString error = failureOf([&] { written = f(folder.filePath(name)); });
        if (error.isEmpty())
            report.files << QFileInfo(written).fileName();
        else
            report.failures << QStringLiteral("%1 (%2): %3").arg(report.label(), kind, error);
    };
    write(QStringLiteral("CSV"), QStringLiteral("csv"), [&](const QString &path) {
        writeCsv(out, path);
        return path;
    });
    if (entry.printed)
        write(QStringLiteral("PDF"), QStringLiteral("pdf"), [&](const QString &path) {
            writePdf(out, path, progress);
            return path;
        });
    if (entry.hasWorkbook())
        write(QStringLiteral("workbook"), QStringLiteral("xlsx"), [&](const QString &path) {
            return writeWorkbook(out, templatePath(entry, templatesFolder), path, progress);
        });
}

} // namespace

MonthEndResult runMonthEnd(fb::Transaction &tr, int year, int month, const QString &folder,
                           const QString &templatesFolder, const Progress &progress)
{
    QDir dir(folder);
    // Only a folder that cannot be made stops the whole run; failures of single reports do not.
    if (!dir.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const QStringList accounts = ui::accountLines(tr);
    MonthEndResult result;
    // "index.html" is reserved from the start, so no report output can take the index page's name.
    QSet<QString> taken{QStringLiteral("index.html")};
    for (const Entry &entry : entries()) {
        if (!entry.monthEnd)
            continue;
        // A report without an account runs once, with an empty account.
        const QStringList each = entry.has(Choice::Account) ? accounts : QStringList{QString()};
        for (const QString &account : each) {
            MonthEndReport report;
            report.entry = &entry;
            report.account = account;
            if (progress)
                progress(QStringLiteral("writing %1").arg(report.label()));
            runOne(report, tr, year, month, dir, templatesFolder, taken, progress);
            result.reports << report;
        }
    }
    result.index = dir.filePath(QStringLiteral("index.html"));
    QSaveFile file(result.index);
    // A failed open, write or commit discards the new page and throws; the reports already written
    // stay in the folder.
    if (!file.open(QIODevice::WriteOnly) || file.write(indexPage(result, year, month)) < 0 || !file.commit())
        fail(QStringLiteral("%1: %2").arg(result.index, file.errorString()));
    return result;
}

} // namespace reports::catalogue
