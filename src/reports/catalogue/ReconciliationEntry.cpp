// The Bank Reconciliation Statement of an account for a month, and its outstanding checks and ADAs
// as of a day.
#include "data/Settings.h"
#include "recon/BrsReport.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

// The request's account line, split into bank code and account number.
recon::Account accountOf(const Request &r)
{
    const ui::AccountLine line = r.accountLine();
    return {line.bankCode, line.acctNum};
}

recon::BrsSignatures signaturesOf(const Request &r)
{
    return recon::loadSignatures(r.transaction(), data::Settings::read(data::settings::kHeader1),
                                 data::Settings::read(data::settings::kHeader2));
}

Output runBrs(const Request &r)
{
    // The statement is shared by the table and both output lambdas, so they stay valid after the
    // run returns; it is computed for the resolved month's year and month.
    auto brs = std::make_shared<recon::BrsStatement>(
        recon::computeBrs(r.transaction(), accountOf(r), r.period.year, r.period.month));
    const recon::BrsSignatures sig = signaturesOf(r);
    Output out = Output::table(recon::brsColumns(), &recon::fillBrsModel, *brs);
    // Three totals for the summary: the adjusted book balance, the adjusted bank balance and their
    // difference.
    out.totals = {{QStringLiteral("adjusted book"), brs->adjustedBook()},
                  {QStringLiteral("adjusted bank"), brs->adjustedBank()},
                  {QStringLiteral("difference"), brs->difference()}};
    out.printed = [brs, sig] { return recon::brsReport(*brs, sig); };
    out.fill = [brs, sig](sheet::Workbook &wb, const Progress &) { recon::writeBrsSheet(wb.sheet(0), *brs, sig); };
    return out;
}

Output runOutstanding(const Request &r)
{
    // The as-of day is --date when given, which must parse as yyyy-MM-dd and wins over --month;
    // otherwise it is the last day of --month; with neither, the run fails.
    QDate asOf;
    if (r.options.contains(QStringLiteral("date"))) {
        asOf = QDate::fromString(r.options.value(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
        if (!asOf.isValid())
            fail(QStringLiteral("--date needs a date as yyyy-mm-dd, not \"%1\"").arg(r.options.value(QStringLiteral("date"))));
    } else if (r.period.kind == Period::Kind::Month) {
        asOf = r.period.to;
    } else {
        fail(QStringLiteral("give --date or --month"));
    }
    const recon::Account account = accountOf(r);
    auto items = std::make_shared<QList<recon::OutstandingItem>>(recon::outstandingChecks(r.transaction(), account, asOf));
    const recon::BrsSignatures sig = signaturesOf(r);
    Output out = Output::table(recon::outstandingColumns(), &recon::fillOutstandingModel, *items);
    // The total is computed by the statement's static total over the listed items.
    out.totals = {{QStringLiteral("total"), recon::BrsStatement::total(*items)}};
    // Only a printed output is set; there is no fill, and the entry names no template.
    out.printed = [items, account, asOf, sig] { return recon::outstandingReport(account, asOf, *items, sig); };
    return out;
}

} // namespace

Entry brsEntry()
{
    // The entry's own missing-template message, which templatePath shows followed by the path in
    // brackets.
    return {.name = QStringLiteral("brs"),
            .title = QStringLiteral("Bank Reconciliation Statement"),
            .choices = {Choice::Account, Choice::Month},
            .printed = true,
            .templateName = recon::kBrsTemplate,
            .templateMissing = QStringLiteral("Bank Reconciliation Template is missing."),
            .run = &runBrs};
}

Entry outstandingEntry()
{
    return {.name = QStringLiteral("outstanding"),
            .title = QStringLiteral("Outstanding Checks"),
            .choices = {Choice::Account, Choice::Month},
            .options = {{QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"),
                         QStringLiteral("outstanding: as of this day (else the month's end)")}},
            .printed = true,
            .run = &runOutstanding};
}

} // namespace reports::catalogue
