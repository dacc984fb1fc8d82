/*
 * Builds three print::Report layouts from one RciPrintData: an A4 portrait certified report, a
 * Legal landscape certified report and an A4 check register, plus the readers that fill that
 * data's signatories and settings. Each builder starts from base() and lays out page header,
 * detail, summary and page footer bands in millimetres with the small helpers below. It then sets
 * rowCount and a fillRow callback that copies each RciRow into the detail items by their names.
 * The callbacks capture the data by reference, so it must outlive the returned report. Every name
 * fillRow looks up must have been added as a detail field, since only the advice mark's lookup
 * allows it to be absent.
 */
#include "reports/RciPrint.h"
#include "core/Dates.h"
#include "data/Config.h"
#include "data/Settings.h"
#include "ui/WindowParts.h"

namespace reports {

namespace {

using print::Item;

// The run of nine underscores that certification() searches for; each certification text below
// carries it in its first line.
const QString kBlank = QStringLiteral("_________");
const QString kTitle = QStringLiteral("Report of Checks Issued");

// Every report text uses Arial at a fractional point size, plain unless a flag is given.
QFont font(qreal points, bool bold = false, bool italic = false, bool underline = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// The advice mark uses the UI's check-mark family so that the ui::kCheckMark text set by
// fillAdvice is drawn in that family.
QFont markFont()
{
    QFont f(ui::kCheckMarkFamily);
    f.setPointSizeF(9);
    f.setBold(true);
    return f;
}

// A column of a layout: its left edge and width in millimetres.
struct Col {
    qreal x;
    qreal w;
};

// Adds a named detail label inset 0.8 mm on each side of its column; e.g. column {22, 18} gives a
// label at x 22.8 with width 16.4. The caption starts empty and fillRow sets it by name; grows
// turns on word wrap for long payees and particulars.
Item &field(print::Band &band, const QString &name, Col c, qreal y, qreal h, const QFont &f,
            Qt::Alignment align = Qt::AlignLeft, bool grows = false)
{
    Item &item = band.addLabel({}, {c.x + 0.8, y, c.w - 1.6, h}, f, align, name);
    item.wordWrap = grows;
    return item;
}

// A name over a line with its caption under it.
void signature(print::Band &band, const QString &name, const QString &caption, qreal x, qreal y, qreal w)
{
    band.addLabel(name, {x, y, w, 5}, font(9, true), Qt::AlignCenter);
    // The line sits 0.2 mm under the 5 mm name box and the caption starts 0.4 mm under the line.
    band.add(Item::line({x, y + 5.2}, {x + w, y + 5.2}));
    band.addLabel(caption, {x, y + 5.6, w, 4.5}, font(8), Qt::AlignCenter);
}

// The lines of a certification; the blank of the first line gets the page count over it.
qreal certification(print::Band &band, const QStringList &lines, qreal x, qreal y, qreal w, const QFont &given)
{
    // The lines keep their breaks: the whole block takes the size at which its widest line fits, so
    // that the page count stays over its blank.
    QFont f = given;
    // Width in millimetres of the longest line at the given font.
    const auto widest = [&lines](const QFont &font) {
        qreal widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, print::textWidth(line, font, print::Unit::Millimetre));
        return widest;
    };
    // Shrinks in 0.25 pt steps until the widest line takes at most 97% of the width, stopping at
    // print::kMinFitPoints; e.g. the portrait single box gives 182.2 mm, so the limit is about
    // 176.7 mm.
    while (widest(f) > w * 0.97 && f.pointSizeF() > print::kMinFitPoints)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    // All lines share one height from the final font, so line i sits at y + i * h.
    const qreal h = print::lineHeight(f, print::Unit::Millimetre);
    for (int i = 0; i < lines.size(); ++i) {
        band.addLabel(lines[i], {x, y + i * h, w, h}, f);
        // A line without the blank gets no page count.
        const int at = lines[i].indexOf(kBlank);
        if (at >= 0) {
            // bx is the width of the text before the blank, so the count's box lies over the blank
            // and takes its width; it is raised 0.6 mm and drawn in bold 9 pt, not in the shrunk
            // font.
            const qreal bx = x + print::textWidth(lines[i].left(at), f, print::Unit::Millimetre);
            const qreal bw = print::textWidth(kBlank, f, print::Unit::Millimetre);
            Item &count = band.addLabel(QLatin1String(print::kPageCount), {bx, y + i * h - 0.6, bw, h}, font(9, true),
                                Qt::AlignCenter, QStringLiteral("pageCount"));
            // Flagged pageFields, as the "Sheet No. {page}" labels are.
            count.pageFields = true;
        }
    }
    // Returns the y just under the last line.
    return y + lines.size() * h;
}

// The settings all three layouts share: title, millimetre units, paper, orientation and margins,
// then print::useReportKit on them; rciRegister overwrites the title afterwards.
print::Report base(const QPageSize &paper, QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    print::Report r;
    r.title = kTitle;
    r.unit = print::Unit::Millimetre;
    r.paper = paper;
    r.orientation = orientation;
    r.margins = margins;
    print::useReportKit(r);
    return r;
}

// A head cell: a box with one or two lines of caption.
void headCell(print::Band &band, Col c, qreal y, qreal h, const QString &caption)
{
    band.add(Item::box({c.x, y, c.w, h}));
    // The caption is inset 0.5 mm and wrapped, so a caption with "\n" takes two lines in a 10 mm
    // cell.
    band.addLabel(caption, {c.x + 0.5, y + 0.5, c.w - 1, h - 1}, font(8, true), Qt::AlignCenter).wordWrap = true;
}

// The period and account lines shared by the two certified reports' headers.
void reportHeading(print::Band &h, const RciPrintData &d, qreal width)
{
    h.addLabel(QStringLiteral("REPORT OF CHECKS ISSUED"), {0, 0, width, 6}, font(12, true), Qt::AlignCenter);
    h.addLabel(d.header1, {0, 6.5, width, 5}, font(10, true), Qt::AlignCenter, QStringLiteral("header1"));
    // The period caption spans 90 mm centred on the page, and its value is drawn in a 60 mm box
    // from 17 mm left of centre, 0.4 mm higher.
    const qreal mid = width / 2;
    h.addLabel(QStringLiteral("Period Covered : _____________________"), {mid - 45, 13, 90, 5}, font(9));
    h.addLabel(d.periodCaption, {mid - 17, 12.6, 60, 5}, font(9, true), Qt::AlignCenter, QStringLiteral("period"));
    h.addLabel(QStringLiteral(" Bank Name/Account No."), {0, 20, 38, 5}, font(9));
    h.addLabel(d.accountCaption, {38, 20, 80, 5}, font(9, true), Qt::AlignLeft, QStringLiteral("account"));
    h.addLabel(QStringLiteral("Report No."), {width - 55, 20, 20, 5}, font(9));
    // "Report No." gets only a 35 mm line at the right edge and no value.
    h.add(Item::line({width - 35, 24.5}, {width, 24.5}));
    h.addLabel(QStringLiteral("Sheet No. {page}"), {width - 55, 25.5, 55, 5}, font(9), Qt::AlignLeft,
          QStringLiteral("sheet")).pageFields = true;
}

void advice(print::Band &detail, const RciPrintData &d, Col c, qreal h)
{
    // The Advice field exists only when adviceMark is set; fillAdvice then finds it by name or
    // skips it.
    if (d.adviceMark)
        field(detail, QStringLiteral("Advice"), c, 0, h, markFont(), Qt::AlignCenter);
}

void fillAdvice(print::Band &band, const RciRow &row)
{
    // The lookup gives null when the mark was not laid out, and the row then gets no mark; any
    // non-empty advice text becomes the check mark.
    if (Item *mark = band.item(QStringLiteral("Advice")))
        mark->caption = row.advice.isEmpty() ? QString() : ui::kCheckMark;
}

QString amountText(const RciRow &row)
{
    // A row without an amount prints an empty cell.
    return row.amount ? row.amount->toDisplayString() : QString();
}

QString dateText(const QDate &d)
{
    // An invalid or null date prints empty.
    return d.isValid() ? core::toDateText(d) : QString();
}

} // namespace

print::Report rciPortrait(const RciPrintData &d)
{
    // A4 is 210 mm wide, so 9.9 mm side margins leave the 190.2 mm printable width used below.
    print::Report r = base(QPageSize(QPageSize::A4), QPageLayout::Portrait, {9.9, 9.9, 9.9, 9.9});
    const qreal width = 210 - 19.8;
    // The columns follow each other without gaps, each x being the previous x plus its width; the
    // mark column ends at 186 + 4.2 = 190.2, the printable width.
    const Col num{0, 22}, date{22, 18}, dv{40, 22}, resp{62, 14}, payee{76, 42}, nature{118, 46},
        amount{164, 22}, mark{186, 4.2};

    print::Band &h = r.pageHeader;
    reportHeading(h, d, width);
    const qreal top = 32;
    // The "Check" box spans the number and date columns over their 5 mm head cells, so these two
    // split into two rows while the others take the full 10 mm.
    h.add(Item::box({num.x, top, num.w + date.w, 5}));
    h.addLabel(QStringLiteral("Check"), {num.x, top + 0.5, num.w + date.w, 4}, font(8, true), Qt::AlignCenter);
    headCell(h, num, top + 5, 5, QStringLiteral("Check No."));
    headCell(h, date, top + 5, 5, QStringLiteral("Date"));
    headCell(h, dv, top, 10, QStringLiteral("DV No./\nPayroll"));
    headCell(h, resp, top, 10, QStringLiteral("Resp\nCode"));
    headCell(h, payee, top, 10, QStringLiteral("Payee"));
    headCell(h, nature, top, 10, QStringLiteral("Nature of Payment"));
    // The amount heading also covers the mark column, so the mark has no heading of its own.
    headCell(h, {amount.x, amount.w + mark.w}, top, 10, QStringLiteral("Amount"));
    h.height = top + 11;

    const qreal rowH = 4.5;
    print::Band &b = r.detail;
    // Each name here is looked up by fillRow below, so adding or renaming a field needs both
    // places.
    field(b, QStringLiteral("CheckNum"), num, 0, rowH, font(8));
    field(b, QStringLiteral("Date"), date, 0, rowH, font(8));
    field(b, QStringLiteral("DVNum"), dv, 0, rowH, font(8));
    field(b, QStringLiteral("RespCenter"), resp, 0, rowH, font(8));
    field(b, QStringLiteral("Payee"), payee, 0, rowH, font(8), Qt::AlignLeft, true);
    field(b, QStringLiteral("Particulars"), nature, 0, rowH, font(8), Qt::AlignLeft, true);
    field(b, QStringLiteral("Amount"), amount, 0, rowH, font(8), Qt::AlignRight);
    advice(b, d, mark, rowH);
    b.height = rowH;

    print::Band &s = r.summary;
    s.add(Item::line({amount.x, 1}, {amount.x + amount.w, 1}));
    // The total comes from d.total when the report is built, under a rule over the amount column.
    s.addLabel(d.total.toNumberString(), {amount.x, 1.5, amount.w - 0.8, 5}, font(8, true), Qt::AlignRight,
          QStringLiteral("total"));
    s.height = 7;

    print::Band &f = r.pageFooter;
    const QFont cf = font(8);
    // Two 93.1 mm boxes with a 4 mm gap fill the 190.2 mm: the certification and officer on the
    // left, the receiver on the right. Otherwise one full-width box holds the certification, the
    // officer and the date.
    if (d.twoBoxFooter) {
        const qreal half = width / 2 - 2;
        f.add(Item::box({0, 0, half, 44}));
        f.addLabel(QStringLiteral("CERTIFICATION"), {0, 1.5, half, 5}, font(9, true), Qt::AlignCenter);
        // The lines keep their own breaks, and certification shrinks the 7.5 pt font as needed to
        // fit half - 4 mm.
        certification(f, {QStringLiteral("     I  hereby certify that this Report of Checks Issued in _________ sheet(s)"),
                          QStringLiteral("is a full, true and correct statement of all checks released by me  in payment"),
                          QStringLiteral("for obligations for the period stated and shown in the attached disbursement"),
                          QStringLiteral("vouchers.")},
                      2, 8, half - 4, font(7.5));
        signature(f, d.officer, d.officerDesignation, 10, 30, half - 20);
        f.add(Item::box({half + 4, 0, half, 44}));
        signature(f, d.receiver, d.receiverDesignation, half + 14, 30, half - 20);
    } else {
        f.add(Item::box({0, 0, width, 44}));
        f.addLabel(QStringLiteral("CERTIFICATION"), {0, 1.5, width, 5}, font(9, true), Qt::AlignCenter);
        certification(f, {QStringLiteral("     I  hereby certify that this Report of Checks Issued in _________ sheet(s) is a full, true and correct "),
                          QStringLiteral("statement  of   all   checks released   by   me   in   payment    for   obligations for the period stated and  "),
                          QStringLiteral("shown in the attached disbursement vouchers.")},
                      4, 8, width - 8, cf);
        signature(f, d.officer, d.officerDesignation, 20, 30, 70);
        // The date is fixed from d.today when the report is built.
        f.addLabel(core::toDateText(d.today), {120, 30, 50, 5}, font(9), Qt::AlignCenter, QStringLiteral("today"));
        f.add(Item::line({120, 35.2}, {170, 35.2}));
        f.addLabel(QStringLiteral("Date"), {120, 35.6, 50, 4.5}, font(8), Qt::AlignCenter);
    }
    f.height = 45;

    // fillRow reads d.rows with at(), so the index it is given must stay below the rowCount set
    // here.
    r.rowCount = d.rows.size();
    r.fillRow = [&d](int i, print::Band &band) {
        const RciRow &row = d.rows.at(i);
        band.item(QStringLiteral("CheckNum"))->caption = row.checkNum;
        band.item(QStringLiteral("Date"))->caption = dateText(row.date);
        band.item(QStringLiteral("DVNum"))->caption = row.dvNum;
        band.item(QStringLiteral("RespCenter"))->caption = row.respCenter;
        band.item(QStringLiteral("Payee"))->caption = row.payee;
        band.item(QStringLiteral("Particulars"))->caption = row.particulars;
        band.item(QStringLiteral("Amount"))->caption = amountText(row);
        fillAdvice(band, row);
    };
    return r;
}

print::Report rciLandscape(const RciPrintData &d)
{
    // Legal is 355.6 mm long; landscape with 9.9 mm left and 12.7 mm right margins leaves 333 mm.
    print::Report r = base(QPageSize(QPageSize::Legal), QPageLayout::Landscape, {9.9, 31.75, 12.7, 9.9});
    const qreal width = 355.6 - 9.9 - 12.7;
    const bool full = d.allotmentAndRemarks;
    // With allotment and remarks, the columns narrow so that Allot. and Remarks fit; without them,
    // resp, payee, nature and amount widen to fill. E.g. amount ends at 254 + 26 = 280 before the
    // remarks, or at 301 + 32 = 333, the full width.
    const Col date{0, 20}, num{20, 24}, dv{44, 26}, resp{70, full ? 18.0 : 24.0},
        payee{full ? 88.0 : 94.0, full ? 62.0 : 90.0}, nature{full ? 150.0 : 184.0, full ? 86.0 : 117.0},
        allot{236, 18}, amount{full ? 254.0 : 301.0, full ? 26.0 : 32.0}, remarks{280, 47}, mark{327, 6};

    print::Band &h = r.pageHeader;
    reportHeading(h, d, width);
    const qreal top = 32;
    h.add(Item::box({date.x, top, date.w + num.w, 5}));
    h.addLabel(QStringLiteral("Check"), {date.x, top + 0.5, date.w + num.w, 4}, font(8, true), Qt::AlignCenter);
    headCell(h, date, top + 5, 5, QStringLiteral("Date"));
    headCell(h, num, top + 5, 5, QStringLiteral("Check No."));
    headCell(h, dv, top, 10, QStringLiteral("DV No."));
    // The narrower full-layout column gets the shorter two-line caption.
    headCell(h, resp, top, 10, full ? QStringLiteral("Resp\nCenter") : QStringLiteral("Responsibility\nCenter"));
    headCell(h, payee, top, 10, QStringLiteral("Payee"));
    headCell(h, nature, top, 10, QStringLiteral("Nature of Payment"));
    if (full)
        headCell(h, allot, top, 10, QStringLiteral("Allot.\nClass"));
    headCell(h, amount, top, 10, QStringLiteral("Amount"));
    if (full)
        headCell(h, {remarks.x, remarks.w + mark.w}, top, 10, QStringLiteral("Remarks"));
    h.height = top + 10;

    const qreal rowH = 5;
    print::Band &b = r.detail;
    b.frame = true;
    // Fields start 0.5 mm down in a band of 6 mm, leaving 0.5 mm above and below the 5 mm field.
    field(b, QStringLiteral("Date"), date, 0.5, rowH, font(8));
    field(b, QStringLiteral("CheckNum"), num, 0.5, rowH, font(8));
    field(b, QStringLiteral("DVNum"), dv, 0.5, rowH, font(8));
    field(b, QStringLiteral("RespCenter"), resp, 0.5, rowH, font(8));
    field(b, QStringLiteral("Payee"), payee, 0.5, rowH, font(8), Qt::AlignLeft, true);
    field(b, QStringLiteral("Particulars"), nature, 0.5, rowH, font(8), Qt::AlignLeft, true);
    field(b, QStringLiteral("Amount"), amount, 0.5, rowH, font(8), Qt::AlignRight);
    // Allotment, Remarks2 and the advice mark exist only in the full layout, matching the guarded
    // lookups in fillRow.
    if (full) {
        field(b, QStringLiteral("Allotment"), allot, 0.5, rowH, font(8));
        field(b, QStringLiteral("Remarks2"), remarks, 0.5, rowH, font(8), Qt::AlignLeft, true);
        advice(b, d, mark, rowH);
    }
    b.height = rowH + 1;

    // The total under the amounts, on the last page with the last rows.
    print::Band &s = r.summary;
    s.add(Item::line({amount.x, 1}, {amount.x + amount.w, 1}));
    s.addLabel(d.total.toNumberString(), {amount.x, 1.5, amount.w - 0.8, 5}, font(8, true), Qt::AlignRight,
          QStringLiteral("total"));
    s.height = 7;

    print::Band &f = r.pageFooter;
    // The certification box takes 62% of the width, 206.46 of 333 mm, and the Received By box
    // takes the rest after a 4 mm gap.
    const qreal left = width * 0.62;
    f.add(Item::box({0, 2, left, 38}));
    f.addLabel(QStringLiteral("CERTIFICATION"), {0, 3.5, left, 5}, font(9, true, false, true), Qt::AlignCenter);
    certification(f, {QStringLiteral("     I  hereby certify that this Report of Checks Issued in _________ sheet(s) is a full, true and correct statement of all checks released by me  in payment for"),
                      QStringLiteral("obligations for the period stated and shown in the attached disbursement vouchers.")},
                  3, 10, left - 6, font(8));
    signature(f, d.officer, d.officerDesignation, 15, 25, 80);
    // The date sits inside the certification box, from 75 to 20 mm short of its right edge.
    f.addLabel(core::toDateText(d.today), {left - 75, 25, 55, 5}, font(9), Qt::AlignCenter, QStringLiteral("today"));
    f.add(Item::line({left - 75, 30.2}, {left - 20, 30.2}));
    f.addLabel(QStringLiteral("Date"), {left - 75, 30.6, 55, 4.5}, font(8), Qt::AlignCenter);
    f.add(Item::box({left + 4, 2, width - left - 4, 38}));
    f.addLabel(QStringLiteral("Received By"), {left + 6, 3.5, 60, 5}, font(9, true));
    // The receiver's signature is inset 10 mm from each side of its box, which runs from left + 4
    // to width.
    signature(f, d.receiver, d.receiverDesignation, left + 14, 25, width - left - 24);
    f.height = 41;

    r.rowCount = d.rows.size();
    r.fillRow = [&d](int i, print::Band &band) {
        const RciRow &row = d.rows.at(i);
        band.item(QStringLiteral("Date"))->caption = dateText(row.date);
        band.item(QStringLiteral("CheckNum"))->caption = row.checkNum;
        band.item(QStringLiteral("DVNum"))->caption = row.dvNum;
        band.item(QStringLiteral("RespCenter"))->caption = row.respCenter;
        band.item(QStringLiteral("Payee"))->caption = row.payee;
        band.item(QStringLiteral("Particulars"))->caption = row.particulars;
        band.item(QStringLiteral("Amount"))->caption = amountText(row);
        // Checked again when filling, because the fields it sets exist only when
        // d.allotmentAndRemarks was set at build time.
        if (d.allotmentAndRemarks) {
            band.item(QStringLiteral("Allotment"))->caption = row.allotment;
            band.item(QStringLiteral("Remarks2"))->caption = row.remarks2;
            fillAdvice(band, row);
        }
    };
    return r;
}

print::Report rciRegister(const RciPrintData &d)
{
    print::Report r = base(QPageSize(QPageSize::A4), QPageLayout::Portrait, {9.9, 9.9, 9.9, 9.9});
    // Replaces the title that base() set.
    r.title = QStringLiteral("Check Register");
    const qreal width = 210 - 19.8;
    // The columns again fill the 190.2 mm width: day ends at 168 + 22.2.
    const Col date{0, 22}, num{22, 26}, payee{48, 62}, amount{110, 26}, sign{136, 32}, day{168, 22.2};

    print::Band &h = r.pageHeader;
    h.addLabel(QStringLiteral("CHECK REGISTER"), {0, 0, width, 6}, font(12, true), Qt::AlignCenter);
    h.addLabel(d.header1, {0, 7, width, 5}, font(10, true), Qt::AlignCenter, QStringLiteral("header1"));
    h.addLabel(QStringLiteral("LGU"), {0, 12, width, 4.5}, font(8, false, true), Qt::AlignCenter);
    h.addLabel(QStringLiteral("FUND :"), {0, 19, 26, 5}, font(9));
    h.addLabel(d.fundCode, {26, 19, 60, 5}, font(9, true), Qt::AlignLeft, QStringLiteral("fund"));
    h.addLabel(QStringLiteral("ACCOUNT NO. :"), {0, 24, 26, 5}, font(9));
    h.addLabel(d.accountCaption, {26, 24, 80, 5}, font(9, true), Qt::AlignLeft, QStringLiteral("account"));
    h.addLabel(QStringLiteral("Sheet No. {page}"), {width - 45, 24, 45, 5}, font(9), Qt::AlignLeft,
          QStringLiteral("sheet")).pageFields = true;
    // Three equal boxes of 63.4 mm, each a bold name over its caption; the third box's caption is
    // empty.
    const qreal boxW = width / 3;
    const QStringList boxCaptions{QStringLiteral("Accountable Officer"), QStringLiteral("Official Designation"),
                                  QString()};
    const QStringList boxNames{d.regOfficer, d.regDesignation, d.regOfficeName};
    for (int i = 0; i < 3; ++i) {
        h.add(Item::box({i * boxW, 30, boxW, 12}));
        h.addLabel(boxNames[i], {i * boxW + 1, 31, boxW - 2, 5}, font(9, true), Qt::AlignCenter);
        h.addLabel(boxCaptions[i], {i * boxW + 1, 37, boxW - 2, 4.5}, font(8), Qt::AlignCenter);
    }
    // The column heads start at 44 mm, under the boxes that end at 42.
    const qreal top = 44;
    headCell(h, date, top, 10, QStringLiteral("Date Issued"));
    headCell(h, num, top, 10, QStringLiteral("CHECK\nNumber"));
    headCell(h, payee, top, 10, QStringLiteral("Name of Payee"));
    headCell(h, amount, top, 10, QStringLiteral("Amount"));
    h.add(Item::box({sign.x, top, sign.w + day.w, 5}));
    h.addLabel(QStringLiteral("Received by:"), {sign.x, top + 0.5, sign.w + day.w, 4}, font(8, true), Qt::AlignCenter);
    headCell(h, sign, top + 5, 5, QStringLiteral("Signature"));
    headCell(h, day, top + 5, 5, QStringLiteral("Date"));
    h.height = top + 10;

    // Each 7 mm row holds 5 mm fields set 1 mm down, plus two empty boxes under the Signature and
    // Date heads.
    const qreal rowH = 7;
    print::Band &b = r.detail;
    field(b, QStringLiteral("Date"), date, 1, 5, font(8));
    field(b, QStringLiteral("CheckNum"), num, 1, 5, font(8));
    field(b, QStringLiteral("Payee"), payee, 1, 5, font(8), Qt::AlignLeft, true);
    field(b, QStringLiteral("Amount"), amount, 1, 5, font(8), Qt::AlignRight);
    b.add(Item::box({sign.x, 0, sign.w, rowH}));
    b.add(Item::box({day.x, 0, day.w, rowH}));
    b.height = rowH;

    print::Band &s = r.summary;
    s.add(Item::line({amount.x, 1}, {amount.x + amount.w, 1}));
    s.addLabel(d.total.toNumberString(), {amount.x, 1.5, amount.w - 0.8, 5}, font(8, true), Qt::AlignRight,
          QStringLiteral("total"));
    // The register's officer signature sits in the summary band under the total, 16 mm down from x
    // 110, where the amount column starts; the 27 mm height covers its caption.
    signature(s, d.officer, d.officerDesignation, 110, 16, 70);
    s.height = 27;

    r.rowCount = d.rows.size();
    // The register fills only its four fields.
    r.fillRow = [&d](int i, print::Band &band) {
        const RciRow &row = d.rows.at(i);
        band.item(QStringLiteral("Date"))->caption = dateText(row.date);
        band.item(QStringLiteral("CheckNum"))->caption = row.checkNum;
        band.item(QStringLiteral("Payee"))->caption = row.payee;
        band.item(QStringLiteral("Amount"))->caption = amountText(row);
    };
    return r;
}

const char *rciReceiverKey(bool viewerWindow)
{
    // The viewer window takes the accountant's keys, and any other caller takes the RCI
    // receiver's.
    return viewerWindow ? data::config::kAccountant : data::config::kRciReceiver;
}

const char *rciReceiverDesignationKey(bool viewerWindow)
{
    return viewerWindow ? data::config::kAccountantDesignation : data::config::kRciReceiverDesignation;
}

void readRciSignatories(fb::Transaction &tr, bool viewerWindow, RciPrintData &data)
{
    namespace cfg = data::config;
    // Each key is read in the caller's transaction, and a key absent from CONFIG gives an empty
    // string.
    const auto read = [&](const char *name) { return cfg::read(tr, QLatin1String(name)).value_or(QString()); };
    data.officer = read(cfg::kDisbursingOfficer);
    data.officerDesignation = read(cfg::kDisbursingDesignation);
    data.receiver = read(rciReceiverKey(viewerWindow));
    data.receiverDesignation = read(rciReceiverDesignationKey(viewerWindow));
    data.regOfficer = read(cfg::kChkRegOfficer);
    data.regDesignation = read(cfg::kChkRegDesignation);
    data.regOfficeName = read(cfg::kChkRegOfficeName);
}

void readRciSettings(RciPrintData &data)
{
    data.header1 = data::Settings::read(data::settings::kHeader1);
    // Only the exact value "2" selects the two-box footer; any other value, or an empty one, keeps
    // the single box.
    data.twoBoxFooter = data::Settings::read(data::settings::kRciFooter) == QLatin1String("2");
}

} // namespace reports
