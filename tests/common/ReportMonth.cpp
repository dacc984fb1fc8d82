/*
 * Fills a test database with one month of generated report data and writes a matching settings
 * file. fill builds a Generator whose constructor starts the one transaction every row goes
 * through; run writes the reference rows, then two bank accounts with their booklets, vouchers,
 * checks, ADAs and bank transactions, commits, and returns a Summary of what the tests should
 * find. Every random choice comes from one generator seeded by the caller, so a seed yields the
 * same rows, and moving or adding a draw changes every row written after it.
 */
#include "ReportMonth.h"
#include "core/Money.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QFile>
#include <QRandomGenerator>
#include <memory>

namespace reportmonth {

namespace {

// Checks draw their center and class from these lists; 9901 and CAPEX, used below, are the values
// outside them.
const QStringList kTemplateCenters{"1011", "1021", "1031", "1041", "1061", "4411", "8751"};
const QStringList kTemplateClasses{"PS", "MOOE", "CO", "FE"};
const QStringList kFirstNames{"JUAN", "MARIA", "JOSE", "ANA", "PEDRO", "LUZ", "RAMON", "ELENA", "CARLOS", "ROSA"};
const QStringList kLastNames{"DELA CRUZ", "SANTOS", "REYES", "GARCIA", "MENDOZA", "BAUTISTA", "VILLANUEVA",
                             "RAMOS", "AQUINO", "CASTILLO"};
const QStringList kSuppliers{"NUEVA ECIJA OFFICE SUPPLY", "SAN ISIDRO HARDWARE & CONSTRUCTION", "GOLDEN GRAINS TRADING",
                             "PHILIPPINE LONG DISTANCE TELEPHONE CO.", "NUEVA ECIJA ELECTRIC COOPERATIVE II",
                             "RJ MOTOR PARTS, INC.", "LUZON PETROLEUM SERVICE STATION"};
const QStringList kParticulars{
    "Payment for office supplies for the month",
    "Salaries and wages, second half of the month",
    "Reimbursement of travelling expenses to the provincial capitol",
    "Payment for the concreting of barangay road, 12th billing, 10% retention withheld",
    "Electricity bill of the municipal hall and the public market",
    "Honoraria of the members of the bids and awards committee, with the minutes of the meeting attached",
    "Fuel and lubricants of the municipal ambulance and the service vehicles"};
// The withholding tax types a voucher may carry: the ten of the report, one padded, one unknown.
const QStringList kTransactionTypes{"5% VT", "1% NVT", "3% NVT", "Optional", "7% Other"};
const QStringList kIncomeTypes{"1% Goods", "2% Services", "5% Rent/Prof", "8% Optional", "10%   ", "15%"};

class Generator {
public:
    // Members are built in declared order, random source first, and the transaction starts at
    // once, so every later row is part of it.
    Generator(fb::Database &db, quint32 seed) : m_rng(seed), m_tr(db) { m_tr.start(); }

    Summary run()
    {
        // The reference rows take no draws; account A draws first and B continues from where A
        // left the generator.
        reference();
        account(kBankA, kAcctA, QStringLiteral("100"), QStringLiteral("General Fund"), 3000101, 'A');
        account(kBankB, kAcctB, QStringLiteral("200"), QStringLiteral("Special Education Fund"), 7000101, 'B');
        m_tr.commit();
        return m_summary;
    }

private:
    // below(n) draws 0 to n-1; chance(30) holds when a draw from 0 to 99 is under 30, about 30
    // times in 100; pick indexes a list with one draw, so the list must not be empty.
    int below(int n) { return int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }

