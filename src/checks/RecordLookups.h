#pragma once
#include <QString>
#include <optional>

namespace ui { class TfrmLookup; }

// The lookups that the check and ADA windows share, through the one lookup dialog. Each returns
// the chosen row's values (trimmed), or nothing when the user cancels.
namespace checks {

// An account of BANKACCOUNTS, searched by its description.
struct AccountChoice {
    QString bankCode;
    QString acctNum;
};
std::optional<AccountChoice> chooseBankAccount(ui::TfrmLookup &lookup);

// A payee of the stored checks containing the typed text (empty payees left out).
std::optional<QString> chooseCheckPayee(ui::TfrmLookup &lookup, const QString &typed);

// The code of a responsibility center (COSTCENTER).
std::optional<QString> chooseRespCenter(ui::TfrmLookup &lookup);

} // namespace checks
