#pragma once
// Pieces the bank report windows share: the two pages with their layouts, a captioned list of the
// selection page, the "%12.2n" total labels, and the export of a workbook filled from a template.
#include "data/Settings.h"
#include "ui/ReportSelection.h"
#include <QString>
#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
namespace fb { class Transaction; }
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
// A "Total" caption and its total label ("lblTotal") at the right of a row added to layout.
QLabel *addTotalRow(QBoxLayout *layout, QWidget *parent);

// The "Year", "Month" and "Account" lists of a month report's selection page, side by side in
// layout ("lstYear", "lstMonth" with the month names, "lstAcct"); the year list shows years
// of the given mode.
struct MonthSelection {
    QListWidget *year;
    QListWidget *month;
    QListWidget *account;
    ui::YearList *years;

    MonthSelection(QBoxLayout *layout, ui::YearList::Mode yearListMode);
    // Refills the accounts in one transaction (a failure is reported and the list stays as it
    // was), then the years, and selects the positions saved under the three keys.
    void fill(QWidget *window, fb::Transaction &tr, const data::IntegerSetting &yearKey,
              const data::IntegerSetting &monthKey, const data::IntegerSetting &accountKey);

    struct Choice {
        int year;
        int month;             // 1 to 12
        QString accountLine;   // as listed: bank code, a space, account number
    };
    // What the lists have chosen; nothing when a list has no choice (an error box asks for the
    // account when that is what is missing).
    std::optional<Choice> choice(QWidget *window) const;
};

// Fills a copy of the template templateName (in the templates folder) and delivers it as
// outputName in the reports folder (deliverWorkbook). A missing template shows missingMessage;
// a workbook error shows its text. Gives the file written, or an empty text.
QString exportFromTemplate(QWidget *parent, const QString &templateName, const QString &missingMessage,
                           const QString &outputName, const std::function<void(sheet::Workbook &)> &fill);

} // namespace reports
