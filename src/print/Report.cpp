#include "print/Report.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace print {

namespace {

constexpr qreal kMmPerInch = 25.4;
constexpr qreal kPixelsPerInch = 96.0;

// Every measurement is taken on this device: an image of 96 dots per inch, so that text widths do
// not depend on the screen of the workstation.
const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kPixelsPerInch / kMmPerInch * 1000.0);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Pixel sizes are taken as 1/96-inch pixels; everything after this works in points.
QFont pointFont(QFont font)
{
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / kPixelsPerInch);
    return font;
}

QStringList paragraphs(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

qreal widthPx(const QString &text, const QFont &font)
{
    return QFontMetricsF(font, &measureDevice()).horizontalAdvance(text);
}

QStringList wrapPx(const QString &text, const QFont &font, qreal width)
{
    QStringList lines;
    for (const QString &paragraph : paragraphs(text)) {
        if (paragraph.isEmpty() || width <= 0) {
            lines << paragraph;
            continue;
        }
        QTextLayout textLayout(paragraph, font, &measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        textLayout.setTextOption(option);
        textLayout.beginLayout();
        QStringList broken;
        for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
            line.setLineWidth(width);
            broken << paragraph.mid(line.textStart(), line.textLength());
        }
        textLayout.endLayout();
        // The blanks at a soft break belong to neither line.
        for (int i = 0; i + 1 < broken.size(); ++i) {
            while (broken[i].endsWith(QLatin1Char(' ')))
                broken[i].chop(1);
        }
        lines << broken;
    }
    return lines;
}

bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    constexpr qreal kHair = 1e-6;   // a vertical line has no width but still stands in the way
    const qreal left = qMax(a.left(), b.left());
    const qreal right = qMin(qMax(a.right(), a.left() + kHair), qMax(b.right(), b.left() + kHair));
    return right - left > 0;
}

// One laid-out band: its items relative to the band's top-left corner, and its final height.
struct LaidBand {
    QList<PlacedItem> items;
    qreal height = 0;
};

bool printsPageNumber(const Band &band)
{
    return std::any_of(band.items.cbegin(), band.items.cend(), [](const Item &item) {
        return item.enabled && item.kind == ItemKind::Label && item.pageFields
               && item.caption.contains(QLatin1String(kPageNumber));
    });
}

// The kit's "Page n of N" at the foot of a page.
Band pageOfPagesBand(const Report &r, qreal width)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    const qreal gap = convert(1.5, Unit::Millimetre, r.unit);
    const qreal height = lineHeight(font, r.unit);
    Band band;
    Item &label = band.add(Item::label(QStringLiteral("Page {page} of {pages}"), QRectF(0, gap, width, height), font,
                                       Qt::AlignHCenter));
    label.name = QLatin1String(kPageOfPagesName);
    label.pageFields = true;
    band.height = gap + height;
    return band;
}

class Paginator {
public:
    explicit Paginator(const Report &report) : r(report)
    {
        if (r.pageOfPages) {
            const bool own = printsPageNumber(r.titleBand) || printsPageNumber(r.pageHeader)
                             || printsPageNumber(r.columnHeader) || printsPageNumber(r.detail)
                             || printsPageNumber(r.summary) || printsPageNumber(r.pageFooter);
            if (!own)
                pageNumbers = pageOfPagesBand(r, 0);   // its width is the page's, set per page
        }
    }

    QList<Page> run(int pageCount)
    {
        total = pageCount;
        usedPageCount = false;
        pages.clear();
        startPage();
        if (active(r.titleBand)) {
            placeFlowing(r.titleBand);
            if (active(r.columnHeader))
                placeFlowing(r.columnHeader);
        }
        for (int row = 0; row < r.rowCount; ++row) {
            Band band = r.detail;
            if (r.fillRow)
                r.fillRow(row, band);
            if (active(band))
                placeFlowing(band, BandKind::Row);
        }
        if (active(r.summary))
            placeFlowing(r.summary, BandKind::Summary);
        finishPage();
        return pages;
    }

    bool pageCountUsed() const { return usedPageCount; }

private:
    static constexpr qreal kTolerance = 1e-6;

    static bool active(const Band &band)
    {
        if (!band.enabled)
            return false;
        return band.height > 0
               || std::any_of(band.items.cbegin(), band.items.cend(),
                              [](const Item &item) { return item.enabled; });
    }

