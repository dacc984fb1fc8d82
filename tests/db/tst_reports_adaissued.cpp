// The Report of ADA Issued: a month of ADAs on two accounts with a cancelled one, a gap in the
// numbers and a voucher of several payees; its rows, total, warning and certification, on paper
// and in its workbook; and the cancelled ADA's voucher line back in the queue and paid by check.
#include "checks/AdaIssue.h"
#include "checks/IssueCheck.h"
#include "checks/VoucherQueue.h"
#include "print/Report.h"
#include "reports/AdaIssued.h"
#include "reports/AdaIssuedPrint.h"
#include "sheet/Workbook.h"
#include "tst_checks_fixture.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace checkstest;

namespace {

struct Ada {
    const char *number;
    const char *acct;
    QDate date;
    const char *dvNum;
    const char *payee;
    const char *amount;
};

} // namespace

class TestReportsAdaIssued : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    // Builds the entry from an Ada and saves it in its own committed transaction, so that later
    // reads on other transactions and connections see it. The bank code is LBP for ACCT-1 and DBP
    // for any other account, which matches the two accounts added in init(). Every ADA gets the
    // same responsibility centre and the same remarks.
    void pay(const Ada &a)
    {
        checks::AdaEntry e;
        e.adaNum = QLatin1String(a.number);
        e.bankCode = QLatin1String(a.acct) == QLatin1String("ACCT-1") ? "LBP" : "DBP";
        e.acctNum = a.acct;
        e.adaDate = a.date;
        e.payee = a.payee;
        e.amount = pesos(a.amount);
        e.dvNum = a.dvNum;
        e.respCenter = "1011-OTM";
        e.remarks = "Office supplies, March";
        fb::Transaction tr(db());
        tr.start();
        checks::saveAda(tr, e);
        tr.commit();
    }
    // Generates the Report of ADA Issued for March 2024 on one bank and account. The transaction
    // is only read from and is never committed.
    reports::AdaIssuedReport march(const char *bank, const char *acct)
    {
        fb::Transaction tr(db());
        tr.start();
        return reports::generateAdaIssued(tr, ui::monthPeriod(2024, 3), {bank, acct});
    }
    // Lists the voucher queue as "DVNUM/payee" strings, so a test can look for one voucher line
    // with contains().
    QStringList queue()
    {
        fb::Transaction tr(db());
        tr.start();
        QStringList out;
        for (const checks::QueueRow &r : checks::loadVoucherQueue(tr))
            out << r.dvNum + "/" + r.payee;
        return out;
    }
    // Flattens one report row into "MM/dd|ADA|DV|centre|payee|particulars|amount" so a whole
    // report compares as a list of strings.
    static QString rowText(const reports::AdaIssuedRow &r)
    {
        return QStringList{r.date.toString("MM/dd"), r.adaNum, r.dvNum, r.respCenter, r.payee, r.particulars,
                           r.amount.toPlainString()}
            .join('|');
    }
    // A fixed heading. The layout tests check its treasurer name on the printed page.
    static reports::AdaIssuedHeading heading()
    {
        reports::AdaIssuedHeading h;
        h.header1 = "MUNICIPALITY OF SAN ISIDRO";
        h.periodCaption = "March 2024";
        h.accountCaption = "LBP ACCT-1";
        h.treasurer = "MARIA L. SANTOS";
        h.treasurerDesignation = "Municipal Treasurer";
        return h;
    }

