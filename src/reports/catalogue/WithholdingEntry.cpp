// The Withholding Tax Report: the taxes withheld by checks of a month, a day or a range.
#include "data/Settings.h"
#include "reports/WithholdingPrint.h"
#include "reports/WithholdingTax.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runWithholding(const Request &r)
{
    const TaxPeriod taxPeriod = r.period.kind == Period::Kind::Month ? taxMonthPeriod(r.period.year, r.period.month)
                                                                     : taxRangePeriod(r.period.from, r.period.to);
    auto report = std::make_shared<TaxReport>(withholdingReport(r.transaction(), taxPeriod.from, taxPeriod.to));
    Output out = Output::table(withholdingColumns(), &fillWithholdingModel, report->rows);
    out.totals = {{QStringLiteral("total"), withholdingTotals(report->rows).grand}};
    out.printed = [report, taxPeriod] {
        return withholdingPrintReport(*report, taxPeriod, data::Settings::read(data::settings::kHeader1),
                                      data::Settings::read(data::settings::kHeader2));
    };
    out.fill = [report, taxPeriod](sheet::Workbook &book, const Progress &) {
        fillWithholdingSheet(book.activeSheet(), report->rows, taxPeriod);
    };
    return out;
}

} // namespace

Entry withholdingEntry()
{
    return {.name = QStringLiteral("wtax"),
            .title = QStringLiteral("Withholding Tax Report"),
            .choices = {Choice::Month, Choice::Day, Choice::Range},
            .printed = true,
            .templateName = kWithholdingTemplate,
            .run = &runWithholding};
}

} // namespace reports::catalogue
