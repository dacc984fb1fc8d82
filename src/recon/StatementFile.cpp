/*
 * Reads a bank statement file (a CSV text, an xlsx workbook, a camt.053 XML or an OFX file) into a
 * ParsedStatement of dated lines with a debit or credit, an optional running balance and opening
 * and closing balances. readStatementFile() is the entry point: it checks the size, lets
 * detectFormat() pick the format from the bytes, and sends table formats through splitCsv() or
 * sheetRows() and then parseTable() under a ColumnMapping, while camt.053 and OFX have parsers of
 * their own. checkStatement() runs last; it fills a missing opening or closing balance and refuses
 * balances that do not tie. Every refusal is a StatementError carrying the source line, or 0 when
 * the problem belongs to the whole file.
 */
#include "recon/StatementFile.h"
#include "sheet/Workbook.h"
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace recon {

using core::Money;

StatementError::StatementError(int line, const QString &reason)
    : std::runtime_error((line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason).toStdString()),
      m_line(line), m_reason(reason)
{
}

QString StatementError::message() const
{
    return QString::fromStdString(what());
}

// Gives the earliest bank date, or an invalid QDate when there are no lines; the invalid start
// value is replaced by the first line's date.
QDate ParsedStatement::firstDate() const
{
    QDate d;
    for (const StatementLine &l : lines)
        if (!d.isValid() || l.bankDate < d)
            d = l.bankDate;
    return d;
}

QDate ParsedStatement::lastDate() const
{
    QDate d;
    for (const StatementLine &l : lines)
        if (!d.isValid() || l.bankDate > d)
            d = l.bankDate;
    return d;
}

// --- Column mapping ----------------------------------------------------------------------------

namespace {

// Pairs a text key with a pointer to a QString member, so toText() and fromText() walk the same
// table and cannot disagree about which field a key names.
struct MappingKey {
    const char *key;
    QString ColumnMapping::*field;
};

// The order here is the order of keys in toText(); skipRows and footerRows are ints and are
// written and read outside this table.
const MappingKey kMappingKeys[] = {
    {"date", &ColumnMapping::dateColumn},           {"dateformat", &ColumnMapping::dateFormat},
    {"reference", &ColumnMapping::referenceColumn}, {"description", &ColumnMapping::descriptionColumn},
    {"debit", &ColumnMapping::debitColumn},         {"credit", &ColumnMapping::creditColumn},
    {"amount", &ColumnMapping::amountColumn},       {"balance", &ColumnMapping::balanceColumn},
};

// An amount of a statement: Money's entry form with at most two decimals.
std::optional<Money> statementAmount(const QString &text)
{
    const std::optional<Money> m = Money::parse(text);
    if (!m || m->raw() % 100 != 0)
        return std::nullopt;
    return m;
}

Money requireAmount(const QString &text, int line, const QString &what)
{
    const std::optional<Money> m = statementAmount(text);
    if (!m)
        throw StatementError(line, QStringLiteral("the %1 \"%2\" is not an amount").arg(what, text.trimmed()));
    return *m;
}

} // namespace

// Returns the first problem found as text, or an empty string when the mapping is usable. Exactly
// one of two layouts must be chosen, split debit and credit columns or one amount column: with
// only a debit column, split is true and amount is empty, so the first test passes and the second
// asks for both columns; with debit and amount both set, or with neither, the first test fails.
QString ColumnMapping::problem() const
{
    if (dateColumn.trimmed().isEmpty())
        return QStringLiteral("no date column is chosen");
    if (dateFormat.trimmed().isEmpty())
        return QStringLiteral("no date format is chosen");
    const bool split = !debitColumn.trimmed().isEmpty() || !creditColumn.trimmed().isEmpty();
    if (split == !amountColumn.trimmed().isEmpty())
        return QStringLiteral("choose either the debit and credit columns or one amount column");
    if (split && (debitColumn.trimmed().isEmpty() || creditColumn.trimmed().isEmpty()))
        return QStringLiteral("choose both the debit and the credit column");
    if (skipRows < 0 || footerRows < 0)
        return QStringLiteral("the rows to skip cannot be negative");
    return {};
}

QString ColumnMapping::toText() const
{
    QStringList parts;
    // The percent sign is escaped first so the escapes added for ';' and '=' are not escaped
    // again; a value "a;b=c" is stored as "a%3Bb%3Dc".
    auto add = [&parts](const QString &key, const QString &value) {
        QString v = value;
        v.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char(';'), QStringLiteral("%3B"))
            .replace(QLatin1Char('='), QStringLiteral("%3D"));
        parts << key + QLatin1Char('=') + v;
    };
    for (const MappingKey &k : kMappingKeys)
        add(QString::fromLatin1(k.key), this->*k.field);
    add(QStringLiteral("skiprows"), QString::number(skipRows));
    add(QStringLiteral("footerrows"), QString::number(footerRows));
    return parts.join(QLatin1Char(';'));
}

