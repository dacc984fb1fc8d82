/*
 * Builds the alignment test page for a check layout. alignmentSampleCheck fills a CheckPrintData
 * with fixed sample texts and a list of field names, starts from the built-in placements, has
 * applyCheckLayout adjust them with the account's layout and the optional format, and renders the
 * result through checkReport. alignmentTestPages lays that report out and turns its first page
 * into a single test page, framing the stock from the report's margins and title-band height.
 */
#include "checks/AlignmentTest.h"

#include "checks/CheckPrinting.h"
#include "layout/LayoutRecords.h"
#include "print/Alignment.h"

namespace checks {

print::Report alignmentSampleCheck(const layout::LayoutRecord &account,
                                   const std::optional<layout::LayoutRecord> &format)
{
    CheckPrintData d;
    CheckEntry &c = d.request.check;
    c.checkNum = QStringLiteral("0000000000");
    c.checkDate = QDate(2000, 12, 31);
    c.payee = QStringLiteral("PAYEE");
    // 123456789 cents is 1,234,567.89.
    c.amount = core::Money::fromCents(123456789);
    c.particulars = QStringLiteral("PARTICULARS");
    c.sig1 = QStringLiteral("SIGNATORY 1");
    c.sig1Pos = QStringLiteral("POSITION 1");
    c.sig2 = QStringLiteral("SIGNATORY 2");
    c.sig2Pos = QStringLiteral("POSITION 2");
    c.dvNum = QStringLiteral("DV NUMBER");
    d.request.words = QStringLiteral("AMOUNT IN WORDS");
    d.request.accountLabel = QStringLiteral("ACCOUNT NUMBER");
    d.request.header1 = kDigitBoxOrganisation;   // the date digit boxes print for this one only
    d.fundName = QStringLiteral("FUND NAME");
    d.fields = {QLatin1String(layout::FieldName::AcctNum), QLatin1String(layout::FieldName::CheckNum),
                QLatin1String(layout::FieldName::DvNum), QLatin1String(layout::FieldName::Particulars),
                QLatin1String(layout::FieldName::FundName), QLatin1String(layout::FieldName::CheckSig)};
    // The built-in positions must be in place before applyCheckLayout runs, because it works on
    // d.placements.
    d.placements = builtInCheckPlacements();
    layout::applyCheckLayout(d.placements, account, format);
    return checkReport(d);
}

QList<print::Page> alignmentTestPages(const layout::LayoutRecord &account,
                                      const std::optional<layout::LayoutRecord> &format,
                                      const QPointF &offsetMm)
{
    const print::Report report = alignmentSampleCheck(account, format);
    const QList<print::Page> pages = print::layout(report);
    // A report that lays out to no page yields no test page, so first() is never called on an
    // empty list.
    if (pages.isEmpty())
        return {};
    const print::Page &check = pages.first();
    const QMarginsF &m = report.margins;
    // The stock starts at the top-left margin corner. Its width is the page width less both side
    // margins, and its height is the title band's, where the check is drawn.
    const QRectF stock(m.left(), m.top(), check.size().width() - m.left() - m.right(),
                       report.titleBand.height);
    return {print::alignmentTestPage(check, stock, offsetMm)};
}

} // namespace checks
