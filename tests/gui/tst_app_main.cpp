// The main window offscreen against a real embedded database: start-up state, the two menus, tool
// buttons per state, login and logout through the login dialog, the caption label and its drag.
#include "TestDatabase.h"
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "core/IniFile.h"
#include "data/SchemaUpgrade.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Transaction.h"
#include "ui/TestSeams.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using app::TfrmMain;
using data::Settings;
using ui::TestSeams;
namespace keys = data::settings;

namespace {

// The first header is written to the settings in init(). It is then checked as the login state's
// header and as the caption text of both labels.
const char *const kHeader1 = "CITY OF SAN ISIDRO";
// These are the four tool buttons a session needs. They are disabled when logged out and enabled
// after the SYSDBA login.
const QStringList kSessionButtons = {"ToolButton2", "ToolButton4", "ToolButton3", "tbReports"};

// "Menu: entry, entry, ..." per top-level menu, captions as shown.
QStringList menuOutline(const QList<QMenu *> &menus)
{
    // For example, the logged-out menus give "File: Exit" and "Help: About". A separator is
    // written as "-" whatever text it carries.
    QStringList outline;
    for (QMenu *menu : menus) {
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        outline << menu->title() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    return outline;
}

} // namespace

// Every test gets a full-schema database whose tables every account may use, a settings file with
// the database name and headers, and a started main window. cleanup() destroys the window, data
// module and database in that order.
class TestAppMain : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<TfrmMain> m_main;

