// The report kit's rules: fitted cells, column headings on every page, "Page n of N" and a total that
// never stands alone on its page.
#include "print/Report.h"

#include <QApplication>
#include <QtTest>

using namespace print;

namespace {

// Both the report items and the test's own expected widths are measured with this font, so the
// test decides "too wide" with the same measure that layout uses.
QFont arial(qreal points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

// A one-row report in millimetres with two neighbouring cells, "left" (30 mm) and "right".
Report twoCells(const QString &leftText, qreal points)
{
    Report r;
    r.unit = Unit::Millimetre;
    r.margins = QMarginsF(10, 10, 10, 10);
    // The kit is applied after unit and margins are set and before any band is filled, the same
    // order rowsReport uses; withoutTheKitTextIsLeftAsDesigned switches its text fitting back off
    // through fitText.
    useReportKit(r);
    r.detail.height = 5;
    // "left" spans x 0 to 30 mm and "right" starts at exactly 30 mm, so the two cells touch with
    // no gap and any widening of "left" would overlap "right".
    r.detail.add(Item::label({}, {0, 0, 30, 4.5}, arial(points))).name = QStringLiteral("left");
    r.detail.add(Item::label({}, {30, 0, 40, 4.5}, arial(points))).name = QStringLiteral("right");
    // "below" starts at 4.5 mm, right under the first line of both cells, so a wrapped "left" has
    // to push it down.
    r.detail.add(Item::label({}, {0, 4.5, 70, 4}, arial(points))).name = QStringLiteral("below");
    r.rowCount = 1;
    // leftText is captured by value because the lambda outlives this function inside the returned
    // Report; the row index is ignored since rowCount is 1.
    r.fillRow = [leftText](int, Band &band) {
        band.item(QStringLiteral("left"))->caption = leftText;
        band.item(QStringLiteral("right"))->caption = QStringLiteral("RC-01");
        band.item(QStringLiteral("below"))->caption = QStringLiteral("next line");
    };
    return r;
}

// A report of numbered rows with a title band, column heads, a summary and a page footer.
Report rowsReport(int rows, bool ownPageNumber = false)
{
    Report r;
    r.title = QStringLiteral("Rows");
    r.unit = Unit::Millimetre;
    // The bottom margin of 9 mm is the limit that pageOfPagesAtTheFoot checks the page number
    // against.
    r.margins = QMarginsF(10, 12, 10, 9);
    useReportKit(r);
    r.titleBand.height = 12;
    r.titleBand.add(Item::label(QStringLiteral("THE TITLE"), {0, 0, 100, 6}, arial(12))).name =
        QStringLiteral("title");
    r.columnHeader.height = 6;
    r.columnHeader.add(Item::label(QStringLiteral("Row"), {0, 0, 40, 5}, arial(8))).name = QStringLiteral("head");
    // With ownPageNumber the page header carries its own {page} field, marked for substitution by
    // pageFields; the kit is then expected to add no page number of its own.
    if (ownPageNumber)
        r.pageHeader.add(Item::label(QStringLiteral("Sheet No. {page}"), {120, 0, 60, 5}, arial(8))).pageFields =
            true;
    r.pageHeader.height = 6;
    r.detail.height = 5;
    r.detail.add(Item::label({}, {0, 0, 40, 5}, arial(8))).name = QStringLiteral("row");
    r.summary.height = 9;
    r.summary.add(Item::label(QStringLiteral("TOTAL"), {0, 2, 40, 5}, arial(8))).name = QStringLiteral("total");
    r.pageFooter.height = 10;
    r.pageFooter.add(Item::label(QStringLiteral("certified"), {0, 2, 60, 5}, arial(8)));
    r.rowCount = rows;
    // Rows are numbered from 1, so the last row's text equals the row count, which
    // totalNeverAloneOnItsPage checks.
    r.fillRow = [](int i, Band &band) { band.item(QStringLiteral("row"))->caption = QString::number(i + 1); };
    return r;
}

// Measures every laid-out line in the item's final font and returns the widest, or 0 when the item
// has no lines.
qreal widestLine(const PlacedItem &p, Unit unit)
{
    qreal w = 0;
    for (const QString &line : p.lines)
        w = qMax(w, textWidth(line, p.font, unit));
    return w;
}

// at() asserts when pageIndex is out of range, so the layout a caller passes must have that many
// pages.
int rowsPerPage(int pageIndex, const QList<Page> &pages)
{
    return int(pages.at(pageIndex).named(QStringLiteral("row")).size());
}

} // namespace

class TestPrintKit : public QObject {
    Q_OBJECT
private slots:
    void cellTextStaysInItsCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("fits") << QStringLiteral("DV-2026-12");
        QTest::newRow("an amount of 999,999,999.99 shrinks") << QStringLiteral("999,999,999,999.99");
        QTest::newRow("a 25-character voucher number") << QStringLiteral("DV-2026-12-000123-ABCDEFG");
        QTest::newRow("a 100-character payee wraps")
            << QStringLiteral("JUAN DELA CRUZ CONSTRUCTION AND GENERAL MERCHANDISE SUPPLY CORPORATION OF THE "
                              "PROVINCE OF NUEVA ECIJA");
        QTest::newRow("one unbroken word wraps anywhere") << QString(60, QLatin1Char('W'));
    }
    void cellTextStaysInItsCell()
    {
        QFETCH(QString, text);
        // The rule: shrink when the text is wider than the cell, wrap when it is wider even at 6 pt.
        const qreal room = 30 * 0.98;
        const bool shrinks = textWidth(text, arial(9), Unit::Millimetre) > room;
        // wraps is true only when the text is wider than 29.4 mm even at kMinFitPoints, so every
        // case that wraps also counts as shrinking.
        const bool wraps = textWidth(text, arial(kMinFitPoints), Unit::Millimetre) > room;
        const QList<Page> pages = layout(twoCells(text, 9));
        QCOMPARE(pages.size(), 1);
        const PlacedItem left = pages[0].named(QStringLiteral("left")).first();
        const PlacedItem right = pages[0].named(QStringLiteral("right")).first();
        const PlacedItem below = pages[0].named(QStringLiteral("below")).first();
        // Spaces are removed before comparing, because wrapping may drop the spaces where lines
        // break; the check still catches any other character that is lost or doubled.
        QCOMPARE(left.lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        // The 1e-6 tolerance absorbs floating-point rounding in the width sums.
        QVERIFY2(widestLine(left, Unit::Millimetre) <= left.rect.width() + 1e-6,
                 qPrintable(QStringLiteral("%1 mm in %2 mm").arg(widestLine(left, Unit::Millimetre)).arg(left.rect.width())));
        // For example, "DV-2026-12" fits at 9 pt, so it stays on one line at 9 pt, while the 60
        // W's are too wide even at the minimum size and must wrap.
        QCOMPARE(left.lines.size() > 1, wraps);
        if (!wraps)
            QCOMPARE(left.font.pointSizeF() < 9, shrinks);   // one line, as large as fits
        QVERIFY(left.font.pointSizeF() >= kMinFitPoints);
        // Never over the neighbour, and what lay below the cell moves down clear of it.
        QVERIFY(!left.rect.intersects(right.rect));
        // Whatever lay under the cell must start no higher than the bottom of the cell's last
        // wrapped line.
        QVERIFY(below.rect.top() >= left.rect.top() + left.lines.size() * left.lineHeight - 1e-6);
        QVERIFY(left.rect.height() >= left.lines.size() * left.lineHeight - 1e-6);
        // Fitting one cell must leave its neighbour's font untouched.
        QCOMPARE(right.font.pointSizeF(), 9.0);
    }

    void withoutTheKitTextIsLeftAsDesigned()
    {
        // The same 60 W's that wrap under the kit must stay on one line at 9 pt once fitText is
        // off.
        Report r = twoCells(QString(60, QLatin1Char('W')), 9);
        r.fitText = false;
        const PlacedItem left = layout(r)[0].named(QStringLiteral("left")).first();
        QCOMPARE(left.font.pointSizeF(), 9.0);
        QCOMPARE(left.lines.size(), 1);
    }

    void columnHeadingsOnEveryPage()
    {
        // 150 rows of 5 mm are asserted to need at least three pages, so the heading is checked on
        // more than one continuation page.
        const QList<Page> pages = layout(rowsReport(150));
        QVERIFY(pages.size() >= 3);
        for (const Page &page : pages) {
            const QList<PlacedItem> heads = page.named(QStringLiteral("head"));
            QCOMPARE(heads.size(), 1);
            const QList<PlacedItem> rows = page.named(QStringLiteral("row"));
            if (!rows.isEmpty())
                QVERIFY(heads[0].rect.bottom() <= rows[0].rect.top() + 1e-6);
        }
        // On the first page under the title, on the others at the top of the content.
        QVERIFY(pages[0].named(QStringLiteral("head"))[0].rect.top()
                >= pages[0].named(QStringLiteral("title"))[0].rect.bottom());
        // Later pages have no title band above the heading, so their heading sits higher than the
        // one on the first page.
        QVERIFY(pages[1].named(QStringLiteral("head"))[0].rect.top() < pages[0].named(QStringLiteral("head"))[0].rect.top());
    }

    void pageOfPagesAtTheFoot_data()
    {
        QTest::addColumn<bool>("ownPageNumber");
        QTest::newRow("added") << false;
        QTest::newRow("the report's own page number is kept") << true;
    }
    void pageOfPagesAtTheFoot()
    {
        QFETCH(bool, ownPageNumber);
        const QList<Page> pages = layout(rowsReport(150, ownPageNumber));
        for (const Page &page : pages) {
            // kPageOfPagesName names the item the kit adds for "Page n of N".
            const QList<PlacedItem> numbers = page.named(QLatin1String(kPageOfPagesName));
            if (ownPageNumber) {
                QVERIFY(numbers.isEmpty());
                QVERIFY(page.texts().contains(QStringLiteral("Sheet No. %1").arg(page.number)));
                continue;
            }
            QCOMPARE(numbers.size(), 1);
            QCOMPARE(numbers[0].text, QStringLiteral("Page %1 of %2").arg(page.number).arg(pages.size()));
            // Inside the margins and below everything else on the page.
            QVERIFY(numbers[0].rect.bottom() <= page.size().height() - 9 + 1e-6);
            for (const PlacedItem &item : page.items)
                if (item.name != QLatin1String(kPageOfPagesName))
                    QVERIFY(item.rect.bottom() <= numbers[0].rect.top() + 1e-6);
        }
    }

    void totalNeverAloneOnItsPage()
    {
        // The number of rows that fill the first page, then row counts around each page boundary.
        const QList<Page> probe = layout(rowsReport(300));
        const int first = rowsPerPage(0, probe);
        const int second = rowsPerPage(1, probe);
        // These counts sit within two rows of where the rows exactly fill one or two pages, where
        // the summary is most likely to spill onto a page of its own.
        for (int rows : {first - 2, first - 1, first, first + 1, first + 2, first + second - 1, first + second,
                         first + second + 1}) {
            const QList<Page> pages = layout(rowsReport(rows));
            const Page &last = pages.last();
            // The last page must still hold at least one row, so the total is never carried over
            // alone; the row count is printed if this fails.
            QVERIFY2(!last.named(QStringLiteral("row")).isEmpty(), qPrintable(QString::number(rows)));
            QCOMPARE(last.named(QStringLiteral("total")).size(), 1);
            // Every row once, in order.
            QStringList seen;
            for (const Page &page : pages)
                for (const PlacedItem &item : page.named(QStringLiteral("row")))
                    seen << item.text;
            QCOMPARE(seen.size(), rows);
            QCOMPARE(seen.last(), QString::number(rows));
            // The total has to follow the last row on the same page, not sit above it.
            QCOMPARE(last.named(QStringLiteral("total"))[0].rect.top() >= last.named(QStringLiteral("row")).last().rect.bottom() - 1e-6, true);
        }
    }
};

// Runs each private slot in order, with each _data slot supplying the rows for the test of the
// same name.
QTEST_MAIN(TestPrintKit)
#include "tst_print_kit.moc"
