#pragma once
// Pieces the bank report windows share: the two pages with their layouts, a captioned list of the
// selection page, the "%12.2n" total labels, and the export of a workbook filled from a template.
#include <QString>
#include <functional>

class QBoxLayout;
class QLabel;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
namespace sheet { class Workbook; }

namespace reports {

// A report window's frame: its layout (the tool bar goes on top), the "PageControl1" stack and the
// selection ("tsSelect") and record ("tsRecord") pages, each with a vertical layout.
struct ReportFrame {
    QVBoxLayout *layout;
    QStackedWidget *stack;
    QWidget *selection;
    QVBoxLayout *selectionLayout;
    QWidget *record;
    QVBoxLayout *recordLayout;
};
ReportFrame makeReportFrame(QWidget *window, const QString &caption);

// A list under its caption, added to layout; the list is named objectName and carries the caption
// as its accessible name.
QListWidget *captionedList(QBoxLayout *layout, const QString &caption, const QString &objectName);

// A label for a total in "%12.2n" form: fixed-width digits, bold, right-aligned.
QLabel *totalLabel(QWidget *parent, const QString &objectName, const QString &accessibleName);

// Fills a copy of the template templateName (in the templates folder) and delivers it as
// outputName in the reports folder (deliverWorkbook). A missing template shows missingMessage;
// a workbook error shows its text. Gives the file written, or an empty text.
QString exportFromTemplate(QWidget *parent, const QString &templateName, const QString &missingMessage,
                           const QString &outputName, const std::function<void(sheet::Workbook &)> &fill);

} // namespace reports
