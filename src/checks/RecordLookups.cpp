/*
 * Each chooser hands its query, search column and return column to choose(), which sets up the
 * shared lookup dialog. choose() clears ExtendedField each time, so one lookup's setting does not
 * carry into the next. A cancelled dialog gives std::nullopt.
 */
#include "checks/RecordLookups.h"
#include "ui/TfrmLookup.h"

namespace checks {

namespace {

// Runs the lookup over the query; typing searches the search column, and OK returns the chosen
// row's value of the return column.
std::optional<QString> choose(ui::TfrmLookup &lookup, const QString &sql, const fb::Params &params,
                              const QString &searchColumn, const QString &returnColumn)
{
    lookup.setQuery(sql, params);
    lookup.SearchString = searchColumn;
    lookup.ReturnField = returnColumn;
    lookup.ExtendedField.clear();
    if (lookup.execute() != QDialog::Accepted)
        return std::nullopt;
    // The value is read back from the dialog by column name after it was accepted.
    return lookup.text(returnColumn);
}

} // namespace

std::optional<AccountChoice> chooseBankAccount(ui::TfrmLookup &lookup)
{
    // choose() here only tells whether a row was accepted. Both values are then read from the
    // chosen row.
    if (!choose(lookup, QStringLiteral("SELECT BANKCODE, ACCTNUM, DESCRIPTION, FUNDCODE FROM BANKACCOUNTS "
                                       "ORDER BY DESCRIPTION"),
                {}, QStringLiteral("DESCRIPTION"), QStringLiteral("BANKCODE")))
        return std::nullopt;
    return AccountChoice{lookup.text(QStringLiteral("BANKCODE")), lookup.text(QStringLiteral("ACCTNUM"))};
}

std::optional<QString> chooseCheckPayee(ui::TfrmLookup &lookup, const QString &typed)
{
    // CONTAINING matches the typed text anywhere in the payee, ignoring case. DISTINCT lists each
    // payee once, and PAYEE > '' leaves out empty payees.
    return choose(lookup, QStringLiteral("SELECT DISTINCT PAYEE FROM CHECKS WHERE PAYEE CONTAINING ? AND PAYEE > '' "
                                         "ORDER BY PAYEE"),
                  {typed}, QStringLiteral("PAYEE"), QStringLiteral("PAYEE"));
}

std::optional<QString> chooseRespCenter(ui::TfrmLookup &lookup)
{
    // The code is both the search column and the returned value. NAME is only shown in the dialog.
    return choose(lookup, QStringLiteral("SELECT CENTERCODE, NAME FROM COSTCENTER ORDER BY CENTERCODE"), {},
                  QStringLiteral("CENTERCODE"), QStringLiteral("CENTERCODE"));
}

} // namespace checks
