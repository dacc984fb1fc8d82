// The Expenditures per Responsibility Center window from its menu entry: the three retrievals,
// the month that was not chosen, the workbook with and without its template.
#include "reports/TfrmExpendituresResp.h"
#include "tst_reports_session.h"

using namespace guitest;
using namespace reportstest;
using reports::TfrmExpendituresResp;

// The session and the window are made once in initTestCase and shared. The tests run in
// declaration order and build on each other. monthNotChosen needs the untouched lists, dayAndRange
// starts from the report page left by monthAndWorkbook, and withoutTemplate exports the range that
// dayAndRange retrieved.
class TestReportsExpendituresWindow : public QObject {
    Q_OBJECT

    MainSession m_session;
    TfrmExpendituresResp *m_window = nullptr;

    // The centre is an fb::Param so that a test can store a Null centre. The amount goes in as
    // text.
    void addCheck(const QString &num, const QDate &date, const fb::Param &center, const QString &allotment,
                  const char *amount)
    {
        m_session.exec(QStringLiteral("INSERT INTO CHECKS (CHECKNUM, CHECKDATE, RESPCENTER, ALLOTMENT, AMOUNT) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {num, date, center, allotment, QString::fromLatin1(amount)});
    }

private slots:
    void initTestCase()
    {
        m_session.open();
        MainSession::provideTemplate(reports::kExpendituresTemplate);
        // Checks 1 and 2 share centre 1011 and allotment MOOE, so they form one group: 1000.10 +
        // 0.20 = 1000.30. Check 3 has no centre, and check 4 alone falls in the later range.
        addCheck("1", QDate(2024, 3, 1), "1011", "MOOE", "1000.10");
        addCheck("2", QDate(2024, 3, 5), "1011", "MOOE", "0.20");
        addCheck("3", QDate(2024, 3, 5), fb::Null(), "PS", "75.00");
        addCheck("4", QDate(2024, 3, 31), "1021", "CO", "500.00");
        m_window = m_session.openEntry<TfrmExpendituresResp>("ExpendituresperResponsibilityCenter1");
    }
    void cleanupTestCase()
    {
        // Takes the template away again so that it outlives neither the session nor this test run.
        MainSession::provideTemplate(reports::kExpendituresTemplate, false);
        m_session.close();
    }
    // Each test counts exactly the workbooks and messages it causes, for instance one opened
    // workbook in both export tests. So what the seams recorded is reset before every test.
    void init() { ui::TestSeams::reset(); }

    // Must run before any selection: no year or month is chosen yet, and the daily date starts at
    // today.
    void monthNotChosen()
    {
        TfrmExpendituresResp &w = *m_window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Expenditures per Responsibility Center"));
        QCOMPARE(child<QListWidget>(w, "lstYear")->currentRow(), -1);
        QCOMPARE(child<QListWidget>(w, "lstMonth")->currentRow(), -1);
        QCOMPARE(child<QDateEdit>(w, "dtpDaily")->date(), QDate::currentDate());
        click(w, "btnMonthRetrieve");
        QCOMPARE(errorBoxes(), QStringList{"Choose a year and a month."});
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
    }

    void monthAndWorkbook()
    {
        TfrmExpendituresResp &w = *m_window;
        auto *years = child<QListWidget>(w, "lstYear");
        // Row 2 of the month list is March.
        clickRow(years, rowOf(years, "2024"));
        clickRow(child<QListWidget>(w, "lstMonth"), 2);
        click(w, "btnMonthRetrieve");
        QCOMPARE(currentPage(w), QStringLiteral("tsReport"));
        QCOMPARE(text(w, "lblHeading"), QStringLiteral("March 2024"));
        // Groups are keyed by centre and allotment; the group without a centre comes first, with
        // an empty first column. Total: 75.00 + 1,000.30 + 500.00 = 1,575.30.
        QCOMPARE(gridTexts(child<QTableView>(w, "grdExpenditures")),
                 (QStringList{"|PS|75.00", "1011|MOOE|1,000.30", "1021|CO|500.00"}));
        QCOMPARE(text(w, "lblTotal"), QStringLiteral("    1,575.30"));

        trigger(w, "btnExport");
        const QStringList opened = MainSession::openedWorkbooks();
        QCOMPARE(opened.size(), 1);
        // The workbook is saved under the session's reports path with a name beginning "exp ".
        QVERIFY2(opened.first().startsWith(m_session.reportPath(QStringLiteral("exp "))), qPrintable(opened.first()));
        sheet::Workbook book = sheet::Workbook::open(opened.first());
        sheet::Worksheet &ws = book.sheet(0);
        // Column D of the template holds the "centre-allotment" keys and column E the amounts,
        // written without group separators.
        QCOMPARE(ws.text("D8"), QStringLiteral("1011-MOOE"));
        QCOMPARE(ws.text("E8"), QStringLiteral("1000.30"));
        QCOMPARE(ws.text("E13"), QStringLiteral("500.00"));
        QCOMPARE(ws.text("E7"), QString());   // 1011-PS: no checks
        // The checks without a center have no row in the template: they go into its first free row
        // of the key range, so that the template's total is the window's; the window names them.
        const int free = [&ws] {
            for (int r = 7; r <= 265; ++r)
                if (ws.text(r, 4) == QLatin1String("-PS"))
                    return r;
            return 0;
        }();
        // The free row must come after the template's keyed rows used here, the last of them row
        // 13 with 1021-CO.
        QVERIFY(free > 13);
        QCOMPARE(ws.text(free, 5), QStringLiteral("75.00"));
        QVERIFY2(text(w, "lblWithoutRow").contains(QLatin1String("-PS (75.00)")), qPrintable(text(w, "lblWithoutRow")));
        QVERIFY(shownMessages().isEmpty());
    }

    void dayAndRange()
    {
        TfrmExpendituresResp &w = *m_window;
        // The window is still on the report page from monthAndWorkbook, so Back is needed to reach
        // the date boxes.
        trigger(w, "btnBack");
        child<QDateEdit>(w, "dtpDaily")->setDate(QDate(2024, 3, 5));
        click(w, "btnDailyRetrieve");
        QCOMPARE(text(w, "lblHeading"), QStringLiteral("March 5, 2024"));
        // Only checks 2 and 3 are dated March 5, so the MOOE group holds 0.20 here, not 1,000.30.
        QCOMPARE(gridTexts(child<QTableView>(w, "grdExpenditures")), (QStringList{"|PS|75.00", "1011|MOOE|0.20"}));
        trigger(w, "btnBack");
        child<QDateEdit>(w, "dtpFrom")->setDate(QDate(2024, 3, 6));
        child<QDateEdit>(w, "dtpTo")->setDate(QDate(2024, 3, 31));
        click(w, "btnRangeRetrieve");
        QCOMPARE(text(w, "lblHeading"), QStringLiteral("March 6, 2024 - March 31, 2024"));
        // Only check 4 falls in March 6 to 31: 500.00 padded to twelve characters.
        QCOMPARE(text(w, "lblTotal"), QStringLiteral("      500.00"));
    }

    void withoutTemplate()
    {
        // Exports the range report left by dayAndRange, now without the template file.
        MainSession::provideTemplate(reports::kExpendituresTemplate, false);
        trigger(*m_window, "btnExport");
        const QStringList opened = MainSession::openedWorkbooks();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages().first().contains(QLatin1String("exp.xlsx")), qPrintable(shownMessages().first()));
        // The one message names the template file it lacked, exp.xlsx, and the path of the
        // workbook written anyway, in native separators.
        QVERIFY2(shownMessages().first().contains(QDir::toNativeSeparators(opened.first())), qPrintable(shownMessages().first()));
        sheet::Workbook book = sheet::Workbook::open(opened.first());
        QCOMPARE(book.sheetCount(), 1);
        // Without the template every group is one without a row: each is written, key and amount,
        // from row 7, so that nothing of the report is lost.
        const int groups = child<QTableView>(*m_window, "grdExpenditures")->model()->rowCount();
        QVERIFY(groups > 0);
        // The range report has one group per grid row, written from row 7, so the last row is 6
        // plus the group count: 7 for the single 1021-CO group.
        QCOMPARE(book.sheet(0).lastRow(), 6 + groups);
        QVERIFY(!book.sheet(0).text(7, 4).isEmpty());
        // Puts the template back, leaving the state initTestCase made.
        MainSession::provideTemplate(reports::kExpendituresTemplate);
    }
};

QTEST_MAIN(TestReportsExpendituresWindow)
#include "tst_reports_expenditures_window.moc"
