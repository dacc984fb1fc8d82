// The shipped workbook templates: built beside the program, readable by openpyxl, and laid out
// as the exports expect (the cells an export writes are free; rci.xlsx names its fields in row
// 1; exp.xlsx carries a key per responsibility center and allotment class; the check register's
// closing block is in rows 10 to 13).
#include "WorkbookCheck.h"
#include "sheet/Workbook.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using sheet::Workbook;

namespace {

QString templatePath(const QString &name)
{
    return QStringLiteral(PAYTROVE_BINARY_DIR "/templates/") + name;
}

} // namespace

class TestSheetTemplates : public QObject {
    Q_OBJECT

private slots:
    void freeCells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QStringList>("written");   // cells an export writes: empty in the template
        QTest::addColumn<int>("firstDataRow");
        QTest::addColumn<QString>("dataColumns");
        QTest::newRow("rci") << "rci.xlsx" << "Template" << QStringList{"A4", "A5", "B6", "F6", "C7", "F7"} << 9 << "ABCDEFG";
        QTest::newRow("withholding") << "template Withholding.xlsx" << "Sheet1" << QStringList{"A5"} << 9 << "BCDEFGHIJKLMN";
        QTest::newRow("cash book") << "CashBook.xlsx" << "Sheet1" << QStringList{"A2", "A3", "C5"} << 8 << "ABCDEF";
        QTest::newRow("check register") << "check register.xlsx" << "Sheet1" << QStringList{"E2", "D4"} << 9 << "ABCDEF";
        QTest::newRow("inventory") << "inventory.xlsx" << "Sheet1" << QStringList{} << 8 << "ABCDEFGHIJ";
        QTest::newRow("exp") << "exp.xlsx" << "Sheet1" << QStringList{} << 7 << "E";
        QTest::newRow("unreleased") << "template unreleased checks.xlsx" << "Sheet1" << QStringList{"A4", "A5", "C7", "F7"} << 9 << "ABCEFG";
        QTest::newRow("ada issued") << "ada issued.xlsx" << "Sheet1" << QStringList{"A3", "A4", "A5"} << 8 << "ABCDEFG";
    }
    void freeCells()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheetName);
        QFETCH(QStringList, written);
        QFETCH(int, firstDataRow);
        QFETCH(QString, dataColumns);
        Workbook wb = Workbook::open(templatePath(file));
        QCOMPARE(wb.sheet(0).name(), sheetName);
        for (const QString &ref : written)
            QVERIFY2(wb.sheet(0).text(ref).isEmpty(), qPrintable(ref));
        for (int row = firstDataRow; row < firstDataRow + 30; ++row)
            for (QChar column : dataColumns)
                if (!(file == QLatin1String("check register.xlsx") && row >= 10 && row <= 13)
                    && !(file == QLatin1String("ada issued.xlsx") && row >= 9 && row <= 15))
                    QVERIFY2(wb.sheet(0).text(row, sheet::columnNumber(QString(column))).isEmpty(),
                             qPrintable(sheet::cellName(row, sheet::columnNumber(QString(column)))));
        if (!workbookcheck::hasOpenpyxl())
            QSKIP("python3-openpyxl is not installed");
        QString error;
        const QJsonObject dump = workbookcheck::openpyxlDump(templatePath(file), &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        QVERIFY(!dump["data"][sheetName]["titles"].toString().isEmpty());
    }

    // Row 1 names the report-row fields: the text columns A to F and Amount in G.
    void rciFieldRow()
    {
        Workbook wb = Workbook::open(templatePath(QStringLiteral("rci.xlsx")));
        QStringList fields;
        for (int c = 1; c <= 50; ++c)
            if (!wb.sheet(0).text(1, c).isEmpty())
                fields << wb.sheet(0).text(1, c);
        QCOMPARE(fields, QStringList({"CheckNum", "Date", "DVNum", "RespCenter", "Payee", "Particulars", "Amount"}));
    }

    // Column D of rows 7 to 265 holds "center-class" for every responsibility center of the demo
    // database and each allotment class, and nothing else.
    void expKeys()
    {
        QFile demo(QStringLiteral(PAYTROVE_SOURCE_DIR "/db/demo-data.sql"));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        const QString sql = QString::fromUtf8(demo.readAll());
        QSet<QString> expected;
        static const QRegularExpression center(QStringLiteral("INSERT INTO COSTCENTER \\(CENTERCODE, NAME\\) VALUES \\('([^']*)'"));
        for (auto it = center.globalMatch(sql); it.hasNext();) {
            const QString code = it.next().captured(1);
            for (const char *cls : {"PS", "MOOE", "CO", "FE"})
                expected.insert(code + u'-' + QString::fromLatin1(cls));
        }
        QVERIFY(expected.size() >= 4);
        Workbook wb = Workbook::open(templatePath(QStringLiteral("exp.xlsx")));
        QSet<QString> keys;
        for (int row = 7; row <= 265; ++row) {
            const QString key = wb.sheet(0).text(row, 4);
            if (!key.isEmpty()) {
                QVERIFY2(!keys.contains(key), qPrintable(key));
                keys.insert(key);
                QVERIFY(wb.sheet(0).text(row, 5).isEmpty());
            }
        }
        QCOMPARE(keys, expected);
    }

    // The check register's closing block (rows 10 to 13) holds the certification, and moving it
    // below the data as the export does keeps it whole.
    void checkRegisterBlock()
    {
        Workbook wb = Workbook::open(templatePath(QStringLiteral("check register.xlsx")));
        sheet::Worksheet &ws = wb.sheet(0);
        QCOMPARE(ws.lastRow(), 13);
        QCOMPARE(ws.text("A11"), QStringLiteral("Certified correct:"));
        QCOMPARE(ws.text("D13"), QStringLiteral("Accountable Officer"));
        ws.moveRows(10, 13, 25);
        QCOMPARE(ws.text("A26"), QStringLiteral("Certified correct:"));
        QCOMPARE(ws.text("D28"), QStringLiteral("Accountable Officer"));
        QCOMPARE(ws.lastRow(), 28);
    }
};

QTEST_GUILESS_MAIN(TestSheetTemplates)
#include "tst_sheet_templates.moc"
