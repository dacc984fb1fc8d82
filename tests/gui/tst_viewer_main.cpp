// Trovelist's main window offscreen against a real embedded database: its menus and tool bar, its
// first login on a database that Paytrove never touched (its own connection statements, then the
// upgrade levels), role gating of "Reports", and a settings file apart from Paytrove's.
#include "../db/SchemaProbe.h"
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "app/TfrmMain.h"
#include "core/IniFile.h"
#include "data/SchemaUpgrade.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "shell/TdlgLogin.h"
#include "ui/TestSeams.h"
#include "viewer/TfrmMain.h"
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using data::Settings;
using ui::TestSeams;
namespace keys = data::settings;

namespace {

QStringList menuOutline(const QList<QMenu *> &menus, bool visibleOnly = false)
{
    QStringList outline;
    for (QMenu *menu : menus) {
        QStringList entries;
        for (QAction *a : menu->actions())
            if (!visibleOnly || a->isVisible())
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        outline << menu->title() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    return outline;
}

// Logs in through the window's login dialog as the user would.
void login(shell::MainWindow &main, const QString &userId)
{
    QTest::mouseClick(main.findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
    app::TdlgLogin *dlg = main.loginDialog();
    QVERIFY(dlg->isVisible());
    dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"))->setText(userId);
    dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("masterkey"));
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
}

} // namespace

class TestViewerMain : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<viewer::TfrmMain> m_main;

    QString iniPath(const char *program) const { return m_dir.filePath(QLatin1String(program) + QStringLiteral(".ini")); }
    fb::Database &db() { return m_database->db(); }

