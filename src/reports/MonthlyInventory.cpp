/*
 * Reads every booklet with its account's fund code, ordered by fund code, account and first
 * number. From these it builds either a month's beginning rows or the month's full inventory. The
 * beginning rows carry the quantities saved in BOOKLETSUMMARY, which saveBeginning writes back. In
 * the full inventory, each check of the month is counted against a booklet of its account whose
 * hundred numbers hold it. A saved row is matched to a booklet by account and by first number,
 * both parsed with wholeNumber. The rows then fill the sheet or the table, with the uncovered
 * checks listed apart.
 */
#include "reports/MonthlyInventory.h"
#include "reports/WorkbookText.h"
#include "core/Dates.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "sheet/Workbook.h"
#include <QLocale>
#include <QHash>
#include <algorithm>

namespace reports {

namespace {

// first is the booklet's parsed first number; received stays invalid when RECEIVEDATE is NULL.
struct Booklet {
    InventoryRow row;
    qint64 first = 0;
    QDate received;
};

// Every booklet in list order, with its first number.
QList<Booklet> booklets(fb::Transaction &tr)
{
    // The LEFT JOIN keeps booklets whose account is not in BANKACCOUNTS; their fund code, and so
    // their particulars, is empty.
    fb::Query q(tr, QStringLiteral(
        "SELECT B.ACCTNUM, B.BEGINNING, B.RECEIVEDATE, A.FUNDCODE FROM BOOKLETS B "
        "LEFT JOIN BANKACCOUNTS A ON A.ACCTNUM = B.ACCTNUM"));
    QList<Booklet> list;
    while (q.next()) {
        Booklet b;
        b.row.acctNum = q[0].toString();
        const std::optional<qint64> first = wholeNumber(q[1].toString());
        // One booklet whose first number is not a whole number stops the whole read.
        if (!first)
            throw InventoryError(QStringLiteral("The booklet \"%1\" of account %2 does not begin with a whole number.")
                                     .arg(q[1].toString(), b.row.acctNum));
        b.first = *first;
        if (!q[2].isNull())
            b.received = q[2].toDate();
        b.row.particulars = q[3].toString();
        list.append(b);
    }
    // Fund code and account compare as text, but the first number compares as a number, so 900
    // comes before 1000. Ties keep the query's order.
    std::stable_sort(list.begin(), list.end(), [](const Booklet &a, const Booklet &b) {
        return std::tie(a.row.particulars, a.row.acctNum, a.first)
             < std::tie(b.row.particulars, b.row.acctNum, b.first);
    });
    return list;
}

// Sets BegQty of the first row of the account whose BeginRange is the saved first number.
void applySavedQuantities(fb::Transaction &tr, int year, int month, QList<InventoryRow> &rows)
{
    fb::Query q(tr, QStringLiteral("SELECT ACCTNUM, BEGINNING, QTY FROM BOOKLETSUMMARY "
                                   "WHERE YY = ? AND MM = ? AND QTY IS NOT NULL"),
                {year, month});
    while (q.next()) {
        const QString acct = q[0].toString();
        // Parsed the same way as the booklet's own number, so a saved "0100" matches a first
        // number of 100. A saved text that fails to parse matches no row.
        const std::optional<qint64> first = wholeNumber(q[1].toString());
        for (InventoryRow &row : rows) {
            // Only a row with a beginRange can take a saved quantity, so a booklet listed as
            // received in the month never gets one. The break gives it to the first matching row
            // only.
            if (row.acctNum == acct && row.beginRange && row.beginRange == first) {
                row.begQty = int(q[2].toInt64());
                break;
            }
        }
    }
}

} // namespace

QString InventoryRow::issuedRange() const
{
    // lowestIssued and highestIssued are set together in buildInventory. Issuing 1001 and 1037
    // gives "1001-1037".
    if (!lowestIssued)
        return {};
    return QString::number(*lowestIssued) + QLatin1Char('-') + QString::number(*highestIssued);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // After the blanks are trimmed, one optional sign is skipped. A lone sign, empty text, "1.0"
    // or "1e3" give nothing. toLongLong rejects digits beyond the qint64 range, so those give
    // nothing too.
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        i = 1;
    if (i >= t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t.at(j) < QLatin1Char('0') || t.at(j) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<int> beginningQuantity(const QString &text, QString *error)
{
    const std::optional<qint64> n = wholeNumber(text);
    // The range is inclusive: "100" is accepted and "101" gets the message. The message is written
    // only when error is given.
    if (n && *n >= 0 && *n <= kBookletSize)
        return int(*n);
    if (error)
        *error = QStringLiteral("\"%1\" is not a quantity of blank checks: enter a whole number from 0 to %2.")
                     .arg(text.trimmed())
                     .arg(kBookletSize);
    return std::nullopt;
}

QList<InventoryRow> beginningRows(fb::Transaction &tr, int year, int month)
{
    QList<InventoryRow> rows;
    // Every booklet, even one received in the month, is listed here as on hand with its first
    // number.
    for (Booklet &b : booklets(tr)) {
        b.row.beginRange = b.first;
        rows.append(b.row);
    }
    applySavedQuantities(tr, year, month, rows);
    return rows;
}

void saveBeginning(fb::Transaction &tr, int year, int month, const QList<InventoryRow> &rows)
{
    // The month's old rows are deleted before one row is inserted per booklet. The first number is
    // written back in decimal, so leading zeros are lost, but wholeNumber still matches it on
    // reading.
    tr.execute(QStringLiteral("DELETE FROM BOOKLETSUMMARY WHERE YY = ? AND MM = ?"), {year, month});
    for (const InventoryRow &row : rows)
        tr.execute(QStringLiteral("INSERT INTO BOOKLETSUMMARY (YY, MM, ACCTNUM, BEGINNING, QTY) VALUES (?, ?, ?, ?, ?)"),
                   {year, month, row.acctNum, QString::number(row.firstNumber()), row.begQty.value_or(0)});
}

void buildInventory(fb::Transaction &tr, int year, int month, QList<InventoryRow> &rows,
                    QList<UncoveredCheck> *uncovered)
{
    rows.clear();
    if (uncovered)
        uncovered->clear();
    // Both ends of the month are included, in the booklet test and in the check query.
    const QDate first = core::firstDayOfMonth(year, month);
    const QDate last = core::lastDayOfMonth(year, month);
    for (Booklet &b : booklets(tr)) {
        // A booklet received within the month gets recvQty 100 and no beginRange. Every other
        // booklet, whatever its receive date, is listed as on hand.
        if (b.received.isValid() && b.received >= first && b.received <= last) {
            b.row.recvDate = b.received;
            b.row.recvBeginning = b.first;
            b.row.recvQty = kBookletSize;
        } else {
            b.row.beginRange = b.first;
        }
        rows.append(b.row);
    }
    applySavedQuantities(tr, year, month, rows);

    // Row indexes are kept per account in the sorted order, so the earliest booklet in that order
    // whose range holds a number takes the check.
    QHash<QString, QList<int>> rowsOfAccount;
    for (int i = 0; i < rows.size(); ++i)
        rowsOfAccount[rows[i].acctNum].append(i);

    // Checks of every bank and every status are read; accounts are matched by ACCTNUM only.
    fb::Query q(tr, QStringLiteral("SELECT ACCTNUM, CHECKNUM, CHECKDATE FROM CHECKS WHERE CHECKDATE BETWEEN ? AND ? "
                                   "ORDER BY ACCTNUM, CHECKNUM"),
                {first, last});
    while (q.next()) {
        const std::optional<qint64> n = wholeNumber(q[1].toString());
        // Throwing here leaves the rows partly counted and uncovered partly filled.
        if (!n)
            throw InventoryError(QStringLiteral("The check number \"%1\" of account %2 is not a whole number.")
                                     .arg(q[1].toString(), q[0].toString()));
        bool covered = false;
        for (int i : rowsOfAccount.value(q[0].toString())) {
            InventoryRow &row = rows[i];
            const qint64 b = row.firstNumber();
            // A booklet starting at 1001 covers 1001 to 1100.
            if (b <= *n && *n <= b + kBookletSize - 1) {
                ++row.issuedQty;
                // value_or(*n) lets the first check issued set both the lowest and the highest
                // number.
                row.lowestIssued = std::min(row.lowestIssued.value_or(*n), *n);
                row.highestIssued = std::max(row.highestIssued.value_or(*n), *n);
                covered = true;
                break;
            }
        }
        if (!covered && uncovered)
            uncovered->append({q[0].toString().trimmed(), q[1].toString().trimmed(), q[2].toDate()});
    }
}

QString uncoveredCaption(const QList<UncoveredCheck> &uncovered)
{
    return QStringLiteral("Checks in no booklet: %1").arg(uncovered.size());
}

QString uncoveredLine(const UncoveredCheck &check)
{
    return QStringLiteral("%1  %2  %3").arg(check.acctNum, check.checkNum, core::toDateText(check.date));
}

InventoryTotals inventoryTotals(const QList<InventoryRow> &rows)
{
    InventoryTotals t;
    for (const InventoryRow &row : rows) {
        t.begQty += row.begQty.value_or(0);
        t.recvQty += row.recvQty;
        t.issuedQty += row.issuedQty;
        t.endQty += row.endQty();
    }
    return t;
}

void fillInventorySheet(sheet::Worksheet &ws, const QList<InventoryRow> &rows,
                        const QList<UncoveredCheck> &uncovered, const QString &period)
{
    if (!period.isEmpty())
        fillPeriodBlank(ws, QStringLiteral("A3"), period);
    // A zero quantity is left blank; first numbers are written as text.
    auto quantity = [&ws](int r, int c, int n) {
        if (n >= 1)
            ws.setNumber(r, c, qint64(n));
    };
    auto number = [&ws](int r, int c, const std::optional<qint64> &n) {
        if (n)
            ws.setText(r, c, QString::number(*n));
    };
    // Booklet rows start at row 8. A change of fund code first takes a row of its own for the
    // heading. With two funds, the layout is a heading in row 8, booklets in rows 9 and 10, and
    // the next heading in row 11.
    int r = 8;
    for (int i = 0; i < rows.size(); ++i) {
        const InventoryRow &row = rows[i];
        if (i == 0 || row.particulars != rows[i - 1].particulars)
            ws.setText(r++, 1, row.particulars);
        quantity(r, 2, row.begQty.value_or(0));
        number(r, 4, row.beginRange);
        if (row.recvDate.isValid())
            ws.setText(r, 5, QLocale::system().toString(row.recvDate, QLocale::ShortFormat));
        quantity(r, 6, row.recvQty);
        number(r, 7, row.recvBeginning);
        quantity(r, 8, row.issuedQty);
        if (!row.issuedRange().isEmpty())
            ws.setText(r, 9, row.issuedRange());
        quantity(r, 10, row.endQty());
        ++r;
    }
    // Without uncovered checks, nothing is written below the last booklet.
    if (uncovered.isEmpty())
        return;
    ++r;
    ws.setText(r, 1, QStringLiteral("Checks in no booklet"));
    ws.setNumber(r, 2, qint64(uncovered.size()));
    ++r;
    for (const UncoveredCheck &c : uncovered) {
        ws.setText(r, 1, c.acctNum);
        ws.setText(r, 4, c.checkNum);
        ws.setText(r, 5, core::toDateText(c.date));
        ++r;
    }
}

QList<ui::RowTableModel::Column> inventoryColumns()
{
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    return {gridColumn(QStringLiteral("Particulars"), 90),      gridColumn(QStringLiteral("BegQty"), 60, Kind::Number),
            gridColumn(QStringLiteral("BeginRange"), 95, Kind::Number), gridColumn(QStringLiteral("AcctNum"), 130),
            gridColumn(QStringLiteral("RecvDate"), 85, Kind::Date),
            gridColumn(QStringLiteral("RecvBeginning"), 95, Kind::Number),
            gridColumn(QStringLiteral("RecvQty"), 60, Kind::Number),
            gridColumn(QStringLiteral("IssuedQty"), 65, Kind::Number),
            gridColumn(QStringLiteral("IssuedRange"), 130),
            gridColumn(QStringLiteral("EndQty"), 60, Kind::Number)};
}

void fillInventoryModel(ui::RowTableModel &model, const QList<InventoryRow> &rows)
{
    // Received and issued counts of 0 show blank, while a present begQty of 0 shows 0, and endQty
    // is shown whatever its value.
    const auto count = [](int n) { return n > 0 ? QVariant(qint64(n)) : QVariant(); };
    const auto optional = [](const auto &v) { return v ? QVariant(qint64(*v)) : QVariant(); };
    model.clear();
    for (const InventoryRow &r : rows)
        model.appendRow({r.particulars, optional(r.begQty), optional(r.beginRange), r.acctNum,
                         r.recvDate.isValid() ? QVariant(r.recvDate) : QVariant(), optional(r.recvBeginning),
                         count(r.recvQty), count(r.issuedQty), r.issuedRange(), qint64(r.endQty())});
}

} // namespace reports
