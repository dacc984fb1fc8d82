// A reconciled month: statements imported for an account, cleared by the automatic rules and by hand,
// the Bank Reconciliation Statement's figures and schedules, unmatching, certification and claims.
#include "fb/Error.h"
#include "recon/Brs.h"
#include "recon/Reconciliation.h"
#include "WorkbookCheck.h"
#include "sheet/Workbook.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "tst_banking_fixture.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace bankingtest;
using recon::Account;

namespace {

// Every book row and every import in this file uses this account.
const Account kAccount{QStringLiteral("LBP"), QStringLiteral("0012-1034-56")};

// Inserts a book check of the account with payee PAYEE. The status defaults to ISSUED; month()
// passes CANCELLED for one check.
void check(fb::Database &db, const char *number, const QDate &date, const char *amount, const char *status = "ISSUED")
{
    exec(db, QStringLiteral("INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, STATUS) "
                            "VALUES (?, ?, ?, ?, 'PAYEE', ?, ?)"),
         {QString::fromLatin1(number), kAccount.bankCode, kAccount.acctNum, date, money(amount), QString::fromLatin1(status)});
}

// A deposit in the account's book. The line number tells apart deposits of one date and shows in
// match keys as date/line, e.g. "2026-11-20/2".
void deposit(fb::Database &db, const QDate &date, int line, const char *amount)
{
    addBankTrans(db, kAccount.bankCode, kAccount.acctNum, date, QStringLiteral("DEPO"), money(amount), money("0"),
                 QStringLiteral("DEPOSIT"), line);
}

// The account: 100,000.00 from May 1st; a check of May never presented (stale by November's end);
// November's checks, deposits and an ADA; a cancelled check.
std::unique_ptr<TestDatabase> month()
{
    // Worked figures: the opening 100,000.00 plus deposits of 28,000 (20,000 + 3,000 + 4,000 +
    // 1,000), less checks of 18,200 (700 + 10,000 + 5,000 + 2,500), gives the cash book
    // 109,800.00. The 8,000.00 ADA takes the book balance to 101,800.00. The cancelled check
    // carries 0.00, so it adds nothing.
    auto t = fullSchemaDatabase();
    fb::Database &db = t->db();
    addAccount(db, kAccount.bankCode, kAccount.acctNum, money("100000.00"), QDate(2026, 5, 1));
    check(db, "0000900", QDate(2026, 5, 10), "700.00");
    check(db, "0001001", QDate(2026, 11, 3), "10000.00");
    check(db, "0001002", QDate(2026, 11, 10), "5000.00");
    check(db, "0001003", QDate(2026, 11, 12), "2500.00");
    check(db, "0001004", QDate(2026, 11, 13), "0.00", "CANCELLED");
    deposit(db, QDate(2026, 11, 6), 1, "20000.00");
    deposit(db, QDate(2026, 11, 20), 1, "3000.00");
    deposit(db, QDate(2026, 11, 20), 2, "4000.00");
    deposit(db, QDate(2026, 11, 29), 1, "1000.00");
    exec(db, QStringLiteral("INSERT INTO ADA (ADANUM, ADADATE, PAYEE, AMOUNT, BANKCODE, ACCTNUM, STATUS) "
                            "VALUES ('ADA-0001', '2026-11-25 10:00:00', 'SUPPLIER', 8000.00, ?, ?, 'ISSUED')"),
         {kAccount.bankCode, kAccount.acctNum});
    fb::Transaction tr(db);
    tr.start();
    // These two rules account for the two memos the import counts: the SERVICE CHARGE and INTEREST
    // EARNED lines become a bank charge and interest rather than items to match.
    recon::saveMemoRules(tr, kAccount, {{recon::MemoKind::BankCharge, QStringLiteral("service charge")},
                                        {recon::MemoKind::Interest, QStringLiteral("INTEREST")}});
    tr.commit();
    return t;
}

// November as the bank states it: a deposit credited two days late, one credit for two deposits,
// check 1003 cleared for another amount, a charge and interest.
const QByteArray kNovember = "Date,Ref,Description,Debit,Credit,Balance\n"
                             "11/05/2026,1001,CHECK 1001,10000.00,,90000.00\n"
                             "11/08/2026,,DEPOSIT,,20000.00,110000.00\n"
                             "11/15/2026,1003,CHECK 1003,2050.00,,107950.00\n"
                             "11/21/2026,,DEPOSIT,,7000.00,114950.00\n"
                             "11/26/2026,ADA-0001,ADA,8000.00,,106950.00\n"
                             "11/30/2026,,SERVICE CHARGE,150.00,,106800.00\n"
                             "11/30/2026,,INTEREST EARNED,,12.34,106812.34\n";

// Names kNovember's header columns. Dates read as MM/dd/yyyy, so 11/05/2026 is 5 November, and
// debit and credit are separate columns.
recon::ColumnMapping mapping()
{
    recon::ColumnMapping m;
    m.dateColumn = QStringLiteral("Date");
    m.dateFormat = QStringLiteral("MM/dd/yyyy");
    m.referenceColumn = QStringLiteral("Ref");
    m.descriptionColumn = QStringLiteral("Description");
    m.debitColumn = QStringLiteral("Debit");
    m.creditColumn = QStringLiteral("Credit");
    m.balanceColumn = QStringLiteral("Balance");
    return m;
}

// Parses, checks and imports in one transaction, and commit is reached only when nothing throws,
// so a refused import reaches refusal() as an exception. "nov.csv" is the name a later refusal
// quotes. acceptGap lets in a statement whose opening balance differs from the last closing one.
recon::ImportResult import(fb::Database &db, const QByteArray &csv, bool acceptGap = false)
{
    recon::ParsedStatement st = recon::parseCsv(csv, mapping());
    recon::checkStatement(st);
    fb::Transaction tr(db);
    tr.start();
    const recon::ImportResult r = recon::importStatement(tr, kAccount, st, csv, {QStringLiteral("CLERK"),
                                                                              QStringLiteral("nov.csv"), acceptGap});
    tr.commit();
    return r;
}

// November's lines as (date, reference, description, signed amount), for the other formats.
struct Line {
    QDate date;
    QString ref;
    QString text;
    QString amount;
};
QList<Line> novemberLines()
{
    QList<Line> lines;
    const auto rows = recon::splitCsv(QString::fromLatin1(kNovember), nullptr);
    for (const QStringList &r : rows.mid(1)) {
        const QString amount = r[3].isEmpty() ? r[4] : QLatin1Char('-') + r[3];
        lines << Line{QDate::fromString(r[0], QStringLiteral("MM/dd/yyyy")), r[1], r[2], amount};
    }
    return lines;
}

QByteArray camt()
{
    // Opens with a 100,000.00 credit opening balance. Each entry gives the unsigned amount with
    // DBIT or CRDT, a running AcctSvcrRef from N1 to N7, and the line's reference as the cheque
    // number.
    QByteArray x = "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                   "<BkToCstmrStmt><Stmt><Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"PHP\">100000.00"
                   "</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>";
    int n = 0;
    for (const Line &l : novemberLines()) {
        const bool debit = l.amount.startsWith(QLatin1Char('-'));
        x += QStringLiteral("<Ntry><Amt Ccy=\"PHP\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><BookgDt><Dt>%3</Dt></BookgDt>"
                            "<AcctSvcrRef>N%4</AcctSvcrRef><NtryDtls><TxDtls><Refs><ChqNb>%5</ChqNb></Refs></TxDtls>"
                            "</NtryDtls><AddtlNtryInf>%6</AddtlNtryInf></Ntry>")
                 .arg(debit ? l.amount.mid(1) : l.amount, debit ? QStringLiteral("DBIT") : QStringLiteral("CRDT"),
                      l.date.toString(Qt::ISODate), QString::number(++n), l.ref, l.text)
                 .toUtf8();
    }
    return x + "</Stmt></BkToCstmrStmt></Document>";
}

QByteArray ofx()
{
    // Each transaction carries the signed amount, an id from F1 to F7, and a CHECKNUM only when
    // the line has a reference. The ledger balance is November's closing 106,812.34.
    QByteArray x = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n";
    int n = 0;
    for (const Line &l : novemberLines())
        x += QStringLiteral("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>%1<TRNAMT>%2<FITID>F%3%4<NAME>%5\n")
                 .arg(l.date.toString(QStringLiteral("yyyyMMdd")), l.amount, QString::number(++n),
                      l.ref.isEmpty() ? QString() : QStringLiteral("<CHECKNUM>") + l.ref, l.text)
                 .toUtf8();
    return x + "</BANKTRANLIST><LEDGERBAL><BALAMT>106812.34<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>"
               "</BANKMSGSRSV1></OFX>\n";
}

// Computes the BRS of the given month of 2026 in its own transaction.
recon::BrsStatement brs(fb::Database &db, int month = 11)
{
    fb::Transaction tr(db);
    tr.start();
    recon::BrsStatement s = recon::computeBrs(tr, kAccount, 2026, month);
    tr.commit();
    return s;
}

QStringList numbers(const QList<recon::OutstandingItem> &items)
{
    // Formats each item as its number, or its kind when there is no number, then the amount, then
    // " stale" if flagged, e.g. "0000900 700.00 stale".
    QStringList out;
    for (const recon::OutstandingItem &i : items)
        out << (i.number.isEmpty() ? i.kind : i.number) + QLatin1Char(' ') + i.amount.toPlainString()
                   + (i.stale ? QStringLiteral(" stale") : QString());
    return out;
}

// Which book item each statement line cleared ("line:kind/key"), lines in date order.
QStringList matches(fb::Database &db)
{
    // Ordered by line and key, so a line cleared by several items lists them in a fixed order.
    return rows(db, QStringLiteral("SELECT L.LINENUM, I.ITEMKIND, I.ITEMKEY FROM RECONLINES L "
                                   "JOIN RECONITEMS I ON I.MATCHID = L.MATCHID ORDER BY L.LINENUM, I.ITEMKEY"));
}

qint64 matchOfLine(fb::Database &db, int line)
{
    return scalar(db, QStringLiteral("SELECT MATCHID FROM RECONLINES WHERE LINENUM = ?"), {line}).toLongLong();
}

qint64 lineId(fb::Database &db, int line)
{
    return scalar(db, QStringLiteral("SELECT LINEID FROM RECONLINES WHERE LINENUM = ?"), {line}).toLongLong();
}

template <typename F>
QString refusal(F &&f)
{
    // Returns the message of a ReconError or StatementError thrown by f, or "<taken>" when f
    // returns normally, so a comparison with an expected refusal fails visibly. Other exceptions
    // pass through.
    try {
        f();
    } catch (const recon::ReconError &e) {
        return e.message();
    } catch (const recon::StatementError &e) {
        return e.message();
    }
    return QStringLiteral("<taken>");
}

} // namespace

