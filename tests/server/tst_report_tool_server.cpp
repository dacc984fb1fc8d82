// paytrove-report on a database of the local Firebird server ("host:/path"): the password comes
// from ISC_PASSWORD or --password, and a wrong one fails with the server's one line.
#include "TestDatabase.h"
#include "../db/tst_rci_fixture.h"
#include "../db/tst_report_tool_run.h"
#include <QtTest>

using reporttooltest::runTool;
using reporttooltest::ToolRun;

class TestReportToolServer : public QObject {
    Q_OBJECT
private slots:
    void releasesFromTheServer();
};

void TestReportToolServer::releasesFromTheServer()
{
    ServerDatabase server(TestDatabase::FullSchema);
    {
        const std::unique_ptr<fb::Database> db = server.connect();
        rcitest::RciCheck check(QStringLiteral("0000000101"));
        check.releaseDate = QDate(2024, 3, 5);
        check.amount = rcitest::pesos("1234.50");
        rcitest::addRciCheck(*db, check);
    }
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("releases.csv"));
    const QStringList args{QStringLiteral("releases"), server.name(), QStringLiteral("--month"),
                           QStringLiteral("2024-03"), QStringLiteral("--csv"), csv};

    ToolRun run = runTool(args, ServerDatabase::sysdbaPassword());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.trimmed(), QStringLiteral("1 rows, total 1234.50"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("2024-03-05,0000000101,2024-03-04,JUAN DELA CRUZ"));

    run = runTool(args + QStringList{QStringLiteral("--password"), ServerDatabase::sysdbaPassword()},
                  QStringLiteral("wrong"));
    QVERIFY2(run.status == 0, qPrintable(run.err));

    run = runTool(args, QStringLiteral("wrong-password"));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("paytrove-report: ")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestReportToolServer)
#include "tst_report_tool_server.moc"
