// The Report of ADA Issued: one account's ADAs of a month or a range, cancelled ones marked, with
// the missing numbers and the treasurer's certification; printed on Legal or A4 paper, landscape.
#include "data/Settings.h"
#include "reports/AdaIssued.h"
#include "reports/AdaIssuedPrint.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

// What the run read, kept for the printed layout and the workbook.
struct AdaIssuedRun {
    AdaIssuedReport report;
    AdaIssuedHeading heading;
};

Output runAdaIssued(const Request &r)
{
    auto run = std::make_shared<AdaIssuedRun>();
    const ui::Period period = r.period.shown();
    run->report = generateAdaIssued(r.transaction(), period, r.accountLine());
    run->heading.header1 = data::Settings::read(data::settings::kHeader1);
    run->heading.periodCaption = period.caption;
    run->heading.accountCaption = r.account;
    readAdaIssuedSignatory(r.transaction(), run->heading);

    Output out = Output::table(adaIssuedColumns(), &fillAdaIssuedModel, run->report);
    out.totals = {{QStringLiteral("total"), run->report.total}};
    const AdaIssuedPaper paper = r.layout == QLatin1String("a4") ? AdaIssuedPaper::A4 : AdaIssuedPaper::Legal;
    out.printed = [run, paper] { return adaIssuedLayout(run->report, run->heading, paper); };
    out.fill = [run](sheet::Workbook &book, const Progress &) {
        writeAdaIssuedSheet(book.sheet(QStringLiteral("Sheet1")), run->report, run->heading);
    };
    return out;
}

} // namespace

Entry adaIssuedEntry()
{
    return {.name = QStringLiteral("radai"),
            .title = QStringLiteral("Report of ADA Issued"),
            .choices = {Choice::Account, Choice::Month, Choice::Range, Choice::Layout},
            .layouts = {QStringLiteral("legal"), QStringLiteral("a4")},
            .printed = true,
            .templateName = kAdaIssuedTemplate,
            .templateMissing = kAdaIssuedTemplateMissing,
            .run = &runAdaIssued};
}

} // namespace reports::catalogue
