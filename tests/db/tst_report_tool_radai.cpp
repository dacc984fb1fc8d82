// paytrove-report radai: the Report of ADA Issued of a demo account's month as CSV (the window's
// table), PDF on Legal and A4 paper and workbook, with the cancelled ADA, the missing number and the
// certification's range.
#include "checks/AdaIssue.h"
#include "data/DatabaseSetup.h"
#include "fb/Database.h"
#include "fb/Transaction.h"
#include "sheet/Workbook.h"
#include "tst_report_tool_run.h"
#include "WorkbookCheck.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using reporttooltest::kTool;
using reporttooltest::runTool;
using reporttooltest::ToolRun;

const QString kAccount = QStringLiteral("LBP 0012-1034-56");

// Turns a decimal literal into Money by dereferencing what parse returns, so each literal passed
// here must be one that parse accepts.
core::Money pesos(const char *text) { return *core::Money::parse(QString::fromLatin1(text)); }

// Runs pdftotext with -layout and the output file "-", so the text comes back on standard output,
// waiting up to 60 seconds; -layout keeps each table row on one line for the contains checks.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportToolRadai : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString database() const { return m_dir.filePath(QStringLiteral("demo.fdb")); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Puts the subcommand, database, settings file and account ahead of each test's own options,
    // so a test adds only the period and the outputs.
    QStringList args(const QStringList &more) const
    {
        return QStringList{QStringLiteral("radai"), database(), QStringLiteral("--settings"), file(QStringLiteral("ws.ini")),
                           QStringLiteral("--account"), kAccount}
               + more;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(kTool).isExecutable(), qPrintable(kTool));
        data::createDemoDatabase(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        // The embedded engine lets one process at a time open the file: this attachment ends
        // before the tool runs.
        fb::Database db;
        db.attach(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        struct Ada {
            const char *number, *acct;
            QDate date;
            const char *dvNum, *payee, *amount;
        };
        // Three ADAs are on kAccount; 90003 is on another account on the same day as 90004. 90004
        // has no DV number and a payee with a comma and quotes, to test CSV quoting. Each ADA is
        // saved in its own transaction.
        for (const Ada &a : {Ada{"90001", "0012-1034-56", QDate(2026, 12, 1), "100-2026-12-0001",
                                 "NORTHPOINT OFFICE SUPPLIES", "49818.61"},
                             Ada{"90002", "0012-1034-56", QDate(2026, 12, 2), "100-2026-12-0002",
                                 "PRIMECARE MEDICAL DISTRIBUTORS INC.", "280494.51"},
                             Ada{"90004", "0012-1034-56", QDate(2026, 12, 9), "", "ISLA FUEL CENTER, \"IFC\"", "1500.25"},
                             Ada{"90003", "0012-1034-78", QDate(2026, 12, 9), "", "OTHER ACCOUNT", "10.00"}}) {
            checks::AdaEntry e;
            e.adaNum = a.number;
            e.bankCode = "LBP";
            e.acctNum = a.acct;
            e.adaDate = a.date;
            e.dvNum = a.dvNum;
            e.payee = a.payee;
            e.amount = pesos(a.amount);
            e.respCenter = "1011";
            e.remarks = "Fuel";
            fb::Transaction tr(db);
            tr.start();
            checks::saveAda(tr, e);
            tr.commit();
        }
        fb::Transaction tr(db);
        tr.start();
        // The cancellation comes after the save, so the report shows 90002 as CANCELLED with
        // amount 0.00.
        checks::cancelAda(tr, "90002", "Amount typed wrong");
        tr.commit();
        db.detach();

        // The settings file supplies the heading line that the PDF check looks for.
        QFile ini(file(QStringLiteral("ws.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[INSTALLATION]\nHEADER1=MUNICIPALITY OF SAN ISIDRO\n");
    }

    void csvPdfAndWorkbook()
    {
        const QString csv = file("radai.csv"), pdf = file("radai.pdf"), xlsx = file("radai.xlsx");
        const ToolRun run = runTool(args({"--month", "2026-12", "--csv", csv, "--pdf", pdf, "--xlsx", xlsx}));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Three rows include the cancelled 90002; the total is 49818.61 + 1500.25 = 51318.86,
        // since the cancelled ADA counts as zero and 90003 is on another account.
        QVERIFY2(run.out.contains("3 rows, total 51318.86"), qPrintable(run.out));

        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 4);   // the heading and three ADAs
        // Only the leading columns are compared, so columns added after them don't break the test.
        QCOMPARE(workbookcheck::csvFields(lines[0]).mid(0, 7),
                 (QStringList{"Date", "ADANum", "DVNum", "RespCenter", "Payee", "Particulars", "Amount"}));
        QCOMPARE(workbookcheck::csvFields(lines[1]).mid(0, 7),
                 (QStringList{"2026-12-01", "90001", "100-2026-12-0001", "1011", "NORTHPOINT OFFICE SUPPLIES",
                              "Purchase of office supplies for the first quarter", "49818.61"}));
        // The eighth field marks the row as cancelled, apart from the payee column.
        QCOMPARE(workbookcheck::csvFields(lines[2]).mid(0, 8),
                 (QStringList{"2026-12-02", "90002", "100-2026-12-0002", "1011", "CANCELLED", "", "0.00", "CANCELLED"}));
        // Fields 4 to 6 are payee, particulars and amount; csvFields undoes the quoting of the
        // comma and the embedded quotes.
        QCOMPARE(workbookcheck::csvFields(lines[3]).mid(4, 3),
                 (QStringList{"ISLA FUEL CENTER, \"IFC\"", "Fuel", "1500.25"}));

        // QSKIP ends the whole test here, so the workbook checks below are skipped too when
        // pdftotext is missing.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        const QString text = pdfText(pdf);
        QVERIFY(text.contains("REPORT OF ADVICE TO DEBIT ACCOUNT ISSUED"));
        QVERIFY(text.contains("MUNICIPALITY OF SAN ISIDRO"));
        // 90003 is still in the database, though on another account, so 90001 to 90004 shows no
        // gap and no warning.
        QVERIFY(text.contains("WARNING: ADA numbers missing from the sequence") == false);   // 90003 is the other account's
        QVERIFY(text.contains("Page 1 of 1"));
        // simplified() joins the phrase across the line breaks and runs of spaces that -layout may
        // put in it.
        QVERIFY(text.simplified().contains("Nos. 90001 to 90004 inclusive"));
        QVERIFY(text.contains("51,318.86"));

        sheet::Workbook book = sheet::Workbook::open(xlsx);
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        // Rows 8 to 10 hold the three ADAs in date order, and row 11 holds the total in the amount
        // column G.
        QCOMPARE(ws.text("B8"), QStringLiteral("90001"));
        QCOMPARE(ws.text("E9"), QStringLiteral("CANCELLED"));
        QCOMPARE(ws.text("G11"), QStringLiteral("51318.86"));
    }

    // A4 paper by --layout; a number no ADA carries is reported missing.
    void a4AndMissingNumber()
    {
        {
            // The inner scope ends the attachment before the tool opens the file. QtTest runs
            // slots in declaration order, so the data from initTestCase is still here.
            fb::Database db;
            db.attach(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
            fb::Transaction tr(db);
            tr.start();
            // Removing 90003 leaves a gap between 90002 and 90004, which the report must now flag.
            tr.execute(QStringLiteral("DELETE FROM ADA WHERE ADANUM = '90003'"));
            tr.commit();
        }
        const QString pdf = file("radai-a4.pdf");
        const ToolRun run = runTool(args({"--month", "2026-12", "--layout", "a4", "--pdf", pdf}));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        // A4 landscape is 841 or 842 points wide by 595 high, depending on rounding, so the
        // pattern accepts either width with an optional fraction.
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Page size:\\s+84[12](\\.[0-9]+)? x 595")),
                 "A4 landscape");
        QVERIFY(pdfText(pdf).contains("WARNING: ADA numbers missing from the sequence: 90003"));
    }

    // A day is not a period the report takes.
    void dayRefused()
    {
        // --day is refused with exit status 1 and a message on stderr, and no CSV file is created.
        const ToolRun run = runTool(args({"--day", "2026-12-01", "--csv", file("x.csv")}));
        QCOMPARE(run.status, 1);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!QFile::exists(file("x.csv")));
    }
};

QTEST_MAIN(TestReportToolRadai)
#include "tst_report_tool_radai.moc"