    QString iniPath() const { return m_dir.filePath(QStringLiteral("Paytrove.ini")); }
    QAction *action(const QString &name) const
    {
        // A missing action stops the whole run through qFatal, because each caller uses the
        // pointer at once.
        QAction *a = m_main->action(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    // The lookup returns null when no label has that name.
    QLabel *label(const char *name) const { return m_main->findChild<QLabel *>(QLatin1String(name)); }
    // Image1 is the caption labels' parent. The drag tests give their drop points in its
    // coordinates.
    QWidget *background() const { return m_main->findChild<QWidget *>(QStringLiteral("Image1")); }

    // Starts the program's windows the way the program does.
    void start()
    {
        // The data module is made before the window, which takes it by reference.
        m_dm = std::make_unique<data::TDataModule1>();
        m_main = std::make_unique<TfrmMain>(*m_dm);
        m_main->createWindows();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    // Destroys the window before its data module, then starts again. The new window reads the
    // settings afresh, which is how persistence across starts is tested.
    void restart()
    {
        m_main.reset();
        m_dm.reset();
        start();
    }
    void login(const QString &userId)
    {
        // ToolButton7 opens the login dialog when logged out. The dialog must be shown
        // window-modal, and it must be hidden after OK, meaning the login succeeded.
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        app::TdlgLogin *dlg = m_main->loginDialog();
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->windowModality(), Qt::WindowModal);
        dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"))->setText(userId);
        dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("masterkey"));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
    }
    // Gives the user a role whose map lists the captions.
    void setRole(const QString &userId, const QString &roleCode, const QStringList &captions)
    {
        // The role map holds each caption followed by CRLF, so {"Checks", "Bank Transactions"}
        // becomes "Checks\r\nBank Transactions\r\n". The USERS row ties the user to that role, and
        // both inserts commit together.
        fb::Transaction tr(m_database->db());
        tr.start();
        tr.execute(QStringLiteral("INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES (?, ?)"),
                   {roleCode, captions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")});
        tr.execute(QStringLiteral("INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, ?, ?)"),
                   {userId, userId, roleCode});
        tr.commit();
    }
    // Lists the object names of the visible entries across the full menu, in menu order,
    // separators included.
    QStringList visibleEntries() const
    {
        QStringList visible;
        for (QMenu *menu : m_main->fullMenu())
            for (QAction *a : menu->actions())
                if (a->isVisible())
                    visible << a->objectName();
        return visible;
    }
    // The logged-out state: the full menu is hidden and the logged-out menu shown. ToolButton7
    // reads "Login" as both its text and accessible name. Exit and Login are enabled, and every
    // session button is disabled.
    void verifyLoggedOut()
    {
        QVERIFY(!m_main->fullMenuShown());
        for (QMenu *menu : m_main->fullMenu())
            QVERIFY(!menu->menuAction()->isVisible());
        for (QMenu *menu : m_main->loggedOutMenu())
            QVERIFY(menu->menuAction()->isVisible());
        QCOMPARE(action("ToolButton7")->text(), QStringLiteral("Login"));
        QCOMPARE(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7"))->accessibleName(),
                 QStringLiteral("Login"));
        QVERIFY(action("ToolButton1")->isEnabled());
        QVERIFY(action("ToolButton7")->isEnabled());
        for (const QString &name : kSessionButtons)
            QVERIFY2(!action(name)->isEnabled(), qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        TestSeams::setTestMode(true);
        QVERIFY(m_dir.isValid());
        Settings::setFileOverride(iniPath());
    }

    void init()
    {
        TestSeams::reset();
        QFile::remove(iniPath());
        // As after the owner's first login: the schema up to date, every account may use every table.
        m_database = std::make_unique<TestDatabase>(TestDatabase::FullSchema);
        {
            fb::Transaction tr(m_database->db());
            tr.start();
            // The grants are committed in their own transaction before the settings are written
            // and the window starts.
            data::grantAllToPublic(tr);
            tr.commit();
        }
        Settings::write(keys::kDbName, m_database->path());
        Settings::write(keys::kHeader1, QString::fromLatin1(kHeader1));
        Settings::write(keys::kHeader2, QStringLiteral("Rizal Street, San Isidro"));
        // The window starts last, so it reads the settings just written.
        start();
    }

    void cleanup()
    {
        m_main.reset();
        m_dm.reset();
        m_database.reset();
    }

    void startsLoggedOut()
    {
        // The window starts maximised, with the fixed title.
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Check Writer Program"));
        QVERIFY(m_main->isMaximized());
        verifyLoggedOut();
        QCOMPARE(menuOutline(m_main->loggedOutMenu()),
                 (QStringList{"File: Exit", "Help: About"}));
        QCOMPARE(m_dm->loginState().header1, QString::fromLatin1(kHeader1));
        QCOMPARE(m_dm->loginState().header2, QStringLiteral("Rizal Street, San Isidro"));
        QStringList tools;
        for (QAction *a : m_main->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions())
            tools << a->objectName() + QLatin1Char('=') + a->text();
        // The tool bar's order and texts are fixed. Only Exit carries a mnemonic ampersand.
        QCOMPARE(tools, (QStringList{"ToolButton1=E&xit", "ToolButton7=Login", "ToolButton2=Check Writer",
                                     "ToolButton4=ADA", "ToolButton3=Release", "tbReports=Reports"}));
        // All four status panels start empty. The first three have fixed widths of 300, 100 and
        // 100 pixels, and the fourth is at least 50.
        for (int panel = 1; panel <= 4; ++panel)
            QVERIFY(m_main->statusPanelText(panel).isEmpty());
        QCOMPARE(label("StatusBar1Panel1")->width(), 300);
        QCOMPARE(label("StatusBar1Panel2")->width(), 100);
        QCOMPARE(label("StatusBar1Panel3")->width(), 100);
        QVERIFY(label("StatusBar1Panel4")->width() >= 50);
    }

    void fullMenuHasEveryEntry()
    {
        QCOMPARE(menuOutline(m_main->fullMenu()),
                 (QStringList{
                     "File: Banks/Accounts, Check Booklets, Responsibility Centers, -, Configuration, "
                     "Change Treasurer's Password, User Admin, Users, Map, -, Database Backup, "
                     "Database Restore, -, E&xit",
                     "Transactions: Checks, Bank Transactions, Import Statement",
                     "Reports: Report of Checks Issued, Withholding Tax, Release Report, Unreleased Checks, "
                     "Accountable Forms Inventory, Expenditures per Responsibility Center, Bank Cash Book, "
                     "Check Register, Monthly Inventory, Bank Reconciliation",
                     "Help: About"}));
        // Separators carry "-" as their text, so that gating by caption treats them like entries.
        for (const char *name : {"N1", "N2", "N3"}) {
            QVERIFY(action(name)->isSeparator());
            // With "-" as text, a role map line of "-" matches these separators, as
            // nextUserSeesOnlyTheirEntries relies on.
            QCOMPARE(action(name)->text(), QStringLiteral("-"));
        }
    }

    void loginShowsTheFullMenuAndLogoutReturns()
    {
        login(QStringLiteral("SYSDBA"));
        QVERIFY(m_dm->connected());
        QVERIFY(m_main->fullMenuShown());
        for (QMenu *menu : m_main->loggedOutMenu())
            QVERIFY(!menu->menuAction()->isVisible());
        QCOMPARE(action("ToolButton7")->text(), QStringLiteral("Logout"));
        QCOMPARE(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7"))->accessibleName(),
                 QStringLiteral("Logout"));
        for (const QString &name : kSessionButtons)
            QVERIFY2(action(name)->isEnabled(), qPrintable(name));
        // Even the SYSDBA session leaves Accountable Forms Inventory hidden.
        QVERIFY(!action("AccountableFormsInventory1")->isVisible());
        // After the login the first panel names the database path, the second the user, and the
        // fourth shows an empty fund.
        QCOMPARE(m_main->statusPanelText(1), QStringLiteral("Connected to ") + m_database->path());
        QCOMPARE(m_main->statusPanelText(2), QStringLiteral("User : SYSDBA"));
        QCOMPARE(m_main->statusPanelText(4), QStringLiteral("FUND: "));
        QCOMPARE(TestSeams::calls().size(), 0);
        // Each panel is as wide as its text, and assistive technology reads that text.
        m_main->setStatusPanelText(2, QStringLiteral("User : TREASURER-ACCOUNTANT"));
        // processEvents lets the layout resize the panel for the longer text before widths are
        // measured.
        QCoreApplication::processEvents();
        for (const char *name : {"StatusBar1Panel1", "StatusBar1Panel2"}) {
            QLabel *panel = label(name);
            QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()), name);
            QCOMPARE(panel->accessibleName(), panel->text());
        }
        QCOMPARE(label("StatusBar1Panel2")->accessibleDescription(), QStringLiteral("User"));

        // While logged in, ToolButton7 logs out at once, with no dialog, and the user panel is
        // emptied.
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        QVERIFY(!m_dm->connected());
        verifyLoggedOut();
        QCOMPARE(m_main->statusPanelText(2), QString());

        // Again, as another user: the dialog offers the last user and an empty password.
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        auto *dlg = m_main->loginDialog();
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"))->text(), QStringLiteral("SYSDBA"));
        QVERIFY(dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->text().isEmpty());
        // The dialog is rejected here so that login() opens it again through ToolButton7.
        dlg->reject();
        login(QStringLiteral("CLERK1"));
        // CLERK1 has no USERS row in this test, yet still gets the full menu.
        QCOMPARE(m_main->statusPanelText(2), QStringLiteral("User : CLERK1"));
        QVERIFY(m_main->fullMenuShown());
    }

    void cancelledLoginStaysLoggedOut()
    {
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        m_main->loginDialog()->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        QVERIFY(!m_dm->connected());
        verifyLoggedOut();
    }

    // "Check Writer" and "Reports" follow the entries the role shows; "ADA" and "Release" are open
    // to every logged-in user.
    void toolButtonsFollowTheRole_data()
    {
        QTest::addColumn<QStringList>("map");   // empty: the user has no USERS row
        QTest::addColumn<bool>("checkWriter");
        QTest::addColumn<bool>("reports");
        // Checks1 drives Check Writer and Report of Checks Issued drives Reports. The lower-case
        // row shows that captions match regardless of case.
        QTest::newRow("checks and report") << QStringList{"Checks", "Report of Checks Issued"} << true << true;
        QTest::newRow("report only") << QStringList{"Report of Checks Issued"} << false << true;
        QTest::newRow("report in lower case") << QStringList{"report of checks issued"} << false << true;
        QTest::newRow("checks only") << QStringList{"Checks", "Bank Transactions"} << true << false;
        // With no USERS row both buttons stay off and the login state keeps no role code.
        QTest::newRow("no role") << QStringList() << false << false;
    }
    void toolButtonsFollowTheRole()
    {
        QFETCH(QStringList, map);
        QFETCH(bool, checkWriter);
        QFETCH(bool, reports);
        if (!map.isEmpty())
            setRole(QStringLiteral("CLERK1"), QStringLiteral("CLERK"), map);
        login(QStringLiteral("CLERK1"));
        QCOMPARE(action("Checks1")->isVisible(), checkWriter);
        QCOMPARE(action("ToolButton2")->isEnabled(), checkWriter);
        QCOMPARE(action("tbReports")->isEnabled(), reports);
        QVERIFY(action("ToolButton4")->isEnabled());
        QVERIFY(action("ToolButton3")->isEnabled());
        QCOMPARE(m_dm->loginState().roleCode, map.isEmpty() ? QString() : QStringLiteral("CLERK"));
        QVERIFY(TestSeams::calls().isEmpty());
    }

    // The administrator sees every entry but "Accountable Forms Inventory", which nobody sees.
    void administratorSeesEveryEntryButOne()
    {
        // CLERK1's role map names Accountable Forms Inventory, yet only Checks1 shows for that
        // user below. A role code of "ALL" grants nothing more than its map.
        setRole(QStringLiteral("CLERK1"), QStringLiteral("ALL"), {"Accountable Forms Inventory", "Checks"});
        login(QStringLiteral("SYSDBA"));
        QStringList expected;
        for (QMenu *menu : m_main->fullMenu())
            for (QAction *a : menu->actions())
                if (a->objectName() != QLatin1String("AccountableFormsInventory1"))
                    expected << a->objectName();
        QCOMPARE(visibleEntries(), expected);
        // File has 14 entries, Transactions 3, Reports 10 and Help 1, separators included. That
        // makes 28, less the one hidden entry, so 27.
        QCOMPARE(expected.size(), 27);

        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        login(QStringLiteral("CLERK1"));
        QCOMPARE(visibleEntries(), QStringList{"Checks1"});
    }

    // After a logout the next user sees only the entries of their own role.
    void nextUserSeesOnlyTheirEntries()
    {
        // A single "-" in the map shows all three separators N1, N2 and N3, because each carries
        // "-" as its text.
        setRole(QStringLiteral("TREASURER"), QStringLiteral("ADMIN"),
                {"Banks/Accounts", "-", "Users", "Map", "Checks", "Report of Checks Issued"});
        setRole(QStringLiteral("VIEWER1"), QStringLiteral("VIEWER"), {"Report of Checks Issued", "Bank Cash Book"});
        login(QStringLiteral("TREASURER"));
        QCOMPARE(visibleEntries(), (QStringList{"BanksAccounts1", "N1", "Users1", "Map1", "N2", "N3", "Checks1",
                                                "ReportofChecks1"}));
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        login(QStringLiteral("VIEWER1"));
        // "Bank Cash Book" is the entry AccountLedger1. Entries are listed in menu order, not map
        // order.
        QCOMPARE(visibleEntries(), (QStringList{"ReportofChecks1", "AccountLedger1"}));
        QVERIFY(!action("ToolButton2")->isEnabled());
        QVERIFY(action("tbReports")->isEnabled());
    }

    // A role that cannot be read: the server's text is shown and the user gets no entries.
    void roleThatCannotBeReadIsShown()
    {
        setRole(QStringLiteral("CLERK1"), QStringLiteral("CLERK"), {"Checks"});
        {
            fb::Transaction tr(m_database->db());
            tr.start();
            // Revoking public rights on USERS makes reading CLERK1's role fail during login.
            tr.execute(QStringLiteral("REVOKE ALL ON USERS FROM PUBLIC"));
            tr.commit();
        }
        login(QStringLiteral("CLERK1"));
        // Exactly one error is shown, and it carries the server's text naming USERS. The login
        // still completes, with the full menu shown but no entry visible.
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QVERIFY2(TestSeams::calls().first().text.contains(QStringLiteral("USERS")),
                 qPrintable(TestSeams::calls().first().text));
        QVERIFY(m_main->fullMenuShown());
        QCOMPARE(visibleEntries(), QStringList());
        QVERIFY(!action("ToolButton2")->isEnabled());
        QVERIFY(!action("tbReports")->isEnabled());
        // ADA and Release stay enabled even with the role unreadable.
        QVERIFY(action("ToolButton4")->isEnabled());
        QVERIFY(action("ToolButton3")->isEnabled());
    }

    void toolButtonsOpenWhatTheirEntriesOpen()
    {
        login(QStringLiteral("SYSDBA"));
        QSignalSpy checks(action("Checks1"), &QAction::triggered);
        QSignalSpy report(action("ReportofChecks1"), &QAction::triggered);
        // ToolButton2 triggers Checks1 only. tbReports then triggers Report of Checks Issued.
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton2")), Qt::LeftButton);
        QCOMPARE(checks.count(), 1);
        QCOMPARE(report.count(), 0);
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("tbReports")), Qt::LeftButton);
        QCOMPARE(report.count(), 1);
    }

