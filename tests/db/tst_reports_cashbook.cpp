// The bank cash book: building it from the database, its printed layout and its workbook.
#include "reports/CashBook.h"
#include "sheet/Workbook.h"
#include "tst_banking_fixture.h"
#include "tst_release_fixture.h"
#include "tst_reports_fixture.h"
#include <QtTest>

using releasetest::CheckRow;
using reports::CashBook;
using reports::CashBookRow;

namespace {

const QString kBank = QStringLiteral("LBP");
const QString kAcct = QStringLiteral("0012-3456-78");
const QDate kBegin(2024, 3, 1);

// Wraps the banking fixture's money() so amounts here are written as plain text.
core::Money money(const char *text) { return bankingtest::money(text); }

// Adds a check on the given date and amount, by default payable to JUAN DELA CRUZ on the main
// account. A payee of CANCELLED also sets the status to CANCELLED, which is how the ledger
// fixtures mark a cancelled check.
void addCheck(fb::Database &db, const char *number, const QDate &date, const fb::Param &amount,
              const QString &payee = QStringLiteral("JUAN DELA CRUZ"), const QString &acct = kAcct)
{
    CheckRow c = reportstest::checkOn(number, date);
    c.amount = amount;
    c.payee = payee;
    c.acctNum = acct;
    if (payee == QLatin1String("CANCELLED"))
        c.status = QStringLiteral("CANCELLED");
    releasetest::addCheck(db, c);
}

// Adds a bank transaction on the main account, with code DEPO unless another is given. A null
// fb::Param for debit or credit stores no amount, which the book then shows as "-".
void addTrans(fb::Database &db, const QDate &date, const QString &remarks, const fb::Param &debit,
              const fb::Param &credit, const QString &code = QStringLiteral("DEPO"))
{
    bankingtest::addBankTrans(db, kBank, kAcct, date, code, debit, credit, remarks);
}

// Builds the cash book of one LBP account in a transaction that is committed before the book is
// returned.
CashBook build(fb::Database &db, const QString &acct = kAcct)
{
    fb::Transaction tr(db);
    tr.start();
    CashBook book = reports::buildCashBook(tr, kBank, acct);
    tr.commit();
    return book;
}

// Shows an absent amount as "-", so the expected rows tell a missing amount apart from 0.00.
QString text(const std::optional<core::Money> &m)
{
    return m ? m->toPlainString() : QStringLiteral("-");
}

// Each row as "date|particulars|debit|credit|balance|check number|T" ("-" for an empty amount).
QStringList rowTexts(const CashBook &book)
{
    QStringList out;
    for (const CashBookRow &r : book.rows)
        out << QStringList{r.date.toString(Qt::ISODate), r.particulars, text(r.debit), text(r.credit),
                           r.balance.toPlainString(), r.checkNum,
                           r.isBankTransaction() ? QStringLiteral("T") : QString()}
                   .join(QLatin1Char('|'));
    return out;
}

// The account of the main test: a beginning balance of 10,000.00 on March 1, movements before and
// after it, a day with a debit memo and two checks, a cancelled check, a transaction of another
// code, and a check of another account.
std::unique_ptr<TestDatabase> ledgerDatabase()
{
    auto t = bankingtest::fullSchemaDatabase();
    fb::Database &db = t->db();
    bankingtest::addAccount(db, kBank, kAcct, money("10000.00"), kBegin);
    // The check and the transaction dated February 29 fall before the beginning date, so they must
    // not appear in the book of this account.
    addCheck(db, "0000001", kBegin.addDays(-1), money("500.00"));
    addTrans(db, kBegin.addDays(-1), QStringLiteral("Too early"), money("900.00"), money("0"));
    addTrans(db, kBegin, QStringLiteral("IRA share"), money("5000.00"), money("0"));
    addCheck(db, "0000003", QDate(2024, 3, 5), money("1500.00"));
    addCheck(db, "0000002", QDate(2024, 3, 5), money("250.25"), QStringLiteral("ANA REYES"));
    addTrans(db, QDate(2024, 3, 5), QStringLiteral("Bank charges"), money("0"), money("35.50"));
    addCheck(db, "0000004", QDate(2024, 3, 6), money("0.00"), QStringLiteral("CANCELLED"));
    // A transaction with a null credit and code XFER. It must still be listed, with "-" as its
    // credit.
    addTrans(db, QDate(2024, 3, 7), QStringLiteral("Transfer in"), money("100.00"), fb::Param(), QStringLiteral("XFER"));
    // A check on another account of the same bank, dated within the month, which the main
    // account's book must leave out.
    addCheck(db, "0000005", QDate(2024, 3, 5), money("777.00"), QStringLiteral("OTHER"), QStringLiteral("0099-0000-11"));
    return t;
}

} // namespace

