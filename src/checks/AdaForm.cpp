#include "checks/AdaForm.h"
#include "core/AmountWords.h"
#include "core/Text.h"
#include "data/Settings.h"
#include "print/Alignment.h"
#include "print/PrintOutput.h"

#include <QFont>

namespace checks {

namespace {

constexpr qreal kPaperWidth = 210.06;
constexpr qreal kPaperHeight = 165.1;
constexpr qreal kMargin = 12.7;
constexpr qreal kBandWidth = 184.7;
constexpr qreal kBandHeight = 139.0;

// Calibri and Times New Roman, or the faces with the same metrics where they are not installed.
QFont formFont(const QStringList &families, int points, bool bold)
{
    QFont font(families.first(), points);
    font.setFamilies(families);
    font.setBold(bold);
    // Letters one by one, as printing on Windows sets them: no ligatures ("fi", "ti") and no
    // kerning, so that the words keep their letters when read back from a PDF.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setKerning(false);
    return font;
}

QFont calibri(bool bold = false)
{
    return formFont({QStringLiteral("Calibri"), QStringLiteral("Carlito")}, 9, bold);
}

QFont timesBold(int points)
{
    return formFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, points, true);
}

// The form's items are added through these, at their millimetre positions in the band.
struct FormBand {
    print::Band &band;

    print::Item &text(const QString &caption, qreal top, qreal left, qreal width, const QFont &font,
                      Qt::Alignment alignment = Qt::AlignLeft)
    {
        const QRectF rect(left, top, width, print::lineHeight(font, print::Unit::Millimetre));
        return band.add(print::Item::label(caption, rect, font, alignment));
    }
    // A text as wide as it is, at left.
    print::Item &text(const QString &caption, qreal top, qreal left, const QFont &font = calibri())
    {
        print::Item &item = text(caption, top, left, print::textWidth(caption, font, print::Unit::Millimetre), font);
        item.autoSize = true;
        return item;
    }
    // A text centred across the band in a box of the given width.
    print::Item &centred(const QString &caption, qreal top, qreal width, const QFont &font = calibri())
    {
        return text(caption, top, (kBandWidth - width) / 2, width, font, Qt::AlignHCenter);
    }
    print::Item &line(qreal top, qreal left, qreal width)
    {
        return band.add(print::Item::line({left, top}, {left + width, top}));
    }
};

} // namespace

AdaFormTexts AdaFormTexts::fromSettings()
{
    namespace s = data::settings;
    return {data::Settings::read(s::kAdaAgencyName),    data::Settings::read(s::kAdaAgencyAddress),
            data::Settings::read(s::kAdaAccountName),   data::Settings::read(s::kAdaAccountNumber),
            data::Settings::read(s::kAdaBankName),      data::Settings::read(s::kAdaBankBranch)};
}

QString adaAmountLine(core::Money amount)
{
    return core::trimmed(core::amountInWords(amount).value_or(QString())) + QStringLiteral("  (")
           + amount.toNumberString(12).trimmed() + QLatin1Char(')');
}

