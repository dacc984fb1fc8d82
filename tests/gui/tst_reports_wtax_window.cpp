// The Withholding Tax Report window from its menu entry: a month's rows, the printed report, the
// workbook; a day without rows prints and exports 0.00 totals.
#include "reports/TfrmWTax2.h"
#include "tst_reports_session.h"

using namespace guitest;
using namespace reportstest;
using reports::TfrmWTax2;

// One session and one window serve all three tests, and the tests run in declaration order.
// dayWithoutRowsTotalsZero starts on the record page that the first test leaves open, and
// missingTemplate reuses the window as the second test leaves it.
class TestReportsWTaxWindow : public QObject {
    Q_OBJECT

    MainSession m_session;
    // The main window owns this window; initTestCase sets it when the menu entry is triggered.
    TfrmWTax2 *m_window = nullptr;

    // Adds a voucher and a check linked by voucher number, "DV-" plus the check number; for
    // example, 0000001 gets DV-0000001. Each voucher carries one transaction tax and one income
    // tax, with their amounts passed as text. The 1000 amount is fixed and does not enter the tax
    // columns.
    void addTaxedCheck(const QString &num, const QDate &date, const QString &payee, const char *transType,
                       const char *transAmt, const char *incomeType, const char *incomeAmt)
    {
        const QString dv = QStringLiteral("DV-") + num;
        m_session.exec(QStringLiteral("INSERT INTO DV (DVNUM, PAYEE, AMOUNT, TRANSTAXTYPE, TRANSTAXAMT, INCOMETAXTYPE, "
                                      "INCOMETAXAMT) VALUES (?, ?, 1000, ?, ?, ?, ?)"),
                       {dv, payee, transType, QString::fromLatin1(transAmt), incomeType, QString::fromLatin1(incomeAmt)});
        m_session.exec(QStringLiteral("INSERT INTO CHECKS (CHECKNUM, CHECKDATE, PAYEE, AMOUNT, DVNUM) VALUES (?, ?, ?, 1000, ?)"),
                       {num, date, payee, dv});
    }

    // The texts of the summary band's totals on the last printed page, in column order.
    static QStringList printedTotals(const print::Page &page)
    {
        // Goes through the tax fields in taxFieldNames order and collects the items named "total"
        // plus the field name. The grand total is added last, trimmed of its padding. The tests
        // expect eleven texts: ten columns plus the grand total.
        QStringList out;
        for (const QString &field : reports::taxFieldNames())
            for (const print::PlacedItem &item : page.named(QStringLiteral("total") + field))
                out << item.text;
        for (const print::PlacedItem &item : page.named(QStringLiteral("grandTotal")))
            out << item.text.trimmed();
        return out;
    }

private slots:
    // The checks are inserted out of date order, yet the grid lists 03/04 first. The income type
    // "10%     " carries trailing spaces and is expected in the "10% " column. The TREASURER entry
    // is expected on the print.
    void initTestCase()
    {
        m_session.open();
        MainSession::provideTemplate(reports::kWithholdingTemplate);
        addTaxedCheck("0000002", QDate(2024, 3, 9), "BETA SERVICES", "1% NVT", "10.00", "10%     ", "0.30");
        addTaxedCheck("0000001", QDate(2024, 3, 4), "ACME TRADING", "5% VT", "50.00", "2% Services", "20.25");
        m_session.exec(QStringLiteral("INSERT INTO CONFIG (PARAMNAME, PARAMVALUE) VALUES ('TREASURER', 'MARIA SANTOS')"));
        m_window = m_session.openEntry<TfrmWTax2>("WithholdingTax1");
    }
    // The template is removed first; closing the session then tears down the window, the data
    // module and the database.
    void cleanupTestCase()
    {
        MainSession::provideTemplate(reports::kWithholdingTemplate, false);
        m_session.close();
    }

