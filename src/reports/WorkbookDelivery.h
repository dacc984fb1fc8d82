#pragma once
// How every report delivers its workbook: templates are read from the templates folder beside
// the program, outputs are saved in the reports folder (or the "REPORTSDIR" setting) without
// touching a file the user has open, and the saved file is opened in the spreadsheet program.
#include <QDate>
#include <QString>

class QWidget;
namespace sheet { class Workbook; }

namespace reports {

// The template of that file name in the templates folder; empty when there is no such file.
QString existingTemplate(const QString &fileName);
// The path of an output of that file name in the reports folder.
QString outputPath(const QString &fileName);
// base + " " + the day as "mmm d yyyy" + ".xlsx": "rci Mar 5 2024.xlsx".
QString datedOutputName(const QString &base, const QDate &day = QDate::currentDate());

// Saves the workbook as fileName in the reports folder and opens it with the "SPREADSHEET"
// program (the desktop's default without it). An information message gives the full path of the
// saved file when nothing could open it or when the name was taken by an open file and it went
// to "(2)"; a failed save shows the system's text and the path. Gives the file written, or an
// empty text when nothing was saved.
QString deliverWorkbook(QWidget *parent, sheet::Workbook &book, const QString &fileName);

} // namespace reports
