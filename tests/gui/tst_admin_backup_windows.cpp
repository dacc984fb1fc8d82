// The backup and restore windows on the embedded engine: the file dialogs, the log, the buttons
// before and after a run, the previous database kept as ".old", and the program's connection.
#include "BackupHelpers.h"
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "admin/TfrmBackup.h"
#include "admin/TfrmRestore.h"
#include "data/TDataModule1.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include <QSignalSpy>

using namespace backuptest;
using namespace guitest;

// Each test gets fresh settings, a scratch folder, a full-schema database with vouchers 1 to 50,
// and a data module logged in to it.
class TestAdminBackupWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<TestDatabase> m_t;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<QTemporaryDir> m_files;

    // The data module's own connection, which the restore window closes and reopens; the
    // TestDatabase's connection is detached in init.
    fb::Database &db() { return m_dm->IBDatabase1(); }
    QString file(const char *name) const { return m_files->filePath(QLatin1String(name)); }
    // The kept copy lies beside the database file under the name "test.old".
    QString oldFile() const { return QFileInfo(m_t->path()).absolutePath() + QStringLiteral("/test.old"); }

    // Before a run, Start is enabled and Close hidden. During a run, and after a failed one, both
    // are off. After a successful run, Close is shown while Start stays disabled.
    static void expectButtons(QWidget &w, bool startEnabled, bool closeShown)
    {
        QCOMPARE(child<QPushButton>(w, "btnStart")->isEnabled(), startEnabled);
        QCOMPARE(child<QPushButton>(w, "btnClose")->isVisible(), closeShown);
    }

    // The file dialog's answer is queued before the click, and the module must already be
    // disconnected when Start returns. Recorded calls are cleared so later checks see only what
    // happened during the run.
    void restore(admin::TfrmRestore &w, const QString &backup)
    {
        ui::FileDialog::setNextAnswer(backup);
        click(w, "btnStart");
        QVERIFY(!m_dm->connected());   // closed for the restore
        ui::TestSeams::clearCalls();
        WAIT_FOR_RUN(w);
    }

