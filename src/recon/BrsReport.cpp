/*
 * Turns a computed BrsStatement into rows and presents them as a printed report, a worksheet and a
 * grid model, with a separate printed list and grid of outstanding items. build lays out the face
 * of the statement and then Schedules 1 to 3, recording for each total row which earlier rows it
 * adds up. brsRows and fillBrsModel use only the rows. writeBrsSheet uses those links to write
 * spreadsheet formulas in place of fixed totals. frame sets up the page, its header and footer,
 * and named detail cells that each fillRow lambda fills by name, so the names in the Col tables
 * and in the lambdas must agree.
 */
#include "recon/BrsReport.h"
#include "core/Dates.h"
#include "data/Config.h"
#include "sheet/Workbook.h"
#include <QVariant>

namespace recon {

using core::Money;

namespace {

QString dateText(const QDate &d)
{
    // Every date in the statement report, the outstanding list and their headings goes through
    // this one pattern.
    return core::formatDateTime(QStringLiteral("mm/dd/yyyy"), d);
}

// The rows a total adds up, by their place in the list (not part of the public row).
struct Built {
    QList<BrsRow> rows;
    // Kept parallel to rows, one entry per row, so index i in both refers to the same row.
    QList<QList<int>> sums;   // per row: the rows it adds up, empty for a plain value

