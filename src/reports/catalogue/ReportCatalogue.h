#pragma once
// The report catalogue: every treasury report that runs without its window, declared once with its
// name, its choices, how its rows are read, its printed layout and its workbook. paytrove-report's
// command line, its --help and the month-end run read the catalogue; the report's own unit does the
// work (the same unit its window uses).
//
// Adding a report: write its unit (rows, totals, printed layout, workbook fill) in its subsystem,
// then one entry: a function `Entry <name>Entry()` in a file of this folder, declared in Entries.h
// and listed in entries() (ReportCatalogue.cpp). The entry's run reads a Request that has already
// been checked against the entry's choices and gives an Output.
#include "core/Money.h"
#include "reports/ChecksIssued.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace fb { class Transaction; }
namespace print { struct Report; }
namespace sheet { class Workbook; }

namespace reports::catalogue {

// The choices a report's selection page offers, as the command line's options: --account,
// --month, --day, --from/--to, --based-on, --center, --layout.
enum class Choice { Account, Month, Day, Range, BasedOn, Center, Layout };

// An option of one report beyond the shared choices: --name VALUE, read by the entry's run from
// Request::options (a missing one is simply absent there).
struct Option {
    QString name;        // without the dashes
    QString valueName;   // shown in --help: "TABLE"
    QString help;
};

// A failure that ends a report's run; its text is the one line the user is shown.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};
[[noreturn]] void fail(const QString &text);

// What the user asked for, as given; an unset choice is empty (nullopt).
struct Choices {
    std::optional<QString> account;
    std::optional<QString> month;   // yyyy-mm
    std::optional<QString> day;     // yyyy-mm-dd
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> basedOn; // check or release
    std::optional<QString> center;
    std::optional<QString> layout;
    QMap<QString, QString> options; // the entry's own options that were given
};

// The period of a request: a month, one day, or a range of days (both ends included).
struct Period {
    enum class Kind { None, Month, Day, Range } kind = Kind::None;
    int year = 0;
    int month = 0;   // 1 to 12 for a month
    QDate from;
    QDate to;
    // The period with the caption the windows show for it ("December 2026", "December 5, 2026",
    // "December 1, 2026 - December 5, 2026").
    ui::Period shown() const;
};
Period monthOf(int year, int month);

// A request checked against its entry: the account exists, the period is one the report takes,
// the layout is one of the entry's.
struct Request {
    fb::Transaction *tr = nullptr;   // the run's one transaction; nothing is committed
    Period period;
    QString account;   // as the account lists show it ("LBP 0012-1034-56"); empty without --account
    DateBasis basis = DateBasis::CheckDate;
    QString center;    // empty: every center
    QString layout;    // one of Entry::layouts (the first by default); empty when it has none
    QMap<QString, QString> options;

    fb::Transaction &transaction() const { return *tr; }
    ui::AccountLine accountLine() const { return ui::splitAccountLine(account); }
};

// A line of progress while a long output is written.
using Progress = std::function<void(const QString &)>;

// A named amount of a report's summary: "total", "debit", "ending balance".
struct Amount {
    QString name;
    core::Money value;
};

// What one run of a report gives: the window's table (written as CSV), its totals, and how to
// write its printed layout and fill its workbook (kept from the run, so the outputs show the same
// rows).
struct Output {
    // An output whose table has the columns given, filled with rows by the report's fill function.
    template <typename Rows>
    static Output table(const QList<ui::RowTableModel::Column> &columns,
                        void (*fill)(ui::RowTableModel &, const Rows &), const Rows &rows)
    {
        Output out;
        out.rows = std::make_unique<ui::RowTableModel>(columns);
        fill(*out.rows, rows);
        return out;
    }

    std::unique_ptr<ui::RowTableModel> rows;
    QList<Amount> totals;
    std::function<print::Report()> printed;                         // entries with a printed layout
    std::function<void(sheet::Workbook &, const Progress &)> fill;  // entries with a workbook

    int rowCount() const;
    // "3 rows, total 1234.50"; "12 rows, debit 10.00, credit 5.00, ending balance 5.00"; "4 rows".
    QString summary() const;
};

struct Entry {
    QString name = {};       // the command line's report name, and the month-end files' first word
    QString title = {};      // the report's window caption, for the month-end index
    QList<Choice> choices = {};  // what the report's selection page offers
    QStringList layouts = {};    // with Choice::Layout: the printed layouts, the first the default
    QList<Option> options = {};  // the report's own options
    bool printed = false;    // has a printed layout (--pdf)
    QString templateName = {};   // its workbook's template in the templates folder; empty: no workbook
    QString templateMissing = {};  // the window's message for a missing template; empty: the general one
    std::function<Output(const Request &)> run = {};
    bool ownWorkbook = false;    // the workbook is made whole by the report, from no template
    bool monthEnd = true;        // written by the month-end run (a report asked for by its own range is not)

    bool has(Choice c) const { return choices.contains(c); }
    bool hasWorkbook() const { return !templateName.isEmpty() || ownWorkbook; }
    bool takesPeriod() const { return has(Choice::Month) || has(Choice::Day) || has(Choice::Range); }
    // The choices for --help: "--account, --month [--center] | --day | --from/--to, [--based-on]".
    QString choicesHelp() const;
    // Its line in --help: the name, the choices, and "(no --pdf)", "(no --xlsx)" or "(CSV only)".
    QString helpLine() const;
};

// Every report, in the order --help lists them and the month-end run writes them.
const QList<Entry> &entries();
// The entry of that name, or null.
const Entry *find(const QString &name);
// Every option any entry declares, each name once.
QList<Option> entryOptions();

// Fails (Error) when choices hold a choice or option entry does not offer.
void checkOffered(const Entry &entry, const Choices &choices);
// Checks choices against entry (a choice it does not offer, a period it does not take, an account
// that does not exist, a layout or basis it does not know) and gives the request. Throws Error.
Request resolve(const Entry &entry, const Choices &choices, fb::Transaction &tr);

// The entry's template in folder; Error when it is not there (the window's message and the path).
// Empty for a report that makes its workbook whole (writeWorkbook then starts from a new one).
QString templatePath(const Entry &entry, const QString &folder);

// Writing one output of a run. Each throws (Error, sheet::Error, ...) when the file cannot be
// written; an earlier file of that name then stays as it was.
void writeCsv(const Output &output, const QString &path);
void writePdf(const Output &output, const QString &path, const Progress &progress);
// Gives the file written: path, or "<name> (2).xlsx" when LibreOffice holds path open (with
// *message saying so).
QString writeWorkbook(const Output &output, const QString &templateFile, const QString &path,
                      const Progress &progress, QString *message = nullptr);

// Runs f; gives the text of the failure it threw (Error, fb::Error, sheet::Error, any
// std::exception), or an empty text when it ran through.
QString failureOf(const std::function<void()> &f);

} // namespace reports::catalogue
