// Every path that writes, run through the program's units by the office's staff accounts (the
// treasurer and a clerk, through the local server), not by SYSDBA: a right the grants forget
// shows here as the server's "no permission" text.
#include "StaffAccounts.h"
#include "StaffWritePaths.h"
#include "TestDatabase.h"
#include "../db/DataModuleFixture.h"
#include "../db/SchemaProbe.h"
#include "data/SchemaSteps.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace checkstest;


class TestStaffWrites : public QObject {
    Q_OBJECT
private slots:
    void everyWritePathAsStaff_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("treasurer") << int(StaffAccounts::Treasurer);
        QTest::newRow("clerk") << int(StaffAccounts::Clerk);
    }
    void everyWritePathAsStaff()
    {
        QFETCH(int, role);
        ServerDatabase server(TestDatabase::FullSchema);
        StaffAccounts staff;
        {
            auto admin = server.connect();
            QCOMPARE(probe::schemaDifferences(*admin), QStringList());
            staff.addProgramUsers(*admin);
            staffwrites::prepareWritePaths(*admin);
        }
        QTemporaryDir dir;
        auto db = staff.connect(server.name(), StaffAccounts::Role(role));
        const QString failure = staffwrites::runWritePaths(*db, dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(StaffAccounts::roleName(StaffAccounts::Role(role)) + QStringLiteral(", ") + failure));
        auto admin = server.connect();
        QCOMPARE(count(*admin, "ADA"), 2);
        QCOMPARE(count(*admin, "CHECKS"), 3);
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
