#pragma once
// The banded report engine: a report is described as bands of items, laid out into pages of placed
// items, and the pages are then painted (Render.h) or sent to the preview, a printer or a PDF file
// (PrintOutput.h). Layout never paints, so tests can assert on positions and texts.
//
//   print::Report r;
//   r.title = "Report of Checks";
//   r.unit = print::Unit::Millimetre;              // or Unit::Pixel (1/96 inch)
//   r.paper = QPageSize(QPageSize::A4);            // or print::customPaper(210.06, 101.6)
//   r.margins = QMarginsF(9.9, 9.9, 9.9, 9.9);     // left, top, right, bottom in r.unit
//   r.pageHeader.height = 20;
//   r.pageHeader.add(print::Item::label("Sheet No. {page}", {0, 0, 40, 5}, font)).pageFields = true;
//   r.detail.height = 5;
//   r.detail.add(print::Item::label({}, {0, 0, 60, 5}, font)).name = "payee";
//   r.rowCount = rows.size();
//   r.fillRow = [&](int i, print::Band &band) { band.item("payee")->caption = rows[i].payee; };
//   QList<print::Page> pages = print::layout(r);
//
// Coordinates: items are placed relative to their band, whose left edge is the left margin; placed
// items are relative to the paper's top-left corner. Both are in the report's unit. Font sizes and
// line widths are in points whatever the unit. Text is measured at a fixed 96 dots per inch, so a
// layout is the same on every workstation and screen.
//
// Page order: the page header at the top of every page, the title band once below it on the first
// page, the column header on every page (below the title band on the first), the detail band once
// per row, the summary band once after the last row, and the page footer at the foot of every page.
// A band that does not fit above the footer starts a new page.
//
// The report kit (useReportKit, for every tabular report the office files): a label's text never
// leaves its rectangle (it shrinks down to 6 pt, then wraps onto more lines and its band grows), the
// column header repeats on every page, "Page n of N" is printed at the foot of every page unless the
// report prints a page number of its own ({page} in any label), and the summary never stands alone
// on a page: when it does not fit under the last row, that row moves to the next page with it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

namespace print {

// Pixel is 1/96 inch.
enum class Unit { Pixel, Millimetre };

// Converts a length between units.
qreal convert(qreal value, Unit from, Unit to);

// A paper size given in millimetres, kept exactly as given (never snapped to a standard size).
QPageSize customPaper(qreal widthMm, qreal heightMm);

enum class ItemKind { Label, Line, Box, Image, Barcode };

// Placeholders a label with pageFields set may hold in its caption.
inline constexpr const char *kPageNumber = "{page}";
inline constexpr const char *kPageCount = "{pages}";

// One thing printed in a band.
struct Item {
    ItemKind kind = ItemKind::Label;
    QString name;             // for fillRow and for finding the placed item; may be empty
    QString caption;          // label text; bar code data (without the "*" start and stop)
    QRectF rect;              // in the band, report units; a line runs from topLeft to bottomRight
    QFont font;
    QColor color = Qt::black; // text, line and bar colour
    Qt::Alignment alignment = Qt::AlignLeft;   // left, right or centre (horizontal only)
    bool enabled = true;      // a disabled item is not printed and takes no space
    bool autoSize = false;    // the width follows the text's widest line, keeping the aligned edge
    bool wordWrap = false;    // wraps at the width; the height grows to fit the text, items below
                              // that it would overlap move down clear of it, and the band grows by
                              // as much as its lowest item moved down
    bool pageFields = false;  // replace kPageNumber and kPageCount in the caption
    qreal lineWidth = 0.75;   // points, for lines and boxes (0.75 pt is one 1/96-inch pixel)
    QImage image;

    static Item label(const QString &caption, const QRectF &rect, const QFont &font,
                      Qt::Alignment alignment = Qt::AlignLeft);
    static Item line(const QPointF &from, const QPointF &to);
    static Item box(const QRectF &rect);
    static Item picture(const QImage &image, const QRectF &rect);
    static Item barcode(const QString &data, const QRectF &rect);
};

struct Band {
    qreal height = 0;         // report units; grows when a word-wrapped label needs more room
    bool enabled = true;
    bool frame = false;       // a box around the band (full width between the margins)
    QList<Item> items;

    // Appends an item and returns it, so that fields can be set on it.
    Item &add(const Item &item);
    // Appends a label, named for fillRow when a name is given.
    Item &addLabel(const QString &caption, const QRectF &rect, const QFont &font,
                   Qt::Alignment alignment = Qt::AlignLeft, const QString &name = {});
    // The first item with that name, or nullptr.
    Item *item(const QString &name);
    const Item *item(const QString &name) const;
};

struct Report {
    QString title;            // the document's name (print job, PDF title and file name)
    Unit unit = Unit::Pixel;
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;        // left, top, right, bottom in the report's unit

    Band titleBand;
    Band pageHeader;
    Band columnHeader;        // column headings, repeated on every page
    Band detail;
    Band summary;
    Band pageFooter;

    // The report kit's rules, each on its own (useReportKit sets all three).
    bool fitText = false;       // labels shrink (to kMinFitPoints), then wrap, to stay in their rectangle
    bool pageOfPages = false;   // "Page n of N" at the foot when no label prints a page number
    bool keepTotalWithRows = false;   // the summary takes the last row to a new page rather than go alone

    int rowCount = 0;
    // Fills a copy of the detail band for row i (captions, enabled state). Called once per row on
    // every layout pass, so it must give the same result each time.
    std::function<void(int row, Band &band)> fillRow;
};

// An item as it lands on a page.
struct PlacedItem {
    ItemKind kind = ItemKind::Label;
    QString name;
    QRectF rect;              // from the paper's top-left corner, report units
    QString text;             // caption with page fields filled in
    QStringList lines;        // labels: the text as broken into printed lines
    qreal lineHeight = 0;     // labels: the height of one printed line, report units
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal lineWidth = 0.75;
    QImage image;
};

struct Page {
    int number = 0;           // from 1
    Unit unit = Unit::Pixel;
    QPageSize paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<PlacedItem> items;

    QSizeF size() const;      // the paper as it lies (orientation applied), report units
    // Placed items with that name, in the order placed.
    QList<PlacedItem> named(const QString &name) const;
    // Every label's text, in the order placed.
    QStringList texts() const;
};

// The smallest size a fitted label shrinks to before it wraps, in points.
inline constexpr qreal kMinFitPoints = 6.0;
// The name of the "Page n of N" label the kit adds at the foot of each page.
inline constexpr const char *kPageOfPagesName = "pageOfPages";

// Turns on the report kit's rules for r (fitted text, page numbers, total kept with its rows).
void useReportKit(Report &r);

// Arial (Liberation Sans where Arial is missing) at that size, the face the treasury's reports print in.
QFont arialFont(qreal points, bool bold = false);

// Lays the report out into pages. Page fields are filled with the final page count: the layout is
// run again when filling in the count changes the number of pages.
QList<Page> layout(const Report &report);

// Text measurement as the layout does it (96 dots per inch), for callers that place text themselves.
qreal textWidth(const QString &text, const QFont &font, Unit unit);
qreal lineHeight(const QFont &font, Unit unit);
// The text broken into lines at word boundaries (a word longer than the width is broken anywhere);
// explicit line breaks are kept.
QStringList wrapText(const QString &text, const QFont &font, qreal width, Unit unit);

} // namespace print
