// The check register: one account's checks of a month, by check or release date.
#include "reports/CheckRegister.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runCheckRegister(const Request &r)
{
    auto reg = std::make_shared<CheckList>(
        generateCheckRegister(r.transaction(), r.period.shown(), r.accountLine(), r.basis));
    Output out;
    out.rows = std::make_unique<ui::RowTableModel>(registerColumns());
    fillRegisterModel(*out.rows, *reg);
    out.totals = {{QStringLiteral("total"), reg->total}};
    out.fill = [reg, caption = r.account](sheet::Workbook &book, const Progress &) {
        writeCheckRegisterSheet(book.sheet(QStringLiteral("Sheet1")), *reg, caption);
    };
    return out;
}

} // namespace

Entry checkRegisterEntry()
{
    Entry e;
    e.name = QStringLiteral("register");
    e.title = QStringLiteral("Check Register");
    e.choices = {Choice::Account, Choice::Month, Choice::BasedOn};
    e.templateName = kCheckRegisterTemplate;
    e.templateMissing = kCheckRegisterTemplateMissing;
    e.run = &runCheckRegister;
    return e;
}

} // namespace reports::catalogue
