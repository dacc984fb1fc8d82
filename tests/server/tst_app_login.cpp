// The login dialog and main window against the real Firebird server on 127.0.0.1: a wrong password
// shows the server's own text and leaves the dialog open for another try; the right one logs in.
#include "TestDatabase.h"
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Error.h"
#include "ui/TestSeams.h"
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using data::Settings;
using ui::TestSeams;
namespace keys = data::settings;

// Each step goes through the main window's widgets as a user would, found by object name, and
// checks the message log kept by TestSeams, the data module's connection, the menu and the
// remembered user ID.
class TestAppServerLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode makes the window's messages land in TestSeams::calls(), where the login steps
        // below read their kind and text.
        TestSeams::setTestMode(true);
        QVERIFY(m_dir.isValid());
        // Settings go to an ini file in a fresh temporary directory, so the remembered user ID
        // starts unset in every run; this has to happen before any Settings read or write.
        Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
    }

    void wrongPasswordShowsTheServerText()
    {
        ServerDatabase server;
        // Written before the window is built, so the login dialog shows this server database's
        // name, as checked below.
        Settings::write(keys::kDbName, server.name());
        const QString wrong = ServerDatabase::sysdbaPassword() + QStringLiteral("-wrong");
        QString serverText;
        // Attaching directly with the same wrong password captures the server's exact refusal
        // text, which the dialog must show unchanged.
        try {
            fb::Database db;
            db.attach(server.name(), QStringLiteral("SYSDBA"), wrong);
            QFAIL("the server accepted a wrong password");
        } catch (const fb::Error &e) {
            serverText = e.text();
        }

        data::TDataModule1 dm;
        app::TfrmMain frmMain(dm);
        frmMain.createWindows();
        frmMain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frmMain));
        // ToolButton7 opens the login dialog while disconnected; pressed again after a login, at
        // the end, it logs out.
        QTest::mouseClick(frmMain.findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        app::TdlgLogin *dlg = frmMain.loginDialog();
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->statusText(), server.name());   // a name on the server is not checked
        auto *user = dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"));
        auto *password = dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"));
        auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("OKBtn"));

        user->setText(QStringLiteral("SYSDBA"));
        password->setText(wrong);
        QTest::mouseClick(ok, Qt::LeftButton);
        // Exactly one message: the refused login shows one error and nothing more.
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QCOMPARE(TestSeams::calls().first().text, serverText);
        // The dialog stays open with both fields as typed, so only the password needs correcting.
        QVERIFY(dlg->isVisible());
        QCOMPARE(user->text(), QStringLiteral("SYSDBA"));
        QCOMPARE(password->text(), wrong);
        QVERIFY(!dm.connected());
        QVERIFY(!frmMain.fullMenuShown());
        // A refused login must not remember the user ID.
        QCOMPARE(Settings::read(keys::kLastUserId), QString());

        // Corrected, it logs in.
        TestSeams::clearCalls();
        password->setText(ServerDatabase::sysdbaPassword());
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(TestSeams::calls().isEmpty());
        QVERIFY(!dlg->isVisible());
        QVERIFY(dm.connected());
        QVERIFY(frmMain.fullMenuShown());
        // Status panel 1 names the database that was connected to.
        QCOMPARE(frmMain.statusPanelText(1), QStringLiteral("Connected to ") + server.name());
        QCOMPARE(Settings::read(keys::kLastUserId), QStringLiteral("SYSDBA"));

        // Logout closes the server connection.
        QTest::mouseClick(frmMain.findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        QVERIFY(!dm.connected());
        QVERIFY(!frmMain.fullMenuShown());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestAppServerLogin)
#include "tst_app_login.moc"