class TestReconMonth : public QObject {
    Q_OBJECT

private slots:
    void automaticMatchingClearsExactlyTheRuleItems()
    {
        auto t = month();
        const recon::ImportResult r = import(t->db(), kNovember);
        QCOMPARE(r.imported, 7);
        QCOMPARE(r.matching.matched, 3);
        QCOMPARE(r.matching.memos, 2);
        QCOMPARE(r.matching.leftToMatch, 2);
        QCOMPARE(matches(t->db()), (QStringList{"1|CHK|0001001", "2|BTR|2026-11-06/1", "5|ADA|ADA-0001"}));
        // What is left is only suggested: the check number with its other amount, the two deposits.
        QStringList suggested;
        for (const recon::Suggestion &s : r.matching.suggestions) {
            QStringList keys;
            for (const recon::BookItem &i : s.items)
                keys << i.key;
            suggested << keys.join(QLatin1Char('+')) + QLatin1String(": ") + s.reason;
        }
        QCOMPARE(suggested, (QStringList{"0001003: number matches, amount differs by (450.00)",
                                         "2026-11-20/1+2026-11-20/2: 2 deposits add up to it"}));
    }

    // The same November from the bank in each format clears exactly the same items.
    void everyFormatClearsTheSameItems_data()
    {
        QTest::addColumn<QString>("format");
        // The value is the file suffix, so camt.053 is written as .xml.
        QTest::newRow("csv") << "csv";
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("camt.053") << "xml";
        QTest::newRow("ofx") << "ofx";
    }

