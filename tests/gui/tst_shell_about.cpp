// The about dialog: its texts, its opening from both menus, and the upload on a double-click of the
// picture, which does nothing while disconnected.
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "app/TfrmMain.h"
#include "core/ReleaseKey.h"
#include "core/VersionInfo.h"
#include "data/SchemaUpgrade.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "shell/Distribution.h"
#include "shell/MainWindow.h"
#include "shell/TdlgAbout.h"
#include "ui/TestSeams.h"
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using data::Settings;
using ui::TestSeams;
namespace keys = data::settings;

// All tests share one full-schema database and one settings file in a temporary folder. init
// clears the recorded seam calls before each test.
class TestShellAbout : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;

    QString labelText(QWidget &w, const char *name) { return guitest::child<QLabel>(w, name)->text(); }
    // Counts the rows of PROGRAMS in its own transaction. The single row of the COUNT query holds
    // the count in column 0.
    int programRows()
    {
        fb::Transaction tr(m_database->db());
        tr.start();
        QList<fb::Value> row;
        fb::selectOne(tr, QStringLiteral("SELECT COUNT(*) FROM PROGRAMS"), {}, row);
        return row[0].toInt();
    }

private slots:
    // The settings override is set before the database is made and its path written, so kDbName
    // goes to the temporary file.
    void initTestCase()
    {
        TestSeams::setTestMode(true);
        Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
        m_database = std::make_unique<TestDatabase>(TestDatabase::FullSchema);
        Settings::write(keys::kDbName, m_database->path());
    }
    // The database is destroyed before the override is cleared with an empty path.
    void cleanupTestCase()
    {
        m_database.reset();
        Settings::setFileOverride({});
    }
    void init() { TestSeams::reset(); }

    // The expected texts are built from the same version and build constants the program uses, so
    // they hold for any build.
    void texts()
    {
        data::TDataModule1 dm;
        shell::TdlgAbout dlg(dm);
        const QString version = QString::fromLatin1(core::kVersionText);
        const QString build = QString::number(core::kBuildNumber);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("About"));
        QCOMPARE(labelText(dlg, "Label1"), QStringLiteral("Check Writer Program"));
        QCOMPARE(labelText(dlg, "Label2"), QStringLiteral("Version ") + version + QStringLiteral(" build ") + build);
        QCOMPARE(labelText(dlg, "Label3"), QStringLiteral("Version"));
        QCOMPARE(labelText(dlg, "lblVersion"), version);
        QCOMPARE(labelText(dlg, "Label4"), QStringLiteral("Build"));
        QCOMPARE(labelText(dlg, "lblBuild"), build);
        QVERIFY(!guitest::child<QLabel>(dlg, "Image3")->pixmap().isNull());
        QCOMPARE(guitest::child<QPushButton>(dlg, "OKBtn")->text(), QStringLiteral("OK"));
    }

    // A workstation without the public release key never installs a newer build: the dialog says
    // so while the key is missing (as it is beside the test programs).
    void missingReleaseKeyIsShown()
    {
        // Precondition: no public key sits where the program looks for one, so the notice must be
        // visible.
        const QString keyPath = shell::MainWindow::publicKeyPath();
        QVERIFY(!QFile::exists(keyPath));
        data::TDataModule1 dm;
        shell::TdlgAbout dlg(dm);
        dlg.show();
        QLabel *notice = guitest::child<QLabel>(dlg, "lblReleaseKey");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), shell::distribution::missingKeyNotice(keyPath));
        QVERIFY(notice->text().startsWith(QStringLiteral("This workstation has no release key (%1)").arg(keyPath)));

        QTemporaryDir dir;
        // Even an empty file at the key's name counts as present, so the notice becomes empty. A
        // path to a file that does not exist gives a notice again.
        const QString present = dir.filePath(QLatin1String(core::release::kPublicKeyFile));
        QFile f(present);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(shell::distribution::missingKeyNotice(present), QString());
        QVERIFY(!shell::distribution::missingKeyNotice(dir.filePath(QStringLiteral("missing.pub"))).isEmpty());
    }

    // Both "About" entries open the dialog modally.
    void openedFromBothMenus()
    {
        // The main window is never shown. In test mode, triggering an entry records a dialog call
        // instead of running the modal dialog, and the seams are reset per entry so each entry's
        // calls are checked alone.
        data::TDataModule1 dm;
        app::TfrmMain main(dm);
        main.createWindows();
        for (const char *entry : {"About2", "About1"}) {
            TestSeams::reset();
            main.action(QLatin1String(entry))->trigger();
            QCOMPARE(guitest::seamCalls(), QStringList({QStringLiteral("dialog: shell::TdlgAbout")}));
            QCOMPARE(TestSeams::calls().first().caption, QStringLiteral("About"));
        }
    }

    // The data module is not connected, so the double click records no call, leaves OK enabled and
    // writes no row.
    void doubleClickWhileDisconnectedDoesNothing()
    {
        data::TDataModule1 dm;
        shell::TdlgAbout dlg(dm);
        dlg.show();
        QTest::mouseDClick(guitest::child<QLabel>(dlg, "Image3"), Qt::LeftButton);
        QVERIFY(TestSeams::calls().isEmpty());
        QVERIFY(guitest::child<QPushButton>(dlg, "OKBtn")->isEnabled());
        QCOMPARE(programRows(), 0);
    }

    // Connected, with the release key named in the settings: the running program is stored once.
    void doubleClickWhileConnectedUploads()
    {
        // A fresh key pair is made, and its private key is written to the file that kReleaseKey
        // names.
        const core::release::KeyPair pair = core::release::generateKeyPair();
        QFile key(m_dir.filePath(QStringLiteral("release-key.pem")));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(pair.privatePem);
        key.close();
        Settings::write(keys::kReleaseKey, key.fileName());

        data::TDataModule1 dm;
        // The data module is marked connected with the SYSDBA login, which the upload needs.
        dm.setParams(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        dm.setConnected(true);
        shell::TdlgAbout dlg(dm);
        dlg.show();
        QTest::mouseDClick(guitest::child<QLabel>(dlg, "Image3"), Qt::LeftButton);
        // The first double click stores the running program as one row and reports it.
        CHECK_MESSAGES({"information: Program uploaded to database."});
        QCOMPARE(programRows(), 1);
        QVERIFY(guitest::child<QPushButton>(dlg, "OKBtn")->isEnabled());

        TestSeams::reset();   // the same build again: nothing written, nothing shown
        QTest::mouseDClick(guitest::child<QLabel>(dlg, "Image3"), Qt::LeftButton);
        CHECK_MESSAGES({});
        QCOMPARE(programRows(), 1);
        // The module is marked disconnected again before the dialog and the module go out of
        // scope.
        dm.setConnected(false);
    }
};

QTEST_MAIN(TestShellAbout)
#include "tst_shell_about.moc"
