#pragma once
// Shared by the backup and restore tests: known rows to back up, and the independent check of a
// backup file with the gbak tool.
#include "admin/ServiceWindow.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

namespace backuptest {

// Vouchers numbered first..last with a payee each.
inline void addVouchers(fb::Database &db, int first, int last)
{
    fb::Transaction tr(db);
    tr.start();
    for (int i = first; i <= last; ++i)
        tr.execute(QStringLiteral("INSERT INTO DV (DVNUM, PAYEE) VALUES (?, ?)"),
                   {QStringLiteral("DV-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("PEÑA %1").arg(i)});
    tr.commit();
}

inline QStringList vouchers(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, QStringLiteral("SELECT DVNUM, PAYEE FROM DV ORDER BY DVNUM"));
    QStringList out;
    while (q.next())
        out << q[0].toString() + QLatin1Char('|') + q[1].toString();
    return out;
}

inline QStringList vouchers(const QString &databaseFile)
{
    fb::Database db;
    db.attach(databaseFile, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    return vouchers(db);
}

// Restores the backup file into a new database file with gbak (the embedded engine), independently
// of the program; returns gbak's output when it fails.
inline QString gbakRestore(const QString &backupFile, const QString &databaseFile)
{
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), backupFile, databaseFile, QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA")});
    if (!gbak.waitForFinished(120000) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        return QStringLiteral("gbak failed: ") + QString::fromLocal8Bit(gbak.readAll()) + gbak.errorString();
    return {};
}

inline QStringList logLines(QWidget &window)
{
    return window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n'));
}

} // namespace backuptest

// Lets the window's run go to its end, the window's events processed meanwhile.
#define WAIT_FOR_RUN(window) QTRY_VERIFY_WITH_TIMEOUT(!(window).isRunning(), 120000)
