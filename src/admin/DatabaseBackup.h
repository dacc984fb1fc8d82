#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
namespace fb { class ServiceManager; }

// Backup and restore of the program's database through the server's services. The backup file
// travels over the service connection, so it lands on this workstation (and a restore is read from
// it) whatever machine the server runs on.
namespace admin {

// The account that backup and restore use: the server administrator.
inline constexpr const char *kBackupUser = "sysdba";

// The name the save dialog suggests: the day as "yyyymmdd", a blank, the database's file name with
// its extension, and ".fbk" ("20240131 CHECKS.FDB.fbk").
QString suggestedBackupName(const QString &databaseName, const QDate &day);

// Where the previous database is kept during a restore: the file name with its extension replaced
// by ".old".
QString oldDatabaseFile(const QString &databaseFile);

// The database file as this workstation sees it, when it can reach it: the path of a local name, or
// of a name on a server of this machine ("localhost", a 127.x.x.x address, the machine's own name).
// Empty for a server on another machine.
QString reachableDatabaseFile(const QString &databaseName);

// A backup or a restore running on a thread of its own, so that the window stays responsive. The
// lines it reports and its end arrive as signals on the thread that made the job. Deleting a
// running job abandons the run and waits for its thread.
class ServiceJob : public QObject {
    Q_OBJECT
public:
    // Backs the database up into `file`. The file is written under a temporary name and renamed
    // once complete: a failed or abandoned backup leaves no partial file and keeps what was there.
    static ServiceJob *backup(const QString &databaseName, const QString &password, const QString &file,
                              QObject *parent = nullptr);
    // Restores the database from `file`, replacing it. When the database file is reachable, an
    // earlier ".old" file is deleted and the database is first copied to its ".old" file (a copy,
    // not a rename: a database still open elsewhere then refuses to be replaced instead of living
    // on unseen under the old name).
    static ServiceJob *restore(const QString &databaseName, const QString &password, const QString &file,
                               QObject *parent = nullptr);
    ~ServiceJob() override;

    void start();
    bool isRunning() const;
    // Stops a running job within about a second; it then finishes as failed with an empty text.
    void abandon();

signals:
    void line(const QString &text);
    // ok is false when the job failed or was abandoned; error is the text for the user (the
    // server's own text for a service error), empty when abandoned.
    void finished(bool ok, const QString &error);

private:
    // The work on the job's thread: throws Failure or fb::Error, returns false when abandoned.
    using Work = std::function<bool(ServiceJob &job)>;
    ServiceJob(Work work, QObject *parent);
    bool backupInto(const QString &databaseName, const QString &password, const QString &file);
    bool restoreFrom(const QString &databaseName, const QString &password, const QString &file);
    void attach(const QString &host, const QString &password);
    bool abandoned() const { return m_abandoned; }

    Work m_work;
    std::unique_ptr<fb::ServiceManager> m_service;   // used by the job's thread only, but abandon()
    QThread *m_thread = nullptr;
    std::atomic<bool> m_abandoned{false};
    bool m_ok = false;                               // written by the thread, read once it has ended
    QString m_error;
};

} // namespace admin
