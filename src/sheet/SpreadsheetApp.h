#pragma once
// Showing a saved workbook to the user: the desktop's default program for ".xlsx" files, or
// the program named by the "SPREADSHEET" setting. Tests switch the opening off and read what
// would have been opened.
#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

class SpreadsheetApp {
public:
    // Opens the file. commandLine is the "SPREADSHEET" setting: a program and its arguments,
    // split as a shell would split them but run without a shell, every "%f" replaced by the
    // file (which stays one argument; without "%f" the file is added as the last argument).
    // An empty commandLine uses the desktop's default program. Returns false when nothing could
    // be started, so that the caller can tell the user where the file is instead.
    static bool open(const QString &path, const QString &commandLine = {});

    // The program and arguments that open() runs for a command line; empty when the command
    // line names no program.
    static QStringList command(const QString &commandLine, const QString &path);

    // Test mode: open() starts nothing, records the request and answers testAnswer (true
    // unless set otherwise). Switching it on or off clears the records and the answer.
    struct Request {
        QString path;
        QString commandLine;
    };
    static void setTestMode(bool on);
    static bool testMode();
    static void setTestAnswer(bool opened);
    static const QList<Request> &requests();
    static void clearRequests();
};

} // namespace sheet
