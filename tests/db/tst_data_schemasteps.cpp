// The project's own schema steps: recorded in the database, run whole or not at all, only by an
// account with the rights; and the levels stopping unrecorded on a failure other than a change
// already in place.
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "data/Config.h"
#include "data/SchemaSteps.h"
#include "data/SchemaUpgrade.h"
#include "fb/Statement.h"
#include <QtTest>

using data::SchemaStep;

namespace {

int recordedStep(fb::Database &db)
{
    fb::Transaction tr(db);
    tr.start();
    return data::recordedSchemaStep(tr);
}

bool tableExists(fb::Database &db, const QString &table)
{
    fb::Transaction tr(db);
    tr.start();
    QList<fb::Value> row;
    return fb::selectOne(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {table}, row);
}

} // namespace

class TestSchemaSteps : public QObject {
    Q_OBJECT
private slots:
    void stepNumbersAscendAndAreUnique();
    void newDatabasesAreAtTheLastStep();
    void aFailingStepIsRolledBackWholeAndNotRecorded();
    void aStepRunsOnce();
    void aStaffAccountChangesNothingAndIsTold();
    void everySequenceIsUsableByAStaffAccount();
    void aStaffFirstLoginToABaseDatabaseRecordsNothing();
    void aFreshWorkstationOnAnUpToDateDatabaseRunsNoLevel();
    void alreadyInPlaceTellsExistingObjectsFromMissingRights();
};

void TestSchemaSteps::stepNumbersAscendAndAreUnique()
{
    const auto &steps = data::schemaSteps();
    QVERIFY(!steps.isEmpty());
    QCOMPARE(steps.first().number, 1);
    for (int i = 1; i < steps.size(); ++i)
        QVERIFY2(steps[i].number > steps[i - 1].number, qPrintable(steps[i].name));
    for (const SchemaStep &s : steps) {
        QVERIFY(!s.name.isEmpty());
        QVERIFY(!s.statements.isEmpty());
    }
    QCOMPARE(data::lastSchemaStep(), steps.last().number);
}

void TestSchemaSteps::newDatabasesAreAtTheLastStep()
{
    TestDatabase full(TestDatabase::FullSchema);
    QCOMPARE(recordedStep(full.db()), data::lastSchemaStep());
    TestDatabase base(TestDatabase::BaseSchema);
    QCOMPARE(recordedStep(base.db()), 0);
}

void TestSchemaSteps::aFailingStepIsRolledBackWholeAndNotRecorded()
{
    TestDatabase t(TestDatabase::FullSchema);
    const int last = data::lastSchemaStep();
    const QList<SchemaStep> steps = data::schemaSteps() + QList<SchemaStep>{
        {last + 1, QStringLiteral("first extra"), {QStringLiteral("CREATE TABLE XSTEP_A (ID INTEGER)")}},
        {last + 2, QStringLiteral("second extra"), {
            QStringLiteral("CREATE TABLE XSTEP_B (ID INTEGER)"),
            QStringLiteral("ALTER TABLE NO_SUCH_TABLE ADD X INTEGER"),
        }},
    };
    try {
        data::runSchemaSteps(t.db(), steps);
        QFAIL("a failing step passed");
    } catch (const data::SchemaStepError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("second extra")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("NO_SUCH_TABLE")), qPrintable(e.text()));
    }
    QCOMPARE(recordedStep(t.db()), last + 1);
    QVERIFY(tableExists(t.db(), QStringLiteral("XSTEP_A")));
    QVERIFY(!tableExists(t.db(), QStringLiteral("XSTEP_B")));
}

void TestSchemaSteps::aStepRunsOnce()
{
    TestDatabase t(TestDatabase::FullSchema);
    const int last = data::lastSchemaStep();
    // Not safe to run twice: a second run would fail.
    const QList<SchemaStep> steps = data::schemaSteps() + QList<SchemaStep>{
        {last + 1, QStringLiteral("extra"), {QStringLiteral("CREATE TABLE XSTEP_ONCE (ID INTEGER)")}},
    };
    QCOMPARE(data::runSchemaSteps(t.db(), steps), 1);
    QCOMPARE(data::runSchemaSteps(t.db(), steps), 0);
    auto other = t.connect();
    QCOMPARE(data::runSchemaSteps(*other, steps), 0);
    QCOMPARE(recordedStep(t.db()), last + 1);
}

void TestSchemaSteps::aStaffAccountChangesNothingAndIsTold()
{
    TestDatabase t(TestDatabase::FullSchema);
    const int last = data::lastSchemaStep();
    const QList<SchemaStep> steps = data::schemaSteps() + QList<SchemaStep>{
        {last + 1, QStringLiteral("extra"), {QStringLiteral("CREATE TABLE XSTEP_STAFF (ID INTEGER)")}},
    };
    auto clerk = t.connect(QStringLiteral("CLERK"));
    try {
        data::runSchemaSteps(*clerk, steps);
        QFAIL("a staff account ran a step");
    } catch (const data::SchemaStepError &e) {
        QCOMPARE(e.text(), data::kNeedsAdministrator);
    }
    QCOMPARE(recordedStep(t.db()), last);
    QVERIFY(!tableExists(t.db(), QStringLiteral("XSTEP_STAFF")));
    // Nothing to do: no rights needed.
    QCOMPARE(data::runSchemaSteps(*clerk), 0);
}

