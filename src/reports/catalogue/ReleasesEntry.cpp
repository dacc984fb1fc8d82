// The releases: the checks released in a month, a day or a range (rows only).
#include "release/Releases.h"
#include "reports/catalogue/Entries.h"

namespace reports::catalogue {

namespace {

Output runReleases(const Request &r)
{
    const CheckList checks = release::releasedChecks(r.transaction(), r.period.shown());
    Output out = Output::table(release::releaseColumns(), &release::fillReleaseModel, checks.rows);
    out.totals = {{QStringLiteral("total"), checks.total}};
    return out;
}

} // namespace

Entry releasesEntry()
{
    return {.name = QStringLiteral("releases"),
            .title = QStringLiteral("Releases"),
            .choices = {Choice::Month, Choice::Day, Choice::Range},
            .run = &runReleases};
}

} // namespace reports::catalogue