    void monthReportPrintAndWorkbook()
    {
        TfrmWTax2 &w = *m_window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Withholding Tax Report"));
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
        QVERIFY(!actionEnabled(w, "btnPrint"));
        auto *years = child<QListWidget>(w, "lstYear");
        // The years are picked by their text rather than by a fixed row, so the click does not
        // depend on where 2024 sits in the list.
        QCOMPARE(years->item(0)->text(), QStringLiteral("2020"));   // the report's own STARTYEAR default
        clickRow(years, rowOf(years, "2024"));
        clickRow(child<QListWidget>(w, "lstMonth"), 2);
        // The saved positions are indices: 2024 minus 2020 gives 4, and March counted from zero
        // gives 2.
        QCOMPARE(data::Settings::read(data::settings::kWTaxYear), 4);
        QCOMPARE(data::Settings::read(data::settings::kWTaxMonth), 2);
        // Button1 retrieves the chosen month.
        click(w, "Button1");
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        QCOMPARE(text(w, "lblCaption"), QStringLiteral("For the month of MARCH 2024"));
        auto *grid = child<QTableView>(w, "grdTax");
        QCOMPARE(gridTitles(grid), (QStringList{"Date", "Name", "5% VT", "1% NVT", "3% NVT", "Optional", "1% Goods",
                                                "2% Services", "5% Rent/Prof", "8% Optional", "10% ", "15%", "Total"}));
        // Empty tax cells show as a single space. Each row's Total adds its two taxes: 50.00 +
        // 20.25 = 70.25 and 10.00 + 0.30 = 10.30.
        QCOMPARE(gridTexts(grid), (QStringList{"03/04/2024|ACME TRADING|50.00| | | | |20.25| | | | |70.25",
                                               "03/09/2024|BETA SERVICES| |10.00| | | | | | |0.30| |10.30"}));
        // The totals below the grid, as the print has them.
        QCOMPARE(text(w, "lblTotalT5"), QStringLiteral("50.00"));
        QCOMPARE(text(w, "lblTotalT1"), QStringLiteral("10.00"));
        QCOMPARE(text(w, "lblTotalI2"), QStringLiteral("20.25"));
        QCOMPARE(text(w, "lblTotalI10"), QStringLiteral("0.30"));
        QCOMPARE(text(w, "lblTotalI15"), QStringLiteral("0.00"));
        // The grand total adds every tax: 50.00 + 10.00 + 20.25 + 0.30 = 80.55.
        QCOMPARE(text(w, "lblGrandTotal"), QStringLiteral("80.55"));
        QCOMPARE(child<QLabel>(w, "lblTotalT5")->accessibleDescription(), QStringLiteral("Total 5% VT"));
        // At the window's size every column shows whole and within the window.
        QCOMPARE(cutColumns(grid), QStringList());
        QVERIFY(columnsWithinGrid(grid));

        trigger(w, "btnPrint");
        QCOMPARE(print::PrintOutput::requests().size(), 1);
        const print::PrintOutput::Request printed = print::PrintOutput::requests().first();
        QCOMPARE(printed.title, QStringLiteral("Tax Withheld from Suppliers"));
        const print::Page &page = printed.pages.first();
        QCOMPARE(page.orientation, QPageLayout::Landscape);
        QCOMPARE(page.paper.id(), QPageSize::Legal);
        // Everything within the margins: 6.35 mm, the top 31.75 mm.
        const QRectF printable =
            QRectF(6.35, 31.75, page.size().width() - 12.7, page.size().height() - 31.75 - 6.35).adjusted(-0.01, -0.01, 0.01, 0.01);
        // Both corners of every placed item must lie inside the printable rectangle, which is
        // widened by 0.01 mm to allow for rounding. A failure reports the item's text.
        for (const print::PlacedItem &item : page.items)
            QVERIFY2(printable.contains(item.rect.topLeft()) && printable.contains(item.rect.bottomRight()),
                     qPrintable(item.text));
        const QStringList texts = page.texts();
        for (const char *expected : {"BIR Remittance", "For the month of MARCH 2024", "TRANSACTION TAX", "INCOME TAX",
                                     "Supplier Name", "ACME TRADING", "MARIA SANTOS"})
            QVERIFY2(texts.contains(QLatin1String(expected)), expected);
        // The page numbers its two rows through items named seq.
        QCOMPARE(page.named(QStringLiteral("seq")).size(), 2);
        // The totals are read from the last page, where the summary band prints them.
        QCOMPARE(printedTotals(printed.pages.last()),
                 (QStringList{"50.00", "10.00", "0.00", "0.00", "0.00", "20.25", "0.00", "0.00", "0.30", "0.00", "80.55"}));
        // Clearing the print requests leaves the next test's print as the only request.
        print::PrintOutput::clearRequests();

        trigger(w, "btnExport");
        // The workbook is named after the caption. openedWorkbooks also clears the requests, so
        // the next comparison sees only the next export.
        const QString file = m_session.reportPath(QStringLiteral("Withholding MARCH 2024.xlsx"));
        QCOMPARE(MainSession::openedWorkbooks(), QStringList{file});
        sheet::Workbook book = sheet::Workbook::open(file);
        sheet::Worksheet &ws = book.sheet(0);
        QCOMPARE(ws.text("A5"), QStringLiteral("For the month of MARCH 2024"));
        // The data rows start at row 9. N11 holds a SUM over the two data rows rather than a fixed
        // value.
        QCOMPARE(ws.text("C9"), QStringLiteral("ACME TRADING"));
        QCOMPARE(ws.text("N10"), QStringLiteral("10.30"));
        QCOMPARE(ws.text("N11"), QStringLiteral("=SUM(N9:N10)"));
        QVERIFY(shownMessages().isEmpty());
    }

