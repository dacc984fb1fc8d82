#include "shell/ProgramStart.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "ui/FileDialog.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>

namespace shell {

void initialiseProgram(QApplication &application, const QString &name, const QString &description)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(name);
    QApplication::setApplicationDisplayName(name);   // the title of message boxes

    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("The settings file to use instead of %1.ini beside the program.").arg(name),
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
}

void showMainWindow(QMainWindow &window)
{
    // Fill the screen even where no window manager honours the maximised state.
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
}

} // namespace shell
