// Where finished workbooks go and how they are shown: an output replaces an earlier one, a
// file LibreOffice holds open is never replaced, a failed save names the path and loses
// nothing, and the opening runs the user's program without a shell.
#include "sheet/Output.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using sheet::SpreadsheetApp;
using sheet::Workbook;

namespace {

Workbook bookWith(const QString &text)
{
    Workbook wb;
    wb.sheet(0).setText("A1", text);
    return wb;
}

QString firstCell(const QString &path)
{
    return Workbook::open(path).sheet(0).text("A1");
}

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestSheetOutput : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SpreadsheetApp::setTestMode(false); }

    // A second export of the same name replaces the first; no temporary file is left behind;
    // a missing reports folder is created.
    void secondSaveReplacesFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reports/rci Mar 1 2024.xlsx"));
        Workbook first = bookWith(QStringLiteral("first"));
        const auto one = sheet::saveOutput(first, path);
        QCOMPARE(one.path, path);
        QVERIFY(!one.diverted());
        QCOMPARE(one.message(), QStringLiteral("The workbook was saved as %1.").arg(path));
        Workbook second = bookWith(QStringLiteral("second"));
        QCOMPARE(sheet::saveOutput(second, path).path, path);
        QCOMPARE(firstCell(path), QStringLiteral("second"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("reports"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("rci Mar 1 2024.xlsx")});
    }

    // While LibreOffice holds the output open (its lock file lies beside it), the export goes to
    // "(2)", then "(3)" while "(2)" is open too; the open files keep their content.
    void lockedOutputGoesToNextName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CashBook LBP 123.xlsx"));
        Workbook old = bookWith(QStringLiteral("open in LibreOffice"));
        sheet::saveOutput(old, path);
        touch(dir.filePath(QStringLiteral(".~lock.CashBook LBP 123.xlsx#")));
        QVERIFY(sheet::isHeldOpen(path));

        Workbook next = bookWith(QStringLiteral("new export"));
        const auto saved = sheet::saveOutput(next, path);
        const QString two = dir.filePath(QStringLiteral("CashBook LBP 123 (2).xlsx"));
        QCOMPARE(saved.path, two);
        QVERIFY(saved.diverted());
        QCOMPARE(saved.message(), QStringLiteral("%1 is open in the spreadsheet program, so the workbook was saved as %2.")
                                      .arg(path, two));
        QCOMPARE(firstCell(path), QStringLiteral("open in LibreOffice"));
        QCOMPARE(firstCell(two), QStringLiteral("new export"));

        touch(dir.filePath(QStringLiteral(".~lock.CashBook LBP 123 (2).xlsx#")));
        Workbook third = bookWith(QStringLiteral("third"));
        QCOMPARE(sheet::saveOutput(third, path).path, dir.filePath(QStringLiteral("CashBook LBP 123 (3).xlsx")));
        QCOMPARE(firstCell(two), QStringLiteral("new export"));
    }

    // Saving into a folder that cannot be written gives the system's text and the path. The tests
    // run as root, whom file modes do not stop, so the folders are ones that fail for root too:
    // a "folder" below a plain file, and the kernel's /sys/kernel, where nobody can create files.
    void unwritableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("below a file") << QStringLiteral("FILE/reports") << QString::fromLocal8Bit(strerror(ENOTDIR));
        QTest::newRow("/sys/kernel") << QStringLiteral("/sys/kernel") << QString();
    }
    void unwritableFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plain.txt"));
        touch(file);
        folder.replace(QStringLiteral("FILE"), file);
        if (!QFileInfo(folder).exists() && !folder.startsWith(file))
            QSKIP("the folder is not there on this machine");
        const QString path = folder + QStringLiteral("/exp Mar 1 2024.xlsx");
        Workbook wb = bookWith(QStringLiteral("x"));
        try {
            sheet::saveOutput(wb, path);
            QFAIL("the save must fail");
        } catch (const sheet::Error &e) {
            QVERIFY2(e.message().contains(folder), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    // A save that fails while writing leaves the earlier output as it was and no temporary
    // file. The failure is a file size limit, which stops root as well.
    void failedSaveKeepsEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("check register Mar 1 2024.xlsx"));
        Workbook first = bookWith(QStringLiteral("first"));
        sheet::saveOutput(first, path);
        Workbook big = bookWith(QStringLiteral("second"));
        for (int r = 1; r <= 3000; ++r)
            big.sheet(0).setText(r, 2, QString::number(quint64(r) * 2654435761u, 36).repeated(3));

        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            sheet::saveOutput(big, path);
        } catch (const sheet::Error &e) {
            message = e.message();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);

        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(message));
        QCOMPARE(firstCell(path), QStringLiteral("first"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    }

    void folders()
    {
        QCOMPARE(sheet::templatesFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/templates"));
        QCOMPARE(sheet::reportsFolder(QString()), QCoreApplication::applicationDirPath() + QStringLiteral("/reports"));
        QCOMPARE(sheet::reportsFolder(QStringLiteral("  /srv/treasury/out/ ")), QStringLiteral("/srv/treasury/out"));
    }

    // The "SPREADSHEET" command line is split into a program and its arguments; the file is one
    // argument wherever "%f" stands, or the last one.
    void commandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("expected");
        const QString f = QStringLiteral("/r/exp Mar 1 2024; rm -rf ~.xlsx");
        QTest::newRow("%f") << "localc --nologo %f" << QStringList{"localc", "--nologo", f};
        QTest::newRow("no %f") << "gnumeric" << QStringList{"gnumeric", f};
        QTest::newRow("quoted program") << "\"/opt/my calc/calc\" -o %f" << QStringList{"/opt/my calc/calc", "-o", f};
        QTest::newRow("%f inside") << "calc --file=%f" << QStringList{"calc", "--file=" + f};
        QTest::newRow("empty") << "  " << QStringList{};
    }
    void commandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, expected);
        QCOMPARE(SpreadsheetApp::command(commandLine, QStringLiteral("/r/exp Mar 1 2024; rm -rf ~.xlsx")), expected);
    }

    // The program of the command line really runs, without a shell: a file name with blanks
    // and a ";" reaches it as one argument.
    void opensWithCommandLine()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("exp Mar 1 2024; echo x.xlsx"));
        QVERIFY(SpreadsheetApp::open(file, QStringLiteral("/usr/bin/touch %f.opened")));
        QTRY_VERIFY(QFileInfo::exists(file + QStringLiteral(".opened")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        QVERIFY(!SpreadsheetApp::open(file, QStringLiteral("/nonexistent/program %f")));
    }

    // In test mode nothing opens; the requests are recorded and the answer is the test's.
    void testMode()
    {
        SpreadsheetApp::setTestMode(true);
        QVERIFY(SpreadsheetApp::open(QStringLiteral("/r/a.xlsx")));
        SpreadsheetApp::setTestAnswer(false);
        QVERIFY(!SpreadsheetApp::open(QStringLiteral("/r/b.xlsx"), QStringLiteral("localc %f")));
        QCOMPARE(SpreadsheetApp::requests().size(), 2);
        QCOMPARE(SpreadsheetApp::requests()[1].path, QStringLiteral("/r/b.xlsx"));
        QCOMPARE(SpreadsheetApp::requests()[1].commandLine, QStringLiteral("localc %f"));
        SpreadsheetApp::setTestMode(false);
        QVERIFY(SpreadsheetApp::requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSheetOutput)
#include "tst_sheet_output.moc"
