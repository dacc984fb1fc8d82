#pragma once
#include "shell/MainWindow.h"

namespace app {

// Paytrove's main window ("Check Writer Program"): the shell's main window with the full menu of the
// check-writing program and the tool buttons "Check Writer", "ADA", "Release" and "Reports". It
// opens every other window of the program.
class TfrmMain : public shell::MainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(data::TDataModule1 &dm, QWidget *parent = nullptr);

    // Wires every entry that opens a window. Each window is created the first time it is opened
    // and kept, hidden when closed, for the life of the program. Called once at start-up, before
    // the main window is shown.
    void createWindows();

protected:
    // "Reports" and "Check Writer" as their menu entries are visible, "ADA" and "Release" always;
    // "Accountable Forms Inventory" is never shown.
    void loggedIn() override;
};

} // namespace app
