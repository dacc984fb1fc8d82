// The Monthly Inventory window from its menu entry: beginning quantities entered and saved, the
// month's inventory, its workbook; a check number that is not a number; the missing template.
#include "reports/TfrmMonthlyInventory.h"
#include "tst_reports_session.h"
#include <QLabel>
#include <QListWidget>

using namespace guitest;
using namespace reportstest;
using reports::TfrmMonthlyInventory;

// One session and one window serve all tests, which run in order. beginningQuantities saves the
// quantities that reportAndWorkbook reports on. checkNumberThatIsNotANumber comes last because the
// bad check it adds stays in the database.
class TestReportsInventoryWindow : public QObject {
    Q_OBJECT

    MainSession m_session;
    TfrmMonthlyInventory *m_window = nullptr;

    void addBooklet(const QString &acct, int line, const QString &first, const QDate &received)
    {
        m_session.exec(QStringLiteral("INSERT INTO BOOKLETS (ACCTNUM, LINENUM, BEGINNING, RECEIVEDATE) VALUES (?, ?, ?, ?)"),
                       {acct, line, first, received});
    }
    // The amount is always 0; for the inventory only the number, account and date of a check
    // count.
    void addCheck(const QString &acct, const QString &num, const QDate &date)
    {
        m_session.exec(QStringLiteral("INSERT INTO CHECKS (CHECKNUM, ACCTNUM, CHECKDATE, AMOUNT) VALUES (?, ?, ?, 0)"),
                       {num, acct, date});
    }
    // The March choice stays selected on the window, so later tests retrieve March without
    // choosing again.
    void chooseMarch2024()
    {
        auto *years = child<QListWidget>(*m_window, "lstYear");
        // The year list begins at 2013 whatever years the data holds.
        QCOMPARE(years->item(0)->text(), QStringLiteral("2013"));   // the fixed list
        clickRow(years, rowOf(years, "2024"));
        clickRow(child<QListWidget>(*m_window, "lstMonth"), 2);
    }

private slots:
    void initTestCase()
    {
        m_session.open();
        MainSession::provideTemplate(reports::kInventoryTemplate);
        m_session.exec(QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, FUNDCODE) VALUES ('LBP', 'ACCT-A', '100')"));
        m_session.exec(QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, FUNDCODE) VALUES ('DBP', 'ACCT-B', '200')"));
        // ACCT-A has a booklet from January starting at 101 and one received on March 31 starting
        // at 201. ACCT-B has one booklet received before 2024.
        addBooklet("ACCT-A", 1, "0000000101", QDate(2024, 1, 10));
        addBooklet("ACCT-A", 2, "0000000201", QDate(2024, 3, 31));
        addBooklet("ACCT-B", 1, "0000000001", QDate(2023, 12, 1));
        // Fifteen checks, 101 to 115, written as ten digits with leading zeros, all issued on
        // March 5 from ACCT-A's first booklet.
        for (int n = 101; n <= 115; ++n)
            addCheck("ACCT-A", QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')), QDate(2024, 3, 5));
        addCheck("ACCT-A", "0000000201", QDate(2024, 3, 31));
        addCheck("ACCT-A", "0000009999", QDate(2024, 3, 20));   // from stock that no booklet covers
        m_window = m_session.openEntry<TfrmMonthlyInventory>("MonthlyInventory1");
    }
    void cleanupTestCase()
    {
        MainSession::provideTemplate(reports::kInventoryTemplate, false);
        m_session.close();
    }
    void init() { ui::TestSeams::reset(); }

    void beginningQuantities()
    {
        TfrmMonthlyInventory &w = *m_window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Monthly Inventory"));
        chooseMarch2024();
        // Choosing the month stores its index under kMonthInvMonth right away.
        QCOMPARE(data::Settings::read(data::settings::kMonthInvMonth), 2);
        click(w, "btnBeginning");
        QCOMPARE(currentPage(w), QStringLiteral("tsBeginning"));
        QVERIFY(actionEnabled(w, "btnBack"));
        QVERIFY(!actionEnabled(w, "btnExport"));
        auto *grid = child<QTableView>(w, "grdBeginning");
        // Each booklet row shows fund, account and first number with the leading zeros dropped.
        // The last column, the beginning quantity, starts empty.
        QCOMPARE(gridTexts(grid), (QStringList{"100|ACCT-A|101|", "100|ACCT-A|201|", "200|ACCT-B|1|"}));
        typeInCell(grid, 0, 3, "40");
        // 101 for ACCT-B is refused: the error names that account, and nothing is saved while the
        // page stays put.
        typeInCell(grid, 2, 3, "101");
        click(w, "btnSave");
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QLatin1String("ACCT-B")), qPrintable(errorBoxes().first()));
        QCOMPARE(currentPage(w), QStringLiteral("tsBeginning"));   // nothing saved
        // The false leaves the editor open, so Save must take the pending edit; otherwise ACCT-B
        // would be saved without its 60.
        typeInCell(grid, 2, 3, "60", false);   // still in the cell when "Save" is clicked
        click(w, "btnSave");
        // Still one error box, the one from the first Save; this Save succeeds and returns to the
        // selection page.
        QCOMPARE(errorBoxes().size(), 1);
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
        click(w, "btnBeginning");
        // The row left empty is saved as 0.
        QCOMPARE(gridTexts(grid), (QStringList{"100|ACCT-A|101|40", "100|ACCT-A|201|0", "200|ACCT-B|1|60"}));
        trigger(w, "btnBack");
    }

    void reportAndWorkbook()
    {
        TfrmMonthlyInventory &w = *m_window;
        // Retrieves March 2024, still selected from the previous test.
        click(w, "btnRetrieve");
        QCOMPARE(currentPage(w), QStringLiteral("tsReport"));
        QCOMPARE(text(w, "lblHeading"), QStringLiteral("March 2024"));
        // First booklet: 40 at the start, 15 issued (101-115), 40 - 15 = 25 left. The March 31
        // booklet: 100 received, 1 issued, 99 left. ACCT-B: 60 with nothing issued.
        QCOMPARE(gridTexts(child<QTableView>(w, "grdInventory")),
                 (QStringList{"100|40|101|ACCT-A||||15|101-115|25", "100|||ACCT-A|03/31/2024|201|100|1|201-201|99",
                              "200|60|1|ACCT-B||||||60"}));
        // The quantities summed, and the check that no booklet covers listed with its count.
        QCOMPARE(text(w, "lblTotalBegQty"), QStringLiteral("100"));
        // Beginning 40 + 60 = 100, received 100, and issued 15 + 1 = 16, with check 9999 left out.
        // Ending 100 + 100 - 16 = 184.
        QCOMPARE(text(w, "lblTotalRecvQty"), QStringLiteral("100"));
        QCOMPARE(text(w, "lblTotalIssuedQty"), QStringLiteral("16"));
        QCOMPARE(text(w, "lblTotalEndQty"), QStringLiteral("184"));
        QCOMPARE(child<QLabel>(w, "lblTotalIssuedQty")->accessibleDescription(), QStringLiteral("Total quantity issued"));
        QCOMPARE(text(w, "lblUncovered"), QStringLiteral("Checks in no booklet: 1"));
        auto *uncovered = child<QListWidget>(w, "lstUncovered");
        QCOMPARE(uncovered->count(), 1);
        QCOMPARE(uncovered->item(0)->text(), QStringLiteral("ACCT-A  0000009999  03/20/2024"));
        trigger(w, "btnExport");
        const QStringList opened = MainSession::openedWorkbooks();
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened.first().startsWith(m_session.reportPath(QStringLiteral("inventory "))), qPrintable(opened.first()));
        sheet::Workbook book = sheet::Workbook::open(opened.first());
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        QCOMPARE(ws.text("A8"), QStringLiteral("100"));
        QCOMPARE(ws.text("J9"), QStringLiteral("25"));
        QCOMPARE(ws.text("G10"), QStringLiteral("201"));
        QCOMPARE(ws.text("A11"), QStringLiteral("200"));
        QCOMPARE(ws.text("B12"), QStringLiteral("60"));
        // Row 3 carries the month heading. Row 13 stays empty between the inventory rows and the
        // list of checks in no booklet, which starts at row 14.
        QCOMPARE(ws.text("A3"), QStringLiteral("For the month of March 2024"));
        QCOMPARE(ws.text("A13"), QString());
        QCOMPARE(ws.text("A14"), QStringLiteral("Checks in no booklet"));
        QCOMPARE(ws.text("B14"), QStringLiteral("1"));
        QCOMPARE(ws.text("A15"), QStringLiteral("ACCT-A"));
        QCOMPARE(ws.text("D15"), QStringLiteral("0000009999"));
        QCOMPARE(ws.text("E15"), QStringLiteral("03/20/2024"));
        QVERIFY(shownMessages().isEmpty());
    }

    void missingTemplate()
    {
        // Without the template nothing is written and no workbook is handed on; only the error box
        // appears.
        MainSession::provideTemplate(reports::kInventoryTemplate, false);
        trigger(*m_window, "btnExport");
        QCOMPARE(errorBoxes(), QStringList{"Inventory Template is missing."});
        QVERIFY(MainSession::openedWorkbooks().isEmpty());
        MainSession::provideTemplate(reports::kInventoryTemplate);
    }

    void checkNumberThatIsNotANumber()
    {
        TfrmMonthlyInventory &w = *m_window;
        // A check number with a letter in it, dated within March so that the retrieval meets it.
        addCheck("ACCT-B", "00000A2", QDate(2024, 3, 6));
        // Back and retrieve again, with March still chosen.
        trigger(w, "btnBack");
        click(w, "btnRetrieve");
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QLatin1String("\"00000A2\"")), qPrintable(errorBoxes().first()));
        // The rows built before the failure stay on the page.
        QCOMPARE(currentPage(w), QStringLiteral("tsReport"));
        QCOMPARE(child<QTableView>(w, "grdInventory")->model()->rowCount(), 3);
    }
};

QTEST_MAIN(TestReportsInventoryWindow)
#include "tst_reports_inventory_window.moc"
