// Program distribution through the database: the upload of the running program (signed) and the
// update check, which replaces a copy of a small executable in a temporary folder.
#include "TestDatabase.h"
#include "core/ReleaseKey.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "shell/Distribution.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace shell::distribution;
namespace release = core::release;

namespace {

// Two real executables with different bytes and exit codes (0 and 1), so a replaced program file
// can be told apart both by content and by running it.
const QString kTrue = QStringLiteral("/bin/true");     // the running build's program file
const QString kFalse = QStringLiteral("/bin/false");   // the newer build's

// Stops the whole run with qFatal when the file cannot be opened, instead of returning empty bytes
// that could compare equal to something.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Also fatal on a short write, so a key file is never left half written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The rows of PROGRAMS as "NAME build size" and of FILES as "FILENAME FILEPATH".
QStringList storedRows(fb::Database &db)
{
    // Both tables are read in one transaction. Ordering by NAME and FILEDATE, then by FILENAME,
    // makes the list stable, so before and after snapshots can be compared directly; PROGRAMS rows
    // always come before FILES rows.
    fb::Transaction tr(db);
    tr.start();
    QStringList rows;
    fb::Query p(tr, QStringLiteral("SELECT NAME, FILEDATE, BIN FROM PROGRAMS ORDER BY NAME, FILEDATE"));
    while (p.next())
        rows << QStringLiteral("%1 %2 %3").arg(p[0].toString()).arg(p[1].toInt()).arg(p[2].toBytes().size());
    fb::Query f(tr, QStringLiteral("SELECT FILENAME, FILEPATH FROM FILES ORDER BY FILENAME"));
    while (f.next())
        rows << QStringLiteral("%1 %2").arg(f[0].toString(), f[1].toString());
    return rows;
}

// Runs `check` as an account that cannot write a folder it does not own: the test runs as root
// in CI, for whom no permission bit forbids anything. Returns the check's result.
bool unprivileged(const std::function<bool()> &check)
{
    // A non-root account is already bound by the folder's permission bits, so the check runs in
    // this process.
    if (::geteuid() != 0)
        return check();
    // As root, the check runs in a forked child that drops its privileges first, so the parent
    // keeps root for later tests.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is changed before the user, because after setuid the process may no longer
        // change its group; if either call fails the check is not run and the child reports
        // failure.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    // The parent waits for the child; a child ended by a signal, or by a non-zero exit, counts as
    // false.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A key pair is generated once for all tests, and its PEM files are written into m_keys, which
// lives as long as the test object.
class TestShellDistribution : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    QTemporaryDir m_keys;
    release::KeyPair m_pair;
    QString m_privatePath;
    QString m_publicPath;

    fb::Database &db() { return m_t->db(); }

    // Each statement runs in its own committed transaction, so its rows are visible to the
    // transactions that upload() and check() open later.
    void exec(const QString &sql, const fb::Params &params = {})
    {
        fb::Transaction tr(db());
        tr.start();
        tr.execute(sql, params);
        tr.commit();
    }

    // A stored program row and, unless `signature` is empty, its signature row.
    void store(const QString &name, qint64 build, const QByteArray &bytes, const QByteArray &signature)
    {
        // FILEDATE holds the build number. The signature row is named after the program with
        // ".SIG" added and keeps the build as text in FILEPATH: store("X", 549, …) adds FILES row
        // "X.SIG", "549".
        exec(QStringLiteral("INSERT INTO PROGRAMS (NAME, BIN, FILEDATE) VALUES (?, ?, ?)"), {name, bytes, build});
        if (!signature.isEmpty())
            exec(QStringLiteral("INSERT INTO FILES (FILENAME, FILEPATH, DATA) VALUES (?, ?, ?)"),
                 {name + QStringLiteral(".SIG"), QString::number(build), signature});
    }

    // Commits whether or not the upload happened; the result says whether a new row was written.
    bool upload(const QString &programPath, int build, const QString &keyPath)
    {
        fb::Transaction tr(db());
        tr.start();
        const bool done = uploadProgram(tr, {programPath, build, keyPath});
        tr.commit();
        return done;
    }

    // Opens, runs and commits a transaction of its own, so each check sees the rows the test
    // stored before it.
    UpdateResult check(const QString &programPath, int build, const QString &publicKeyPath)
    {
        fb::Transaction tr(db());
        tr.start();
        const UpdateResult result = checkForUpdate(tr, programPath, build, publicKeyPath);
        tr.commit();
        return result;
    }

private slots:
    // The key file names come from the release namespace's constants, so the paths match the names
    // the distribution code would use.
    void initTestCase()
    {
        m_t = std::make_unique<TestDatabase>(TestDatabase::FullSchema);
        m_pair = release::generateKeyPair();
        m_privatePath = m_keys.filePath(QLatin1String(release::kPrivateKeyFile));
        m_publicPath = m_keys.filePath(QLatin1String(release::kPublicKeyFile));
        writeFile(m_privatePath, m_pair.privatePem);
        writeFile(m_publicPath, m_pair.publicPem);
    }
    void cleanupTestCase() { m_t.reset(); }
    // Both tables are emptied so each test starts with no stored program and no signature.
    void init()
    {
        exec(QStringLiteral("DELETE FROM PROGRAMS"));
        exec(QStringLiteral("DELETE FROM FILES"));
    }

    // A signature binds the program name, the build, the bytes and the key. Changing any one of
    // them fails verification: another name, build 551, one bit flipped at byte 100, another key
    // pair, or bytes that are not a key. Signing with the public PEM throws ReleaseKeyError.
    void signatures()
    {
        const QByteArray bytes = readAll(kTrue);
        const QByteArray sig = release::sign(m_pair.privatePem, QStringLiteral("PAYTROVE"), 550, bytes);
        QVERIFY(release::verify(m_pair.publicPem, QStringLiteral("PAYTROVE"), 550, bytes, sig));
        QVERIFY(!release::verify(m_pair.publicPem, QStringLiteral("TROVELIST"), 550, bytes, sig));
        QVERIFY(!release::verify(m_pair.publicPem, QStringLiteral("PAYTROVE"), 551, bytes, sig));
        QByteArray tampered = bytes;
        tampered[100] = char(tampered[100] ^ 1);
        QVERIFY(!release::verify(m_pair.publicPem, QStringLiteral("PAYTROVE"), 550, tampered, sig));
        const release::KeyPair other = release::generateKeyPair();
        QVERIFY(!release::verify(other.publicPem, QStringLiteral("PAYTROVE"), 550, bytes, sig));
        QVERIFY(!release::verify(QByteArrayLiteral("not a key"), QStringLiteral("PAYTROVE"), 550, bytes, sig));
        QVERIFY_THROWS_EXCEPTION(release::ReleaseKeyError,
                                 release::sign(m_pair.publicPem, QStringLiteral("PAYTROVE"), 550, bytes));
    }

    // Build 550 is uploaded only when no row exists or the stored build is lower; a stored
    // 20240131 is expected to count as older.
    void upload_data()
    {
        QTest::addColumn<int>("stored");   // -1: no row
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("no row") << -1 << true;
        QTest::newRow("older 549") << 549 << true;
        QTest::newRow("equal 550") << 550 << false;
        QTest::newRow("newer 551") << 551 << false;
        QTest::newRow("a date 20240131 counts as 0") << 20240131 << true;
    }
    void upload()
    {
        QFETCH(int, stored);
        QFETCH(bool, uploaded);
        // The copy's file name is what the upload is expected to derive the stored NAME from,
        // upper-cased.
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Paytrove"));
        QVERIFY(QFile::copy(kTrue, program));
        const QByteArray old = readAll(kFalse);
        // The existing row holds the other executable and a dummy signature, so a replacement
        // shows up in both size and content.
        if (stored >= 0)
            store(QStringLiteral("PAYTROVE"), stored, old, QByteArrayLiteral("old signature"));
        const QStringList before = storedRows(db());

        QCOMPARE(this->upload(program, 550, m_privatePath), uploaded);
        // A refused upload must leave both tables exactly as they were.
        if (!uploaded) {
            QCOMPARE(storedRows(db()), before);
            return;
        }
        const QByteArray bytes = readAll(kTrue);
        // Exactly one program row and one signature row remain, so the older ones were replaced,
        // not added to.
        QCOMPARE(storedRows(db()), QStringList({QStringLiteral("PAYTROVE 550 %1").arg(bytes.size()),
                                                QStringLiteral("PAYTROVE.SIG 550")}));
        fb::Transaction tr(db());
        tr.start();
        QList<fb::Value> bin, sig;
        QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT BIN FROM PROGRAMS"), {}, bin));
        QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT DATA FROM FILES"), {}, sig));
        QCOMPARE(bin[0].toBytes(), bytes);
        // The stored signature must verify for the same name and build 550 against the public key.
        QVERIFY(release::verify(m_pair.publicPem, QStringLiteral("PAYTROVE"), 550, bytes, sig[0].toBytes()));
    }

    // The stored row has no signature, since an empty signature skips the FILES insert. An empty
    // key path must throw a DistributionError whose message names RELEASEKEY, and nothing may
    // change.
    void uploadWithoutKeyRefuses()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Paytrove"));
        QVERIFY(QFile::copy(kTrue, program));
        store(QStringLiteral("PAYTROVE"), 549, readAll(kFalse), {});
        const QStringList before = storedRows(db());
        try {
            upload(program, 550, {});
            QFAIL("uploaded without a release key");
        } catch (const DistributionError &e) {
            QVERIFY2(e.message().contains(QLatin1String("RELEASEKEY")), qPrintable(e.message()));
        }
        QCOMPARE(storedRows(db()), before);
    }