private slots:
    // Each test starts from a fresh full-schema database holding two accounts with fund codes 100
    // and 200, a check booklet on ACCT-1, and three vouchers. cleanup() drops the database again.
    void init()
    {
        m_t = fullSchemaDatabase();
        addAccount(db(), "LBP", "ACCT-1", "100", "100000.00");
        addAccount(db(), "DBP", "ACCT-2", "200", "50000.00");
        // This booklet on ACCT-1 supplies the check number 0001235 that is issued at the end of
        // monthOfTwoAccounts, together with the argument 0001234.
        addBooklet(db(), "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(db(), Voucher("DV-1", "JUAN CRUZ", "5000.00"));
        addVoucher(db(), Voucher("DV-2", "PEDRO REYES", "750.00"));
        Voucher multi("DV-M", "VARIOUS", "600.00");
        multi.particulars = "Honoraria of the resource speakers";
        addVoucher(db(), multi);
        // The three payee lines of DV-M add up to 100.00 + 200.00 + 300.00 = 600.00, which is the
        // voucher's amount.
        addPayeeLine(db(), "DV-M", 1, "ANA", pesos("100.00"));
        addPayeeLine(db(), "DV-M", 2, "BEN REYES", pesos("200.00"));
        addPayeeLine(db(), "DV-M", 3, "CARLOS", pesos("300.00"));
        setConfig(db(), "TREASURER", "MARIA L. SANTOS");
        setConfig(db(), "TREASURERDESIGNATION", "Municipal Treasurer");
    }
    void cleanup() { m_t.reset(); }

    void monthOfTwoAccounts()
    {
        // The dates on February 29 and April 1 lie outside March. ADAs dated on them take part in
        // the numbering but not in the month's rows.
        const QDate feb(2024, 2, 29), mar1(2024, 3, 1), mar4(2024, 3, 4), mar31(2024, 3, 31), apr1(2024, 4, 1);
        // For ACCT-1 in March the report should hold 00001, 00003, 00004 and 00009. 00002 is on
        // ACCT-2, 00006 and 00011 are in April, and 00010 is in February.
        for (const Ada &a : {Ada{"00001", "ACCT-1", mar1, "DV-1", "JUAN CRUZ", "5000.00"},
                             Ada{"00002", "ACCT-2", mar4, "DV-2", "PEDRO REYES", "750.00"},
                             Ada{"00003", "ACCT-1", mar4, "DV-M", "ANA", "100.00"},
                             Ada{"00004", "ACCT-1", mar4, "DV-M", "BEN REYES", "200.00"},
                             Ada{"00006", "ACCT-1", apr1, "", "ACME TRADING", "10.00"},
                             Ada{"00009", "ACCT-1", mar31, "100-2024-03-", "LGU SUPPLIER", "1234.56"},
                             Ada{"00010", "ACCT-1", feb, "", "FEBRUARY PAYEE", "1.00"},
                             Ada{"00011", "ACCT-1", apr1, "DV-M", "CARLOS", "300.00"}})
            pay(a);
        // Once ANA, BEN REYES and CARLOS each have an ADA, every line of DV-M is paid and the
        // voucher reads PRINTED.
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-M'").toString(), QStringLiteral("PRINTED"));

        // A clerk's cancellation: the line of BEN REYES returns to the queue.
        exec(db(), "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('CLERK', 'Checks')");
        // The cancellation runs on a connection opened as this CLERK user, not on the test's own
        // connection.
        exec(db(), "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES ('CLERK', 'JUAN P. DELA CRUZ', 'CLERK')");
        {
            auto clerk = m_t->connect("CLERK");
            fb::Transaction tr(*clerk);
            tr.start();
            checks::cancelAda(tr, "00004", "Paid twice");
            tr.commit();
        }
        // Cancelling 00004 clears the status of BEN REYES's line only. ANA's line stays PRINTED,
        // and the voucher falls back to APPROVED with that line queued again.
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DVPAYEES WHERE DVNUM = 'DV-M' AND LINENUM = 2").toString(), QString());
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DVPAYEES WHERE DVNUM = 'DV-M' AND LINENUM = 1").toString(),
                 QStringLiteral("PRINTED"));
        QVERIFY(queue().contains("DV-M/BEN REYES"));
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-M'").toString(), QStringLiteral("APPROVED"));

        // The report of the first account.
        const reports::AdaIssuedReport report = march("LBP", "ACCT-1");
        QStringList rows;
        for (const reports::AdaIssuedRow &r : report.rows)
            rows << rowText(r);
        // Rows come in date order. The cancelled ADA keeps its date, number, DV and centre, but
        // shows CANCELLED as payee, no particulars and 0.00. DV-1's particulars come from its
        // voucher, while 00009, whose DV number matches no voucher, shows the ADA's remarks.
        QCOMPARE(rows, (QStringList{
                           "03/01|00001|DV-1|1011-OTM|JUAN CRUZ|Payment of supplies|5000.00",
                           "03/04|00003|DV-M|1011-OTM|ANA|Honoraria of the resource speakers|100.00",
                           "03/04|00004|DV-M|1011-OTM|CANCELLED||0.00",
                           "03/31|00009|100-2024-03-|1011-OTM|LGU SUPPLIER|Office supplies, March|1234.56",
                       }));
        QVERIFY(report.rows.at(2).cancelled);
        // 5000.00 + 100.00 + 0.00 + 1234.56 = 6334.56. The cancelled ADA adds nothing.
        QCOMPARE(report.total, pesos("6334.56"));
        QCOMPARE(report.fundCode, QStringLiteral("100"));
        // 00002 is the other account's, 00006 April's: only numbers no ADA carries are missing.
        QCOMPARE(report.missing, (QStringList{"00005", "00007 to 00008"}));
        QCOMPARE(reports::adaMissingWarning(report),
                 QStringLiteral("WARNING: ADA numbers missing from the sequence: 00005, 00007 to 00008"));
        // Here the sheet count is passed in as text. The printed layout below fills in its own
        // page count instead.
        QVERIFY(reports::adaCertification(report, "2").contains("in 2 sheet(s)"));
        QVERIFY(reports::adaCertification(report, "2").contains("Nos. 00001 to 00009 inclusive"));

        // The second account has its one ADA and nothing missing.
        const reports::AdaIssuedReport other = march("DBP", "ACCT-2");
        QCOMPARE(other.rows.size(), 1);
        QCOMPARE(other.total, pesos("750.00"));
        QVERIFY(other.missing.isEmpty());
        QCOMPARE(reports::adaMissingWarning(other), QString());

        // Printed: total, warning and certification with the page count and the treasurer.
        for (const reports::AdaIssuedPaper paper : {reports::AdaIssuedPaper::Legal, reports::AdaIssuedPaper::A4}) {
            const print::Report layout = reports::adaIssuedLayout(report, heading(), paper);
            const QList<print::Page> pages = print::layout(layout);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages[0].orientation, QPageLayout::Landscape);
            const QStringList texts = pages[0].texts();
            QVERIFY(texts.contains("CANCELLED"));
            // The printed total is right-aligned in twelve characters with a thousands separator.
            QCOMPARE(pages[0].named("total").at(0).text, QStringLiteral("    6,334.56"));
            QCOMPARE(pages[0].named("warning").at(0).text, reports::adaMissingWarning(report));
            QVERIFY(pages[0].named("certification").at(0).text.contains("in 1 sheet(s)"));
            QVERIFY(pages[0].named("certification").at(0).text.contains("Nos. 00001 to 00009 inclusive"));
            QCOMPARE(pages[0].named("treasurer").at(0).text, QStringLiteral("MARIA L. SANTOS"));
            QCOMPARE(pages[0].named("pageOf").at(0).text, QStringLiteral("Page 1 of 1"));
        }

        // The voucher line of the cancelled ADA is paid by check; the voucher is paid in full.
        checks::CheckEntry c;
        // A check for the 200.00 line of BEN REYES, drawn on ACCT-1 from the booklet added in
        // init().
        c.checkNum = "0001235";
        c.bankCode = "LBP";
        c.acctNum = "ACCT-1";
        c.checkDate = QDate(2024, 4, 2);
        c.payee = "BEN REYES";
        c.amount = pesos("200.00");
        c.dvNum = "DV-M";
        {
            fb::Transaction tr(db());
            tr.start();
            checks::issueCheck(tr, c, "0001234");
            tr.commit();
        }
        // The paid line now carries the check number. With all three lines paid again, DV-M
        // returns to PRINTED.
        QCOMPARE(scalar(db(), "SELECT CHECKNUM FROM DVPAYEES WHERE DVNUM = 'DV-M' AND LINENUM = 2").toString(),
                 QStringLiteral("0001235"));
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-M'").toString(), QStringLiteral("PRINTED"));
        // Joining the queue catches a remaining DV-M line under any payee.
        QVERIFY(!queue().join(',').contains("DV-M/"));
    }

    // A long month: the heading and the column heads on every page, "Page n of N" at every foot, the
    // total and the certification (with the page count) once, after the last row.
    void everyPageHeaded()
    {
        // Seventy ADAs numbered by adaNumberText (1 gives 00001). The day 1 + i % 28 stays within
        // March 1 to 28. The long payee wraps its cell and spreads the rows over several pages.
        // The total is 70 × 10.00 = 700.00.
        for (int i = 1; i <= 70; ++i)
            pay({qPrintable(checks::adaNumberText(i)), "ACCT-1", QDate(2024, 3, 1 + i % 28), "",
                 "A PAYEE WITH A LONG NAME FOR THE WRAPPING OF ITS CELL", "10.00"});
        const reports::AdaIssuedReport report = march("LBP", "ACCT-1");
        QCOMPARE(report.total, pesos("700.00"));
        const print::Report layout = reports::adaIssuedLayout(report, heading(), reports::AdaIssuedPaper::A4);
        const QList<print::Page> pages = print::layout(layout);
        QVERIFY(pages.size() > 1);
        const QString count = QString::number(pages.size());
        int certifications = 0;
        for (const print::Page &p : pages) {
            QCOMPARE(p.named("title").size(), 1);
            QVERIFY(p.texts().contains("ADA No."));
            // Each page's foot must carry its own number and the final page count, so the layout
            // has to know the page total before it writes any foot.
            QCOMPARE(p.named("pageOf").at(0).text, QStringLiteral("Page %1 of %2").arg(p.number).arg(count));
            for (const print::PlacedItem &item : p.named("certification")) {
                ++certifications;
                QVERIFY(item.text.contains("in " + count + " sheet(s)"));
                QVERIFY(item.text.contains("Nos. 00001 to 00070 inclusive"));
                // The certification must end at least 10 units above the bottom of the page.
                QVERIFY(item.rect.bottom() <= p.size().height() - 10);
            }
        }
        // Exactly one certification across all pages, and the total sits on the last page.
        QCOMPARE(certifications, 1);
        QCOMPARE(pages.last().named("total").size(), 1);
    }

    // The workbook from its template: the rows, the total under them, the warning and the
    // certification below.
    void workbook()
    {
        // Two ADAs with 00002 absent, so the workbook must show a one-number warning.
        for (const Ada &a : {Ada{"00001", "ACCT-1", QDate(2024, 3, 1), "DV-1", "JUAN CRUZ", "5000.00"},
                             Ada{"00003", "ACCT-1", QDate(2024, 3, 2), "", "LGU SUPPLIER", "1234.56"}})
            pay(a);
        const reports::AdaIssuedReport report = march("LBP", "ACCT-1");
        QTemporaryDir dir;
        const QString file = dir.filePath("out.xlsx");
        {
            // The template is filled and saved, and the file is then opened again from disk, so
            // the checks read what was written to the file rather than the book in memory.
            sheet::Workbook book =
                sheet::Workbook::open(QStringLiteral(PAYTROVE_BINARY_DIR "/templates/") + reports::kAdaIssuedTemplate);
            reports::writeAdaIssuedSheet(book.sheet(QStringLiteral("Sheet1")), report, heading());
            book.save(file);
        }
        sheet::Workbook book = sheet::Workbook::open(file);
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        QCOMPARE(ws.text("A3"), QStringLiteral("MUNICIPALITY OF SAN ISIDRO"));
        QCOMPARE(ws.text("A4"), QStringLiteral("Period Covered:  March 2024"));
        QCOMPARE(ws.text("B7"), QStringLiteral("ADA No."));
        // In the workbook, data rows start at row 8 and dates carry the year, unlike the MM/dd of
        // the printed rows.
        QCOMPARE(ws.text("A8"), QStringLiteral("03/01/2024"));
        QCOMPARE(ws.text("B8"), QStringLiteral("00001"));
        QCOMPARE(ws.text("F8"), QStringLiteral("Payment of supplies"));
        QCOMPARE(ws.text("G8"), QStringLiteral("5000.00"));
        QCOMPARE(ws.text("B9"), QStringLiteral("00003"));
        QCOMPARE(ws.text("G9"), QStringLiteral("1234.56"));
        // The total goes in the row right under the last data row: 5000.00 + 1234.56 = 6234.56.
        // The warning follows one row below it, then the certification and the treasurer's name
        // and designation.
        QCOMPARE(ws.text("G10"), QStringLiteral("6234.56"));
        QCOMPARE(ws.text("A11"), QStringLiteral("WARNING: ADA numbers missing from the sequence: 00002"));
        QCOMPARE(ws.text("A13"), QStringLiteral("CERTIFICATION"));
        QVERIFY(ws.text("A14").contains("Nos. 00001 to 00003 inclusive"));
        QCOMPARE(ws.text("D16"), QStringLiteral("MARIA L. SANTOS"));
        QCOMPARE(ws.text("D17"), QStringLiteral("Municipal Treasurer"));
    }
};

QTEST_MAIN(TestReportsAdaIssued)
#include "tst_reports_adaissued.moc"
