#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QFile;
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

// Where the previous database is kept after a restore: the file name with its extension replaced
// by ".old".
QString oldDatabaseFile(const QString &databaseFile);
// Where a restore builds the new database before it takes the database's place: the file name
// with its extension replaced by ".new".
QString newDatabaseFile(const QString &databaseFile);

// The database file as this workstation sees it, when it can reach it: the path of a local name, or
// of a name on a server of this machine ("localhost", a 127.x.x.x address, the machine's own name).
// Empty for a server on another machine.
QString reachableDatabaseFile(const QString &databaseName);

// Why a restore cannot replace the database from this machine (empty when it can): the swap of
// the files needs the database's folder, so the database must be a file of this machine (the
// embedded engine, or a server running here) in a folder this account may write.
QString restoreRefusal(const QString &databaseName);

// A backup or a restore, run on a thread of its own (start(), for the windows, which stay
// responsive) or on the caller's thread (runHere(), for the command line). The lines it reports
// and its end arrive as signals on the thread that made the job. Deleting a running job abandons
// the run and waits for its thread.
class ServiceJob : public QObject {
    Q_OBJECT
public:
    // Backs the database up into `file`. The file is written under a temporary name, readable by
    // its owner only (it holds every record and the stored administrator password), and renamed
    // once complete: a failed or abandoned backup leaves no partial file and keeps what was there.
    static ServiceJob *backup(const QString &databaseName, const QString &user, const QString &password,
                              const QString &file, QObject *parent = nullptr);
    // Replaces the database with the one in the backup `file`, never writing over the database
    // itself:
    //  1. the server's restore service builds the new database beside it ("<name>.new"), so the
    //     file belongs to whoever serves the database;
    //  2. the new database must restore completely and then open;
    //  3. the database is shut down, which the server refuses while anyone is attached to it;
    //  4. the two files trade places in one step of the file system, the previous database then
    //     goes to "<name>.old" (replacing the copy of an earlier restore) and is brought online
    //     there, so that the last good copy stays until the next successful restore.
    // Any failure before step 4 removes the new file and leaves the database as it was; the error
    // says so (kNotRestored). restoreRefusal() must be empty for the database.
    static ServiceJob *restore(const QString &databaseName, const QString &user, const QString &password,
                               const QString &file, QObject *parent = nullptr);
    ~ServiceJob() override;

    // The end of every failure text of a restore: the database was left as it was.
    static const QString kNotRestored;

    void start();
    // Runs the job on this thread; false with the text in `error` (empty when abandoned).
    bool runHere(QString &error);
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
    bool backupInto(const QString &databaseName, const QString &file);
    bool restoreFrom(const QString &databaseName, const QString &file);
    bool restoreInto(const QString &host, const QString &target, QFile &in);
    void verify(const QString &host, const QString &target);
    void swapIn(const QString &host, const QString &current, const QString &fresh);
    void attach(const QString &host);
    void runWork();
    bool abandoned() const { return m_abandoned; }

    Work m_work;
    QString m_user;
    QString m_password;
    std::unique_ptr<fb::ServiceManager> m_service;   // used by the job's thread only, but abandon()
    QThread *m_thread = nullptr;
    std::atomic<bool> m_abandoned{false};
    bool m_ok = false;                               // written by the thread, read once it has ended
    QString m_error;
};

} // namespace admin
