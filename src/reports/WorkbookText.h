#pragma once
// Small rules the report workbooks share.
#include <QString>

namespace sheet { class Worksheet; }

namespace reports {

// Puts the period into a template's heading line such as "For the period ______": the run of
// underscores in the cell's text is replaced by the period. A cell without a blank (an office's own
// template worded otherwise, or an empty cell) is left as it is; gives whether the cell was filled.
bool fillPeriodBlank(sheet::Worksheet &ws, const QString &cell, const QString &period);

// A formula whose result is an amount: the cell gets the amount format that an amount written there
// would get (a cell already formatted for numbers keeps its format), then the formula.
void setAmountFormula(sheet::Worksheet &ws, int row, int column, const QString &formula);

} // namespace reports