    qreal px(qreal unitsValue) const { return convert(unitsValue, r.unit, Unit::Pixel); }
    qreal units(qreal pixels) const { return convert(pixels, Unit::Pixel, r.unit); }

    QString fillPageFields(const Item &item)
    {
        if (!item.pageFields)
            return item.caption;
        QString text = item.caption;
        if (text.contains(QLatin1String(kPageCount)))
            usedPageCount = true;
        text.replace(QLatin1String(kPageNumber), QString::number(pageNumber));
        text.replace(QLatin1String(kPageCount), QString::number(total));
        return text;
    }

    PlacedItem placeItem(const Item &item)
    {
        PlacedItem p;
        p.kind = item.kind;
        p.name = item.name;
        p.rect = item.rect;
        p.font = pointFont(item.font);
        p.color = item.color;
        p.alignment = item.alignment & Qt::AlignHorizontal_Mask;
        p.lineWidth = item.lineWidth;
        p.image = item.image;
        p.text = item.caption;
        if (item.kind != ItemKind::Label)
            return p;

        p.text = fillPageFields(item);
        if (item.autoSize) {
            qreal widest = 0;
            for (const QString &line : paragraphs(p.text))
                widest = qMax(widest, widthPx(line, p.font));
            const qreal width = units(widest);
            if (p.alignment & Qt::AlignRight)
                p.rect.setLeft(p.rect.right() - width);
            else if (p.alignment & Qt::AlignHCenter)
                p.rect.setLeft(p.rect.center().x() - width / 2);
            p.rect.setWidth(width);
        }
        p.lineHeight = units(QFontMetricsF(p.font, &measureDevice()).height());
        p.lines = item.wordWrap ? wrapPx(p.text, p.font, px(p.rect.width())) : paragraphs(p.text);
        if (r.fitText && !item.autoSize && !item.wordWrap)
            fit(p);
        if (item.wordWrap || p.lines.size() > paragraphs(p.text).size())
            p.rect.setHeight(qMax(p.rect.height(), p.lines.size() * p.lineHeight));
        return p;
    }

    // The kit's rule for a label: text wider than its rectangle shrinks, down to kMinFitPoints;
    // when even that is too wide it wraps, at the largest size that needs one line more than the
    // text has paragraphs (or at the smallest size, on as many lines as it takes).
    void fit(PlacedItem &p) const
    {
        // A little room for rounding between measuring at 96 dots per inch and printing.
        const qreal room = px(qAbs(p.rect.width())) * 0.98;
        const QStringList paras = paragraphs(p.text);
        const auto widest = [&paras](const QFont &f) {
            qreal w = 0;
            for (const QString &line : paras)
                w = qMax(w, widthPx(line, f));
            return w;
        };
        const qreal original = p.font.pointSizeF();
        if (room <= 0 || original <= 0 || widest(p.font) <= room)
            return;
        QFont f = p.font;
        const auto use = [&](qreal size, const QStringList &lines) {
            f.setPointSizeF(size);
            p.font = f;
            p.lines = lines;
            p.lineHeight = units(QFontMetricsF(f, &measureDevice()).height());
        };
        constexpr qreal kStep = 0.25;
        const qreal smallest = qMin(original, kMinFitPoints);
        // Shrinking: start near the size the width asks for and step down until it fits.
        f.setPointSizeF(original);
        qreal size = qMax(smallest, std::floor(original * room / widest(f) / kStep) * kStep);
        for (; size >= smallest - 1e-9; size -= kStep) {
            f.setPointSizeF(size);
            if (widest(f) <= room) {
                use(size, paras);
                return;
            }
        }
        // Wrapping.
        for (size = original; size >= smallest - 1e-9; size -= kStep) {
            f.setPointSizeF(size);
            const QStringList lines = wrapPx(p.text, f, room);
            if (lines.size() <= paras.size() + 1) {
                use(size, lines);
                return;
            }
        }
        f.setPointSizeF(smallest);
        use(smallest, wrapPx(p.text, f, room));
    }

