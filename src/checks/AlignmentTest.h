#pragma once
// The alignment test page of a check layout: the check laid out exactly as printCheck() lays it
// out, with every field switched on and sample texts, drawn as labelled boxes moved by the
// workstation's check offset (see print::alignmentTestPage()).
#include "layout/CheckLayout.h"
#include "print/Report.h"

#include <QList>
#include <QPointF>
#include <optional>

namespace checks {

// The sample check: every field shown (the date digit boxes and the bar code too), placed by the
// built-in positions under the account's layout and, when given, the named format's.
print::Report alignmentSampleCheck(const layout::LayoutRecord &account,
                                   const std::optional<layout::LayoutRecord> &format);

// The test page of that check with the offset (millimetres); the stock's corners are those of the
// check's band. A malformed layout value or font throws core::ConversionError.
QList<print::Page> alignmentTestPages(const layout::LayoutRecord &account,
                                      const std::optional<layout::LayoutRecord> &format,
                                      const QPointF &offsetMm);

} // namespace checks
