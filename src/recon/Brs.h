#pragma once
// The Bank Reconciliation Statement of an account for a month: the book balance (the cash book at the
// month's end less the account's ADAs, which the cash book does not carry), the bank balance (the
// statements at the month's end), the reconciling items on each side and their schedules, and the
// certifications of the statement by revision.
#include "core/Money.h"
#include "recon/Reconciliation.h"
#include <QDate>
#include <QList>
#include <QString>

namespace fb { class Transaction; }

namespace recon {

struct OutstandingItem {
    QDate date;
    QString number;     // check or ADA number; empty for a deposit or memo
    QString text;       // payee, remarks or the bank's description
    core::Money amount;
    int ageDays = 0;    // from its date to the month's end
    bool stale = false; // a check older than the validity period
    QString kind;       // "Check", "ADA", "Deposit", "Debit memo", or a memo kind's name
};

struct BrsStatement {
    Account account;
    int year = 0;
    int month = 0;
    QDate asOf;                     // the month's last day

    core::Money cashBookBalance;    // the cash book's balance at asOf
    core::Money adasToDate;         // ADAs of the account up to asOf, not cancelled
    core::Money bookBalance;        // cashBookBalance - adasToDate: unadjusted per book
    core::Money bankBalance;        // unadjusted per bank statement at asOf
    bool hasStatement = false;      // a statement line on or before asOf exists

    // Book side: bank memos not in the book yet.
    QList<OutstandingItem> bankCredits;    // interest, credit memos: added to the book
    QList<OutstandingItem> bankDebits;     // charges, returned checks, other debits: deducted from the book
    // Bank side: book items the bank has not taken up yet.
    QList<OutstandingItem> outstandingChecks;   // Schedule 1: checks and ADAs, deducted from the bank
    QList<OutstandingItem> depositsInTransit;   // Schedule 2: added to the bank
    QList<OutstandingItem> bookDebitMemos;      // debit memos booked, not yet at the bank: deducted

    core::Money adjustedBook() const;
    core::Money adjustedBank() const;
    core::Money difference() const { return adjustedBook() - adjustedBank(); }
    static core::Money total(const QList<OutstandingItem> &items);
};

// Computes the statement as stored now. Matches whose statement line is dated after asOf count as
// outstanding at asOf, so checks cleared next month stay on Schedule 1.
BrsStatement computeBrs(fb::Transaction &tr, const Account &account, int year, int month);

// Outstanding checks and ADAs of the account as of a day (Schedule 1 alone).
QList<OutstandingItem> outstandingChecks(fb::Transaction &tr, const Account &account, const QDate &asOf);

struct Certification {
    int revision = 0;
    QString certifiedBy;    // empty: a revision opened by an unmatch, not certified yet
    QDateTime certifiedAt;
    QString reason;
};
// The account's certifications of the month, by revision.
QList<Certification> certifications(fb::Transaction &tr, const Account &account, int year, int month);

// Certifies the month's statement with its figures as computed now: a new revision, or the open one
// left by an unmatch. Refused while the adjusted balances differ.
int certifyBrs(fb::Transaction &tr, const Account &account, int year, int month, const QString &userId);

// The latest certified month of the account, {0, 0} when none.
std::pair<int, int> lastCertifiedMonth(fb::Transaction &tr, const Account &account);

// Due on the 20th of the next month: "Certified", "Due 01/20/2027" or "Late since 01/20/2027".
QString brsDueText(fb::Transaction &tr, const Account &account, int year, int month, const QDate &today);

} // namespace recon
