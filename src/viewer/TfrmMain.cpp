/*
 * Builds the report viewer's main window on the shell's main window: the constructor passes this
 * window's menu and its one session tool button, and makes the button trigger the report action.
 * createWindows must follow construction, as it makes the shared windows and the report window and
 * shows that window on the report action.
 */
#include "viewer/TfrmMain.h"
#include "data/TDataModule1.h"
#include "reports/TfrmRCI.h"
#include <QAction>

namespace viewer {

namespace {

// The full menu, shown while a user is logged in. The role application matches the captions.
const shell::MenuDef kFullMenu[] = {
    {"File1", "File", {{"N1", "-"}, {"Exit1", "E&xit"}}},
    {"Reports1", "Reports", {{"ReportofChecks1", "Report of Checks Issued"}}},
    {"Help1", "Help", {{"About1", "About"}}},
};

const shell::ToolButtonDef kSessionButtons[] = {
    {"tbReports", "Reports", QStyle::SP_FileDialogContentsView},
};

} // namespace

TfrmMain::TfrmMain(data::TDataModule1 &dm, QWidget *parent)
    : MainWindow(dm, kFullMenu, kSessionButtons, parent)
{
    onTrigger(QStringLiteral("tbReports"), [this] { action(QStringLiteral("ReportofChecks1"))->trigger(); });
}

void TfrmMain::createWindows()
{
    createSharedWindows();
    m_rci = new reports::TfrmRCI(m_dm.IBDatabase1(), this, reports::viewerRciOptions());
    showOnTrigger(QStringLiteral("ReportofChecks1"), m_rci);
}

void TfrmMain::loggedIn()
{
    // The base class's login handling runs first; the button's state is read from the report
    // action only after it.
    MainWindow::loggedIn();
    action(QStringLiteral("tbReports"))->setEnabled(action(QStringLiteral("ReportofChecks1"))->isVisible());
}

} // namespace viewer
