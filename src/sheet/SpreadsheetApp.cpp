/*
 * Opens a saved workbook either with the desktop's default handler or with a configured command
 * line, split into a program and arguments and started detached. One process-wide TestState,
 * reached through testState(), lets tests stop real starts, record each request and choose what
 * open() returns.
 */
#include "sheet/SpreadsheetApp.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace sheet {

namespace {

struct TestState {
    bool on = false;
    bool answer = true;
    QList<SpreadsheetApp::Request> requests;
};

TestState &testState()
{
    // A function-local static, created on first use and shared by every call.
    static TestState state;
    return state;
}

} // namespace

QStringList SpreadsheetApp::command(const QString &commandLine, const QString &path)
{
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return {};
    bool placed = false;
    // The search starts at index 1, so the program name is never replaced. The path goes into an
    // argument that is already split, so spaces keep it one argument: "soffice --calc %f" with "a
    // b.xlsx" gives three parts.
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].contains(QStringLiteral("%f"))) {
            parts[i].replace(QStringLiteral("%f"), path);
            placed = true;
        }
    if (!placed)
        parts.append(path);
    return parts;
}

bool SpreadsheetApp::open(const QString &path, const QString &commandLine)
{
    TestState &t = testState();
    // Test mode is checked first, so nothing starts even for an empty command line.
    if (t.on) {
        t.requests.append({path, commandLine});
        return t.answer;
    }
    if (commandLine.trimmed().isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    QStringList parts = command(commandLine, path);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

void SpreadsheetApp::setTestMode(bool on)
{
    TestState &t = testState();
    t.on = on;
    // Switching the mode either way also resets the answer to true.
    t.answer = true;
    t.requests.clear();
}

bool SpreadsheetApp::testMode()
{
    return testState().on;
}

void SpreadsheetApp::setTestAnswer(bool opened)
{
    testState().answer = opened;
}

// The returned reference stays valid; later calls change what it shows.
const QList<SpreadsheetApp::Request> &SpreadsheetApp::requests()
{
    return testState().requests;
}

void SpreadsheetApp::clearRequests()
{
    testState().requests.clear();
}

} // namespace sheet
