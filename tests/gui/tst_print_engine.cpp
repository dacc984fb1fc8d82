/*
 * Tests the print engine from report description to paper: unit conversion and paper sizes, band
 * layout with auto-sized and word-wrapped labels, pagination with page fields, painting to images
 * at a given resolution, Code 39 bars, PDF files, printing without a printer and the preview
 * dialog. Each test builds a Report, passes it to layout() to get a list of Page, and checks the
 * placed items or hands the pages to renderImage or PrintOutput. PrintOutput is switched into test
 * mode before every test and back after it, and the asker for file names is cleared, so one test's
 * hooks do not reach the next. The output tests count PrintOutput::requests() from one, so they
 * rely on it holding only the requests the current test made. pdfinfo and pdftotext are optional;
 * their checks come last and skip when the tool is missing.
 */
#include "print/Code39.h"
#include "print/PreviewDialog.h"
#include <QScreen>
#include "print/PrintOutput.h"
#include "print/Render.h"
#include "print/Report.h"

#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace print;

// Registers the enums with the meta-type system so that QTest::addColumn and QFETCH can carry them
// in data-driven rows.
Q_DECLARE_METATYPE(print::Unit)
Q_DECLARE_METATYPE(print::PrintOutput::Zoom)

namespace {

// The one font of these tests, given in points; the sizes expected below are measured with this
// same font, so they hold on whatever face the system substitutes.
QFont serif(int points = 10)
{
    // Points, not pixels, so the same font has the same physical size in millimetre and pixel
    // reports.
    return QFont(QStringLiteral("Times New Roman"), points);
}

// A report of many rows on A4 in pixels: page header with "Page n of N", a title, one label per
// row, a summary and a page footer.
Report rowsReport(int rows)
{
    // A4 at 96 pixels per inch is about 793.7 x 1122.5 px; less 48 px margins at top and bottom, a
    // 30 px page header and a 25 px page footer, 971.5 px remain for the title, rows and summary.
    Report r;
    r.title = QStringLiteral("Rows");
    r.unit = Unit::Pixel;
    r.paper = QPageSize(QPageSize::A4);
    r.margins = QMarginsF(48, 48, 48, 48);
    r.pageHeader.height = 30;
    // The box runs from 500 to 600 and is right-aligned, so after auto-size its right edge stays
    // at 600, which with the 48 px left margin is 648 on the page.
    Item &page = r.pageHeader.add(Item::label(QStringLiteral("Page {page} of {pages}"),
                                              QRectF(500, 0, 100, 20), serif(), Qt::AlignRight));
    page.name = QStringLiteral("page");
    // Only items with pageFields get {page} and {pages} filled; pageFieldsOnlyWhereAsked relies on
    // the detail label lacking it.
    page.pageFields = true;
    page.autoSize = true;
    r.titleBand.height = 50;
    r.titleBand.add(Item::label(QStringLiteral("TITLE"), QRectF(0, 0, 300, 20), serif(14))).name =
        QStringLiteral("title");
    r.detail.height = 20;
    // The caption is empty here; fillRow sets it per row, so each placed row reads "Row n" with n
    // counted from 0.
    r.detail.add(Item::label({}, QRectF(0, 0, 200, 20), serif())).name = QStringLiteral("row");
    r.summary.height = 30;
    r.summary.add(Item::label(QStringLiteral("TOTAL"), QRectF(0, 5, 200, 20), serif())).name =
        QStringLiteral("total");
    r.pageFooter.height = 25;
    Item &footer = r.pageFooter.add(Item::label(QStringLiteral("in {pages} sheet(s), sheet {page}"),
                                                QRectF(0, 0, 300, 20), serif()));
    footer.name = QStringLiteral("footer");
    footer.pageFields = true;
    r.rowCount = rows;
    // Called once per row before the detail band is placed, with the band to edit; it finds the
    // label by the name given above.
    r.fillRow = [](int row, Band &band) {
        band.item(QStringLiteral("row"))->caption = QStringLiteral("Row %1").arg(row);
    };
    return r;
}

// Gives the single item of that name on the page. qFatal stops the whole run on zero or several
// matches, since the callers go on to read fields of the result.
PlacedItem only(const Page &page, const QString &name)
{
    const QList<PlacedItem> found = page.named(name);
    if (found.size() != 1)
        qFatal("expected one item %s on page %d, found %d", qPrintable(name), page.number,
               int(found.size()));
    return found.first();
}

// The dark runs along one row of an image: (start, length) pairs.
QList<QPair<int, int>> darkRuns(const QImage &image, int y)
{
    // Collects the runs in a single left-to-right pass.
    QList<QPair<int, int>> runs;
    int start = -1;
    // The loop goes one past the last column, where the pixel counts as light, so a run that
    // touches the right edge is still closed and recorded.
    for (int x = 0; x <= image.width(); ++x) {
        // A pixel is dark when its grey level is below 128. Dark pixels at x = 2, 3 and 4 give the
        // pair (2, 3).
        const bool dark = x < image.width() && qGray(image.pixel(x, y)) < 128;
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0) {
            runs.append({start, x - start});
            start = -1;
        }
    }
    return runs;
}

