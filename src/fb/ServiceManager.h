#pragma once
#include "fb/Error.h"
#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <functional>

namespace Firebird { class IService; }

namespace fb {

// Where a database name points: the server ("" for a local name, which the embedded engine opens)
// and the path as that server sees it. "host:/data/x.fdb" gives {"host", "/data/x.fdb"},
// "host/3051:x.fdb" gives {"host/3051", "x.fdb"}, "/data/x.fdb" gives {"", "/data/x.fdb"}.
struct DatabaseLocation {
    QString host;
    QString path;
};
DatabaseLocation locateDatabase(const QString &databaseName);

// One attachment to a service manager: a server's ("host:service_mgr") or, for an empty host, the
// embedded engine's in this process. It runs one action at a time and detaches in its destructor.
// Failures are fb::Error with the server's text and code. The password goes into the attach
// parameters only and never into an error text.
//
// One thread at a time uses an attachment; abandon() alone may be called from any thread.
class ServiceManager {
public:
    ServiceManager();
    ~ServiceManager();
    ServiceManager(const ServiceManager &) = delete;
    ServiceManager &operator=(const ServiceManager &) = delete;

    void attach(const QString &host, const QString &user, const QString &password);
    void detach();
    bool isAttached() const { return m_svc != nullptr; }

    // Accounts of the server's security database.
    void addUser(const QString &name, const QString &password);
    void modifyUser(const QString &name, const QString &password);   // sets a new password
    void deleteUser(const QString &name);

    // A backup or a restore ends the attachment, whether it succeeds, fails or is abandoned: the
    // server runs one of them per attachment.
    //
    // Backs up `database` (a path as the server sees it) and hands the backup file to `data`, block
    // by block in order, as the server sends it over the connection. The server gives no progress
    // lines here: it refuses verbose output while the file itself travels on the connection.
    // Returns false when `data` returned false or abandon() was called: the action is then abandoned
    // (detaching ends it on the server).
    bool backup(const QString &database, const std::function<bool(QByteArrayView)> &data);

    // Restores `database` from a backup file sent over the connection, in verbose mode: replacing
    // the database or creating it when missing, or (replaceExisting false) only into a new file, an
    // existing one being refused. `read` fills at most `max` bytes into `buffer` and
    // returns how many it wrote, 0 at the end of the file, or -1 to stop; every line the server
    // reports goes to `line` as it arrives. Returns false, with the action abandoned, when `read`
    // stopped it or abandon() was called.
    bool restore(const QString &database, const std::function<qint64(char *buffer, qint64 max)> &read,
                 const std::function<void(const QString &)> &line, bool replaceExisting = true);

    // Shuts `database` down completely (no attachment at all until it is brought online), or
    // throws fb::Error ("database shutdown unsuccessful") without changing it while anyone is
    // attached to it: it waits for no one and disconnects no one.
    void shutDown(const QString &database);
    // Brings a shut down `database` back online.
    void bringOnline(const QString &database);

    // Makes a running backup or restore stop within about a second (it then returns false), or the
    // next one stop at once; the next attach() clears it.
    void abandon() { m_abandon = true; }

private:
    // Reads the output of the running action until it ends (see the .cpp).
    bool follow(const QByteArray &items, const std::function<bool(QByteArrayView)> &output,
                const std::function<qint64(char *, qint64)> &input);

    // Waits (a few seconds at most) until the server says no action runs on the attachment.
    void waitWhileRunning() noexcept;

    Firebird::IService *m_svc = nullptr;
    std::atomic<bool> m_abandon{false};
};

} // namespace fb
