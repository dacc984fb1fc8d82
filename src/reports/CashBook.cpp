/*
 * Builds one bank account's cash book from its beginning balance, checks and bank transactions,
 * sorts the rows and gives each one a running balance. The result can be shown as grid rows, a
 * printed A4 report or a filled template sheet. buildCashBook produces the CashBook and the other
 * functions only read it. cashBookReport's row filler refers to the book, which must outlive the
 * returned report.
 */
#include "reports/CashBook.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "fb/Statement.h"
#include "sheet/Workbook.h"
#include <algorithm>

namespace reports {

namespace {

// A NULL column stays empty rather than becoming zero, so the views can leave its cell blank while
// the totals count it as zero.
std::optional<core::Money> amount(const fb::Value &v)
{
    return v.isNull() ? std::nullopt : std::optional(v.toMoney());
}

// Returns an empty text for a missing amount; otherwise applies the blank-zero money format and
// trims the surrounding spaces.
QString blankZero(const std::optional<core::Money> &m)
{
    return m ? m->format(QString::fromLatin1(core::kMoneyFormatBlankZero)).trimmed() : QString();
}

using print::arialFont;

// The printed columns, in millimetres from the left margin (190 mm between the margins).
struct Col {
    const char *name;
    const char *title;
    qreal x;
    qreal w;
    Qt::Alignment align;
};
// Balance ends at 165 + 25 = 190, which is kWidth and so the right margin. The No column prints
// without a heading.
const Col kColumns[] = {
    {"No", "", 0, 10, Qt::AlignRight},
    {"Date", "Date", 12, 16, Qt::AlignLeft},
    {"Particulars", "Particulars", 29, 86, Qt::AlignLeft},
    {"Debit", "Debit", 115, 24, Qt::AlignRight},
    {"Credit", "Credit", 140, 24, Qt::AlignRight},
    {"Balance", "Balance", 165, 25, Qt::AlignRight},
};
constexpr qreal kWidth = 190;

QVariant amountValue(const std::optional<core::Money> &m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

ui::RowTableModel::Column column(const QString &name, int width, ui::RowTableModel::Kind kind,
                                 const char *format = nullptr)
{
    ui::RowTableModel::Column c = ui::gridColumn(name, width, kind);
    if (format)
        c.format = QString::fromLatin1(format);
    return c;
}

} // namespace

// Debit and Credit use the blank-zero format, while Balance has no format of its own.
QList<ui::RowTableModel::Column> cashBookColumns()
{
    using Kind = ui::RowTableModel::Kind;
    constexpr int kAmountWidth = 110;
    return {column(QStringLiteral("Date"), 80, Kind::Date, "mm/dd/yy"),
            column(QStringLiteral("Particulars"), 320, Kind::Text),
            column(QStringLiteral("Debit"), kAmountWidth, Kind::Money, core::kMoneyFormatBlankZero),
            column(QStringLiteral("Credit"), kAmountWidth, Kind::Money, core::kMoneyFormatBlankZero),
            column(QStringLiteral("Balance"), kAmountWidth, Kind::Money),
            column(QStringLiteral("CheckNum"), 0, Kind::Text),
            column(QStringLiteral("Type"), 0, Kind::Text)};
}

void fillCashBookModel(ui::RowTableModel &model, const CashBook &book)
{
    model.clear();
    // An invalid date and a missing amount become empty variants. Type is 'T' only for bank
    // transactions, so checks and the beginning balance leave it blank.
    for (const CashBookRow &r : book.rows)
        model.appendRow({r.date.isValid() ? QVariant(r.date) : QVariant(), r.particulars, amountValue(r.debit),
                         amountValue(r.credit), QVariant::fromValue(r.balance), r.checkNum,
                         r.isBankTransaction() ? QStringLiteral("T") : QString()});
}

CashBook buildCashBook(fb::Transaction &tr, const QString &bankCode, const QString &acctNum)
{
    const fb::Params account{core::trimmed(bankCode), core::trimmed(acctNum)};
    CashBook book;
    QDate start = core::zeroDate();
    QList<fb::Value> row;
    // When the account row is missing, no beginning-balance row is added and start stays at
    // core::zeroDate().
    if (fb::selectOne(tr, QStringLiteral("SELECT BEGBALDATE, BEGBAL FROM BANKACCOUNTS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                      account, row)) {
        CashBookRow b;
        b.kind = CashBookRow::Kind::BeginningBalance;
        b.date = row.at(0).toDate();
        b.particulars = QStringLiteral("BEGINNING BALANCE");
        // The beginning balance enters as a debit, so the running balance starts from it.
        b.debit = amount(row.at(1));
        book.rows.append(b);
        // An account without a beginning date counts every movement, as its balance does.
        if (b.date.isValid())
            start = b.date;
    }
    const fb::Params from{account.at(0), account.at(1), start};
    {
        fb::Query q(tr, QStringLiteral("SELECT CHECKDATE, CHECKNUM, PAYEE, AMOUNT FROM CHECKS "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND CHECKDATE >= ? "
                                       "ORDER BY CHECKDATE, CHECKNUM"),
                    from);
        while (q.next()) {
            CashBookRow c;
            c.date = q[0].toDate();
            c.checkNum = q[1].toString();
            // A check's amount is a credit, so it lowers the balance.
            c.particulars = c.checkNum + QLatin1Char(' ') + q[2].toString();
            c.credit = amount(q[3]);
            book.rows.append(c);
        }
    }
    {
        fb::Query q(tr, QStringLiteral("SELECT TRANDATE, REMARKS, DEBIT, CREDIT FROM BANKTRANS "
                                       "WHERE BANKCODE = ? AND ACCTNUM = ? AND TRANDATE >= ? ORDER BY TRANDATE"),
                    from);
        while (q.next()) {
            CashBookRow t;
            t.kind = CashBookRow::Kind::BankTransaction;
            t.date = q[0].toDate();
            t.particulars = q[1].toString();
            t.debit = amount(q[2]);
            t.credit = amount(q[3]);
            book.rows.append(t);
        }
    }

    // By date, then check number: an empty number sorts first, so that within a date the
    // beginning balance and the bank transactions come before the checks.
    std::stable_sort(book.rows.begin(), book.rows.end(), [](const CashBookRow &a, const CashBookRow &b) {
        // Check numbers compare as text, so within one date '100' comes before '99'. stable_sort
        // keeps the append order for ties, which puts the beginning balance before same-day bank
        // transactions and keeps those in query order.
        if (a.date != b.date)
            return a.date < b.date;
        return a.checkNum < b.checkNum;
    });
    // Every row, the beginning balance included, adds debit minus credit, and a missing amount
    // counts as zero. For example, a beginning balance of 1000.00, a 300.00 check and then a 50.00
    // debit give balances of 1000.00, 700.00 and 750.00.
    core::Money balance;
    for (CashBookRow &r : book.rows) {
        const core::Money debit = r.debit.value_or(core::Money());
        const core::Money credit = r.credit.value_or(core::Money());
        book.totalDebit += debit;
        book.totalCredit += credit;
        balance += debit - credit;
        r.balance = balance;
    }
    book.endingBalance = balance;
    return book;
}

print::Report cashBookReport(const CashBook &book, const CashBookHeading &heading, const QDateTime &printed)
{
    print::Report r;
    r.title = QStringLiteral("Bank Cash Book");
    r.unit = print::Unit::Millimetre;
    r.paper = QPageSize(QPageSize::A4);
    r.margins = QMarginsF(10, 10, 10, 10);
    print::useReportKit(r);

    print::Band &t = r.titleBand;
    t.add(print::Item::label(heading.header1, {0, 0, kWidth, 6}, arialFont(12, true), Qt::AlignCenter)).name =
        QStringLiteral("header1");
    t.add(print::Item::label(heading.header2, {0, 6, kWidth, 5}, arialFont(9), Qt::AlignCenter)).name =
        QStringLiteral("header2");
    t.add(print::Item::label(heading.accountCaption, {0, 14, kWidth, 6}, arialFont(11, true))).name =
        QStringLiteral("account");
    t.height = 21;
    // The column heads, on every page.
    print::Band &heads = r.columnHeader;
    for (const Col &c : kColumns)
        heads.add(print::Item::label(QLatin1String(c.title), {c.x, 1, c.w, 5}, arialFont(9, true), c.align));
    heads.add(print::Item::line({0, 6.5}, {kWidth, 6.5}));
    heads.height = 8;

    r.detail.height = 4.6;
    // The labels are named after the columns so that fillRow can set them by name. No is the row's
    // position counted from 1, not a stored value.
    for (const Col &c : kColumns)
        r.detail.add(print::Item::label({}, {c.x, 0, c.w, 4.6}, arialFont(8.5), c.align)).name = QLatin1String(c.name);
    r.rowCount = int(book.rows.size());
    r.fillRow = [&book](int i, print::Band &band) {
        const CashBookRow &row = book.rows.at(i);
        band.item(QStringLiteral("No"))->caption = QString::number(i + 1);
        band.item(QStringLiteral("Date"))->caption = core::formatDateTime(QStringLiteral("mm/dd/yy"), row.date);
        band.item(QStringLiteral("Particulars"))->caption = row.particulars;
        band.item(QStringLiteral("Debit"))->caption = blankZero(row.debit);
        band.item(QStringLiteral("Credit"))->caption = blankZero(row.credit);
        band.item(QStringLiteral("Balance"))->caption = row.balance.toDisplayString();
    };

    // The totals under their columns: debit, credit and the ending balance.
    print::Band &s = r.summary;
    s.add(print::Item::line({0, 1}, {kWidth, 1}));
    // Finds a column's position by name; a name that is not in kColumns falls back to the first
    // column.
    const auto column = [](const char *name) {
        for (const Col &c : kColumns)
            if (qstrcmp(c.name, name) == 0)
                return c;
        return kColumns[0];
    };
    const Col particulars = column("Particulars");
    s.add(print::Item::label(QStringLiteral("Total"), {particulars.x, 2, particulars.w, 5}, arialFont(8.5, true)));
    const std::pair<const char *, core::Money> totals[] = {
        {"Debit", book.totalDebit}, {"Credit", book.totalCredit}, {"Balance", book.endingBalance}};
    for (const auto &[name, amount] : totals) {
        const Col c = column(name);
        s.add(print::Item::label(amount.toNumberString().trimmed(), {c.x, 2, c.w, 5}, arialFont(8.5, true), Qt::AlignRight))
            .name = QStringLiteral("total") + QLatin1String(name);
    }
    // The printing time sits on its own line, 8 mm into the summary band and below the totals.
    s.add(print::Item::label(core::formatDateTime(QStringLiteral("mm/dd/yyyy hh:nn ampm"), printed),
                             {0, 8, 80, 5}, arialFont(8))).name = QStringLiteral("printed");
    s.height = 14;
    return r;
}

void writeCashBookSheet(sheet::Worksheet &ws, const CashBook &book, const CashBookHeading &heading)
{
    ws.setText(QStringLiteral("A2"), heading.header1);
    ws.setText(QStringLiteral("A3"), heading.header2);
    ws.setText(QStringLiteral("C5"), heading.accountCaption);
    // Entries start at row 8 and are numbered from 1 in column A.
    const int first = 8;
    int row = first;
    for (const CashBookRow &r : book.rows) {
        ws.setNumber(row, 1, qint64(row - first + 1));
        ws.setDate(row, 2, r.date);
        ws.setText(row, 3, r.particulars);
        const std::optional<core::Money> amounts[] = {r.debit, r.credit, r.balance};
        // Debit, credit and balance cells that are missing or zero are all left empty.
        for (int c = 0; c < 3; ++c)
            if (amounts[c] && !amounts[c]->isZero())
                ws.setNumber(row, 4 + c, *amounts[c]);
        ++row;
    }
    // The border range runs from row 8 to the last written row; with 3 entries it is A8:F10.
    const QString range = QStringLiteral("A%1:F%2").arg(first).arg(row - 1);
    for (sheet::Edge e : {sheet::Edge::Top, sheet::Edge::Bottom, sheet::Edge::Left, sheet::Edge::Right})
        ws.setBorder(range, e);
}

} // namespace reports