    // The insert of the new row fails after the old row was deleted: the transaction rolls back
    // and the stored program is the one that was there.
    void failedInsertRollsBack()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Paytrove"));
        QVERIFY(QFile::copy(kTrue, program));
        const QByteArray old = readAll(kFalse);
        store(QStringLiteral("PAYTROVE"), 549, old, QByteArrayLiteral("old signature"));
        const QStringList before = storedRows(db());
        // The trigger makes every insert into PROGRAMS raise this exception, so uploadProgram
        // fails after its delete has already run in the same transaction.
        exec(QStringLiteral("CREATE EXCEPTION E_NO_PROGRAMS 'programs are read-only here'"));
        exec(QStringLiteral("CREATE TRIGGER T_NO_PROGRAMS FOR PROGRAMS BEFORE INSERT AS "
                            "BEGIN EXCEPTION E_NO_PROGRAMS; END"));
        {
            fb::Transaction tr(db());
            tr.start();
            try {
                uploadProgram(tr, {program, 550, m_privatePath});
                QFAIL("the insert did not fail");
            } catch (const fb::Error &e) {
                QVERIFY2(e.text().contains(QLatin1String("programs are read-only here")), qPrintable(e.text()));
            }
            // The rollback undoes the delete; the trigger and exception are dropped afterwards so
            // later tests can insert programs again.
            tr.rollback();
        }
        exec(QStringLiteral("DROP TRIGGER T_NO_PROGRAMS"));
        exec(QStringLiteral("DROP EXCEPTION E_NO_PROGRAMS"));
        QCOMPARE(storedRows(db()), before);
        fb::Transaction tr(db());
        tr.start();
        QList<fb::Value> bin;
        QVERIFY(fb::selectOne(tr, QStringLiteral("SELECT BIN FROM PROGRAMS"), {}, bin));
        QCOMPARE(bin[0].toBytes(), old);
    }

    // The running build is 548 throughout. A stored value of 0 means no row at all, and a
    // signedBuild that differs from stored means the signature was made for another build than the
    // row claims.
    void updateCheck_data()
    {
        QTest::addColumn<qint64>("stored");         // FILEDATE; 0: no row
        QTest::addColumn<QString>("signedName");    // empty: no signature row
        QTest::addColumn<qint64>("signedBuild");
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<bool>("publicKey");
        QTest::addColumn<int>("result");
        const int updated = int(UpdateResult::Updated), notSigned = int(UpdateResult::NotSigned),
                  upToDate = int(UpdateResult::UpToDate), noKey = int(UpdateResult::NoPublicKey);
        QTest::newRow("signed newer build") << qint64(550) << "PAYTROVE" << qint64(550) << false << true << updated;
        QTest::newRow("tampered byte") << qint64(550) << "PAYTROVE" << qint64(550) << true << true << notSigned;
        QTest::newRow("no signature") << qint64(550) << "" << qint64(0) << false << true << notSigned;
        QTest::newRow("signed for another build") << qint64(550) << "PAYTROVE" << qint64(549) << false << true
                                                  << notSigned;
        QTest::newRow("signed for another name") << qint64(550) << "TROVELIST" << qint64(550) << false << true
                                                 << notSigned;
        QTest::newRow("older build said to be newer") << qint64(560) << "PAYTROVE" << qint64(540) << false
                                                      << true << notSigned;
        QTest::newRow("stored older build") << qint64(547) << "PAYTROVE" << qint64(547) << false << true
                                            << upToDate;
        QTest::newRow("same build") << qint64(548) << "PAYTROVE" << qint64(548) << false << true << upToDate;
        QTest::newRow("nothing stored") << qint64(0) << "" << qint64(0) << false << true << upToDate;
        QTest::newRow("no public key") << qint64(550) << "PAYTROVE" << qint64(550) << false << false << noKey;
    }
    void updateCheck()
    {
        QFETCH(qint64, stored);
        QFETCH(QString, signedName);
        QFETCH(qint64, signedBuild);
        QFETCH(bool, tamper);
        QFETCH(bool, publicKey);
        QFETCH(int, result);

        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Paytrove"));
        QVERIFY(QFile::copy(kTrue, program));
        const QByteArray running = readAll(kTrue);
        const QByteArray newer = readAll(kFalse);
        if (stored > 0) {
            QByteArray bin = newer;
            // The signature is always made over the untampered bytes, so flipping bit 0x20 of the
            // middle byte in the stored copy breaks only the match.
            const QByteArray sig = signedName.isEmpty()
                                       ? QByteArray()
                                       : release::sign(m_pair.privatePem, signedName, signedBuild, newer);
            if (tamper)
                bin[bin.size() / 2] = char(bin[bin.size() / 2] ^ 0x20);
            // The row is stored without a signature, and the signature row is added under the
            // stored build rather than signedBuild. That is how "older build said to be newer"
            // (stored 560, signed 540) must come out NotSigned.
            store(QStringLiteral("PAYTROVE"), stored, bin, {});
            if (!sig.isEmpty())
                exec(QStringLiteral("INSERT INTO FILES (FILENAME, FILEPATH, DATA) VALUES (?, ?, ?)"),
                     {QStringLiteral("PAYTROVE.SIG"), QString::number(stored), sig});
        }
        // Without a public key, the path points to a file that does not exist in the temporary
        // folder.
        const QString keyPath = publicKey ? m_publicPath : dir.filePath(QStringLiteral("release-key.pub"));

        QCOMPARE(int(check(program, 548, keyPath)), result);
        // After an update the folder holds the new program under the old name and the running one
        // kept as the name, a blank and 548. Both have the same permissions, and the new file is
        // executable.
        if (result == int(UpdateResult::Updated)) {
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList({QStringLiteral("Paytrove"), QStringLiteral("Paytrove 548")}));
            QCOMPARE(readAll(program), newer);
            QCOMPARE(readAll(program + QStringLiteral(" 548")), running);
            QVERIFY(QFileInfo(program).isExecutable());
            QCOMPARE(QFile::permissions(program), QFile::permissions(program + QStringLiteral(" 548")));
            QProcess run;
            run.start(program, {});
            QVERIFY(run.waitForFinished());
            QCOMPARE(run.exitCode(), 1);   // the new program file runs: /bin/false
        } else {
            // In every other outcome the folder holds only the original file, with its bytes
            // unchanged.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Paytrove")}));
            QCOMPARE(readAll(program), running);
        }
    }

    // The user-facing text is pinned word for word.
    void notSignedMessageIsOneSentence()
    {
        QCOMPARE(kNotSigned, QStringLiteral("The program stored in the database is not signed by this "
                                            "installation's release key; it was not installed."));
    }

    // A program file under another name neither uploads over nor fetches the row of another name.
    void otherNameIsSeparate()
    {
        // A row stored under one name is not offered to a file of another name, so the check is
        // UpToDate even though build 551 is stored.
        QTemporaryDir dir;
        const QString trovelist = dir.filePath(QStringLiteral("Trovelist"));
        QVERIFY(QFile::copy(kTrue, trovelist));
        const QByteArray newer = readAll(kFalse);
        store(QStringLiteral("PAYTROVE"), 551,
              newer, release::sign(m_pair.privatePem, QStringLiteral("PAYTROVE"), 551, newer));

        QCOMPARE(check(trovelist, 548, m_publicPath), UpdateResult::UpToDate);
        QCOMPARE(readAll(trovelist), readAll(kTrue));

        // The upload adds rows under the second name beside the first name's rows rather than
        // replacing them.
        QVERIFY(upload(trovelist, 550, m_privatePath));
        const int trueSize = int(readAll(kTrue).size());
        QCOMPARE(storedRows(db()), QStringList({QStringLiteral("PAYTROVE 551 %1").arg(newer.size()),
                                                QStringLiteral("TROVELIST 550 %1").arg(trueSize),
                                                QStringLiteral("PAYTROVE.SIG 551"),
                                                QStringLiteral("TROVELIST.SIG 550")}));
    }

    // A folder the user cannot write: the replacement says so and changes nothing.
    void readOnlyFolderChangesNothing()
    {
        // The folder is made read-and-execute only for everyone. unprivileged() then runs the
        // replacement as an account that cannot write there, and the refusal counts only if its
        // message says the file cannot be written.
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Paytrove"));
        QVERIFY(QFile::copy(kTrue, program));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QByteArray newer = readAll(kFalse);
        const bool refused = unprivileged([&] {
            try {
                replaceProgramFile(program, 548, newer);
                return false;
            } catch (const DistributionError &e) {
                return e.message().contains(QLatin1String("cannot be written"));
            }
        });
        // Write permission is restored before QVERIFY, because a failing QVERIFY returns at once
        // and the temporary folder could then not be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(refused);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Paytrove")}));
        QCOMPARE(readAll(program), readAll(kTrue));
    }

    // An earlier update left "<name> <build>" behind: it is replaced, the program still updated.
    void earlierKeptFileIsReplaced()
    {
        // A stale file already named like the kept copy is overwritten with the running program's
        // bytes, and the program itself still becomes the new one.
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Paytrove"));
        QVERIFY(QFile::copy(kTrue, program));
        writeFile(program + QStringLiteral(" 548"), QByteArrayLiteral("stale"));
        replaceProgramFile(program, 548, readAll(kFalse));
        QCOMPARE(readAll(program), readAll(kFalse));
        QCOMPARE(readAll(program + QStringLiteral(" 548")), readAll(kTrue));
    }
};

QTEST_GUILESS_MAIN(TestShellDistribution)
#include "tst_shell_distribution.moc"