private slots:
    void initTestCase() { ui::TestSeams::setTestMode(true); }
    // The database is detached before logging in, so the data module is its only user.
    void init()
    {
        ui::TestSeams::reset();
        m_settings = std::make_unique<TestSettings>();
        m_files = std::make_unique<QTemporaryDir>();
        m_t = std::make_unique<TestDatabase>(TestDatabase::FullSchema);
        addVouchers(m_t->db(), 1, 50);
        m_t->db().detach();   // a database open elsewhere cannot be replaced
        m_dm = logIn(m_t->path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    }
    // Released in reverse order, so the connection closes before the database files are removed.
    void cleanup()
    {
        m_dm.reset();
        m_t.reset();
        m_settings.reset();
    }

    void backupWritesTheChosenFile()
    {
        admin::TfrmBackup w(db());
        QCOMPARE(w.windowTitle(), QStringLiteral("Backup"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        expectButtons(w, true, false);

        click(w, "btnStart");   // the dialog cancelled: nothing happens
        // The save dialog proposes today's date as yyyyMMdd, a blank, and the database file name
        // with ".fbk" added.
        QCOMPARE(seamCalls(), QStringList{QStringLiteral("save: ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                          + QStringLiteral(" test.fdb.fbk")});
        expectButtons(w, true, false);
        // Before any run the log holds a single empty line.
        QCOMPARE(logLines(w), QStringList{QString()});
        ui::TestSeams::clearCalls();

        ui::FileDialog::setNextAnswer(file("copy"));   // the default extension is added
        click(w, "btnStart");
        // While the run lasts, Start is disabled and Close hidden, so a second run cannot start.
        expectButtons(w, false, false);
        ui::TestSeams::clearCalls();
        WAIT_FOR_RUN(w);
        CHECK_MESSAGES({});
        const QStringList lines = logLines(w);
        QCOMPARE(lines.first(), QStringLiteral("attached."));
        QCOMPARE(lines.at(1), QStringLiteral("Backing up %1.").arg(m_t->path()));
        QCOMPARE(lines.last(), QStringLiteral("Done."));
        QVERIFY2(lines.filter(QStringLiteral("Backup written to ") + file("copy.fbk")).size() == 1, qPrintable(lines.join('\n')));
        expectButtons(w, false, true);

        // The written backup is restored with gbak into a separate file, which must hold the same
        // 50 vouchers as the live database.
        QCOMPARE(gbakRestore(file("copy.fbk"), file("check.fdb")), QString());
        QCOMPARE(vouchers(file("check.fdb")).size(), 50);
        QCOMPARE(vouchers(file("check.fdb")), vouchers(db()));

        // Closing and showing the window again returns the buttons to their state before a run.
        click(w, "btnClose");
        QVERIFY(!w.isVisible());
        w.show();   // ready for the next backup
        expectButtons(w, true, false);
    }

    // A folder that does not exist yields one error box naming the file. There is no "Done." line,
    // the buttons stay as during a run, and no file is created.
    void aFileThatCannotBeWrittenIsReported()
    {
        admin::TfrmBackup w(db());
        w.show();
        ui::FileDialog::setNextAnswer(file("missing-folder/copy.fbk"));
        click(w, "btnStart");
        WAIT_FOR_RUN(w);
        const QStringList errors = errorBoxes();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("The backup file \"") + file("missing-folder/copy.fbk")
                                           + QStringLiteral("\" cannot be written")),
                 qPrintable(errors.first()));
        QVERIFY(!logLines(w).contains(QStringLiteral("Done.")));
        expectButtons(w, false, false);
        QVERIFY(!QFile::exists(file("missing-folder/copy.fbk")));
    }

    void restoreKeepsThePreviousDatabaseAndReconnects()
    {
        const QString backup = file("fifty.fbk");
        backUp(db(), backup);
        ui::TestSeams::clearCalls();
        // The backup holds vouchers 1 to 50 and the live database 60, so after the restore the
        // live database must hold 50 and the ".old" copy 60.
        addVouchers(db(), 51, 60);

        admin::TfrmRestore w(*m_dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("Database Restore"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        expectButtons(w, true, false);
        click(w, "btnStart");   // cancelled
        // Cancelling the open dialog records only the dialog call and keeps the program connected.
        QCOMPARE(seamCalls(), QStringList{QStringLiteral("open: ")});
        QVERIFY(m_dm->connected());
        ui::TestSeams::clearCalls();

        // Panel 1 first reports the disconnect and later the reconnect to the same path.
        QSignalSpy panels(m_dm.get(), &data::TDataModule1::statusPanelText);
        restore(w, backup);
        CHECK_MESSAGES({});
        QCOMPARE(panels.at(0), (QList<QVariant>{1, QStringLiteral("Disconnected from ") + m_t->path()}));
        QVERIFY(panels.contains(QList<QVariant>{1, QStringLiteral("Connected to ") + m_t->path()}));
        const QStringList lines = logLines(w);
        QCOMPARE(lines.first(), QStringLiteral("The previous database is kept as %1.").arg(oldFile()));
        QCOMPARE(lines.at(1), QStringLiteral("attached."));
        QVERIFY2(lines.filter(QStringLiteral("gbak:")).size() > 10, qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("Done."));
        expectButtons(w, false, true);
        QVERIFY(m_dm->connected());
        QCOMPARE(vouchers(db()).size(), 50);
        QCOMPARE(vouchers(oldFile()).size(), 60);

        // A second restore replaces the first ".old" with the database as it stands now.
        addVouchers(db(), 61, 62);
        w.close();
        w.show();
        expectButtons(w, true, false);
        restore(w, backup);
        CHECK_MESSAGES({});
        QVERIFY(m_dm->connected());
        QCOMPARE(vouchers(db()).size(), 50);
        QCOMPARE(vouchers(oldFile()).size(), 52);
    }

    // 20000 bytes that are not a backup. The restore fails with a single error box, the program
    // stays disconnected, and ".old" holds the 50-voucher database that was live before.
    void aDamagedBackupKeepsTheOldFile()
    {
        QFile junk(file("junk.fbk"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(20000, '\x5a'));
        junk.close();

        admin::TfrmRestore w(*m_dm);
        w.show();
        restore(w, junk.fileName());
        const QStringList errors = errorBoxes();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("backup")), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral("The database was not restored. The program stays disconnected "
                                                        "until the next login. The previous database is kept as \"")
                                         + oldFile() + QStringLiteral("\".")),
                 qPrintable(errors.first()));
        QVERIFY(!logLines(w).contains(QStringLiteral("Done.")));
        expectButtons(w, false, false);
        QVERIFY(!m_dm->connected());
        QCOMPARE(vouchers(oldFile()).size(), 50);
    }

    // The first close is answered No, so the window stays open and the run goes on. With Yes
    // queued, the second close stops the run and hides the window without any error box.
    void closingDuringARunAsksFirst()
    {
        admin::TfrmBackup w(db());
        w.show();
        ui::FileDialog::setNextAnswer(file("copy.fbk"));
        click(w, "btnStart");
        QVERIFY(w.isRunning());
        w.close();   // the question answered No: the run goes on
        QVERIFY(w.isVisible());
        QCOMPARE(seamCalls(), (QStringList{QStringLiteral("save: ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                               + QStringLiteral(" test.fdb.fbk"),
                                           QStringLiteral("question: The backup is still running. Stop it and close the window?")}));
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        w.close();
        QVERIFY(!w.isVisible());
        WAIT_FOR_RUN(w);
        QVERIFY(errorBoxes().isEmpty());
    }
};

// QTEST_MAIN creates a full application object, which these windows need.
QTEST_MAIN(TestAdminBackupWindows)
#include "tst_admin_backup_windows.moc"