// Parts without '=' and unknown keys are ignored, and any key not present keeps its default. Keys
// are trimmed and lowercased, values are not. "%25" is decoded last, so a stored "%253B" comes
// back as the literal "%3B" and not as ';'. A skiprows value that is not a number becomes 0.
ColumnMapping ColumnMapping::fromText(const QString &text)
{
    ColumnMapping m;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        QString value = part.mid(eq + 1);
        value.replace(QStringLiteral("%3D"), QStringLiteral("=")).replace(QStringLiteral("%3B"), QStringLiteral(";"))
            .replace(QStringLiteral("%25"), QStringLiteral("%"));
        for (const MappingKey &k : kMappingKeys)
            if (key == QLatin1String(k.key))
                m.*k.field = value;
        if (key == QLatin1String("skiprows"))
            m.skipRows = value.toInt();
        else if (key == QLatin1String("footerrows"))
            m.footerRows = value.toInt();
    }
    return m;
}

// --- Formats -----------------------------------------------------------------------------------

StatementFormat detectFormat(const QByteArray &bytes)
{
    // The zip signature marks an xlsx workbook; the OFX and camt.053 markers are looked for only
    // in the first 4096 bytes. Anything unrecognised is taken as CSV unless it holds a NUL byte.
    if (bytes.startsWith("PK\x03\x04"))
        return StatementFormat::Xlsx;
    const QByteArray head = bytes.left(4096);
    if (head.contains("OFXHEADER") || head.contains("<OFX>") || head.contains("<?OFX"))
        return StatementFormat::Ofx;
    if (head.contains("<Document") && head.contains("camt.053"))
        return StatementFormat::Camt053;
    if (bytes.contains('\0'))
        throw StatementError(0, QStringLiteral("the file is not a statement: it holds binary data"));
    return StatementFormat::Csv;
}

