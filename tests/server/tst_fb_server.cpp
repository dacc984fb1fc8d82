#include "TestDatabase.h"
#include "fb/Statement.h"
#include <QtTest>

// The Firebird layer against the local server that scripts/test starts on 127.0.0.1.
class TestFbServer : public QObject {
    Q_OBJECT
private slots:
    void attachThroughServer();
    void wrongPasswordShowsServerText();
    void concurrentUpdateFailsAtOnce();
    void keptStatementsFollowMetadataChanges();
    void keptStatementsAreBounded();
};

namespace {

int scalarInt(fb::Database &db, const QString &sql)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, sql);
    q.next();
    const int n = q[0].toInt();
    tr.commit();
    return n;
}

void run(fb::Database &db, const QStringList &statements)
{
    fb::Transaction tr(db);
    tr.start();
    for (const QString &sql : statements)
        tr.execute(sql);
    tr.commit();
}

} // namespace

void TestFbServer::attachThroughServer()
{
    ServerDatabase s;
    QVERIFY(!fb::Database::isLocalName(s.name()));
    auto db = s.connect();
    QVERIFY(db->isConnected());
    QVERIFY(db->ping());
    fb::Transaction tr(*db);
    tr.start();
    tr.execute(QStringLiteral("INSERT INTO DV (DVNUM, PAYEE) VALUES (?, ?)"), {QStringLiteral("1"), QStringLiteral("PEÑA")});
    tr.commit();
    auto other = s.connect();
    fb::Transaction tr2(*other);
    tr2.start();
    fb::Query q(tr2, QStringLiteral("SELECT PAYEE FROM DV"));
    QVERIFY(q.next());
    QCOMPARE(q[0].toString(), QStringLiteral("PEÑA"));
}

void TestFbServer::wrongPasswordShowsServerText()
{
    ServerDatabase s;
    fb::Database db;
    try {
        db.attach(s.name(), QStringLiteral("SYSDBA"), s.sysdbaPassword() + QStringLiteral("-wrong"));
        QFAIL("attached with a wrong password");
    } catch (const fb::Error &e) {
        QVERIFY2(e.text().contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(e.text()));
    }
    QVERIFY(!db.isConnected());
}

void TestFbServer::concurrentUpdateFailsAtOnce()
{
    ServerDatabase s;
    auto a = s.connect();
    auto b = s.connect();
    {
        fb::Transaction tr(*a);
        tr.start();
        tr.execute(QStringLiteral("INSERT INTO DV (DVNUM, STATUS) VALUES ('1', 'APPROVED')"));
        tr.commit();
    }
    fb::Transaction ta(*a), tb(*b);
    ta.start();
    tb.start();
    QCOMPARE(ta.execute(QStringLiteral("UPDATE DV SET STATUS = 'CHECK_PRINTED' WHERE DVNUM = '1'")), 1);
    // The second workstation does not wait for the first: it fails with the server's text.
    try {
        tb.execute(QStringLiteral("UPDATE DV SET STATUS = 'PRINTED' WHERE DVNUM = '1'"));
        QFAIL("no conflict");
    } catch (const fb::Error &e) {
        QVERIFY2(e.text().contains(QStringLiteral("conflict"), Qt::CaseInsensitive), qPrintable(e.text()));
    }
}

// A workstation keeps the queries it prepared, never its writes: a trigger that another workstation
// (the administrator's, turning the audit trail on) adds or drops applies at once to the next write
// of the same text, and columns and indexes added and dropped meanwhile leave the kept queries
// working. A change of its own frees them.
void TestFbServer::keptStatementsFollowMetadataChanges()
{
    ServerDatabase s;
    auto station = s.connect();
    auto admin = s.connect();
    const QString insert = QStringLiteral("INSERT INTO DV (DVNUM, STATUS) VALUES (?, 'APPROVED')");
    const auto addVoucher = [&](const QString &number) {
        fb::Transaction tr(*station);
        tr.start();
        tr.execute(insert, {number});
        tr.commit();
    };
    addVoucher(QStringLiteral("1"));
    const QString vouchers = QStringLiteral("SELECT COUNT(*) FROM DV");
    QCOMPARE(scalarInt(*station, vouchers), 1);   // kept from here on

    run(*admin, {QStringLiteral("CREATE TABLE DVLOG (DVNUM CHAR(30))")});
    run(*admin, {QStringLiteral("CREATE TRIGGER DV_LOGGED FOR DV AFTER INSERT AS BEGIN "
                                "INSERT INTO DVLOG (DVNUM) VALUES (NEW.DVNUM); END")});
    addVoucher(QStringLiteral("2"));
    QCOMPARE(scalarInt(*station, QStringLiteral("SELECT COUNT(*) FROM DVLOG")), 1);
    QCOMPARE(scalarInt(*station, vouchers), 2);

    run(*admin, {QStringLiteral("DROP TRIGGER DV_LOGGED"), QStringLiteral("ALTER TABLE DV ADD KEPTTEST INTEGER"),
                 QStringLiteral("CREATE INDEX IX_DV_KEPTTEST ON DV (KEPTTEST)")});
    addVoucher(QStringLiteral("3"));
    QCOMPARE(scalarInt(*station, QStringLiteral("SELECT COUNT(*) FROM DVLOG")), 1);
    QCOMPARE(scalarInt(*station, QStringLiteral("SELECT COUNT(*) FROM DV WHERE KEPTTEST IS NULL")), 3);

    run(*station, {QStringLiteral("DROP INDEX IX_DV_KEPTTEST"), QStringLiteral("ALTER TABLE DV DROP KEPTTEST")});
    addVoucher(QStringLiteral("4"));
    QCOMPARE(scalarInt(*station, vouchers), 4);
}

// However many different statements a workstation runs, it keeps a bounded number prepared on
// the server.
void TestFbServer::keptStatementsAreBounded()
{
    ServerDatabase s;
    auto station = s.connect();
    for (int i = 0; i < 3 * fb::Database::kKeptStatements; ++i)
        scalarInt(*station, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i));
    const int prepared = scalarInt(*station, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS "
                                                           "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    QVERIFY2(prepared >= fb::Database::kKeptStatements && prepared <= fb::Database::kKeptStatements + 1,
             qPrintable(QString::number(prepared)));
}

QTEST_GUILESS_MAIN(TestFbServer)
#include "tst_fb_server.moc"
