#pragma once
// Shared by the backup and restore tests: known rows to back up, and the independent check of a
// backup file with the gbak tool.
#include "admin/DatabaseBackup.h"
#include "admin/TfrmBackup.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/FileDialog.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QtTest>

namespace backuptest {

// The program's data module logged in to the database as the login dialog does, in the settings
// file the test set up, with the upgrade levels recorded as done.
inline std::unique_ptr<data::TDataModule1> logIn(const QString &databaseName, const QString &user,
                                                 const QString &password)
{
    data::Settings::write(data::settings::kDbName, databaseName);
    data::Settings::write(data::settings::kUpgradeLevel, 7);
    auto dm = std::make_unique<data::TDataModule1>();
    dm->setParams(user, password);
    dm->setConnected(true);
    return dm;
}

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

// Lets the window's run go to its end, the window's events processed meanwhile.
#define WAIT_FOR_RUN(window) QTRY_VERIFY_WITH_TIMEOUT(!(window).isRunning(), 120000)

// Backs the database up into `file` through the backup window, as a user does.
inline void backUp(fb::Database &db, const QString &file)
{
    admin::TfrmBackup w(db);
    w.show();
    ui::FileDialog::setNextAnswer(file);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    WAIT_FOR_RUN(w);
}

} // namespace backuptest
