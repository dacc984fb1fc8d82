// The Report of ADA Issued window from its menu entry: a month and a date range, the rows with the
// cancelled ADA marked, the total and the missing numbers, the print on Legal and A4 paper, and the
// workbook.
#include "GuiTestHelpers.h"
#include "checks/AdaIssue.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "reports/TfrmAdaIssued.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "tst_reports_session.h"
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>

using namespace guitest;
using reports::TfrmAdaIssued;
using sheet::SpreadsheetApp;

// Each test gets a new MainSession from init and loses it in cleanup, so the ADAs, accounts and
// settings written in init are the whole state a test starts from.
class TestReportsAdaIssuedWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<reportstest::MainSession> m_session;
    fb::Database &db() { return m_session->db(); }

    // Saves one ADA in its own transaction, committed before returning. ACCT-1 gets bank code LBP
    // and any other account gets DBP. Every ADA gets centre 1011 and remarks Supplies, which the
    // grid shows as Particulars. The parsed amount is dereferenced unchecked, so the amount string
    // must parse.
    void pay(const QString &number, const QString &acct, const QDate &date, const QString &payee, const char *amount)
    {
        checks::AdaEntry a;
        a.adaNum = number;
        a.bankCode = acct == QLatin1String("ACCT-1") ? "LBP" : "DBP";
        a.acctNum = acct;
        a.adaDate = date;
        a.payee = payee;
        a.amount = *core::Money::parse(QLatin1String(amount));
        a.respCenter = "1011";
        a.remarks = "Supplies";
        fb::Transaction tr(db());
        tr.start();
        checks::saveAda(tr, a);
        tr.commit();
    }

