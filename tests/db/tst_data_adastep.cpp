// The project's schema step for ADAs on an office database at the step before it: the ADA columns
// of the cancellation and the responsibility center, and the Report of ADA Issued given to the roles
// that see the Report of Checks Issued.
#include "TestDatabase.h"
#include "checks/AdaIssue.h"
#include "data/Config.h"
#include "data/DatabaseSetup.h"
#include "data/SchemaSteps.h"
#include "shell/RoleApplication.h"
#include "../db/tst_checks_fixture.h"
#include <QtTest>

using namespace checkstest;

class TestDataAdaStep : public QObject {
    Q_OBJECT

    static QStringList roleMap(fb::Database &db, const QString &role)
    {
        return admin::splitRoleMap(scalar(db, "SELECT ROLEMAP FROM ROLES WHERE ROLECODE = ?", {role}).toString());
    }

private slots:
    void officeDatabaseAtTheStepBefore()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        // The database as an office has it before the step: no such columns, step 1 recorded. The
        // audit trail's trigger on ADA reads the columns, so it goes first.
        exec(db, "DROP TRIGGER AUDIT_ADA");
        exec(db, "ALTER TABLE ADA DROP RESPCENTER, DROP CANCELREASON, DROP CANCELLEDBY, DROP CANCELLEDAT");
        exec(db, "UPDATE CONFIG SET PARAMVALUE = '1' WHERE PARAMNAME = ?", {QString::fromLatin1(data::kSchemaStepParam)});
        exec(db, "INSERT INTO ADA (ADANUM, PAYEE, AMOUNT) VALUES ('00001', 'JUAN CRUZ', 10.00)");
        const QString crlf = QStringLiteral("\r\n");
        exec(db, "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('ADMIN', ?)",
             {"Checks" + crlf + "Report of Checks Issued" + crlf + "About" + crlf});
        exec(db, "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('VIEWER', ?)", {"report of checks issued"});
        exec(db, "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('DEPOSITS', ?)", {"Bank Transactions" + crlf});

        // The steps up to this one (later steps' tables are in place already).
        QList<data::SchemaStep> upToAda;
        for (const data::SchemaStep &step : data::schemaSteps())
            if (step.number <= 2)
                upToAda << step;
        auto owner = t.connect();
        QCOMPARE(data::runSchemaSteps(*owner, upToAda), 1);

