/*
 * Sets up each program around its main window: initialiseProgram names the application, reads the
 * command line and chooses the settings file, showMainWindow sizes the window to the screen, and
 * quitOnSignals turns termination signals into an orderly close. A signal takes a short path:
 * writeSignal writes its number as one byte into g_signalPipe, and SignalQuit's socket notifier
 * reads that byte in the event loop, then closes modal and popup widgets and the main window,
 * retrying every 200 ms until the loop quits. Firebird's own signal setup is forced to run first
 * so that installHandlers can replace it, and the handlers are installed again after each connect.
 */
#include "shell/ProgramStart.h"
#include "core/Installation.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Database.h"
#include "shell/Distribution.h"
#include "shell/MainWindow.h"
#include "print/PrintOutput.h"
#include "ui/FileDialog.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <firebird/Interface.h>
#include <unistd.h>

namespace shell {

namespace {

// Every signal listed here gets writeSignal from installHandlers and ends the program the same
// way.
constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Read end at index 0, write end at index 1; both stay -1 until quitOnSignals creates the pipe,
// which happens only once.
int g_signalPipe[2] = {-1, -1};

extern "C" void writeSignal(int signalNumber)
{
    // write may change errno, so it is restored before returning and the interrupted code sees
    // errno unchanged.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The result is ignored: because the pipe is non-blocking, a full pipe drops the byte instead
    // of stalling the handler, and a byte already waiting starts the quit anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kQuitSignals) {
        struct sigaction current = {};
        // The current handler is read first and replaced only when it is not writeSignal, so
        // repeated calls after each connect change only handlers that something else has put in
        // place.
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler != writeSignal)
            ::sigaction(number, &action, nullptr);
    }
}

// Makes the Firebird library set up its signal handling now: an attach with a parameter block it
// cannot read fails before any database or server is looked for.
void letFirebirdSetUpItsSignals()
{
    Firebird::IMaster *master = fb::Database::master();
    Firebird::IStatus *status = master->getStatus();
    Firebird::CheckStatusWrapper checked(status);
    Firebird::IProvider *provider = master->getDispatcher();
    const unsigned char unreadable[] = {0x7f};
    // An empty path with a one-byte parameter block; the error goes into the status wrapper and is
    // not checked.
    Firebird::IAttachment *attachment = provider->attachDatabase(&checked, "", sizeof unreadable, unreadable);
    if (attachment)   // never expected
        attachment->detach(&checked);
    // The provider and the status came from master and are given back here.
    provider->release();
    status->dispose();
}

// Dismisses what stands in the way and closes the main window, again every few tenths of a second
// until the event loop has ended.
class SignalQuit : public QObject {
public:
    // Being a child of the window, the object is deleted with it; m_window is a QPointer so
    // closeAll can tell when the window is already gone.
    SignalQuit(QMainWindow &window, int readEnd) : QObject(&window), m_window(&window), m_notifier(readEnd, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &SignalQuit::signalled);
        connect(&m_retry, &QTimer::timeout, this, &SignalQuit::closeAll);
        m_retry.setInterval(200);
    }

private:
    void signalled()
    {
        unsigned char bytes[16];
        // Reads up to 16 bytes in one go, so several signals that arrive together lead to a single
        // quit. Nothing read, or a quit already running (timer active), means the bytes are only
        // drained.
        const ssize_t n = ::read(m_notifier.socket(), bytes, sizeof bytes);
        if (n <= 0 || m_retry.isActive())
            return;
        std::fprintf(stderr, "%s: ending on signal %d (%s).\n", qPrintable(QCoreApplication::applicationName()),
                     int(bytes[0]), strsignal(bytes[0]));
        std::fflush(stderr);
        // The timer starts before the first attempt, so if a dialog or the window refuses to
        // close, the attempt is repeated after 200 ms.
        m_retry.start();
        closeAll();
    }

    void closeAll()
    {
        // At most 20 modal or popup widgets are handled per round, so a widget that keeps coming
        // back cannot hold the loop; any left over are handled on the next tick.
        for (int i = 0; i < 20; ++i) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                modal = QApplication::activePopupWidget();
            if (!modal)
                break;
            modal->close();
            // Hiding a widget that refused to close lets the next round reach the modal widget
            // beneath it.
            if (modal->isVisible())
                modal->hide();
        }
        if (m_window && m_window->isVisible())
            m_window->close();
        // Quits only once the window is gone or hidden; when its close was refused, the timer
        // tries again.
        if (!m_window || !m_window->isVisible())
            QCoreApplication::quit();
    }

    QPointer<QMainWindow> m_window;
    QSocketNotifier m_notifier;
    QTimer m_retry;
};

} // namespace

void quitOnSignals(QMainWindow &window, data::TDataModule1 &dm)
{
    // The pipe is made only once. O_NONBLOCK keeps the handler's write and the notifier's read
    // from blocking, and O_CLOEXEC keeps child processes from inheriting it. On failure no
    // handlers are installed and the signals keep their previous handling.
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "%s: signals cannot be watched: %s\n", qPrintable(QCoreApplication::applicationName()),
                     strerror(errno));
        return;
    }
    // Order matters: the library's setup must happen before installHandlers so that the program's
    // handlers are the ones left in place.
    letFirebirdSetUpItsSignals();
    installHandlers();
    new SignalQuit(window, g_signalPipe[0]);
    // After each connection, installHandlers puts writeSignal back wherever the attach replaced
    // it.
    QObject::connect(&dm, &data::TDataModule1::connectedStateChanged, &window, [](bool connected) {
        if (connected)
            installHandlers();
    });
}

void initialiseProgram(QApplication &application, const QString &name, const QString &description)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(name);
    QApplication::setApplicationDisplayName(name);   // the title of message boxes
    QApplication::setApplicationVersion(core::installation::versionLine());

    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("The settings file to use instead of %1.ini beside the program.").arg(name),
        QStringLiteral("file"));
    parser.addOption(settingsOption);
    // On --help, --version or an unknown option, process prints and ends the program here.
    parser.process(application);
    if (parser.isSet(settingsOption))
        data::Settings::setFileOverride(QFileInfo(parser.value(settingsOption)).absoluteFilePath());
    // A problem with the user's settings file is only reported; the start goes on.
    const QString settingsProblem = data::Settings::prepareUserFile();
    if (!settingsProblem.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(settingsProblem));

    // Once per start, for the administrator reading the session's log.
    const QString notice = distribution::missingKeyNotice(MainWindow::publicKeyPath());
    if (!notice.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(notice));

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
    // The geometry is set before show, so the window appears at full size from the start.
    window.show();
}

} // namespace shell
