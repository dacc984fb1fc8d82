// The server-account window and the backup and restore windows against the local Firebird server,
// logged in as the program is: through the data module, with the administrator password it stores.
#include "BackupHelpers.h"
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "admin/TfrmBackup.h"
#include "admin/TfrmRestore.h"
#include "admin/TfrmUserAdmin.h"
#include "data/TDataModule1.h"
#include "fb/ServiceManager.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include <QRadioButton>
#include <QRandomGenerator>

using namespace backuptest;
using namespace guitest;

namespace {

const QString kHost = QStringLiteral("127.0.0.1");
const QString kSysdba = QStringLiteral("SYSDBA");
// Written under the backup-key setting in init, before the data module logs in, so each test
// starts with the same key stored.
const QString kKeyHex = QStringLiteral("3b9f0c2e7a4d6158e1c0b7a93f2d4e6c8a0b1c2d3e4f5061728394a5b6c7d8e9");

QString uniqueUser()
{
    // The prefix is followed by the 32-bit random value as 8 zero-padded lowercase hex digits, so
    // a generated value of 0x1a2b gives "ptadm00001a2b", always 13 characters; callers upper-case
    // it where the server's spelling is compared.
    return QStringLiteral("ptadm%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Only fb::Error counts as a refusal and returns false; any other exception still escapes to the
// test.
bool canAttach(const QString &user, const QString &password)
{
    try {
        fb::ServiceManager svc;
        svc.attach(kHost, user, password);
        return true;
    } catch (const fb::Error &) {
        return false;
    }
}

// Opens its own SYSDBA service attachment for each call, apart from any window under test, so
// account setup and cleanup do not depend on the window's login state; failures in attach or the
// action propagate.
void adminAction(const std::function<void(fb::ServiceManager &)> &action)
{
    fb::ServiceManager admin;
    admin.attach(kHost, kSysdba, ServerDatabase::sysdbaPassword());
    action(admin);
}

} // namespace

class TestAdminServices : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerDatabase> m_s;
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<QTemporaryDir> m_files;
    QStringList m_users;   // deleted at the end of each test

    // Valid only between init and cleanup, since the data module is created in init and reset in
    // cleanup.
    fb::Database &db() { return m_dm->IBDatabase1(); }
    QString file(const char *name) const { return m_files->filePath(QLatin1String(name)); }

    // The account is made through the service manager, not the window, and is added to m_users
    // only after addUser returns, so a failed add leaves nothing for cleanup to delete.
    QString newUser(const QString &password)
    {
        const QString name = uniqueUser().toUpper();
        adminAction([&](fb::ServiceManager &admin) { admin.addUser(name, password); });
        m_users << name;
        return name;
    }

    // QCOMPARE here returns only from login, not from the calling test, so a focus failure is
    // recorded but the caller keeps running.
    static void login(admin::TfrmUserAdmin &w, const QString &user, const QString &password)
    {
        type(w, "edtUserID", user);
        QTest::keyClick(child<QLineEdit>(w, "edtUserID"), Qt::Key_Return);
        QCOMPARE(w.focusWidget(), child<QWidget>(w, "edtPassword"));
        type(w, "edtPassword", password);
        QTest::keyClick(child<QLineEdit>(w, "edtPassword"), Qt::Key_Return);
    }

    // Fills the account page and presses Enter in "Confirm", which presses "Perform".
    static void perform(admin::TfrmUserAdmin &w, const char *action, const QString &user, const QString &password,
                        const QString &confirm)
    {
        child<QRadioButton>(w, action)->setChecked(true);
        // An ordinary account's window disables this field and fills in the logged-in name, so the
        // typed name is skipped there.
        if (child<QLineEdit>(w, "edtUser")->isEnabled())
            type(w, "edtUser", user);
        type(w, "edtNewPassword", password);
        type(w, "edtConfirm", confirm);
        QTest::keyClick(child<QLineEdit>(w, "edtConfirm"), Qt::Key_Return);
    }

    // An empty name when nothing has focus keeps comparisons readable instead of dereferencing a
    // null widget.
    static QString focused(QWidget &w) { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }

private slots:
    // Test mode is switched on once for the whole run; init resets the recorded seam calls before
    // each test.
    void initTestCase() { ui::TestSeams::setTestMode(true); }
    void init()
    {
        ui::TestSeams::reset();
        // Each test gets a fresh temporary directory and its own server database with the full
        // schema.
        m_files = std::make_unique<QTemporaryDir>();
        m_s = std::make_unique<ServerDatabase>(TestDatabase::FullSchema);
        m_settings = std::make_unique<TestSettings>();
        // The key must be in the settings before logIn, which reads what it needs while
        // connecting.
        data::Settings::write(data::settings::kBackupKey, kKeyHex);
        m_dm = logIn(m_s->name(), kSysdba, ServerDatabase::sysdbaPassword());   // stores the administrator password
    }
    void cleanup()
    {
        // Accounts are removed while the server database still exists; each delete is tried
        // separately so one missing account does not stop the rest.
        adminAction([&](fb::ServiceManager &admin) {
            for (const QString &name : std::as_const(m_users)) {
                try {
                    admin.deleteUser(name);
                } catch (const fb::Error &) {   // the test deleted it
                }
            }
        });
        m_users.clear();
        // The data module is released before the settings and the server database it is attached
        // to.
        m_dm.reset();
        m_settings.reset();
        m_s.reset();
    }

    void administratorManagesAccounts()
    {
        admin::TfrmUserAdmin w(db());
        QCOMPARE(w.windowTitle(), QStringLiteral("User Admin"));
        QCOMPARE(text(w, "lblServer"), QStringLiteral("Firebird Server"));
        QCOMPARE(text(w, "lblHeading"), QStringLiteral("User Admin"));
        w.show();
        QCOMPARE(currentPage(w), QStringLiteral("tsLogin"));
        QCOMPARE(focused(w), QStringLiteral("edtUserID"));
        // A password with no user ID yet sends focus back to the user ID without any message.
        type(w, "edtPassword", QStringLiteral("no user yet"));
        QTest::keyClick(child<QLineEdit>(w, "edtPassword"), Qt::Key_Return);   // back to the user ID
        QCOMPARE(focused(w), QStringLiteral("edtUserID"));
        CHECK_MESSAGES({});

        // The lower-case user name is accepted; only the wrong password makes the server refuse.
        login(w, QStringLiteral("sysdba"), QStringLiteral("wrong password"));   // the server refuses
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(errorBoxes().first()));
        QCOMPARE(currentPage(w), QStringLiteral("tsLogin"));
        // Clearing the recorded calls lets the next CHECK_MESSAGES see only what the following
        // step shows.
        ui::TestSeams::clearCalls();

        login(w, QStringLiteral("sysdba"), ServerDatabase::sysdbaPassword());
        CHECK_MESSAGES({});
        QCOMPARE(text(w, "edtPassword"), QString());
        QCOMPARE(currentPage(w), QStringLiteral("tsUser"));
        QVERIFY(child<QLineEdit>(w, "edtUser")->isEnabled());
        QCOMPARE(text(w, "edtUser"), QString());
        QCOMPARE(focused(w), QStringLiteral("edtUser"));
        QVERIFY(child<QRadioButton>(w, "rbAdd")->isEnabled());
        QVERIFY(child<QRadioButton>(w, "rbDelete")->isEnabled());
        QVERIFY(child<QRadioButton>(w, "rbChangePassword")->isChecked());

        // Add: the Part's two checks, then the account in capitals.
        const QString typed = uniqueUser();
        const QString name = typed.toUpper();
        // Registered before the window creates it, so cleanup removes the account even if a later
        // check fails.
        m_users << name;
        perform(w, "rbAdd", QString(), QStringLiteral("Pass-1"), QStringLiteral("Pass-1"));
        CHECK_MESSAGES({"message: Username cannot be blank."});
        ui::TestSeams::clearCalls();
        perform(w, "rbAdd", typed, QStringLiteral("Pass-1"), QStringLiteral("pass-1"));
        CHECK_MESSAGES({"message: The new and confirm passwords do not match. Please retype them again."});
        QCOMPARE(text(w, "edtNewPassword"), QString());
        QCOMPARE(text(w, "edtConfirm"), QString());
        // A mismatch clears both password fields and creates nothing on the server.
        QVERIFY(!canAttach(name, QStringLiteral("Pass-1")));
        ui::TestSeams::clearCalls();
        perform(w, "rbAdd", typed, QStringLiteral("Pass-1"), QStringLiteral("Pass-1"));
        CHECK_MESSAGES({});
        // The window rewrites the typed lower-case name in capitals once the account exists.
        QCOMPARE(text(w, "edtUser"), name);
        QCOMPARE(focused(w), QStringLiteral("edtUser"));
        QVERIFY(canAttach(name, QStringLiteral("Pass-1")));

        // Change its password: the administrator stays on the page.
        perform(w, "rbChangePassword", name, QStringLiteral("Pass-2"), QStringLiteral("Pass-2"));
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(w), QStringLiteral("tsUser"));
        QCOMPARE(focused(w), QStringLiteral("edtUser"));
        QVERIFY(!canAttach(name, QStringLiteral("Pass-1")));
        QVERIFY(canAttach(name, QStringLiteral("Pass-2")));

