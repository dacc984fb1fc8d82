// The check register: one account's checks of a month, by check or release date.
#include "reports/CheckRegister.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runCheckRegister(const Request &r)
{
    // The register is held by a shared pointer, so the workbook lambda can still read it after the
    // run returns; the period passed is the resolved period as shown().
    auto reg = std::make_shared<CheckList>(
        generateCheckRegister(r.transaction(), r.period.shown(), r.accountLine(), r.basis));
    Output out = Output::table(registerColumns(), &fillRegisterModel, *reg);
    out.totals = {{QStringLiteral("total"), reg->total}};
    // The account and period captions are captured by value; no printed output is set here, so
    // this report has no PDF.
    out.fill = [reg, caption = r.account, period = r.period.shown().caption](sheet::Workbook &book, const Progress &) {
        writeCheckRegisterSheet(book.sheet(QStringLiteral("Sheet1")), *reg, caption, period);
    };
    return out;
}

} // namespace

Entry checkRegisterEntry()
{
    return {.name = QStringLiteral("register"),
            .title = QStringLiteral("Check Register"),
            .choices = {Choice::Account, Choice::Month, Choice::BasedOn},
            .templateName = kCheckRegisterTemplate,
            .templateMissing = kCheckRegisterTemplateMissing,
            .run = &runCheckRegister};
}

} // namespace reports::catalogue
