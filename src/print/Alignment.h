#pragma once
// Printer alignment on pre-printed stock: every printer feeds the stock a little differently, so
// each workstation keeps its own offset per output (settings file, section "PRINTER") and shifts
// the laid-out pages by it just before they go to the preview, the printer or a PDF.
#include "print/Report.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace print {

// Moves every placed item of the pages by the offset, given in millimetres (right and down are
// positive), converted to each page's unit.
void offsetPages(QList<Page> &pages, const QPointF &offsetMm);

// The alignment test page for plain paper: the placed items of `stock` (a laid-out page of the
// pre-printed output) drawn as boxes labelled with their names, moved by the offset; a millimetre
// grid over the whole paper with a label every 10 mm; and a cross at each corner of `stockRect`
// (the stock as it lies on the paper, in the page's unit), which the offset does not move. Unnamed
// items are left out. The page keeps the stock page's paper, orientation and unit.
Page alignmentTestPage(const Page &stock, const QRectF &stockRect, const QPointF &offsetMm);

} // namespace print