        // Delete: asked first; Cancel keeps the account.
        perform(w, "rbDelete", name, QString(), QString());
        CHECK_MESSAGES({QStringLiteral("question: Are you sure you want to delete %1?").arg(name)});
        QVERIFY(canAttach(name, QStringLiteral("Pass-2")));
        ui::TestSeams::clearCalls();
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        perform(w, "rbDelete", name, QString(), QString());
        CHECK_MESSAGES({QStringLiteral("question: Are you sure you want to delete %1?").arg(name),
                        "message: User successfully deleted."});
        QCOMPARE(currentPage(w), QStringLiteral("tsUser"));
        QCOMPARE(focused(w), QStringLiteral("edtUser"));
        QVERIFY(!canAttach(name, QStringLiteral("Pass-2")));
        ui::TestSeams::clearCalls();

        // A failed add shows the server's text in an error box and returns to the login page.
        perform(w, "rbAdd", kSysdba, QStringLiteral("x"), QStringLiteral("x"));
        QCOMPARE(errorBoxes().size(), 1);
        QCOMPARE(currentPage(w), QStringLiteral("tsLogin"));
        QCOMPARE(focused(w), QStringLiteral("edtUserID"));
        QVERIFY(canAttach(kSysdba, ServerDatabase::sysdbaPassword()));
        ui::TestSeams::clearCalls();

