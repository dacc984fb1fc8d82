#pragma once
// Office Open XML workbooks (".xlsx"): the reports fill copies of templates and save them.
//
// A Workbook is a zip package read into memory; its worksheets are parsed only when first used
// and written back as they were when never touched, so every operation costs in proportion to
// the sheets and cells it touches. Saving streams one part after the other into a temporary file
// beside the target and renames it over the target.
//
// Formulas are written without cached values and the saved workbook asks the spreadsheet
// program to calculate everything when it opens the file.
//
// Errors (a file that is no workbook, a missing sheet, a bad cell reference, a failed save) are
// thrown as sheet::Error carrying a message for the user.
#include "core/Money.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sheet {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Cell addresses. Rows and columns count from 1; column letters go on past Z (AA, AB, ...).
QString columnName(int column);                  // 1 -> "A", 27 -> "AA"; empty when column < 1
int columnNumber(const QString &letters);        // "AA" -> 27; 0 when not letters (case-insensitive)
QString cellName(int row, int column);           // (9, 7) -> "G9"
struct CellAddress {
    int row = 0;
    int column = 0;
};
// "G9", "$G$9" or "aa10"; nothing when the text is no cell reference within the sheet limits.
std::optional<CellAddress> parseCellName(const QString &reference);

enum class Edge { Left, Right, Top, Bottom };

class Workbook;
struct SheetData;

// One worksheet of a workbook. A reference stays valid until this sheet is deleted or the
// workbook is destroyed; copying, renaming or deleting other sheets does not affect it.
class Worksheet {
public:
    QString name() const;
    int index() const;   // position in the workbook, from 0

    // --- Cells -----------------------------------------------------------------------------
    // Every cell operation exists with (row, column) and with an A1 reference; a bad reference
    // throws Error.

    // The cell as text: a text as written; a number in its plain stored form ("1234.5"); a date
    // (a number in a date format) as "mm/dd/yyyy"; a formula as "=..." ; an empty cell as "".
    QString text(int row, int column) const;
    QString text(const QString &ref) const;

    // Writing keeps the cell's style (font, borders, alignment, fill); only a write that needs a
    // number format changes that part of the style.
    void setText(int row, int column, const QString &text);
    void setText(const QString &ref, const QString &text);
    // An amount, written as its exact decimal text. A cell in the General (or a date) format gets
    // the amount format "#,##0.00"; a cell already formatted for numbers keeps its format.
    void setNumber(int row, int column, core::Money amount);
    void setNumber(const QString &ref, core::Money amount);
    // A whole number (sequence numbers, quantities); the cell's format is kept.
    void setNumber(int row, int column, qint64 value);
    void setNumber(const QString &ref, qint64 value);
    // A date as a date serial; a cell not already in a date format gets "mm/dd/yyyy".
    void setDate(int row, int column, QDate date);
    void setDate(const QString &ref, QDate date);
    // A formula given as "=SUM(G9:G24)" (the leading "=" is required; Error otherwise).
    void setFormula(int row, int column, const QString &formula);
    void setFormula(const QString &ref, const QString &formula);
    // Empties the cell's value; its style stays.
    void clear(int row, int column);
    void clear(const QString &ref);

    // A continuous thin border (line style 1) on one edge of every cell of the range ("E9:F20",
    // or one cell "D9"), keeping every other part of the cells' styles. A range whose last row
    // or column lies before its first (as "E9:F8") touches no cell.
    void setBorder(const QString &range, Edge edge);

    // Cuts the whole rows firstRow..lastRow and pastes them at destinationRow, as a spreadsheet
    // user would: the rows' cells, styles, heights and merged areas move; what the destination
    // rows held is replaced; the source rows that the block does not land on become empty; other
    // rows stay. Formulas and names (of every sheet) that refer into the block follow it; those
    // that referred to the cells the block replaced show #REF!, as in the spreadsheet programs.
    // Pasting a block onto itself changes nothing. (Conditional formats, validations and page
    // breaks stay where they are.)
    void moveRows(int firstRow, int lastRow, int destinationRow);

    // The last row holding a cell, 0 when the sheet is empty.
    int lastRow() const;

    // --- Layout (used by the template builder) --------------------------------------------
    struct Style {
        bool bold = false;
        bool italic = false;
        double fontSize = 0;          // 0: the workbook's default size
        enum class Align { General, Left, Center, Right } align = Align::General;
        bool wrap = false;
        bool box = false;             // thin border on all four edges
        QString numberFormat;         // empty: General
    };
    void setStyle(int row, int column, const Style &style);
    void setColumnWidth(int column, double width);   // in characters, as the spreadsheet shows
    void setRowHeight(int row, double points);
    void mergeCells(const QString &range);
    enum class Paper { A4, Legal };
    // Paper, orientation, fit to one page wide (any height) and the print titles: rows
    // titleFirstRow..titleLastRow repeat at the top of every page (none when 0).
    void setPageSetup(Paper paper, bool landscape, int titleFirstRow = 0, int titleLastRow = 0);

private:
    friend class Workbook;
    Worksheet(Workbook *book, std::unique_ptr<SheetData> data);
    SheetData &data() const;   // parses on first use

    Workbook *m_book;
    std::unique_ptr<SheetData> m_data;

public:
    ~Worksheet();
    Worksheet(const Worksheet &) = delete;
    Worksheet &operator=(const Worksheet &) = delete;
};

class Workbook {
public:
    // A new workbook with one empty sheet "Sheet1".
    Workbook();
    // Reads the workbook at path (typically a fresh copy of a template). Throws Error naming the
    // path when the file cannot be read or is not a workbook.
    static Workbook open(const QString &path);

    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    // Writes the workbook to path: a temporary file in the same folder, renamed over path.
    // On failure path is left as it was and Error gives the system's text and the path.
    // (Choosing the output name and respecting open files is sheet::saveOutput's work.)
    void save(const QString &path);

    // --- Sheets (indices from 0) ---------------------------------------------------------------
    int sheetCount() const;
    Worksheet &sheet(int index);                 // Error when out of range
    const Worksheet &sheet(int index) const;
    // Sheet names compare case-insensitively, as the spreadsheet programs do.
    int indexOf(const QString &name) const;      // -1 when there is no such sheet
    Worksheet *findSheet(const QString &name);   // nullptr when there is no such sheet
    Worksheet &sheet(const QString &name);       // Error naming the sheet when there is none

    // The sheet shown when the file is opened.
    int activeSheetIndex() const;
    Worksheet &activeSheet();
    void setActiveSheet(int index);

    // Copies sheet `source` with its cells, styles, column widths, row heights, merged areas,
    // page setup and print titles, and inserts the copy so that it gets index `position`
    // (0..sheetCount(): position = source places it before the source, source + 1 after it,
    // sheetCount() at the end). The copy's formulas refer to its own cells. Error when the
    // name is not a valid, unused sheet name, or when the sheet holds a table (list object).
    Worksheet &copySheet(int source, int position, const QString &newName);
    // Error when the name is not a valid sheet name or another sheet has it.
    void renameSheet(int index, const QString &newName);
    // Error "Sheet \"<name>\" does not exist." when there is no such sheet; a workbook keeps at
    // least one sheet.
    void deleteSheet(const QString &name);
    void deleteSheet(int index);

    struct Impl;

private:
    friend class Worksheet;
    std::unique_ptr<Impl> d;
};

} // namespace sheet
