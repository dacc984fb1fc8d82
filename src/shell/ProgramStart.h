#pragma once
#include <QString>

class QApplication;
class QMainWindow;
namespace data { class TDataModule1; }

// The start of both programs, around their own data module and main window.
namespace shell {

// Names the program, reads the command line (--settings FILE: another settings file than
// "<program>.ini" beside the program) and sets up what every window relies on (style, the PDF
// file question of the print preview). Exits on --help or a bad command line.
void initialiseProgram(QApplication &application, const QString &name, const QString &description);

// Shows the main window filling the screen.
void showMainWindow(QMainWindow &window);

// Ends the program as "Close" does when the desktop session or an administrator asks it to
// (SIGTERM, SIGHUP, SIGINT): open dialogs are dismissed, the main window closes (its close steps
// run with the connection still open) and the event loop ends; one line on stderr says why.
// Nothing is committed on the way: work not yet saved is rolled back with its transaction.
//
// The Firebird library sets up its own handling of SIGINT and SIGTERM once, at the first attach of
// the process: it then shuts every connection down and leaves the program running on dead
// connections. So that the program's handling has the last word, the library's is made to happen
// first, by an attach it refuses before looking for any database; the handlers are installed
// again after every connection of `dm` all the same. A signal only writes a byte to a pipe that
// the event loop reads, so nothing unsafe runs inside the handler.
void quitOnSignals(QMainWindow &window, data::TDataModule1 &dm);

} // namespace shell
