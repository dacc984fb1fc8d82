// SIGTERM, SIGHUP and SIGINT end the program as "Close" does, also once a user is logged in (when
// the Firebird library has set up its own signal handling): in this process with the program's
// windows logged in to an embedded database, and the real programs started offscreen.
#include "BackupHelpers.h"
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "app/TfrmMain.h"
#include "data/TDataModule1.h"
#include "shell/ProgramStart.h"
#include <QProcess>
#include <csignal>
#include <unistd.h>

using namespace backuptest;
using namespace guitest;

class TestShellSignals : public QObject {
    Q_OBJECT

    // Runs the event loop as the program does until it ends; a loop that does not end within two
    // minutes fails the test instead of hanging it.
    static int runUntilQuit()
    {
        bool gaveUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            gaveUp = true;
            QCoreApplication::exit(99);
        });
        guard.start(120000);
        const int code = QApplication::exec();
        return gaveUp ? -1 : code;
    }

private slots:
    void initTestCase() { ui::TestSeams::setTestMode(true); }

    void loggedInProgramEndsAsCloseDoes_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void loggedInProgramEndsAsCloseDoes()
    {
        QFETCH(int, signalNumber);
        ui::TestSeams::reset();
        TestSettings settings;
        TestDatabase t(TestDatabase::FullSchema);
        addVouchers(t.db(), 1, 3);
        t.db().detach();
        auto dm = logIn(t.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        app::TfrmMain main(*dm);
        main.createWindows();
        shell::quitOnSignals(main, *dm);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(dm->connected());

        // Work under way and not saved: it goes with its transaction.
        fb::Transaction pending(dm->IBDatabase1());
        pending.start();
        pending.execute(QStringLiteral("INSERT INTO DV (DVNUM, PAYEE) VALUES ('DV-UNSAVED', 'NOBODY')"));

        QTimer::singleShot(0, [signalNumber] { ::kill(::getpid(), signalNumber); });
        QCOMPARE(runUntilQuit(), 0);
        QVERIFY(!main.isVisible());
        CHECK_MESSAGES({});   // the close steps found the connection working
        QVERIFY(dm->connected());
        QCOMPARE(vouchers(dm->IBDatabase1()).size(), 3);   // still answers: the library shut nothing down
        pending.rollback();
        dm.reset();
        QCOMPARE(vouchers(t.path()).size(), 3);
    }

    // A dialog open at the time is dismissed on the way.
    void aModalDialogDoesNotHoldTheProgram()
    {
        TestSettings settings;
        data::TDataModule1 dm;
        app::TfrmMain main(dm);
        main.createWindows();
        shell::quitOnSignals(main, dm);
        main.show();
        QDialog dialog(&main);
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            dialog.exec();
        });
        QCOMPARE(runUntilQuit(), 0);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!main.isVisible());
    }

    // The real programs, offscreen, with the Firebird library's handling set up at their start.
    void realProgramsEndOnSigterm_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("Paytrove") << QStringLiteral("Paytrove");
        QTest::newRow("Trovelist") << QStringLiteral("Trovelist");
    }
    void realProgramsEndOnSigterm()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        TestDatabase t(TestDatabase::FullSchema);
        const QString ini = dir.filePath(QStringLiteral("settings.ini"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[DATABASE]\ndbname=" + t.path().toLocal8Bit() + "\n");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PAYTROVE_BINARY_DIR "/") + program, {QStringLiteral("--settings"), ini});
        QVERIFY(p.waitForStarted());
        // Wait until the program watches the signals: SIGHUP, which only the program itself
        // handles, is caught from then on (/proc/PID/status, "SigCgt").
        const auto catchesSighup = [&] {
            QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("SigCgt:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGHUP - 1))) != 0;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(catchesSighup(), 60000);
        QVERIFY(p.state() == QProcess::Running);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY2(p.waitForFinished(60000), "the program did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("ending on signal 15"), err.constData());
        // No release key beside the build: said once in the log of this start.
        QCOMPARE(err.count("has no release key"), 1);
    }
};

QTEST_MAIN(TestShellSignals)
#include "tst_shell_signals.moc"
