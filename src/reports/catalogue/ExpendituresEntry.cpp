// The expenditures per responsibility center of a month, a day or a range.
#include "reports/Expenditures.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runExpenditures(const Request &r)
{
    auto rows = std::make_shared<QList<ExpenditureRow>>(expenditures(r.transaction(), r.period.from, r.period.to));
    Output out;
    out.rows = std::make_unique<ui::RowTableModel>(expenditureColumns());
    fillExpenditureModel(*out.rows, *rows);
    out.totals = {{QStringLiteral("total"), expenditureTotal(*rows)}};
    out.fill = [rows](sheet::Workbook &book, const Progress &) { fillExpendituresSheet(book.activeSheet(), *rows); };
    return out;
}

} // namespace

Entry expendituresEntry()
{
    Entry e;
    e.name = QStringLiteral("expenditures");
    e.title = QStringLiteral("Expenditures per Responsibility Center");
    e.choices = {Choice::Month, Choice::Day, Choice::Range};
    e.templateName = kExpendituresTemplate;
    e.run = &runExpenditures;
    return e;
}

} // namespace reports::catalogue