class TestReportsCashBook : public QObject {
    Q_OBJECT

private slots:
    // The book of the main account: sorted by date and number with the transactions first within
    // a date, the running balance and the totals exact.
    void bookOfAnAccount()
    {
        // Balance trace: 10000.00 + 5000.00 = 15000.00, − 35.50 = 14964.50, − 250.25 = 14714.25, −
        // 1500.00 = 13214.25, the cancelled check adds 0.00, + 100.00 = 13314.25. On March 5 the
        // bank transaction comes before the checks, and 0000002 precedes 0000003 although it was
        // entered after it.
        auto t = ledgerDatabase();
        const CashBook book = build(t->db());
        QCOMPARE(rowTexts(book), (QStringList{
            "2024-03-01|BEGINNING BALANCE|10000.00|-|10000.00||",
            "2024-03-01|IRA share|5000.00|0.00|15000.00||T",
            "2024-03-05|Bank charges|0.00|35.50|14964.50||T",
            "2024-03-05|0000002 ANA REYES|-|250.25|14714.25|0000002|",
            "2024-03-05|0000003 JUAN DELA CRUZ|-|1500.00|13214.25|0000003|",
            "2024-03-06|0000004 CANCELLED|-|0.00|13214.25|0000004|",
            "2024-03-07|Transfer in|100.00|-|13314.25||T"}));
        // The debit total counts the beginning balance: 10000.00 + 5000.00 + 0.00 + 100.00 =
        // 15100.00. Credits are 35.50 + 250.25 + 1500.00 = 1785.75.
        QCOMPARE(book.totalDebit.toPlainString(), QStringLiteral("15100.00"));
        QCOMPARE(book.totalCredit.toPlainString(), QStringLiteral("1785.75"));
        QCOMPARE(book.endingBalance.toPlainString(), QStringLiteral("13314.25"));
    }

    // An account without movements: one row, whose balance is the beginning balance.
    void accountWithoutMovements()
    {
        auto t = ledgerDatabase();
        // A second account with a beginning balance but no checks or transactions of its own.
        bankingtest::addAccount(t->db(), kBank, QStringLiteral("0099-0000-22"), money("2500.75"), kBegin);
        const CashBook book = build(t->db(), QStringLiteral("0099-0000-22"));
        QCOMPARE(rowTexts(book), QStringList{"2024-03-01|BEGINNING BALANCE|2500.75|-|2500.75||"});
        // toNumberString pads to twelve characters with a thousands separator. The beginning
        // balance alone makes up the debit total.
        QCOMPARE(book.totalDebit.toNumberString(), QStringLiteral("    2,500.75"));
        QCOMPARE(book.totalCredit.toNumberString(), QStringLiteral("        0.00"));
        QCOMPARE(book.endingBalance.toNumberString(), QStringLiteral("    2,500.75"));
    }

    // Without an account row every movement counts and no beginning row is shown; an account
    // without a beginning date or balance counts every movement after an empty first row.
    void missingAccountOrBeginning_data()
    {
        QTest::addColumn<bool>("accountRow");
        QTest::addColumn<QStringList>("expected");
        // Without an account row the February 29 movements are counted, the bank transaction
        // first: 900.00 − 500.00 = 400.00.
        QTest::newRow("no account row") << false << QStringList{
            "2024-02-29|Too early|900.00|0.00|900.00||T",
            "2024-02-29|0000001 JUAN DELA CRUZ|-|500.00|400.00|0000001|"};
        // With an account row but no date or balance, the beginning row has an empty date, no
        // amounts and a 0.00 balance.
        QTest::newRow("no beginning date or balance") << true << QStringList{
            "|BEGINNING BALANCE|-|-|0.00||",
            "2024-02-29|Too early|900.00|0.00|900.00||T",
            "2024-02-29|0000001 JUAN DELA CRUZ|-|500.00|400.00|0000001|"};
    }
    void missingAccountOrBeginning()
    {
        QFETCH(bool, accountRow);
        QFETCH(QStringList, expected);
        auto t = bankingtest::fullSchemaDatabase();
        fb::Database &db = t->db();
        if (accountRow)
            bankingtest::addAccount(db, kBank, kAcct, fb::Param(), fb::Param());
        addCheck(db, "0000001", kBegin.addDays(-1), money("500.00"));
        addTrans(db, kBegin.addDays(-1), QStringLiteral("Too early"), money("900.00"), money("0"));
        QCOMPARE(rowTexts(build(db)), expected);
    }

