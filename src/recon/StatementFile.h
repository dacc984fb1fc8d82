#pragma once
// A bank statement as the bank sends it: CSV or xlsx laid out by a column mapping the clerk chooses
// once per account, or ISO 20022 camt.053 and OFX, which carry their own structure. Reading checks the
// whole file before anything is stored: a refused file names its line and the reason.
#include "core/Money.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace recon {

// A statement file that cannot be taken. line is the line of the file (CSV, OFX), the row of the
// sheet (xlsx) or the entry (camt.053) at fault, 0 when the fault is the file as a whole.
class StatementError : public std::runtime_error {
public:
    StatementError(int line, const QString &reason);
    int line() const { return m_line; }
    const QString &reason() const { return m_reason; }
    // "line 12: the date "13/25/2026" does not fit MM/dd/yyyy", or the reason alone for line 0.
    QString message() const;

private:
    int m_line;
    QString m_reason;
};

struct StatementLine {
    int sourceLine = 0;        // line of the file, row of the sheet or entry number, from 1
    QDate bankDate;
    QString reference;         // check or ADA number, or the bank's reference
    QString description;
    core::Money debit;         // taken from the account (checks, ADAs, charges)
    core::Money credit;        // added to the account (deposits, interest)
    std::optional<core::Money> balance;   // running balance when the bank gives it
    QString bankId;            // the bank's own id of the line when the format has one
};

struct ParsedStatement {
    std::optional<core::Money> opening;
    std::optional<core::Money> closing;
    QList<StatementLine> lines;
    QDate firstDate() const;
    QDate lastDate() const;
};

// How the columns of a CSV or xlsx statement are read. A column is named by its header text (case and
// blanks around it ignored) or by its number from 1. Either debit and credit columns or one signed
// amount column (negative: debit).
struct ColumnMapping {
    QString dateColumn;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");   // Qt form: yyyy-MM-dd, MM/dd/yyyy, dd/MM/yyyy
    QString referenceColumn;
    QString descriptionColumn;
    QString debitColumn;
    QString creditColumn;
    QString amountColumn;
    QString balanceColumn;
    int skipRows = 0;       // rows above the header row
    int footerRows = 0;     // rows under the last line (totals, notes)
    std::optional<core::Money> opening;   // when the file states none
    std::optional<core::Money> closing;

    // Empty when the mapping can read a file, else what is missing.
    QString problem() const;
    // One line of key=value pairs, as stored for the account.
    QString toText() const;
    static ColumnMapping fromText(const QString &text);
    bool operator==(const ColumnMapping &) const = default;
};

enum class StatementFormat { Csv, Xlsx, Camt053, Ofx };

// The largest statement file taken: a month of a busy account is well under 2 MB.
inline constexpr qint64 kLargestStatementFile = 32LL * 1024 * 1024;

// The format of a file by its content (XML with a camt.053 document, OFX headers or tags, the zip
// signature of an xlsx workbook), else CSV; a file with NUL bytes that is none of these is refused.
StatementFormat detectFormat(const QByteArray &bytes);

ParsedStatement parseCsv(const QByteArray &bytes, const ColumnMapping &mapping);
// rows as read from a sheet or a CSV file; lineNumbers gives the file line (or sheet row) of each
// row (by default its position from 1).
ParsedStatement parseTable(const QList<QStringList> &rows, const ColumnMapping &mapping,
                           const QList<int> &lineNumbers = {});
ParsedStatement parseXlsx(const QString &path, const ColumnMapping &mapping);
// The rows of a CSV or xlsx file as read, for choosing a mapping on a preview.
QList<QStringList> tableRows(const QString &path);
ParsedStatement parseCamt053(const QByteArray &bytes);
ParsedStatement parseOfx(const QByteArray &bytes);

// Reads a statement file of any format; mapping is needed for CSV and xlsx. The result has passed
// checkStatement().
ParsedStatement readStatementFile(const QString &path, const std::optional<ColumnMapping> &mapping);

// Completes and checks a statement: an opening balance missing from the file is taken from the first
// running balance; the running balances must tie line by line and the closing balance follow from the
// opening and the lines (computed when the file states none). No lines, or no opening balance at
// all, refuses the file.
void checkStatement(ParsedStatement &statement);

// CSV fields of one record per row (RFC 4180 quoting; comma, or semicolon when the first line has no
// comma but semicolons). The line number of each row is given in lineNumbers.
QList<QStringList> splitCsv(const QString &text, QList<int> *lineNumbers);

} // namespace recon