void TestSchemaSteps::everySequenceIsUsableByAStaffAccount()
{
    TestDatabase t(TestDatabase::FullSchema);
    QStringList sequences;
    {
        fb::Transaction tr(t.db());
        tr.start();
        fb::Query q(tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (q.next())
            sequences << q[0].toString();
    }
    QVERIFY(sequences.contains(QStringLiteral("ADANUM_GENR")));
    QVERIFY(sequences.contains(QStringLiteral("ADVICENUM_GENR1")));
    auto clerk = t.connect(QStringLiteral("CLERK"));
    fb::Transaction tr(*clerk);
    tr.start();
    for (const QString &seq : sequences) {
        try {
            tr.nextValue(seq);
        } catch (const fb::Error &e) {
            QFAIL(qPrintable(seq + QStringLiteral(": ") + e.text()));
        }
    }
}

void TestSchemaSteps::aStaffFirstLoginToABaseDatabaseRecordsNothing()
{
    TestDatabase t(TestDatabase::BaseSchema);
    const QString path = t.path();
    Workstation ws(path);
    const QStringList errors = login(QStringLiteral("CLERK"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(data::kNeedsAdministrator), qPrintable(errors[0]));
    QCOMPARE(ws.level(), 0);
    QVERIFY(!tableExists(t.db(), QStringLiteral("BOOKLETS")));
    QVERIFY(!tableExists(t.db(), QStringLiteral("ADA")));
    QCOMPARE(recordedStep(t.db()), 0);

    // The administrator's login then brings it all the way, and the clerk's next login is quiet.
    QCOMPARE(login(QStringLiteral("SYSDBA")), QStringList());
    QCOMPARE(ws.level(), data::lastUpgradeLevel());
    QVERIFY(tableExists(t.db(), QStringLiteral("BOOKLETS")));
    QCOMPARE(recordedStep(t.db()), data::lastSchemaStep());
    QCOMPARE(login(QStringLiteral("CLERK")), QStringList());
}

void TestSchemaSteps::aFreshWorkstationOnAnUpToDateDatabaseRunsNoLevel()
{
    TestDatabase t(TestDatabase::FullSchema);
    Workstation ws(t.path());
    QCOMPARE(ws.level(), 0);
    QCOMPARE(login(QStringLiteral("CLERK")), QStringList());
    QCOMPARE(ws.level(), data::lastUpgradeLevel());
}

void TestSchemaSteps::alreadyInPlaceTellsExistingObjectsFromMissingRights()
{
    TestDatabase t(TestDatabase::FullSchema);
    struct Case { const char *user; const char *sql; bool inPlace; };
    const Case cases[] = {
        {"SYSDBA", "CREATE TABLE CHECKFIELDS (FIELDNAME CHAR(50))", true},
        {"SYSDBA", "ALTER TABLE CHECKS ADD GROSS NUMERIC(18,2)", true},
        {"SYSDBA", "CREATE SEQUENCE ADVICENUM_GENR1", true},
        {"SYSDBA", "CREATE INDEX CHECKS_CHECKDATE ON CHECKS (CHECKDATE, CHECKNUM)", true},
        {"SYSDBA", "ALTER TABLE CHECKS ALTER SIG1POS TYPE CHAR(100)", true},
        {"SYSDBA", "ALTER TABLE BANK DROP CONSTRAINT INTEG_140", true},
        {"SYSDBA", "ALTER TABLE NO_SUCH_TABLE ADD X INTEGER", false},
        {"CLERK", "ALTER TABLE CHECKS ADD NEWCOLUMN INTEGER", false},
        {"CLERK", "ALTER TABLE CHECKS ADD GROSS NUMERIC(18,2)", false},
        {"CLERK", "CREATE TABLE XNEW (ID INTEGER)", false},
    };
    for (const Case &c : cases) {
        auto db = t.connect(QString::fromLatin1(c.user));
        fb::Transaction tr(*db);
        tr.start();
        try {
            tr.execute(QString::fromLatin1(c.sql));
            QFAIL(c.sql);
        } catch (const fb::Error &e) {
            QVERIFY2(data::alreadyInPlace(e) == c.inPlace, qPrintable(QString::fromLatin1(c.sql) + QLatin1Char(' ') + e.text()));
        }
    }
}

QTEST_GUILESS_MAIN(TestSchemaSteps)
#include "tst_data_schemasteps.moc"
