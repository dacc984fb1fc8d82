// The backup and restore windows on the embedded engine: the file dialogs, the log, the buttons
// before and after a run, the backup file's permissions, the restore beside the database that takes
// its place only once it opens (the previous database kept as ".old"), damaged backups that leave
// the database as it was, and the program's connection.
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

class TestAdminBackupWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<TestDatabase> m_t;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<QTemporaryDir> m_files;

    fb::Database &db() { return m_dm->IBDatabase1(); }
    QString file(const char *name) const { return m_files->filePath(QLatin1String(name)); }
    QString oldFile() const { return QFileInfo(m_t->path()).absolutePath() + QStringLiteral("/test.old"); }
    QString newFile() const { return QFileInfo(m_t->path()).absolutePath() + QStringLiteral("/test.new"); }

    static void expectButtons(QWidget &w, bool startEnabled, bool closeShown)
    {
        QCOMPARE(child<QPushButton>(w, "btnStart")->isEnabled(), startEnabled);
        QCOMPARE(child<QPushButton>(w, "btnClose")->isVisible(), closeShown);
    }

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
        expectButtons(w, true, true);   // "Close" is offered before a run too

        click(w, "btnStart");   // the dialog cancelled: nothing happens
        QCOMPARE(seamCalls(), QStringList{QStringLiteral("save: ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                          + QStringLiteral(" test.fdb.fbk")});
        expectButtons(w, true, true);
        QCOMPARE(logLines(w), QStringList{QString()});
        ui::TestSeams::clearCalls();

        ui::FileDialog::setNextAnswer(file("copy"));   // the default extension is added
        click(w, "btnStart");
        expectButtons(w, false, true);
        ui::TestSeams::clearCalls();
        WAIT_FOR_RUN(w);
        CHECK_MESSAGES({});
        // It holds every record and the stored administrator password: its owner's alone.
        QCOMPARE(QFile::permissions(file("copy.fbk")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        const QStringList lines = logLines(w);
        QCOMPARE(lines.first(), QStringLiteral("attached."));
        QCOMPARE(lines.at(1), QStringLiteral("Backing up %1.").arg(m_t->path()));
        QCOMPARE(lines.last(), QStringLiteral("Done."));
        QVERIFY2(lines.filter(QStringLiteral("Backup written to ") + file("copy.fbk")).size() == 1, qPrintable(lines.join('\n')));
        expectButtons(w, false, true);

        QCOMPARE(gbakRestore(file("copy.fbk"), file("check.fdb")), QString());
        QCOMPARE(vouchers(file("check.fdb")).size(), 50);
        QCOMPARE(vouchers(file("check.fdb")), vouchers(db()));

        click(w, "btnClose");
        QVERIFY(!w.isVisible());
        w.show();   // ready for the next backup
        expectButtons(w, true, true);
    }

    void closeBeforeAnyRun()
    {
        admin::TfrmRestore w(*m_dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        expectButtons(w, true, true);
        click(w, "btnClose");
        QVERIFY(!w.isVisible());
        CHECK_MESSAGES({});
        QVERIFY(m_dm->connected());
    }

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
        expectButtons(w, false, true);
        QVERIFY(!QFile::exists(file("missing-folder/copy.fbk")));
    }

    void restoreKeepsThePreviousDatabaseAndReconnects()
    {
        const QString backup = file("fifty.fbk");
        backUp(db(), backup);
        ui::TestSeams::clearCalls();
        addVouchers(db(), 51, 60);

        admin::TfrmRestore w(*m_dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("Database Restore"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        expectButtons(w, true, true);
        click(w, "btnStart");   // cancelled
        QCOMPARE(seamCalls(), QStringList{QStringLiteral("open: ")});
        QVERIFY(m_dm->connected());
        ui::TestSeams::clearCalls();

        QSignalSpy panels(m_dm.get(), &data::TDataModule1::statusPanelText);
        restore(w, backup);
        CHECK_MESSAGES({});
        QCOMPARE(panels.at(0), (QList<QVariant>{1, QStringLiteral("Disconnected from ") + m_t->path()}));
        QVERIFY(panels.contains(QList<QVariant>{1, QStringLiteral("Connected to ") + m_t->path()}));
        const QStringList lines = logLines(w);
        QCOMPARE(lines.first(), QStringLiteral("attached."));
        QCOMPARE(lines.at(1), QStringLiteral("Restoring into %1.").arg(newFile()));
        QVERIFY2(lines.filter(QStringLiteral("gbak:")).size() > 10, qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral("The restored database opens.")));
        QVERIFY(lines.contains(QStringLiteral("The database is shut down.")));
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("The previous database is kept as %1.").arg(oldFile()));
        QCOMPARE(lines.last(), QStringLiteral("Done."));
        expectButtons(w, false, true);
        QVERIFY(m_dm->connected());
        QCOMPARE(vouchers(db()).size(), 50);
        QCOMPARE(vouchers(oldFile()).size(), 60);   // online and whole
        QVERIFY(!QFile::exists(newFile()));

        // A second restore replaces the first ".old" with the database as it stands now.
        addVouchers(db(), 61, 62);
        w.close();
        w.show();
        expectButtons(w, true, true);
        restore(w, backup);
        CHECK_MESSAGES({});
        QVERIFY(m_dm->connected());
        QCOMPARE(vouchers(db()).size(), 50);
        QCOMPARE(vouchers(oldFile()).size(), 52);
    }

    // Damaged backups, each twice in a row: the database stays as it was and the program works on
    // with it, the copy kept by the last good restore stays, and nothing is left behind.
    void damagedBackupsLeaveTheDatabaseAsItWas()
    {
        const QString good = file("good.fbk");
        backUp(db(), good);
        admin::TfrmRestore w(*m_dm);
        w.show();
        restore(w, good);   // the last good restore: its ".old" holds 50 vouchers
        CHECK_MESSAGES({});
        addVouchers(db(), 51, 53);
        const QStringList before = vouchers(db());

        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QVERIFY(bytes.size() > 4096);
        QByteArray corrupted = bytes;
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 2048; ++i)
            corrupted[i] = char(0xa5 ^ i);
        const struct {
            const char *name;
            QByteArray content;
        } damaged[] = {
            {"truncated.fbk", bytes.left(bytes.size() / 2)},
            {"corrupted.fbk", corrupted},
            {"junk.fbk", QByteArray(20000, '\x5a')},
        };
        for (const auto &backup : damaged) {
            QFile out(file(backup.name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(backup.content);
            out.close();
            for (int run = 1; run <= 2; ++run) {
                const QString context = QStringLiteral("%1, run %2").arg(QLatin1String(backup.name)).arg(run);
                ui::TestSeams::reset();
                w.close();
                w.show();
                restore(w, out.fileName());
                const QStringList errors = errorBoxes();
                QVERIFY2(errors.size() == 1, qPrintable(context + QLatin1Char(' ') + errors.join('|')));
                QVERIFY2(errors.first().endsWith(admin::ServiceJob::kNotRestored), qPrintable(context + errors.first()));
                QVERIFY2(!logLines(w).contains(QStringLiteral("Done.")), qPrintable(context));
                expectButtons(w, false, true);
                QVERIFY2(m_dm->connected(), qPrintable(context));   // connected again to the same database
                QCOMPARE(vouchers(db()), before);
                QVERIFY2(!QFile::exists(newFile()), qPrintable(context));
                QCOMPARE(vouchers(oldFile()).size(), 50);
            }
        }
        QCOMPARE(vouchers(m_t->path()).size(), 53);   // the file under the database's name
    }

    // Nobody may keep working on a database that goes aside: while another connection is open, the
    // restore is refused and nothing changes.
    void aDatabaseInUseIsNotReplaced()
    {
        const QString backup = file("fifty.fbk");
        backUp(db(), backup);
        addVouchers(db(), 51, 51);
        auto other = m_t->connect();
        admin::TfrmRestore w(*m_dm);
        w.show();
        restore(w, backup);
        const QStringList errors = errorBoxes();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("The database is in use")), qPrintable(errors.first()));
        QVERIFY(errors.first().endsWith(admin::ServiceJob::kNotRestored));
        QVERIFY(m_dm->connected());
        QCOMPARE(vouchers(*other).size(), 51);   // the other connection works on
        QCOMPARE(vouchers(db()).size(), 51);
        QVERIFY(!QFile::exists(newFile()));
        QVERIFY(!QFile::exists(oldFile()));
    }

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

QTEST_MAIN(TestAdminBackupWindows)
#include "tst_admin_backup_windows.moc"
