// Paytrove: the check-writing program of the treasurer's office.
#include "app/TfrmMain.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "print/PrintOutput.h"
#include "ui/Application.h"
#include "ui/FileDialog.h"
#include <QScreen>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    ui::Application application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("Paytrove"));
    QApplication::setApplicationDisplayName(QStringLiteral("Paytrove"));   // the title of message boxes

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Check writing and disbursement records."));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("The settings file to use instead of Paytrove.ini beside the program."),
        QStringLiteral("file"));
    parser.addOption(settingsOption);
    parser.process(application);
    if (parser.isSet(settingsOption))
        data::Settings::setFileOverride(QFileInfo(parser.value(settingsOption)).absoluteFilePath());

    // "Save as PDF" in the print preview asks through the program's file dialog.
    print::PrintOutput::setFileNameAsker([](QWidget *parent, const QString &suggested) {
        return ui::FileDialog::save(parent, QStringLiteral("Save as PDF"), suggested,
                                    QStringLiteral("PDF file (*.pdf)"));
    });

    // The data module first, then the main window, then every other window, hidden.
    data::TDataModule1 dm;
    app::TfrmMain frmMain(dm);
    frmMain.createWindows();
    // Fill the screen even where no window manager honours the maximised state.
    frmMain.setGeometry(frmMain.screen()->availableGeometry());
    frmMain.show();
    return application.exec();
}