    void windowsJoinThroughTheirEntries()
    {
        QWidget window(m_main.get(), Qt::Window);
        // showOnTrigger ties the window to the BanksAccounts1 entry. The window stays hidden until
        // that entry is triggered.
        m_main->showOnTrigger(QStringLiteral("BanksAccounts1"), &window);
        QVERIFY(!window.isVisible());
        action("BanksAccounts1")->trigger();
        QVERIFY(window.isVisible());
    }

    void connectionStepFailuresAreShown()
    {
        // The signal is emitted directly, and its text must reach the single error message
        // unchanged.
        emit m_dm->connectionStepsFailed(QStringLiteral("lock conflict on no wait transaction"));
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QCOMPARE(TestSeams::calls().first().text, QStringLiteral("lock conflict on no wait transaction"));
    }

    void exitClosesTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        // Exit works from the tool button, from the full menu's entry and from the logged-out
        // menu's entry, the last two being separate actions.
        QTest::newRow("tool button") << "ToolButton1";
        QTest::newRow("full menu") << "Exit1";
        QTest::newRow("logged-out menu") << "Exit2";
    }
    void exitClosesTheWindow()
    {
        QFETCH(QString, name);
        action(name)->trigger();
        QVERIFY(!m_main->isVisible());
    }

    void captionPlacedAtShow_data()
    {
        QTest::addColumn<QString>("stored");   // empty: no key
        QTest::addColumn<int>("top");
        // The caption's top falls back to 404 when the key is missing or its value is not a
        // number.
        QTest::newRow("no key") << "" << 404;
        QTest::newRow("not a number") << "abc" << 404;
        QTest::newRow("stored") << "250" << 250;
    }
    void captionPlacedAtShow()
    {
        QFETCH(QString, stored);
        QFETCH(int, top);
        if (!stored.isEmpty())
            core::IniFile(iniPath()).writeString(QStringLiteral("Save"), QStringLiteral("LabelTop"), stored);
        restart();
        QLabel *caption = label("Label2");
        QLabel *shadow = label("Label1");
        QCOMPARE(caption->text(), QString::fromLatin1(kHeader1));
        QCOMPARE(shadow->text(), QString::fromLatin1(kHeader1));
        QCOMPARE(m_main->labelTop(), top);
        // The caption is centred on the screen's width. On a 1920-pixel screen a 600-pixel caption
        // starts at 960 - 300 = 660.
        QCOMPARE(caption->x(), m_main->screen()->geometry().width() / 2 - caption->width() / 2);
        // At start the shadow sits 2 pixels right of and 2 below the caption, and both use fixed
        // colours.
        QCOMPARE(shadow->pos(), caption->pos() + QPoint(2, 2));
        QVERIFY(caption->font().bold() && caption->font().italic());
        QCOMPARE(caption->font().pixelSize(), 35);
        QCOMPARE(caption->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(79, 56, 184));
        QCOMPARE(shadow->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        QCOMPARE(caption->parentWidget(), background());
    }

    // The caption dropped on the background: centred on the drop point, remembered at once and
    // placed there again at the next start.
    void captionDragSurvivesRestart()
    {
        QLabel *caption = label("Label2");
        // The grip is 10 pixels in from the caption's left, at half its height.
        const QPoint grip(10, caption->height() / 2);
        // The drop point is chosen in the background's coordinates at y = 150, then mapped into
        // the caption's coordinates, as QTest mouse positions are relative to the widget.
        const QPoint drop = caption->mapFrom(background(), QPoint(caption->x() + 10, 150));
        QTest::mousePress(caption, Qt::LeftButton, {}, grip);
        QTest::mouseMove(caption, drop);
        QTest::mouseRelease(caption, Qt::LeftButton, {}, drop);

        const int toolBar = m_main->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->height();
        // labelTop counts the tool bar's height as well. With a 30-pixel tool bar and a 40-pixel
        // caption, 150 + 30 - 20 = 160, while the caption's y in the background is 150 - 20 = 130.
        const int expected = 150 + toolBar - caption->height() / 2;
        QCOMPARE(m_main->labelTop(), expected);
        QCOMPARE(caption->y(), 150 - caption->height() / 2);
        QCOMPARE(label("Label1")->y(), caption->y() + 4);
        // The new top is in the settings right after the drop, without closing the window.
        QCOMPARE(Settings::read(keys::kLabelTop), expected);

        restart();
        QCOMPARE(m_main->labelTop(), expected);
        QCOMPARE(label("Label1")->y(), label("Label2")->y() + 2);
    }

    void captionClickOrDropOutsideDoesNotMove()
    {
        QLabel *caption = label("Label2");
        const QPoint before = caption->pos();
        // A click without a drag.
        QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(10, 10));
        // A drop above the background (over the tool bar).
        const QPoint above = caption->mapFrom(background(), QPoint(caption->x() + 10, -5));
        QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(caption, above);
        QTest::mouseRelease(caption, Qt::LeftButton, {}, above);
        QCOMPARE(caption->pos(), before);
        // Neither the click nor the outside drop writes the caption's top to the settings file.
        QVERIFY(!core::IniFile(iniPath()).keyExists(QStringLiteral("SAVE"), QStringLiteral("LABELTOP")));
    }
};

QTEST_MAIN(TestAppMain)
#include "tst_app_main.moc"
