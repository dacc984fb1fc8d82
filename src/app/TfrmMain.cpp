/*
 * Builds the main window from a menu table and a set of session tool buttons, both handed to
 * MainWindow, and ties each entry to a window made on first use. The names in kFullMenu and
 * kSessionButtons are the keys that action(), onTrigger() and showOnTrigger() look up.
 * createWindows only registers factories and handlers, so no window exists until its entry is
 * triggered. loggedIn runs after the base class's handling and sets the tool buttons from the menu
 * entries the role left visible.
 */
#include "app/TfrmMain.h"
#include "admin/TfrmSecMap.h"
#include "admin/TdlgChangeTreasPass.h"
#include "admin/TfrmBackup.h"
#include "admin/TfrmRestore.h"
#include "admin/TfrmSignatories.h"
#include "admin/TfrmUserAdmin.h"
#include "admin/TfrmUsers.h"
#include "banking/TfrmBankDeposits.h"
#include "banking/TfrmBanks.h"
#include "recon/TfrmBankRecon.h"
#include "banking/TfrmBooklets.h"
#include "banking/TfrmRespCenters.h"
#include "checks/TfrmADA.h"
#include "checks/TfrmCheckWriter.h"
#include "reports/TfrmCheckRegister.h"
#include "reports/TfrmLedger.h"
#include "reports/TfrmRCI.h"
#include "reports/TfrmUnreleasedChecks.h"
#include "release/TfrmRelease.h"
#include "release/TfrmReleases.h"
#include "reports/TfrmExpendituresResp.h"
#include "reports/TfrmMonthlyInventory.h"
#include "reports/TfrmWTax2.h"
#include "data/TDataModule1.h"
#include "ui/TfrmLookup.h"
#include <QAction>
#include <QSysInfo>

