// The printed layouts of the Report of Checks Issued: the certified page count, the two
// certification styles, and the columns as they land in a PDF (read back with pdftotext -bbox).
#include "print/PrintOutput.h"
#include "reports/RciPrint.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using reports::RciPrintData;
using reports::RciRow;

namespace {

// Row i gets a seven-digit zero-padded check number (i = 2 gives "0000002") and 100000 + i cents,
// so row 2 prints as 1,000.02. Three rows total 3,000.06. Only row 1 carries the advice "P", and
// d.today feeds the date expected in the one-box certification.
RciPrintData reportData(int rows)
{
    RciPrintData d;
    d.header1 = QStringLiteral("MUNICIPALITY OF SAN ISIDRO");
    d.periodCaption = QStringLiteral("March 2024");
    d.accountCaption = QStringLiteral("LBP 0012-3456-78");
    d.fundCode = QStringLiteral("100");
    d.officer = QStringLiteral("MARIA SANTOS");
    d.officerDesignation = QStringLiteral("Municipal Treasurer");
    d.receiver = QStringLiteral("PEDRO REYES");
    d.receiverDesignation = QStringLiteral("Municipal Accountant");
    d.regOfficer = QStringLiteral("ANA REYES");
    d.regDesignation = QStringLiteral("Cashier IV");
    d.regOfficeName = QStringLiteral("Office of the Treasurer");
    d.today = QDate(2024, 4, 2);
    for (int i = 1; i <= rows; ++i) {
        RciRow r;
        r.checkNum = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
        r.date = QDate(2024, 3, 4);
        r.payee = QStringLiteral("PAYEE%1").arg(i);
        r.particulars = QStringLiteral("Supplies%1").arg(i);
        r.amount = core::Money::fromCents(100000 + i);
        r.dvNum = QStringLiteral("DV%1").arg(i);
        r.respCenter = QStringLiteral("RC%1").arg(i);
        r.allotment = QStringLiteral("AL%1").arg(i);
        r.remarks2 = QStringLiteral("RM%1").arg(i);
        r.advice = i == 1 ? QStringLiteral("P") : QString();
        // The total is summed from the same amounts as the rows, so the printed total can be
        // compared with d.total.
        d.total += *r.amount;
        d.rows.append(r);
    }
    return d;
}

// One word read back from pdftotext: its text, left edge and top in points with y growing down the
// page, and its page number.
struct Word {
    QString text;
    qreal x;
    qreal y;
    int page;
};

// Every word of the PDF with its left edge and top in points, and its page from 1.
QList<Word> pdfWords(const QString &pdf, QSizeF *pageSize = nullptr)
{
    // If pdftotext cannot be run or takes longer than 30 seconds, the list comes back empty, and
    // the tests then fail on their first lookup.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<Word> words;
    int page = 0;
    // A single pattern matches both tag kinds: a page tag fills groups 1 and 2, a word tag fills
    // groups 3 to 5.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 1 is non-empty only for a page tag. The page counter goes up before that page's
        // words, so words are numbered from 1, and pageSize ends up holding the size of the last
        // page.
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pageSize)
                *pageSize = {m.captured(1).toDouble(), m.captured(2).toDouble()};
        } else {
            words.append({m.captured(5), m.captured(3).toDouble(), m.captured(4).toDouble(), page});
        }
    }
    return words;
}

// Returns the first word in document order with this exact text on the page. The pointer is into
// the list, so it stays valid only as long as the list does.
const Word *find(const QList<Word> &words, const QString &text, int page = 1)
{
    for (const Word &w : words)
        if (w.text == text && w.page == page)
            return &w;
    return nullptr;
}

} // namespace

class TestReportsRciLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Lays out the report and saves it as a PDF in the temporary directory. If saving fails, only
    // a warning is printed; the word list is then empty, so the test fails at its first lookup.
    QList<Word> toPdf(const print::Report &report, const QString &name, QSizeF *size = nullptr)
    {
        const QString file = m_dir.filePath(name + QStringLiteral(".pdf"));
        const print::OutputResult r = print::PrintOutput::savePdf(print::layout(report), report.title, file);
        if (!r.ok)
            qWarning("%s", qPrintable(r.error));
        return pdfWords(file, size);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The page count is laid out first and written into the certification of every page.
    void portraitPageCount_data()
    {
        QTest::addColumn<bool>("twoBoxes");
        QTest::newRow("one box") << false;
        QTest::newRow("two boxes") << true;
    }
    void portraitPageCount()
    {
        QFETCH(bool, twoBoxes);
        RciPrintData d = reportData(0);
        d.twoBoxFooter = twoBoxes;
        // Rows enough for three pages.
        int rows = 0;
        QList<print::Page> pages;
        while (pages.size() < 3) {
            // Rows grow by ten until the layout reaches three pages. The QCOMPARE below then shows
            // the step did not skip past three: if 30 rows fit on two pages and 40 need three, the
            // loop stops at 40.
            d = reportData(rows += 10);
            d.twoBoxFooter = twoBoxes;
            pages = print::layout(reports::rciPortrait(d));
        }
        QCOMPARE(pages.size(), 3);
        for (const print::Page &page : pages) {
            // Every page carries exactly one "pageCount" item holding the final total of pages,
            // including the first page, which is laid out before the count is known.
            QCOMPARE(page.named(QStringLiteral("pageCount")).size(), 1);
            QCOMPARE(page.named(QStringLiteral("pageCount")).first().text, QStringLiteral("3"));
            QCOMPARE(page.named(QStringLiteral("sheet")).first().text, QStringLiteral("Sheet No. %1").arg(page.number));
            QVERIFY(page.texts().contains(QStringLiteral("CERTIFICATION")));
            QVERIFY(page.texts().contains(QStringLiteral("MARIA SANTOS")));
            // The second signatory's name appears only in the two-box certification, and d.today's
            // date only in the one-box style.
            QCOMPARE(page.texts().contains(QStringLiteral("PEDRO REYES")), twoBoxes);
            QCOMPARE(page.texts().contains(QStringLiteral("04/02/2024")), !twoBoxes);
        }
        QCOMPARE(pages.last().named(QStringLiteral("total")).first().text, d.total.toNumberString());
        // The total is printed on the last page only.
        QCOMPARE(pages.first().named(QStringLiteral("total")).size(), 0);

        // In the PDF: the count over the blank of "in _________ sheet(s)", on each page.
        const QList<Word> words = toPdf(reports::rciPortrait(d), QStringLiteral("portrait"));
        // On each page, the code finds the first "in" below CERTIFICATION, then a "3" within 4
        // points of that line, right of the "in" and left of "sheet(s)".
        for (int p = 1; p <= 3; ++p) {
            const Word *in = nullptr;
            for (const Word &w : words)
                if (w.page == p && w.text == QLatin1String("in") && !in && find(words, QStringLiteral("CERTIFICATION"), p)
                    && w.y > find(words, QStringLiteral("CERTIFICATION"), p)->y)
                    in = &w;
            QVERIFY(in);
            const Word *count = nullptr;
            for (const Word &w : words)
                if (w.page == p && w.text == QLatin1String("3") && qAbs(w.y - in->y) < 4 && w.x > in->x)
                    count = &w;
            QVERIFY2(count, qPrintable(QStringLiteral("no page count on page %1").arg(p)));
            const Word *sheets = find(words, QStringLiteral("sheet(s)"), p);
            QVERIFY(sheets && count->x < sheets->x);
        }
        // The advice mark of the first check, right of its amount.
        const Word *mark = find(words, QStringLiteral("\u2714"));
        QVERIFY(mark);
        QVERIFY(mark->x > find(words, QStringLiteral("1,000.01"))->x);
    }

    void no_rows()
    {
        const QList<print::Page> pages = print::layout(reports::rciPortrait(reportData(0)));
        QCOMPARE(pages.size(), 1);
        // An empty report is still one page, with a zero total padded to the total's width and a
        // page count of 1.
        QCOMPARE(pages.first().named(QStringLiteral("total")).first().text, QStringLiteral("        0.00"));
        QCOMPARE(pages.first().named(QStringLiteral("pageCount")).first().text, QStringLiteral("1"));
    }

    // Legal landscape: the column heads left to right, each row's values under their heads.
    void landscapeColumns()
    {
        QSizeF size;
        const QList<Word> words = toPdf(reports::rciLandscape(reportData(3)), QStringLiteral("landscape"), &size);
        // 1008 by 612 points is 14 by 8.5 inches at 72 points per inch, which is legal paper
        // turned landscape.
        QVERIFY(qAbs(size.width() - 1008) < 1 && qAbs(size.height() - 612) < 1);
        const QStringList heads{"Date", "No.", "DV", "Resp", "Payee", "Nature", "Allot.", "Amount", "Remarks"};
        // The values are row 2's, one per head, so each lookup finds row 2's own text.
        const QStringList values{"03/04/2024", "0000002", "DV2", "RC2", "PAYEE2", "Supplies2", "AL2", "1,000.02", "RM2"};
        qreal previous = -1;
        for (int i = 0; i < heads.size(); ++i) {
            const Word *head = find(words, heads[i]);
            QVERIFY2(head, qPrintable(heads[i]));
            QVERIFY2(head->x > previous, qPrintable(heads[i]));
            previous = head->x;
        }
        // Each value lies between the heads of the columns either side of its own.
        for (int i = 0; i < values.size(); ++i) {
            const Word *value = find(words, values[i]);
            QVERIFY2(value, qPrintable(values[i]));
            // The first column is bounded on the left by the page edge and the last on the right
            // by the page width.
            const qreal left = i == 0 ? 0 : find(words, heads[i - 1])->x;
            const qreal right = i + 1 < heads.size() ? find(words, heads[i + 1])->x : size.width();
            QVERIFY2(value->x >= left && value->x < right, qPrintable(values[i]));
        }
        QVERIFY(find(words, QStringLiteral("Class")));
        QVERIFY(find(words, QStringLiteral("Received")));
        QVERIFY(find(words, QStringLiteral("CERTIFICATION")));
        QVERIFY(find(words, QStringLiteral("1")));   // the page count
        // The top margin of 31.75 mm: nothing above 90 points.
        for (const Word &w : words)
            QVERIFY2(w.y >= 89, qPrintable(w.text));
    }

    // The check register: officer boxes, columns, the signature and date boxes of each row.
    void registerColumns()
    {
        QSizeF size;
        const QList<Word> words = toPdf(reports::rciRegister(reportData(3)), QStringLiteral("register"), &size);
        // 595 points is the width of A4 in portrait.
        QVERIFY(qAbs(size.width() - 595) < 1);
        for (const char *text : {"CHECK", "REGISTER", "LGU", "FUND", "ANA", "Accountable", "Official", "Treasurer"})
            QVERIFY2(find(words, QString::fromLatin1(text)), text);
        const QStringList heads{"Issued", "Number", "Name", "Amount", "Signature"};
        qreal previous = -1;
        for (const QString &h : heads) {
            const Word *head = find(words, h);
            QVERIFY2(head && head->x > previous, qPrintable(h));
            previous = head->x;
        }
        // Row 1's date, number, payee and amount must lie left to right, all before the signature
        // column.
        QVERIFY(find(words, QStringLiteral("03/04/2024"))->x < find(words, QStringLiteral("0000001"))->x);
        QVERIFY(find(words, QStringLiteral("0000001"))->x < find(words, QStringLiteral("PAYEE1"))->x);
        QVERIFY(find(words, QStringLiteral("PAYEE1"))->x < find(words, QStringLiteral("1,000.01"))->x);
        QVERIFY(find(words, QStringLiteral("1,000.01"))->x < find(words, QStringLiteral("Signature"))->x);
        // The total and the disbursing officer under the rows.
        QVERIFY(find(words, QStringLiteral("3,000.06")));
        // A larger y means lower on the page, so the officer's name is printed below the last row.
        QVERIFY(find(words, QStringLiteral("MARIA"))->y > find(words, QStringLiteral("PAYEE3"))->y);
        // The register has no certification block.
        QVERIFY(!find(words, QStringLiteral("CERTIFICATION")));
    }

    // Long payees and particulars grow their row instead of being cut.
    void longTextsGrow()
    {
        RciPrintData d = reportData(2);
        d.rows[0].particulars = QStringLiteral("Payment for the delivery of office supplies and materials for the "
                                               "first quarter of the year under purchase order 2024-03-001");
        const QList<print::Page> pages = print::layout(reports::rciPortrait(d));
        const auto particulars = pages.first().named(QStringLiteral("Particulars"));
        QVERIFY(particulars[0].lines.size() > 2);
        // The second row starts at or below the bottom of the first row's wrapped particulars;
        // 0.01 absorbs floating-point error.
        QVERIFY(pages.first().named(QStringLiteral("CheckNum"))[1].rect.top() >= particulars[0].rect.bottom() - 0.01);
    }
};

QTEST_MAIN(TestReportsRciLayouts)
#include "tst_reports_rci_layouts.moc"
