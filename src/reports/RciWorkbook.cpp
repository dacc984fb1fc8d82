#include "reports/RciWorkbook.h"
#include "reports/WorkbookText.h"
#include "core/Dates.h"
#include "sheet/Workbook.h"
#include "ui/RowTableModel.h"
#include "ui/WindowParts.h"

namespace reports {

namespace {

constexpr int kNamedColumns = 50;   // row 1 of the template is read this far
constexpr int kFirstSumColumn = 7;  // G: the amount columns start here
constexpr int kFirstDataRow = 9;
constexpr int kMinLastRow = 11;     // a later sheet has row 10 for data and row L for its sums
constexpr int kProgressStep = 200;

const QString kTemplateSheet = QStringLiteral("Template");

QString sheetName(int n)
{
    return QStringLiteral("Sheet") + QString::number(n);
}

// A report field written into a cell: amounts as numbers, dates as dates (a release date that is
// not set stays empty), the advice mark as a check mark, everything else as text.
void writeValue(sheet::Worksheet &ws, int row, int column, const QVariant &value, bool advice)
{
    if (value.isNull())
        return;
    if (value.metaType() == QMetaType::fromType<core::Money>()) {
        ws.setNumber(row, column, value.value<core::Money>());
    } else if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (!core::isZeroDate(d))
            ws.setDate(row, column, d);
    } else {
        const QString text = value.toString();
        if (!text.isEmpty())
            ws.setText(row, column, advice ? ui::kCheckMark : text);
    }
}

void writeHeading(sheet::Worksheet &ws, const RciWorkbookInput &in, bool firstSheet)
{
    ws.setText(QStringLiteral("A4"), in.header1);
    ws.setText(QStringLiteral("A5"), QStringLiteral("Period Covered:  ") + in.periodCaption);
    ws.setText(QStringLiteral("B6"), in.description);
    ws.setText(QStringLiteral("C7"), in.accountCaption);
    if (firstSheet && in.fundAndRespCenterCells) {
        ws.setText(QStringLiteral("F6"), in.respCenterCaption);
        ws.setText(QStringLiteral("F7"), in.fundName);
    }
}

// Where a template column's field is in the report rows.
struct NamedColumn {
    int sheetColumn;
    int field;
    bool advice;
};

class PagedWriter {
public:
    PagedWriter(sheet::Workbook &book, const RciWorkbookInput &in, int lastNamed)
        : m_book(book), m_in(in), m_lastNamed(lastNamed), m_l(in.lastRow)
    {
    }

    sheet::Worksheet &current() { return m_book.sheet(m_sheetIndex); }

    void start(int sheetIndex)
    {
        m_sheetIndex = sheetIndex;
        writeHeading(current(), m_in, true);
    }

    // Closes the full sheet and opens the next one; gives the first data row of the new sheet.
    int nextSheet()
    {
        sheet::Worksheet &done = current();
        done.setText(m_l + 1, 5, QStringLiteral("RUNNING BALANCE"));
        writeTotals(done);
        ++m_sheet;
        const int templateIndex = m_book.indexOf(kTemplateSheet);
        sheet::Worksheet &next = m_book.copySheet(templateIndex, m_sheetIndex + 1, sheetName(m_sheet));
        m_sheetIndex = next.index();
        writeHeading(next, m_in, false);
        next.setText(kFirstDataRow, 6, QStringLiteral("balance carried forward"));
        for (int c = kFirstSumColumn; c <= m_lastNamed; ++c) {
            const QString x = sheet::columnName(c);
            setAmountFormula(next, kFirstDataRow, c, QStringLiteral("=%1!%2%3").arg(sheetName(m_sheet - 1), x).arg(m_l + 1));
        }
        return kFirstDataRow + 1;
    }

    // The sums of row L and the running balance of row L+1.
    void writeTotals(sheet::Worksheet &ws)
    {
        const int first = m_sheet == 1 ? kFirstDataRow : kFirstDataRow + 1;
        for (int c = kFirstSumColumn; c <= m_lastNamed; ++c) {
            const QString x = sheet::columnName(c);
            setAmountFormula(ws, m_l, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(x).arg(first).arg(m_l - 1));
            setAmountFormula(ws, m_l + 1, c, m_sheet == 1 ? QStringLiteral("=%1%2").arg(x).arg(m_l)
                                                   : QStringLiteral("=%1%2+%1%3").arg(x).arg(kFirstDataRow).arg(m_l));
        }
    }

private:
    sheet::Workbook &m_book;
    const RciWorkbookInput &m_in;
    int m_lastNamed;
    int m_l;
    int m_sheet = 1;
    int m_sheetIndex = 0;
};

bool reportProgress(const RciProgress &progress, int done, int total)
{
    return !progress || done % kProgressStep != 0 || progress(done, total);
}

} // namespace

int rciLastRow(int box)
{
    return box > 0 ? box : kRciDefaultLastRow;
}

bool writeRciWorkbook(sheet::Workbook &book, bool templateMode, const RciWorkbookInput &in,
                      const RciProgress &progress)
{
    const ui::RowTableModel &rows = *in.rows;
    const int total = rows.rowCount();
    const int advice = rows.columnIndex(QStringLiteral("Advice"));

    if (!templateMode) {
        sheet::Worksheet &ws = book.sheet(0);
        writeHeading(ws, in, true);
        QList<int> fields;
        for (const QString &name : in.gridColumns)
            fields.append(rows.columnIndex(name));
        for (int r = 0; r < total; ++r) {
            if (!reportProgress(progress, r, total))
                return false;
            for (int i = 0; i < fields.size(); ++i)
                writeValue(ws, kFirstDataRow + r, i + 1, rows.value(r, fields[i]), fields[i] == advice);
        }
        return true;
    }

    // Row 1 names the fields; it is read and cleared before anything else is written.
    sheet::Worksheet &first = book.sheet(0);
    QList<NamedColumn> named;
    int lastNamed = 0;
    for (int c = 1; c <= kNamedColumns; ++c) {
        const QString name = first.text(1, c).trimmed();
        if (name.isEmpty())
            continue;
        const int field = rows.columnIndex(name);
        if (field < 0)
            throw RciWorkbookError(QStringLiteral("The template names \"%1\" in column %2, which is not a field of the report.")
                                       .arg(name, sheet::columnName(c)));
        named.append({c, field, field == advice});
        lastNamed = c;
    }
    if (in.lastRow < kMinLastRow)
        throw RciWorkbookError(QStringLiteral("The last row of a sheet must be %1 or more.").arg(kMinLastRow));
    for (const NamedColumn &n : std::as_const(named))
        first.clear(1, n.sheetColumn);

    // The template's first sheet becomes the working copy "Template"; "Sheet1" follows it.
    if (first.name().compare(kTemplateSheet, Qt::CaseInsensitive) != 0)
        book.renameSheet(0, kTemplateSheet);
    book.copySheet(0, 1, sheetName(1));
    PagedWriter writer(book, in, lastNamed);
    writer.start(1);
    int row = kFirstDataRow;
    for (int r = 0; r < total; ++r) {
        if (!reportProgress(progress, r, total))
            return false;
        if (row == in.lastRow)
            row = writer.nextSheet();
        sheet::Worksheet &ws = writer.current();
        for (const NamedColumn &n : std::as_const(named))
            writeValue(ws, row, n.sheetColumn, rows.value(r, n.field), n.advice);
        ++row;
    }
    writer.writeTotals(writer.current());
    book.deleteSheet(kTemplateSheet);
    book.setActiveSheet(0);
    return true;
}

} // namespace reports
