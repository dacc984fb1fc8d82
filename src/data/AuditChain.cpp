/*
 * Seals AUDITLOG rows into a SHA-256 hash chain kept in AUDITCHAIN, and verifies that chain. A
 * seal first reads the sequence's last number in a short transaction of its own. A second
 * transaction then reads the chain's head, hashes each unsealed row up to that number in SEQNO
 * order onto the previous link, and inserts one link per row. An insert refused because another
 * seal wrote first is reported as kAuditSealBusy. Verification walks the links in LINKNO order
 * joined to their rows, recomputes each hash, and then checks each AUDITLOG row's transaction
 * against the seals whose range covers it. Both sides use linkHash and kRowColumns, so the hashed
 * form must stay identical between them.
 */
#include "data/AuditChain.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QList>
#include <QMap>
#include <algorithm>
#include <openssl/evp.h>

namespace data {

namespace {

// The columns of a row that its link covers, in this order.
const QString kRowColumns = QStringLiteral(
    "A.SEQNO, CAST(A.LOGGEDAT AS VARCHAR(24)), A.DBUSER, A.DBROLE, A.WORKSTATION, A.PROGRAM, A.ADDRESS, "
    "A.TRANID, A.TABLENAME, A.ROWKEY, A.CHECKNUM, A.CHANGEKIND, A.OLDVALUES, A.NEWVALUES");
// Must equal the number of expressions in kRowColumns. linkHash reads this many values starting at
// `first`: 0 when sealing, and 7 when verifying, because verify's query puts seven chain columns
// first.
constexpr int kRowColumnCount = 14;

// Hashed into every link, so changing it changes every hash and makes each existing chain fail
// verification.
const QByteArray kLabel = QByteArrayLiteral("Paytrove audit link 1\n");

// SHA-256(previous link || label || each column as a NULL mark or its length and bytes).
QByteArray linkHash(const QByteArray &previous, const fb::Query &row, int first)
{
    // For the first link of a chain, `previous` is 32 zero bytes, in both the seal and the verify.
    QByteArray data = previous + kLabel;
    for (int i = first; i < first + kRowColumnCount; ++i) {
        const fb::Value &v = row[i];
        if (v.isNull()) {
            // NULL is the single byte 0xff with no length. Every present value starts with 0x01,
            // so NULL and an empty string hash differently.
            data.append('\xff');
            continue;
        }
        // Integers are hashed as their decimal text. For example, SEQNO 42 adds 01 00 00 00 02 '4'
        // '2'.
        const QByteArray bytes = v.kind() == fb::Value::Kind::Integer ? v.toString().toLatin1() : v.toBytes();
        const quint32 n = quint32(bytes.size());
        data.append('\x01');
        // The four-byte big-endian length fixes where each value ends. Without it, the values
        // "AB","C" and "A","BC" would hash alike.
        data.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        data.append(bytes);
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Yields the 32-byte digest. A failure is raised as fb::Error, so the seal rolls back like on
    // any database error.
    if (EVP_Digest(data.constData(), size_t(data.size()), md, &len, EVP_sha256(), nullptr) != 1)
        throw fb::Error(QStringLiteral("SHA-256 is not available."));
    return QByteArray(reinterpret_cast<const char *>(md), int(len));
}

// Tells apart the errors that mean another seal got in first. It checks the unique and
// update-conflict flags, and also the lowercased message text. The text check includes
// AUDITCHAIN_REFUSED's own message, which the chain's trigger raises when a LINKNO is not the
// current maximum plus one.
bool isConflict(const fb::Error &e)
{
    const QString t = e.text().toLower();
    return e.isUniqueViolation() || e.isUpdateConflict() || t.contains(QLatin1String("lock conflict")) || t.contains(QLatin1String("violation of primary"))
        || t.contains(QLatin1String("violation of primary or unique key")) || t.contains(QLatin1String("deadlock"))
        || t.contains(QLatin1String("update conflicts"))
        || t.contains(QLatin1String("does not extend the audit chain"));   // another seal committed first
}

} // namespace

// Looks the table up in the system table RDB$RELATIONS, so the answer does not need any right on
// AUDITCHAIN itself.
bool hasAuditTrail(fb::Transaction &tr)
{
    QList<fb::Value> row;
    return fb::selectOne(tr,
                         QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'AUDITCHAIN'"),
                         {}, row);
}

AuditSealResult sealAuditTrail(fb::Database &db, const std::function<void()> &beforeCommit)
{
    // The sequence is read before the sealing transaction starts: every row numbered up to here
    // belongs to a transaction that began before the seal's (verify relies on it).
    qint64 sealedTo = 0;
    {
        fb::Transaction tr(db);
        tr.start();
        if (!hasAuditTrail(tr))
            throw fb::Error(QString::fromLatin1(kNoAuditTrail));
        QList<fb::Value> row;
        // Goes through the AUDITLOG_LASTNUMBER procedure, since staff accounts have no usage right
        // on the sequence.
        fb::selectOne(tr, QStringLiteral("SELECT LASTNUMBER FROM AUDITLOG_LASTNUMBER"), {}, row);
        sealedTo = row.value(0).toInt64();
        tr.commit();
    }

    // The links go in through a transaction started only after that number was committed. Its
    // number, stamped as SEALTRAN, is what verify compares each covered row's TRANID with.
    fb::Transaction tr(db);
    tr.start();
    AuditSealResult result;
    // An empty chain starts from zero bytes, link number 0 and seal number 1, so its first link is
    // number 1.
    QByteArray previous(32, '\0');
    qint64 linkNo = 0;
    qint64 sealNo = 1;
    {
        // The head's hash is stored as hex text and is decoded back to bytes so that hashing can
        // continue from it.
        fb::Query last(tr, QStringLiteral("SELECT FIRST 1 LINKNO, LINKHASH, SEALNO FROM AUDITCHAIN ORDER BY LINKNO DESC"));
        if (last.next()) {
            linkNo = last[0].toInt64();
            previous = QByteArray::fromHex(last[1].toString().toLatin1());
            sealNo = last[2].toInt64() + 1;
            result.headHash = last[1].toString();
        }
    }
    try {
        // Only rows with no link yet are picked. A row numbered within an earlier seal's range,
        // but not linked by it, is linked by whichever later seal picks it up.
        fb::Query rows(tr, QStringLiteral("SELECT %1 FROM AUDITLOG A WHERE A.SEQNO <= ? AND NOT EXISTS "
                                          "(SELECT 1 FROM AUDITCHAIN C WHERE C.SEQNO = A.SEQNO) ORDER BY A.SEQNO")
                               .arg(kRowColumns),
                       {sealedTo});
        const QString insert = QStringLiteral("INSERT INTO AUDITCHAIN (LINKNO, SEQNO, SEALNO, SEALEDTO, LINKHASH) "
                                              "VALUES (?, ?, ?, ?, ?)");
        while (rows.next()) {
            const QByteArray hash = linkHash(previous, rows, 0);
            const QString hex = QString::fromLatin1(hash.toHex());
            // Link numbers run on from the head with no gap. AUDITCHAIN_STAMP refuses any other
            // number, so a seal that lost the race fails here.
            tr.execute(insert, {++linkNo, rows[0].toInt64(), sealNo, sealedTo, hex});
            previous = hash;
            result.headHash = hex;
            ++result.sealedNow;
        }
        // Runs with the links written but not yet committed. An fb::Error it throws rolls them
        // back like any other.
        if (beforeCommit)
            beforeCommit();
        tr.commit();
    } catch (const fb::Error &e) {
        tr.rollback();
        // Only conflicts become the kAuditSealBusy text; every other error is rethrown as it came.
        if (isConflict(e))
            throw fb::Error(QString::fromLatin1(kAuditSealBusy));
        throw;
    }
    // This is the last link number, which is the chain's length because numbers run from 1 with no
    // gap. It is the old head's number when nothing was sealed.
    result.links = linkNo;
    return result;
}

AuditVerifyResult verifyAuditTrail(fb::Database &db)
{
    AuditVerifyResult r;
    fb::Transaction tr(db);
    tr.start();
    if (!hasAuditTrail(tr))
        throw fb::Error(QString::fromLatin1(kNoAuditTrail));

    struct Seal { qint64 sealedTo; qint64 tran; };
    QMap<qint64, Seal> seals;      // by seal number
    // Only the first fault is kept; later calls change nothing.
    auto fail = [&r](const QString &text, qint64 row) {
        if (!r.intact)
            return;
        r.intact = false;
        r.problem = text;
        r.problemRow = row;
    };

    QByteArray previous(32, '\0');
    qint64 expected = 1;
    qint64 previousRow = 0;
    {
        // The LEFT JOIN keeps a link whose row was deleted, with A.SEQNO (index 6) null. The
        // hashed columns start at index 7.
        fb::Query links(tr, QStringLiteral("SELECT C.LINKNO, C.SEQNO, C.SEALNO, C.SEALEDTO, C.SEALTRAN, C.LINKHASH, "
                                           "A.SEQNO, %1 FROM AUDITCHAIN C LEFT JOIN AUDITLOG A ON A.SEQNO = C.SEQNO "
                                           "ORDER BY C.LINKNO").arg(kRowColumns));
        while (links.next()) {
            const qint64 linkNo = links[0].toInt64();
            const qint64 seqNo = links[1].toInt64();
            const qint64 sealNo = links[2].toInt64();
            // Seals are gathered from every link, even after a fault, so the out-of-order check
            // below still sees every seal.
            if (!seals.contains(sealNo))
                seals.insert(sealNo, {links[3].toInt64(), links[4].isNull() ? 0 : links[4].toInt64()});
            ++r.sealedRows;
            r.headHash = links[5].toString();
            // After the first fault the hashes are no longer checked, but sealedRows and headHash
            // still run to the last link.
            if (!r.intact)
                continue;
            // For example, with links 1, 2 and 4, link 4 arrives while 3 is expected. The fault
            // names the row of link 2 and "link 3 is missing".
            if (linkNo != expected) {
                fail(previousRow ? QStringLiteral("The sealed row after row %1 was removed from the chain (link %2 is missing).")
                                       .arg(previousRow).arg(expected)
                                 : QStringLiteral("The first sealed rows were removed from the chain (link %1 is missing).")
                                       .arg(expected),
                     previousRow);
                continue;
            }
            if (links[6].isNull()) {
                fail(QStringLiteral("Sealed row %1 was removed.").arg(seqNo), seqNo);
                continue;
            }
            // The hash is recomputed from the last verified hash, and `previous` only advances on
            // a match.
            const QByteArray hash = linkHash(previous, links, 7);
            if (QString::fromLatin1(hash.toHex()) != links[5].toString()) {
                fail(QStringLiteral("Sealed row %1 was changed.").arg(seqNo), seqNo);
                continue;
            }
            previous = hash;
            previousRow = seqNo;
            ++expected;
        }
    }

    // A row numbered within a seal was begun before that seal: its transaction is older.
    QList<Seal> bySealedTo = seals.values();
    // Sorted by range end, so that lower_bound can find the earliest seal whose range covers a row
    // number.
    std::sort(bySealedTo.begin(), bySealedTo.end(), [](const Seal &a, const Seal &b) { return a.sealedTo < b.sealedTo; });
    // oldestTranFrom[i] is the smallest SEALTRAN among seals i to the end, and the extra last
    // entry is the maximum. For example, seals ending at 10, 20 and 30 with transactions 50, 40
    // and 60 give 40, 40, 60 and the maximum.
    QList<qint64> oldestTranFrom(bySealedTo.size() + 1, std::numeric_limits<qint64>::max());
    for (qsizetype i = bySealedTo.size() - 1; i >= 0; --i)
        oldestTranFrom[i] = std::min(oldestTranFrom[i + 1], bySealedTo[i].tran);
    {
        // The subquery counts a row's links; zero means the row is not sealed yet.
        fb::Query rows(tr, QStringLiteral("SELECT A.SEQNO, A.TRANID, (SELECT COUNT(*) FROM AUDITCHAIN C WHERE C.SEQNO = A.SEQNO) "
                                          "FROM AUDITLOG A ORDER BY A.SEQNO"));
        while (rows.next()) {
            const qint64 seqNo = rows[0].toInt64();
            const qint64 tran = rows[1].toInt64();
            if (rows[2].toInt() == 0)
                ++r.unsealedRows;
            // Finds the first seal whose SEALEDTO is at least the row's number. With the seals
            // above, row 15 gives index 1, and its TRANID is compared with 40.
            const auto it = std::lower_bound(bySealedTo.cbegin(), bySealedTo.cend(), seqNo,
                                             [](const Seal &s, qint64 n) { return s.sealedTo < n; });
            const qsizetype i = it - bySealedTo.cbegin();
            // A row past the last seal's range (i equal to the size) is not checked. A covered row
            // with no TRANID is flagged, as is one whose transaction is newer than a sealing
            // transaction of any covering seal.
            if (i < bySealedTo.size() && (rows[1].isNull() || tran > oldestTranFrom[i]))
                fail(QStringLiteral("Row %1 was inserted out of order: its number lies within an earlier seal.").arg(seqNo), seqNo);
        }
    }
    // Only reads were made; the commit just ends the transaction.
    tr.commit();
    return r;
}

} // namespace data