print::Report adaFormReport(const AdaFormTexts &t, const QString &adaNum, core::Money amount)
{
    print::Report r;
    r.title = QStringLiteral("ADA ") + adaNum;
    r.unit = print::Unit::Millimetre;
    r.paper = print::customPaper(kPaperWidth, kPaperHeight);
    // Every item below is placed from the band's corner, which sits at these margins: the one
    // place where the whole form would move on the paper.
    r.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    r.titleBand.height = kBandHeight;
    FormBand f{r.titleBand};
    const QFont bold = calibri(true);

    f.centred(t.agencyName, 0.3, 70.9, timesBold(12)).name = QStringLiteral("AGENCYNAME");
    f.line(5.0, 50.0, 84.9);
    f.centred(QStringLiteral("NAME OF AGENCY/ENTITY"), 6.6, 35.5);
    f.centred(t.agencyAddress, 10.8, 56.1, timesBold(11)).name = QStringLiteral("AGENCYADDRESS");
    f.line(15.3, 50.0, 84.9);
    f.centred(QStringLiteral("Address"), 16.9, 11.9);

    f.text(t.bankName, 24.1, 2.1, 42.6, bold).name = QStringLiteral("BANKNAME");
    f.text(QStringLiteral("Date"), 24.1, 131.8);
    f.text(t.bankBranch, 28.3, 2.1, 22.0, bold).name = QStringLiteral("BANKBRANCH");
    f.text(QStringLiteral("SUBJECT:   AUTHORITY TO DEBIT/CREDIT ACCOUNT"), 37.6, 2.1, bold);

    // "Please debit my/our Account <name> Account No. <number>", the name and number on their lines.
    f.text(QStringLiteral("Please debit my/our Account"), 45.8, 2.1);
    f.text(t.accountName, 45.8, 44.7, 44.2, calibri(), Qt::AlignHCenter).name = QStringLiteral("ACCOUNTNAME");
    f.text(QStringLiteral("Account No."), 45.8, 89.4, 18.3, calibri(), Qt::AlignHCenter);
    f.text(t.accountNumber, 45.8, 108.2, 16.7, calibri(), Qt::AlignHCenter).name = QStringLiteral("ACCOUNTNUMBER");
    f.line(49.5, 44.7, 44.2);
    f.line(49.5, 108.2, 16.7);
    f.text(QStringLiteral("(Account Name)"), 50.3, 55.0);

    f.text(QStringLiteral("The amount of : "), 55.0, 2.1);
    f.text(adaAmountLine(amount), 55.0, 27.0).name = QStringLiteral("AMOUNT");
    f.line(58.7, 27.0, 140.0);
    f.text(QStringLiteral("And credit"), 60.1, 2.1);
    f.text(QStringLiteral("The amount of : "), 60.1, 18.5);
    f.text(QStringLiteral("Account No."), 60.1, 122.0);
    f.line(63.8, 18.5, 101.9);
    f.line(63.8, 140.2, 26.5);
    f.text(QStringLiteral("Representing:"), 64.8, 2.1);
    f.text(QStringLiteral("The amount of : "), 64.8, 24.6);
    f.line(68.8, 25.4, 140.0);
    f.line(73.3, 2.1, 118.3);

    f.text(QStringLiteral("I/We declare under penalty of perjury that my/our co-depositor/s is/are still living. "
                          "This also authorizes you to debit my/our "),
           78.6, 2.1);
    f.text(QStringLiteral("account for the corresponding service charge."), 83.1, 2.1);
    for (const qreal left : {2.1, 86.3}) {
        f.line(97.1, left, 61.9);
        f.text(QStringLiteral("Name and Signature of Authorized Signatory"), 98.4, left, 61.9, calibri(),
               Qt::AlignHCenter);
    }

    f.line(104.5, 2.1, 178.1).lineWidth = 1.5;   // two pixels: twice the other rules
    f.text(QStringLiteral("FOR BANK USE ONLY"), 107.4, 2.1, bold);
    f.text(QStringLiteral("We have debited/credited above accounts as instructed:"), 113.5, 2.1);
    const QList<std::pair<qreal, QString>> bankUse{{2.1, QStringLiteral("Signature Verified by:")},
                                                   {52.4, QStringLiteral("Posted by:")},
                                                   {97.4, QStringLiteral("Checked by:")},
                                                   {147.6, QStringLiteral("Approved by:")}};
    for (const auto &[left, caption] : bankUse) {
        f.text(caption, 124.6, left);
        f.line(136.3, left, 29.1);
    }
    return r;
}

void previewAdaForm(QWidget *parent, const QString &adaNum, core::Money amount)
{
    const print::Report report = adaFormReport(AdaFormTexts::fromSettings(), adaNum, amount);
    QList<print::Page> pages = print::layout(report);
    print::offsetPages(pages, data::Settings::printOffset(data::PrintedStock::Ada));
    print::PrintOutput::preview(pages, report.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), parent);
}

} // namespace checks
