// Paytrove: the check-writing program of the treasurer's office.
#include "app/TfrmMain.h"
#include "data/TDataModule1.h"
#include "shell/ProgramStart.h"
#include "ui/Application.h"

int main(int argc, char *argv[])
{
    ui::Application application(argc, argv);
    shell::initialiseProgram(application, QStringLiteral("Paytrove"),
                             QStringLiteral("Check writing and disbursement records."));

    // The data module first, then the main window, then every other window, hidden.
    data::TDataModule1 dm;
    app::TfrmMain frmMain(dm);
    frmMain.createWindows();
    shell::showMainWindow(frmMain);
    return application.exec();
}
