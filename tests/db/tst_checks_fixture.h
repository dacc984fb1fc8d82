#pragma once
// Rows for the check issuance tests: accounts, vouchers, payee lines, booklets, parameters; and
// reading back single values.
#include "TestDatabase.h"
#include "checks/AdaIssue.h"
#include "checks/CheckRecord.h"
#include "core/Money.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QDate>
#include <QVariant>
#include <functional>

namespace checkstest {

// A test database at the program's full schema.
inline std::unique_ptr<TestDatabase> fullSchemaDatabase()
{
    return std::make_unique<TestDatabase>(TestDatabase::FullSchema);
}

inline core::Money pesos(const char *text) { return *core::Money::parse(QString::fromLatin1(text)); }

inline void exec(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    try {
        tr.execute(sql, params);
    } catch (const fb::Error &e) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(e.text()));
        throw;
    }
    tr.commit();
}

// Runs step in one transaction of db and commits it.
inline void committed(fb::Database &db, const std::function<void(fb::Transaction &)> &step)
{
    fb::Transaction tr(db);
    tr.start();
    step(tr);
    tr.commit();
}

// The first column of the first row (a null Value when there is no row).
inline fb::Value scalar(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    QList<fb::Value> row;
    const bool found = fb::selectOne(tr, sql, params, row);
    tr.commit();
    return found ? row.at(0) : fb::Value();
}

inline int count(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    return int(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + sql, params).toInt64());
}

inline void setConfig(fb::Database &db, const QString &name, const QString &value)
{
    exec(db, QStringLiteral("DELETE FROM CONFIG WHERE PARAMNAME = ?"), {name});
    exec(db, QStringLiteral("INSERT INTO CONFIG (PARAMNAME, PARAMVALUE) VALUES (?, ?)"), {name, value});
}

inline void addAccount(fb::Database &db, const QString &bank, const QString &acct,
                       const QString &fund = QStringLiteral("100"), const char *begBal = "100000.00")
{
    exec(db, QStringLiteral("UPDATE OR INSERT INTO BANK (BANKCODE, BANKNAME) VALUES (?, ?) MATCHING (BANKCODE)"),
         {bank, bank + QStringLiteral(" BANK")});
    exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, FUNDCODE, BEGBAL, BALANCE) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
         {bank, acct, QStringLiteral("General Fund ") + acct, fund, pesos(begBal), pesos(begBal)});
}

inline void addSignatory(fb::Database &db, const QString &acct, const QString &name, const QString &designation)
{
    exec(db, QStringLiteral("INSERT INTO SIGNATORIES (BANKACCOUNT, NAME, DESIGNATION) VALUES (?, ?, ?)"),
         {acct, name, designation});
}

struct Voucher {
    Voucher(const QString &dv, const QString &name, const char *gross = "1000.00")
        : dvNum(dv), payee(name), amount(gross) {}
    QString dvNum;
    QString payee;
    const char *amount;
    QString status = QStringLiteral("APPROVED");
    fb::Param checkNum = QString();
    QString obrNum;
    QString respCenter = QStringLiteral("1011");
    QString particulars = QStringLiteral("Payment of supplies");
};

// A voucher whose deductions are all 0.00, so that its net amount is its amount.
inline void addVoucher(fb::Database &db, const Voucher &v)
{
    exec(db, QStringLiteral(
             "INSERT INTO DV (DVNUM, DVDATE, PAYEE, PARTICULARS, OBRNUM, AMOUNT, TRANSTAXAMT, INCOMETAXAMT, "
             "RECOUP, RETENTION, BUSINESSTAX, OTHERS, STATUS, CHECKNUM, RESPCENTER) "
             "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, ?, ?, ?)"),
         {v.dvNum, QDate(2024, 3, 1), v.payee, v.particulars, v.obrNum, pesos(v.amount), v.status,
          v.checkNum, v.respCenter});
}

// Line numbers go as text: the server converts them to INTEGER.
inline void addPayeeLine(fb::Database &db, const QString &dvNum, int line, const QString &name,
                         const fb::Param &amount, const fb::Param &checkNum = fb::Null(),
                         const fb::Param &status = fb::Null())
{
    exec(db, QStringLiteral("INSERT INTO DVPAYEES (DVNUM, LINENUM, NAME, AMOUNT, CHECKNUM, STATUS) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
         {dvNum, QString::number(line), name, amount, checkNum, status});
}

inline void addBooklet(fb::Database &db, const QString &acct, int line, const QString &beginning,
                       const QString &ending, const fb::Param &lastNum, const QString &newFormat = {})
{
    exec(db, QStringLiteral("INSERT INTO BOOKLETS (ACCTNUM, LINENUM, BEGINNING, ENDING, LASTNUM, NEWFORMAT) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
         {acct, QString::number(line), beginning, ending, lastNum, newFormat});
}

// A check of 1,000.00 dated today from account ACCT-1 of LBP, as the check writer would issue it.
inline checks::CheckEntry checkEntry(const QString &number, const QString &dvNum, const QString &payee)
{
    checks::CheckEntry c;
    c.checkNum = number;
    c.bankCode = "LBP";
    c.acctNum = "ACCT-1";
    c.checkDate = QDate::currentDate();
    c.payee = payee;
    c.amount = pesos("1000.00");
    c.dvNum = dvNum;
    c.respCenter = "1011";
    c.allotment = "PS";
    return c;
}

// An ADA of 100.00 dated today from account ACCT-1 of LBP; an empty number is given when it is saved.
inline checks::AdaEntry adaEntry(const QString &adaNum, const QString &dvNum, const QString &payee)
{
    checks::AdaEntry a;
    a.adaNum = adaNum;
    a.bankCode = "LBP";
    a.acctNum = "ACCT-1";
    a.adaDate = QDate::currentDate();
    a.payee = payee;
    a.amount = pesos("100.00");
    a.dvNum = dvNum;
    a.respCenter = "1011";
    return a;
}

} // namespace checkstest
