#include "admin/DatabaseBackup.h"
#include "fb/ServiceManager.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

namespace admin {

namespace {

// The last part of a path, whichever separator it uses.
qsizetype fileNameStart(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

bool isThisMachine(const QString &host)
{
    const QString name = host.section(QLatin1Char('/'), 0, 0);   // "host/3051": the port goes
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || name.startsWith(QLatin1String("127.")) || name == QLatin1String("::1")
           || name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// A failure of the job's own (files), with the text for the user.
struct Failure {
    QString text;
};

constexpr qint64 kMegabyte = 1024 * 1024;

} // namespace

QString suggestedBackupName(const QString &databaseName, const QDate &day)
{
    const QString path = fb::locateDatabase(databaseName).path;
    return day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(' ') + path.mid(fileNameStart(path))
           + QStringLiteral(".fbk");
}

QString oldDatabaseFile(const QString &databaseFile)
{
    const qsizetype dot = databaseFile.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= fileNameStart(databaseFile) ? databaseFile.left(dot) : databaseFile;
    return base + QStringLiteral(".old");
}

QString reachableDatabaseFile(const QString &databaseName)
{
    const fb::DatabaseLocation at = fb::locateDatabase(databaseName);
    if (!at.host.isEmpty() && !isThisMachine(at.host))
        return {};
    // An alias or a path of another machine's naming is no file here.
    return QFileInfo(at.path).isFile() ? at.path : QString();
}

ServiceJob::ServiceJob(Work work, QObject *parent)
    : QObject(parent), m_work(std::move(work)), m_service(std::make_unique<fb::ServiceManager>())
{
}

ServiceJob *ServiceJob::backup(const QString &databaseName, const QString &password, const QString &file,
                               QObject *parent)
{
    return new ServiceJob([=](ServiceJob &job) { return job.backupInto(databaseName, password, file); }, parent);
}

ServiceJob *ServiceJob::restore(const QString &databaseName, const QString &password, const QString &file,
                                QObject *parent)
{
    return new ServiceJob([=](ServiceJob &job) { return job.restoreFrom(databaseName, password, file); }, parent);
}

ServiceJob::~ServiceJob()
{
    if (m_thread) {
        abandon();
        m_thread->wait();
        delete m_thread;
    }
}

void ServiceJob::start()
{
    if (isRunning())
        return;
    m_abandoned = false;
    m_ok = false;
    m_error.clear();
    m_thread = QThread::create([this] {
        try {
            m_ok = m_work(*this);
        } catch (const fb::Error &e) {
            m_error = e.text();
        } catch (const Failure &f) {
            m_error = f.text;
        }
        try {
            m_service->detach();
        } catch (const fb::Error &) {
        }
    });
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->wait();
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(m_ok, m_error);
    });
    m_thread->start();
}

bool ServiceJob::isRunning() const
{
    return m_thread != nullptr;
}

void ServiceJob::abandon()
{
    m_abandoned = true;
    m_service->abandon();
}

void ServiceJob::attach(const QString &host, const QString &password)
{
    m_service->attach(host, QString::fromLatin1(kBackupUser), password);
    emit line(QStringLiteral("attached."));
}

bool ServiceJob::backupInto(const QString &databaseName, const QString &password, const QString &file)
{
    const fb::DatabaseLocation at = fb::locateDatabase(databaseName);
    QSaveFile out(file);
    const auto cannotWrite = [&] {
        return Failure{QStringLiteral("The backup file \"%1\" cannot be written: %2").arg(file, out.errorString())};
    };
    if (!out.open(QIODevice::WriteOnly))
        throw cannotWrite();
    attach(at.host, password);
    if (abandoned())
        return false;
    emit line(QStringLiteral("Backing up %1.").arg(databaseName));
    qint64 written = 0;
    bool writeFailed = false;
    const bool done = m_service->backup(at.path, [&](QByteArrayView data) {
        if (abandoned())
            return false;
        if (out.write(data.data(), data.size()) != data.size()) {
            writeFailed = true;
            return false;
        }
        const qint64 before = written / kMegabyte;
        written += data.size();
        if (written / kMegabyte != before)
            emit line(QStringLiteral("%1 MB received.").arg(written / kMegabyte));
        return true;
    });
    if (writeFailed)
        throw cannotWrite();
    if (!done)
        return false;
    if (!out.commit())
        throw cannotWrite();
    emit line(QStringLiteral("Backup written to %1 (%2 bytes).").arg(file).arg(written));
    return true;
}

bool ServiceJob::restoreFrom(const QString &databaseName, const QString &password, const QString &file)
{
    const fb::DatabaseLocation at = fb::locateDatabase(databaseName);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("The backup file \"%1\" cannot be read: %2").arg(file, in.errorString())};

    const QString current = reachableDatabaseFile(databaseName);
    if (!current.isEmpty()) {
        const QString old = oldDatabaseFile(current);
        QFile earlier(old);
        if (earlier.exists() && !earlier.remove())
            throw Failure{QStringLiteral("The earlier copy \"%1\" cannot be deleted: %2").arg(old, earlier.errorString())};
        QFile database(current);
        if (!database.copy(old))
            throw Failure{QStringLiteral("The database cannot be copied to \"%1\": %2").arg(old, database.errorString())};
        emit line(QStringLiteral("The previous database is kept as %1.").arg(old));
    }
    if (abandoned())
        return false;

    attach(at.host, password);
    if (abandoned())
        return false;
    bool readFailed = false;
    const bool done = m_service->restore(
        at.path,
        [&](char *buffer, qint64 max) -> qint64 {
            if (abandoned())
                return -1;
            const qint64 n = in.read(buffer, max);
            readFailed = n < 0;
            return n;
        },
        [&](const QString &text) { emit line(text); });
    if (readFailed)
        throw Failure{QStringLiteral("The backup file \"%1\" cannot be read: %2").arg(file, in.errorString())};
    return done;
}

} // namespace admin
