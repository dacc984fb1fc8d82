/*
 * Builds the print layout of the withholding tax report in millimetres on Legal landscape paper: a
 * title band, a column header on every page, a detail band and a boxed summary. The bands are
 * built once with named items that hold no text. The report's fillRow callback then puts each
 * row's texts into the detail items by those names, so the names set in addDetailBand and looked
 * up in fillRow must agree. Horizontal positions come from a few constants: ten tax columns of 23
 * mm start at 88 mm, and the Total column takes the width that remains.
 */
#include "reports/WithholdingPrint.h"
#include "reports/WithholdingTax.h"

namespace reports {

namespace {

// Millimetres from the left margin of the printable width (Legal landscape less 6.35 mm each side).
constexpr qreal kWidth = 342.9;
constexpr qreal kSeqWidth = 10;
constexpr qreal kNameLeft = 10;
constexpr qreal kNameWidth = 78;
constexpr qreal kTaxLeft = 88;
constexpr qreal kTaxWidth = 23;
// kTotalLeft = 88 + 10 × 23 = 318 mm, so kTotalWidth = 342.9 − 318 = 24.9 mm.
constexpr qreal kTotalLeft = kTaxLeft + kTaxColumns * kTaxWidth;
constexpr qreal kTotalWidth = kWidth - kTotalLeft;
// This is the height of one text line, and the detail band is kLine + 1.5 = 6 mm tall.
constexpr qreal kLine = 4.5;

QFont arial(int points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    return f;
}

// Column 0 starts at 88 mm, and column 4, the first income tax column, starts at 88 + 4 × 23 = 180
// mm.
qreal taxLeft(int column) { return kTaxLeft + column * kTaxWidth; }

print::Item &addText(print::Band &band, const QString &text, const QRectF &rect, const QFont &font,
                     Qt::Alignment alignment = Qt::AlignLeft)
{
    // The added item is returned so the caller can set its name, which fillRow uses to find it
    // later.
    return band.add(print::Item::label(text, rect, font, alignment));
}

// Used for the column totals: blanks around the number text are dropped before the text is
// right-aligned.
QString totalText(core::Money m) { return m.toNumberString().trimmed(); }

// The print titles of the columns: the grid's "10% " is printed without its blank.
const QStringList &columnHeads()
{
    static const QStringList heads{"5% VT",    "1% NVT",      "3% NVT",       "Optional", "1% Goods",
                                   "2% Services", "5% Rent/Prof", "8% Optional", "10%",     "15%"};
    return heads;
}

void addTitleBand(print::Band &band, const TaxPeriod &period, const QString &header1, const QString &header2)
{
    const QFont normal = arial(9);
    qreal y = 0;
    // Each title line is centred over the full printable width. After each line, y moves down by
    // that line's height plus a gap.
    addText(band, header1 + QStringLiteral(", ") + header2, {0, y, kWidth, 5}, arial(10), Qt::AlignHCenter);
    y += 6;
    addText(band, QStringLiteral("BIR Remittance"), {0, y, kWidth, 6}, arial(12, true), Qt::AlignHCenter).name =
        QStringLiteral("birRemittance");
    y += 7;
    addText(band, period.caption(), {0, y, kWidth, 5}, normal, Qt::AlignHCenter).name = QStringLiteral("period");
    y += 5;
    addText(band, QStringLiteral("Municipal Treasurer's Office"), {0, y, kWidth, 5}, normal, Qt::AlignHCenter);
    // The lines start at y = 0, 6, 13 and 18, so the band is 18 + 8 = 26 mm tall.
    band.height = y + 8;
}

// The column heads, on every page: the group heads over the tax columns, the column heads under them.
void addColumnHeader(print::Band &band)
{
    const QFont heads = arial(8, true);
    const qreal groupTop = 0;
    const qreal headTop = kLine + 1;
    // TRANSACTION TAX spans columns 0–3 and INCOME TAX spans columns 4–9, the same split between
    // the two kinds of tax that WithholdingTax uses.
    addText(band, QStringLiteral("TRANSACTION TAX"), {taxLeft(0), groupTop, 4 * kTaxWidth, kLine}, heads,
            Qt::AlignHCenter);
    addText(band, QStringLiteral("INCOME TAX"), {taxLeft(4), groupTop, 6 * kTaxWidth, kLine}, heads,
            Qt::AlignHCenter);
    // Each group's underline stops 2 mm short of the next group, so the two rules stay apart.
    band.add(print::Item::line({taxLeft(0), headTop - 0.5}, {taxLeft(4) - 2, headTop - 0.5}));
    band.add(print::Item::line({taxLeft(4), headTop - 0.5}, {kTotalLeft - 2, headTop - 0.5}));
    addText(band, QStringLiteral("Supplier Name"), {kNameLeft, headTop, kNameWidth, kLine}, heads).name =
        QStringLiteral("headName");
    for (int i = 0; i < kTaxColumns; ++i)
        addText(band, columnHeads().at(i), {taxLeft(i), headTop, kTaxWidth - 1, kLine}, heads, Qt::AlignRight);
    addText(band, QStringLiteral("Total"), {kTotalLeft, headTop, kTotalWidth, kLine}, heads, Qt::AlignRight);
    band.add(print::Item::line({0, headTop + kLine + 0.5}, {kWidth, headTop + kLine + 0.5}));
    // headTop 5.5 + 4.5 + 1.5 = 11.5 mm, which ends the band just below the rule at 10.5 mm.
    band.height = headTop + kLine + 1.5;
}

void addDetailBand(print::Band &band)
{
    const QFont font = arial(8);
    // The items start with no text. fillRow sets each caption per row and finds the items by these
    // names: seq, name, the ten tax field names and Total.
    addText(band, {}, {0, 0.5, kSeqWidth - 1, kLine}, font, Qt::AlignRight).name = QStringLiteral("seq");
    addText(band, {}, {kNameLeft + 1, 0.5, kNameWidth - 1, kLine}, font).name = QStringLiteral("name");
    for (int i = 0; i < kTaxColumns; ++i)
        addText(band, {}, {taxLeft(i), 0.5, kTaxWidth - 1, kLine}, font, Qt::AlignRight).name = taxFieldNames().at(i);
    addText(band, {}, {kTotalLeft, 0.5, kTotalWidth, kLine}, font, Qt::AlignRight).name = QStringLiteral("Total");
    // A 0.25-wide rule runs under every detail line, 5.5 mm down inside the 6 mm band.
    band.add(print::Item::line({0, kLine + 1}, {kWidth, kLine + 1})).lineWidth = 0.25;
    band.height = kLine + 1.5;
}

void addSummaryBand(print::Band &band, const TaxReport &report)
{
    // The totals are computed here from report.rows, the same rows that fillRow prints, so the
    // summary agrees with the detail lines.
    const TaxTotals totals = withholdingTotals(report.rows);
    const QFont bold = arial(8, true);
    band.frame = true;
    addText(band, QStringLiteral("TOTAL"), {kNameLeft + 1, 1, kNameWidth - 1, kLine}, bold);
    for (int i = 0; i < kTaxColumns; ++i)
        addText(band, totalText(totals.columns[i]), {taxLeft(i), 1, kTaxWidth - 1, kLine}, bold, Qt::AlignRight)
            .name = QStringLiteral("total") + taxFieldNames().at(i);
    addText(band, totals.grand.toNumberString(), {kTotalLeft, 1, kTotalWidth - 1, kLine}, bold, Qt::AlignRight)
        .name = QStringLiteral("grandTotal");
    // The treasurer signs under the totals.
    const qreal left = kWidth - 110;
    addText(band, report.treasurer, {left, 14, 90, 5}, arial(9, true), Qt::AlignHCenter).name =
        QStringLiteral("treasurer");
    band.add(print::Item::line({left, 19}, {left + 90, 19}));
    addText(band, report.designation, {left, 19.5, 90, 5}, arial(9), Qt::AlignHCenter).name =
        QStringLiteral("designation");
    // 27 mm leaves room below the designation, which ends at 24.5 mm.
    band.height = 27;
}

} // namespace

print::Report withholdingPrintReport(const TaxReport &report, const TaxPeriod &period, const QString &header1,
                                     const QString &header2)
{
    print::Report r;
    r.title = QStringLiteral("Tax Withheld from Suppliers");
    r.unit = print::Unit::Millimetre;
    r.paper = QPageSize(QPageSize::Legal);
    r.orientation = QPageLayout::Landscape;
    // The left and right margins of 6.35 mm must match the width that kWidth assumes, or the Total
    // column runs past the printable area.
    r.margins = QMarginsF(6.35, 31.75, 6.35, 6.35);
    print::useReportKit(r);
    addTitleBand(r.titleBand, period, header1, header2);
    addColumnHeader(r.columnHeader);
    addDetailBand(r.detail);
    addSummaryBand(r.summary, report);
    // rowCount is the number of rows that fillRow can index in its copy of the rows.
    r.rowCount = int(report.rows.size());
    // The rows are captured by value, so the callback does not depend on report outliving the
    // returned print::Report.
    const QList<TaxRow> rows = report.rows;
    r.fillRow = [rows](int i, print::Band &band) {
        const TaxRow &row = rows.at(i);
        // Sequence numbers count from 1: row index 0 prints as 1.
        band.item(QStringLiteral("seq"))->caption = QString::number(i + 1);
        band.item(QStringLiteral("name"))->caption = row.name;
        for (int c = 0; c < kTaxColumns; ++c)
            band.item(taxFieldNames().at(c))->caption =
                row.taxes[c].format(QString::fromLatin1(core::kMoneyFormatBlankZero)).trimmed();
        band.item(QStringLiteral("Total"))->caption = row.total().toDisplayString();
    };
    return r;
}

} // namespace reports
