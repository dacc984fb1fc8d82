// The expenditures per responsibility center of a month, a day or a range.
#include "reports/Expenditures.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runExpenditures(const Request &r)
{
    auto rows = std::make_shared<QList<ExpenditureRow>>(expenditures(r.transaction(), r.period.from, r.period.to));
    Output out = Output::table(expenditureColumns(), &fillExpenditureModel, *rows);
    out.totals = {{QStringLiteral("total"), expenditureTotal(*rows)}};
    // Groups without a template row go into its free rows; when none is left the run fails, naming
    // them, rather than deliver a workbook whose total is short of the report's.
    out.fill = [rows, period = r.period.shown().caption](sheet::Workbook &book, const Progress &) {
        const ExpendituresFill fill = fillExpendituresSheet(book.activeSheet(), *rows, period);
        if (!fill.leftOut.isEmpty())
            fail(expendituresLeftOutMessage(fill));
    };
    return out;
}

} // namespace

Entry expendituresEntry()
{
    return {.name = QStringLiteral("expenditures"),
            .title = QStringLiteral("Expenditures per Responsibility Center"),
            .choices = {Choice::Month, Choice::Day, Choice::Range},
            .templateName = kExpendituresTemplate,
            .run = &runExpenditures};
}

} // namespace reports::catalogue
