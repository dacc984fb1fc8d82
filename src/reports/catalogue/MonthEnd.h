#pragma once
// The month-end run: every report of the catalogue for one month and every account, each as the
// outputs it has (PDF, workbook, CSV), into one folder with an index page (index.html) listing
// each file, its rows and totals. A report that fails is named and the others are still written.
#include "reports/catalogue/ReportCatalogue.h"

namespace reports::catalogue {

// One report for one account (or once, for a report without an account).
struct MonthEndReport {
    const Entry *entry = nullptr;
    QString account;      // as the account lists show it; empty for a report without an account
    int rows = 0;
    QString summary;      // Output::summary(); empty when the report could not be read
    QList<Amount> totals;
    QStringList files;    // the files written, names in the folder
    QStringList failures; // "rci LBP 0012-1034-56 (PDF): <reason>", one a failed output

    QString label() const;   // "rci LBP 0012-1034-56", "wtax"
};

struct MonthEndResult {
    QList<MonthEndReport> reports;
    QString index;        // the index page's path
    bool ok() const;
    QStringList failures() const;
};

// The file name of a report's output in the folder: "rci-LBP_0012-1034-56-2026-11.pdf" (the
// account with every character but letters, digits, "." and "-" made "_"; no month for a report
// without a period).
QString monthEndFileName(const Entry &entry, const QString &account, int year, int month, const QString &suffix);

// Runs every entry in tr (nothing is written to the database) and writes the folder, created when
// missing. Throws Error only when the folder or the index cannot be written, or the accounts
// cannot be read.
MonthEndResult runMonthEnd(fb::Transaction &tr, int year, int month, const QString &folder,
                           const QString &templatesFolder, const Progress &progress = {});

} // namespace reports::catalogue