    void everyFormatClearsTheSameItems()
    {
        QFETCH(QString, format);
        auto t = month();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nov.") + format);
        std::optional<recon::ColumnMapping> m;
        if (format == QLatin1String("xlsx")) {
            sheet::Workbook book;
            // The workbook mirrors kNovember: the header is in row 1 and data starts in row 2.
            // Dates go in date cells, and only non-empty debit, credit and balance cells get
            // numbers, so blank cells stay empty.
            sheet::Worksheet &ws = book.sheet(0);
            const QStringList head{"Date", "Ref", "Description", "Debit", "Credit", "Balance"};
            for (int c = 0; c < head.size(); ++c)
                ws.setText(1, c + 1, head[c]);
            const auto rows = recon::splitCsv(QString::fromLatin1(kNovember), nullptr);
            for (int r = 1; r < rows.size(); ++r) {
                ws.setDate(r + 1, 1, QDate::fromString(rows[r][0], QStringLiteral("MM/dd/yyyy")));
                ws.setText(r + 1, 2, rows[r][1]);
                ws.setText(r + 1, 3, rows[r][2]);
                for (int c = 3; c < 6; ++c)
                    if (!rows[r][c].isEmpty())
                        ws.setNumber(r + 1, c + 1, money(rows[r][c].toLatin1().constData()));
            }
            book.save(path);
            m = mapping();
        } else {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(format == QLatin1String("csv") ? kNovember : format == QLatin1String("xml") ? camt() : ofx());
            f.close();
            // Only CSV and xlsx get a column mapping; the camt.053 and OFX files are read with
            // none.
            if (format == QLatin1String("csv"))
                m = mapping();
        }
        const recon::ParsedStatement st = recon::readStatementFile(path, m);
        QFile f(path);
        // The raw file bytes go to importStatement alongside the parsed lines.
        f.open(QIODevice::ReadOnly);
        fb::Transaction tr(t->db());
        tr.start();
        const recon::ImportResult r = recon::importStatement(tr, kAccount, st, f.readAll(), {QStringLiteral("CLERK"), path, false});
        tr.commit();
        QCOMPARE(r.imported, 7);
        QCOMPARE(matches(t->db()), (QStringList{"1|CHK|0001001", "2|BTR|2026-11-06/1", "5|ADA|ADA-0001"}));
        // Every format must end at the same bank balance, 106,812.34.
        QCOMPARE(brs(t->db()).bankBalance.toPlainString(), QStringLiteral("106812.34"));
    }

