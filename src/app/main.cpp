// Paytrove: the check-writing program of the treasurer's office.
#include "app/TfrmMain.h"
#include "checks/AlignmentTest.h"
#include "data/TDataModule1.h"
#include "layout/TfrmAlignment.h"
#include "shell/ProgramStart.h"
#include "ui/Application.h"

int main(int argc, char *argv[])
{
    ui::Application application(argc, argv);
    shell::initialiseProgram(application, QStringLiteral("Paytrove"),
                             QStringLiteral("Check writing and disbursement records."));

    // The alignment dialog of the layout designers draws its test page with the check printing.
    layout::TfrmAlignment::setTestPageSource(&checks::alignmentTestPages);

    // The data module first, then the main window, then every other window, hidden.
    data::TDataModule1 dm;
    app::TfrmMain frmMain(dm);
    frmMain.createWindows();
    shell::quitOnSignals(frmMain, dm);
    shell::showMainWindow(frmMain);
    return application.exec();
}