private slots:
    void init()
    {
        m_session = std::make_unique<reportstest::MainSession>();
        m_session->open();
        reportstest::MainSession::provideTemplate(QStringLiteral("ada issued.xlsx"));
        SpreadsheetApp::clearRequests();
        print::PrintOutput::clearRequests();
        // The year is stored as a count from 2013, so 2024 - 2013 = 11 picks 2024. Month 2 is
        // March, which matches the "March 2024" period the first retrieval expects.
        data::Settings::write(data::settings::kRciYear, 2024 - 2013);
        data::Settings::write(data::settings::kRciMonth, 2);
        data::Settings::write(data::settings::kRciAcct, 1);
        data::Settings::write(data::settings::kHeader1, QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        // With these two inserts, the test expects DBP ACCT-2 in row 0 and LBP ACCT-1 in row 1.
        // The stored account index 1 relies on that order to select LBP ACCT-1, and so does the
        // later click on row 0.
        m_session->exec("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, FUNDCODE, DESCRIPTION) "
                        "VALUES ('DBP', 'ACCT-2', '200', 'Special Education Fund')");
        m_session->exec("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, FUNDCODE, DESCRIPTION) "
                        "VALUES ('LBP', 'ACCT-1', '100', 'General Fund')");
        m_session->exec("INSERT INTO CONFIG (PARAMNAME, PARAMVALUE) VALUES ('TREASURER', 'MARIA L. SANTOS')");
        // ACCT-1 gets 00001, 00003 and 00005; 00002 goes to ACCT-2 and 00004 is never issued. The
        // gap gives the warning, and the other account gives the single-row range report.
        pay("00001", "ACCT-1", QDate(2024, 3, 1), "JUAN CRUZ", "1000.00");
        pay("00002", "ACCT-2", QDate(2024, 3, 2), "ROSA DIAZ", "50.00");
        pay("00003", "ACCT-1", QDate(2024, 3, 3), "ANA LIM", "250.25");
        pay("00005", "ACCT-1", QDate(2024, 3, 20), "BEN REYES", "10.00");
        // Cancelling 00003 after it is saved turns its row into payee CANCELLED, with empty
        // particulars and a 0.00 amount.
        fb::Transaction tr(db());
        tr.start();
        checks::cancelAda(tr, "00003", "Wrong payee");
        tr.commit();
    }
    void cleanup() { m_session.reset(); }

    void menuEntryToPrintAndWorkbook()
    {
        TfrmAdaIssued *w = m_session->openEntry<TfrmAdaIssued>("ReportofADAIssued1");
        QCOMPARE(w->windowTitle(), QStringLiteral("Report of ADA Issued"));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(child<QListWidget>(*w, "lstAcct")->currentItem()->text(), QStringLiteral("LBP ACCT-1"));
        QVERIFY(!actionEnabled(*w, "btnPrint"));

        // Generates with the month and account taken from the stored settings; no selection is
        // made first.
        click(*w, "btnGenerate");
        QCOMPARE(errorBoxes(), QStringList());
        QCOMPARE(currentPage(*w), QStringLiteral("tsRecord"));
        QCOMPARE(text(*w, "lblPeriod"), QStringLiteral("March 2024"));
        QCOMPARE(text(*w, "lblAccount"), QStringLiteral("LBP ACCT-1"));
        QCOMPARE(text(*w, "lblDescription"), QStringLiteral("General Fund"));
        QTableView *grid = child<QTableView>(*w, "DBGrid1");
        QCOMPARE(gridTitles(grid), (QStringList{"Date", "ADANum", "DVNum", "RespCenter", "Payee", "Particulars", "Amount"}));
        // The cancelled ADA keeps its row and date, and 00002 is absent because it belongs to
        // ACCT-2.
        QCOMPARE(gridTexts(grid), (QStringList{"03/01/2024|00001||1011|JUAN CRUZ|Supplies|1,000.00",
                                               "03/03/2024|00003||1011|CANCELLED||0.00",
                                               "03/20/2024|00005||1011|BEN REYES|Supplies|10.00"}));
        // 1,000.00 + 0.00 + 10.00 = 1,010.00, padded with four leading spaces to twelve
        // characters.
        QCOMPARE(text(*w, "lblTotal"), QStringLiteral("    1,010.00"));
        // Only 00004 is named even though ACCT-1 lacks 00002 too; 00002 is issued from ACCT-2, so
        // the gap is judged across the issued numbers.
        QCOMPARE(text(*w, "lblWarning"), QStringLiteral("WARNING: ADA numbers missing from the sequence: 00004"));

        // Printed on Legal paper, then on A4, both landscape.
        QVERIFY(actionEnabled(*w, "btnPrint"));
        // Each paper action adds one request, Legal first, so requests[0] is Legal and requests[1]
        // is A4.
        child<QAction>(*w, "Legal1")->trigger();
        child<QAction>(*w, "A41")->trigger();
        const QList<print::PrintOutput::Request> &requests = print::PrintOutput::requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].title, QStringLiteral("Report of ADA Issued"));
        QCOMPARE(requests[0].pages.first().paper.id(), QPageSize::Legal);
        QCOMPARE(requests[1].pages.first().paper.id(), QPageSize::A4);
        for (const print::PrintOutput::Request &r : requests) {
            const print::Page &page = r.pages.first();
            QCOMPARE(page.orientation, QPageLayout::Landscape);
            QCOMPARE(page.named("header1").first().text, QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
            QCOMPARE(page.named("treasurer").first().text, QStringLiteral("MARIA L. SANTOS"));
            // The certification spans the first to the last number issued, 00001 to 00005, the
            // cancelled one included.
            QVERIFY(page.named("certification").first().text.contains("Nos. 00001 to 00005 inclusive"));
            QCOMPARE(page.named("pageOf").first().text, QStringLiteral("Page 1 of 1"));
        }

        trigger(*w, "btnExport");
        QCOMPARE(shownMessages(), QStringList());
        const QStringList opened = reportstest::MainSession::openedWorkbooks();
        QCOMPARE(opened.size(), 1);
        {
            sheet::Workbook book = sheet::Workbook::open(opened.first());
            sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
            // The three rows fill sheet rows 8 to 10, so the cancelled 00003 lands in row 9. The
            // total follows in row 11, written without a group separator, and the warning goes in
            // row 12.
            QCOMPARE(ws.text(QStringLiteral("B9")), QStringLiteral("00003"));
            QCOMPARE(ws.text(QStringLiteral("E9")), QStringLiteral("CANCELLED"));
            QCOMPARE(ws.text(QStringLiteral("G11")), QStringLiteral("1010.00"));
            QCOMPARE(ws.text(QStringLiteral("A12")), QStringLiteral("WARNING: ADA numbers missing from the sequence: 00004"));
        }

        // A date range of the other account: one ADA, nothing missing.
        trigger(*w, "btnBack");
        // Row 0 is DBP ACCT-2, whose only ADA is 00002 on March 2.
        reportstest::clickRow(child<QListWidget>(*w, "lstAcct"), 0);
        child<QDateEdit>(*w, "dtpFrom")->setDate(QDate(2024, 3, 2));
        child<QDateEdit>(*w, "dtpTo")->setDate(QDate(2024, 3, 2));
        click(*w, "btnGenerateRange");
        // A range shows both days in full, even when they are the same day.
        QCOMPARE(text(*w, "lblPeriod"), QStringLiteral("March 2, 2024 - March 2, 2024"));
        QCOMPARE(gridTexts(grid), QStringList{"03/02/2024|00002||1011|ROSA DIAZ|Supplies|50.00"});
        // A single ADA leaves no gap, so the warning is empty rather than a message with no
        // numbers.
        QCOMPARE(text(*w, "lblWarning"), QString());

        // A range whose first day is after its last is refused.
        trigger(*w, "btnBack");
        // Only the first day moves, to March 5, which is after the March 2 still in the last-day
        // box.
        child<QDateEdit>(*w, "dtpFrom")->setDate(QDate(2024, 3, 5));
        click(*w, "btnGenerateRange");
        QCOMPARE(errorBoxes().last(), QStringLiteral("The first day of the range is after its last day."));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
    }
};

QTEST_MAIN(TestReportsAdaIssuedWindow)
#include "tst_reports_adaissued_window.moc"