// The separator comes from the first physical line: ';' only when that line has a semicolon and no
// comma, ',' otherwise. When lineNumbers is given it receives, for each kept row, the 1-based line
// on which the row starts; newlines inside quoted fields still advance the count, so a row after a
// two-line quoted field is reported on its true line.
QList<QStringList> splitCsv(const QString &text, QList<int> *lineNumbers)
{
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    const QString first = text.left(firstEnd < 0 ? text.size() : firstEnd);
    const QChar sep = (!first.contains(QLatin1Char(',')) && first.contains(QLatin1Char(';')))
                          ? QLatin1Char(';') : QLatin1Char(',');
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int rowLine = 1;
    // A row that is one blank field, never opened by a separator or a quote, is a blank line and
    // is dropped; a line such as ",," is kept as three empty fields.
    auto endRow = [&] {
        row << field;
        if (!(row.size() == 1 && row.first().trimmed().isEmpty() && !fieldStarted)) {
            rows << row;
            if (lineNumbers)
                lineNumbers->append(rowLine);
        }
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one quote character; a single quote
                // closes the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            quoted = true;
            fieldStarted = true;
            field.clear();
        } else if (c == sep) {
            row << field;
            field.clear();
            fieldStarted = true;
        } else if (c == QLatin1Char('\n')) {
            endRow();
            rowLine = ++line;
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // An unclosed quote is reported on the line where its row began.
    if (quoted)
        throw StatementError(rowLine, QStringLiteral("a quoted field is not closed"));
    // Ends the last row when the text has no final newline; a text ending in '\n' leaves nothing
    // pending, so no extra row appears.
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

namespace {

// A column is either a 1-based number ("3" gives index 2) or a header name compared trimmed and
// case-insensitively. A number past the row's width is not caught here but by parseTable's per-row
// column count.
int columnIndex(const QString &name, const QStringList &header, int line)
{
    const QString n = name.trimmed();
    bool isNumber = false;
    const int number = n.toInt(&isNumber);
    if (isNumber) {
        if (number < 1)
            throw StatementError(line, QStringLiteral("column number %1 does not exist").arg(number));
        return number - 1;
    }
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return i;
    throw StatementError(line, QStringLiteral("the header has no column \"%1\"").arg(n));
}

// A header row is expected only when at least one chosen column is given by name; a mapping of
// column numbers reads every row after skipRows as data.
bool headerIsNeeded(const ColumnMapping &m)
{
    const QString cols[] = {m.dateColumn, m.referenceColumn, m.descriptionColumn, m.debitColumn,
                            m.creditColumn, m.amountColumn, m.balanceColumn};
    for (const QString &c : cols) {
        bool number = false;
        c.trimmed().toInt(&number);
        if (!c.trimmed().isEmpty() && !number)
            return true;
    }
    return false;
}

// The whole trimmed cell must fit the mapping's QDate format string, or the line is refused.
QDate statementDate(const QString &text, const QString &format, int line)
{
    const QString t = text.trimmed();
    const QDate d = QDate::fromString(t, format);
    if (!d.isValid())
        throw StatementError(line, QStringLiteral("the date \"%1\" does not fit %2").arg(t, format));
    return d;
}

} // namespace

// lineOf falls back to r + 1 when no line numbers were passed. Data rows run from skipRows, plus
// one when a header is needed, up to footerRows before the end: with 10 rows, skipRows 2, a header
// and footerRows 1, rows 3 to 8 are read. A header past the last row leaves headerRow empty, so
// any column named by name throws. Unset columns get index -1, and needed is the highest index
// plus one, the width every data row must reach.
ParsedStatement parseTable(const QList<QStringList> &rows, const ColumnMapping &mapping, const QList<int> &lineNumbers)
{
    auto lineOf = [&lineNumbers](int r) { return lineNumbers.value(r, r + 1); };
    const QString problem = mapping.problem();
    if (!problem.isEmpty())
        throw StatementError(0, QStringLiteral("The column mapping is incomplete: %1.").arg(problem));
    const bool header = headerIsNeeded(mapping);
    const int first = mapping.skipRows + (header ? 1 : 0);
    const int end = int(rows.size()) - mapping.footerRows;
    const QStringList headerRow = header && mapping.skipRows < rows.size() ? rows.at(mapping.skipRows) : QStringList();
    const int headerLine = lineOf(mapping.skipRows);
    auto col = [&](const QString &name) { return name.trimmed().isEmpty() ? -1 : columnIndex(name, headerRow, headerLine); };
    const int date = col(mapping.dateColumn);
    const int ref = col(mapping.referenceColumn);
    const int desc = col(mapping.descriptionColumn);
    const int debit = col(mapping.debitColumn);
    const int credit = col(mapping.creditColumn);
    const int amount = col(mapping.amountColumn);
    const int balance = col(mapping.balanceColumn);
    const int needed = std::max({date, ref, desc, debit, credit, amount, balance}) + 1;

    ParsedStatement st;
    // Table formats carry no balances of their own, so the opening and closing balances come from
    // the mapping.
    st.opening = mapping.opening;
    st.closing = mapping.closing;
    for (int r = first; r < end; ++r) {
        const QStringList &row = rows.at(r);
        const int line = lineOf(r);
        if (row.size() < needed)
            throw StatementError(line, QStringLiteral("the line has %1 columns where %2 are needed")
                                           .arg(row.size()).arg(needed));
        // A column index of -1 reads as an empty cell.
        auto cell = [&row](int i) { return i < 0 ? QString() : row.at(i).trimmed(); };
        StatementLine l;
        l.sourceLine = line;
        l.bankDate = statementDate(cell(date), mapping.dateFormat, line);
        l.reference = cell(ref);
        l.description = cell(desc);
        if (amount >= 0) {
            // With one amount column, a negative amount is a debit and is stored positive:
            // "-25.00" gives debit 25.00 and a zero credit.
            const Money a = requireAmount(cell(amount), line, QStringLiteral("amount"));
            (a.isNegative() ? l.debit : l.credit) = a.isNegative() ? -a : a;
        } else {
            // With split columns, an empty cell counts as zero; a line with both sides non-zero,
            // or with a negative side, is refused.
            const QString d = cell(debit), c = cell(credit);
            l.debit = d.isEmpty() ? Money() : requireAmount(d, line, QStringLiteral("debit"));
            l.credit = c.isEmpty() ? Money() : requireAmount(c, line, QStringLiteral("credit"));
            if (!l.debit.isZero() && !l.credit.isZero())
                throw StatementError(line, QStringLiteral("the line has both a debit and a credit"));
            if (l.debit.isNegative() || l.credit.isNegative())
                throw StatementError(line, QStringLiteral("a debit or credit cannot be negative"));
        }
        // The balance is optional line by line; an empty cell leaves it unset, and
        // checkStatement() then checks nothing on that line.
        if (balance >= 0 && !cell(balance).isEmpty())
            l.balance = requireAmount(cell(balance), line, QStringLiteral("balance"));
        st.lines << l;
    }
    return st;
}

namespace {

// A UTF-8 byte order mark is stripped before decoding; the decoder is stateless, so hasError()
// reports only this decode. On any invalid UTF-8 the whole file is decoded again as Windows-1252.
QString csvText(const QByteArray &bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    if (decoder.hasError())   // not UTF-8: statements from older bank systems are Windows-1252
        return QStringDecoder("windows-1252")(bytes);
    return text;
}

// The non-empty rows of the workbook's first sheet, with their row numbers.
QList<QStringList> sheetRows(const QString &path, QList<int> *rowNumbers)
{
    QList<QStringList> rows;
    try {
        const sheet::Workbook book = sheet::Workbook::open(path);
        const sheet::Worksheet &ws = book.sheet(0);
        const int last = ws.lastRow();
        // Only the first sheet and its first 40 columns are read; trailing empty cells are trimmed
        // and empty rows skipped, and the sheet's own row number is recorded so errors name the
        // row a clerk sees.
        for (int r = 1; r <= last; ++r) {
            QStringList row;
            for (int c = 1; c <= 40; ++c)
                row << ws.text(r, c);
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            if (row.isEmpty())
                continue;
            rows << row;
            if (rowNumbers)
                rowNumbers->append(r);
        }
    } catch (const sheet::Error &e) {
        throw StatementError(0, QStringLiteral("the workbook cannot be read: %1").arg(QString::fromUtf8(e.what())));
    }
    return rows;
}

} // namespace

ParsedStatement parseCsv(const QByteArray &bytes, const ColumnMapping &mapping)
{
    QList<int> lineNumbers;
    const QList<QStringList> rows = splitCsv(csvText(bytes), &lineNumbers);
    return parseTable(rows, mapping, lineNumbers);
}

// The workbook is opened again from its path rather than from the bytes readStatementFile()
// already read.
ParsedStatement parseXlsx(const QString &path, const ColumnMapping &mapping)
{
    QList<int> rowNumbers;
    const QList<QStringList> rows = sheetRows(path, &rowNumbers);
    return parseTable(rows, mapping, rowNumbers);
}

// Gives the raw rows of a table file with no mapping applied. At most one byte past the size limit
// is read; only an xlsx workbook takes the sheet path, every other format is split as CSV text,
// and detectFormat() still refuses bytes with a NUL.
QList<QStringList> tableRows(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StatementError(0, QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.read(kLargestStatementFile + 1);
    if (detectFormat(bytes) == StatementFormat::Xlsx)
        return sheetRows(path, nullptr);
    return splitCsv(csvText(bytes), nullptr);
}

// --- camt.053 ----------------------------------------------------------------------------------

namespace {

// Follows a slash-separated path of first child elements; a missing step gives a null element,
// whose text is empty, so childText() returns an empty string for any absent path.
QDomElement child(const QDomElement &e, const char *path)
{
    QDomElement cur = e;
    for (const QString &name : QString::fromLatin1(path).split(QLatin1Char('/'))) {
        if (cur.isNull())
            break;
        cur = cur.firstChildElement(name);
    }
    return cur;
}

QString childText(const QDomElement &e, const char *path)
{
    return child(e, path).text().trimmed();
}

// Only the first 10 characters are read, so the date part of a date-time value is taken and the
// time ignored.
QDate isoDate(const QString &text, int line)
{
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        throw StatementError(line, QStringLiteral("the date \"%1\" is not a date").arg(text));
    return d;
}

// DBIT gives a negative amount and CRDT a positive one; any other mark, including an absent one,
// is refused.
Money signedCamtAmount(const QDomElement &e, int line)
{
    const Money a = requireAmount(childText(e, "Amt"), line, QStringLiteral("amount"));
    const QString ind = childText(e, "CdtDbtInd");
    if (ind == QLatin1String("DBIT"))
        return -a;
    if (ind != QLatin1String("CRDT"))
        throw StatementError(line, QStringLiteral("the credit or debit mark \"%1\" is unknown").arg(ind));
    return a;
}

} // namespace

// An XML error is reported on the parser's line. Only the first Stmt of the document is read.
ParsedStatement parseCamt053(const QByteArray &bytes)
{
    QDomDocument doc;
    QString error;
    int errorLine = 0;
    if (!doc.setContent(bytes, &error, &errorLine))
        throw StatementError(errorLine, QStringLiteral("the XML cannot be read: %1").arg(error));
    const QDomElement stmt = child(doc.documentElement(), "BkToCstmrStmt/Stmt");
    if (stmt.isNull())
        throw StatementError(0, QStringLiteral("the file holds no camt.053 statement"));
    ParsedStatement st;
    for (QDomElement bal = stmt.firstChildElement(QStringLiteral("Bal")); !bal.isNull();
         bal = bal.nextSiblingElement(QStringLiteral("Bal"))) {
        const QString code = childText(bal, "Tp/CdOrPrtry/Cd");
        if (code == QLatin1String("OPBD") || code == QLatin1String("PRCD"))
            st.opening = signedCamtAmount(bal, 0);
        else if (code == QLatin1String("CLBD"))
            st.closing = signedCamtAmount(bal, 0);
    }
    int n = 0;
    for (QDomElement e = stmt.firstChildElement(QStringLiteral("Ntry")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Ntry"))) {
        // For camt.053, sourceLine is the entry's ordinal among the Ntry elements, not a line of
        // the file.
        ++n;
        StatementLine l;
        l.sourceLine = n;
        QString date = childText(e, "BookgDt/Dt");
        if (date.isEmpty())
            date = childText(e, "BookgDt/DtTm");
        l.bankDate = isoDate(date, n);
        const Money a = signedCamtAmount(e, n);
        (a.isNegative() ? l.debit : l.credit) = a.isNegative() ? -a : a;
        const QDomElement tx = child(e, "NtryDtls/TxDtls");
        // The check number is preferred as reference, then the end-to-end id unless it is the
        // "NOTPROVIDED" placeholder.
        l.reference = childText(tx, "Refs/ChqNb");
        if (l.reference.isEmpty()) {
            const QString e2e = childText(tx, "Refs/EndToEndId");
            if (e2e != QLatin1String("NOTPROVIDED"))
                l.reference = e2e;
        }
        l.bankId = childText(e, "AcctSvcrRef");
        if (l.bankId.isEmpty())
            l.bankId = childText(e, "NtryRef");
        l.description = childText(e, "AddtlNtryInf");
        if (l.description.isEmpty())
            l.description = childText(tx, "RmtInf/Ustrd");
        st.lines << l;
    }
    return st;
}

// --- OFX ---------------------------------------------------------------------------------------

ParsedStatement parseOfx(const QByteArray &bytes)
{
    // Latin-1 maps every byte to a character, so decoding never fails; the markup searched for is
    // plain ASCII.
    const QString text = QString::fromLatin1(bytes);
    // Both OFX 1 (SGML, closing tags optional) and OFX 2 (XML): a value runs from its tag to the next "<".
    auto tag = [](const QString &block, const char *name) {
        // Takes the first occurrence of the tag in the block, case-insensitive, up to the next '<'
        // or line end, which reads both closed XML tags and unclosed SGML ones.
        const QRegularExpression re(QStringLiteral("<%1>([^<\\r\\n]*)").arg(QLatin1String(name)),
                                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(block);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    // Counts the newlines before a position to give its 1-based line.
    auto lineOf = [&text](qsizetype pos) { return int(text.left(pos).count(QLatin1Char('\n'))) + 1; };
    ParsedStatement st;
    // A transaction block runs lazily to its closing tag, the next <STMTTRN> or the end of the
    // list, so SGML files without closing tags still split into one block per transaction.
    const QRegularExpression trn(QStringLiteral("<STMTTRN>(.*?)(?=</STMTTRN>|<STMTTRN>|</BANKTRANLIST>)"),
                                 QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto it = trn.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString block = m.captured(1);
        const int line = lineOf(m.capturedStart());
        StatementLine l;
        l.sourceLine = line;
        const QString posted = tag(block, "DTPOSTED");
        // Only the first eight characters are read as yyyyMMdd; any time or zone suffix is
        // ignored.
        l.bankDate = QDate::fromString(posted.left(8), QStringLiteral("yyyyMMdd"));
        if (!l.bankDate.isValid())
            throw StatementError(line, QStringLiteral("the date \"%1\" is not a date").arg(posted));
        const Money a = requireAmount(tag(block, "TRNAMT"), line, QStringLiteral("amount"));
        (a.isNegative() ? l.debit : l.credit) = a.isNegative() ? -a : a;
        // CHECKNUM is preferred as reference, then REFNUM; NAME and MEMO are joined with a space
        // into the description.
        l.reference = tag(block, "CHECKNUM");
        if (l.reference.isEmpty())
            l.reference = tag(block, "REFNUM");
        l.bankId = tag(block, "FITID");
        l.description = tag(block, "NAME");
        const QString memo = tag(block, "MEMO");
        if (!memo.isEmpty())
            l.description = l.description.isEmpty() ? memo : l.description + QLatin1Char(' ') + memo;
        st.lines << l;
    }
    // The closing balance is the first BALAMT after the first <LEDGERBAL>, reported on that tag's
    // line if it is not an amount.
    const qsizetype ledger = text.indexOf(QStringLiteral("<LEDGERBAL>"), 0, Qt::CaseInsensitive);
    if (ledger >= 0)
        st.closing = requireAmount(tag(text.mid(ledger), "BALAMT"), lineOf(ledger), QStringLiteral("closing balance"));
    // A file with no transactions passes here only when it has a <BANKTRANLIST> element.
    if (st.lines.isEmpty() && !text.contains(QStringLiteral("<BANKTRANLIST>"), Qt::CaseInsensitive))
        throw StatementError(0, QStringLiteral("the file holds no OFX statement"));
    // OFX states the closing balance only: the opening follows from it and the lines.
    if (st.closing) {
        // Works backwards, undoing each line: a closing of 1,000.00 with a 200.00 credit and a
        // 50.00 debit gives an opening of 850.00.
        Money opening = *st.closing;
        for (const StatementLine &l : st.lines)
            opening = opening - l.credit + l.debit;
        st.opening = opening;
    }
    return st;
}

// --- Checks ------------------------------------------------------------------------------------

void checkStatement(ParsedStatement &st)
{
    // Without an opening balance, it is taken from the first line's running balance with that line
    // undone: a balance of 500.00 after a credit of 100.00 gives 400.00.
    if (st.lines.isEmpty())
        throw StatementError(0, QStringLiteral("the file holds no statement lines"));
    const StatementLine &first = st.lines.first();
    if (!st.opening && first.balance)
        st.opening = *first.balance - first.credit + first.debit;
    if (!st.opening)
        throw StatementError(0, QStringLiteral("the statement gives no opening balance: give it with the mapping"));
    // Each stated running balance must equal the opening plus all credits less all debits so far;
    // the first mismatch is refused on its source line.
    Money running = *st.opening;
    for (const StatementLine &l : st.lines) {
        running = running + l.credit - l.debit;
        if (l.balance && *l.balance != running)
            throw StatementError(l.sourceLine, QStringLiteral("the running balance %1 does not tie: the lines give %2")
                                                   .arg(l.balance->toDisplayString(), running.toDisplayString()));
    }
    // A missing closing balance takes the computed running total; a stated one must equal it.
    if (!st.closing)
        st.closing = running;
    else if (*st.closing != running)
        throw StatementError(0, QStringLiteral("the closing balance %1 does not follow from the opening balance %2 "
                                               "and the lines, which give %3")
                                    .arg(st.closing->toDisplayString(), st.opening->toDisplayString(),
                                         running.toDisplayString()));
}

ParsedStatement readStatementFile(const QString &path, const std::optional<ColumnMapping> &mapping)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StatementError(0, QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    // The size is checked before any byte is read; the message rounds both sizes down to whole MB.
    if (f.size() > kLargestStatementFile)
        throw StatementError(0, QStringLiteral("the file is %1 MB; a statement file is at most %2 MB")
                                    .arg(f.size() / (1024 * 1024)).arg(kLargestStatementFile / (1024 * 1024)));
    const QByteArray bytes = f.readAll();
    // A file of only whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        throw StatementError(0, QStringLiteral("the file is empty"));
    ParsedStatement st;
    const StatementFormat format = detectFormat(bytes);
    // A mapping is needed only for CSV and xlsx; camt.053 and OFX ignore it.
    if ((format == StatementFormat::Csv || format == StatementFormat::Xlsx) && !mapping)
        throw StatementError(0, QStringLiteral("the account has no column mapping for this file: choose one"));
    switch (format) {
    case StatementFormat::Csv: st = parseCsv(bytes, *mapping); break;
    case StatementFormat::Xlsx: st = parseXlsx(path, *mapping); break;
    case StatementFormat::Camt053: st = parseCamt053(bytes); break;
    case StatementFormat::Ofx: st = parseOfx(bytes); break;
    }
    checkStatement(st);
    return st;
}

} // namespace recon