    // Returns the new row's index so that a later total can list it; rows and sums always grow
    // together.
    int add(BrsRow row, QList<int> of = {})
    {
        rows << std::move(row);
        sums << std::move(of);
        return int(rows.size()) - 1;
    }
};

QString itemText(const OutstandingItem &i)
{
    // The date comes first, then the number and the text only when present, joined by two spaces;
    // a deposit with no number gives the date and text.
    QStringList parts{dateText(i.date)};
    if (!i.number.isEmpty())
        parts << i.number;
    if (!i.text.isEmpty())
        parts << i.text;
    return parts.join(QStringLiteral("  "));
}

QString ageText(const OutstandingItem &i)
{
    // A stale check gets a STALE prefix before its age.
    return i.stale ? QStringLiteral("STALE, %1 days").arg(i.ageDays) : QStringLiteral("%1 days").arg(i.ageDays);
}

// A schedule's items and its total row; book selects the column, sign the direction on the face.
int schedule(Built &b, const QString &section, const QString &title, const QList<OutstandingItem> &items, bool book,
             bool ages)
{
    QList<int> rows;
    for (const OutstandingItem &i : items) {
        // The amount goes unsigned into the book or bank column as chosen by book; the comment
        // shows the age, or the kind when ages is false.
        BrsRow r{BrsRow::Style::Item, section, itemText(i), {}, {}, ages ? ageText(i) : i.kind};
        (book ? r.book : r.bank) = i.amount;
        rows << b.add(r);
    }
    // The total's sum list holds every item row. With no items that list is empty, so
    // writeBrsSheet writes the total as a plain number, not a formula.
    BrsRow total{BrsRow::Style::Subtotal, section, QStringLiteral("Total %1").arg(title), {}, {},
                 QStringLiteral("%1 item(s)").arg(items.size())};
    (book ? total.book : total.bank) = BrsStatement::total(items);
    return b.add(total, rows);
}

Built build(const BrsStatement &s)
{
    Built b;
    const QString face = QStringLiteral("Face");
    const QString asOf = dateText(s.asOf);
    const int cash = b.add({BrsRow::Style::Item, face, QStringLiteral("Balance per cash book, %1").arg(asOf),
                            s.cashBookBalance, {}, {}});
    // Deductions are negated on the face so that every total is a plain sum: 5 of interest and 2
    // of charges appear as 5 and -2 in the book column.
    const int adas = b.add({BrsRow::Style::Item, face, QStringLiteral("Less: ADAs issued to date"), -s.adasToDate, {},
                            QStringLiteral("ADAs enter neither the cash book nor the stored balance")});
    // Holds s.bookBalance itself for the print and grid outputs; the sheet replaces it with a sum
    // of the two rows above.
    const int book = b.add({BrsRow::Style::Subtotal, face, QStringLiteral("Unadjusted balance per book"), s.bookBalance,
                            {}, {}},
                           {cash, adas});
    // No sum list, so the sheet writes the bank balance as a number.
    const int bank = b.add({BrsRow::Style::Subtotal, face, QStringLiteral("Unadjusted balance per bank statement"), {},
                            s.bankBalance, s.hasStatement ? QString() : QStringLiteral("No statement reaches this date")});
    b.add({BrsRow::Style::Heading, face, QStringLiteral("Reconciling items"), {}, {}, {}});
    const int credits = b.add({BrsRow::Style::Item, face, QStringLiteral("Add: interest and credit memos not yet booked"),
                               BrsStatement::total(s.bankCredits), {}, QStringLiteral("Schedule 3")});
    const int debits = b.add({BrsRow::Style::Item, face,
                              QStringLiteral("Less: bank charges and debit memos not yet booked"),
                              -BrsStatement::total(s.bankDebits), {}, QStringLiteral("Schedule 3")});
    const int transit = b.add({BrsRow::Style::Item, face, QStringLiteral("Add: deposits in transit"), {},
                               BrsStatement::total(s.depositsInTransit), QStringLiteral("Schedule 2")});
    const int outstanding = b.add({BrsRow::Style::Item, face, QStringLiteral("Less: outstanding checks and ADAs"), {},
                                   -BrsStatement::total(s.outstandingChecks), QStringLiteral("Schedule 1")});
    const int memos = b.add({BrsRow::Style::Item, face, QStringLiteral("Less: debit memos booked, not yet at the bank"),
                             {}, -BrsStatement::total(s.bookDebitMemos), QStringLiteral("Schedule 2")});
    // The sum list mixes book and bank rows. writeBrsSheet keeps, for each column, only the rows
    // with a value there: the book side adds book, credits and debits, and the bank side adds
    // bank, transit, outstanding and memos.
    b.add({BrsRow::Style::Total, face, QStringLiteral("Adjusted balance"), s.adjustedBook(), s.adjustedBank(), {}},
          {book, credits, debits, bank, transit, outstanding, memos});
    // Added only when the balances disagree, with the difference in the book column.
    if (!s.difference().isZero())
        b.add({BrsRow::Style::Difference, face, QStringLiteral("DIFFERENCE"), s.difference(), {},
               QStringLiteral("The adjusted balances do not agree")});

    const QString s1 = QStringLiteral("Schedule 1");
    b.add({BrsRow::Style::Heading, s1, QStringLiteral("Schedule 1: Outstanding checks and ADAs as of %1").arg(asOf), {}, {}, {}});
    // Schedules 1 and 2 go in the bank column with ages; Schedule 3 goes in the book column with
    // each item's kind as the comment.
    schedule(b, s1, QStringLiteral("outstanding checks and ADAs"), s.outstandingChecks, false, true);
    const QString s2 = QStringLiteral("Schedule 2");
    b.add({BrsRow::Style::Heading, s2, QStringLiteral("Schedule 2: Deposits in transit as of %1").arg(asOf), {}, {}, {}});
    schedule(b, s2, QStringLiteral("deposits in transit"), s.depositsInTransit, false, true);
    // Schedule 2 holds two lists, each with its own total row.
    schedule(b, s2, QStringLiteral("debit memos booked, not yet at the bank"), s.bookDebitMemos, false, true);
    const QString s3 = QStringLiteral("Schedule 3");
    b.add({BrsRow::Style::Heading, s3, QStringLiteral("Schedule 3: Bank memos not yet booked as of %1").arg(asOf), {}, {}, {}});
    schedule(b, s3, QStringLiteral("credit memos and interest"), s.bankCredits, true, false);
    schedule(b, s3, QStringLiteral("bank charges and debit memos"), s.bankDebits, true, false);
    return b;
}


// A column's detail cell name, its heading text, and its left edge and width in millimetres.
struct Col {
    const char *name;
    const char *title;
    qreal x;
    qreal w;
    Qt::Alignment align;
};

// A4's 210 mm width less the 12 mm margin on each side.
constexpr qreal kWidth = 186;

// Heading lines, the title, the account line and the column heads at the top of every page; the page
// number at the foot.
void frame(print::Report &r, const QString &title, const QString &accountLine, const BrsSignatures &sig,
           const QList<Col> &cols)
{
    r.unit = print::Unit::Millimetre;
    r.paper = QPageSize(QPageSize::A4);
    r.margins = QMarginsF(12, 10, 12, 10);
    print::Band &h = r.pageHeader;
    h.add(print::Item::label(sig.header1, {0, 0, kWidth, 5}, print::arialFont(10, true), Qt::AlignCenter));
    h.add(print::Item::label(sig.header2, {0, 5, kWidth, 4.5}, print::arialFont(8.5), Qt::AlignCenter));
    h.add(print::Item::label(title, {0, 11, kWidth, 6}, print::arialFont(12, true), Qt::AlignCenter)).name = QStringLiteral("title");
    h.add(print::Item::label(accountLine, {0, 17.5, kWidth, 5}, print::arialFont(9.5), Qt::AlignCenter)).name =
        QStringLiteral("account");
    // Heads use the same x and width as the detail cells added below, so headings line up with
    // values.
    for (const Col &c : cols)
        h.add(print::Item::label(QLatin1String(c.title), {c.x, 25, c.w, 5}, print::arialFont(9, true), c.align));
    h.add(print::Item::line({0, 30.5}, {kWidth, 30.5}));
    h.height = 32;
    print::Band &f = r.pageFooter;
    f.add(print::Item::label(QStringLiteral("Page {page} of {pages}"), {0, 1, kWidth, 5}, print::arialFont(8),
                             Qt::AlignRight)).pageFields = true;
    f.height = 6;
    // One detail cell per column, named from Col::name; the fill lambdas look cells up by these
    // names, so they must match the Col tables.
    for (const Col &c : cols) {
        print::Item &i = r.detail.add(print::Item::label({}, {c.x, 0, c.w, 4.6}, print::arialFont(8.5), c.align));
        i.name = QLatin1String(c.name);
        i.wordWrap = true;
    }
    r.detail.height = 5;
}

void signatures(print::Report &r, const BrsSignatures &sig)
{
    print::Band &s = r.summary;
    // Two signature blocks side by side: the preparer in the left 80 mm, the certifier from x 106
    // to 186, the full width.
    s.add(print::Item::label(QStringLiteral("Prepared by:"), {0, 8, 80, 5}, print::arialFont(9)));
    s.add(print::Item::label(sig.preparedBy, {0, 20, 80, 5}, print::arialFont(9, true), Qt::AlignCenter)).name =
        QStringLiteral("preparedBy");
    s.add(print::Item::line({0, 25}, {80, 25}));
    s.add(print::Item::label(sig.preparedDesignation, {0, 25.5, 80, 5}, print::arialFont(8.5), Qt::AlignCenter));
    s.add(print::Item::label(QStringLiteral("Certified correct:"), {106, 8, 80, 5}, print::arialFont(9)));
    s.add(print::Item::label(sig.certifiedBy, {106, 20, 80, 5}, print::arialFont(9, true), Qt::AlignCenter)).name =
        QStringLiteral("certifiedBy");
    s.add(print::Item::line({106, 25}, {186, 25}));
    s.add(print::Item::label(sig.certifiedDesignation, {106, 25.5, 80, 5}, print::arialFont(8.5), Qt::AlignCenter));
    s.height = 32;
}

QString amountText(const std::optional<Money> &m)
{
    // An absent amount prints as an empty cell; a present zero goes through the money format.
    return m ? m->format(QString::fromLatin1(core::kMoneyFormatZero)) : QString();
}

} // namespace

BrsSignatures loadSignatures(fb::Transaction &tr, const QString &header1, const QString &header2)
{
    namespace cfg = data::config;
    // A missing configuration value reads as an empty string, so a signature line prints blank.
    auto read = [&tr](const char *name) { return cfg::read(tr, QString::fromLatin1(name)).value_or(QString()); };
    // Positional aggregate initialisation: the order must follow BrsSignatures' field order.
    return {header1, header2, read(cfg::kTreasurer), read(cfg::kTreasurerDesignation), read(cfg::kAccountant),
            read(cfg::kAccountantDesignation)};
}

QList<BrsRow> brsRows(const BrsStatement &statement)
{
    return build(statement).rows;
}

print::Report brsReport(const BrsStatement &statement, const BrsSignatures &sig)
{
    // Built once. Each column starts 1 mm after the previous one ends, and the last ends at kWidth
    // (152 + 34 = 186).
    static const QList<Col> cols = {{"Particulars", "Particulars", 0, 92, Qt::AlignLeft},
                                    {"Book", "Per Book", 93, 28, Qt::AlignRight},
                                    {"Bank", "Per Bank", 122, 28, Qt::AlignRight},
                                    {"Comment", "Explanatory Comment", 152, 34, Qt::AlignLeft}};
    print::Report r;
    r.title = QStringLiteral("Bank Reconciliation Statement");
    frame(r, QStringLiteral("BANK RECONCILIATION STATEMENT"),
          QStringLiteral("%1, as of %2").arg(statement.account.line(), dateText(statement.asOf)), sig, cols);
    // The rows are computed once and captured by value, so fillRow does not depend on the
    // statement outliving the report.
    const QList<BrsRow> rows = brsRows(statement);
    r.rowCount = int(rows.size());
    r.fillRow = [rows](int i, print::Band &band) {
        const BrsRow &row = rows.at(i);
        // Every row except a plain item is bold. Bold is set either way on each call, so a bold
        // setting never carries from one row into the next.
        const bool strong = row.style != BrsRow::Style::Item;
        for (const char *name : {"Particulars", "Book", "Bank", "Comment"})
            band.item(QLatin1String(name))->font.setBold(strong);
        band.item(QStringLiteral("Particulars"))->caption = row.particulars;
        band.item(QStringLiteral("Book"))->caption = amountText(row.book);
        band.item(QStringLiteral("Bank"))->caption = amountText(row.bank);
        band.item(QStringLiteral("Comment"))->caption = row.comment;
        // A difference row turns red except the Bank cell, which is empty on that row.
        if (row.style == BrsRow::Style::Difference)
            for (const char *name : {"Particulars", "Book", "Comment"})
                band.item(QLatin1String(name))->color = Qt::red;
    };
    signatures(r, sig);
    return r;
}

void writeBrsSheet(sheet::Worksheet &ws, const BrsStatement &statement, const BrsSignatures &sig)
{
    // Fixed cells hold the heading, account and date; the statement rows start at row 9.
    ws.setText(QStringLiteral("A3"), sig.header1);
    ws.setText(QStringLiteral("B5"), statement.account.line());
    ws.setDate(QStringLiteral("B6"), statement.asOf);
    const Built b = build(statement);
    const int first = 9;
    for (int i = 0; i < b.rows.size(); ++i) {
        const BrsRow &row = b.rows.at(i);
        const int r = first + i;
        // Column 1 holds the section, 2 the particulars and 5 the comment; book and bank are
        // columns 3 and 4, the C and D in the formulas.
        ws.setText(r, 1, row.section);
        ws.setText(r, 2, row.particulars);
        ws.setText(r, 5, row.comment);
        const std::optional<Money> values[] = {row.book, row.bank};
        for (int c = 0; c < 2; ++c) {
            if (!values[c])
                continue;
            QStringList refs;
            // With first at 9, the book subtotal becomes =C9+C10, the adjusted row =C11+C14+C15 in
            // the book column and =D12+D16+D17+D18 in the bank column.
            for (int k : b.sums.at(i))
                if ((c == 0 ? b.rows.at(k).book : b.rows.at(k).bank))
                    refs << QStringLiteral("%1%2").arg(QLatin1Char(c == 0 ? 'C' : 'D')).arg(first + k);
            // A row with a sum list always gets a formula; when none of its rows has a value in
            // this column, the formula is =0.
            if (b.sums.at(i).isEmpty())
                ws.setNumber(r, 3 + c, *values[c]);
            else
                ws.setFormula(r, 3 + c, refs.isEmpty() ? QStringLiteral("=0") : QLatin1Char('=') + refs.join(QLatin1Char('+')));
        }
    }
    // Signatures go two rows below the last statement row.
    const int sign = first + int(b.rows.size()) + 2;
    ws.setText(sign, 2, QStringLiteral("Prepared by: %1, %2").arg(sig.preparedBy, sig.preparedDesignation));
    ws.setText(sign + 1, 2, QStringLiteral("Certified correct: %1, %2").arg(sig.certifiedBy, sig.certifiedDesignation));
}

QList<ui::RowTableModel::Column> brsColumns()
{
    using ui::gridColumn;
    using K = ui::RowTableModel::Kind;
    // Book and bank share kind, width and format; bank is a copy with its own name and title.
    ui::RowTableModel::Column book = gridColumn(QStringLiteral("Book"), 110, K::Money, false, QStringLiteral("Per Book"));
    book.format = QString::fromLatin1(core::kMoneyFormatZero);
    ui::RowTableModel::Column bank = book;
    bank.name = QStringLiteral("Bank");
    bank.title = QStringLiteral("Per Bank");
    return {gridColumn(QStringLiteral("Section"), 90), gridColumn(QStringLiteral("Particulars"), 360), book, bank,
            gridColumn(QStringLiteral("Comment"), 220, K::Text, false, QStringLiteral("Explanatory Comment"))};
}

void fillBrsModel(ui::RowTableModel &model, const BrsStatement &statement)
{
    model.setColumns(brsColumns());
    // An absent amount becomes a null variant, so the grid leaves that cell blank.
    auto money = [](const std::optional<Money> &m) { return m ? QVariant::fromValue(*m) : QVariant(); };
    // Values go in the same order as brsColumns.
    for (const BrsRow &row : brsRows(statement))
        model.appendRow({row.section, row.particulars, money(row.book), money(row.bank), row.comment});
}

QList<ui::RowTableModel::Column> outstandingColumns()
{
    using ui::gridColumn;
    using K = ui::RowTableModel::Kind;
    return {gridColumn(QStringLiteral("Date"), 80, K::Date), gridColumn(QStringLiteral("Number"), 100),
            gridColumn(QStringLiteral("Kind"), 60), gridColumn(QStringLiteral("Payee"), 260),
            gridColumn(QStringLiteral("Amount"), 110, K::Money),
            gridColumn(QStringLiteral("Age"), 70, K::Number, false, QStringLiteral("Age (days)")),
            gridColumn(QStringLiteral("Stale"), 50)};
}

void fillOutstandingModel(ui::RowTableModel &model, const QList<OutstandingItem> &items)
{
    model.setColumns(outstandingColumns());
    // Age goes in as qint64 for the Number column, and Stale as text.
    for (const OutstandingItem &i : items)
        model.appendRow({i.date, i.number, i.kind, i.text, QVariant::fromValue(i.amount), qint64(i.ageDays),
                         i.stale ? QStringLiteral("STALE") : QString()});
}

print::Report outstandingReport(const Account &account, const QDate &asOf, const QList<OutstandingItem> &items,
                                const BrsSignatures &sig)
{
    static const QList<Col> cols = {{"Date", "Date", 0, 20, Qt::AlignLeft},
                                    {"Number", "Number", 21, 24, Qt::AlignLeft},
                                    {"Kind", "Kind", 46, 12, Qt::AlignLeft},
                                    {"Payee", "Payee", 59, 70, Qt::AlignLeft},
                                    {"Amount", "Amount", 130, 28, Qt::AlignRight},
                                    {"Age", "Age", 159, 27, Qt::AlignRight}};
    print::Report r;
    r.title = QStringLiteral("Outstanding Checks");
    frame(r, QStringLiteral("OUTSTANDING CHECKS AND ADAs"),
          QStringLiteral("%1, as of %2").arg(account.line(), dateText(asOf)), sig, cols);
    r.rowCount = int(items.size());
    // Items are captured by value, so the report does not depend on the caller's list.
    r.fillRow = [items](int i, print::Band &band) {
        const OutstandingItem &it = items.at(i);
        band.item(QStringLiteral("Date"))->caption = dateText(it.date);
        band.item(QStringLiteral("Number"))->caption = it.number;
        band.item(QStringLiteral("Kind"))->caption = it.kind;
        band.item(QStringLiteral("Payee"))->caption = it.text;
        // Uses the Money display string, not the zero format used by the statement report.
        band.item(QStringLiteral("Amount"))->caption = it.amount.toDisplayString();
        band.item(QStringLiteral("Age"))->caption = ageText(it);
    };
    print::Band &s = r.summary;
    s.add(print::Item::line({0, 1}, {kWidth, 1}));
    s.add(print::Item::label(QStringLiteral("Total, %1 item(s)").arg(items.size()), {0, 2, 120, 5}, print::arialFont(9, true)));
    // The total sits at the Amount column's x and width (130, 28), so it lines up under the
    // amounts.
    s.add(print::Item::label(BrsStatement::total(items).toDisplayString(), {130, 2, 28, 5}, print::arialFont(9, true),
                             Qt::AlignRight)).name = QStringLiteral("total");
    s.height = 8;
    return r;
}

} // namespace recon
