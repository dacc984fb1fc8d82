// Trovelist: the report viewer edition, which produces the Report of Checks Issued from the shared
// database and nothing else.
#include "data/SchemaUpgrade.h"
#include "data/TDataModule1.h"
#include "shell/ProgramStart.h"
#include "viewer/TfrmMain.h"
#include "ui/Application.h"

int main(int argc, char *argv[])
{
    ui::Application application(argc, argv);
    shell::initialiseProgram(application, QStringLiteral("Trovelist"),
                             QStringLiteral("The Report of Checks Issued from the treasury's database."));

    // The data module first, then the main window, then its few other windows, hidden.
    data::TDataModule1 dm(data::viewerConnectionStatements());
    viewer::TfrmMain frmMain(dm);
    frmMain.createWindows();
    shell::quitOnSignals(frmMain, dm);
    shell::showMainWindow(frmMain);
    return application.exec();
}
