// The windows of the real main window: each menu entry and tool button opens its window, "Map"
// the security map with its menu bar rebuilt from the full menu each time.
#include "TestDatabase.h"
#include "admin/TfrmSecMap.h"
#include "admin/TfrmUsers.h"
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Transaction.h"
#include "ui/TestSeams.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using app::TfrmMain;
using ui::TestSeams;

namespace {

// Separator written after every entry of a role map string in init(), including the "-" entry in
// the CLERK map.
const QString CRLF = QStringLiteral("\r\n");

} // namespace

// Each test gets a fresh database, data module and main window from init(), which also logs SYSDBA
// in and out once. cleanup() drops them in reverse order. Only the temporary directory, which
// holds the settings file, lasts for the whole run.
class TestAppWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    // Built before m_main because TfrmMain is given a reference to it; cleanup() resets m_main
    // first so the window never outlives the module.
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<TfrmMain> m_main;

    QAction *action(const char *name) const
    {
        // qFatal ends the whole run when the name is unknown, so a misspelt action name stops at
        // once instead of crashing later on a null pointer.
        QAction *a = m_main->action(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    QToolButton *button(const char *name) const
    {
        // Gives nullptr if no tool button has that object name; login() and logout() click the
        // result directly.
        return m_main->findChild<QToolButton *>(QLatin1String(name));
    }
    // Captions of the visible entries of the full menu, separators as "-".
    QStringList visibleEntries() const
    {
        QStringList seen;
        // Goes through the menus in the order fullMenu() returns them, so the list keeps menu
        // order and then entry order within each menu.
        for (QMenu *menu : m_main->fullMenu())
            for (QAction *a : menu->actions())
                if (a->isVisible())
                    seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return seen;
    }
    void login(const QString &userId)
    {
        // ToolButton7 both logs in and logs out; logout() presses the same button, and the tests
        // use it to open the login dialog only while logged out.
        QTest::mouseClick(button("ToolButton7"), Qt::LeftButton);
        app::TdlgLogin *dlg = m_main->loginDialog();
        QVERIFY(dlg->isVisible());
        dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"))->setText(userId);
        // Every user gets the same password here, whether it is SYSDBA or one of the users added
        // by addRole().
        dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("masterkey"));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        // A successful login must hide the dialog and show the full menu; the other tests rely on
        // that menu to find their entries.
        QVERIFY(m_main->fullMenuShown());
    }
    void logout() { QTest::mouseClick(button("ToolButton7"), Qt::LeftButton); }
    void addRole(const QString &role, const QString &map, const QString &user)
    {
        // One transaction inserts the role and its single user; the commit comes before the data
        // module opens its own connection in init().
        fb::Transaction tr(m_database->db());
        tr.start();
        tr.execute("INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES (?, ?)", {role, map});
        tr.execute("INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, 'A USER', ?)", {user, role});
        tr.commit();
    }

private slots:
    void initTestCase()
    {
        // Test mode is set once for the whole run; init() only clears the recorded seam calls.
        TestSeams::setTestMode(true);
        QVERIFY(m_dir.isValid());
        // Settings go to a file in the temporary directory, so the tests never read or write the
        // settings of the machine's user.
        data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
    }

    void init()
    {
        TestSeams::reset();
        // The file is removed before the database path is written, so each test starts from a
        // settings file that holds only this test's database name.
        QFile::remove(m_dir.filePath(QStringLiteral("Paytrove.ini")));
        m_database = std::make_unique<TestDatabase>();
        data::Settings::write(data::settings::kDbName, m_database->path());
        // Three roles with one user each. The CLERK map ends with a separator entry, and the
        // VIEWER map spells "report of checks issued" in lower case while CASHIER spells it
        // capitalised.
        addRole("CLERK", "Checks" + CRLF + "Bank Transactions" + CRLF + "-" + CRLF, "CLERK1");
        addRole("VIEWER", "report of checks issued" + CRLF + "Accountable Forms Inventory" + CRLF, "AUDITOR");
        addRole("CASHIER", "Checks" + CRLF + "Report of Checks Issued" + CRLF, "CASHIER1");
        m_dm = std::make_unique<data::TDataModule1>();
        m_main = std::make_unique<TfrmMain>(*m_dm);
        // Windows are created before the main window is shown. entriesOpenTheirWindows still finds
        // no window of each class until its entry is triggered.
        m_main->createWindows();
        m_main->show();
        // Waiting for the window to be exposed lets the mouse clicks in login() reach the tool
        // button.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // The first login of a database grants its tables to every user.
        login(QStringLiteral("SYSDBA"));
        // Logging out here makes every test begin logged out, so each test logs in itself.
        logout();
    }

    void cleanup()
    {
        // Reverse order of creation: the main window refers to the data module, and the module to
        // the database.
        m_main.reset();
        m_dm.reset();
        m_database.reset();
    }

    // Each row pairs an action name, a menu entry or a tool button, with the class name of the
    // window it must open. A tool button and a menu entry can share a class, e.g. Checks1 and
    // ToolButton2 both open TfrmCheckWriter.
    void entriesOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("windowClass");
        const QList<std::pair<const char *, const char *>> rows = {
            {"BanksAccounts1", "banking::TfrmBanks"},
            {"CheckBooklets1", "banking::TfrmBooklets"},
            {"Deposits1", "banking::TfrmBankDeposits"},
            {"ResponsibilityCenters1", "banking::TfrmRespCenters"},
            {"Signatories1", "admin::TfrmSignatories"},
            {"Checks1", "checks::TfrmCheckWriter"},
            {"ToolButton2", "checks::TfrmCheckWriter"},
            {"ToolButton4", "checks::TfrmADA"},
            {"ToolButton3", "release::TfrmRelease"},
            {"ReleaseReport1", "release::TfrmReleases"},
            {"UnreleasedChecks1", "reports::TfrmUnreleasedChecks"},
            {"AccountLedger1", "reports::TfrmLedger"},
            {"CheckRegister1", "reports::TfrmCheckRegister"},
            {"ReportofChecks1", "reports::TfrmRCI"},
            {"tbReports", "reports::TfrmRCI"},
            {"WithholdingTax1", "reports::TfrmWTax2"},
            {"MonthlyInventory1", "reports::TfrmMonthlyInventory"},
            {"ExpendituresperResponsibilityCenter1", "reports::TfrmExpendituresResp"},
            {"UserAdmin1", "admin::TfrmUserAdmin"},
            {"DatabaseB1", "admin::TfrmBackup"},
            {"DatabaseRestore1", "admin::TfrmRestore"},
        };
        for (const auto &[entry, cls] : rows)
            QTest::newRow(entry) << QString::fromLatin1(entry) << QString::fromLatin1(cls);
    }

    void entriesOpenTheirWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, windowClass);
        login(QStringLiteral("SYSDBA"));
        // Windows are matched by the class name string from the meta object, so one helper serves
        // every row. findChildren searches every descendant of the main window, not just direct
        // children.
        auto windowsOfClass = [&] {
            QList<QWidget *> windows;
            for (QWidget *w : m_main->findChildren<QWidget *>())
                if (windowClass == QLatin1String(w->metaObject()->className()))
                    windows << w;
            return windows;
        };
        QVERIFY(windowsOfClass().isEmpty());   // made when first opened
        QVERIFY(m_main->action(entry)->isEnabled());
        // Tool button names such as ToolButton2 are looked up through m_main->action() as well, so
        // the button's action is triggered, not a click.
        m_main->action(entry)->trigger();
        QList<QWidget *> windows = windowsOfClass();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QVERIFY(windows.first()->isWindow());
        // Closing only hides the window: triggering the entry again must show the very same
        // widget, with no second instance of the class.
        windows.first()->close();
        m_main->action(entry)->trigger();   // the same window again
        QCOMPARE(windowsOfClass(), windows);
        QVERIFY(windows.first()->isVisible());
        // No message box, dialog or other seam call may appear while any of these windows opens.
        QCOMPARE(TestSeams::calls().size(), 0);

        logout();   // closes what the user had open
        QVERIFY(!windows.first()->isVisible());
    }

    // Captions as the office reads them, spelled right.
    void captionsSpelledRight_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("control");   // empty: the window's title
        QTest::addColumn<QString>("caption");
        QTest::newRow("restore") << "DatabaseRestore1" << "" << "Database Restore";
        QTest::newRow("cash book") << "AccountLedger1" << "" << "Bank Cash Book";
        QTest::newRow("withholding") << "Checks1" << "grpBIR" << "B.I.R. Withholding";
        QTest::newRow("editing") << "Checks1" << "Button1" << "Open for editing";
    }
    // The window is taken from QApplication::activeWindow(), then replaced by any visible
    // top-level direct child of the main window; if several are visible, the last one found wins.
    void captionsSpelledRight()
    {
        QFETCH(QString, entry);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        login(QStringLiteral("SYSDBA"));
        m_main->action(entry)->trigger();
        QWidget *window = QApplication::activeWindow();
        for (QWidget *w : m_main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isWindow() && w->isVisible())
                window = w;
        QVERIFY(window);
        if (control.isEmpty()) {
            QCOMPARE(window->windowTitle(), caption);
            return;
        }
        QObject *c = window->findChild<QObject *>(control);
        QVERIFY2(c, qPrintable(control));
        // Group boxes carry their caption in "title", buttons in "text"; whichever property the
        // control has is read.
        const QString shown = c->property("title").isValid() ? c->property("title").toString() : c->property("text").toString();
        QCOMPARE(shown, caption);
        // An empty accessible name is treated as the caption; one that is set must match the
        // caption too.
        QCOMPARE(c->property("accessibleName").toString().isEmpty() ? caption : c->property("accessibleName").toString(),
                 caption);
    }

    void usersAndMapOpenTheirWindows()
    {
        login(QStringLiteral("SYSDBA"));
        action("Users1")->trigger();
        // The Users window must be open and visible while the security map window still does not
        // exist; it is created on the first Map1 trigger.
        auto *users = m_main->findChild<admin::TfrmUsers *>();
        QVERIFY(users && users->isVisible());
        QVERIFY(!m_main->findChild<admin::TfrmSecMap *>());
        action("Map1")->trigger();
        auto *secMap = m_main->findChild<admin::TfrmSecMap *>();
        QVERIFY(secMap && secMap->isVisible());
        secMap->close();
        // After closing and reopening, the map's menu bar must hold exactly the four top menus
        // once each. A second copy of any menu would fail the comparison.
        action("Map1")->trigger();   // rebuilt, not added to
        QStringList captions;
        for (QAction *a : secMap->findChild<QMenuBar *>(QStringLiteral("MainMenu1"))->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"File", "Transactions", "Reports", "Help"}));
        // The role selected when the map opens; the test only checks that it is CASHIER.
        QCOMPARE(secMap->selectedRole(), QStringLiteral("CASHIER"));
    }
};

QTEST_MAIN(TestAppWindows)
#include "tst_app_windows.moc"
