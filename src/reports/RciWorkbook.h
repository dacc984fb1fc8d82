#pragma once
// The workbook of the Report of Checks Issued. With a template, row 1 of its first sheet names
// the report field of each column; the rows are paged into sheets "Sheet1", "Sheet2", ... of a
// fixed last row L, each with its column sums (row L), its running balance (row L+1) and the
// balance brought forward from the sheet before (row 9). Without a template the grid's columns
// are written from row 9 of one sheet, without paging or totals.
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace sheet { class Workbook; }
namespace ui { class RowTableModel; }

namespace reports {

// A template that cannot be used (a column naming no report field, a last row too small).
class RciWorkbookError : public std::runtime_error {
public:
    explicit RciWorkbookError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct RciWorkbookInput {
    const ui::RowTableModel *rows = nullptr;   // the report rows, in grid order
    QList<QString> gridColumns;                // plain mode: the grid's columns, in order
    QString header1;
    QString periodCaption;
    QString accountCaption;
    QString description;
    QString respCenterCaption;
    QString fundName;
    int lastRow = 25;                          // L
    bool fundAndRespCenterCells = true;        // F6 and F7 of the first sheet (not in the viewer edition)
};

inline const QString kRciTemplate = QStringLiteral("rci.xlsx");
inline constexpr int kRciDefaultLastRow = 25;
// The last row of the sheets: the "Last row" box when above 0, else 25.
int rciLastRow(int box);

// Called every few rows with the rows written so far; false cancels the export.
using RciProgress = std::function<bool(int done, int total)>;

// Fills a workbook opened from the template (templateMode) or a new one. Returns false when
// the progress callback cancelled it. Throws RciWorkbookError before writing anything when the
// template names a field that the report does not have, or when L is below 11 (a later sheet
// would have no data row); sheet::Error for a failure of the workbook itself.
bool writeRciWorkbook(sheet::Workbook &book, bool templateMode, const RciWorkbookInput &input,
                      const RciProgress &progress = {});

} // namespace reports
