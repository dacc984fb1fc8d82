// The Unreleased Checks window from its menu entry to its workbook.
#include "../db/tst_release_fixture.h"
#include "GuiTestHelpers.h"
#include "reports/TfrmUnreleasedChecks.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "sheet/Output.h"
#include "tst_reports_session.h"
#include <QListWidget>

using namespace guitest;
using reports::TfrmUnreleasedChecks;
using sheet::SpreadsheetApp;

namespace {

// Finds the window's result grid by its object name, DBGrid1, from which the tests read the column
// titles and the row texts.
QTableView *grid(TfrmUnreleasedChecks &w) { return child<QTableView>(w, "DBGrid1"); }
QListWidget *list(TfrmUnreleasedChecks &w, const char *name) { return child<QListWidget>(w, name); }

// Clicks at the centre of the row's rectangle inside the viewport, so the list's own mouse
// handling runs as it does for a user. With twice set, a double click follows at the same point,
// which gives the press sequence of a real double click. Unlike clickRow in the session header, it
// neither scrolls to the row nor checks the current row afterwards.
void clickItem(QListWidget *l, int row, bool twice = false)
{
    const QPoint at = l->visualItemRect(l->item(row)).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
}

// Collects each row's text in list order, so a test can compare the first and last years after the
// list moves.
QStringList items(QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

// Each test runs against its own session, which init builds and cleanup destroys, so positions
// saved by one test never reach the next one.
class TestReportsUnreleasedWindow : public QObject {
    Q_OBJECT

    // A session of its own for every test: a fresh database and settings file.
    std::unique_ptr<reportstest::MainSession> m_session;
    // Valid only between init and cleanup, while m_session holds a session.
    fb::Database &db() { return m_session->db(); }
    // This is the same folder the session wrote as kReportsDir, so every export must land here.
    QString reportsDir() const { return m_session->path(QStringLiteral("reports")); }

private slots:
    // The session is opened first because it sets the settings file override; the writes below
    // would otherwise go to another file. The stored positions are indices. Year 4 counted from
    // start year 2020 is 2024, month 2 counted from zero is March, and account 1 is the second
    // account, which the test expects to be LBP.
    void init()
    {
        m_session = std::make_unique<reportstest::MainSession>();
        m_session->open();
        reportstest::MainSession::provideTemplate(QStringLiteral("template unreleased checks.xlsx"));
        // Clears the spreadsheet requests, so the counts checked later include only this test's
        // exports.
        SpreadsheetApp::clearRequests();
        data::Settings::write(data::settings::kHeader1, QStringLiteral("CITY OF SAN ISIDRO"));
        data::Settings::write(data::settings::kStartYear, 2020);
        data::Settings::write(data::settings::kUnreleasedYear, 4);    // 2024
        data::Settings::write(data::settings::kUnreleasedMonth, 2);   // March
        data::Settings::write(data::settings::kUnreleasedAcct, 1);
        releasetest::exec(db(), QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('DBP', '0099-0000-11')"));
        releasetest::exec(db(), QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('LBP', '0012-3456-78')"));
        // Two March 2024 checks are added: 0000021 stays open and 0000020 is released on March 5.
        // Only the open one may appear in the report.
        releasetest::CheckRow open(QStringLiteral("0000021"));
        open.checkDate = QDate(2024, 3, 31);
        open.amount = releasetest::pesos("2500.75");
        releasetest::addCheck(db(), open);
        releasetest::CheckRow released(QStringLiteral("0000020"));
        released.checkDate = QDate(2024, 3, 4);
        releasetest::addCheck(db(), released.released(QDate(2024, 3, 5)));
    }
    // Resetting destroys the main window, the data module, the database and then the temporary
    // folder, in reverse order of the session's members.
    void cleanup() { m_session.reset(); }

    // "Reports" → "Unreleased Checks": the remembered positions, the month's unreleased checks with
    // the heading and total, and the workbook named after the month.
    void menuEntryToExport()
    {
        // The year list holds twelve years counted from the start year, 2020 through 2031. Back
        // and Export stay disabled until a retrieval has run.
        TfrmUnreleasedChecks *w = m_session->openEntry<TfrmUnreleasedChecks>("UnreleasedChecks1");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Unreleased Checks"));
        QCOMPARE(items(list(*w, "lstYear")).first(), QStringLiteral("2020"));
        QCOMPARE(list(*w, "lstYear")->count(), 12);
        QCOMPARE(list(*w, "lstYear")->currentItem()->text(), QStringLiteral("2024"));
        QCOMPARE(list(*w, "lstMonth")->currentItem()->text(), QStringLiteral("March"));
        QCOMPARE(list(*w, "lstAcct")->currentItem()->text(), QStringLiteral("LBP 0012-3456-78"));
        QVERIFY(!actionEnabled(*w, "btnBack"));
        QVERIFY(!actionEnabled(*w, "btnExport"));

        // Retrieval switches to the tsRecord page and enables Back and Export. The heading carries
        // today's date, so the expected text is built from QDate::currentDate().
        click(*w, "btnRetrieve");
        QCOMPARE(errorBoxes(), QStringList());
        QCOMPARE(currentPage(*w), QStringLiteral("tsRecord"));
        QVERIFY(actionEnabled(*w, "btnBack"));
        QVERIFY(actionEnabled(*w, "btnExport"));
        QCOMPARE(text(*w, "lblHeading"),
                 QStringLiteral("Unreleased checks issued in March 2024 (as of ")
                     + core::formatDateTime(QStringLiteral("mm/dd/yyyy"), QDate::currentDate()) + QLatin1Char(')'));
        QCOMPARE(gridTitles(grid(*w)), (QStringList{"CheckNum", "Check Date", "Payee", "Particulars", "Amount"}));
        QCOMPARE(gridTexts(grid(*w)),
                 QStringList{"0000021|03/31/2024|JUAN DELA CRUZ|Payment of office supplies|2,500.75"});
        // The total is right-aligned to twelve characters: four spaces plus the eight of
        // "2,500.75".
        QCOMPARE(text(*w, "lblTotal"), QStringLiteral("    2,500.75"));

        trigger(*w, "btnExport");
        QCOMPARE(shownMessages(), QStringList());
        QCOMPARE(SpreadsheetApp::requests().size(), 1);
        const QString file = SpreadsheetApp::requests().first().path;
        // The file name is derived from the chosen month and year.
        QCOMPARE(file, QDir(reportsDir()).filePath(QStringLiteral("Unreleased Checks for March 2024.xlsx")));
        sheet::Workbook book = sheet::Workbook::open(file);
        sheet::Worksheet &ws = book.sheet(0);
        QCOMPARE(ws.text(QStringLiteral("A4")), QStringLiteral("CITY OF SAN ISIDRO"));
        QCOMPARE(ws.text(QStringLiteral("A5")), QStringLiteral("Period Covered:  March 2024"));
        QCOMPARE(ws.text(QStringLiteral("C7")), QStringLiteral("LBP"));
        QCOMPARE(ws.text(QStringLiteral("F7")), QStringLiteral("0012-3456-78"));
        // Row 9 holds the first check. The sheet stores the amount without the thousands separator
        // that the grid shows.
        QCOMPARE(ws.text(QStringLiteral("A9")), QStringLiteral("03/31/2024"));
        QCOMPARE(ws.text(QStringLiteral("G9")), QStringLiteral("2500.75"));

        // A second export of the month replaces the first.
        trigger(*w, "btnExport");
        // A second export asks to open the same path, and the folder still holds a single file, so
        // the earlier workbook was replaced.
        QCOMPARE(SpreadsheetApp::requests().size(), 2);
        QCOMPARE(SpreadsheetApp::requests().last().path, file);
        QCOMPARE(QDir(reportsDir()).entryList(QDir::Files), QStringList{"Unreleased Checks for March 2024.xlsx"});
    }

    // Clicks remember the positions; double-clicking the first year moves the list a year back
    // and remembers the new first year.
    void positionsAndYearScrolling()
    {
        TfrmUnreleasedChecks *w = m_session->openEntry<TfrmUnreleasedChecks>("UnreleasedChecks1");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Each click saves its row index at once: month 11 is December, account 0 is DBP, and year
        // 6 is 2026 counted from 2020.
        clickItem(list(*w, "lstMonth"), 11);
        clickItem(list(*w, "lstAcct"), 0);
        clickItem(list(*w, "lstYear"), 6);
        QCOMPARE(data::Settings::read(data::settings::kUnreleasedMonth), 11);
        QCOMPARE(data::Settings::read(data::settings::kUnreleasedAcct), 0);
        QCOMPARE(data::Settings::read(data::settings::kUnreleasedYear), 6);

        // A double click on the first year moves the list one year back, to 2019 through 2030,
        // still twelve years, and saves 2019 as the start year.
        clickItem(list(*w, "lstYear"), 0, true);
        QCOMPARE(items(list(*w, "lstYear")).first(), QStringLiteral("2019"));
        QCOMPARE(items(list(*w, "lstYear")).last(), QStringLiteral("2030"));
        QCOMPARE(data::Settings::read(data::settings::kStartYear), 2019);

        // A month without unreleased checks: an empty grid and 0.00.
        clickItem(list(*w, "lstAcct"), 1);
        click(*w, "btnRetrieve");
        QCOMPARE(grid(*w)->model()->rowCount(), 0);
        // The zero total is also twelve characters wide: eight spaces plus "0.00".
        QCOMPARE(text(*w, "lblTotal"), QStringLiteral("        0.00"));
    }

    // Without its template the export names the missing file and writes nothing.
    void missingTemplate()
    {
        // The template is removed before the window opens. The export then reports the full path
        // it looked for and makes no spreadsheet request. The template is put back at the end.
        reportstest::MainSession::provideTemplate(QStringLiteral("template unreleased checks.xlsx"), false);
        TfrmUnreleasedChecks *w = m_session->openEntry<TfrmUnreleasedChecks>("UnreleasedChecks1");
        click(*w, "btnRetrieve");
        trigger(*w, "btnExport");
        QCOMPARE(errorBoxes(),
                 QStringList{QStringLiteral("The system cannot find the file \"%1\".")
                                 .arg(QDir(sheet::templatesFolder()).filePath(QStringLiteral("template unreleased checks.xlsx")))});
        QVERIFY(SpreadsheetApp::requests().isEmpty());
        reportstest::MainSession::provideTemplate(QStringLiteral("template unreleased checks.xlsx"));
    }
};

QTEST_MAIN(TestReportsUnreleasedWindow)
#include "tst_reports_unreleased_window.moc"
