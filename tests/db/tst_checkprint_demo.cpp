// The checks of the demo database as they land on paper: for every demo account, a check and a
// duplicate of a six-digit amount with a long payee, printed to PDF and read back with
// pdftotext -bbox. No two printed words overlap, nothing leaves the check's band (nor the page),
// and the bars of the bar code stand clear of every word.
#include "checks/CheckPrinting.h"
#include "core/AmountWords.h"
#include "data/DatabaseSetup.h"
#include "data/Settings.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "print/PrintOutput.h"
#include "ui/TestSeams.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace checks;
using print::PrintOutput;

namespace {

const qreal kPointsPerPixel = 0.75;
const qreal kMargin = 9.6;   // 0.1 inch in pixels

struct Word {
    QString text;
    QRectF box;   // points from the paper's top-left corner
};

QList<Word> pdfWords(const QString &pdftotext, const QString &pdf, QSizeF *pageSize)
{
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const auto pm = pageRe.match(html);
    if (pm.hasMatch())
        *pageSize = QSizeF(pm.captured(1).toDouble(), pm.captured(2).toDouble());
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << Word{m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return words;
}

// Boxes that share more than a sliver (pdftotext boxes include the face's line gap).
bool overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 0.5 && common.height() > 1.5;
}

} // namespace

class TestCheckPrintDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyAccountPrintsClear_data();
    void everyAccountPrintsClear();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<fb::Database> m_db;
};

void TestCheckPrintDemo::initTestCase()
{
    ui::TestSeams::setTestMode(true);
    const QString path = m_dir.filePath(QStringLiteral("demo.fdb"));
    data::createDemoDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    m_db = std::make_unique<fb::Database>();
    m_db->attach(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
    data::Settings::write(data::settings::kPdfFolder, m_dir.filePath(QStringLiteral("pdf")));
    PrintOutput::setTestMode(true);
}

void TestCheckPrintDemo::cleanupTestCase()
{
    PrintOutput::setTestMode(false);
    data::Settings::setFileOverride({});
    m_db.reset();
}

void TestCheckPrintDemo::everyAccountPrintsClear_data()
{
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("acctNum");
    QTest::addColumn<QString>("checkNum");
    fb::Transaction tr(*m_db);
    tr.start();
    fb::Query q(tr, QStringLiteral("SELECT A.BANKCODE, A.ACCTNUM, B.ENDING FROM BANKACCOUNTS A "
                                   "JOIN BOOKLETS B ON B.ACCTNUM = A.ACCTNUM AND B.LINENUM = 1 ORDER BY A.ACCTNUM"));
    int n = 0;
    while (q.next()) {
        ++n;
        const QString acct = q[1].toString().trimmed();
        QTest::newRow(qPrintable(acct)) << q[0].toString().trimmed() << acct << q[2].toString().trimmed();
    }
    QVERIFY(n >= 3);
}

void TestCheckPrintDemo::everyAccountPrintsClear()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is not installed");
    QFETCH(QString, bankCode);
    QFETCH(QString, acctNum);
    QFETCH(QString, checkNum);

    CheckPrintRequest r;
    CheckEntry &c = r.check;
    c.checkNum = checkNum;   // a number of the account's booklet, so that its date format applies
    c.bankCode = bankCode;
    c.acctNum = acctNum;
    c.checkDate = QDate(2026, 12, 28);
    c.payee = QStringLiteral("PHILIPPINE CONSTRUCTION AND DEVELOPMENT CORPORATION OF NUEVA ECIJA INC.");
    c.amount = core::Money::fromCents(88888888);
    c.particulars = QStringLiteral("Payment for the construction of the barangay multi-purpose hall");
    c.sig1 = QStringLiteral("MARIA L. SANTOS");
    c.sig1Pos = QStringLiteral("Municipal Treasurer");
    c.sig2 = QStringLiteral("EDUARDO B. MAGSAYSAY");
    c.sig2Pos = QStringLiteral("Municipal Mayor");
    c.dvNum = QStringLiteral("DV-2026-12-0088");
    r.words = *core::amountInWords(c.amount);
    r.accountLabel = acctNum;
    r.header1 = QStringLiteral("MUNICIPALITY OF SAN ISIDRO");

    fb::Transaction tr(*m_db);
    for (const bool duplicate : {false, true}) {
        const QString output = duplicate ? QStringLiteral("duplicate") : QStringLiteral("check");
        // The laid-out page, as the preview gets it: where the bars of the bar code go.
        PrintOutput::clearRequests();
        QVERIFY(duplicate ? printDuplicate(nullptr, tr, r, true) : printCheck(nullptr, tr, r, true));
        QCOMPARE(PrintOutput::requests().size(), 1);
        QCOMPARE(PrintOutput::requests().first().pages.size(), 1);
        const print::Page page = PrintOutput::requests().first().pages.first();
        QList<QRectF> bars;
        for (const print::PlacedItem &item : page.items)
            if (item.kind == print::ItemKind::Barcode)
                bars << QRectF(item.rect.topLeft() * kPointsPerPixel, item.rect.size() * kPointsPerPixel);
        QCOMPARE(bars.size(), duplicate ? 0 : 1);
        for (const QRectF &b : bars)
            QVERIFY(QRectF(kMargin, kMargin, 775, 278).contains(b.topLeft() / kPointsPerPixel)
                    && QRectF(kMargin, kMargin, 775, 278).contains(b.bottomRight() / kPointsPerPixel));

        // The same print on paper (the PDF folder, as on a workstation without a printer).
        PrintOutput::clearRequests();
        QVERIFY(duplicate ? printDuplicate(nullptr, tr, r, false) : printCheck(nullptr, tr, r, false));
        QCOMPARE(PrintOutput::requests().size(), 1);
        QSizeF paper;
        const QList<Word> words = pdfWords(pdftotext, PrintOutput::requests().first().file, &paper);
        QVERIFY2(words.size() > 20, qPrintable(output));
        QVERIFY(paper.isValid());
        const QString text = [&] {
            QStringList all;
            for (const Word &w : words)
                all << w.text;
            return all.join(QLatin1Char(' '));
        }();
        QVERIFY2(text.contains(QStringLiteral("EIGHT HUNDRED EIGHTY EIGHT THOUSAND")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("888,888.88")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("NUEVA ECIJA")), qPrintable(text));

        // Everything on the check's print band (the check stock), or on the duplicate's title band
        // (above the journal lines).
        const QRectF band = duplicate ? QRectF(kMargin, 0, 784, 219) : QRectF(kMargin, kMargin, 775, 278);
        const QRectF sheet = QRectF(band.topLeft() * kPointsPerPixel, band.size() * kPointsPerPixel)
                                 .intersected(QRectF(QPointF(0, 0), paper));
        QList<QRectF> boxes = bars;
        QStringList names(bars.size(), QStringLiteral("bar code"));
        for (const Word &w : words) {
            QVERIFY2(sheet.contains(w.box), qPrintable(QStringLiteral("%1: %2 leaves the band").arg(output, w.text)));
            boxes << w.box;
            names << w.text;
        }
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!overlap(boxes[i], boxes[j]),
                         qPrintable(QStringLiteral("%1: \"%2\" overlaps \"%3\"").arg(output, names[i], names[j])));
    }
}

QTEST_MAIN(TestCheckPrintDemo)
#include "tst_checkprint_demo.moc"
