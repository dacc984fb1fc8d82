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
    out.fill = [rows](sheet::Workbook &book, const Progress &) { fillExpendituresSheet(book.activeSheet(), *rows); };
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
