// paytrove-audit on an embedded database: seal, verify, a tampered row, a database without the
// trail, a wrong command line.
#include "tst_audit_fixture.h"
#include <QProcess>

using namespace audittest;

namespace {

// Runs the audit program with its error output merged into output and waits up to 120 seconds; a
// timeout or abnormal exit returns -1, otherwise the exit code, and output is set only once the
// program has finished.
int runTool(const QStringList &args, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(PAYTROVE_BINARY_DIR "/paytrove-audit"), args);
    if (!p.waitForFinished(120000))
        return -1;
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestAuditTool : public QObject {
    Q_OBJECT
private slots:
    void sealAndVerify()
    {
        QString path;
        qint64 target = 0;
        {
            TestDatabase t(TestDatabase::FullSchema);
            ensureAuditTrail(t.db());
            prepareAccount(t.db(), 1);
            issue(t.db(), "0001235", "DV-1", "PAYEE 1", "0001234");
            // The last DV row of the trail is the one altered later, so the failure message can be
            // checked against its number.
            target = scalar(t.db(), "SELECT MAX(SEQNO) FROM AUDITLOG WHERE TABLENAME = 'DV'").toInt64();
            // The file outlives the fixture's folder: copy it while nothing is attached.
            t.db().detach();
            path = QDir::temp().filePath(QStringLiteral("audit-tool-%1.fdb").arg(QCoreApplication::applicationPid()));
            QFile::remove(path);
            QVERIFY(QFile::copy(t.path(), path));
        }
        QString out;
        QCOMPARE(runTool({"verify", path}, &out), 0);   // rows not yet sealed: intact
        QVERIFY2(out.contains("Intact") && out.contains("not yet sealed"), qPrintable(out));
        QCOMPARE(runTool({"seal", path}, &out), 0);
        QVERIFY2(out.contains("Head: "), qPrintable(out));
        // The head hash is the text after Head: to the end of the output, trimmed; the test
        // expects 64 characters.
        const QString head = out.section("Head: ", 1).trimmed();
        QCOMPARE(head.size(), 64);
        QCOMPARE(runTool({"verify", path}, &out), 0);
        QVERIFY2(out.contains("Intact") && out.contains(head), qPrintable(out));

        {
            fb::Database db;
            db.attach(path, "SYSDBA", "masterkey");
            exec(db, "UPDATE AUDITLOG SET DBUSER = 'SOMEONE' WHERE SEQNO = ?", {target});
        }
        // The altered row makes verify exit with 1 and name the row by its number.
        QCOMPARE(runTool({"verify", path}, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("Sealed row %1 was changed.").arg(target)), qPrintable(out));
        QFile::remove(path);
    }

    // Exit codes as the tests expect them: 3 when the database has no audit trail, for both verify
    // and seal, and 2 for an unknown command or a missing path.
    void refusals()
    {
        TestDatabase t(TestDatabase::BaseSchema);
        t.db().detach();
        QString out;
        QCOMPARE(runTool({"verify", t.path()}, &out), 3);
        QVERIFY2(out.contains(QString::fromLatin1(data::kNoAuditTrail)), qPrintable(out));
        QCOMPARE(runTool({"seal", t.path()}, &out), 3);
        QCOMPARE(runTool({"check", t.path()}, &out), 2);
        QCOMPARE(runTool({"verify"}, &out), 2);
    }
};

QTEST_GUILESS_MAIN(TestAuditTool)
#include "tst_audit_tool.moc"
