// The printer alignment of a workstation: the offsets read from the settings file, and a check and
// the ADA form moved by them on the page, read back from the PDF, while the layout records in the
// database stay as they were.
#include "TestDatabase.h"
#include "checks/AdaForm.h"
#include "checks/CheckPrinting.h"
#include "data/Settings.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "print/Alignment.h"
#include "print/PrintOutput.h"
#include "ui/TestSeams.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using data::PrintedStock;
using print::PrintOutput;

namespace {

// The bank and account key both the BANKACCOUNTS row that printCheckPdf inserts and the check in
// request(), so the check printed belongs to that account.
const QString kBank = QStringLiteral("LBP");
const QString kAcct = QStringLiteral("1052-1234-56");
// Stored as CHECKCONFIG. After printing, printCheckPdf compares the stored text with this string,
// so an offset written into the layout record fails the test.
const QString kLayout = QStringLiteral("DTY=40,DTX=560,PYY=95,PYX=70,AMTY=70,AMTX=575,");
const QString kFonts = QStringLiteral("DATE=\"Liberation Serif\", 12, [], [clBlack]\r"
                                      "PAYEE=\"Liberation Sans\", 12, [Bold], [clBlack]\r"
                                      "AMOUNT=\"Liberation Mono\", 12, [], [clBlack]");

// The same check comes back on every call, so two PDFs differ only by the offsets in force.
// checkPdfMoved looks for "JUAN", "1,234.50" and "March", which come from the payee, the 123450
// cents and the date.
checks::CheckPrintRequest request()
{
    checks::CheckPrintRequest r;
    checks::CheckEntry &c = r.check;
    c.checkNum = QStringLiteral("0000123456");
    c.bankCode = kBank;
    c.acctNum = kAcct;
    c.checkDate = QDate(2024, 3, 5);
    c.payee = QStringLiteral("JUAN DELA CRUZ");
    c.amount = core::Money::fromCents(123450);
    r.words = QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR PESOS AND 50/100 ONLY");
    r.accountLabel = kAcct;
    return r;
}

// The top-left corner, in points, of the first word of each text in the PDF.
QHash<QString, QPointF> wordCorners(const QString &pdf)
{
    // pdftotext -bbox writes the word boxes to standard output ("-"). If it runs past 30 seconds
    // the hash stays empty and the caller's contains checks fail.
    QHash<QString, QPointF> corners;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return corners;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Only the first box of each text is kept, so a word printed twice keeps its earlier
        // corner. Both PDFs come from the same request, so their first boxes correspond.
        if (!corners.contains(m.captured(3)))
            corners.insert(m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return corners;
}

} // namespace

class TestPrintAlignment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offsetRead_data();
    void offsetRead();
    void offsetsKeptApart();
    void checkPdfMoved();
    void adaFormMoved();

private:
    QString printCheckPdf();

    // A fresh directory per test function holds the settings file and the PDF folder. cleanup
    // deletes it, so offsets written by one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrintAlignment::initTestCase()
{
    ui::TestSeams::setTestMode(true);
}

void TestPrintAlignment::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The override comes first so that kPdfFolder is written into the temporary settings file.
    data::Settings::setFileOverride(m_dir->filePath(QStringLiteral("Paytrove.ini")));
    data::Settings::write(data::settings::kPdfFolder, m_dir->filePath(QStringLiteral("pdf")));
    ui::TestSeams::reset();
    PrintOutput::setTestMode(true);
}

void TestPrintAlignment::cleanup()
{
    PrintOutput::setTestMode(false);
    data::Settings::setFileOverride({});
    m_dir.reset();
}

// Worked cases: "1.26" reads as 1.3, so values round to one decimal. "60" gives 50 and "-50.5"
// gives -50, so values are held within ±50. "2,5", empty, "nan", "inf" and other unparsed text
// read as 0.
void TestPrintAlignment::offsetRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("negative") << "-1.0" << -1.0;
    QTest::newRow("blanks") << " 3.2 " << 3.2;
    QTest::newRow("rounded") << "1.26" << 1.3;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("comma") << "2,5" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("infinite") << "inf" << 0.0;
    QTest::newRow("too far right") << "60" << 50.0;
    QTest::newRow("too far left") << "-50.5" << -50.0;
}

// Only Y is written; X reads 0 because each test starts from an empty settings file.
void TestPrintAlignment::offsetRead()
{
    QFETCH(QString, stored);
    QFETCH(double, expected);
    data::Settings::write(data::settings::kCheckOffsetY, stored);
    QCOMPARE(data::Settings::printOffset(PrintedStock::Check), QPointF(0, expected));
}

