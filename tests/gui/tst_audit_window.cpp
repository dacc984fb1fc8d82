// The Audit Trail window from its menu entry: choosing by key, user and dates, old and new values
// side by side, printing and the workbook.
#include "../db/tst_audit_fixture.h"
#include "GuiTestHelpers.h"
#include "reports/TfrmAuditTrail.h"
#include "tst_reports_session.h"
#include <QComboBox>

using namespace guitest;
using reports::TfrmAuditTrail;

// Each test opens its own MainSession, makes sure the audit trail exists, issues two checks and
// then updates one. The tests then read the Audit Trail window's grid, its print request and its
// workbook.
class TestAuditWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<reportstest::MainSession> m_session;
    fb::Database &db() { return m_session->db(); }

    QStringList lines(TfrmAuditTrail &w)
    {
        // gridTexts joins the chosen columns of each row with "|", e.g.
        // "CHECKS|0001235|UPDATE|PAYEE|PAYEE 1|PAYEE ONE".
        auto *grid = child<QTableView>(w, "DBGrid1");
        // Table, Key, Change, Column, Old, New
        return gridTexts(grid, {5, 6, 7, 8, 9, 10});
    }

    void retrieve(TfrmAuditTrail &w, const QString &from, const QString &to, const QString &key,
                  const QString &user = {}, const QString &table = {})
    {
        // The filter fields live on the tsSelect page, so a window still showing results goes back
        // to that page first.
        if (currentPage(w) == QLatin1String("tsRecord"))
            trigger(w, "btnBack");
        // Every field is set on every call, so a filter from an earlier retrieve does not carry
        // over into the next one.
        type(w, "edtFrom", from);
        type(w, "edtTo", to);
        type(w, "edtKey", key);
        type(w, "edtUser", user);
        child<QComboBox>(w, "cboTable")->setCurrentText(table);
        click(w, "btnRetrieve");
    }

