// The releases: the checks released in a month, a day or a range (rows only).
#include "release/Releases.h"
#include "reports/catalogue/Entries.h"

namespace reports::catalogue {

namespace {

Output runReleases(const Request &r)
{
    const CheckList checks = release::releasedChecks(r.transaction(), r.period.shown());
    Output out;
    out.rows = std::make_unique<ui::RowTableModel>(release::releaseColumns());
    release::fillReleaseModel(*out.rows, checks.rows);
    out.totals = {{QStringLiteral("total"), checks.total}};
    return out;
}

} // namespace

Entry releasesEntry()
{
    Entry e;
    e.name = QStringLiteral("releases");
    e.title = QStringLiteral("Releases");
    e.choices = {Choice::Month, Choice::Day, Choice::Range};
    e.run = &runReleases;
    return e;
}

} // namespace reports::catalogue
