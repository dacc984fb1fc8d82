// The unreleased checks: one account's checks of a month not yet released.
#include "data/Settings.h"
#include "reports/UnreleasedChecks.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runUnreleased(const Request &r)
{
    const Period p = r.period;
    const ui::AccountLine line = r.accountLine();
    auto checks = std::make_shared<CheckList>(unreleasedChecks(r.transaction(), p.year, p.month, line));
    Output out = Output::table(unreleasedColumns(), &fillUnreleasedModel, *checks);
    out.totals = {{QStringLiteral("total"), checks->total}};
    out.fill = [checks, p, line](sheet::Workbook &book, const Progress &) {
        writeUnreleasedSheet(book.sheet(0), *checks, data::Settings::read(data::settings::kHeader1), p.year, p.month,
                             line);
    };
    return out;
}

} // namespace

Entry unreleasedEntry()
{
    return {.name = QStringLiteral("unreleased"),
            .title = QStringLiteral("Unreleased Checks"),
            .choices = {Choice::Account, Choice::Month},
            .templateName = kUnreleasedTemplate,
            .run = &runUnreleased};
}

} // namespace reports::catalogue
