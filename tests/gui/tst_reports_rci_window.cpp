// The Report of Checks Issued window driven as a clerk uses it.
#include "checks/TfrmCheckWriter.h"
#include "print/PrintOutput.h"
#include "reports/TfrmRCI.h"
#include "sheet/Output.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "ui/RowTableModel.h"
#include "../db/tst_rci_fixture.h"
#include "GuiTestHelpers.h"
#include <QHeaderView>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

using namespace guitest;
using namespace rcitest;
using reports::TfrmRCI;

namespace {

// The report grid and the selection lists are found by object name; a missing child fails inside
// child().
QTableView *grid(TfrmRCI &w) { return child<QTableView>(w, "DBGrid1"); }
QListWidget *list(TfrmRCI &w, const char *name) { return child<QListWidget>(w, name); }

QStringList items(QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Sends real mouse events to the item's centre, so the window's click handlers run, unlike
// setCurrentRow.
void clickItem(QListWidget *l, int row)
{
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

// How many pixels of the cell's area have the colour (within a small tolerance).
int pixels(QTableView *g, int row, const QString &column, QColor colour)
{
    // columnIndex maps a field name to its model column, so cells are found by field and not by
    // position.
    const auto *model = static_cast<ui::RowTableModel *>(g->model());
    const QRect cell = g->visualRect(model->index(row, model->columnIndex(column)));
    // Only the cell's own area of the viewport is grabbed, with whatever colours the delegate and
    // selection give it.
    const QImage image = g->viewport()->grab(cell).toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by up to 39, so antialiased text edges still count as the
            // colour.
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

// Where the program looks for its workbook template.
QString templateFile()
{
    // The folder is created first so tests can copy or save a template into it.
    QDir().mkpath(sheet::templatesFolder());
    return QDir(sheet::templatesFolder()).filePath(QStringLiteral("rci.xlsx"));
}

QString config(fb::Database &db, const char *name)
{
    return checkstest::scalar(db, QStringLiteral("SELECT PARAMVALUE FROM CONFIG WHERE PARAMNAME = ?"),
                              {QString::fromLatin1(name)})
        .toString();
}

} // namespace

class TestReportsRciWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // A window on the March 2024 report of the first account.
    void showMarch(TfrmRCI &w)
    {
        // Start year 2020 makes year index 4 mean 2024; the window reads these settings when it is
        // shown, so they are written first.
        data::Settings::write(data::settings::kStartYear, 2020);
        data::Settings::write(data::settings::kRciYear, 4);    // 2024
        data::Settings::write(data::settings::kRciMonth, 2);   // March
        data::Settings::write(data::settings::kRciAcct, 1);    // LBP 0012-3456-78
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private slots:
    void initTestCase()
    {
        ui::TestSeams::setTestMode(true);
        print::PrintOutput::setTestMode(true);
        sheet::SpreadsheetApp::setTestMode(true);
        // Two accounts and four checks. 0000101 is worth 1,234.50; 0000102 is cancelled on 15
        // March; 0000103 is unreleased on 31 March, in center 2022, with an advice number and
        // 100,000.25; 0000104 is dated 1 April.
        m_t = fullSchemaDatabase();
        checkstest::addAccount(db(), kBank, kAcct, QStringLiteral("100"));
        checkstest::addAccount(db(), QStringLiteral("DBP"), QStringLiteral("1111-2222"), QStringLiteral("200"));
        exec(db(), QStringLiteral("INSERT INTO COSTCENTER (CENTERCODE, NAME) VALUES ('1011', 'OFFICE OF THE MAYOR')"));
        exec(db(), QStringLiteral("INSERT INTO COSTCENTER (CENTERCODE, NAME) VALUES ('2022', 'TREASURY')"));
        RciCheck a(QStringLiteral("0000101"));
        a.amount = pesos("1234.50");
        addRciCheck(db(), a);
        RciCheck b(QStringLiteral("0000102"));
        b.cancelled();
        b.checkDate = QDate(2024, 3, 15);
        addRciCheck(db(), b);
        RciCheck c(QStringLiteral("0000103"));
        c.unreleased();
        c.checkDate = QDate(2024, 3, 31);
        c.respCenter = QStringLiteral("2022");
        c.adviceNum = QStringLiteral("00007");
        c.amount = pesos("100000.25");
        addRciCheck(db(), c);
        RciCheck d(QStringLiteral("0000104"));
        d.checkDate = QDate(2024, 4, 1);
        addRciCheck(db(), d);
    }
    void cleanupTestCase() { m_t.reset(); }
    void init()
    {
        QFile::remove(templateFile());
        ui::TestSeams::reset();
        print::PrintOutput::clearRequests();
        sheet::SpreadsheetApp::clearRequests();
    }

    void selectionPage()
    {
        TestSettings settings;
        data::Settings::write(data::settings::kRciAcct, 1);
        setConfig(db(), QStringLiteral("RCINUMLINES"), QStringLiteral("40"));
        TfrmRCI w(db());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Report of Checks Issued"));
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
        QVERIFY(actionEnabled(w, "btnClose"));
        for (const char *a : {"btnBack", "btnPrint", "btnExport", "btnRegister"})
            QVERIFY2(!actionEnabled(w, a), a);
        // With the list's first year at 2006, the twelve entries run 2006 to 2017.
        QCOMPARE(items(list(w, "lstYear")).first(), QStringLiteral("2006"));
        QCOMPARE(items(list(w, "lstYear")).last(), QStringLiteral("2017"));
        // Accounts are listed by bank code, so DBP comes first even though it was added second.
        // Row 1 is current because kRciAcct was set to 1.
        QCOMPARE(items(list(w, "lstAcct")), (QStringList{"DBP 1111-2222", "LBP 0012-3456-78"}));
        QCOMPARE(list(w, "lstAcct")->currentRow(), 1);
        QCOMPARE(child<QSpinBox>(w, "edtLastRow")->value(), 40);
        QVERIFY(child<QRadioButton>(w, "rbCheckDate")->isChecked());
        const QDate today = QDate::currentDate();
        QCOMPARE(child<QDateEdit>(w, "dtpDaily")->date(), today);
        QCOMPARE(child<QDateEdit>(w, "dtpFrom")->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(child<QDateEdit>(w, "dtpTo")->date(), today);
        // The row is removed so the later tests that open the window see no stored last row.
        exec(db(), QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = 'RCINUMLINES'"));
    }

    // A last row stored as something else than a whole number is reported; the accounts are listed.
    void badLastRow()
    {
        TestSettings settings;
        setConfig(db(), QStringLiteral("RCINUMLINES"), QStringLiteral("25 rows"));
        TfrmRCI w(db());
        w.show();
        // The bad value raises exactly this message; the account list still fills, and the spin
        // box is left at 0.
        QCOMPARE(errorBoxes(), QStringList{"'25 rows' is not a valid integer value"});
        QCOMPARE(list(w, "lstAcct")->count(), 2);
        QCOMPARE(child<QSpinBox>(w, "edtLastRow")->value(), 0);
        exec(db(), QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = 'RCINUMLINES'"));
    }

    // The first year scrolls the list down, the twelfth up; clicked positions are saved.
    void yearScrollingAndPositions()
    {
        TestSettings settings;
        TfrmRCI w(db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListWidget *years = list(w, "lstYear");
        // Index 11 is the twelfth year. The click comes before the double-click, because a
        // double-click begins with a click.
        const QPoint last = years->visualItemRect(years->item(11)).center();
        QTest::mouseClick(years->viewport(), Qt::LeftButton, {}, last);
        QTest::mouseDClick(years->viewport(), Qt::LeftButton, {}, last);
        // Double-clicking the last year moves the list one year on, to 2007 through 2018. It saves
        // the new start year and selects the same entry, index 11.
        QCOMPARE(items(years).first(), QStringLiteral("2007"));
        QCOMPARE(items(years).last(), QStringLiteral("2018"));
        QCOMPARE(data::Settings::read(data::settings::kStartYear), 2007);
        QCOMPARE(data::Settings::read(data::settings::kRciYear), 11);
        // Single clicks on the month and account lists store their positions directly.
        clickItem(list(w, "lstMonth"), 5);
        clickItem(list(w, "lstAcct"), 1);
        QCOMPARE(data::Settings::read(data::settings::kRciMonth), 5);
        QCOMPARE(data::Settings::read(data::settings::kRciAcct), 1);
        QVERIFY(errorBoxes().isEmpty());
    }

    void generations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("releaseDate");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("total");
        // Monthly: 1,234.50 + 100,000.25, with the cancelled 0000102 adding 0.00, gives
        // 101,234.75. By release date the unreleased 0000103 drops out and 0000104 is counted. The
        // range adds 0000102, 0000103 and 0000104.
        QTest::newRow("monthly") << "BitBtn1" << false << "March 2024"
                                 << QStringList{"0000101", "0000102", "0000103"} << "  101,234.75";
        QTest::newRow("monthly by release date") << "BitBtn1" << true << "March 2024"
                                                 << QStringList{"0000101", "0000102", "0000104"}
                                                 << "    2,734.50";
        QTest::newRow("daily") << "Button1" << false << "March 31, 2024" << QStringList{"0000103"}
                               << "  100,000.25";
        QTest::newRow("range") << "Button2" << false << "March 15, 2024 - April 1, 2024"
                               << QStringList{"0000102", "0000103", "0000104"} << "  101,500.25";
    }
    void generations()
    {
        QFETCH(QString, button);
        QFETCH(bool, releaseDate);
        QFETCH(QString, period);
        QFETCH(QStringList, numbers);
        QFETCH(QString, total);
        TestSettings settings;
        TfrmRCI w(db());
        showMarch(w);
        // All three date edits are set in every row; only the ones the clicked button reads
        // matter.
        child<QDateEdit>(w, "dtpDaily")->setDate(QDate(2024, 3, 31));
        child<QDateEdit>(w, "dtpFrom")->setDate(QDate(2024, 3, 15));
        child<QDateEdit>(w, "dtpTo")->setDate(QDate(2024, 4, 1));
        if (releaseDate)
            click(w, "rbReleaseDate");
        // BitBtn1 makes the monthly report, Button1 the daily one and Button2 the date range.
        click(w, button.toLatin1().constData());
        QVERIFY2(errorBoxes().isEmpty(), qPrintable(errorBoxes().join(" | ")));
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        for (const char *a : {"btnClose", "btnBack", "btnPrint", "btnExport", "btnRegister"})
            QVERIFY2(actionEnabled(w, a), a);
        QCOMPARE(text(w, "lblPeriod"), period);
        QCOMPARE(text(w, "lblAccount"), QStringLiteral("LBP 0012-3456-78"));
        QCOMPARE(text(w, "lblDescription"), QStringLiteral("General Fund 0012-3456-78"));
        QCOMPARE(text(w, "lblFundName"), QStringLiteral("GENERAL FUND"));
        QCOMPARE(text(w, "lblTotal"), total);
        QCOMPARE(gridTitles(grid(w)).size(), 8);
        QStringList shown;
        // The first '|'-separated field of each row's text is the check number.
        for (const QString &row : gridTexts(grid(w)))
            shown << row.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(shown, numbers);
        trigger(w, "btnBack");
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
    }

    void gridColumnsAndColours()
    {
        TestSettings settings;
        TfrmRCI w(db());
        showMarch(w);
        click(w, "BitBtn1");
        QHeaderView *header = grid(w)->horizontalHeader();
        QStringList visualTitles;
        // Walks the visual positions and maps each to its logical column, skipping hidden ones, so
        // the titles are checked in the order the user sees them.
        for (int v = 0; v < header->count(); ++v)
            if (!header->isSectionHidden(header->logicalIndex(v)))
                visualTitles << grid(w)->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
        QCOMPARE(visualTitles, (QStringList{"CheckNum", "Date", "RespCenter", "Payee", "Particulars", "Allotment",
                                            "Amount", "AA"}));
        // The cancelled check shows CANCELLED in place of a payee and an amount of 0.00.
        QCOMPARE(gridTexts(grid(w))[1], QStringLiteral("0000102|03/15/2024|CANCELLED||0.00|1011||MOOE"));

        const QColor red(Qt::red), grey(Qt::lightGray), blue(Qt::blue);
        // The unfocused grid with row 0 current leaves rows 1 and 2 in their unselected colours.
        grid(w)->clearFocus();
        grid(w)->setCurrentIndex(grid(w)->model()->index(0, 0));
        // A cancelled check's row is red; a released check's number is not.
        QVERIFY(pixels(grid(w), 1, "Payee", red) > 10);
        // Fewer than 30 grey pixels means only the grid lines, with no grey background.
        QVERIFY(pixels(grid(w), 1, "Payee", grey) < 30);
        QCOMPARE(pixels(grid(w), 2, "Payee", red), 0);
        // An unreleased check's number: red on light grey.
        QVERIFY(pixels(grid(w), 2, "CheckNum", grey) > 100);
        QVERIFY(pixels(grid(w), 2, "CheckNum", red) > 10);
        QVERIFY(pixels(grid(w), 0, "CheckNum", grey) < 30);   // the grid lines only
        // Selected in the focused grid: the unreleased number turns blue, the cancelled row white.
        grid(w)->setFocus();
        // Focus arrives through the event loop, so the check retries until it holds.
        QTRY_VERIFY(grid(w)->hasFocus());
        grid(w)->setCurrentIndex(grid(w)->model()->index(2, 0));
        QVERIFY(pixels(grid(w), 2, "CheckNum", blue) > 10);
        QCOMPARE(pixels(grid(w), 2, "CheckNum", red), 0);
        grid(w)->setCurrentIndex(grid(w)->model()->index(1, 0));
        QCOMPARE(pixels(grid(w), 1, "Payee", red), 0);
        // The advised check shows a check mark in "AA".
        const auto *model = static_cast<const ui::RowTableModel *>(grid(w)->model());
        // Check 0000103's Advice field holds "P", which the AA column shows as a check mark.
        QCOMPARE(model->text(2, QStringLiteral("Advice")), QStringLiteral("P"));
    }

    void perRespCenter()
    {
        TestSettings settings;
        TfrmRCI w(db());
        showMarch(w);
        // Queues the answer for the lookup dialog that btnSelect opens next.
        chooseInNextLookup(QStringLiteral("CENTERCODE"), QStringLiteral("2022"));
        click(w, "btnSelect");
        QCOMPARE(text(w, "lblRespCenterCode"), QStringLiteral("2022"));
        // Ticks the box; the second click below unticks it, and all three March checks return.
        click(w, "chkPerRespCenter");
        click(w, "BitBtn1");
        QCOMPARE(text(w, "lblRespCenter"), QStringLiteral("2022"));
        // Only 0000103 belongs to center 2022.
        QCOMPARE(gridTexts(grid(w)).size(), 1);
        trigger(w, "btnBack");
        click(w, "chkPerRespCenter");
        click(w, "BitBtn1");
        QCOMPARE(text(w, "lblRespCenter"), QString());
        QCOMPARE(gridTexts(grid(w)).size(), 3);
    }

    // Ticked without a center, the monthly report is refused with a message naming the field; after
    // a per-center report, a daily one (which covers every center) clears the center's caption.
    void perRespCenterNeedsACenter()
    {
        TestSettings settings;
        TfrmRCI w(db());
        showMarch(w);
        QCOMPARE(text(w, "lblRespCenterCode"), QString());
        click(w, "chkPerRespCenter");
        click(w, "BitBtn1");
        // The refused report keeps the window on the selection page.
        QCOMPARE(errorBoxes(), QStringList{QLatin1String(reports::kPerCenterWithoutCenter)});
        QVERIFY(errorBoxes().first().contains(QLatin1String("Per Resp Center")));
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));

        chooseInNextLookup(QStringLiteral("CENTERCODE"), QStringLiteral("2022"));
        click(w, "btnSelect");
        click(w, "BitBtn1");
        QCOMPARE(text(w, "lblRespCenter"), QStringLiteral("2022"));
        trigger(w, "btnBack");
        child<QDateEdit>(w, "dtpDaily")->setDate(QDate(2024, 3, 31));
        // The daily report on 31 March lists only 0000103 and blanks the center caption left by
        // the per-center report.
        click(w, "Button1");
        QCOMPARE(text(w, "lblPeriod"), QStringLiteral("March 31, 2024"));
        QCOMPARE(text(w, "lblRespCenter"), QString());
        QCOMPARE(gridTexts(grid(w)).size(), 1);
    }

    void saveSignatoriesAndLastRow()
    {
        TestSettings settings;
        setConfig(db(), QStringLiteral("DISBURSINGOFFICER"), QStringLiteral("OLD NAME"));
        setConfig(db(), QStringLiteral("CHKREGOFFICER"), QStringLiteral("ANA REYES"));
        TfrmRCI w(db());
        showMarch(w);
        click(w, "BitBtn1");
        QCOMPARE(text(w, "edtOfficer"), QStringLiteral("OLD NAME"));
        QCOMPARE(text(w, "edtReceiver"), QString());
        type(w, "edtOfficer", QStringLiteral("MARIA SANTOS"));
        type(w, "edtOfficerDesignation", QStringLiteral("Municipal Treasurer"));
        type(w, "edtReceiver", QStringLiteral("PEDRO REYES"));
        type(w, "edtReceiverDesignation", QStringLiteral("Municipal Accountant"));
        // Button3 stores all four signatory values. A count of one for DISBURSINGOFFICER shows the
        // existing row was updated rather than a second row added.
        click(w, "Button3");
        QCOMPARE(config(db(), "DISBURSINGOFFICER"), QStringLiteral("MARIA SANTOS"));
        QCOMPARE(config(db(), "DISBURSINGDESIGNATION"), QStringLiteral("Municipal Treasurer"));
        QCOMPARE(config(db(), "RCIRECEIVER"), QStringLiteral("PEDRO REYES"));
        QCOMPARE(config(db(), "RCIRECEIVERDESIGNATION"), QStringLiteral("Municipal Accountant"));
        QCOMPARE(checkstest::count(db(), QStringLiteral("CONFIG WHERE PARAMNAME = 'DISBURSINGOFFICER'")), 1);
        child<QSpinBox>(w, "edtLastRow")->setValue(40);
        // SpeedButton1 stores the spin box value as RCINUMLINES.
        click(w, "SpeedButton1");
        QCOMPARE(config(db(), "RCINUMLINES"), QStringLiteral("40"));
        QVERIFY(errorBoxes().isEmpty());
        // Clears every CONFIG row so the later tests start with no signatories.
        exec(db(), QStringLiteral("DELETE FROM CONFIG"));
    }

    // A database without the upgraded columns: the generation fails and the page stays.
    void failedGenerationStaysOnSelection()
    {
        TestSettings settings;
        // A base-schema database that lacks the upgraded columns, with a single account row so the
        // window has something to select.
        TestDatabase base;
        exec(base.db(), QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('LBP', '1')"));
        TfrmRCI w(base.db());
        showMarch(w);
        click(w, "BitBtn1");
        QCOMPARE(errorBoxes().size(), 1);
        // The error names the missing column, and neither the page nor the actions change.
        QVERIFY2(errorBoxes().first().contains(QStringLiteral("FUNDCODE")), qPrintable(errorBoxes().first()));
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
        QVERIFY(!actionEnabled(w, "btnBack"));
    }

    void doubleClickOpensTheCheck()
    {
        TestSettings settings;
        checks::TfrmCheckWriter writer(db());
        TfrmRCI w(db());
        // The window only calls the injected opener; this test routes it to a real check writer
        // window.
        w.setCheckOpener([&writer](const QString &checkNum) { writer.openCheck(checkNum); });
        showMarch(w);
        click(w, "BitBtn1");
        // Row 2 of the March report is 0000103.
        doubleClickRow(grid(w), 2);
        QVERIFY(writer.isVisible());
        QCOMPARE(text(writer, "edtCheckNumber"), QStringLiteral("0000103"));
        QCOMPARE(currentPage(writer), QStringLiteral("tsRecord"));
        QCOMPARE(text(writer, "edtCheckNo"), QStringLiteral("0000103"));
    }

    void printedLayouts()
    {
        TestSettings settings;
        TfrmRCI w(db());
        showMarch(w);
        click(w, "BitBtn1");
        // In test mode each action records a preview request instead of printing: portrait,
        // landscape, then the register.
        child<QAction>(w, "Portrait1")->trigger();
        child<QAction>(w, "Landscape1")->trigger();
        trigger(w, "btnRegister");
        const auto &requests = print::PrintOutput::requests();
        QCOMPARE(requests.size(), 3);
        for (const auto &r : requests) {
            QCOMPARE(r.kind, print::PrintOutput::Kind::Preview);
            QVERIFY(r.pages.first().texts().contains(QStringLiteral("0000103")));
        }
        QCOMPARE(requests[0].pages.first().named(QStringLiteral("pageCount")).first().text, QStringLiteral("1"));
        // Portrait prints on A4 and landscape on legal paper.
        QCOMPARE(requests[0].pages.first().paper.id(), QPageSize::A4);
        QCOMPARE(requests[1].pages.first().paper.id(), QPageSize::Legal);
        QVERIFY(requests[2].pages.first().texts().contains(QStringLiteral("CHECK REGISTER")));
    }

    // The export writes the report and gives the file to the spreadsheet program: from the
    // template beside the program, or plain without one.
    void exportDelivers_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::newRow("template") << true;
        QTest::newRow("plain") << false;
    }
    void exportDelivers()
    {
        QFETCH(bool, withTemplate);
        TestSettings settings;
        QTemporaryDir out;
        data::Settings::write(data::settings::kReportsDir, out.path());
        data::Settings::write(data::settings::kHeader1, QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        if (withTemplate)
            QVERIFY(QFile::copy(QStringLiteral(PAYTROVE_BINARY_DIR "/templates/rci.xlsx"), templateFile()));
        TfrmRCI w(db());
        showMarch(w);
        click(w, "BitBtn1");
        child<QSpinBox>(w, "edtLastRow")->setValue(11);   // one row on each later sheet
        trigger(w, "btnExport");
        // The template is removed right away, so the plain row and the other tests start without
        // it.
        QFile::remove(templateFile());
        QVERIFY2(errorBoxes().isEmpty(), qPrintable(errorBoxes().join(" | ")));
        QCOMPARE(sheet::SpreadsheetApp::requests().size(), 1);
        const QString path = sheet::SpreadsheetApp::requests().first().path;
        // The file is named "rci ", today's date in the "mmm d yyyy" form, and ".xlsx", inside the
        // reports folder.
        QCOMPARE(path, out.filePath(QStringLiteral("rci ")
                                    + core::formatDateTime(QStringLiteral("mmm d yyyy"), QDate::currentDate())
                                    + QStringLiteral(".xlsx")));
        sheet::Workbook book = sheet::Workbook::open(path);
        // The template's "Template" sheet is dropped from the output; with a last row of 11 the
        // checks spill onto a second sheet.
        QCOMPARE(book.sheetCount(), withTemplate ? 2 : 1);
        QCOMPARE(book.indexOf(QStringLiteral("Template")), -1);
        sheet::Worksheet &s = book.sheet(QStringLiteral("Sheet1"));
        QCOMPARE(s.text(QStringLiteral("A4")), QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        QCOMPARE(s.text(QStringLiteral("A5")), QStringLiteral("Period Covered:  March 2024"));
        QCOMPARE(s.text(QStringLiteral("C7")), QStringLiteral("LBP 0012-3456-78"));
        QCOMPARE(s.text(QStringLiteral("F7")), QStringLiteral("GENERAL FUND"));
        QCOMPARE(s.text(QStringLiteral("A9")), QStringLiteral("0000101"));
        if (withTemplate) {
            QCOMPARE(s.text(QStringLiteral("E9")), QStringLiteral("JUAN DELA CRUZ"));
            // With the template, row 11 holds the sheet's sum of the rows above, and the next
            // sheet's first amount refers back to Sheet1.
            QCOMPARE(s.text(QStringLiteral("G11")), QStringLiteral("=SUM(G9:G10)"));
            QCOMPARE(book.sheet(1).text(QStringLiteral("G9")), QStringLiteral("=Sheet1!G12"));
        } else {
            // Without a template, rows simply continue, and amounts are written as plain numbers.
            QCOMPARE(s.text(QStringLiteral("G9")), QStringLiteral("1234.50"));
            QCOMPARE(s.text(QStringLiteral("A11")), QStringLiteral("0000103"));
        }
        QVERIFY(shownMessages().isEmpty());

        // Nothing opens it: the message says where it is.
        sheet::SpreadsheetApp::setTestAnswer(false);
        trigger(w, "btnExport");
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages().first().contains(path), qPrintable(shownMessages().first()));
        sheet::SpreadsheetApp::setTestAnswer(true);
    }

    // A template naming a field the report does not have: the message, and no file.
    void exportWithAnUnknownField()
    {
        TestSettings settings;
        QTemporaryDir out;
        data::Settings::write(data::settings::kReportsDir, out.path());
        {
            sheet::Workbook tmpl;
            tmpl.sheet(0).setText(QStringLiteral("A1"), QStringLiteral("CheckNum"));
            // Column H names a field the report does not have, so the export stops before writing
            // anything.
            tmpl.sheet(0).setText(QStringLiteral("H1"), QStringLiteral("Discount"));
            tmpl.save(templateFile());
        }
        TfrmRCI w(db());
        showMarch(w);
        click(w, "BitBtn1");
        trigger(w, "btnExport");
        QFile::remove(templateFile());
        QCOMPARE(errorBoxes(),
                 QStringList{"The template names \"Discount\" in column H, which is not a field of the report."});
        QVERIFY(sheet::SpreadsheetApp::requests().isEmpty());
        // Hidden files are listed too, so even a partly written file would fail the check.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestReportsRciWindow)
#include "tst_reports_rci_window.moc"
