#pragma once
#include "fb/Error.h"
#include <QByteArray>
#include <QString>
#include <QSet>
#include <list>
#include <memory>

namespace Firebird { class IAttachment; class IMaster; class IStatement; class IUtil; }

namespace fb {
class Transaction;

// One attachment to a database. A name without a host part ("/path/file.fdb") is opened in-process
// by the embedded engine; "host:/path" goes to a server. Every connection uses the WIN1252 character
// set so that all 256 byte values of a text column round-trip.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void attach(const QString &name, const QString &user, const QString &password,
                const QString &role = {});
    // Creates a new database file (page size 8192, dialect 3, default character set WIN1252) and
    // stays attached to it.
    void create(const QString &name, const QString &user, const QString &password);
    void detach();
    bool isConnected() const;
    // Asks the server whether the attachment is still alive.
    bool ping() const;
    const QString &name() const { return m_name; }
    const QString &user() const { return m_user; }

    // True when the name has no host part: a plain path or a drive-letter path.
    static bool isLocalName(const QString &name);

    Firebird::IAttachment *handle() const { return m_att; }

    // Queries prepared on this attachment and kept for the next fb::Query of the same text:
    // preparing costs a round trip to the server and its compilation, more than most queries take
    // to run. The last kKeptStatements are kept; a metadata change made on this attachment frees
    // them all. A kept query reads a view or procedure as it was defined when it was prepared (the
    // program redefines none while workstations work). Statements that write are never kept (see
    // Statement.cpp). takePrepared gives a kept statement (no longer kept) or null.
    static constexpr int kKeptStatements = 64;
    Firebird::IStatement *takePrepared(const QByteArray &sql);
    void keepPrepared(const QByteArray &sql, Firebird::IStatement *statement);
    void freePrepared();

    static Firebird::IMaster *master();
    static Firebird::IUtil *util();

private:
    friend class Transaction;
    void open(bool createNew, const QString &name, const QString &user, const QString &password,
              const QString &role);
    Firebird::IAttachment *m_att = nullptr;
    struct Prepared {
        QByteArray sql;
        Firebird::IStatement *statement;
    };
    std::list<Prepared> m_prepared;       // the most recently used first
    QSet<Transaction *> m_transactions;   // ended and released before the attachment goes
    QString m_name;
    QString m_user;
};

} // namespace fb