    // Trovelist as its entry starts it, on its own settings file.
    void start()
    {
        Settings::setFileOverride(iniPath("Trovelist"));
        m_dm = std::make_unique<data::TDataModule1>(data::viewerConnectionStatements());
        m_main = std::make_unique<viewer::TfrmMain>(*m_dm);
        m_main->createWindows();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    QAction *action(const char *name) const { return m_main->action(QLatin1String(name)); }
    void setRole(const QString &userId, const QStringList &captions)
    {
        fb::Transaction tr(db());
        tr.start();
        tr.execute(QStringLiteral("INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES (?, ?)"),
                   {userId + QStringLiteral("ROLE"), captions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")});
        tr.execute(QStringLiteral("INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, ?, ?)"),
                   {userId, userId, userId + QStringLiteral("ROLE")});
        tr.commit();
    }

private slots:
    void initTestCase() { TestSeams::setTestMode(true); }

    void init()
    {
        TestSeams::reset();
        QFile::remove(iniPath("Trovelist"));
        QFile::remove(iniPath("Paytrove"));
        m_database = std::make_unique<TestDatabase>();   // the base tables only
        for (const char *program : {"Paytrove", "Trovelist"}) {
            Settings::setFileOverride(iniPath(program));
            Settings::write(keys::kDbName, m_database->path());
            Settings::write(keys::kHeader1, QStringLiteral("CITY OF SAN ISIDRO"));
        }
        start();
    }

    void cleanup()
    {
        m_main.reset();
        m_dm.reset();
        m_database.reset();
        Settings::setFileOverride({});
    }

    void startsLoggedOut()
    {
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Check Writer Program"));
        QStringList tools;
        for (QAction *a : m_main->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions())
            tools << a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('=')
                         + (a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        QCOMPARE(tools, (QStringList{"ToolButton1=E&xit=on", "ToolButton7=Login=on", "tbReports=Reports=off"}));
        QCOMPARE(menuOutline(m_main->fullMenu()),
                 (QStringList{"File: -, E&xit", "Reports: Report of Checks Issued", "Help: About"}));
        QCOMPARE(menuOutline(m_main->loggedOutMenu()), (QStringList{"File: Exit", "Help: About"}));
        QVERIFY(!m_main->fullMenuShown());
    }

    // On a database that Paytrove never touched: the five statements and levels 1 to 7, no more.
    void firstLoginOnABaseDatabase()
    {
        QVERIFY(probe::columnType(db(), QStringLiteral("CHECKS"), QStringLiteral("GROSS")).isEmpty());
        login(*m_main, QStringLiteral("SYSDBA"));
        QVERIFY(m_dm->connected());
        QVERIFY(m_main->fullMenuShown());
        QVERIFY(action("tbReports")->isEnabled());
        CHECK_MESSAGES({});
        QCOMPARE(Settings::read(keys::kUpgradeLevel), 7);

        const auto type = [this](const char *table, const char *column) {
            return probe::columnType(db(), QLatin1String(table), QLatin1String(column));
        };
        QCOMPARE(type("CHECKS", "GROSS"), QStringLiteral("NUMERIC(18,2)"));
        QCOMPARE(type("CHECKS", "RETENTION"), QStringLiteral("NUMERIC(18,2)"));
        QCOMPARE(type("CHECKS", "WTAX8"), QStringLiteral("NUMERIC(18,2)"));
        QCOMPARE(type("DV", "WTAX8"), QStringLiteral("NUMERIC(18,2)"));
        QCOMPARE(type("TRACKING", "LOGTIME"), QStringLiteral("TIMESTAMP"));
        QCOMPARE(type("CHECKS", "WTAX5"), QStringLiteral("NUMERIC(15,2)"));       // level 2
        QCOMPARE(type("SIGNATORIES", "NAME"), QStringLiteral("CHAR(160)"));      // level 7
        for (const auto &[table, column] : {std::pair{"CHECKS", "REMARKS2"}, {"CHECKS", "LD"}, {"CHECKS", "TIN"},
                                           {"CHECKS", "WTAX10"}, {"BOOKLETS", "NEWFORMAT"}})
            QVERIFY2(type(table, column).isEmpty(), column);
        const QStringList tables = probe::userTables(db());
        QVERIFY(!tables.contains(QStringLiteral("ADA")));
        QVERIFY(tables.contains(QStringLiteral("CHECKFIELDS")));   // levels 3 and 5 make it
        QVERIFY(tables.contains(QStringLiteral("PROGRAMS")));
        QCOMPARE(probe::publicPrivileges(db(), QStringLiteral("TRACKING")), probe::publicPrivileges(db(), QStringLiteral("CHECKS")));

        // A second login adds nothing of Paytrove's either.
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        QVERIFY(!m_dm->connected());
        QVERIFY(!action("tbReports")->isEnabled());
        login(*m_main, QStringLiteral("SYSDBA"));
        QVERIFY(type("BOOKLETS", "NEWFORMAT").isEmpty());
        QVERIFY(!probe::userTables(db()).contains(QStringLiteral("ADA")));
    }

    void reportsFollowTheRole_data()
    {
        QTest::addColumn<QStringList>("map");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("without the report") << QStringList{"-", "E&xit", "About"} << false
                                            << QStringList{"File: -, E&xit", "Reports: ", "Help: About"};
        QTest::newRow("with the report") << QStringList{"Report of Checks Issued"} << true
                                         << QStringList{"File: ", "Reports: Report of Checks Issued", "Help: "};
    }
    void reportsFollowTheRole()
    {
        QFETCH(QStringList, map);
        QFETCH(bool, reports);
        QFETCH(QStringList, visible);
        {   // the schema as after the owner's first login, so that the role can be stored
            fb::Transaction tr(db());
            tr.start();
            data::runConnectionStatements(tr, data::viewerConnectionStatements());
            data::runUpgradeLevels(tr, 0);
            data::grantAllToPublic(tr);
            tr.commit();
        }
        setRole(QStringLiteral("CLERK"), map);
        login(*m_main, QStringLiteral("CLERK"));
        QCOMPARE(action("tbReports")->isEnabled(), reports);
        QCOMPARE(menuOutline(m_main->fullMenu(), true), visible);
    }

    // Paytrove and Trovelist on one workstation: two settings files, two upgrade levels, two last
    // users.
    void settingsApartFromPaytrove()
    {
        Settings::setFileOverride(iniPath("Paytrove"));
        Settings::write(keys::kUpgradeLevel, 5);
        Settings::write(keys::kLastUserId, QStringLiteral("TREASURER"));

        Settings::setFileOverride(iniPath("Trovelist"));
        login(*m_main, QStringLiteral("SYSDBA"));
        QCOMPARE(Settings::read(keys::kUpgradeLevel), 7);
        QCOMPARE(Settings::read(keys::kLastUserId), QStringLiteral("SYSDBA"));

        Settings::setFileOverride(iniPath("Paytrove"));
        QCOMPARE(Settings::read(keys::kUpgradeLevel), 5);
        QCOMPARE(Settings::read(keys::kLastUserId), QStringLiteral("TREASURER"));
        Settings::setFileOverride(iniPath("Trovelist"));
    }
};

QTEST_MAIN(TestViewerMain)
#include "tst_viewer_main.moc"
