#pragma once
// Reading saved workbooks with other programs, as the office will: python3-openpyxl (the
// structure: sheets, values and their types, formulas, borders, merged areas, page setup) and
// LibreOffice (formulas computed on load, through a headless conversion to CSV).
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace workbookcheck {

// The fields of one CSV line: comma separated, double quotes around a field holding commas or
// quotes, a doubled quote for a quote.
QStringList csvFields(const QString &line);

// Whether Debian's python3 with openpyxl is installed (a test skips its openpyxl part if not).
bool hasOpenpyxl();
// The workbook as openpyxl reads it, with every warning treated as an error:
//   {"sheets": [names in order], "active": name,
//    "data": {sheet: {"cells": {"A1": {"t": "text|number|date|formula|bool|empty", "v": value
//                                       (numbers as their repr, dates as ISO), "fmt": number format,
//                                       "bold": bool, "border": "LRTB" (thin edges)}},
//                     "merged": [ranges], "widths": {"A": w}, "heights": {"7": h},
//                     "titles": "$7:$8" or null, "orientation": ..., "paper": ...}}}
// Empty with *error set when openpyxl fails or reports a problem.
QJsonObject openpyxlDump(const QString &path, QString *error);

// The soffice program, empty when LibreOffice is not installed.
QString soffice();
// Every sheet of the workbook as LibreOffice computes it on load: sheet name -> rows of fields
// (raw values, not as formatted). Empty with *error set when the conversion fails.
// The workbook saved again by LibreOffice as ".xlsx" into outDir (as an office would save its own
// template); the new file's path, empty with *error set on failure.
QString libreOfficeResaved(const QString &path, const QString &outDir, QString *error);
QMap<QString, QList<QStringList>> libreOfficeValues(const QString &path, QString *error);

} // namespace workbookcheck
