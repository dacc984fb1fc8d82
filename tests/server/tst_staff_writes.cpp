// Every path that writes, run through the program's units by the office's staff accounts (the
// treasurer and a clerk, through the local server), not by SYSDBA: a right the grants forget
// shows here as the server's "no permission" text.
#include "StaffAccounts.h"
#include "StaffWritePaths.h"
#include "TestDatabase.h"
#include "../db/DataModuleFixture.h"
#include "../db/SchemaProbe.h"
#include "data/DatabaseSetup.h"
#include "data/SchemaSteps.h"
#include "data/SecureMode.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace checkstest;


class TestStaffWrites : public QObject {
    Q_OBJECT
private slots:
    // Every path as the treasurer and as a clerk, on an open database and on a secure one (the
    // account attached with its SQL role): each works (the clerk refused only the treasurer's
    // paths on a secure one) and leaves exactly its audit rows under the account's name and role.
    void everyWritePathAsStaff_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("secure");
        QTest::newRow("treasurer") << int(StaffAccounts::Treasurer) << false;
        QTest::newRow("clerk") << int(StaffAccounts::Clerk) << false;
        QTest::newRow("treasurer, secure") << int(StaffAccounts::Treasurer) << true;
        QTest::newRow("clerk, secure") << int(StaffAccounts::Clerk) << true;
    }
    void everyWritePathAsStaff()
    {
        QFETCH(int, role);
        QFETCH(bool, secure);
        const auto r = StaffAccounts::Role(role);
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            QCOMPARE(probe::schemaDifferences(*admin), QStringList());
            staff.addProgramUsers(*admin);
            staffwrites::prepareWritePaths(*admin);
        }
        QString sqlRole;
        if (secure) {
            data::secureDatabase(server.name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword());
            sqlRole = QString::fromLatin1(r == StaffAccounts::Treasurer ? data::secure::kTreasurerRole
                                                                        : data::secure::kClerkRole);
        }
        QTemporaryDir dir;
        auto db = staff.connect(server.name(), r, sqlRole);
        const staffwrites::Writer who{staff.user(r), sqlRole.isEmpty() ? QStringLiteral("NONE") : sqlRole};
        const QString failure = staffwrites::runWritePaths(*db, dir.path(), secure && r == StaffAccounts::Clerk, who);
        QVERIFY2(failure.isEmpty(), qPrintable(StaffAccounts::roleName(r) + QStringLiteral(", ") + failure));
        auto admin = server.connect();
        QCOMPARE(count(*admin, "ADA"), 2);
        QCOMPARE(count(*admin, "CHECKS"), 4);
        QCOMPARE(count(*admin, "RECONCERTS"), 1);
    }

    // A staff account's first login to a database at its base tables creates nothing and records
    // nothing, and is told to have the administrator log in once.
    void firstLoginAsClerkToABaseDatabase();
};

void TestStaffWrites::firstLoginAsClerkToABaseDatabase()
{
    ServerDatabase server(TestDatabase::BaseSchema);
    StaffAccounts staff;
    const QString clerk = staff.user(StaffAccounts::Clerk);
    const QString password = staff.password(StaffAccounts::Clerk);
    const auto tables = [&] {
        auto admin = server.connect();
        return probe::userTables(*admin);
    };
    const QStringList before = tables();

    Workstation ws(server.name());
    const QStringList errors = login(clerk, password);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(data::kNeedsAdministrator), qPrintable(errors[0]));
    QCOMPARE(ws.level(), 0);
    QCOMPARE(tables(), before);

    // The administrator's login brings it up to date; the clerk's next login is quiet.
    QCOMPARE(login(QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword()), QStringList());
    {
        auto admin = server.connect();
        QCOMPARE(probe::schemaDifferences(*admin), QStringList());
    }
    Workstation fresh(server.name());
    QCOMPARE(login(clerk, password), QStringList());
    QCOMPARE(fresh.level(), 7);
}

QTEST_GUILESS_MAIN(TestStaffWrites)
#include "tst_staff_writes.moc"
