// The Bank Cash Book window from its menu entry to its printed preview and its workbook.
#include "../db/tst_banking_fixture.h"
#include "../db/tst_reports_fixture.h"
#include "GuiTestHelpers.h"
#include "print/PrintOutput.h"
#include "reports/TfrmLedger.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "tst_reports_session.h"
#include <QListWidget>

using namespace guitest;
using print::PrintOutput;
using reports::TfrmLedger;
using sheet::SpreadsheetApp;

namespace {

// The LBP account whose book the tests open.
const QString kAcct = QStringLiteral("0012-3456-78");

QListWidget *accounts(TfrmLedger &w) { return child<QListWidget>(w, "lstAccount"); }
QTableView *grid(TfrmLedger &w) { return child<QTableView>(w, "DBGrid1"); }

// Opens the book in the given row with a real double-click at the item's centre, after selecting
// the row; row 1 is the LBP account.
void openBook(TfrmLedger &w, int row)
{
    QListWidget *list = accounts(w);
    list->setCurrentRow(row);
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);   // a double-click starts with a click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Each test runs against its own session, made in init and dropped in cleanup.
class TestReportsLedgerWindow : public QObject {
    Q_OBJECT

    // A session of its own for every test: a fresh database and settings file.
    std::unique_ptr<reportstest::MainSession> m_session;
    fb::Database &db() { return m_session->db(); }
    // The folder under the session's path where exported workbooks are saved.
    QString reportsDir() const { return m_session->path(QStringLiteral("reports")); }

private slots:
    void init()
    {
        m_session = std::make_unique<reportstest::MainSession>();
        m_session->open();
        reportstest::MainSession::provideTemplate(QStringLiteral("CashBook.xlsx"));
        PrintOutput::clearRequests();
        SpreadsheetApp::clearRequests();
        data::Settings::write(data::settings::kHeader1, QStringLiteral("CITY OF SAN ISIDRO"));
        data::Settings::write(data::settings::kHeader2, QStringLiteral("Rizal Avenue, San Isidro"));
        // The LBP account starts at 10,000.00 and the DBP account at 50.00, both on March 1.
        bankingtest::addAccount(db(), QStringLiteral("LBP"), kAcct, bankingtest::money("10000.00"), QDate(2024, 3, 1));
        bankingtest::addAccount(db(), QStringLiteral("DBP"), QStringLiteral("0099-0000-11"),
                                bankingtest::money("50.00"), QDate(2024, 3, 1));
        // A 35.50 bank charge on March 5, credited with no debit.
        bankingtest::addBankTrans(db(), QStringLiteral("LBP"), kAcct, QDate(2024, 3, 5), QStringLiteral("DEPO"),
                                  bankingtest::money("0"), bankingtest::money("35.50"), QStringLiteral("Bank charges"));
        // The two checks are added out of order to show that the book sorts by date: 0000001 on
        // March 4 and 0000002 on March 5.
        releasetest::addCheck(db(), reportstest::checkOn("0000002", QDate(2024, 3, 5), "250.25"));
        releasetest::addCheck(db(), reportstest::checkOn("0000001", QDate(2024, 3, 4), "9714.25"));
    }
    void cleanup() { m_session.reset(); }