    void theStatementReconcilesAndSchedulesMatchTheFace()
    {
        auto t = month();
        import(t->db(), kNovember);
        const recon::BrsStatement s = brs(t->db());
        // Worked balances: the book is 109,800.00 - 8,000.00 ADAs = 101,800.00. Adjusted book =
        // 101,800.00 - 2,050.00 - 150.00 + 7,000.00 + 12.34 = 106,612.34. Adjusted bank =
        // 106,812.34 - 8,200.00 outstanding + 8,000.00 in transit = 106,612.34. Check 1003 stays
        // outstanding at its book amount, while its 2,050.00 clearing is a bank debit.
        QCOMPARE(s.cashBookBalance.toPlainString(), QStringLiteral("109800.00"));
        QCOMPARE(s.adasToDate.toPlainString(), QStringLiteral("8000.00"));
        QCOMPARE(s.bookBalance.toPlainString(), QStringLiteral("101800.00"));
        QCOMPARE(s.bankBalance.toPlainString(), QStringLiteral("106812.34"));
        QCOMPARE(numbers(s.outstandingChecks), (QStringList{"0000900 700.00 stale", "0001002 5000.00", "0001003 2500.00"}));
        QCOMPARE(numbers(s.depositsInTransit), (QStringList{"Deposit 3000.00", "Deposit 4000.00", "Deposit 1000.00"}));
        QCOMPARE(numbers(s.bankDebits), (QStringList{"1003 2050.00", "Bank charge 150.00"}));
        QCOMPARE(numbers(s.bankCredits), (QStringList{"Credit not in the book 7000.00", "Interest 12.34"}));
        QCOMPARE(s.adjustedBook(), s.adjustedBank());
        QCOMPARE(s.adjustedBook().toPlainString(), QStringLiteral("106612.34"));
    }