    // Lays out one band: grown labels move the items below them that they would overlap, just
    // far enough to clear them, and the band grows by as much as its lowest edge moved down (so it
    // keeps its space below the items).
    LaidBand layBand(const Band &band)
    {
        struct Entry {
            PlacedItem placed;
            QRectF original;   // normalised, before growing and moving
        };
        QList<Entry> entries;
        for (const Item &item : band.items) {
            if (item.enabled)
                entries.append({placeItem(item), item.rect.normalized()});
        }
        // Top to bottom, so that a moved item moves the ones below it in turn.
        QList<int> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&entries](int a, int b) {
            return entries[a].original.top() < entries[b].original.top();
        });

        qreal lowestBefore = 0;
        qreal lowestAfter = 0;
        for (int k = 0; k < order.size(); ++k) {
            Entry &entry = entries[order[k]];
            qreal shift = 0;
            for (int i = 0; i < k; ++i) {
                const Entry &upper = entries[order[i]];
                const QRectF above = upper.placed.rect.normalized();
                if (upper.original.bottom() <= entry.original.top() + kTolerance
                    && overlapsHorizontally(above, entry.placed.rect.normalized()))
                    shift = qMax(shift, above.bottom() - entry.original.top());
            }
            entry.placed.rect.translate(0, shift);
            lowestBefore = qMax(lowestBefore, entry.original.bottom());
            lowestAfter = qMax(lowestAfter, entry.placed.rect.normalized().bottom());
        }
        LaidBand laid;
        laid.height = band.height + qMax(0.0, lowestAfter - lowestBefore);
        for (const Entry &e : entries)
            laid.items.append(e.placed);
        return laid;
    }

    enum class BandKind { Other, Row, Summary };

    // Places a band below the last one, on a new page when it does not fit above the footer (a band
    // taller than a whole page goes on a page of its own and runs over the footer). With the kit, a
    // summary that does not fit takes the page's last row with it, when the page keeps another.
    void placeFlowing(const Band &band, BandKind kind = BandKind::Other)
    {
        LaidBand laid = layBand(band);
        if (y + laid.height > limit + kTolerance && y > contentTop + kTolerance) {
            if (kind == BandKind::Summary && r.keepTotalWithRows && rowsOnPage >= 2) {
                current.items.resize(lastRowItems);
                y = lastRowY;
                finishPage();
                startPage();
                placeFlowing(lastRow, BandKind::Row);
                placeFlowing(band, BandKind::Other);
                return;
            }
            finishPage();
            startPage();
            laid = layBand(band);   // again, for the new page's number
        }
        if (kind == BandKind::Row) {
            lastRow = band;
            lastRowItems = current.items.size();
            lastRowY = y;
            ++rowsOnPage;
        }
        place(laid, band.frame);
    }

    void place(const LaidBand &band, bool frame)
    {
        const QPointF origin(r.margins.left(), y);
        for (PlacedItem item : band.items) {
            item.rect.translate(origin);
            current.items.append(item);
        }
        if (frame) {
            PlacedItem box;
            box.kind = ItemKind::Box;
            box.rect = QRectF(origin, QSizeF(bandWidth(), band.height));
            current.items.append(box);
        }
        y += band.height;
    }

    qreal bandWidth() const { return pageSize.width() - r.margins.left() - r.margins.right(); }

    void startPage()
    {
        pageNumber = pages.size() + 1;
        current = Page();
        current.number = pageNumber;
        current.unit = r.unit;
        current.paper = r.paper;
        current.orientation = r.orientation;
        pageSize = current.size();

        footer = LaidBand();
        if (active(r.pageFooter))
            footer = layBand(r.pageFooter);
        numbers = LaidBand();
        if (!pageNumbers.items.isEmpty()) {
            Band band = pageNumbers;
            band.items.first().rect.setWidth(bandWidth());
            numbers = layBand(band);
        }
        limit = pageSize.height() - r.margins.bottom() - footer.height - numbers.height;
        rowsOnPage = 0;

        y = r.margins.top();
        if (active(r.pageHeader))
            place(layBand(r.pageHeader), r.pageHeader.frame);
        if (active(r.columnHeader) && (pageNumber > 1 || !active(r.titleBand)))
            place(layBand(r.columnHeader), r.columnHeader.frame);
        contentTop = y;
    }

    void finishPage()
    {
        y = limit;
        if (active(r.pageFooter))
            place(footer, r.pageFooter.frame);
        if (!numbers.items.isEmpty())
            place(numbers, false);
        pages.append(current);
    }

    const Report &r;
    Band pageNumbers;    // the kit's "Page n of N", when the report prints no page number
    QList<Page> pages;
    Page current;
    QSizeF pageSize;
    LaidBand footer;
    LaidBand numbers;
    Band lastRow;        // the last row placed, its first item and its top, to move it with the total
    qsizetype lastRowItems = 0;
    qreal lastRowY = 0;
    int rowsOnPage = 0;
    int pageNumber = 0;
    int total = 0;
    bool usedPageCount = false;
    qreal y = 0;
    qreal limit = 0;
    qreal contentTop = 0;
};

} // namespace