    // Many small amounts add up to the centavo.
    void exactBalance()
    {
        // Thirty deposits of 0.10 and thirty checks of 0.03 on the beginning date. The balance is
        // 0.10 + 3.00 − 0.90 = 2.20, and the book has 1 + 60 = 61 rows. Exact centavo arithmetic
        // must give this where binary floating point might drift.
        auto t = bankingtest::fullSchemaDatabase();
        fb::Database &db = t->db();
        bankingtest::addAccount(db, kBank, kAcct, money("0.10"), kBegin);
        for (int i = 0; i < 30; ++i) {
            addTrans(db, kBegin, QStringLiteral("deposit"), money("0.10"), money("0"));
            // Check numbers 1000 to 1029, all on the beginning date.
            addCheck(db, QByteArray::number(1000 + i).constData(), kBegin, money("0.03"));
        }
        const CashBook book = build(db);
        QCOMPARE(book.rows.size(), 61);
        QCOMPARE(book.endingBalance.toPlainString(), QStringLiteral("2.20"));
        QCOMPARE(book.totalDebit.toPlainString(), QStringLiteral("3.10"));
        QCOMPARE(book.totalCredit.toPlainString(), QStringLiteral("0.90"));
    }

    // The printed book: the title band once, numbered lines, blank zero amounts, the time printed.
    void printedLayout()
    {
        auto t = ledgerDatabase();
        const CashBook book = build(t->db());
        const reports::CashBookHeading heading{QStringLiteral("CITY OF SAN ISIDRO"), QStringLiteral("Main Street"),
                                               QStringLiteral("LBP 0012-3456-78")};
        // The printed time of 15:07 must come out in 12-hour form as 03:07 PM.
        const print::Report report = reports::cashBookReport(book, heading, QDateTime(QDate(2024, 4, 2), QTime(15, 7)));
        QCOMPARE(report.paper.id(), QPageSize::A4);
        QCOMPARE(report.margins, QMarginsF(10, 10, 10, 10));
        const QList<print::Page> pages = print::layout(report);
        QCOMPARE(pages.size(), 1);
        const print::Page &p = pages.first();
        QCOMPARE(p.named(QStringLiteral("header1")).first().text, heading.header1);
        QCOMPARE(p.named(QStringLiteral("account")).first().font.bold(), true);
        QStringList numbers, lines;
        for (const print::PlacedItem &i : p.named(QStringLiteral("No")))
            numbers << i.text;
        // The seven book rows are numbered 1 to 7 in the "No" column.
        QCOMPARE(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        const QList<print::PlacedItem> dates = p.named(QStringLiteral("Date"));
        QCOMPARE(dates.first().text, QStringLiteral("03/01/24"));
        // The third row, Bank charges, has a stored 0.00 debit that prints blank, while its 35.50
        // credit prints.
        QCOMPARE(p.named(QStringLiteral("Debit")).at(2).text, QString());        // a zero debit is blank
        QCOMPARE(p.named(QStringLiteral("Credit")).at(2).text, QStringLiteral("35.50"));
        QCOMPARE(p.named(QStringLiteral("Balance")).at(6).text, QStringLiteral("13,314.25"));
        QCOMPARE(p.named(QStringLiteral("printed")).first().text, QStringLiteral("04/02/2024 03:07 PM"));

        // A long book: the title band on the first page only.
        CashBook longBook = book;
        // Two hundred copies of the last row force the layout onto more than one page.
        for (int i = 0; i < 200; ++i)
            longBook.rows.append(book.rows.last());
        const QList<print::Page> many = print::layout(reports::cashBookReport(longBook, heading, QDateTime()));
        QVERIFY(many.size() > 1);
        // From the second page on there is no title band, and the numbering continues: the first
        // number there is one more than the count of rows on page one.
        QCOMPARE(many.at(1).named(QStringLiteral("header1")).size(), 0);
        QCOMPARE(many.at(1).named(QStringLiteral("No")).first().text,
                 QString::number(many.first().named(QStringLiteral("No")).size() + 1));
    }

    // The workbook: the heading cells, one row per entry from row 8, zero amounts and a zero
    // balance left empty.
    void workbook()
    {
        auto t = ledgerDatabase();
        fb::Database &db = t->db();
        // A check for exactly 13314.25 on March 8 brings the balance to zero, so the last row
        // tests an empty zero balance.
        addCheck(db, "0000009", QDate(2024, 3, 8), money("13314.25"));   // the balance comes to zero
        const CashBook book = build(db);
        sheet::Workbook wb = sheet::Workbook::open(QStringLiteral(PAYTROVE_BINARY_DIR "/templates/CashBook.xlsx"));
        reports::writeCashBookSheet(wb.sheet(QStringLiteral("Sheet1")), book,
                                    {QStringLiteral("CITY OF SAN ISIDRO"), QStringLiteral("Main Street"),
                                     QStringLiteral("LBP 0012-3456-78")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        wb.save(path);

        sheet::Workbook back = sheet::Workbook::open(path);
        const sheet::Worksheet &ws = back.sheet(QStringLiteral("Sheet1"));
        QCOMPARE(ws.text(QStringLiteral("A2")), QStringLiteral("CITY OF SAN ISIDRO"));
        QCOMPARE(ws.text(QStringLiteral("A3")), QStringLiteral("Main Street"));
        QCOMPARE(ws.text(QStringLiteral("C5")), QStringLiteral("LBP 0012-3456-78"));
        QStringList rows;
        // Reads A to F of rows 8 to 16. The eight entries fill rows 8 to 15, and row 16 must stay
        // empty.
        for (int r = 8; r <= 16; ++r) {
            QStringList cells;
            for (int c = 1; c <= 6; ++c)
                cells << ws.text(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        // The cancelled check's row leaves both amounts empty, and the last row leaves its zero
        // balance empty.
        QCOMPARE(rows, (QStringList{
            "1|03/01/2024|BEGINNING BALANCE|10000.00||10000.00",
            "2|03/01/2024|IRA share|5000.00||15000.00",
            "3|03/05/2024|Bank charges||35.50|14964.50",
            "4|03/05/2024|0000002 ANA REYES||250.25|14714.25",
            "5|03/05/2024|0000003 JUAN DELA CRUZ||1500.00|13214.25",
            "6|03/06/2024|0000004 CANCELLED|||13214.25",
            "7|03/07/2024|Transfer in|100.00||13314.25",
            "8|03/08/2024|0000009 JUAN DELA CRUZ||13314.25|",
            "|||||"}));

        // As an office program reads it: numbers and dates typed as such, zero amounts and a zero
        // balance empty, and a thin border on every edge of A8:F15 only.
        const reportstest::OpenpyxlSheet xl(path, QStringLiteral("Sheet1"));
        QVERIFY2(xl.ok(), qPrintable(xl.error()));
        QCOMPARE(xl.row(8, QLatin1Char('F')),
                 QStringLiteral("number:1:LRTB|date:2024-03-01:LRTB|text:BEGINNING BALANCE:LRTB|number:10000.0:LRTB|"
                                "empty::LRTB|number:10000.0:LRTB"));
        QCOMPARE(xl.row(10, QLatin1Char('F')),
                 QStringLiteral("number:3:LRTB|date:2024-03-05:LRTB|text:Bank charges:LRTB|empty::LRTB|"
                                "number:35.5:LRTB|number:14964.5:LRTB"));
        // section from field 3 keeps only columns D to F: debit, credit and balance.
        QCOMPARE(xl.row(13, QLatin1Char('F')).section(QLatin1Char('|'), 3),
                 QStringLiteral("empty::LRTB|empty::LRTB|number:13214.25:LRTB"));
        QCOMPARE(xl.row(15, QLatin1Char('F')).section(QLatin1Char('|'), 3),
                 QStringLiteral("empty::LRTB|number:13314.25:LRTB|empty::LRTB"));
        // The row below the last entry has no border at either end, so the bordered area stops at
        // row 15.
        for (const char *ref : {"A16", "F16"})
            QCOMPARE(xl.cell(QLatin1String(ref)).section(QLatin1Char(':'), 2), QString());
        // Heading cells hold text with no border.
        QCOMPARE(xl.cell(QStringLiteral("A2")), QStringLiteral("text:CITY OF SAN ISIDRO:"));
        QCOMPARE(xl.cell(QStringLiteral("C5")), QStringLiteral("text:LBP 0012-3456-78:"));
    }
};

QTEST_MAIN(TestReportsCashBook)
#include "tst_reports_cashbook.moc"
