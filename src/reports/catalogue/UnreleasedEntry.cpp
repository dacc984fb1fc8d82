// The unreleased checks: one account's checks of a month not yet released.
#include "data/Settings.h"
#include "reports/UnreleasedChecks.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runUnreleased(const Request &r)
{
    const int year = r.period.year;
    const int month = r.period.month;
    const ui::AccountLine line = r.accountLine();
    auto checks = std::make_shared<CheckList>(unreleasedChecks(r.transaction(), year, month, line));
    Output out;
    out.rows = std::make_unique<ui::RowTableModel>(unreleasedColumns());
    fillUnreleasedModel(*out.rows, *checks);
    out.totals = {{QStringLiteral("total"), checks->total}};
    out.fill = [checks, year, month, line](sheet::Workbook &book, const Progress &) {
        writeUnreleasedSheet(book.sheet(0), *checks, data::Settings::read(data::settings::kHeader1), year, month,
                             line);
    };
    return out;
}

} // namespace

Entry unreleasedEntry()
{
    Entry e;
    e.name = QStringLiteral("unreleased");
    e.title = QStringLiteral("Unreleased Checks");
    e.choices = {Choice::Account, Choice::Month};
    e.templateName = kUnreleasedTemplate;
    e.run = &runUnreleased;
    return e;
}

} // namespace reports::catalogue