        // A failed change shows the server's text in a plain box and returns to the login page.
        login(w, kSysdba, ServerDatabase::sysdbaPassword());
        // A fresh random name was never created, so the server refuses to change its password.
        perform(w, "rbChangePassword", uniqueUser(), QStringLiteral("x"), QStringLiteral("x"));
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages().first().startsWith(QStringLiteral("message: ")), qPrintable(shownMessages().first()));
        QCOMPARE(currentPage(w), QStringLiteral("tsLogin"));

        // After closing, the window is shown again to check that it returns to the login page.
        w.close();   // detaches; the next showing starts on the login page again
        w.show();
        QCOMPARE(currentPage(w), QStringLiteral("tsLogin"));
    }

    // A new account's id is checked before anything is created: a blank would cut it at the server.
    void userIdsAreCheckedBeforeAnythingIsCreated()
    {
        // The same database as db().
        admin::TfrmUserAdmin w(m_dm->IBDatabase1());
        w.show();
        login(w, kSysdba, ServerDatabase::sysdbaPassword());
        const QString first = uniqueUser().toUpper();
        m_users << first;
        // Each id pairs with the text its message must contain; none of them may reach the server.
        const struct { QString typed; QString problem; } cases[] = {
            {first + QStringLiteral(" WORDS"), QStringLiteral("it has a blank")},
            {first + QStringLiteral("-X"), QStringLiteral("it has \"-\"")},
            {QStringLiteral("1") + first, QStringLiteral("it has \"1\"")},
            {first + QString(32 - first.size(), QLatin1Char('X')), QStringLiteral("32 characters long; at most 31")},
        };
        for (const auto &c : cases) {
            ui::TestSeams::clearCalls();
            perform(w, "rbAdd", c.typed, QStringLiteral("Pass-1"), QStringLiteral("Pass-1"));
            QCOMPARE(shownMessages().size(), 1);
            QVERIFY2(shownMessages().first().contains(c.problem), qPrintable(shownMessages().first()));
            QCOMPARE(currentPage(w), QStringLiteral("tsUser"));
            QCOMPARE(focused(w), QStringLiteral("edtUser"));
            // The base name itself must not appear, so no cut-down form of a refused id was
            // created.
            QVERIFY(!canAttach(first, QStringLiteral("Pass-1")));
        }
        // The longest id the server and the users table hold is created whole.
        const QString longest = first + QString(31 - first.size(), QLatin1Char('Z'));
        m_users << longest;
        ui::TestSeams::clearCalls();
        perform(w, "rbAdd", longest, QStringLiteral("Pass-1"), QStringLiteral("Pass-1"));
        QCOMPARE(shownMessages(), QStringList());
        QVERIFY(canAttach(longest, QStringLiteral("Pass-1")));
    }

    void ordinaryAccountChangesItsOwnPassword()
    {
        const QString name = newUser(QStringLiteral("Own-1"));
        admin::TfrmUserAdmin w(db());
        w.show();
        // Logging in with the lower-case name still shows the account in capitals, with the name
        // and the add and delete choices locked.
        login(w, name.toLower(), QStringLiteral("Own-1"));
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(w), QStringLiteral("tsUser"));
        QCOMPARE(text(w, "edtUser"), name);
        QVERIFY(!child<QLineEdit>(w, "edtUser")->isEnabled());
        QVERIFY(!child<QRadioButton>(w, "rbAdd")->isEnabled());
        QVERIFY(!child<QRadioButton>(w, "rbDelete")->isEnabled());
        QCOMPARE(focused(w), QStringLiteral("edtNewPassword"));

        // Passwords are compared with case, so this pair is refused and the old password keeps
        // working.
        perform(w, "rbChangePassword", name, QStringLiteral("Own-2"), QStringLiteral("OWN-2"));   // letter case counts
        CHECK_MESSAGES({"message: The new and confirm passwords do not match. Please retype them again."});
        QVERIFY(canAttach(name, QStringLiteral("Own-1")));
        ui::TestSeams::clearCalls();
        perform(w, "rbChangePassword", name, QStringLiteral("Own-2"), QStringLiteral("Own-2"));
        CHECK_MESSAGES({});
        // Unlike the administrator, an ordinary account is sent back to the login page after its
        // own change.
        QCOMPARE(currentPage(w), QStringLiteral("tsLogin"));
        QVERIFY(!canAttach(name, QStringLiteral("Own-1")));
        QVERIFY(canAttach(name, QStringLiteral("Own-2")));
        // The own-password change leaves the administrator's password untouched.
        QVERIFY(canAttach(kSysdba, ServerDatabase::sysdbaPassword()));
    }

    void backupThroughTheServer()
    {
        // Two thousand vouchers make the backup large enough to check a full run, not just a
        // header.
        addVouchers(db(), 1, 2000);
        admin::TfrmBackup w(db());
        w.show();
        ui::FileDialog::setNextAnswer(file("server.fbk"));
        click(w, "btnStart");
        // Calls recorded while starting are cleared so only those made during the run are checked.
        ui::TestSeams::clearCalls();
        WAIT_FOR_RUN(w);
        CHECK_MESSAGES({});
        const QStringList lines = logLines(w);
        QCOMPARE(lines.first(), QStringLiteral("attached."));
        QCOMPARE(lines.last(), QStringLiteral("Done."));
        // The backup is checked on its own by restoring it into a separate file, with an empty
        // result expected, and comparing its vouchers to the live database.
        QCOMPARE(gbakRestore(file("server.fbk"), file("check.fdb")), QString());
        QCOMPARE(vouchers(file("check.fdb")), vouchers(db()));
        QCOMPARE(vouchers(file("check.fdb")).size(), 2000);
    }

    // Through the server, the restored database and the copy kept of the previous one are the
    // server's files: it opens both.
    void restoreThroughTheServer()
    {
        addVouchers(db(), 1, 20);
        // The backup holds 20 vouchers, while the live database goes on to 30, so a restore can be
        // told apart from the previous database.
        backUp(db(), file("twenty.fbk"));
        addVouchers(db(), 21, 30);
        ui::TestSeams::clearCalls();

        admin::TfrmRestore w(*m_dm);
        w.show();
        ui::FileDialog::setNextAnswer(file("twenty.fbk"));
        click(w, "btnStart");
        // Starting a restore disconnects the data module at once, before the run finishes.
        QVERIFY(!m_dm->connected());
        ui::TestSeams::clearCalls();
        WAIT_FOR_RUN(w);
        CHECK_MESSAGES({});
        const QString path = fb::locateDatabase(m_s->name()).path;
        // The kept copy sits beside the database file: for a path ending in /dir/x.fdb it is
        // /dir/test.old.
        const QString old = path.left(path.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/test.old");
        const QStringList lines = logLines(w);
        // The line before "Done." names where the previous database was kept.
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("The previous database is kept as %1.").arg(old));
        QCOMPARE(lines.last(), QStringLiteral("Done."));
        QVERIFY(m_dm->connected());
        QCOMPARE(vouchers(db()).size(), 20);
        fb::Database kept;
        // Attached through host and path, so the server opens the kept file itself.
        kept.attach(kHost + QLatin1Char(':') + old, kSysdba, ServerDatabase::sysdbaPassword());
        QCOMPARE(vouchers(kept).size(), 30);
        kept.detach();
        QCOMPARE(QFileInfo(path).owner(), QFileInfo(old).owner());   // both the server's
    }

    void damagedBackupsThroughTheServerLeaveTheDatabaseAsItWas()
    {
        addVouchers(db(), 1, 20);
        backUp(db(), file("twenty.fbk"));
        QFile in(file("twenty.fbk"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(file("truncated.fbk"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Two thirds of the bytes by integer arithmetic; a 90000-byte backup becomes 60000 bytes.
        out.write(bytes.left(bytes.size() * 2 / 3));
        out.close();
        const QString path = fb::locateDatabase(m_s->name()).path;
        const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));

        admin::TfrmRestore w(*m_dm);
        // A second run with the same window checks that a failed restore leaves nothing behind
        // that blocks another attempt.
        for (int run = 1; run <= 2; ++run) {
            ui::TestSeams::reset();
            w.close();
            w.show();
            ui::FileDialog::setNextAnswer(out.fileName());
            click(w, "btnStart");
            WAIT_FOR_RUN(w);
            QCOMPARE(errorBoxes().size(), 1);
            QVERIFY2(errorBoxes().first().endsWith(admin::ServiceJob::kNotRestored), qPrintable(errorBoxes().first()));
            QVERIFY(m_dm->connected());
            QCOMPARE(vouchers(db()).size(), 20);
            // Neither the restored file nor a kept copy may remain after a failed restore.
            QVERIFY(!QFile::exists(dir + QStringLiteral("/test.new")));
            QVERIFY(!QFile::exists(dir + QStringLiteral("/test.old")));
        }
    }

    // paytrove-dbinit backs up and restores through the server with the same service code.
    void commandLineThroughTheServer()
    {
        addVouchers(db(), 1, 10);
        // The data module lets go of the database so the command-line restore is not refused as in
        // use.
        m_dm->closeForRestore();
        // Returns -1 when the process runs past 300000 ms (five minutes) or does not exit
        // normally; otherwise its exit code, with standard error copied to err when given.
        const auto dbinit = [](const QStringList &arguments, QString *err = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ISC_PASSWORD"), ServerDatabase::sysdbaPassword());   // not on the command line
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(PAYTROVE_BINARY_DIR "/paytrove-dbinit"), arguments);
            if (!p.waitForFinished(300000))
                return -1;
            if (err)
                *err = QString::fromLocal8Bit(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString err;
        QCOMPARE(dbinit({QStringLiteral("backup"), m_s->name(), file("cli.fbk")}, &err), 0);
        // The backup file is readable and writable by its owner only.
        QCOMPARE(QFile::permissions(file("cli.fbk")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        {
            // This second attachment keeps the database in use until the block ends, before the
            // next restore.
            auto other = m_s->connect();
            addVouchers(*other, 11, 12);
            // Refused while the database is in use.
            QVERIFY(dbinit({QStringLiteral("restore"), file("cli.fbk"), m_s->name()}, &err) > 0);
            QVERIFY2(err.startsWith(QStringLiteral("paytrove-dbinit: The database is in use")) && err.count('\n') == 1,
                     qPrintable(err));
            // The refused restore leaves the 12 vouchers, including those added after the backup.
            QCOMPARE(vouchers(*other).size(), 12);
        }
        QCOMPARE(dbinit({QStringLiteral("restore"), file("cli.fbk"), m_s->name()}, &err), 0);
        QCOMPARE(err, QString());
        // After reconnecting, the restored database has only the 10 vouchers in the backup; the 2
        // added later are gone.
        m_dm->setConnected(true);
        QCOMPARE(vouchers(db()).size(), 10);
    }

    void backupWithoutTheStoredPasswordShowsTheServerText()
    {
        {
            fb::Transaction tr(db());
            tr.start();
            // Without this CONFIG row the backup has no stored password, so the server refuses and
            // no file is written.
            tr.execute(QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = 'BACKUPHASHXE4'"));
            tr.commit();
        }
        admin::TfrmBackup w(db());
        w.show();
        ui::FileDialog::setNextAnswer(file("none.fbk"));
        click(w, "btnStart");
        WAIT_FOR_RUN(w);
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(errorBoxes().first()));
        QVERIFY(!QFile::exists(file("none.fbk")));
        // After the failure Start stays disabled.
        QCOMPARE(child<QPushButton>(w, "btnStart")->isEnabled(), false);
        QCOMPARE(child<QPushButton>(w, "btnClose")->isVisible(), true);   // offered at all times
    }
};

// Creates the application and runs the private slots in order, with init and cleanup around each
// test.
QTEST_MAIN(TestAdminServices)
#include "tst_admin_services.moc"
