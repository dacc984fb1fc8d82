// The Report of Checks Issued: one account's checks of a month, a day or a range, by check or
// release date; printed in three layouts; its workbook is the paged export of the template.
#include "core/Conversion.h"
#include "data/Config.h"
#include "reports/RciPrint.h"
#include "reports/RciWorkbook.h"
#include "reports/catalogue/Entries.h"

namespace reports::catalogue {

namespace {

RciRequest::Mode rciMode(Period::Kind kind)
{
    switch (kind) {
    case Period::Kind::Day: return RciRequest::Mode::Daily;
    case Period::Kind::Range: return RciRequest::Mode::Range;
    case Period::Kind::Month:
    case Period::Kind::None: break;
    }
    return RciRequest::Mode::Monthly;
}

// The last row of the template's paged area, from the "RCI number of lines" configuration value.
int rciLastRowOf(fb::Transaction &tr)
{
    const std::optional<QString> lastRow = data::config::read(tr, QLatin1String(data::config::kRciNumLines));
    try {
        return rciLastRow(lastRow ? core::strToInt(*lastRow) : 0);
    } catch (const core::ConversionError &e) {
        fail(e.text());
    }
}

Output runRci(const Request &r)
{
    print::Report (*make)(const RciPrintData &) = &rciPortrait;
    if (r.layout == QLatin1String("landscape"))
        make = &rciLandscape;
    else if (r.layout == QLatin1String("register"))
        make = &rciRegister;

    RciRequest request;
    request.mode = rciMode(r.period.kind);
    request.period = r.period.shown();
    request.account = r.accountLine();
    request.basis = r.basis;
    request.respCenter = r.center;
    const RciReport report = generateChecksIssued(r.transaction(), request);

    Output out = Output::table(rciColumns(), &fillRciModel, report.rows);
    out.totals = {{QStringLiteral("total"), report.total}};

    auto data = std::make_shared<RciPrintData>();
    readRciSettings(*data);
    readRciSignatories(r.transaction(), false, *data);
    data->periodCaption = request.period.caption;
    data->accountCaption = r.account;
    data->fundCode = report.fundCode;
    data->today = QDate::currentDate();
    data->rows = report.rows;
    data->total = report.total;
    out.printed = [data, make] { return make(*data); };

    RciWorkbookInput in;
    in.header1 = data->header1;
    in.periodCaption = request.period.caption;
    in.accountCaption = r.account;
    in.description = report.description;
    in.respCenterCaption = request.respCenter;
    in.fundName = fundName(report.fundCode);
    in.lastRow = rciLastRowOf(r.transaction());
    in.rows = out.rows.get();   // the output keeps its table for as long as it can be filled
    out.fill = [in](sheet::Workbook &book, const Progress &progress) {
        writeRciWorkbook(book, true, in, [&](int done, int total) {
            progress(QStringLiteral("writing the workbook: %1 of %2 rows").arg(done).arg(total));
            return true;
        });
    };
    return out;
}

} // namespace

Entry rciEntry()
{
    using C = Choice;
    return {.name = QStringLiteral("rci"),
            .title = QStringLiteral("Report of Checks Issued"),
            .choices = {C::Account, C::Month, C::Day, C::Range, C::BasedOn, C::Center, C::Layout},
            .layouts = {QStringLiteral("portrait"), QStringLiteral("landscape"), QStringLiteral("register")},
            .printed = true,
            .templateName = kRciTemplate,
            .run = &runRci};
}

} // namespace reports::catalogue
