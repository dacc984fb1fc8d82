// The references inside formulas, as the workbook finds and rewrites them when sheets are
// copied, renamed or deleted and rows are moved: texts in quotes, function and defined names
// are left alone; sheet names are quoted when they need it.
#include "sheet/FormulaRefs.h"

#include <QtTest>

using sheet::formula::Ref;
using sheet::formula::Visit;

class TestSheetFormulaRefs : public QObject {
    Q_OBJECT

private slots:
    // Rows 10 to 13 of the sheet "Data" move down by 20; references into the rows the block lands
    // on are lost; the sheet "Old" becomes "New Name"; references to "Gone" are lost.
    void rewrite_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cell") << "D10*2" << "D30*2";
        QTest::newRow("absolute") << "$D$13+D$12+$D11" << "$D$33+D$32+$D31";
        QTest::newRow("outside") << "D9+D14" << "D9+D14";
        QTest::newRow("area inside") << "SUM(D10:F13)" << "SUM(D30:F33)";
        QTest::newRow("area across") << "SUM(D9:D13)" << "SUM(D9:D13)";
        QTest::newRow("destination") << "D31+SUM(A30:B33)" << "#REF!+SUM(#REF!)";
        QTest::newRow("whole rows") << "SUM(10:13)+SUM($11:$11)" << "SUM(30:33)+SUM($31:$31)";
        QTest::newRow("whole columns") << "SUM(A:C)" << "SUM(A:C)";
        QTest::newRow("beyond Z") << "AA10+XFD13" << "AA30+XFD33";
        QTest::newRow("own sheet named") << "Data!D10+'Data'!E11" << "Data!D30+Data!E31";
        QTest::newRow("other sheet") << "Other!D10" << "Other!D10";
        QTest::newRow("renamed") << "Old!A1+'Old'!B2:C3" << "'New Name'!A1+'New Name'!B2:C3";
        QTest::newRow("deleted") << "Gone!A1+1" << "#REF!+1";
        QTest::newRow("quoted text") << "\"D10 and Old!A1\"&D10" << "\"D10 and Old!A1\"&D30";
        QTest::newRow("doubled quote") << "\"say \"\"D10\"\"\"&D11" << "\"say \"\"D10\"\"\"&D31";
        QTest::newRow("functions") << "LOG10(D10)+ATAN2(D10,1)+STDEV.S(D10:D11)" << "LOG10(D30)+ATAN2(D30,1)+STDEV.S(D30:D31)";
        QTest::newRow("names") << "TOTAL+rate_2+D10" << "TOTAL+rate_2+D30";
        QTest::newRow("numbers") << "D10*1.5+10+1E+3" << "D30*1.5+10+1E+3";
        QTest::newRow("leading =") << "=D10" << "=D30";
        QTest::newRow("apostrophe in name") << "'It''s'!D10" << "'It''s'!D10";
    }
    void rewrite()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        const QString result = sheet::formula::rewrite(formula, [](QString &sheet, Ref &r) {
            if (sheet.compare(QStringLiteral("Old"), Qt::CaseInsensitive) == 0) {
                sheet = QStringLiteral("New Name");
                return Visit::Changed;
            }
            if (sheet == QLatin1String("Gone"))
                return Visit::Invalid;
            if (!sheet.isEmpty() && sheet != QLatin1String("Data"))
                return Visit::Keep;
            if (r.kind == Ref::Kind::Columns)
                return Visit::Keep;
            if (r.row1 >= 10 && r.row2 <= 13) {
                r.row1 += 20;
                r.row2 += 20;
                return Visit::Changed;
            }
            return r.row1 >= 30 && r.row2 <= 33 ? Visit::Invalid : Visit::Keep;
        });
        QCOMPARE(result, expected);
    }

    void sheetPrefix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("plain") << "Sheet1" << "Sheet1!";
        QTest::newRow("blank") << "Sheet 2" << "'Sheet 2'!";
        QTest::newRow("apostrophe") << "It's" << "'It''s'!";
        QTest::newRow("cell-like") << "AB12" << "'AB12'!";
        QTest::newRow("digit first") << "2024" << "'2024'!";
        QTest::newRow("dash") << "LBP-1" << "'LBP-1'!";
    }
    void sheetPrefix()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QCOMPARE(sheet::formula::sheetPrefix(name), prefix);
    }
};

QTEST_GUILESS_MAIN(TestSheetFormulaRefs)
#include "tst_sheet_formularefs.moc"
