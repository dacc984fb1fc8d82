// The bank cash book: one account's deposits, checks and running balance.
#include "data/Settings.h"
#include "reports/CashBook.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"
#include <QDateTime>

namespace reports::catalogue {

namespace {

Output runCashBook(const Request &r)
{
    const ui::AccountLine line = r.accountLine();
    // The book is shared by the table, the totals and both lambdas, so the printed and workbook
    // outputs can still be made after this function returns.
    auto book = std::make_shared<CashBook>(buildCashBook(r.transaction(), line.bankCode, line.acctNum));
    const CashBookHeading heading{data::Settings::read(data::settings::kHeader1),
                                  data::Settings::read(data::settings::kHeader2), r.account};
    Output out = Output::table(cashBookColumns(), &fillCashBookModel, *book);
    // Three named totals read from the book; they go into Output::summary() and the month-end
    // index.
    out.totals = {{QStringLiteral("debit"), book->totalDebit},
                  {QStringLiteral("credit"), book->totalCredit},
                  {QStringLiteral("ending balance"), book->endingBalance}};
    // The printed date is taken when the report is printed, not when it was run.
    out.printed = [book, heading] { return cashBookReport(*book, heading, QDateTime::currentDateTime()); };
    out.fill = [book, heading](sheet::Workbook &wb, const Progress &) {
        writeCashBookSheet(wb.sheet(QStringLiteral("Sheet1")), *book, heading);
    };
    return out;
}

} // namespace

Entry cashBookEntry()
{
    return {.name = QStringLiteral("cashbook"),
            .title = QStringLiteral("Bank Cash Book"),
            .choices = {Choice::Account},
            .printed = true,
            .templateName = kCashBookTemplate,
            .templateMissing = kCashBookTemplateMissing,
            .run = &runCashBook};
}

} // namespace reports::catalogue