    void oneCreditForTwoDepositsByHandThenUnmatchRestores()
    {
        auto t = month();
        fb::Database &db = t->db();
        import(db, kNovember);
        const recon::BrsStatement before = brs(db);
        {
            fb::Transaction tr(db);
            tr.start();
            recon::matchByHand(tr, kAccount, {lineId(db, 4)},
                               {{recon::ItemKind::BankTrans, QStringLiteral("2026-11-20/1")},
                                {recon::ItemKind::BankTrans, QStringLiteral("2026-11-20/2")}},
                               QStringLiteral("CLERK"));
            tr.commit();
        }
        const recon::BrsStatement after = brs(db);
        QCOMPARE(numbers(after.depositsInTransit), (QStringList{"Deposit 1000.00"}));
        QCOMPARE(numbers(after.bankCredits), (QStringList{"Interest 12.34"}));
        QCOMPARE(after.adjustedBook(), after.adjustedBank());
        {
            fb::Transaction tr(db);
            tr.start();
            recon::unmatch(tr, kAccount, matchOfLine(db, 4), QStringLiteral("CLERK"), false, QString());
            tr.commit();
        }
        const recon::BrsStatement restored = brs(db);
        QCOMPARE(numbers(restored.depositsInTransit), numbers(before.depositsInTransit));
        QCOMPARE(numbers(restored.bankCredits), numbers(before.bankCredits));
        // Each step is logged under its user in order, and the import's automatic matching is
        // logged as a step of its own.
        QCOMPARE(rows(db, QStringLiteral("SELECT ACTION, USERID FROM RECONLOG ORDER BY LOGID")),
                 (QStringList{"IMPORT|CLERK", "AUTOMATCH|CLERK", "MATCH|CLERK", "UNMATCH|CLERK"}));
    }

