#pragma once
#include <QString>

class QApplication;
class QMainWindow;

// The start of both programs, around their own data module and main window.
namespace shell {

// Names the program, reads the command line (--settings FILE: another settings file than
// "<program>.ini" beside the program) and sets up what every window relies on (style, the PDF
// file question of the print preview). Exits on --help or a bad command line.
void initialiseProgram(QApplication &application, const QString &name, const QString &description);

// Shows the main window filling the screen.
void showMainWindow(QMainWindow &window);

} // namespace shell
