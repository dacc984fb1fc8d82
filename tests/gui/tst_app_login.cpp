// The login dialog offscreen against a real embedded database: page choice, focus and Enter rules,
// OK and Cancel on both pages, the database-name page, the status bar's file chooser, the settings
// it writes, and the server search shown in both status bars.
#include "TestDatabase.h"
#include "shell/DiscoveryProtocol.h"
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "core/IniFile.h"
#include "core/VersionInfo.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "ui/FileDialog.h"
#include "ui/TestSeams.h"
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUdpSocket>
#include <QtTest>

using app::TdlgLogin;
using data::Settings;
using ui::TestSeams;
namespace keys = data::settings;

class TestAppLogin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<TdlgLogin> m_dlg;

    // The settings file lives in the temporary directory. initTestCase hands this path to
    // Settings, so every settings read and write in these tests lands in this file.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Paytrove.ini")); }
    // Looks up a control of the dialog by object name. A missing control stops the whole run
    // through qFatal instead of failing one test, because each caller uses the pointer at once.
    template <typename T> T *child(const char *name) const
    {
        T *w = m_dlg->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The page control's current widget tells which page the dialog shows. Tests compare its
    // object name with tsLogin or tsDBName.
    QWidget *page() const { return child<QStackedWidget>("PageControl1")->currentWidget(); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    void showDialog()
    {
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    // Gathers the texts of the recorded seam calls of one kind, such as "error" or "open", in the
    // order they were made. An empty list means nothing of that kind was shown during the test.
    QStringList shown(const QString &kind) const
    {
        QStringList texts;
        for (const ui::SeamCall &call : TestSeams::calls())
            if (call.kind == kind)
                texts << call.text;
        return texts;
    }

private slots:
    // Test mode is switched on once, before any dialog exists, so the seam calls that the tests
    // inspect through TestSeams::calls() are recorded for the whole run.
    void initTestCase()
    {
        TestSeams::setTestMode(true);
        QVERIFY(m_dir.isValid());
        Settings::setFileOverride(iniPath());
    }

    // Every test starts with no recorded calls and a fresh settings file holding only the database
    // name and the two headers. The data module's login state is given the same two headers that
    // were just written.
    void init()
    {
        TestSeams::reset();
        // Removing the file first keeps a last user id or database name left by an earlier test
        // from changing this test's page or focus.
        QFile::remove(iniPath());
        m_database = std::make_unique<TestDatabase>();
        Settings::write(keys::kDbName, m_database->path());
        Settings::write(keys::kHeader1, QStringLiteral("MUNICIPALITY OF SANTA LUCIA"));
        Settings::write(keys::kHeader2, QStringLiteral("Poblacion, Santa Lucia"));
        m_dm = std::make_unique<data::TDataModule1>();
        m_dm->loginState().header1 = Settings::read(keys::kHeader1);
        m_dm->loginState().header2 = Settings::read(keys::kHeader2);
        // The dialog is built last and takes the data module by reference. cleanup() therefore
        // destroys the dialog before the data module, and the data module before the database.
        m_dlg = std::make_unique<TdlgLogin>(*m_dm);
    }

    void cleanup()
    {
        m_dlg.reset();
        m_dm.reset();
        m_database.reset();
        // Restores owner read and write after unwritableSettingsDoNotKeepTheUserOut has made the
        // file read-only, so the next init() can remove and rewrite it.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void pageChosenAtShow_data()
    {
        QTest::addColumn<QString>("dbName");   // "<test>" stands for the test's database file
        QTest::addColumn<bool>("loginPage");
        QTest::addColumn<QString>("status");
        // The stored name decides the page. An existing file or a name with a host before the
        // colon opens the login page, with the name as status text. An empty or missing local name
        // opens the database-name page with a message.
        QTest::newRow("existing file") << "<test>" << true << "<test>";
        QTest::newRow("no name") << "" << false << "Missing database name.";
        QTest::newRow("missing local file") << "/nowhere/treasury.fdb" << false << "Incorrect database name.";
        // The colon after a drive letter does not make this a server name: this row expects the
        // database-name page, as for any missing local file.
        QTest::newRow("missing drive path") << "C:\\data\\treasury.fdb" << false << "Incorrect database name.";
        QTest::newRow("name on a server") << "dbserver:/data/treasury.fdb" << true << "dbserver:/data/treasury.fdb";
    }
    void pageChosenAtShow()
    {
        QFETCH(QString, dbName);
        QFETCH(bool, loginPage);
        QFETCH(QString, status);
        // The placeholder is replaced here because the database's path is known only after init()
        // has created it.
        dbName.replace(QStringLiteral("<test>"), m_database->path());
        status.replace(QStringLiteral("<test>"), m_database->path());
        if (dbName.isEmpty())
            QFile::remove(iniPath());   // no DATABASE section at all
        else
            Settings::write(keys::kDbName, dbName);
        showDialog();

        // The expected title ends in a space after "Login".
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Login "));
        QCOMPARE(page()->objectName(), loginPage ? QStringLiteral("tsLogin") : QStringLiteral("tsDBName"));
        QCOMPARE(m_dlg->statusText(), status);
        if (loginPage) {
            QCOMPARE(child<QLabel>("lblHeader1")->text(), QStringLiteral("MUNICIPALITY OF SANTA LUCIA"));
            QCOMPARE(child<QLabel>("lblHeader2")->text(), QStringLiteral("Poblacion, Santa Lucia"));
            QVERIFY(!child<QLabel>("imgLogo")->pixmap().isNull());
        } else {
            // On the database-name page the name field has focus. The label repeats the stored
            // name, or reads "database name" when none is stored.
            QCOMPARE(m_dlg->focusWidget(), edit("edtDBName"));
            QCOMPARE(child<QLabel>("lblDBName")->text(),
                     dbName.isEmpty() ? QStringLiteral("database name") : dbName);
        }
        // The version label joins core::kVersionText and core::kBuildNumber with a dot, on either
        // page.
        QCOMPARE(child<QLabel>("lblVersion")->text(),
                 QStringLiteral("%1.%2").arg(QLatin1String(core::kVersionText)).arg(core::kBuildNumber));
    }

    void focusFollowsLastUser_data()
    {
        QTest::addColumn<QString>("lastUser");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no last user") << "" << "edtUserID";
        QTest::newRow("last user") << "CLERK1" << "edtPassword";
    }
    void focusFollowsLastUser()
    {
        QFETCH(QString, lastUser);
        QFETCH(QString, focused);
        // With no last user the key is left unwritten, so the row tests an absent key rather than
        // an empty value.
        if (!lastUser.isEmpty())
            Settings::write(keys::kLastUserId, lastUser);
        showDialog();
        QCOMPARE(edit("edtUserID")->text(), lastUser);
        // A remembered user id is filled in and focus goes straight to the password. Without one,
        // focus starts in the user id field.
        QCOMPARE(m_dlg->focusWidget()->objectName(), focused);
    }

    void passwordIsClearedAtEveryShowing()
    {
        showDialog();
        edit("edtPassword")->setText(QStringLiteral("secret"));
        // The password is masked, and the text typed before hiding must be gone at the next
        // showing.
        QCOMPARE(edit("edtPassword")->echoMode(), QLineEdit::Password);
        m_dlg->hide();
        showDialog();
        QVERIFY(edit("edtPassword")->text().isEmpty());
    }

    void userIdIsUpperCase()
    {
        showDialog();
        // Focus is set first so the key clicks arrive as a user's typing would. The letters come
        // out upper case, so "clerk1" reads "CLERK1".
        edit("edtUserID")->setFocus();
        QTest::keyClicks(edit("edtUserID"), QStringLiteral("clerk1"));
        QCOMPARE(edit("edtUserID")->text(), QStringLiteral("CLERK1"));
    }

    void enterInUserIdMovesToPassword()
    {
        showDialog();
        // Enter in the user id field only moves focus to the password. It makes no connection
        // attempt, even though the account fields are incomplete.
        QTest::keyClick(edit("edtUserID"), Qt::Key_Return);
        QCOMPARE(m_dlg->focusWidget(), edit("edtPassword"));
        QVERIFY(!m_dm->connected());
    }

    void enterInPassword_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("focused");   // empty: the dialog logged in and closed
        // An empty field takes focus back and nothing is shown. Only when both fields are filled
        // does Enter log in and close the dialog.
        QTest::newRow("no user id") << "" << "secret" << "edtUserID";
        QTest::newRow("no password") << "SYSDBA" << "" << "edtPassword";
        QTest::newRow("both filled") << "SYSDBA" << "secret" << "";
    }
    void enterInPassword()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, focused);
        showDialog();
        edit("edtUserID")->setText(userId);
        edit("edtPassword")->setText(password);
        edit("edtPassword")->setFocus();
        QTest::keyClick(edit("edtPassword"), Qt::Key_Return);
        if (focused.isEmpty()) {
            QVERIFY(m_dm->connected());
            QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
            QVERIFY(!m_dlg->isVisible());
        } else {
            QVERIFY(!m_dm->connected());
            QVERIFY(m_dlg->isVisible());
            QCOMPARE(m_dlg->focusWidget()->objectName(), focused);
            // No seam calls means an empty field is refused without any message box.
            QVERIFY(TestSeams::calls().isEmpty());
        }
    }

    // A successful login connects with the fields' account and remembers the user.
    void okLogsInAndRemembersTheUser()
    {
        // The spy is created before the dialog is shown, so an accept during any later step is
        // counted.
        QSignalSpy accepted(m_dlg.get(), &QDialog::accepted);
        showDialog();
        edit("edtUserID")->setText(QStringLiteral("SYSDBA"));
        edit("edtPassword")->setText(QStringLiteral("masterkey"));
        QTest::mouseClick(child<QPushButton>("OKBtn"), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(m_dm->connected());
        QCOMPARE(m_dm->userId(), QStringLiteral("SYSDBA"));
        // The user id is written to the settings only after a successful connection.
        // cancelKeepsEveryoneOut checks that a cancel leaves the key empty.
        QCOMPARE(Settings::read(keys::kLastUserId), QStringLiteral("SYSDBA"));
        QCOMPARE(shown("error"), QStringList());
        QCOMPARE(edit("edtPassword")->text(), QString());   // no password stays behind in the dialog
    }

    void cancelKeepsEveryoneOut_data()
    {
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("button");
        // The empty name in the second row opens the database-name page, whose cancel button is
        // Button2. The escape row uses no button and sends the Escape key to the dialog.
        QTest::newRow("login page") << "<test>" << "CancelBtn";
        QTest::newRow("database-name page") << "" << "Button2";
        QTest::newRow("escape") << "<test>" << "";
    }
    void cancelKeepsEveryoneOut()
    {
        QFETCH(QString, dbName);
        QFETCH(QString, button);
        // QString::replace changes dbName in place and returns it, so the written value already
        // holds the real path.
        Settings::write(keys::kDbName, dbName.replace(QStringLiteral("<test>"), m_database->path()));
        QSignalSpy rejected(m_dlg.get(), &QDialog::rejected);
        showDialog();
        // The fields hold a complete account, which shows that cancelling ignores what was typed.
        edit("edtUserID")->setText(QStringLiteral("SYSDBA"));
        edit("edtPassword")->setText(QStringLiteral("masterkey"));
        if (button.isEmpty())
            QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!m_dm->connected());
        QCOMPARE(Settings::read(keys::kLastUserId), QString());
        // Cancelling also empties the password field, just as a successful login does.
        QCOMPARE(edit("edtPassword")->text(), QString());
    }

    // A name that is no file: error, status text, focus kept; the name is written all the same and
    // the next showing complains again.
    void typedNameThatIsNoFile()
    {
        // With no settings file the dialog opens on the database-name page.
        QFile::remove(iniPath());
        showDialog();
        const QString typed = m_dir.filePath(QStringLiteral("typo.fdb"));
        edit("edtDBName")->setText(typed);
        // Button1 submits the typed name. The test then expects exactly one error message, and the
        // dialog stays on the same page.
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(shown("error"), QStringList{QStringLiteral("Database does not exist.")});
        QCOMPARE(m_dlg->statusText(), QStringLiteral("Incorrect database name."));
        QCOMPARE(page()->objectName(), QStringLiteral("tsDBName"));
        QCOMPARE(m_dlg->focusWidget(), edit("edtDBName"));
        // The name is saved although no such file exists, which is why the second showing below
        // reports it again.
        QCOMPARE(Settings::read(keys::kDbName), typed);

        m_dlg->hide();
        showDialog();
        // After hiding and showing again, the status and the name label both come from the saved,
        // still missing name.
        QCOMPARE(m_dlg->statusText(), QStringLiteral("Incorrect database name."));
        QCOMPARE(child<QLabel>("lblDBName")->text(), typed);
    }

    void typedNameOfAnExistingFileOrServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("existing file") << "<test>";
        QTest::newRow("name on a server") << "dbserver:/data/treasury.fdb";
    }
    void typedNameOfAnExistingFileOrServer()
    {
        QFETCH(QString, typed);
        typed.replace(QStringLiteral("<test>"), m_database->path());
        QFile::remove(iniPath());
        showDialog();
        edit("edtDBName")->setText(typed);
        // Enter in the name field submits the name as Button1 does. A good name moves to the login
        // page, puts focus in the user id, clears the status text and is saved.
        QTest::keyClick(edit("edtDBName"), Qt::Key_Return);
        QCOMPARE(shown("error"), QStringList());
        QCOMPARE(page()->objectName(), QStringLiteral("tsLogin"));
        QCOMPARE(m_dlg->focusWidget(), edit("edtUserID"));
        QCOMPARE(m_dlg->statusText(), QString());
        QCOMPARE(Settings::read(keys::kDbName), typed);
    }

    void statusBarDoubleClickChoosesTheDatabase()
    {
        showDialog();
        const QString chosen = m_dir.filePath(QStringLiteral("other.fdb"));
        // setNextAnswer supplies the path the file chooser returns. The second double-click below
        // has no answer set and counts as cancelled.
        ui::FileDialog::setNextAnswer(chosen);
        QTest::mouseDClick(m_dlg->findChild<QLabel *>(QStringLiteral("pnlStatus")), Qt::LeftButton);
        // One "open" call is recorded per double-click, whether or not a file was chosen.
        QCOMPARE(shown("open").size(), 1);
        QCOMPARE(Settings::read(keys::kDbName), chosen);
        // The chosen file is stored even though it does not exist, and the login page stays.
        QCOMPARE(page()->objectName(), QStringLiteral("tsLogin"));   // the page stays

        // Cancelled: nothing changes.
        QTest::mouseDClick(m_dlg->findChild<QLabel *>(QStringLiteral("pnlStatus")), Qt::LeftButton);
        QCOMPARE(shown("open").size(), 2);
        QCOMPARE(Settings::read(keys::kDbName), chosen);
    }

    // A settings file that cannot be written: the error is shown and the login completes.
    void unwritableSettingsDoNotKeepTheUserOut()
    {
        // Read-only for owner and group, so writing the last user id fails. cleanup() restores
        // write access.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup));
        QSignalSpy accepted(m_dlg.get(), &QDialog::accepted);
        showDialog();
        edit("edtUserID")->setText(QStringLiteral("SYSDBA"));
        edit("edtPassword")->setText(QStringLiteral("masterkey"));
        QTest::mouseClick(child<QPushButton>("OKBtn"), Qt::LeftButton);
        // Exactly one error is shown. It names the settings file and says it cannot be written,
        // yet the login still completes.
        const QStringList errors = shown("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(iniPath()) && errors.first().contains(QStringLiteral("cannot be written")),
                 qPrintable(errors.first()));
        QCOMPARE(accepted.count(), 1);
        QVERIFY(m_dm->connected());
    }

    // The search for the server: the address of the answer in the dialog's status bar and in the
    // first panel of the main window's status bar.
    void serverFoundIsShownInBothStatusBars()
    {
        // The test's own dialog is dropped. The main window creates its own, so an answer can
        // reach both status bars.
        m_dlg.reset();
        app::TfrmMain frmMain(*m_dm);
        frmMain.createWindows();
        TdlgLogin *dlg = frmMain.loginDialog();

        // The responder plays the server on a free loopback port chosen by binding to port 0.
        QUdpSocket responder;
        QVERIFY(responder.bind(QHostAddress::LocalHost, 0));
        // Binding the probe to port 0 finds a free port for the answer. The probe is closed again
        // so the dialog can receive on that port.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        const quint16 answerPort = probe.localPort();
        probe.close();
        dlg->discovery().setTarget(QHostAddress::LocalHost, responder.localPort(), answerPort);

        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // The Image3 tool button starts the search. The request must reach the responder within 5
        // seconds.
        QTest::mouseClick(dlg->findChild<QToolButton *>(QStringLiteral("Image3")), Qt::LeftButton);
        QVERIFY(responder.waitForReadyRead(5000));
        const QNetworkDatagram request = responder.receiveDatagram();
        // The request's bytes must equal discovery::request(). The reply is discovery::answer(),
        // sent from the loopback address to the answer port.
        QCOMPARE(request.data(), discovery::request());
        responder.writeDatagram(discovery::answer(), request.senderAddress(), answerPort);

        // QTRY_COMPARE_WITH_TIMEOUT keeps the event loop running until the dialog has read the
        // answer. The address shown is the responder's, 127.0.0.1.
        QTRY_COMPARE_WITH_TIMEOUT(dlg->statusText(), QStringLiteral("127.0.0.1"), 5000);
        QCOMPARE(frmMain.statusPanelText(1), QStringLiteral("127.0.0.1"));
        QCOMPARE(Settings::read(keys::kDbName), m_database->path());   // shown only
        // A found server raises no message of any kind.
        QVERIFY(TestSeams::calls().isEmpty());
    }
};

QTEST_MAIN(TestAppLogin)
#include "tst_app_login.moc"