qreal convert(qreal value, Unit from, Unit to)
{
    if (from == to)
        return value;
    return from == Unit::Pixel ? value * kMmPerInch / kPixelsPerInch
                               : value * kPixelsPerInch / kMmPerInch;
}

QPageSize customPaper(qreal widthMm, qreal heightMm)
{
    return QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

Item Item::label(const QString &caption, const QRectF &rect, const QFont &font,
                 Qt::Alignment alignment)
{
    Item item;
    item.caption = caption;
    item.rect = rect;
    item.font = font;
    item.alignment = alignment;
    return item;
}

Item Item::line(const QPointF &from, const QPointF &to)
{
    Item item;
    item.kind = ItemKind::Line;
    item.rect = QRectF(from, to);
    return item;
}

Item Item::box(const QRectF &rect)
{
    Item item;
    item.kind = ItemKind::Box;
    item.rect = rect;
    return item;
}

Item Item::picture(const QImage &image, const QRectF &rect)
{
    Item item;
    item.kind = ItemKind::Image;
    item.image = image;
    item.rect = rect;
    return item;
}

Item Item::barcode(const QString &data, const QRectF &rect)
{
    Item item;
    item.kind = ItemKind::Barcode;
    item.caption = data;
    item.rect = rect;
    return item;
}

Item &Band::add(const Item &item)
{
    items.append(item);
    return items.last();
}

Item &Band::addLabel(const QString &caption, const QRectF &rect, const QFont &font, Qt::Alignment alignment,
                     const QString &name)
{
    Item &item = add(Item::label(caption, rect, font, alignment));
    item.name = name;
    return item;
}

Item *Band::item(const QString &name)
{
    for (Item &i : items) {
        if (i.name == name)
            return &i;
    }
    return nullptr;
}

const Item *Band::item(const QString &name) const
{
    return const_cast<Band *>(this)->item(name);
}

QSizeF Page::size() const
{
    QSizeF mm = paper.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        mm.transpose();
    return QSizeF(convert(mm.width(), Unit::Millimetre, unit),
                  convert(mm.height(), Unit::Millimetre, unit));
}

QList<PlacedItem> Page::named(const QString &name) const
{
    QList<PlacedItem> found;
    for (const PlacedItem &item : items) {
        if (item.name == name)
            found.append(item);
    }
    return found;
}

QStringList Page::texts() const
{
    QStringList found;
    for (const PlacedItem &item : items) {
        if (item.kind == ItemKind::Label)
            found.append(item.text);
    }
    return found;
}

void useReportKit(Report &r)
{
    r.fitText = true;
    r.pageOfPages = true;
    r.keepTotalWithRows = true;
}

QList<Page> layout(const Report &report)
{
    Paginator paginator(report);
    int count = 1;
    QList<Page> pages = paginator.run(count);
    // Filling in the count can change text widths and so, rarely, the pagination: run again until
    // the count printed is the count of pages (a few passes settle it).
    for (int pass = 0; pass < 4 && paginator.pageCountUsed() && pages.size() != count; ++pass) {
        count = int(pages.size());
        pages = paginator.run(count);
    }
    return pages;
}

qreal textWidth(const QString &text, const QFont &font, Unit unit)
{
    return convert(widthPx(text, pointFont(font)), Unit::Pixel, unit);
}

qreal lineHeight(const QFont &font, Unit unit)
{
    return convert(QFontMetricsF(pointFont(font), &measureDevice()).height(), Unit::Pixel, unit);
}

QStringList wrapText(const QString &text, const QFont &font, qreal width, Unit unit)
{
    return wrapPx(text, pointFont(font), convert(width, unit, Unit::Pixel));
}

QFont arialFont(qreal points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace print