    // One cost center per template center plus 9901, so every center a check names has a row.
    void reference()
    {
        const char *config[][2] = {{"DISBURSINGOFFICER", "ROSARIO M. VILLANUEVA"},
                                   {"DISBURSINGDESIGNATION", "Municipal Treasurer"},
                                   {"RCIRECEIVER", "EDGARDO P. SANTOS"},
                                   {"RCIRECEIVERDESIGNATION", "Municipal Accountant"},
                                   {"CHKREGOFFICER", "ROSARIO M. VILLANUEVA"},
                                   {"CHKREGDESIGNATION", "Municipal Treasurer"},
                                   {"CHKREGOFFICENAME", "Office of the Municipal Treasurer"},
                                   {"TREASURER", "ROSARIO M. VILLANUEVA"},
                                   {"TREASURERDESIGNATION", "Municipal Treasurer"},
                                   {"RCINUMLINES", "60"}};
        for (const auto &c : config) {
            // Deleting first leaves exactly one row per parameter name, whatever the database
            // held.
            m_tr.execute(QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = ?"), {c[0]});
            m_tr.execute(QStringLiteral("INSERT INTO CONFIG (PARAMNAME, PARAMVALUE) VALUES (?, ?)"), {c[0], c[1]});
        }
        for (const QString &center : kTemplateCenters + QStringList{QStringLiteral("9901")})
            m_tr.execute(QStringLiteral("INSERT INTO COSTCENTER (CENTERCODE, NAME) VALUES (?, ?)"),
                         {center, QStringLiteral("Office ") + center});
    }

    QString payee()
    {
        // About 45 in 100 payees are suppliers; the rest read first name, initial and last name,
        // the initial being 'A' plus a draw from 0 to 25, so a draw of 2 gives "C. ".
        if (chance(45))
            return pick(kSuppliers);
        return pick(kFirstNames) + QStringLiteral(" ") + QChar(QLatin1Char('A' + below(26))) + QStringLiteral(". ")
               + pick(kLastNames);
    }

    core::Money amount()
    {
        // One draw picks the band: 0 to 59 small, 60 to 91 middling, 92 to 99 large; the large
        // band steps by ten centavos, as its draw is multiplied by 10.
        const int kind = below(100);
        qint64 centavos;
        if (kind < 60)
            centavos = 50000 + qint64(m_rng.bounded(quint32(5000000)));           // 500 to 50,500
        else if (kind < 92)
            centavos = 5000000 + qint64(m_rng.bounded(quint32(100000000)));       // to 1,050,000
        else
            centavos = 100000000 + qint64(m_rng.bounded(quint32(2000000000))) * 10;   // to 200 million
        return core::Money::fromCents(centavos);
    }

    QString voucherNumber(QChar account, int n)
    {
        // n of 5, 102, 199 and so on takes the long form, at most 25 characters, such as
        // DV-2026-11-A-00005-SEF-X; the first is kept in the summary. Other numbers read like
        // A-2026-11-0006.
        if (n % 97 == 5) {   // the longest voucher number the checks keep
            const QString v = QStringLiteral("DV-2026-11-%1-%2-SEF-X").arg(account).arg(n, 5, 10, QLatin1Char('0'));
            if (m_summary.longVoucher.isEmpty())
                m_summary.longVoucher = v.left(25);
            return v.left(25);
        }
        return QStringLiteral("%1-2026-11-%2").arg(account).arg(n, 4, 10, QLatin1Char('0'));
    }

    void voucher(const QString &dv, const QDate &date, const QString &payee, core::Money amount, bool taxes)
    {
        // Without taxes the four tax fields stay default-constructed; multi-payee vouchers are
        // written this way.
        QString transType, incomeType;
        core::Money transAmt, incomeAmt;
        if (taxes) {
            transType = pick(kTransactionTypes);
            incomeType = pick(kIncomeTypes);
            // Transaction tax from 1.00 to 5,000.99, income tax from 1.00 to 3,000.99.
            transAmt = core::Money::fromCents(100 + below(500000));
            incomeAmt = core::Money::fromCents(100 + below(300000));
        }
        m_tr.execute(QStringLiteral("INSERT INTO DV (DVNUM, DVDATE, PAYEE, PARTICULARS, AMOUNT, TRANSTAXTYPE, TRANSTAXAMT, "
                                    "INCOMETAXTYPE, INCOMETAXAMT, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {dv, date, payee, pick(kParticulars), amount, transType, transAmt, incomeType, incomeAmt,
                      QStringLiteral("PAID")});
    }

    // One account's month: booklets, checks, ADAs and bank transactions.
    void account(const QString &bank, const QString &acct, const QString &fund, const QString &description,
                 qint64 firstNumber, char letter)
    {
        const QChar tag = QLatin1Char(letter);
        m_tr.execute(QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, FUNDCODE, BEGBAL, BEGBALDATE) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {bank, acct, description, fund, core::Money::fromCents(250000000000), QDate(2026, 10, 1)});

        // Booklets of 100 numbers: the first four on hand since October, the fifth missing from the
        // register (a gap), the rest received within the month.
        constexpr int kBooklets = 9;
        for (int b = 0; b < kBooklets; ++b) {
            if (b == 4)
                continue;
            const qint64 begin = firstNumber + b * 100;
            const QDate received = b < 4 ? QDate(2026, 10, 5 + b) : QDate(2026, 11, 2 + 3 * b);
            m_tr.execute(QStringLiteral("INSERT INTO BOOKLETS (ACCTNUM, LINENUM, BEGINNING, ENDING, RECEIVEDATE) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {acct, b + 1, QString::number(begin), QString::number(begin + 99), received});
            if (b < 4)
                m_tr.execute(QStringLiteral("INSERT INTO BOOKLETSUMMARY (YY, MM, ACCTNUM, BEGINNING, QTY) VALUES (?, ?, ?, ?, ?)"),
                             {kYear, kMonth, acct, QString::number(begin), 100});
        }

        // Prepared once, on the first check, and run again with each check's values.
        std::unique_ptr<fb::Query> check;
        const QString insertCheck = QStringLiteral(
            "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, REMARKS, DVNUM, STATUS, "
            "RESPCENTER, ALLOTMENT, RELEASEDATE, RELEASETIME, ADVICENUM, REMARKS2, TRANLOG, WTAX5, WTAX2, GROSS) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const auto writeCheck = [&](const QString &number, const QDate &date, const QString &payee, core::Money amt,
                                    const QString &particulars, const QString &dv, const QString &status,
                                    const QString &center, const QString &allotment, const QString &advice) {
            // A cancelled check is never released and skips this draw; others are released about
            // 70 times in 100, zero to three days after the check date.
            const bool released = status != QLatin1String("CANCELLED") && chance(70);
            const QDate releaseDate = released ? date.addDays(below(4)) : QDate();
            // A braced list is evaluated left to right, so the draws inside keep a fixed order; a
            // null center binds as fb::Param(), and about 80 in 100 released checks get a 10:30
            // release time.
            const fb::Params p{number, bank, acct, date, payee, amt, particulars, dv, status,
                               center.isNull() ? fb::Param() : fb::Param(center), allotment,
                               releaseDate, released && chance(80) ? QDateTime(releaseDate, QTime(10, 30)) : QDateTime(),
                               advice, chance(10) ? QStringLiteral("Released to the authorised representative with SPA")
                                                  : QString(),
                               date.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" 09:15:00"),
                               chance(20) ? fb::Param(core::Money::fromCents(below(90000))) : fb::Param(),
                               chance(20) ? fb::Param(core::Money::fromCents(below(50000))) : fb::Param(),
                               amt};
            if (check)
                check->reopen(p);
            else
                check = std::make_unique<fb::Query>(m_tr, insertCheck, p);
            // Counts every check written: cancelled, multi-payee lines, replacements and strays
            // alike.
            ++m_summary.checks;
        };

        // The working days of the month.
        QList<QDate> days;
        for (QDate d(kYear, kMonth, 1); d.month() == kMonth; d = d.addDays(1))
            if (d.dayOfWeek() <= 5)
                days << d;

        constexpr int kChecks = 700;   // in the booklets' numbers, plus the re-payments and strays below
        // i and number step together, the multi-payee branch included, so the main loop issues
        // exactly firstNumber to firstNumber + 699, the missing booklet's numbers among them.
        qint64 number = firstNumber;
        int dvCount = 0;
        QList<std::pair<QString, std::pair<QString, core::Money>>> toRepay;   // voucher, payee and amount
        for (int i = 0; i < kChecks; ++i, ++number) {
            // Spreads checks evenly over the working days: with 20 of them, i = 0 to 34 fall on
            // the first and i = 35 on the second.
            const QDate date = days.at(i * int(days.size()) / kChecks);
            const QString dv = voucherNumber(tag, ++dvCount);
            QString name = payee();
            core::Money amt = amount();
            if (i == 17 && letter == 'A') {
                name = QStringLiteral("PROVINCIAL ENGINEERING AND CONSTRUCTION DEVELOPMENT CORPORATION OF NUEVA ECIJA "
                                      "AND CENTRAL LUZON INC");
                // Cut to 100 characters, then padded with dots to exactly 100.
                name = name.left(100).leftJustified(100, QLatin1Char('.'));
                m_summary.longPayee = name;
            }
            if (i == 23 && letter == 'A') {
                // Account A only: a payee that begins with '=' as a spreadsheet formula does.
                name = QStringLiteral("=HYPERLINK(\"http://example.invalid/\",\"a\")");
                m_summary.formulaPayee = name;
            }
            if (i == 29 || i == 401)
                amt = core::Money::fromCents(99999999999);   // 999,999,999.99
            // Centers: mostly those of the template; some checks without one, a center and
            // classes the template does not list.
            QString center = pick(kTemplateCenters);
            QString allotment = pick(kTemplateClasses);
            // One draw decides: under 4 a NULL center, 4 to 6 center 9901, 7 or 8 class CAPEX,
            // otherwise the template's values.
            const int odd = below(100);
            if (odd < 4) {
                center = QString();   // NULL: a check without a center
            } else if (odd < 7) {
                center = QStringLiteral("9901");
            } else if (odd < 9) {
                allotment = QStringLiteral("CAPEX");
            }
            if (odd < 9) {
                // Each odd pair is listed once; a null center gives a key such as -MOOE.
                const QString key = center + QLatin1Char('-') + allotment;
                if (!m_summary.centerClassesOutsideTemplate.contains(key))
                    m_summary.centerClassesOutsideTemplate << key;
            }
            // Multi-payee at i = 7, 48, 89 and on; cancelled at i = 11, 64, 117 and on.
            const bool multiPayee = i % 41 == 7;
            const bool cancel = i % 53 == 11;
            // Each voucher is dated two days before its check and written before the branches,
            // cancelled ones included.
            voucher(dv, date.addDays(-2), name, amt, !multiPayee);
            const QString particulars = i % 13 == 0 ? pick(kParticulars) + QStringLiteral(", ") + pick(kParticulars)
                                                    : pick(kParticulars);
            QString advice;
            // i = 3, 70, 137 and on; the ADA row is written before the cancel test, and a
            // cancelled check gets no advice number.
            if (i % 67 == 3) {   // paid by ADA: the ADA and the check's advice number
                advice = QStringLiteral("ADA-%1-%2").arg(tag).arg(i);
                m_tr.execute(QStringLiteral("INSERT INTO ADA (ADANUM, ADADATE, PAYEE, AMOUNT, BANKCODE, ACCTNUM, DVNUM, "
                                            "STATUS, REMARKS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {advice, QDateTime(date, QTime(9, 0)), name, amt, bank, acct, dv, QStringLiteral("PRINTED"),
                              particulars});
                ++m_summary.adas;
            }
            if (cancel) {
                // Cancelled: payee and status "CANCELLED", amount 0.00; the voucher is paid again later.
                writeCheck(QString::number(number).rightJustified(10, QLatin1Char('0')), date,
                           QStringLiteral("CANCELLED"), core::Money(), particulars, dv, QStringLiteral("CANCELLED"),
                           center, allotment, QString());
                ++m_summary.cancelled;
                m_summary.cancelledVouchers << dv;
                // The payee and amount drawn for this voucher are kept for its replacement, though
                // the cancelled check shows neither.
                toRepay.append({dv, {name, amt}});
                continue;
            }
            if (multiPayee) {
                // A voucher of three payee lines, each paid by a check of its own.
                core::Money rest = amt;
                for (int line = 1; line <= 3; ++line) {
                    // The first two lines take an equal share and the third what is left, so the
                    // three sum to the voucher's amount.
                    const core::Money part = line < 3 ? core::Money::fromCents(amt.raw() / 100 / 3) : rest;
                    rest -= part;
                    // Only the first line keeps the voucher's payee; the payee table keeps at most
                    // 70 characters of a name.
                    const QString lineName = line == 1 ? name : payee();
                    m_tr.execute(QStringLiteral("INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT, STATUS, CHECKNUM) "
                                                "VALUES (?, ?, ?, ?, ?, ?)"),
                                 {dv, line, lineName.left(70), part, QStringLiteral("PRINTED"),
                                  QString::number(number).rightJustified(10, QLatin1Char('0'))});
                    writeCheck(QString::number(number).rightJustified(10, QLatin1Char('0')), date, lineName, part,
                               particulars, dv, QString(), center, allotment, advice);
                    // The first two lines step number and i here; the loop header steps them after
                    // the third.
                    if (line < 3) {
                        ++number;
                        ++i;
                    }
                }
                continue;
            }
            writeCheck(QString::number(number).rightJustified(10, QLatin1Char('0')), date, name, amt, particulars, dv,
                       QString(), center, allotment, advice);
        }
        // The cancelled vouchers paid again near the month's end.
        for (const auto &[dv, paid] : toRepay) {
            // Replacements take the numbers right after the main loop's, dated the 27th, under the
            // same voucher with the original payee and amount.
            writeCheck(QString::number(number).rightJustified(10, QLatin1Char('0')), QDate(kYear, kMonth, 27),
                       paid.first, paid.second, QStringLiteral("Replacement of a cancelled check"), dv, QString(),
                       pick(kTemplateCenters), pick(kTemplateClasses), QString());
            ++number;
        }
        // Checks from stock outside every booklet of the account.
        for (int k = 0; k < 3; ++k) {
            // Strays at firstNumber + 5000 to + 5002, dated the 20th to 22nd; the next loop adds
            // the missing booklet's numbers, stopping at number so only issued ones are listed.
            const QString n = QString::number(firstNumber + 5000 + k).rightJustified(10, QLatin1Char('0'));
            writeCheck(n, QDate(kYear, kMonth, 20 + k), payee(), amount(), pick(kParticulars),
                       voucherNumber(tag, 9000 + k), QString(), pick(kTemplateCenters), pick(kTemplateClasses),
                       QString());
            m_summary.uncoveredChecks << n;
        }
        // The numbers of the booklet missing from the register are outside every booklet too.
        for (qint64 n = firstNumber + 400; n < firstNumber + 500 && n < number; ++n)
            m_summary.uncoveredChecks << QString::number(n).rightJustified(10, QLatin1Char('0'));

        // Bank transactions: deposits and debit memos over the month.
        int line = 0;
        // Per working day two deposits of 100,000.00 to 9,099,999.99 and one debit memo of 10.00
        // to 509.99; line numbers run on through the month, one series per account.
        for (const QDate &d : days) {
            for (int k = 0; k < 3; ++k) {
                const bool deposit = k < 2;
                m_tr.execute(QStringLiteral("INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, DEBIT, "
                                            "CREDIT, REMARKS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             {bank, acct, d, ++line, deposit ? QStringLiteral("DEPO") : QStringLiteral("DM"),
                              deposit ? fb::Param(core::Money::fromCents(10000000 + below(900000000))) : fb::Param(),
                              deposit ? fb::Param() : fb::Param(core::Money::fromCents(1000 + below(50000))),
                              deposit ? QStringLiteral("Deposit of collections, official receipts series %1").arg(line)
                                      : QStringLiteral("Bank service charge")});
                ++m_summary.bankTransactions;
            }
        }
    }

    QRandomGenerator m_rng;
    fb::Transaction m_tr;
    Summary m_summary;
};

} // namespace

// run commits before returning, so the rows are in the database when the summary comes back.
Summary fill(fb::Database &db, quint32 seed)
{
    return Generator(db, seed).run();
}

void writeSettings(const QString &path)
{
    // When the file cannot be opened nothing is written and no error is reported; an existing file
    // is replaced.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("[INSTALLATION]\nHEADER1=MUNICIPALITY OF SAN ISIDRO\nHEADER2=Province of Nueva Ecija\n"
                "[SETTINGS]\nRCIFOOTER=1\n");
}

} // namespace reportmonth
