#pragma once
// The real main window over a test database at the full schema, logged in as SYSDBA, for tests
// that open a window from its menu entry.
#include "TestDatabase.h"
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "ui/TestSeams.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace maintest {

class MainSession {
public:
    // Uses the settings file the test has pointed data::Settings at.
    MainSession() : m_database(TestDatabase::FullSchema)
    {
        data::Settings::write(data::settings::kDbName, m_database.path());
        m_main = std::make_unique<app::TfrmMain>(m_dm);
        m_main->createWindows();
        m_main->show();
    }
    fb::Database &db() { return m_database.db(); }
    app::TfrmMain &main() { return *m_main; }

    // Logs in through the login dialog; false when the full menu is not shown afterwards.
    bool login()
    {
        QTest::mouseClick(m_main->findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
        app::TdlgLogin *dlg = m_main->loginDialog();
        dlg->findChild<QLineEdit *>(QStringLiteral("edtUserID"))->setText(QStringLiteral("SYSDBA"));
        dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("masterkey"));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return m_main->fullMenuShown();
    }

    // Triggers the menu entry and gives the window of class W it shows (null when none).
    template <typename W>
    W *open(const char *entry)
    {
        QAction *a = m_main->action(QLatin1String(entry));
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        W *w = m_main->findChild<W *>();
        return w && w->isVisible() ? w : nullptr;
    }

private:
    TestDatabase m_database;
    data::TDataModule1 m_dm;
    std::unique_ptr<app::TfrmMain> m_main;
};

} // namespace maintest