namespace app {

namespace {

using shell::MenuDef;

// The full menu, shown while a user is logged in. The role application matches the captions.
const MenuDef kFullMenu[] = {
    {"File1", "File",
     {{"BanksAccounts1", "Banks/Accounts"},
      {"CheckBooklets1", "Check Booklets"},
      {"ResponsibilityCenters1", "Responsibility Centers"},
      {"N1", "-"},
      {"Signatories1", "Configuration"},
      {"ChangeTreasurersPassword1", "Change Treasurer's Password"},
      {"UserAdmin1", "User Admin"},
      {"Users1", "Users"},
      {"Map1", "Map"},
      {"N2", "-"},
      {"DatabaseB1", "Database Backup"},
      {"DatabaseRestore1", "Database Restore"},
      {"N3", "-"},
      {"Exit1", "E&xit"}}},
    {"Transactions1", "Transactions",
     {{"Checks1", "Checks"},
      {"Deposits1", "Bank Transactions"},
      {"ImportStatement1", "Import Statement"}}},
    {"Reports1", "Reports",
     {{"ReportofChecks1", "Report of Checks Issued"},
      {"WithholdingTax1", "Withholding Tax"},
      {"ReleaseReport1", "Release Report"},
      {"UnreleasedChecks1", "Unreleased Checks"},
      {"AccountableFormsInventory1", "Accountable Forms Inventory"},
      {"ExpendituresperResponsibilityCenter1", "Expenditures per Responsibility Center"},
      {"AccountLedger1", "Bank Cash Book"},
      {"CheckRegister1", "Check Register"},
      {"MonthlyInventory1", "Monthly Inventory"},
      {"BankReconciliation1", "Bank Reconciliation"}}},
    {"Help1", "Help", {{"About1", "About"}}},
};

// Tool buttons enabled only while a user is logged in.
const shell::ToolButtonDef kSessionButtons[] = {
    {"ToolButton2", "Check Writer", QStyle::SP_FileDialogDetailedView},
    {"ToolButton4", "ADA", QStyle::SP_FileIcon},
    {"ToolButton3", "Release", QStyle::SP_DialogApplyButton},
    {"tbReports", "Reports", QStyle::SP_FileDialogContentsView},
};

} // namespace

TfrmMain::TfrmMain(data::TDataModule1 &dm, QWidget *parent)
    : MainWindow(dm, kFullMenu, kSessionButtons, parent)
{
    // The Check Writer button triggers the Checks entry and Reports triggers Report of Checks
    // Issued, so each button shares its menu entry's handler and window.
    onTrigger(QStringLiteral("ToolButton2"), [this] { action(QStringLiteral("Checks1"))->trigger(); });
    onTrigger(QStringLiteral("tbReports"), [this] { action(QStringLiteral("ReportofChecks1"))->trigger(); });
}

void TfrmMain::createWindows()
{
    // The login dialog and the lookup dialog serve every window; the others are made when their
    // entry is first triggered (lazyWindow) and shown again afterwards, so each keeps its state
    // for the life of the program. A window is wired to its menu entry or tool button with
    // showOnTrigger() (non-modal) or onTrigger() (modal dialogs, windows needing preparation).
    createSharedWindows();

    // Most windows share this one connection; the Users window instead takes the data module's
    // shared transaction and the lookup dialog, and *m_lookup is dereferenced only when that
    // window is first opened.
    fb::Database &db = m_dm.IBDatabase1();
    showOnTrigger(QStringLiteral("BanksAccounts1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmBanks(db, this); }));
    showOnTrigger(QStringLiteral("Users1"), lazyWindow<QWidget>([this] {
                      return new admin::TfrmUsers(m_dm.xIBTransaction1(), *m_lookup, this);
                  }));
    auto secMap = lazyWindow<admin::TfrmSecMap>([this, &db] { return new admin::TfrmSecMap(db, this); });
    // The map rebuilds its menu from m_fullMenu at every opening, so it reflects the menu as it is
    // then.
    onTrigger(QStringLiteral("Map1"), [this, secMap] {
        admin::TfrmSecMap *window = secMap();
        window->rebuildMenu(m_fullMenu);
        raiseWindow(window);
    });
    showOnTrigger(QStringLiteral("ResponsibilityCenters1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmRespCenters(db, this); }));
    auto checkWriter =
        lazyWindow<checks::TfrmCheckWriter>([this, &db] { return new checks::TfrmCheckWriter(db, this); });
    onTrigger(QStringLiteral("Checks1"), [checkWriter] {
        QWidget *window = checkWriter();
        // Clearing the window state un-minimizes and un-maximizes the check writer before it is
        // raised.
        window->setWindowState(Qt::WindowNoState);
        raiseWindow(window);
    });
    showOnTrigger(QStringLiteral("ReportofChecks1"), lazyWindow<QWidget>([this, &db, checkWriter] {
        auto *rci = new reports::TfrmRCI(db, this);
        // The report opens a check through the same checkWriter factory as the Checks entry,
        // creating the check writer if nothing has opened it yet, so both use one window.
        rci->setCheckOpener([checkWriter](const QString &checkNum) { checkWriter()->openCheck(checkNum); });
        return rci;
    }));
    showOnTrigger(QStringLiteral("ToolButton4"),
                  lazyWindow<QWidget>([this, &db] { return new checks::TfrmADA(db, this); }));
    showOnTrigger(QStringLiteral("ToolButton3"),
                  lazyWindow<QWidget>([this, &db] { return new release::TfrmRelease(db, this); }));
    showOnTrigger(QStringLiteral("CheckBooklets1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmBooklets(db, this); }));
    showOnTrigger(QStringLiteral("Deposits1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmBankDeposits(db, this); }));
    showOnTrigger(QStringLiteral("ReleaseReport1"),
                  lazyWindow<QWidget>([this, &db] { return new release::TfrmReleases(db, this); }));
    showOnTrigger(QStringLiteral("UnreleasedChecks1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmUnreleasedChecks(db, this); }));
    showOnTrigger(QStringLiteral("AccountLedger1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmLedger(db, this); }));
    showOnTrigger(QStringLiteral("CheckRegister1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmCheckRegister(db, this); }));
    auto changeTreasPass =
        lazyWindow<admin::TdlgChangeTreasPass>([this, &db] { return new admin::TdlgChangeTreasPass(db, this); });
    // The same dialog object is reused at every trigger.
    onTrigger(QStringLiteral("ChangeTreasurersPassword1"), [changeTreasPass] { changeTreasPass()->execute(); });
    showOnTrigger(QStringLiteral("Signatories1"),
                  lazyWindow<QWidget>([this, &db] { return new admin::TfrmSignatories(db, this); }));
    showOnTrigger(QStringLiteral("WithholdingTax1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmWTax2(db, this); }));
    showOnTrigger(QStringLiteral("MonthlyInventory1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmMonthlyInventory(db, this); }));
    showOnTrigger(QStringLiteral("ExpendituresperResponsibilityCenter1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmExpendituresResp(db, this); }));
    showOnTrigger(QStringLiteral("UserAdmin1"),
                  lazyWindow<QWidget>([this, &db] { return new admin::TfrmUserAdmin(db, this); }));
    showOnTrigger(QStringLiteral("DatabaseB1"),
                  lazyWindow<QWidget>([this, &db] { return new admin::TfrmBackup(db, this); }));
    // Restore takes the whole data module rather than the connection alone.
    showOnTrigger(QStringLiteral("DatabaseRestore1"),
                  lazyWindow<QWidget>([this] { return new admin::TfrmRestore(m_dm, this); }));
    // Reconciling and importing take the entries of the user's role: auditors see the window only.
    auto reconWindow = lazyWindow<QWidget>([this, &db] {
        // The access callback is called when the window asks for it, not when the window is made,
        // so it gives the current user, host and visibility of Import Statement and Map.
        return new recon::TfrmBankRecon(db, [this] {
            return recon::ReconAccess{m_dm.userId(), QSysInfo::machineHostName(),
                                      action(QStringLiteral("ImportStatement1"))->isVisible(),
                                      action(QStringLiteral("Map1"))->isVisible()};
        }, this);
    });
    showOnTrigger(QStringLiteral("BankReconciliation1"), reconWindow);
    // Both entries share one factory and so show the same reconciliation window.
    showOnTrigger(QStringLiteral("ImportStatement1"), reconWindow);
}

void TfrmMain::loggedIn()
{
    MainWindow::loggedIn();
    // Each tool button follows the visibility the role gave its menu entry: Reports follows Report
    // of Checks Issued and Check Writer follows Checks.
    action(QStringLiteral("tbReports"))->setEnabled(action(QStringLiteral("ReportofChecks1"))->isVisible());
    // Accountable Forms Inventory is hidden after every login, whatever the role.
    action(QStringLiteral("AccountableFormsInventory1"))->setVisible(false);
    action(QStringLiteral("ToolButton2"))->setEnabled(action(QStringLiteral("Checks1"))->isVisible());
    // ADA and Release are enabled for every logged-in user, with no role check here.
    action(QStringLiteral("ToolButton4"))->setEnabled(true);
    action(QStringLiteral("ToolButton3"))->setEnabled(true);
}

} // namespace app