    // "Reports" → "Bank Cash Book": the accounts, the book of one with its totals and colours, its
    // printed preview, and its workbook saved in the reports folder and handed to the spreadsheet.
    void menuEntryToExport()
    {
        TfrmLedger *w = m_session->openEntry<TfrmLedger>("AccountLedger1");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Bank Cash Book"));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(accounts(*w)->count(), 2);
        // The first account is current on opening, but Back, Print and Export stay disabled until
        // a book is shown.
        QCOMPARE(accounts(*w)->currentRow(), 0);
        for (const char *name : {"btnBack", "btnPrint", "btnExport"})
            QVERIFY(!actionEnabled(*w, name));

        openBook(*w, 1);
        QCOMPARE(errorBoxes(), QStringList());
        QCOMPARE(currentPage(*w), QStringLiteral("tsRecord"));
        for (const char *name : {"btnBack", "btnPrint", "btnExport"})
            QVERIFY(actionEnabled(*w, name));
        QCOMPARE(child<QLabel>(*w, "lblAccount")->text(), QStringLiteral("LBP 0012-3456-78"));
        QVERIFY(child<QLabel>(*w, "lblAccount")->font().bold());
        QCOMPARE(gridTitles(grid(*w)), (QStringList{"Date", "Particulars", "Debit", "Credit", "Balance"}));
        // The running balance: 10,000.00 - 9,714.25 = 285.75, then - 35.50 = 250.25, then - 250.25
        // = 0.00. The bank row's debit is a single space, while the check rows leave it empty.
        QCOMPARE(gridTexts(grid(*w)), (QStringList{"03/01/24|BEGINNING BALANCE|10,000.00||10,000.00",
                                                   "03/04/24|0000001 JUAN DELA CRUZ||9,714.25|285.75",
                                                   "03/05/24|Bank charges| |35.50|250.25",
                                                   "03/05/24|0000002 JUAN DELA CRUZ||250.25|0.00"}));
        // Debits 10,000.00 and credits 9,714.25 + 35.50 + 250.25 = 10,000.00, each padded to
        // twelve characters.
        QCOMPARE(child<QLabel>(*w, "lblDebit")->text(), QStringLiteral("   10,000.00"));
        QCOMPARE(child<QLabel>(*w, "lblCredit")->text(), QStringLiteral("   10,000.00"));
        QCOMPARE(child<QLabel>(*w, "lblBalance")->text(), QStringLiteral("        0.00"));
        // A screen reader reads the balance and the account shown, not their captions.
        QCOMPARE(spokenName(child<QLabel>(*w, "lblBalance")), QStringLiteral("        0.00"));
        QCOMPARE(spokenDescription(child<QLabel>(*w, "lblBalance")), QStringLiteral("Ending Balance"));
        QCOMPARE(spokenName(child<QLabel>(*w, "lblAccount")), QStringLiteral("LBP 0012-3456-78"));

        // The bank transaction's row on light grey; the others not.
        QTableView *g = grid(*w);
        // Clears the selection and current cell so that no highlight tints the pixels sampled from
        // the grab.
        g->clearSelection();
        g->setCurrentIndex({});
        const QImage shot = g->viewport()->grab().toImage();
        auto background = [&](int row) {
            const QRect cell = g->visualRect(g->model()->index(row, 0));
            // Samples three pixels in from the right edge of the first cell, at mid-height, where
            // the date text does not reach.
            return shot.pixelColor(cell.right() - 3, cell.center().y());
        };
        // Row 2 is the bank charge.
        QCOMPARE(background(2), QColor(Qt::lightGray));
        QVERIFY(background(1) != QColor(Qt::lightGray));

        trigger(*w, "btnPrint");
        QCOMPARE(PrintOutput::requests().size(), 1);
        const PrintOutput::Request &preview = PrintOutput::requests().first();
        // Print gives a one-page preview request, not a direct print.
        QCOMPARE(preview.kind, PrintOutput::Kind::Preview);
        QCOMPARE(preview.pages.size(), 1);
        const QStringList printed = preview.pages.first().texts();
        QVERIFY(printed.contains(QStringLiteral("CITY OF SAN ISIDRO")));
        QVERIFY(printed.contains(QStringLiteral("Rizal Avenue, San Isidro")));
        QVERIFY(printed.contains(QStringLiteral("0000002 JUAN DELA CRUZ")));

        trigger(*w, "btnExport");
        QCOMPARE(shownMessages(), QStringList());
        QCOMPARE(SpreadsheetApp::requests().size(), 1);
        const QString file = SpreadsheetApp::requests().first().path;
        // The name is "CashBook ", the bank and account, and today's date in "mmm d yyyy" form,
        // saved in the reports folder.
        QCOMPARE(file, QDir(reportsDir()).filePath(QStringLiteral("CashBook LBP 0012-3456-78 ")
                                                   + core::formatDateTime(QStringLiteral("mmm d yyyy"),
                                                                          QDate::currentDate())
                                                   + QStringLiteral(".xlsx")));
        sheet::Workbook book = sheet::Workbook::open(file);
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        QCOMPARE(ws.text(QStringLiteral("A2")), QStringLiteral("CITY OF SAN ISIDRO"));
        QCOMPARE(ws.text(QStringLiteral("C5")), QStringLiteral("LBP 0012-3456-78"));
        QCOMPARE(ws.text(QStringLiteral("C11")), QStringLiteral("0000002 JUAN DELA CRUZ"));
        QCOMPARE(ws.text(QStringLiteral("F11")), QString());   // a zero balance is left empty

        // Back to the accounts; the window keeps its book until the next one is shown.
        trigger(*w, "btnBack");
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        // The grid still holds the four rows of the book after Back.
        QCOMPARE(grid(*w)->model()->rowCount(), 4);
    }

    // Without its template the export says so and writes nothing.
    void missingTemplate()
    {
        // The template is removed before the window opens, so the book itself still loads and only
        // the export fails.
        reportstest::MainSession::provideTemplate(QStringLiteral("CashBook.xlsx"), false);
        TfrmLedger *w = m_session->openEntry<TfrmLedger>("AccountLedger1");
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openBook(*w, 1);
        trigger(*w, "btnExport");
        QCOMPARE(errorBoxes(), QStringList{"Cash Book Template is missing."});
        QVERIFY(SpreadsheetApp::requests().isEmpty());
        // Nothing is written: no file in the reports folder and no request to the spreadsheet.
        QVERIFY(QDir(reportsDir()).entryList(QDir::Files).isEmpty());
        reportstest::MainSession::provideTemplate(QStringLiteral("CashBook.xlsx"));
    }

    // A book that cannot be read: the server's text, and the selection page stays.
    void failedBookStaysOnSelection()
    {
        // Dropping the REMARKS column makes the book's query fail. The error box carries the
        // server's text naming the column, and Export stays disabled.
        bankingtest::exec(db(), QStringLiteral("ALTER TABLE BANKTRANS DROP REMARKS"));
        TfrmLedger *w = m_session->openEntry<TfrmLedger>("AccountLedger1");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openBook(*w, 1);
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QStringLiteral("REMARKS")), qPrintable(errorBoxes().first()));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QVERIFY(!actionEnabled(*w, "btnExport"));
    }
};

QTEST_MAIN(TestReportsLedgerWindow)
#include "tst_reports_ledger_window.moc"