private slots:
    void init()
    {
        m_session = std::make_unique<reportstest::MainSession>();
        m_session->open();
        // This header is the first text checked on the printed page in
        // checkNumberShowsEveryChangeOfTheCheck.
        data::Settings::write(data::settings::kHeader1, QStringLiteral("CITY OF SAN ISIDRO"));
        audittest::ensureAuditTrail(db());
        // A database's first connection made BOOKLETS without NEWFORMAT, which the next one adds;
        // an administrator's login then makes the booklets' trigger again over it.
        m_session->exec("ALTER TABLE BOOKLETS ADD NEWFORMAT CHAR(5)");
        // Each call opens a new transaction, so the check after the refresh sees the triggers as
        // they are now.
        const auto stale = [this] {
            fb::Transaction tr(db());
            tr.start();
            return data::staleAuditTriggers(tr);
        };
        // Exactly one table must be stale after the ALTER, the refresh must remake exactly one
        // trigger, and then none is left stale.
        QCOMPARE(stale(), QStringList{QStringLiteral("BOOKLETS")});
        QCOMPARE(data::refreshAuditTriggers(db()), 1);
        QCOMPARE(stale(), QStringList());
        audittest::prepareAccount(db(), 2);
        // Each issue names the booklet's previous last number, so LASTNUM goes 0001234 to 0001235
        // to 0001236. filtersAndBadDates expects exactly these two LASTNUM updates.
        audittest::issue(db(), "0001235", "DV-1", "PAYEE 1", "0001234");
        audittest::issue(db(), "0001236", "DV-2", "PAYEE 2", "0001235");
        // Only the first check changes, giving the PAYEE and AMOUNT update lines; the second check
        // must not appear under key 0001235.
        m_session->exec("UPDATE CHECKS SET PAYEE = 'PAYEE ONE', AMOUNT = 999.50 WHERE CHECKNUM = '0001235'");
        ui::TestSeams::reset();
        // Cleared after setup, so the counts of seam calls and print requests in the tests cover
        // only what the tests themselves trigger.
        print::PrintOutput::clearRequests();
    }
    void cleanup() { m_session.reset(); }

    void checkNumberShowsEveryChangeOfTheCheck()
    {
        auto *w = m_session->openEntry<TfrmAuditTrail>("AuditTrail1");
        QCOMPARE(w->windowTitle(), QStringLiteral("Audit Trail"));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        // Only the key is filled in, so every change of check 0001235 is wanted, whatever the
        // date, user or table.
        retrieve(*w, {}, {}, "0001235");
        QCOMPARE(currentPage(*w), QStringLiteral("tsRecord"));
        QCOMPARE(text(*w, "lblHeading"), QStringLiteral("Audit trail; key 0001235"));
        const QStringList shown = lines(*w);
        // The update of the check: old and new values side by side, one line per changed column.
        QVERIFY2(shown.contains("CHECKS|0001235|UPDATE|PAYEE|PAYEE 1|PAYEE ONE"), qPrintable(shown.join('\n')));
        QVERIFY(shown.contains("CHECKS|0001235|UPDATE|AMOUNT|1000.00|999.50"));
        QVERIFY(shown.contains("CHECKS|0001235|INSERT|AMOUNT||1000.00"));
        // The DV row gets the check number through an update from empty, and it is listed under
        // the check's key as well.
        QVERIFY(shown.contains("DV|DV-1|UPDATE|CHECKNUM||0001235"));
        for (const QString &line : shown)
            QVERIFY2(!line.contains("0001236") && !line.contains("DV-2"), qPrintable(line));

        // Printing: the heading and page numbers on the preview's pages.
        trigger(*w, "btnPrint");
        QCOMPARE(print::PrintOutput::requests().size(), 1);
        const QStringList texts = print::PrintOutput::requests().first().pages.first().texts();
        QVERIFY(texts.contains("CITY OF SAN ISIDRO"));
        QVERIFY(texts.contains("Audit trail; key 0001235"));
        QVERIFY(texts.contains("Page 1 of 1"));
        QVERIFY(texts.contains("PAYEE ONE"));

        // The workbook: heading, titles, the same lines.
        trigger(*w, "btnExport");
        const QStringList opened = reportstest::MainSession::openedWorkbooks();
        QCOMPARE(opened.size(), 1);
        sheet::Workbook book = sheet::Workbook::open(opened.first());
        const sheet::Worksheet &ws = book.sheet(0);
        // The sheet is 1-based and one column to the right of the grid: the grid's Column, Old and
        // New columns 8, 9 and 10 land in sheet columns 9, 10 and 11.
        QCOMPARE(ws.text(1, 1), QStringLiteral("Audit trail; key 0001235"));
        QCOMPARE(ws.text(3, 10), QStringLiteral("Old"));
        QCOMPARE(ws.text(3, 11), QStringLiteral("New"));
        bool found = false;
        // Data starts at sheet row 4, below the heading in row 1 and the titles in row 3. Rows 4
        // to 3 + shown.size() are searched for the AMOUNT change.
        for (int r = 4; r < 4 + int(shown.size()); ++r)
            found = found || (ws.text(r, 9) == "AMOUNT" && ws.text(r, 10) == "1000.00" && ws.text(r, 11) == "999.50");
        QVERIFY(found);
    }

    void filtersAndBadDates()
    {
        auto *w = m_session->openEntry<TfrmAuditTrail>("AuditTrail1");
        const QString today = QDate::currentDate().toString("MM/dd/yyyy");
        // The user is typed in lower case and still finds the rows. Today's date as both bounds
        // takes in the booklet insert, one line per column including the empty NEWFORMAT, and the
        // two LASTNUM updates.
        retrieve(*w, today, today, {}, "sysdba", "BOOKLETS");
        QCOMPARE(lines(*w), (QStringList{"BOOKLETS|ACCT-1/1|INSERT|ACCTNUM||ACCT-1",
                                         "BOOKLETS|ACCT-1/1|INSERT|LINENUM||1",
                                         "BOOKLETS|ACCT-1/1|INSERT|BEGINNING||0001201",
                                         "BOOKLETS|ACCT-1/1|INSERT|ENDING||0009999",
                                         "BOOKLETS|ACCT-1/1|INSERT|LASTNUM||0001234",
                                         "BOOKLETS|ACCT-1/1|INSERT|NEWFORMAT||",
                                         "BOOKLETS|ACCT-1/1|UPDATE|LASTNUM|0001234|0001235",
                                         "BOOKLETS|ACCT-1/1|UPDATE|LASTNUM|0001235|0001236"}));
        const QString yesterday = QDate::currentDate().addDays(-1).toString("MM/dd/yyyy");
        retrieve(*w, yesterday, yesterday, {});
        QCOMPARE(lines(*w), QStringList());
        // No change was made under the user CLERK, so the grid is empty.
        retrieve(*w, {}, {}, {}, "CLERK");
        QCOMPARE(lines(*w), QStringList());

        retrieve(*w, "03/1", {}, {});   // left half typed
        // A half-typed date raises exactly one error box with the window's own message and leaves
        // the select page showing.
        QCOMPARE(errorBoxes(), QStringList{TfrmAuditTrail::kBadDate});
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
    }
};

QTEST_MAIN(TestAuditWindow)
#include "tst_audit_window.moc"