        QCOMPARE(roleMap(db, "ADMIN"),
                 (QStringList{"Checks", "Report of Checks Issued", "About", "", "Report of ADA Issued"}));
        QVERIFY(admin::mapHasLine(roleMap(db, "VIEWER"), "Report of ADA Issued"));
        QCOMPARE(roleMap(db, "DEPOSITS"), QStringList{"Bank Transactions"});
        // The ADA on file keeps its values; the new columns are empty.
        QCOMPARE(scalar(db, "SELECT PAYEE FROM ADA").toString(), QStringLiteral("JUAN CRUZ"));
        QVERIFY(scalar(db, "SELECT RESPCENTER FROM ADA").isNull());
        QVERIFY(scalar(db, "SELECT CANCELLEDAT FROM ADA").isNull());
        QCOMPARE(scalar(db, "SELECT COALESCE(STATUS, '') FROM ADA").toString(), QString());
        // The columns hold what the program writes.
        exec(db, "UPDATE ADA SET RESPCENTER = ?, CANCELREASON = ?, CANCELLEDBY = CURRENT_USER, "
                 "CANCELLEDAT = CURRENT_TIMESTAMP",
             {QString(60, 'R'), QString(200, 'x')});
        QCOMPARE(scalar(db, "SELECT CANCELREASON FROM ADA").toString().size(), 200);
    }

    // The step that records the payee line an ADA paid, on an office database at the step before:
    // the column is added, empty for the ADAs on file, whose cancellation gives back their payee's
    // lines paid without a check, as before; a new ADA records its line.
    void payeeLineStepOnAnOfficeDatabase()
    {
        TestDatabase t(TestDatabase::FullSchema);
        fb::Database &db = t.db();
        exec(db, "ALTER TABLE ADA DROP PAYEELINE");
        exec(db, "UPDATE CONFIG SET PARAMVALUE = '4' WHERE PARAMNAME = ?", {QString::fromLatin1(data::kSchemaStepParam)});
        addAccount(db, "LBP", "ACCT-1", "100", "50000.00");
        addVoucher(db, Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(db, "DV-M", 1, "ANA LIM", pesos("100.00"));
        addPayeeLine(db, "DV-M", 2, "BEN REYES", pesos("200.00"));
        addPayeeLine(db, "DV-M", 3, "BEN REYES", pesos("300.00"));
        // An ADA of before the step paid one line of BEN REYES; the voucher system marked the other.
        exec(db, "INSERT INTO ADA (ADANUM, PAYEE, AMOUNT, DVNUM, BANKCODE, ACCTNUM) "
                 "VALUES ('00001', 'BEN REYES', 200.00, 'DV-M', 'LBP', 'ACCT-1')");
        exec(db, "UPDATE DVPAYEES SET STATUS = 'PRINTED' WHERE LINENUM IN (2, 3)");

        QList<data::SchemaStep> upTo;
        for (const data::SchemaStep &step : data::schemaSteps())
            if (step.number <= 5)
                upTo << step;
        auto owner = t.connect();
        QCOMPARE(data::runSchemaSteps(*owner, upTo), 1);
        QVERIFY(scalar(*owner, "SELECT PAYEELINE FROM ADA").isNull());

        fb::Transaction tr(*owner);
        tr.start();
        checks::cancelAda(tr, "00001", "Spoiled");
        checks::AdaEntry a;
        a.adaNum = "00002";
        a.bankCode = "LBP";
        a.acctNum = "ACCT-1";
        a.adaDate = QDate(2024, 3, 5);
        a.payee = "BEN REYES";
        a.amount = pesos("300.00");
        a.dvNum = "DV-M";
        a.respCenter = "1011";
        a.payeeLine = 3;
        checks::saveAda(tr, a);
        tr.commit();
        QCOMPARE(scalar(*owner, "SELECT PAYEELINE FROM ADA WHERE ADANUM = '00002'").toInt(), 3);
        QCOMPARE(scalar(*owner, "SELECT LIST(LINENUM || ':' || COALESCE(TRIM(STATUS), '-'), ' ') FROM "
                            "(SELECT LINENUM, STATUS FROM DVPAYEES ORDER BY LINENUM)").toString(),
                 QStringLiteral("1:- 2:- 3:PRINTED"));
    }

    // A base database that only the report viewer has opened has no table ADA for the step; the
    // program creates the table later with the step's columns, and an ADA is stored and cancelled.
    void databaseWithoutTheTable()
    {
        TestDatabase t(TestDatabase::BaseSchema);
        QVERIFY(data::runSchemaSteps(t.db()) >= 2);
        QVERIFY(scalar(t.db(), "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADA'").isNull());

        data::upgradeToFullSchema(t.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        auto db = t.connect();
        exec(*db, "INSERT INTO ADA (ADANUM, PAYEE, DVNUM, REMARKS, RESPCENTER) VALUES (?, ?, ?, ?, ?)",
             {"00001", QString(500, 'P'), QString(60, 'D'), QString(500, 'R'), QString(60, 'C')});
        fb::Transaction tr(*db);
        tr.start();
        checks::cancelAda(tr, "00001", "Spoiled");
        tr.commit();
        QCOMPARE(scalar(*db, "SELECT STATUS FROM ADA").toString(), QStringLiteral("CANCELLED"));
    }
};

QTEST_GUILESS_MAIN(TestDataAdaStep)
#include "tst_data_adastep.moc"
