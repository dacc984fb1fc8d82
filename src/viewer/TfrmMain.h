#pragma once
#include "shell/MainWindow.h"

namespace reports { class TfrmRCI; }

namespace viewer {

// Trovelist's main window ("Check Writer Program"): the shell's main window with the report
// viewer's full menu ("File" with a separator and "E&xit", "Reports" with "Report of Checks
// Issued", "Help" with "About") and one session tool button, "Reports".
class TfrmMain : public shell::MainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(data::TDataModule1 &dm, QWidget *parent = nullptr);

    // The login, about and lookup dialogs and the Report of Checks Issued window; nothing else.
    void createWindows();
    reports::TfrmRCI *reportWindow() const { return m_rci; }

protected:
    // "Reports" is enabled exactly when "Report of Checks Issued" is visible.
    void loggedIn() override;

private:
    reports::TfrmRCI *m_rci = nullptr;
};

} // namespace viewer