// The bounding box of the dark pixels of an image.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle; uniting with it yields the first dark pixel itself, and an image
    // with no dark pixel gives an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Same grey threshold as darkRuns.
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Returns the PDF's text as pdftotext prints it to standard output ("-"), with -layout keeping the
// columns, so page breaks show as form feeds.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // An empty string when the tool does not finish within 30 seconds, which makes the following
    // checks fail instead of hanging the run.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestPrintEngine : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. In test mode PrintOutput records each request and does not open
    // windows, as previewInTestModeOpensNoWindow checks.
    void init() { PrintOutput::setTestMode(true); }
    // Runs after each test, even one that failed, so a failed test leaves neither its file-name
    // asker nor test mode behind.
    void cleanup()
    {
        PrintOutput::setFileNameAsker({});
        PrintOutput::setTestMode(false);
    }

    // Rates are 96 pixels and 25.4 millimetres to the inch.
    void unitsConvert_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Unit>("from");
        QTest::addColumn<Unit>("to");
        QTest::addColumn<double>("expected");
        QTest::newRow("one inch in pixels") << 96.0 << Unit::Pixel << Unit::Millimetre << 25.4;
        QTest::newRow("one inch in mm") << 25.4 << Unit::Millimetre << Unit::Pixel << 96.0;
        QTest::newRow("a tenth of an inch") << 9.6 << Unit::Pixel << Unit::Millimetre << 2.54;
        // 9.9 / 25.4 * 96 = 37.4173... px, an inexact case to catch rounding in the conversion.
        QTest::newRow("margin 9.9 mm") << 9.9 << Unit::Millimetre << Unit::Pixel << 37.417322834645669;
        QTest::newRow("same unit") << 12.5 << Unit::Millimetre << Unit::Millimetre << 12.5;
    }
    void unitsConvert()
    {
        QFETCH(double, value);
        QFETCH(Unit, from);
        QFETCH(Unit, to);
        QFETCH(double, expected);
        // Checks the conversion and then the round trip back to the starting value, both within
        // 1e-9.
        QVERIFY(qAbs(convert(value, from, to) - expected) < 1e-9);
        QVERIFY(qAbs(convert(convert(value, from, to), to, from) - value) < 1e-9);
    }

    // Page sizes in the report's unit, after orientation.
    void pageSizes_data()
    {
        QTest::addColumn<QPageSize>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("A4 mm") << QPageSize(QPageSize::A4) << QPageLayout::Portrait << Unit::Millimetre
                               << QSizeF(210, 297);
        QTest::newRow("A4 px") << QPageSize(QPageSize::A4) << QPageLayout::Portrait << Unit::Pixel
                               << QSizeF(210 / 25.4 * 96, 297 / 25.4 * 96);
        // Legal is 8.5 x 14 inches; landscape swaps it to 14 x 8.5 inches, that is 355.6 x 215.9
        // mm.
        QTest::newRow("Legal landscape") << QPageSize(QPageSize::Legal) << QPageLayout::Landscape
                                         << Unit::Millimetre << QSizeF(355.6, 215.9);
        // 8.5 x 11 inches at 96 px per inch gives 816 x 1056.
        QTest::newRow("Letter px") << QPageSize(QPageSize::Letter) << QPageLayout::Portrait
                                   << Unit::Pixel << QSizeF(816, 1056);
        QTest::newRow("check mm") << customPaper(210.06, 101.6) << QPageLayout::Portrait
                                  << Unit::Millimetre << QSizeF(210.06, 101.6);
        // 101.6 mm is exactly 4 inches, hence 384 px.
        QTest::newRow("check px") << customPaper(210.06, 101.6) << QPageLayout::Portrait << Unit::Pixel
                                  << QSizeF(210.06 / 25.4 * 96, 384);
    }
    void pageSizes()
    {
        QFETCH(QPageSize, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(Unit, unit);
        QFETCH(QSizeF, expected);
        Report r;
        r.paper = paper;
        r.orientation = orientation;
        r.unit = unit;
        // A report with no bands set and no rows still lays out to exactly one page, which carries
        // the paper size.
        const QList<Page> pages = layout(r);
        QCOMPARE(pages.size(), 1);
        // Tolerance of 0.01 in the report's unit; the message shows the actual size when it fails.
        QVERIFY2(qAbs(pages[0].size().width() - expected.width()) < 0.01
                     && qAbs(pages[0].size().height() - expected.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(pages[0].size().width()).arg(pages[0].size().height())));
    }

    // The same label in millimetres and in pixels lands on the same spot of the paper.
    void unitsPlaceAlike()
    {
        // Left margin 10 plus item x 5 puts the label at 15 mm; top margin 20 plus item y 4 puts
        // it at 24 mm.
        Report mm;
        mm.unit = Unit::Millimetre;
        mm.margins = QMarginsF(10, 20, 10, 10);
        mm.titleBand.height = 30;
        mm.titleBand.add(Item::label(QStringLiteral("Amount"), QRectF(5, 4, 40, 6), serif(12))).autoSize = true;
        // Copies the whole report, item and font included, and then scales every length by k = 96
        // / 25.4, about 3.78 px per mm; the font stays in points, so both reports ask for the same
        // physical text.
        Report px = mm;
        px.unit = Unit::Pixel;
        px.margins = QMarginsF(10, 20, 10, 10) * (96 / 25.4);
        px.titleBand.height = 30 * 96 / 25.4;
        const qreal k = 96 / 25.4;
        px.titleBand.items[0].rect = QRectF(5 * k, 4 * k, 40 * k, 6 * k);
        const PlacedItem a = layout(mm)[0].items[0];
        const PlacedItem b = layout(px)[0].items[0];
        QVERIFY(qAbs(a.rect.left() - 15) < 1e-9);
        QVERIFY(qAbs(a.rect.top() - 24) < 1e-9);
        // The pixel layout must equal the millimetre layout converted, for position, auto-sized
        // width and line height alike.
        QVERIFY(qAbs(convert(a.rect.left(), Unit::Millimetre, Unit::Pixel) - b.rect.left()) < 1e-6);
        QVERIFY(qAbs(convert(a.rect.width(), Unit::Millimetre, Unit::Pixel) - b.rect.width()) < 1e-6);
        QVERIFY(qAbs(convert(a.lineHeight, Unit::Millimetre, Unit::Pixel) - b.lineHeight) < 1e-6);
        // The auto-sized width is the text's width at 96 dots per inch: 12 pt Times is 16 px high.
        QVERIFY(qAbs(b.rect.width() - textWidth(QStringLiteral("Amount"), serif(12), Unit::Pixel)) < 1e-6);
        // The line height lies above the 16 px font size, since a line includes the font's spacing
        // between lines.
        QVERIFY(b.lineHeight > 16 && b.lineHeight < 22);
    }

    // One row per horizontal alignment of a 200 wide label starting at x = 100.
    void autoSizeKeepsTheAlignedEdge_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("fixedX");   // left, right or centre that stays
        QTest::newRow("left") << int(Qt::AlignLeft) << 100.0;
        QTest::newRow("right") << int(Qt::AlignRight) << 300.0;
        // The centre of the box from 100 to 300.
        QTest::newRow("centre") << int(Qt::AlignHCenter) << 200.0;
    }
    void autoSizeKeepsTheAlignedEdge()
    {
        QFETCH(int, alignment);
        QFETCH(double, fixedX);
        // The expected edges are the item's own coordinates, so the test relies on a default
        // Report placing the title band at the page origin.
        Report r;
        r.titleBand.height = 40;
        Item &label = r.titleBand.add(Item::label(QStringLiteral("1,234.50"), QRectF(100, 10, 200, 20),
                                                  serif(), Qt::Alignment(alignment)));
        label.autoSize = true;
        const PlacedItem p = layout(r)[0].items[0];
        const qreal width = textWidth(QStringLiteral("1,234.50"), serif(), Unit::Pixel);
        // Auto-size sets the width to the text's measured width and moves the box so that the
        // aligned edge or centre stays put.
        QVERIFY(qAbs(p.rect.width() - width) < 1e-6);
        const qreal edge = alignment == Qt::AlignLeft    ? p.rect.left()
                           : alignment == Qt::AlignRight ? p.rect.right()
                                                         : p.rect.center().x();
        QVERIFY(qAbs(edge - fixedX) < 1e-6);
        // Auto-size keeps the caption on one line.
        QCOMPARE(p.lines, QStringList{QStringLiteral("1,234.50")});
    }

    // A word-wrapped label grows; what lies below it moves down clear of it, what lies beside it
    // stays, and the band grows so that the next row starts below.
    void growingLabelPushesTheBandDown()
    {
        const QString longText = QStringLiteral("BUREAU OF INTERNAL REVENUE REGIONAL DISTRICT OFFICE "
                                                "NUMBER FIFTY ONE FOR THE WITHHOLDING TAXES OF THE YEAR");
        // The expected lines come from the same wrapText and lineHeight the layout uses, so the
        // test checks how the layout applies them, not the font metrics.
        const qreal lh = lineHeight(serif(), Unit::Pixel);
        const QStringList expectedLines = wrapText(longText, serif(), 150, Unit::Pixel);
        // The text must wrap to at least four lines so that the growth is large enough to push the
        // items below.
        QVERIFY(expectedLines.size() >= 4);
        for (const QString &line : expectedLines)
            QVERIFY(textWidth(line, serif(), Unit::Pixel) <= 150);
        // Joining with single blanks gives back the text, so wrapping drops no word and adds none.
        QCOMPARE(expectedLines.join(QLatin1Char(' ')), longText);

        Report r;
        r.margins = QMarginsF(10, 10, 10, 10);
        // The band is 40 high; its rule sits at 38, leaving 2 below it.
        r.detail.height = 40;
        Item &payee = r.detail.add(Item::label({}, QRectF(0, 0, 150, 18), serif()));
        payee.name = QStringLiteral("payee");
        payee.wordWrap = true;
        // Starts 4 below the payee label's original bottom of 18, so it lies under the label that
        // grows.
        r.detail.add(Item::label(QStringLiteral("below"), QRectF(20, 22, 100, 15), serif())).name =
            QStringLiteral("below");
        // Starts at x = 200, right of the payee label's 0 to 150, so the growth does not touch it.
        r.detail.add(Item::label(QStringLiteral("beside"), QRectF(200, 5, 80, 15), serif())).name =
            QStringLiteral("beside");
        r.detail.add(Item::line(QPointF(0, 38), QPointF(300, 38))).name = QStringLiteral("rule");
        // A disabled item is not placed at all.
        r.detail.add(Item::label(QStringLiteral("off"), QRectF(0, 30, 50, 10), serif())).enabled = false;
        r.rowCount = 2;
        r.fillRow = [&](int row, Band &band) {
            band.item(QStringLiteral("payee"))->caption = row == 0 ? longText : QStringLiteral("SHORT");
        };
        const QList<Page> pages = layout(r);
        QCOMPARE(pages.size(), 1);
        const Page &page = pages[0];
        QCOMPARE(page.named(QStringLiteral("payee")).size(), 2);
        QVERIFY(!page.texts().contains(QStringLiteral("off")));

        const PlacedItem grown = page.named(QStringLiteral("payee"))[0];
        QCOMPARE(grown.lines, expectedLines);
        QCOMPARE(grown.text, longText);
        // The grown height is the line count times the line height, not rounded to the original
        // 18.
        QVERIFY(qAbs(grown.rect.height() - expectedLines.size() * lh) < 1e-6);
        QCOMPARE(grown.rect.topLeft(), QPointF(10, 10));

        const PlacedItem below = page.named(QStringLiteral("below"))[0];
        // The moved label's top meets the grown label's bottom; the 4 gap it had before is not
        // kept.
        QVERIFY(qAbs(below.rect.top() - grown.rect.bottom()) < 1e-6);
        // Margin 10 plus x 20; moving is vertical only and keeps the height of 15.
        QCOMPARE(below.rect.left(), 30.0);
        QCOMPARE(below.rect.height(), 15.0);
        const PlacedItem rule = page.named(QStringLiteral("rule"))[0];
        // The rule, once below the moved label by 1, is pushed so its top meets that label's
        // bottom; a line keeps a height of 0.
        QVERIFY(qAbs(rule.rect.top() - below.rect.bottom()) < 1e-6);
        QCOMPARE(rule.rect.height(), 0.0);
        // Margin 10 plus y 5, unmoved.
        QCOMPARE(page.named(QStringLiteral("beside"))[0].rect.top(), 15.0);

        // The second row starts where the grown band ends (keeping its 2 px below the rule), and
        // keeps its own height.
        const PlacedItem next = page.named(QStringLiteral("payee"))[1];
        // The band grew by as much as the rule moved, so it still ends 2 below the rule and the
        // next row begins there.
        QVERIFY(qAbs(next.rect.top() - (rule.rect.top() + 2)) < 1e-6);
        QCOMPARE(next.lines, QStringList{QStringLiteral("SHORT")});
        // The short caption fits in one line, so the second row's label keeps its height of 18 and
        // its items keep their offsets, such as 22 for "below".
        QCOMPARE(next.rect.height(), 18.0);
        QCOMPARE(page.named(QStringLiteral("below"))[1].rect.top(), next.rect.top() + 22);
    }

    // A grown label moves only what it would overlap: a label that grows upwards into free space
    // (height 0, placed above its line) leaves the label below it where it was.
    void growingLabelMovesOnlyWhatItWouldOverlap()
    {
        Report r;
        r.titleBand.height = 200;
        // A height of 0 makes the wrapped label grow from nothing; the test expects it to stay
        // clear of y = 104.
        Item &payee = r.titleBand.add(Item::label(QStringLiteral("JUAN DELA CRUZ"), QRectF(88, 60, 400, 0), serif(12)));
        payee.wordWrap = true;
        payee.name = QStringLiteral("payee");
        r.titleBand.add(Item::label(QStringLiteral("words"), QRectF(88, 104, 400, 20), serif(12))).name =
            QStringLiteral("words");
        r.summary.add(Item::label(QStringLiteral("after"), QRectF(0, 0, 50, 10), serif())).name =
            QStringLiteral("after");
        const Page page = layout(r)[0];
        // The payee label, even grown, ends above "words", so "words" is not moved.
        QVERIFY(page.named(QStringLiteral("payee"))[0].rect.bottom() < 104);
        QCOMPARE(page.named(QStringLiteral("words"))[0].rect.top(), 104.0);
        // The summary starts at 200, the title band's own height, because no item had to move.
        QCOMPARE(page.named(QStringLiteral("after"))[0].rect.top(), 200.0);   // the band kept its height
    }

    void explicitLineBreaksAndSoftBreakBlanks()
    {
        // The CR LF pair makes a break even though the width of 1000 would fit both parts on one
        // line.
        const QStringList lines = wrapText(QStringLiteral("Municipal Treasurer\r\nfor & in behalf"),
                                           serif(), 1000, Unit::Pixel);
        QCOMPARE(lines, (QStringList{QStringLiteral("Municipal Treasurer"), QStringLiteral("for & in behalf")}));
        const QStringList soft = wrapText(QStringLiteral("AAAA    BBBB"), serif(),
                                          textWidth(QStringLiteral("AAAA "), serif(), Unit::Pixel),
                                          Unit::Pixel);
        QCOMPARE(soft, (QStringList{QStringLiteral("AAAA"), QStringLiteral("BBBB")}));
        // A word wider than the label is broken rather than lost.
        const QStringList broken = wrapText(QStringLiteral("XXXXXXXXXXXXXXXXXXXX"), serif(), 40, Unit::Pixel);
        // At 40 px the 20 letters cannot share a line, so the word is split.
        QVERIFY(broken.size() > 1);
        // Joining with nothing gives back the word: breaking a word adds no hyphen and loses no
        // letter.
        QCOMPARE(broken.join(QString()), QStringLiteral("XXXXXXXXXXXXXXXXXXXX"));
    }

    void paginationWithHeaderFooterAndPageCount()
    {
        // 100 rows make three pages: 46 on the first and 48 on each later one.
        const QList<Page> pages = layout(rowsReport(100));
        QVERIFY(pages.size() >= 3);
        // The footer band sits on the bottom margin: page height less the 48 margin less its 25
        // height, about 1049.5 px.
        const qreal footerTop = pages[0].size().height() - 48 - 25;
        QStringList rows;
        for (const Page &page : pages) {
            const QString n = QString::number(page.number);
            const QString count = QString::number(pages.size());
            const PlacedItem header = only(page, QStringLiteral("page"));
            // {page} and {pages} are filled on every page, with the total known only once layout
            // has finished.
            QCOMPARE(header.text, QStringLiteral("Page %1 of %2").arg(n, count));
            QCOMPARE(header.rect.top(), 48.0);
            QVERIFY(qAbs(header.rect.right() - 648) < 1e-6);   // right-aligned auto-size
            const PlacedItem footer = only(page, QStringLiteral("footer"));
            QCOMPARE(footer.text, QStringLiteral("in %1 sheet(s), sheet %2").arg(count, n));
            QVERIFY(qAbs(footer.rect.top() - footerTop) < 1e-6);
            // The title prints on the first page only, and the summary below on the last only.
            QCOMPARE(page.named(QStringLiteral("title")).size(), page.number == 1 ? 1 : 0);
            QCOMPARE(page.named(QStringLiteral("total")).size(), page.number == pages.size() ? 1 : 0);
            // Rows start under the header (48 + 30 = 78), and on the first page also under the 50
            // high title, at 128.
            qreal y = page.number == 1 ? 48 + 30 + 50 : 48 + 30;
            for (const PlacedItem &row : page.named(QStringLiteral("row"))) {
                QVERIFY(qAbs(row.rect.top() - y) < 1e-6);
                QVERIFY(row.rect.bottom() <= footerTop + 1e-6);
                y += 20;
                rows << row.text;
            }
            // Every page but the last is full: room for one more 20 px row would have kept the row
            // on that page.
            if (page.number < pages.size())   // full: one more row would cross the footer
                QVERIFY(y + 20 > footerTop);
        }
        // Every row appears once and in order across the pages.
        QCOMPARE(rows.size(), 100);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], QStringLiteral("Row %1").arg(i));
        const Page &last = pages.last();
        // The summary follows the last row on the last page.
        QVERIFY(only(last, QStringLiteral("total")).rect.top()
                >= last.named(QStringLiteral("row")).last().rect.bottom());
    }

    void pageCountAcrossSizes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // 971.5 px between header and footer: 46 rows under the title, 48 on later pages.
        QTest::newRow("no rows") << 0 << 1;
        QTest::newRow("summary fits") << 44 << 1;
        // 45 rows need 50 + 900 + 30 = 980 px with the summary, over 971.5, so the summary moves
        // to a second page.
        QTest::newRow("summary goes over") << 45 << 2;
        QTest::newRow("first page full") << 46 << 2;
        // 46 + 47 rows; the second page holds 47 * 20 + 30 = 970 px, which fits.
        QTest::newRow("two pages with summary") << 93 << 2;
        // 46 + 48 rows fill two pages; the summary needs a third.
        QTest::newRow("second page full") << 94 << 3;
        QTest::newRow("hundred") << 100 << 3;
        // 46 on the first page leaves 954 rows: 19 full pages of 48 and 42 rows plus the summary
        // on the 21st.
        QTest::newRow("thousand") << 1000 << 21;
    }
    void pageCountAcrossSizes()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        // Whatever the count, page 1 shows the final total of pages, the title appears once on the
        // first page and the total once on the last.
        const QList<Page> laid = layout(rowsReport(rows));
        QCOMPARE(laid.size(), pages);
        QCOMPARE(only(laid[0], QStringLiteral("page")).text, QStringLiteral("Page 1 of %1").arg(pages));
        QCOMPARE(laid[0].texts().count(QStringLiteral("TITLE")), 1);
        QCOMPARE(laid.last().texts().count(QStringLiteral("TOTAL")), 1);
    }

    // A row taller than a page prints on a page of its own; nothing is lost and layout ends.
    void rowTallerThanAPage()
    {
        Report r = rowsReport(3);
        Item &row = r.detail.items[0];
        row.wordWrap = true;
        r.fillRow = [](int i, Band &band) {
            // 2000 words wrapped in a 200 wide label make row 1 far taller than a page.
            band.item(QStringLiteral("row"))->caption = i == 1 ? QStringLiteral("word ").repeated(2000)
                                                               : QStringLiteral("Row %1").arg(i);
        };
        const QList<Page> pages = layout(r);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].named(QStringLiteral("row")).size(), 1);
        QCOMPARE(pages[1].named(QStringLiteral("row")).size(), 1);
        // The tall row is placed whole, taller than the page itself, rather than cut or pushed on
        // to yet another page.
        QVERIFY(pages[1].named(QStringLiteral("row"))[0].rect.height() > pages[1].size().height());
        QCOMPARE(pages[2].named(QStringLiteral("row"))[0].text, QStringLiteral("Row 2"));
    }

    // Page fields are filled only where asked for: data that happens to hold "{page}" prints as is.
    void pageFieldsOnlyWhereAsked()
    {
        Report r = rowsReport(1);
        // The detail label has no pageFields, so braces in the data stay as they are.
        r.fillRow = [](int, Band &band) { band.item(QStringLiteral("row"))->caption = QStringLiteral("{page} {pages}"); };
        QCOMPARE(only(layout(r)[0], QStringLiteral("row")).text, QStringLiteral("{page} {pages}"));
    }

    void disabledBandsAreSkipped()
    {
        Report r = rowsReport(5);
        // A disabled title band is skipped and takes no height, so rows start right under the page
        // header.
        r.titleBand.enabled = false;
        r.fillRow = [](int row, Band &band) {
            // fillRow may disable the detail band per row; here odd rows are dropped, leaving rows
            // 0, 2 and 4.
            band.enabled = row % 2 == 0;
            band.item(QStringLiteral("row"))->caption = QStringLiteral("Row %1").arg(row);
        };
        const Page page = layout(r)[0];
        QVERIFY(!page.texts().contains(QStringLiteral("TITLE")));
        const QList<PlacedItem> rows = page.named(QStringLiteral("row"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].rect.top(), 48.0 + 30);
        QCOMPARE(rows[1].text, QStringLiteral("Row 2"));
        // Row 2 comes straight after row 0: a skipped row leaves no gap.
        QCOMPARE(rows[1].rect.top(), 48.0 + 30 + 20);
    }

    void framedBandGrowsWithItsContent()
    {
        Report r;
        // A left margin of 20 and a right one of 30 make the frame as wide as the page less 50.
        r.margins = QMarginsF(20, 20, 30, 20);
        r.detail.height = 20;
        r.detail.frame = true;
        r.detail.add(Item::label(QStringLiteral("one two three four five six"), QRectF(0, 0, 40, 20), serif())).wordWrap = true;
        r.rowCount = 1;
        const Page page = layout(r)[0];
        // One label and the band's frame; the frame comes after the band's items in the page's
        // list.
        QCOMPARE(page.items.size(), 2);
        const PlacedItem frame = page.items[1];
        QCOMPARE(frame.kind, ItemKind::Box);
        QCOMPARE(frame.rect.topLeft(), QPointF(20, 20));
        QVERIFY(qAbs(frame.rect.width() - (page.size().width() - 50)) < 1e-6);
        // The frame covers the band at its grown height, not at its set height of 20.
        QVERIFY(qAbs(frame.rect.height() - page.items[0].rect.height()) < 1e-6);
        QVERIFY(frame.rect.height() > 20);
    }

    // Painting puts things at their physical size whatever the device's resolution.
    void paintsAtPhysicalSize_data()
    {
        // The same millimetre report is painted at screen and printer resolutions.
        QTest::addColumn<int>("dpi");
        QTest::newRow("96") << 96;
        QTest::newRow("300") << 300;
    }
    void paintsAtPhysicalSize()
    {
        QFETCH(int, dpi);
        Report r;
        r.unit = Unit::Millimetre;
        // 100 x 60 mm gives 378 x 227 px at 96 dpi and 1181 x 709 px at 300 dpi.
        r.paper = customPaper(100, 60);
        r.titleBand.height = 50;
        r.titleBand.add(Item::box(QRectF(10, 10, 50, 20)));
        // The box is expected at 10 mm from the corner, so the test relies on a default Report
        // having no margin.
        const QImage image = renderImage(layout(r)[0], dpi);
        QCOMPARE(image.size(), QSize(qRound(100 / 25.4 * dpi), qRound(60 / 25.4 * dpi)));
        const QRect ink = inkBox(image);
        const qreal perMm = dpi / 25.4;
        // About 37.8 px at 96 dpi and 118.1 px at 300 dpi; 2 px of slack for position and 4 for
        // size allow for the pen's width and rounding.
        QVERIFY2(qAbs(ink.left() - 10 * perMm) <= 2 && qAbs(ink.top() - 10 * perMm) <= 2
                     && qAbs(ink.width() - 50 * perMm) <= 4 && qAbs(ink.height() - 20 * perMm) <= 4,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height())));
    }

    // Text is painted in its laid-out rectangle at its laid-out size on a high-resolution device.
    void textPaintsInsideItsRectangle()
    {
        Report r;
        r.unit = Unit::Millimetre;
        r.paper = customPaper(100, 40);
        r.titleBand.height = 30;
        Item &label = r.titleBand.add(Item::label(QStringLiteral("HELLO WORLD"), QRectF(10, 10, 10, 10), serif(12)));
        label.autoSize = true;
        const Page page = layout(r)[0];
        const QRectF rect = page.items[0].rect;
        const qreal perMm = 300 / 25.4;
        // Renders at 300 dpi, so a drawing that ignored the device's resolution would land far
        // outside the rectangle scaled by about 11.8 px per mm.
        const QRect ink = inkBox(renderImage(page, 300));
        QVERIFY(!ink.isEmpty());
        // All ink lies within the laid-out rectangle, allowing 2 px for antialiasing.
        QVERIFY(ink.left() >= rect.left() * perMm - 2 && ink.right() <= rect.right() * perMm + 2);
        QVERIFY(ink.top() >= rect.top() * perMm - 2 && ink.bottom() <= rect.bottom() * perMm + 2);
        // The ink fills at least 85% of the width, so text painted too small would also fail.
        QVERIFY(ink.width() > rect.width() * perMm * 0.85);
    }

    void barcodeIsPaintedAsBars()
    {
        Report r;
        r.titleBand.height = 100;
        // The label covers x 20 to 524 and y 20 to 60; row 40 runs through the middle of the bars.
        r.titleBand.add(Item::barcode(QStringLiteral("12"), QRectF(20, 20, 504, 40)));
        const QImage image = renderImage(layout(r)[0], 96);
        const auto runs = darkRuns(image, 40);
        // Code 39 wraps the data in "*" start and stop characters; each character has five bars
        // and four spaces.
        QCOMPARE(runs.size(), 4 * 5);   // "*12*": five bars each
        // 4 characters of 15 modules and 3 gaps: 63 modules of 8 px. "*" is narrow bar, wide space,
        // narrow bar, narrow space, wide bar...
        QVERIFY(qAbs(runs[0].first - 20) <= 1);
        QVERIFY(qAbs(runs[0].second - 8) <= 1);
        // The first bar is 1 module (8 px) and the wide space after it 3 modules (24 px), so the
        // second bar begins at 20 + 8 + 24 = 52.
        QVERIFY(qAbs(runs[1].first - 52) <= 1);
        QVERIFY(qAbs(runs[1].second - 8) <= 1);
        QVERIFY(qAbs(runs[2].second - 24) <= 1);
        // The last bar ends at 20 + 504, so the bars span the whole width of the item.
        QVERIFY(qAbs(runs.last().first + runs.last().second - 524) <= 1);
    }

    void pdfPaper_data()
    {
        QTest::addColumn<QPageSize>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QSizeF>("points");
        // 210.06 x 101.6 mm = 595.44 x 288 points.
        QTest::newRow("check") << customPaper(210.06, 101.6) << QPageLayout::Portrait << QSizeF(595.44, 288);
        QTest::newRow("A4") << QPageSize(QPageSize::A4) << QPageLayout::Portrait << QSizeF(595.28, 841.89);
        // 14 x 8.5 inches at 72 points per inch.
        QTest::newRow("Legal landscape") << QPageSize(QPageSize::Legal) << QPageLayout::Landscape << QSizeF(1008, 612);
    }
    void pdfPaper()
    {
        QFETCH(QPageSize, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QSizeF, points);
        QTemporaryDir dir;
        Report r;
        r.title = QStringLiteral("Sample Check");
        r.paper = paper;
        r.orientation = orientation;
        // Margins in pixels, the unit a default Report appears to use here.
        r.margins = QMarginsF(9.6, 48, 9.6, 9.6);
        r.titleBand.height = 278;
        r.titleBand.add(Item::label(QStringLiteral("999,999,999.99"), QRectF(592, 80, 100, 20), serif(12))).autoSize = true;
        const QString file = dir.filePath(QStringLiteral("check.pdf"));
        // savePdf records one request of kind PdfFile with the target path before the file is
        // checked.
        const OutputResult result = PrintOutput::savePdf(layout(r), r.title, file);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Saving where asked gives no message to show; print, by contrast, tells where it wrote a
        // file.
        QVERIFY(result.message().isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every PDF file starts with this header.
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(PrintOutput::requests().size(), 1);
        QCOMPARE(PrintOutput::requests()[0].kind, PrintOutput::Kind::PdfFile);
        QCOMPARE(PrintOutput::requests()[0].file, file);

        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // Everything above holds without the tool; only the size and title checks are skipped.
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo is not installed");
        QProcess p;
        p.start(pdfinfo, {file});
        QVERIFY(p.waitForFinished(30000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        // The PDF keeps whole points.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // A margin of under one point for each side, since the file keeps whole points.
        QVERIFY2(qAbs(size.captured(1).toDouble() - points.width()) < 1
                     && qAbs(size.captured(2).toDouble() - points.height()) < 1,
                 qPrintable(size.captured(0)));
        // The report title becomes the PDF's title in the document information.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title: +Sample Check\n"))), qPrintable(info));
    }

    void linesAndPicturesPaint()
    {
        Report r;
        r.paper = customPaper(50, 50);
        r.titleBand.height = 150;
        Item &rule = r.titleBand.add(Item::line(QPointF(10, 20), QPointF(110, 20)));
        // 3 points at 96 dpi are 3 * 96 / 72 = 4 px.
        rule.lineWidth = 3;   // points: 4 pixels
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The 4 x 4 image is drawn stretched over the 40 x 30 rectangle.
        r.titleBand.add(Item::picture(red, QRectF(10, 40, 40, 30)));
        const QImage image = renderImage(layout(r)[0], 96);
        // The line is exactly 10 to 110 at row 20: its ends do not reach past the end points.
        QCOMPARE(darkRuns(image, 20), (QList<QPair<int, int>>{{10, 100}}));
        int thick = 0;
        // Counts the dark pixels of column 60 across the line.
        for (int y = 10; y < 30; ++y)
            thick += qGray(image.pixel(60, y)) < 128;
        QCOMPARE(thick, 4);
        // Inside the picture, which covers x 10 to 50 and y 40 to 70.
        QCOMPARE(image.pixelColor(30, 55), QColor(Qt::red));
        // Below the picture and right of it the page stays white, so it is not drawn past its
        // rectangle.
        QCOMPARE(image.pixelColor(30, 75), QColor(Qt::white));
        QCOMPARE(image.pixelColor(55, 55), QColor(Qt::white));
    }

    // Without a printer, "print" writes a PDF into the folder given, and says where.
    void printWithoutPrinterWritesPdf()
    {
        QTemporaryDir dir;
        // A nested folder that does not exist yet; print is expected to create it.
        const QString folder = dir.filePath(QStringLiteral("printed/reports"));
        const QList<Page> pages = layout(rowsReport(100));
        // Test mode reports no printer unless setTestPrinter turns one on.
        QVERIFY(!PrintOutput::hasPrinter());
        const OutputResult result = PrintOutput::print(pages, QStringLiteral("Report of Checks: 03/2024"), folder);
        QVERIFY2(result.ok, qPrintable(result.error));
        // ":" and "/" in the title become "_" in the file name, and a time stamp follows the
        // title.
        QVERIFY(result.pdfFile.startsWith(folder + QStringLiteral("/Report of Checks_ 03_2024 ")));
        QVERIFY(result.pdfFile.endsWith(QStringLiteral(".pdf")));
        // The message names the file with the platform's separators.
        QVERIFY(result.message().contains(QDir::toNativeSeparators(result.pdfFile)));
        QFile f(result.pdfFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(PrintOutput::requests().size(), 1);
        // The request is recorded as a print job, with the file it fell back to.
        QCOMPARE(PrintOutput::requests()[0].kind, PrintOutput::Kind::Printer);
        QCOMPARE(PrintOutput::requests()[0].pages.size(), pages.size());
        QCOMPARE(PrintOutput::requests()[0].file, result.pdfFile);

        // A second print in the same second gets a name of its own.
        const OutputResult again = PrintOutput::print(pages, QStringLiteral("Report of Checks: 03/2024"), folder);
        QVERIFY(again.ok);
        // Both files exist afterwards: the second does not overwrite the first.
        QVERIFY(again.pdfFile != result.pdfFile);
        QVERIFY(QFile::exists(result.pdfFile) && QFile::exists(again.pdfFile));

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        const QString text = pdfText(result.pdfFile);
        QVERIFY2(text.contains(QStringLiteral("Page 1 of 3")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Row 0")));
        QVERIFY(text.contains(QStringLiteral("Row 99")));
        QVERIFY(text.contains(QStringLiteral("in 3 sheet(s), sheet 3")));
        // pdftotext ends each page with a form feed, so three of them mean three pages.
        QCOMPARE(text.count(QLatin1Char('\f')), 3);
    }

    void printFailuresAreReported()
    {
        QTemporaryDir dir;
        const QList<Page> pages = layout(rowsReport(1));
        // An empty folder is refused with a message, writing nothing.
        OutputResult noFolder = PrintOutput::print(pages, QStringLiteral("R"), QString());
        QVERIFY(!noFolder.ok);
        QVERIFY(!noFolder.message().isEmpty());
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A path that names a file cannot serve as a folder; the error names that path.
        const OutputResult notAFolder = PrintOutput::print(pages, QStringLiteral("R"), blocker.fileName());
        QVERIFY(!notAFolder.ok);
        QVERIFY(notAFolder.error.contains(blocker.fileName()));
        // Unlike print, savePdf does not create missing folders; it fails and names the file.
        const OutputResult badFile = PrintOutput::savePdf(pages, QStringLiteral("R"), dir.filePath(QStringLiteral("no/such/x.pdf")));
        QVERIFY(!badFile.ok);
        QVERIFY(badFile.error.contains(QStringLiteral("x.pdf")));
    }

    void printWithPrinterInTestModePrintsNothing()
    {
        QTemporaryDir dir;
        // With a test printer, print goes to it and writes no PDF, as the empty folder shows.
        PrintOutput::setTestPrinter(true);
        const OutputResult result = PrintOutput::print(layout(rowsReport(3)), QStringLiteral("R"), dir.path());
        QVERIFY(result.ok);
        QVERIFY(result.pdfFile.isEmpty());
        QVERIFY(result.message().isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(PrintOutput::requests().size(), 1);
        QCOMPARE(PrintOutput::requests()[0].kind, PrintOutput::Kind::Printer);
    }

    void previewInTestModeOpensNoWindow()
    {
        // 60 rows make two pages: 46 and 14.
        const QList<Page> pages = layout(rowsReport(60));
        PrintOutput::preview(pages, QStringLiteral("Rows"), PrintOutput::Zoom::WholePage, QString());
        QCOMPARE(PrintOutput::requests().size(), 1);
        const PrintOutput::Request request = PrintOutput::requests()[0];
        QCOMPARE(request.kind, PrintOutput::Kind::Preview);
        QCOMPARE(request.zoom, PrintOutput::Zoom::WholePage);
        QCOMPARE(request.title, QStringLiteral("Rows"));
        // The request holds the laid-out pages, with page fields already filled.
        QCOMPARE(request.pages.size(), 2);
        QCOMPARE(only(request.pages[0], QStringLiteral("page")).text, QStringLiteral("Page 1 of 2"));
        // In test mode preview only records the request; no top-level widget is shown.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
    }

    void previewWindow_data()
    {
        QTest::addColumn<PrintOutput::Zoom>("zoom");
        QTest::addColumn<int>("zoomMode");
        // The dialog maps each Zoom to one of the preview widget's zoom modes.
        QTest::newRow("page width") << PrintOutput::Zoom::PageWidth << int(QPrintPreviewWidget::FitToWidth);
        QTest::newRow("whole page") << PrintOutput::Zoom::WholePage << int(QPrintPreviewWidget::FitInView);
    }
    void previewWindow()
    {
        QFETCH(PrintOutput::Zoom, zoom);
        QFETCH(int, zoomMode);
        QTemporaryDir dir;
        const QList<Page> pages = layout(rowsReport(100));
        // The dialog gets the folder that its print button writes into when no printer is
        // available.
        PreviewDialog dialog(pages, QStringLiteral("Rows"), zoom, dir.path());
        // Where nothing maximises it, it still opens over most of the screen, not at the height
        // of its tool bar.
        const QRect area = dialog.screen()->availableGeometry();
        // The dialog has been given a size before it is shown.
        QVERIFY(dialog.testAttribute(Qt::WA_Resized));
        // At least 90% of the screen's free area, less one pixel for integer division.
        QVERIFY(dialog.height() >= area.height() * 9 / 10 - 1);
        QVERIFY(dialog.width() >= area.width() * 9 / 10 - 1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.windowState() & Qt::WindowMaximized);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Rows"));

        auto *view = dialog.findChild<QPrintPreviewWidget *>(QStringLiteral("preview"));
        QVERIFY(view);
        QCOMPARE(int(view->zoomMode()), zoomMode);
        // QTRY_COMPARE processes events until the preview reports three pages or it times out.
        QTRY_COMPARE(view->pageCount(), 3);
        auto *pageLabel = dialog.findChild<QLabel *>(QStringLiteral("lblPage"));
        QCOMPARE(pageLabel->text(), QStringLiteral("Page 1 of 3"));
        dialog.findChild<QToolButton *>(QStringLiteral("btnLastPage"))->click();
        // The current page changes at once; the label below may follow later, so it is polled.
        QCOMPARE(view->currentPage(), 3);
        QTRY_COMPARE(pageLabel->text(), QStringLiteral("Page 3 of 3"));

        auto *print = dialog.findChild<QToolButton *>(QStringLiteral("btnPrint"));
        QCOMPARE(print->text(), QStringLiteral("Print"));
        // Without a printer in this test, print writes a PDF into the dialog's folder and records
        // one request.
        print->click();
        QCOMPARE(PrintOutput::requests().size(), 1);
        const QString written = PrintOutput::requests()[0].file;
        QVERIFY(QFile::exists(written));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblStatus"))->text().contains(QDir::toNativeSeparators(written)));

        QString suggested;
        const QString chosen = dir.filePath(QStringLiteral("mine"));
        // Stands in for the file dialog: records the suggested name and returns a name without an
        // extension.
        PrintOutput::setFileNameAsker([&](QWidget *, const QString &s) {
            suggested = s;
            return chosen;
        });
        auto *save = dialog.findChild<QToolButton *>(QStringLiteral("btnSavePdf"));
        QCOMPARE(save->text(), QStringLiteral("Save as PDF"));
        save->click();
        // The suggestion is the report title plus ".pdf" in the dialog's folder.
        QCOMPARE(suggested, dir.filePath(QStringLiteral("Rows.pdf")));
        // ".pdf" is added to a chosen name that lacks it.
        QVERIFY(QFile::exists(chosen + QStringLiteral(".pdf")));
        QCOMPARE(PrintOutput::requests().last().kind, PrintOutput::Kind::PdfFile);
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblStatus"))->text().contains(QStringLiteral("mine.pdf")));
    }
};

// Creates the QApplication the dialogs and painting need and runs every private slot as a test.
QTEST_MAIN(TestPrintEngine)
#include "tst_print_engine.moc"