    void handMatchesAreRefused_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unequal sides") << 3 << "CHK" << "0001003"
                                       << "The statement lines add up to (2,050.00) and the book items to (2,500.00): "
                                          "a match needs equal sides.";
        QTest::newRow("cancelled check") << 3 << "CHK" << "0001004" << "Check 0001004 is cancelled and cannot be matched.";
        QTest::newRow("item matched already") << 3 << "CHK" << "0001001" << "CHK 0001001 is matched already.";
        QTest::newRow("line matched already") << 1 << "CHK" << "0001002" << "A chosen statement line is matched already.";
        QTest::newRow("not of the account") << 3 << "CHK" << "9999999" << "CHK 9999999 is not a book item of account LBP 0012-1034-56.";
    }

    void handMatchesAreRefused()
    {
        QFETCH(int, line);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        auto t = month();
        fb::Database &db = t->db();
        import(db, kNovember);
        const QStringList before = matches(db);
        fb::Transaction tr(db);
        tr.start();
        const recon::ItemKind k = kind == QLatin1String("CHK") ? recon::ItemKind::Check : recon::ItemKind::BankTrans;
        QCOMPARE(refusal([&] { recon::matchByHand(tr, kAccount, {lineId(db, line)}, {{k, key}}, QStringLiteral("CLERK")); }),
                 expected);
        // Rolled back and the matches compared, so a refusal leaves no partial match behind.
        tr.rollback();
        QCOMPARE(matches(db), before);
    }

    void certifiedMonthLocksItsMatches()
    {
        auto t = month();
        fb::Database &db = t->db();
        import(db, kNovember);
        {
            fb::Transaction tr(db);
            tr.start();
            // The first certification is revision 1. With December uncertified, asking on
            // 01/21/2027 answers late since 01/20/2027.
            QCOMPARE(recon::certifyBrs(tr, kAccount, 2026, 11, QStringLiteral("ACCOUNTANT")), 1);
            QCOMPARE(recon::brsDueText(tr, kAccount, 2026, 11, QDate(2026, 12, 21)), QStringLiteral("Certified"));
            QCOMPARE(recon::brsDueText(tr, kAccount, 2026, 12, QDate(2027, 1, 21)), QStringLiteral("Late since 01/20/2027"));
            tr.commit();
        }
        const qint64 match = matchOfLine(db, 1);
        fb::Transaction tr(db);
        tr.start();
        // CLERK is refused, and TREASURER with no reason is refused. With a reason the match is
        // undone, which leaves revision 1 certified and opens revision 2 with the reason and no
        // certifier.
        QCOMPARE(refusal([&] { recon::unmatch(tr, kAccount, match, QStringLiteral("CLERK"), false, QStringLiteral("x")); }),
                 QStringLiteral("The statement of 11/2026 is certified: only the treasurer can undo its matches."));
        QCOMPARE(refusal([&] { recon::unmatch(tr, kAccount, match, QStringLiteral("TREASURER"), true, QString()); }),
                 QStringLiteral("Give the reason for undoing a match of a certified statement."));
        recon::unmatch(tr, kAccount, match, QStringLiteral("TREASURER"), true, QStringLiteral("wrong check"));
        tr.commit();
        QCOMPARE(rows(db, QStringLiteral("SELECT REVISION, COALESCE(CERTIFIEDBY, '-'), COALESCE(REASON, '-') FROM RECONCERTS "
                                         "ORDER BY REVISION")),
                 (QStringList{"1|ACCOUNTANT|-", "2|-|wrong check"}));
        // The open revision is the one the next certification fills.
        fb::Transaction again(db);
        again.start();
        // Certifying again fills the open revision 2 rather than adding a third.
        QCOMPARE(recon::certifyBrs(again, kAccount, 2026, 11, QStringLiteral("ACCOUNTANT")), 2);
        again.commit();
    }

    void checksClearedNextMonthStayOutstandingAtMonthEnd()
    {
        auto t = month();
        fb::Database &db = t->db();
        import(db, kNovember);
        // December opens from November's closing 106,812.34. Its two lines clear the 11/29 deposit
        // of 1,000.00 and check 1002, both after 11/30, so November's statement still lists 1002
        // as outstanding while December's does not.
        const QByteArray december = "Date,Ref,Description,Debit,Credit,Balance\n"
                                    "12/01/2026,,DEPOSIT,,1000.00,107812.34\n"
                                    "12/02/2026,1002,CHECK 1002,5000.00,,102812.34\n";
        const recon::ImportResult r = import(db, december);
        QCOMPARE(r.matching.matched, 2);
        QCOMPARE(numbers(brs(db, 11).outstandingChecks),
                 (QStringList{"0000900 700.00 stale", "0001002 5000.00", "0001003 2500.00"}));
        QCOMPARE(numbers(brs(db, 12).outstandingChecks), (QStringList{"0000900 700.00 stale", "0001003 2500.00"}));
        QCOMPARE(brs(db, 12).adjustedBook(), brs(db, 12).adjustedBank());
    }

    void reimportsAreSafe()
    {
        auto t = month();
        fb::Database &db = t->db();
        import(db, kNovember);
        // The same file again: refused, nothing stored.
        const QString again = refusal([&] { import(db, kNovember); });
        // The same bytes are refused on a second import, and the line count stays at November's 7.
        QVERIFY2(again.startsWith(QLatin1String("this file was imported already (as \"nov.csv\" on ")), qPrintable(again));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RECONLINES")), QStringLiteral("7"));
        // An overlapping statement: the lines stored before are skipped and counted; a line of the same
        // date and amount with another reference is kept and shown for review.
        const QByteArray overlap = "Date,Ref,Description,Debit,Credit,Balance\n"
                                   "11/30/2026,,SERVICE CHARGE,150.00,,106800.00\n"
                                   "11/30/2026,,INTEREST EARNED,,12.34,106812.34\n"
                                   "11/30/2026,7777,OTHER CHARGE,150.00,,106662.34\n";
        const recon::ImportResult r = import(db, overlap);
        QCOMPARE(r.skippedKnown, 2);
        QCOMPARE(r.imported, 1);
        QCOMPARE(r.lookAlike.size(), 1);
        QCOMPARE(r.lookAlike.first().sourceLine, 4);
        // A statement that does not start from the last closing balance needs the clerk's word.
        const QByteArray gap = "Date,Ref,Description,Debit,Credit,Balance\n12/03/2026,,DEPOSIT,,10.00,5010.00\n";
        // The opening balance is 5,010.00 - 10.00 = 5,000.00, while the last closing is 106,812.34
        // - 150.00 = 106,662.34. The refused file stores no statement, so RECONSTATEMENTS still
        // holds 2; with acceptGap the file is imported.
        QCOMPARE(refusal([&] { import(db, gap); }),
                 QStringLiteral("the opening balance 5,000.00 differs from the closing balance 106,662.34 of the "
                                "statement up to 11/30/2026"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RECONSTATEMENTS")), QStringLiteral("2"));
        QCOMPARE(import(db, gap, true).imported, 1);
    }

    // The statement as the report tool writes it: every page headed and numbered, the signatures
    // after the last schedule, and a workbook whose formulas give the adjusted balances.
    void theStatementPrintsAndItsWorkbookAddsUp()
    {
        namespace cat = reports::catalogue;
        auto t = month();
        fb::Database &db = t->db();
        import(db, kNovember);
        QTemporaryDir dir;
        fb::Transaction tr(db);
        tr.start();
        const cat::Entry *entry = cat::find(QStringLiteral("brs"));
        QVERIFY(entry);
        cat::Choices choices;
        choices.account = kAccount.line();
        choices.month = QStringLiteral("2026-11");
        // The report runs inside a transaction that is rolled back once the PDF and workbook are
        // written.
        const cat::Output out = entry->run(cat::resolve(*entry, choices, tr));
        QCOMPARE(out.summary(), QStringLiteral("%1 rows, adjusted book 106612.34, adjusted bank 106612.34, difference 0.00")
                                    .arg(out.rowCount()));
        const QString pdf = dir.filePath(QStringLiteral("brs.pdf"));
        cat::writePdf(out, pdf, {});
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        // pdftotext -layout separates pages with form feeds. Every page must carry the title, the
        // comment heading and its own "Page i of n".
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(!pages.isEmpty());
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].contains(QLatin1String("BANK RECONCILIATION STATEMENT")));
            QVERIFY(pages[i].contains(QLatin1String("Explanatory Comment")));
            QVERIFY(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())));
        }
        QVERIFY(pages.last().contains(QLatin1String("Certified correct:")));
        QVERIFY(pages.last().contains(QLatin1String("Total bank charges and debit memos")));

        const QString xlsx = cat::writeWorkbook(out, QStringLiteral(PAYTROVE_BINARY_DIR "/templates/brs.xlsx"),
                                                dir.filePath(QStringLiteral("brs.xlsx")), {});
        tr.rollback();
        // Without LibreOffice only the workbook values go unchecked; the PDF checks have already
        // passed.
        if (workbookcheck::soffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        QString error;
        const auto sheets = workbookcheck::libreOfficeValues(xlsx, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList adjusted;
        // Columns 1 to 3 of the labelled rows are compared: the unadjusted book is 101,800, both
        // adjusted balances are 106,612.34, and the outstanding total is 8,200 = 700 + 5,000 +
        // 2,500 in the bank column.
        for (const QStringList &row : sheets.first())
            if (row.value(1) == QLatin1String("Adjusted balance") || row.value(1) == QLatin1String("Unadjusted balance per book")
                || row.value(1) == QLatin1String("Total outstanding checks and ADAs"))
                adjusted << row.mid(1, 3).join(QLatin1Char('|'));
        QCOMPARE(adjusted, (QStringList{"Unadjusted balance per book|101800|", "Adjusted balance|106612.34|106612.34",
                                        "Total outstanding checks and ADAs||8200"}));
    }

    void aSecondWorkstationIsToldWhoReconciles()
    {
        auto t = month();
        // A second connection stands for the second workstation. Its claim is refused while the
        // first is held and names the holder; after release() a new claim on that connection is
        // held.
        auto second = t->connect();
        recon::ReconClaim first(t->db(), kAccount, QStringLiteral("CLERK"), QStringLiteral("ws-01"));
        QVERIFY(first.isHeld());
        recon::ReconClaim other(*second, kAccount, QStringLiteral("TREASURER"), QStringLiteral("ws-02"));
        QVERIFY(!other.isHeld());
        QVERIFY2(other.holder().startsWith(QLatin1String("CLERK on ws-01 since ")), qPrintable(other.holder()));
        first.release();
        recon::ReconClaim after(*second, kAccount, QStringLiteral("TREASURER"), QStringLiteral("ws-02"));
        QVERIFY(after.isHeld());
    }
};

QTEST_MAIN(TestReconMonth)
#include "tst_recon_month.moc"
