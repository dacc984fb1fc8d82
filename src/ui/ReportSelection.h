#pragma once
// The selection page of a report window: periods with their captions, the month and year lists
// (scrolling from "STARTYEAR", or fixed), the saved list positions, and the account list.
#include "data/Settings.h"
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QWidget;
namespace fb { class Transaction; }

namespace ui {

// A period of days, both ends included, with the caption reports show for it.
struct Period {
    QDate from;
    QDate to;
    QString caption;
};
Period monthPeriod(int year, int month);                   // the whole month: "March 2024"
Period dayPeriod(const QDate &day);                        // "March 5, 2024"
Period rangePeriod(const QDate &from, const QDate &to);    // "March 1, 2024 - March 5, 2024"
QString longDateText(const QDate &day);                    // "mmmm d, yyyy": "March 5, 2024"

// "January" to "December".
QStringList monthNames();

// The fixed year list: 2013 to the year after today's, so that this month can always be chosen.
QList<int> fixedYears(const QDate &today = QDate::currentDate());
// Twelve years from startYear; -1 gives the fixed list.
QList<int> startYearList(int startYear, const QDate &today = QDate::currentDate());

// Selects the position saved under key, or the first row when it is not in the list.
void restorePosition(QListWidget *list, const data::IntegerSetting &key);
// From now on, a row chosen by the user is saved under key at once (a settings file that cannot
// be written is reported in an error box).
void savePositionOnClick(QListWidget *list, const data::IntegerSetting &key);
// Writes a setting; an error box names the file when it cannot be written. False then.
bool writeSetting(QWidget *parent, const data::IntegerSetting &key, int value);

// The year list of a selection page.
// StartYear: twelve years from the "STARTYEAR" key given (each window has its own default); -1
// gives the fixed list. Scrolling: the same, and double-clicking the first year shows the years
// one lower, the twelfth one higher, keeping the selected position, with the new first year saved
// in that key (the fixed list of -1 does not scroll). Fixed: the fixed list.
class YearList : public QObject {
    Q_OBJECT
public:
    enum class Mode { StartYear, Scrolling, Fixed };
    YearList(QListWidget *list, Mode mode,
             const data::IntegerSetting &startYear = data::settings::kStartYear);

    // Fills the list (reading "STARTYEAR" again) and selects the position saved under key, if given.
    void fill(const data::IntegerSetting *position = nullptr);
    const QList<int> &years() const { return m_years; }
    // The selected year; 0 when none is selected.
    int selectedYear() const;

private:
    void show(const QList<int> &years, int row);
    void itemDoubleClicked(QListWidgetItem *item);

    QListWidget *m_list;
    Mode m_mode;
    data::IntegerSetting m_startYear;
    bool m_scrolls = false;
    QList<int> m_years;
};

// A bank account as the lists show it: bank code, a space, account number.
struct AccountLine {
    QString bankCode;
    QString acctNum;
};
// Every account of BANKACCOUNTS, ordered by bank code and account number. fb::Error on failure.
QStringList accountLines(fb::Transaction &tr);
// Reads the accounts again into a list that shows accountLines() (after a reconnect): the line that
// was current stays current; otherwise the position saved under key, or the first row without one.
// A failure is reported (runTransaction) and leaves the list as it was.
void reloadAccountList(QWidget *window, fb::Transaction &tr, QListWidget *list,
                       const data::IntegerSetting *key = nullptr);
// Splits an account line at its first space; both parts trimmed.
AccountLine splitAccountLine(const QString &line);

} // namespace ui
