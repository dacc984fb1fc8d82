// The Check Register window from its menu entry to its workbook.
#include "../db/tst_reports_fixture.h"
#include "GuiTestHelpers.h"
#include "reports/TfrmCheckRegister.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "tst_reports_session.h"
#include <QListWidget>
#include <QRadioButton>

using namespace guitest;
using reports::TfrmCheckRegister;
using sheet::SpreadsheetApp;

namespace {

// Finds the grid by its object name, "DBGrid1".
QTableView *grid(TfrmCheckRegister &w) { return child<QTableView>(w, "DBGrid1"); }
QListWidget *list(TfrmCheckRegister &w, const char *name) { return child<QListWidget>(w, name); }

} // namespace

class TestReportsRegisterWindow : public QObject {
    Q_OBJECT

    // A session of its own for every test: a fresh database and settings file.
    std::unique_ptr<reportstest::MainSession> m_session;
    fb::Database &db() { return m_session->db(); }
    QString reportsDir() const { return m_session->path(QStringLiteral("reports")); }

private slots:
    void init()
    {
        // A new session gives each test a fresh database and settings file.
        m_session = std::make_unique<reportstest::MainSession>();
        m_session->open();
        // The template is provided through a static call, so missingTemplate must restore it for
        // later tests.
        reportstest::MainSession::provideTemplate(QStringLiteral("check register.xlsx"));
        // Clears the requests so the export test counts only its own open request.
        SpreadsheetApp::clearRequests();
        // The positions the Report of Checks Issued saved: 2024 in the fixed list, March, the
        // second account.
        data::Settings::write(data::settings::kRciYear, 2024 - 2013);
        // The month index counts from 0 (January is item 0), so 2 is March. The year index above,
        // 2024 − 2013 = 11, points at 2024 because the list starts at 2013.
        data::Settings::write(data::settings::kRciMonth, 2);
        // Index 1 is the second account inserted below, "LBP 0012-3456-78".
        data::Settings::write(data::settings::kRciAcct, 1);
        releasetest::exec(db(), QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('DBP', '0099-0000-11')"));
        releasetest::exec(db(), QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('LBP', '0012-3456-78')"));
        using reportstest::checkOn;
        // Checks are inserted out of order, while the grid must list them by number.
        releasetest::addCheck(db(), checkOn("0000012", QDate(2024, 3, 5), "200.00"));
        releasetest::addCheck(db(), checkOn("0000010", QDate(2024, 3, 5), "100.00"));
        releasetest::addCheck(db(), checkOn("0000009", QDate(2024, 3, 2), "1000.50"));
        // A February check released on March 1. It appears only when the month is chosen by
        // release date.
        releasetest::addCheck(db(), checkOn("0000008", QDate(2024, 2, 29), "300.00").released(QDate(2024, 3, 1)));
    }
    void cleanup() { m_session.reset(); }

    // "Reports" → "Check Register": the saved positions of the Report of Checks Issued, a month
    // by check date and by release date, and the workbook with the block moved below the total.
    void menuEntryToExport()
    {
        // Opened through the menu entry's object name, as a user would open it.
        TfrmCheckRegister *w = m_session->openEntry<TfrmCheckRegister>("CheckRegister1");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Check Register"));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(list(*w, "lstYear")->item(0)->text(), QStringLiteral("2013"));
        // The year list runs from 2013 to the year after the current one.
        QCOMPARE(list(*w, "lstYear")->item(list(*w, "lstYear")->count() - 1)->text(),
                 QString::number(QDate::currentDate().year() + 1));
        QCOMPARE(list(*w, "lstYear")->currentItem()->text(), QStringLiteral("2024"));
        QCOMPARE(list(*w, "lstMonth")->currentItem()->text(), QStringLiteral("March"));
        QCOMPARE(list(*w, "lstAcct")->currentItem()->text(), QStringLiteral("LBP 0012-3456-78"));
        QVERIFY(child<QRadioButton>(*w, "rbCheckDate")->isChecked());
        // Back and Export stay disabled until a register is generated.
        QVERIFY(!actionEnabled(*w, "btnBack"));
        QVERIFY(!actionEnabled(*w, "btnExport"));

        click(*w, "btnGenerate");
        QCOMPARE(errorBoxes(), QStringList());
        QCOMPARE(currentPage(*w), QStringLiteral("tsRecord"));
        QVERIFY(actionEnabled(*w, "btnBack"));
        QVERIFY(actionEnabled(*w, "btnExport"));
        QCOMPARE(text(*w, "lblPeriod"), QStringLiteral("March 2024"));
        QCOMPARE(text(*w, "lblAccount"), QStringLiteral("LBP 0012-3456-78"));
        QCOMPARE(gridTitles(grid(*w)), (QStringList{"CheckNum", "Date", "Payee", "Amount"}));
        QCOMPARE(gridTexts(grid(*w)), (QStringList{"0000009|03/02/2024|JUAN DELA CRUZ|1,000.50",
                                                   "0000010|03/05/2024|JUAN DELA CRUZ|100.00",
                                                   "0000012|03/05/2024|JUAN DELA CRUZ|200.00"}));
        // The total is right-aligned to twelve characters: four spaces before "1,300.50", six
        // before "300.00".
        QCOMPARE(text(*w, "lblTotal"), QStringLiteral("    1,300.50"));

        trigger(*w, "btnExport");
        QCOMPARE(shownMessages(), QStringList());
        QCOMPARE(SpreadsheetApp::requests().size(), 1);
        const QString file = SpreadsheetApp::requests().first().path;
        // The file name is "check register " plus today's date in "mmm d yyyy" form, placed in the
        // session's reports folder.
        QCOMPARE(file, QDir(reportsDir()).filePath(QStringLiteral("check register ")
                                                   + core::formatDateTime(QStringLiteral("mmm d yyyy"),
                                                                          QDate::currentDate())
                                                   + QStringLiteral(".xlsx")));
        {
            sheet::Workbook book = sheet::Workbook::open(file);
            sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
            QCOMPARE(ws.text(QStringLiteral("E2")), QStringLiteral("LBP 0012-3456-78"));
            // The three checks fill rows 9–11, so B11 holds the last one.
            QCOMPARE(ws.text(QStringLiteral("B11")), QStringLiteral("0000012"));
            // The total lands in row 12 without a thousands separator. The signature block sits
            // below it, at D16.
            QCOMPARE(ws.text(QStringLiteral("D12")), QStringLiteral("1300.50"));
            QCOMPARE(ws.text(QStringLiteral("D16")), QStringLiteral("Accountable Officer"));
        }

        // By release date the February check released in March is the month's only one.
        trigger(*w, "btnBack");
        // Switching to release date and generating again replaces the grid.
        child<QRadioButton>(*w, "rbReleaseDate")->setChecked(true);
        click(*w, "btnGenerate");
        QCOMPARE(gridTexts(grid(*w)), QStringList{"0000008|02/29/2024|JUAN DELA CRUZ|300.00"});
        QCOMPARE(text(*w, "lblTotal"), QStringLiteral("      300.00"));

        // This window saves no positions of its own.
        trigger(*w, "btnBack");
        // Picks January with a real mouse click on the month list.
        QTest::mouseClick(list(*w, "lstMonth")->viewport(), Qt::LeftButton, {},
                          list(*w, "lstMonth")->visualItemRect(list(*w, "lstMonth")->item(0)).center());
        QCOMPARE(list(*w, "lstMonth")->currentItem()->text(), QStringLiteral("January"));
        // The saved month is still 2, because this window never writes the Report of Checks
        // Issued's settings.
        QCOMPARE(data::Settings::read(data::settings::kRciMonth), 2);
    }

    // Without its template the export says so and writes nothing.
    void missingTemplate()
    {
        // Passing false takes the template away for this test only.
        reportstest::MainSession::provideTemplate(QStringLiteral("check register.xlsx"), false);
        TfrmCheckRegister *w = m_session->openEntry<TfrmCheckRegister>("CheckRegister1");
        click(*w, "btnGenerate");
        trigger(*w, "btnExport");
        // The export stops with this error box and sends no open request.
        QCOMPARE(errorBoxes(), QStringList{"Check Register Template is missing."});
        QVERIFY(SpreadsheetApp::requests().isEmpty());
        // Puts the template back, since it is provided outside the per-test session.
        reportstest::MainSession::provideTemplate(QStringLiteral("check register.xlsx"));
    }
};

QTEST_MAIN(TestReportsRegisterWindow)
#include "tst_reports_register_window.moc"