    // The range covers March 6 alone, and the checks fall on March 4 and 9, so no row qualifies.
    // Button2 retrieves a date range, and the caption then names the day.
    void dayWithoutRowsTotalsZero()
    {
        TfrmWTax2 &w = *m_window;
        trigger(w, "btnBack");
        QCOMPARE(currentPage(w), QStringLiteral("tsSelect"));
        child<QDateEdit>(w, "dtpFrom")->setDate(QDate(2024, 3, 6));
        child<QDateEdit>(w, "dtpTo")->setDate(QDate(2024, 3, 6));
        click(w, "Button2");
        QCOMPARE(text(w, "lblCaption"), QStringLiteral("For MARCH 6, 2024"));
        QCOMPARE(child<QTableView>(w, "grdTax")->model()->rowCount(), 0);
        trigger(w, "btnPrint");
        const print::Page &page = print::PrintOutput::requests().last().pages.last();
        // With no rows, each of the eleven totals prints as 0.00.
        QCOMPARE(printedTotals(page), QStringList(11, QStringLiteral("0.00")));
        trigger(w, "btnExport");
        const QString file = m_session.reportPath(QStringLiteral("Withholding MARCH 6, 2024.xlsx"));
        QCOMPARE(MainSession::openedWorkbooks(), QStringList{file});
        sheet::Workbook book = sheet::Workbook::open(file);
        QCOMPARE(book.sheet(0).text("A5"), QStringLiteral("For MARCH 6, 2024"));
        // In the empty workbook, N9 holds 0.00 and C9 holds no supplier name.
        QCOMPARE(book.sheet(0).text("N9"), QStringLiteral("0.00"));
        QCOMPARE(book.sheet(0).text("C9"), QString());
    }

    // Resetting the seams clears the error boxes and messages recorded earlier, so the check sees
    // only this export. The template is restored so that cleanupTestCase finds it to remove.
    void missingTemplate()
    {
        MainSession::provideTemplate(reports::kWithholdingTemplate, false);
        ui::TestSeams::reset();
        trigger(*m_window, "btnExport");
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QLatin1String("template Withholding.xlsx")), qPrintable(errorBoxes().first()));
        QVERIFY(MainSession::openedWorkbooks().isEmpty());
        MainSession::provideTemplate(reports::kWithholdingTemplate);
    }
};

QTEST_MAIN(TestReportsWTaxWindow)
#include "tst_reports_wtax_window.moc"