// Writes round and clamp like reads: 1.25 is stored as "1.3", -0.04 as "0.0" and Ada's 70 as
// "50.0", while 0.05 reads back as 0.1. Duplicate and Ada writes leave the Check keys alone.
void TestPrintAlignment::offsetsKeptApart()
{
    data::Settings::writePrintOffset(PrintedStock::Check, {1.25, -2});
    data::Settings::writePrintOffset(PrintedStock::Duplicate, {-0.04, 4.4});
    QCOMPARE(data::Settings::read(data::settings::kDuplicateOffsetX), QStringLiteral("0.0"));
    data::Settings::writePrintOffset(PrintedStock::Ada, {70, 0.05});
    data::Settings::writePrintOffset(PrintedStock::Duplicate, {-3.3, 4.4});
    QCOMPARE(data::Settings::read(data::settings::kCheckOffsetX), QStringLiteral("1.3"));
    QCOMPARE(data::Settings::read(data::settings::kCheckOffsetY), QStringLiteral("-2.0"));
    QCOMPARE(data::Settings::printOffset(PrintedStock::Duplicate), QPointF(-3.3, 4.4));
    QCOMPARE(data::Settings::read(data::settings::kAdaOffsetX), QStringLiteral("50.0"));
    QCOMPARE(data::Settings::printOffset(PrintedStock::Ada), QPointF(50, 0.1));
}

// A check of the account printed without a printer: the PDF in the PDF folder.
QString TestPrintAlignment::printCheckPdf()
{
    // A new full-schema database is made on each call, so both prints in checkPdfMoved start from
    // the same rows.
    TestDatabase db(TestDatabase::FullSchema);
    {
        fb::Transaction tr(db.db());
        tr.start();
        tr.execute(QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES (?, 'LAND BANK')"), {kBank});
        tr.execute(QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, CHECKCONFIG, "
                                  "CHECKFONTS) VALUES (?, ?, 'General Fund', ?, ?)"),
                   {kBank, kAcct, kLayout, kFonts});
        tr.commit();
    }
    // Cleared so that one recorded request means this print alone. Any other count, or a failed
    // print, returns an empty path, which the caller's QFile::exists rejects.
    PrintOutput::clearRequests();
    fb::Transaction tr(db.db());
    if (!checks::printCheck(nullptr, tr, request(), false) || PrintOutput::requests().size() != 1)
        return {};

    // The layout records are as they were.
    fb::Transaction check(db.db());
    check.start();
    QList<fb::Value> row;
    // A separate transaction reads the layout back after printing. If either column differs from
    // what was inserted, no path is returned.
    if (!fb::selectOne(check, QStringLiteral("SELECT CHECKCONFIG, CHECKFONTS FROM BANKACCOUNTS"), {}, row)
        || row.at(0).toString() != kLayout || row.at(1).toString() != kFonts) {
        qWarning("the account's layout changed");
        return {};
    }
    return PrintOutput::requests().first().file;
}

void TestPrintAlignment::checkPdfMoved()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString plain = printCheckPdf();
    QVERIFY(QFile::exists(plain));
    data::Settings::writePrintOffset(PrintedStock::Check, {2.5, -1.0});
    data::Settings::writePrintOffset(PrintedStock::Duplicate, {9, 9});   // not the check's
    const QString moved = printCheckPdf();
    QVERIFY(QFile::exists(moved));
    QVERIFY(moved != plain);

    const QHash<QString, QPointF> before = wordCorners(plain);
    const QHash<QString, QPointF> after = wordCorners(moved);
    // There are about 2.835 points per millimetre. An X offset of 2.5 must shift each word by
    // about 7.087 points, and a Y offset of -1.0 by about -2.835 points in pdftotext's y, within
    // 0.01.
    const qreal point = 72 / 25.4;   // points in a millimetre
    for (const char *word : {"JUAN", "1,234.50", "March"}) {
        const QString w = QString::fromLatin1(word);
        QVERIFY2(before.contains(w) && after.contains(w), word);
        const QPointF shift = after.value(w) - before.value(w);
        QVERIFY2(qAbs(shift.x() - 2.5 * point) < 0.01 && qAbs(shift.y() + 1.0 * point) < 0.01,
                 qPrintable(QStringLiteral("%1 moved %2, %3 points").arg(w).arg(shift.x()).arg(shift.y())));
    }
}

void TestPrintAlignment::adaFormMoved()
{
    // Clearing first makes value(0) this preview's request. With no request, value() gives an
    // empty page and the isEmpty check fails.
    const auto preview = [] {
        PrintOutput::clearRequests();
        checks::previewAdaForm(nullptr, QStringLiteral("ADA-1"), core::Money::fromCents(100));
        return PrintOutput::requests().value(0).pages.value(0);
    };
    const print::Page plain = preview();
    data::Settings::writePrintOffset(PrintedStock::Ada, {2.5, -1.0});
    const print::Page moved = preview();
    QVERIFY(!plain.items.isEmpty());
    QCOMPARE(moved.items.size(), plain.items.size());
    QCOMPARE(plain.unit, print::Unit::Millimetre);
    // Equal item counts let the items pair by index. Each item must move by the offset itself in
    // millimetres, within 1e-9, and keep its size.
    for (qsizetype i = 0; i < plain.items.size(); ++i) {
        const QPointF shift = moved.items.at(i).rect.topLeft() - plain.items.at(i).rect.topLeft();
        QVERIFY(qAbs(shift.x() - 2.5) < 1e-9 && qAbs(shift.y() + 1.0) < 1e-9);
        QCOMPARE(moved.items.at(i).rect.size(), plain.items.at(i).rect.size());
    }
}

QTEST_MAIN(TestPrintAlignment)
#include "tst_print_alignment.moc"
