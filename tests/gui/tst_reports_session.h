#pragma once
// The real main window logged in on a fresh test database, for the report windows' tests: each
// window is opened from its menu entry as the user opens it.
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Transaction.h"
#include "print/PrintOutput.h"
#include "sheet/Output.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include <QDir>
#include <QListWidget>
#include <QToolButton>

namespace reportstest {

class MainSession {
public:
    // Settings in a temporary folder, the seams in test mode, the main window logged in as SYSDBA.
    void open()
    {
        ui::TestSeams::setTestMode(true);
        print::PrintOutput::setTestMode(true);
        sheet::SpreadsheetApp::setTestMode(true);
        QVERIFY(m_dir.isValid());
        data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
        m_database = std::make_unique<TestDatabase>();
        data::Settings::write(data::settings::kDbName, m_database->path());
        data::Settings::write(data::settings::kReportsDir, m_dir.filePath(QStringLiteral("reports")));
        m_dm = std::make_unique<data::TDataModule1>();
        m_main = std::make_unique<app::TfrmMain>(*m_dm);
        m_main->createWindows();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        app::TdlgLogin *dlg = m_main->loginDialog();
        dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"))->setText(QStringLiteral("SYSDBA"));
        dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("masterkey"));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        QVERIFY(m_main->fullMenuShown());
    }

    void close()
    {
        m_main.reset();
        m_dm.reset();
        m_database.reset();
    }

    // Triggers the menu entry and gives the window it showed.
    template <typename Window> Window *openEntry(const char *entry)
    {
        QAction *a = m_main->action(QLatin1String(entry));
        if (!a || !a->isEnabled())
            qFatal("entry %s cannot be triggered", entry);
        a->trigger();
        auto *w = m_main->findChild<Window *>();
        if (!w || !w->isVisible())
            qFatal("entry %s shows no window", entry);
        return w;
    }

    fb::Database &db() { return m_database->db(); }

    void exec(const QString &sql, const fb::Params &params = {})
    {
        fb::Transaction tr(db());
        tr.start();
        tr.execute(sql, params);
        tr.commit();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString reportPath(const QString &name) const { return m_dir.filePath(QStringLiteral("reports/") + name); }

    // Puts the shipped template beside the test program, where the program looks for it; false
    // takes it away again.
    static void provideTemplate(const QString &name, bool present = true)
    {
        const QString target = QDir(sheet::templatesFolder()).filePath(name);
        QFile::remove(target);
        if (!present)
            return;
        QDir().mkpath(sheet::templatesFolder());
        QVERIFY(QFile::copy(QStringLiteral(PAYTROVE_BINARY_DIR "/templates/") + name, target));
    }

    // The paths the exports asked the spreadsheet program to open since the last call.
    static QStringList openedWorkbooks()
    {
        QStringList paths;
        for (const auto &r : sheet::SpreadsheetApp::requests())
            paths << r.path;
        sheet::SpreadsheetApp::clearRequests();
        return paths;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<app::TfrmMain> m_main;
};

// Clicks the list's row as the user does (the click also saves the position).
inline void clickRow(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentRow(), row);
}

// The row of the list showing text; -1 for none.
inline int rowOf(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
}

} // namespace reportstest
