/*
 * Lays out a check and its duplicate on A4 stock and prints or previews them. printCheck and
 * printDuplicate first refuse a check that changed since it was shown. Inside a transaction they
 * then gather into CheckPrintData what the page needs: the fund and bank names, the configured
 * asterisks and date format, the field list, and the built-in placements overlaid by the stored
 * layouts. For the duplicate this also includes the voucher's journal lines. checkReport and
 * duplicateReport turn that data into a report whose labels sit where the placements say, and
 * output lays it out, shifts it by the workstation's alignment and sends it on.
 */
#include "checks/CheckPrinting.h"
#include "checks/CheckChanges.h"

#include "banking/Booklets.h"
#include "core/Dates.h"
#include "core/IniFile.h"
#include "data/Config.h"
#include "data/Settings.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "layout/LayoutRecords.h"
#include "print/Alignment.h"
#include "print/Code39.h"
#include "print/PrintOutput.h"
#include "ui/MessageBox.h"
#include "ui/RunTransaction.h"

#include <QFontDatabase>
#include <QRegularExpression>

namespace checks {

namespace {

using layout::CheckField;
using F = CheckField;

constexpr qreal kInch = 96.0;                    // pixels
constexpr qreal kMargin = kInch / 10;            // 0.1 inch
const QString kDuplicateDateFormat = QStringLiteral("mmmm dd, yyyy");
const QString kForAndIn = QStringLiteral("for & in");

core::FontSpec builtInFont(const char *face, int points)
{
    QFont font(QString::fromLatin1(face), points);
    // A workstation without the face gets one of the same kind from fontconfig.
    const QString family = font.family();
    // Only "Roman" and "Times New Roman" get the serif hint; every other face in the tables
    // (Arial, Trebuchet MS) falls back to a sans-serif one.
    if (family == QLatin1String("Roman") || family == QLatin1String("Times New Roman"))
        font.setStyleHint(QFont::Serif);
    else
        font.setStyleHint(QFont::SansSerif);
    return {font, Qt::black};
}

// One row of a built-in placement table: the field, the top-left corner of its label in pixels,
// and a face and point size.
struct BuiltIn {
    CheckField field;
    int left;
    int top;
    const char *face;
    int points;
};

layout::CheckPlacements placementsOf(std::initializer_list<BuiltIn> table)
{
    layout::CheckPlacements p;
    for (const BuiltIn &b : table)
        p[b.field] = {QPoint(b.left, b.top), builtInFont(b.face, b.points)};
    return p;
}

// The header must equal kDigitBoxOrganisation exactly, with no trimming or case folding. The same
// test turns on the digit boxes of the check and the journal lines of the duplicate.
bool isDigitBoxOrganisation(const QString &header1)
{
    return header1 == kDigitBoxOrganisation;
}

// Every character followed by three blanks, trimmed: "03" becomes "0   3".
QString spread(const QString &digits)
{
    QString s;
    for (QChar c : digits)
        s += c + QLatin1String("   ");
    // trimmed() drops the three blanks after the last character only.
    return s.trimmed();
}

QString twoDigits(int n)
{
    // twoDigits(7) is "07"; a number of three digits or more is kept whole.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QDate printedDate(const QDate &date)
{
    // Every day, month and year printed goes through this, so a zero date prints alike in words
    // and in the digit boxes.
    return core::isZeroDate(date) ? core::zeroDate() : date;
}

QString dayDigits(const QDate &date) { return twoDigits(printedDate(date).day()); }
QString monthDigits(const QDate &date) { return twoDigits(printedDate(date).month()); }
QString yearDigits(const QDate &date)
{
    return QStringLiteral("%1").arg(printedDate(date).year(), 4, 10, QLatin1Char('0'));
}

// A single-line label at the field's place in the field's font, as wide as its text.
print::Item &addLabel(print::Band &band, const layout::CheckPlacements &p, CheckField field,
                      const QString &caption, bool visible = true)
{
    const layout::FieldPlacement &place = p[field];
    // The width starts at 0 and autoSize makes the label as wide as its text; the height is one
    // line of the field's font.
    print::Item item = print::Item::label(
        caption, QRectF(place.pos, QSizeF(0, print::lineHeight(place.font.font, print::Unit::Pixel))),
        place.font.font);
    item.name = itemName(field);
    item.color = place.font.color;
    item.autoSize = true;
    item.enabled = visible;
    // The reference is the item as held by the band, so callers that change it change what prints.
    return band.add(item);
}

// A label of fixed width that grows downwards with its wrapped text. It is given its full height
// here, so that it never pushes the fields printed below it: on check stock every field keeps the
// place its layout gives it.
void growDownwards(print::Item &item, qreal width, Qt::Alignment alignment = Qt::AlignLeft)
{
    item.autoSize = false;
    item.wordWrap = true;
    item.alignment = alignment;
    item.rect.setWidth(width);
    const qsizetype lines = print::wrapText(item.caption, item.font, width, print::Unit::Pixel).size();
    // The height is the number of wrapped lines times one line: three lines of an 18-pixel font
    // give 54 pixels.
    item.rect.setHeight(lines * print::lineHeight(item.font, print::Unit::Pixel));
}

void addPayee(print::Band &band, const layout::CheckPlacements &p, const QString &payee)
{
    const PayeePlacement place = placePayee(payee, p[F::Payee].font.font, p[F::Payee].pos.y(),
                                            p[F::Payee].pos.x(), p[F::Amount].pos.x());
    print::Item &item = addLabel(band, p, F::Payee, payee);
    item.rect.moveTop(place.top);
    growDownwards(item, place.width);
}

void addWords(print::Band &band, const layout::CheckPlacements &p, const QString &caption,
              int extraWidth)
{
    print::Item &item = addLabel(band, p, F::Words, caption);
    // The words run from their own left edge to the amount's left edge plus extraWidth. With the
    // built-in tables that is 592 - 88 + 200 = 704 pixels on the check and 604 on the duplicate.
    growDownwards(item, p[F::Amount].pos.x() - p[F::Words].pos.x() + extraWidth);
}

// The digit boxes: the day, month and year digits of the date, one character each.
void addDigitBoxes(print::Band &band, const layout::CheckPlacements &p, const QDate &date,
                   bool visible)
{
    // Day 7 and month 3 give "0703", followed by the four year digits; box i prints character i of
    // this string.
    const QString digits = dayDigits(date) + monthDigits(date) + yearDigits(date);
    const CheckField boxes[] = {F::D1, F::D2, F::M1, F::M2, F::Y1, F::Y2, F::Y3, F::Y4};
    for (int i = 0; i < 8; ++i)
        addLabel(band, p, boxes[i], digits.mid(i, 1), visible);
}

// The position of a signatory on the check: a position holding "for & in" in any letter case
// breaks before that phrase and is centred in a fixed width.
void addCheckPosition(print::Band &band, const layout::CheckPlacements &p, CheckField field,
                      const QString &position, int width, bool visible)
{
    // The phrase is searched without regard to case here. The line break goes right before it, so
    // "Mayor for & in behalf" prints "Mayor " over "for & in behalf", centred.
    const qsizetype at = position.indexOf(kForAndIn, 0, Qt::CaseInsensitive);
    if (at < 0) {
        addLabel(band, p, field, position, visible);
        return;
    }
    QString caption = position;
    caption.insert(at, QLatin1Char('\n'));
    growDownwards(addLabel(band, p, field, caption, visible), width, Qt::AlignHCenter);
}

// The position on the duplicate: with "for & in" in lower case, as wide as the text up to the "f"
// of "for", so that the phrase wraps onto the next line.
void addDuplicatePosition(print::Band &band, const layout::CheckPlacements &p, CheckField field,
                          const QString &position, bool visible)
{
    print::Item &item = addLabel(band, p, field, position, visible);
    // This search is case-sensitive. The width is that of the text up to and including the "f" of
    // "for", too narrow for the phrase, so the phrase wraps under what comes before it.
    const qsizetype at = position.indexOf(kForAndIn);
    if (at >= 0)
        growDownwards(item, print::textWidth(position.left(at + 1), item.font, print::Unit::Pixel));
}

// The bar code: "*" + number + "*" in the BARCODE font, which a Code 39 face prints as bars. When
// the face named is not installed, the bars are drawn here, in the place and size of the label.
void addBarcode(print::Band &band, const layout::CheckPlacements &p, const QString &number)
{
    print::Item &label = addLabel(band, p, F::BarCode, QLatin1Char('*') + number + QLatin1Char('*'));
    const QFont &font = p[F::BarCode].font.font;
    // The label is left as text when the face is installed, or when the family does not look like
    // a Code 39 face at all.
    if (!code39FaceMissing(font))
        return;
    // The size a Code 39 face gives the symbol: a narrow element of 1/1000 inch per point, bars
    // as tall as a line of the face.
    qreal modules = 0;
    const QString symbol = print::code39::symbol(number);
    for (QChar e : symbol)
        modules += e == QLatin1Char('w') ? print::code39::kWideRatio : 1;
    // A 10-point face gives a narrow element of 10 / 1000 × 96 = 0.96 pixels.
    const qreal narrow = font.pointSizeF() / 1000.0 * kInch;
    label.kind = print::ItemKind::Barcode;
    // The drawn item keeps the bare number, without the asterisks the text form needs.
    label.caption = number;
    label.autoSize = false;
    label.rect.setWidth(modules * narrow);
}

print::Report a4Report(const QString &title, qreal topMargin)
{
    print::Report r;
    r.title = title;
    r.unit = print::Unit::Pixel;
    r.paper = QPageSize(QPageSize::A4);
    r.orientation = QPageLayout::Portrait;
    // Left and right margins are 0.1 inch and the bottom margin is 0; the check passes kMargin as
    // its top margin and the duplicate passes 0.
    r.margins = QMarginsF(kMargin, topMargin, kMargin, 0);
    return r;
}

QString configText(fb::Transaction &tr, const char *name)
{
    // A setting that is not stored reads as an empty string, so it adds nothing to the caption.
    return data::config::read(tr, QString::fromLatin1(name)).value_or(QString());
}

// "<bank code> - <description>" of the account; empty when there is no such account. Codes are
// compared as VARCHAR(100), so that a code longer than its column finds nothing instead of failing.
QString readFundName(fb::Transaction &tr, const QString &bankCode, const QString &acctNum)
{
    QList<fb::Value> row;
    if (!fb::selectOne(tr,
                       QStringLiteral("SELECT DESCRIPTION FROM BANKACCOUNTS "
                                      "WHERE BANKCODE = CAST(? AS VARCHAR(100)) "
                                      "AND ACCTNUM = CAST(? AS VARCHAR(100))"),
                       {bankCode.trimmed(), acctNum.trimmed()}, row))
        return {};
    // Bank code " B1 " with a description gives "B1 - " followed by the description.
    return bankCode.trimmed() + QLatin1String(" - ") + row.at(0).toString();
}

QString readBankName(fb::Transaction &tr, const QString &bankCode)
{
    QList<fb::Value> row;
    if (!fb::selectOne(tr,
                       QStringLiteral("SELECT BANKNAME FROM BANK WHERE BANKCODE = CAST(? AS VARCHAR(100))"),
                       {bankCode.trimmed()}, row))
        return {};
    return row.at(0).toString();
}

// Sends the laid-out report to the preview or to the printer (a PDF in the PDF folder when the
// workstation has no printer), moved by this workstation's printer alignment for the stock, and
// tells the user what became of it.
void output(QWidget *parent, const print::Report &report, data::PrintedStock stock, bool preview)
{
    QList<print::Page> pages = print::layout(report);
    // The shift is applied after layout, per stock, so a check and a duplicate can be aligned
    // differently on one workstation.
    print::offsetPages(pages, data::Settings::printOffset(stock));
    const QString folder = data::Settings::pdfFolder();
    if (preview) {
        print::PrintOutput::preview(pages, report.title, print::PrintOutput::Zoom::PageWidth, folder,
                                    parent);
        return;
    }
    const print::OutputResult result = print::PrintOutput::print(pages, report.title, folder);
    // A failed print is shown as an error; a successful one shows its message only when that
    // message is not empty.
    if (!result.ok)
        ui::MessageBox::error(parent, result.message());
    else if (!result.message().isEmpty())
        ui::MessageBox::information(parent, result.message());
}

} // namespace

// The check's default places. applyCheckLayout may move any of them from the account's or the
// format's stored layout.
layout::CheckPlacements builtInCheckPlacements()
{
    return placementsOf({
        {F::Date, 592, 48, "Roman", 12},
        {F::Amount, 592, 80, "Roman", 12},
        {F::Words, 88, 104, "Roman", 12},
        {F::Payee, 88, 78, "Roman", 12},
        {F::Sig1, 256, 168, "Arial", 10},
        {F::Sig2, 480, 168, "Arial", 10},
        {F::Pos1, 256, 183, "Arial", 8},
        {F::Pos2, 485, 186, "Arial", 8},
        {F::CheckNum, 418, 34, "Trebuchet MS", 11},
        {F::AcctNum, 76, 30, "Trebuchet MS", 10},
        {F::DvNum, 88, 130, "Trebuchet MS", 10},
        {F::Particulars, 88, 155, "Trebuchet MS", 10},
        {F::FundName, 76, 6, "Trebuchet MS", 10},
        {F::BarCode, 189, 133, "Trebuchet MS", 10},
        {F::D1, 448, 111, "Roman", 12},
        {F::D2, 476, 112, "Roman", 12},
        {F::M1, 520, 112, "Roman", 12},
        {F::M2, 548, 112, "Roman", 12},
        {F::Y1, 583, 112, "Roman", 12},
        {F::Y2, 611, 112, "Roman", 12},
        {F::Y3, 639, 112, "Roman", 12},
        {F::Y4, 667, 112, "Roman", 12},
    });
}

// The duplicate's table has no BarCode row, and duplicateReport adds no bar code.
layout::CheckPlacements builtInDuplicatePlacements()
{
    return placementsOf({
        {F::Date, 592, 48, "Roman", 12},
        {F::Amount, 592, 80, "Roman", 12},
        {F::Words, 88, 104, "Roman", 12},
        {F::Payee, 88, 78, "Roman", 12},
        {F::Sig1, 256, 168, "Arial", 10},
        {F::Sig2, 480, 168, "Arial", 10},
        {F::Pos1, 261, 186, "Arial", 8},
        {F::Pos2, 485, 184, "Arial", 8},
        {F::CheckNum, 184, 11, "Trebuchet MS", 11},
        {F::AcctNum, 20, 98, "Trebuchet MS", 10},
        {F::DvNum, 20, 11, "Trebuchet MS", 10},
        {F::Particulars, 18, 155, "Trebuchet MS", 10},
        {F::FundName, 20, 73, "Trebuchet MS", 10},
        {F::D1, 448, 112, "Roman", 12},
        {F::D2, 476, 112, "Roman", 12},
        {F::M1, 520, 112, "Roman", 12},
        {F::M2, 548, 112, "Roman", 12},
        {F::Y1, 586, 114, "Roman", 12},
        {F::Y2, 611, 112, "Roman", 12},
        {F::Y3, 639, 112, "Roman", 12},
        {F::Y4, 667, 112, "Roman", 12},
    });
}

QString itemName(CheckField field)
{
    // A date digit is named by its X-position layout key without the last character; every other
    // field is named by its font key.
    return layout::isDateDigit(field) ? layout::layoutXKey(field).chopped(1) : layout::fontKey(field);
}

QString checkDateCaption(const QDate &date, const QString &bookletFormat, const QString &oldDateFormat)
{
    // Without a booklet format the date is written out in the old date format, or in
    // kDuplicateDateFormat when that format is blank.
    if (bookletFormat.isEmpty()) {
        const QString format = oldDateFormat.trimmed();
        return core::formatDateTime(format.isEmpty() ? kDuplicateDateFormat : format, printedDate(date));
    }
    const QString month = spread(monthDigits(date));
    const QString day = spread(dayDigits(date));
    const QString year = spread(yearDigits(date));
    if (bookletFormat.size() < 2) {
        // A booklet format shorter than two characters separates month, day and year by seven
        // blanks; a longer one puts its second character, with three blanks on each side, between
        // them. Month 03 and day 07 with "/" give "0   3   /   0   7   /   …".
        const QString gap(7, QLatin1Char(' '));
        return month + gap + day + gap + year;
    }
    const QString separator = QLatin1String("   ") + bookletFormat.at(1) + QLatin1String("   ");
    return month + separator + day + separator + year;
}

PayeePlacement placePayee(const QString &payee, const QFont &font, int payeeTop, int payeeLeft,
                          int amountLeft)
{
    PayeePlacement p;
    // The built-in places give 592 - 88 - 20 = 484 pixels. The text is wrapped 10 pixels narrower
    // than that.
    p.width = amountLeft - payeeLeft - 20;
    p.lineHeight = print::lineHeight(font, print::Unit::Pixel);
    p.lines = int(print::wrapText(payee, font, p.width - 10, print::Unit::Pixel).size());
    const qreal wrappedHeight = p.lines * p.lineHeight;
    p.top = payeeTop;
    // Only a payee too wide for one line is moved. Two lines rise one line, so the last one sits
    // on the payee line, and three lines rise two. From four lines on, the rise stays at two lines
    // minus the extra lines, e.g. four lines also rise two lines, five rise three.
    if (print::textWidth(payee, font, print::Unit::Pixel) > p.width - 1)
        p.top += (p.lines > 3 ? 2 : 1) * p.lineHeight - wrappedHeight;
    return p;
}

bool code39FaceMissing(const QFont &font)
{
    // A family containing "39" or "3 of 9", in any case, counts as a Code 39 face. Any other
    // missing face returns false, and its asterisk text prints in a substitute font.
    static const QRegularExpression code39Face(QStringLiteral("39|3\\s*of\\s*9"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString family = font.family();
    return family.contains(code39Face) && !QFontDatabase::hasFamily(family);
}

print::Report checkReport(const CheckPrintData &data)
{
    const CheckEntry &c = data.request.check;
    const layout::CheckPlacements &p = data.placements;
    // For other organisations the eight digit labels are still added, but disabled.
    const bool digitBoxes = isDigitBoxOrganisation(data.request.header1);
    const auto shown = [&data](const char *field) {
        return data.fields.contains(QLatin1String(field));
    };
    // One field name governs both signatures and both positions.
    const bool signatories = shown(layout::FieldName::CheckSig);

    print::Report r = a4Report(QStringLiteral("Check ") + c.checkNum, kMargin);
    print::Band &band = r.titleBand;
    // The band is 278 pixels tall, just under 2.9 inches.
    band.height = 278;

    addLabel(band, p, F::Date, checkDateCaption(c.checkDate, data.bookletFormat, data.oldDateFormat));
    // toNumberString pads to 12 characters; trimming drops that padding, so the asterisks touch
    // the digits.
    addLabel(band, p, F::Amount,
             data.amountAsterisk + c.amount.toNumberString(12).trimmed() + data.amountAsterisk);
    addWords(band, p, data.asterisk + data.request.words + data.asterisk, 200);
    addPayee(band, p, c.payee);
    addLabel(band, p, F::Sig1, c.sig1, signatories);
    addLabel(band, p, F::Sig2, c.sig2, signatories);
    addCheckPosition(band, p, F::Pos1, c.sig1Pos, 180, signatories);
    addCheckPosition(band, p, F::Pos2, c.sig2Pos, 240, signatories);
    addLabel(band, p, F::CheckNum, c.checkNum, shown(layout::FieldName::CheckNum));
    // Check number, account, voucher, particulars and fund name print only when their name is in
    // data.fields. printCheck sets that list after the data is read.
    addLabel(band, p, F::AcctNum, data.request.accountLabel, shown(layout::FieldName::AcctNum));
    addLabel(band, p, F::DvNum,
             digitBoxes ? QLatin1String("CV # ") + c.dvNum : c.dvNum + QLatin1Char(' ') + data.bankName,
             shown(layout::FieldName::DvNum));
    addLabel(band, p, F::Particulars, c.particulars, shown(layout::FieldName::Particulars));
    addLabel(band, p, F::FundName, data.fundName, shown(layout::FieldName::FundName));
    // The bar code takes no visibility flag and is always added.
    addBarcode(band, p, c.checkNum);
    addDigitBoxes(band, p, c.checkDate, digitBoxes);
    return r;
}

print::Report duplicateReport(const CheckPrintData &data)
{
    const CheckEntry &c = data.request.check;
    const layout::CheckPlacements &p = data.placements;
    const bool journal = isDigitBoxOrganisation(data.request.header1);
    const auto shown = [&data](const char *field) {
        return data.fields.contains(QLatin1String(field));
    };
    const bool signatories = shown(layout::FieldName::DupSig);

    print::Report r = a4Report(QStringLiteral("Duplicate ") + c.checkNum, 0);
    print::Band &band = r.titleBand;
    // The duplicate's band is 219 pixels tall, shorter than the check's 278.
    band.height = 219;

    // Unlike the check, the duplicate ignores the booklet and old date formats.
    addLabel(band, p, F::Date, core::formatDateTime(kDuplicateDateFormat, printedDate(c.checkDate)));
    addLabel(band, p, F::Amount, c.amount.toNumberString(12).trimmed());
    addWords(band, p, data.request.words, 100);
    addPayee(band, p, c.payee);
    addLabel(band, p, F::Sig1, c.sig1, signatories);
    addLabel(band, p, F::Sig2, c.sig2, signatories);
    addDuplicatePosition(band, p, F::Pos1, c.sig1Pos, signatories);
    addDuplicatePosition(band, p, F::Pos2, c.sig2Pos, signatories);
    addLabel(band, p, F::CheckNum, c.checkNum, shown(layout::FieldName::CheckNum));
    addLabel(band, p, F::AcctNum, data.request.accountLabel, shown(layout::FieldName::AcctNum));
    // Other organisations print "DV# " where the digit-box one prints "CV # ".
    addLabel(band, p, F::DvNum, (journal ? QLatin1String("CV # ") : QLatin1String("DV# ")) + c.dvNum,
             shown(layout::FieldName::DvNum));
    addLabel(band, p, F::Particulars, c.particulars, shown(layout::FieldName::Particulars));
    addLabel(band, p, F::FundName, data.fundName, shown(layout::FieldName::FundName));
    // The duplicate always shows its digit boxes, whatever the organisation.
    addDigitBoxes(band, p, c.checkDate, true);

    // Journal lines: the account name wraps within its column and the band grows with it.
    const QFont font(QStringLiteral("Times New Roman"), 10);
    const qreal height = print::lineHeight(font, print::Unit::Pixel);
    constexpr qreal kAmountWidth = 90;
    r.detail.height = 17;
    // Only the account name wraps, within 222 pixels; the code is as wide as its text, and debit
    // and credit are right-aligned in 90-pixel columns at 475 and 573.
    print::Item &name = r.detail.add(print::Item::label({}, QRectF(114, 0, 222, height), font));
    name.name = QStringLiteral("ACCTNAME");
    name.wordWrap = true;
    print::Item &code = r.detail.add(print::Item::label({}, QRectF(342, 0, 0, height), font));
    code.name = QStringLiteral("ACCTCODE");
    code.autoSize = true;
    r.detail.add(print::Item::label({}, QRectF(475, 0, kAmountWidth, height), font, Qt::AlignRight))
        .name = QStringLiteral("DEBIT");
    r.detail.add(print::Item::label({}, QRectF(573, 0, kAmountWidth, height), font, Qt::AlignRight))
        .name = QStringLiteral("CREDIT");
    // Other organisations print no journal rows.
    r.rowCount = journal ? int(data.journal.size()) : 0;
    // The rows are copied into the lambda, which the returned report keeps after data has gone.
    const QList<JournalLine> lines = data.journal;
    r.fillRow = [lines](int row, print::Band &detail) {
        const JournalLine &line = lines.at(row);
        const auto money = [](const std::optional<core::Money> &m) {
            // A missing debit or credit prints blank.
            return m ? m->toDisplayString() : QString();
        };
        detail.item(QStringLiteral("ACCTNAME"))->caption = line.acctName;
        detail.item(QStringLiteral("ACCTCODE"))->caption = line.acctCode;
        detail.item(QStringLiteral("DEBIT"))->caption = money(line.debit);
        detail.item(QStringLiteral("CREDIT"))->caption = money(line.credit);
    };
    return r;
}

CheckPrintData readCheckPrintData(fb::Transaction &tr, const CheckPrintRequest &request)
{
    const CheckEntry &c = request.check;
    CheckPrintData d;
    d.request = request;
    // An empty booklet format makes the date print in words (see checkDateCaption).
    d.bookletFormat = banking::bookletFormatOfNumber(tr, c.acctNum, c.checkNum);
    d.fundName = readFundName(tr, c.bankCode, c.acctNum);
    d.bankName = readBankName(tr, c.bankCode);
    d.oldDateFormat = data::config::read(tr, QString::fromLatin1(data::config::kOldDateFormat))
                          .value_or(QString::fromLatin1(data::config::kOldDateFormatDefault));
    d.amountAsterisk = configText(tr, data::config::kAmountAsterisk);
    d.asterisk = configText(tr, data::config::kAsterisk);
    d.placements = builtInCheckPlacements();
    std::optional<layout::LayoutRecord> format;
    // A blank format code reads no format layout, and only the account's layout applies.
    if (!c.formatCode.trimmed().isEmpty())
        format = layout::readFormatLayout(tr, c.bankCode, c.formatCode);
    layout::applyCheckLayout(d.placements, layout::readAccountLayout(tr, c.bankCode, c.acctNum), format);
    return d;
}

CheckPrintData readDuplicatePrintData(fb::Transaction &tr, const CheckPrintRequest &request)
{
    const CheckEntry &c = request.check;
    CheckPrintData d;
    d.request = request;
    d.fundName = readFundName(tr, c.bankCode, c.acctNum);
    // The duplicate reads its field list here. The check's list comes from printCheck's first
    // transaction.
    d.fields = layout::readCheckFieldList(tr, layout::CheckCopy::Duplicate);
    d.placements = builtInDuplicatePlacements();
    layout::applyDuplicateLayout(d.placements, layout::readBankLayout(tr, c.bankCode),
                                 layout::readAccountLayout(tr, c.bankCode, c.acctNum));
    return d;
}

void readJournalLines(fb::Transaction &tr, const QString &dvNum, QList<JournalLine> &lines)
{
    fb::Query q(tr,
                QStringLiteral("SELECT ACCTNAME, ACCTCODE, DEBIT, CREDIT FROM DVJEV "
                               "WHERE DVNUM = CAST(? AS VARCHAR(100)) ORDER BY LINENUM"),
                {dvNum.trimmed()});
    // Lines are appended, not replaced, in LINENUM order.
    while (q.next()) {
        JournalLine line;
        line.acctCode = q[1].toString();
        // A null or zero amount is left absent, so it prints blank.
        if (!q[2].isNull() && !q[2].toMoney().isZero())
            line.debit = q[2].toMoney();
        if (!q[3].isNull() && !q[3].toMoney().isZero())
            line.credit = q[3].toMoney();
        // Only a line with no debit and a positive credit is indented by two blanks; a line with
        // both amounts is not.
        const bool creditLine = !line.debit && line.credit && *line.credit > core::Money();
        line.acctName = (creditLine ? QLatin1String("  ") : QLatin1String()) + q[0].toString();
        lines << line;
    }
}

bool printCheck(QWidget *parent, fb::Transaction &tr, const CheckPrintRequest &request, bool preview)
{
    // A check cancelled or changed since it was shown is refused before anything is written.
    const auto refuseChanged = [&] {
        if (request.shown)
            refuseChangedCheck(tr, *request.shown, request.check);
    };
    // The default field rows are committed on their own; this print goes without them.
    QStringList fields;
    QStringList insertErrors;
    // If the transaction fails, nothing is printed and no settings are written.
    if (!ui::runTransaction(parent, tr, [&] {
            refuseChanged();
            fields = layout::checkFieldListForPrint(tr, insertErrors);
        }))
        return false;
    // Errors of the default field rows are shown one by one and do not stop the print.
    for (const QString &error : insertErrors)
        ui::MessageBox::message(parent, error);

    // The signatories are proposed again for the next check. A settings file that cannot be
    // written costs only that: the check, already stored, still prints.
    try {
        using namespace data::settings;
        data::Settings::write(kSig1, request.check.sig1);
        data::Settings::write(kSig2, request.check.sig2);
        data::Settings::write(kSig1Pos, request.check.sig1Pos);
        data::Settings::write(kSig2Pos, request.check.sig2Pos);
    } catch (const core::IniError &e) {
        ui::MessageBox::error(parent, e.message());
    }

    // The stored check is read again in the transaction that reads what the print needs.
    CheckPrintData data;
    if (!ui::runTransaction(parent, tr, [&] {
            // The refusal is repeated because the first transaction has ended: another workstation
            // may have cancelled or changed the check since.
            refuseChanged();
            data = readCheckPrintData(tr, request);
        }))
        return false;
    data.fields = fields;
    // true means the data was read and sent on. A failed print is reported by output, not by the
    // return value.
    output(parent, checkReport(data), data::PrintedStock::Check, preview);
    return true;
}

bool printDuplicate(QWidget *parent, fb::Transaction &tr, const CheckPrintRequest &request, bool preview)
{
    CheckPrintData data;
    if (!ui::runTransaction(parent, tr, [&] {
            if (request.shown)
                refuseChangedCheck(tr, *request.shown, request.check);
            data = readDuplicatePrintData(tr, request);
        }))
        return false;
    // Only the digit-box organisation reads journal lines; for the others data.journal stays
    // empty.
    if (isDigitBoxOrganisation(request.header1)) {
        // A failure is shown and the lines read so far print.
        ui::runTransaction(parent, tr, [&] { readJournalLines(tr, request.check.dvNum, data.journal); });
    }
    // As in printCheck, true does not mean the printer succeeded.
    output(parent, duplicateReport(data), data::PrintedStock::Duplicate, preview);
    return true;
}

} // namespace checks
