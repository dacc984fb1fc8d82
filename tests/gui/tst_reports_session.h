#pragma once
// The report windows' tests: the real main window logged in on a fresh test database (the
// shared main-window fixture), with the settings in a temporary folder, the seams in test mode,
// the shipped templates where the program looks for them, and the workbooks the exports opened.
#include "GuiTestHelpers.h"
#include "fb/Transaction.h"
#include "print/PrintOutput.h"
#include "sheet/Output.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "tst_main_fixture.h"
#include <QDir>
#include <QListWidget>

namespace reportstest {

class ReportSession {
public:
    void open()
    {
        ui::TestSeams::setTestMode(true);
        print::PrintOutput::setTestMode(true);
        sheet::SpreadsheetApp::setTestMode(true);
        QVERIFY(m_dir.isValid());
        data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
        data::Settings::write(data::settings::kReportsDir, m_dir.filePath(QStringLiteral("reports")));
        m_main = std::make_unique<maintest::MainSession>();
        QVERIFY(m_main->login());
    }
    void close() { m_main.reset(); }

    // Triggers the menu entry and gives the window it showed.
    template <typename Window> Window *openEntry(const char *entry)
    {
        Window *w = m_main->open<Window>(entry);
        if (!w)
            qFatal("entry %s shows no window", entry);
        return w;
    }

    fb::Database &db() { return m_main->db(); }

    void exec(const QString &sql, const fb::Params &params = {})
    {
        fb::Transaction tr(db());
        tr.start();
        tr.execute(sql, params);
        tr.commit();
    }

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
    std::unique_ptr<maintest::MainSession> m_main;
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
