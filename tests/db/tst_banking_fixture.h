#pragma once
// Databases and rows for the banking tests.
#include "TestDatabase.h"
#include "core/Money.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include <QDate>
#include <memory>

namespace bankingtest {

// A fresh test database at the program's full schema.
inline std::unique_ptr<TestDatabase> fullSchemaDatabase()
{
    return std::make_unique<TestDatabase>(TestDatabase::FullSchema);
}

inline core::Money money(const char *text)
{
    return *core::Money::parse(QString::fromLatin1(text));
}

inline void exec(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    tr.execute(sql, params);
    tr.commit();
}

// The rows of a query, each column as trimmed text (NULL as "<null>"), columns joined by "|".
inline QStringList rows(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, sql, params);
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.columnCount(); ++i)
            cols << (q[i].isNull() ? QStringLiteral("<null>") : q[i].toString());
        out << cols.join(QLatin1Char('|'));
    }
    tr.commit();
    return out;
}

inline QString scalar(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    return rows(db, sql, params).value(0);
}

// A BANKACCOUNTS row with its beginning balance and date (either may be NULL).
inline void addAccount(fb::Database &db, const QString &bank, const QString &acct, const fb::Param &begBal,
                       const fb::Param &begDate)
{
    exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, BEGBAL, BEGBALDATE) "
                            "VALUES (?, ?, 'General Fund', ?, ?)"),
         {bank, acct, begBal, begDate});
}

// A BANKTRANS row.
inline void addBankTrans(fb::Database &db, const QString &bank, const QString &acct, const QDate &date,
                         const QString &code, const fb::Param &debit, const fb::Param &credit,
                         const QString &remarks = QStringLiteral("x"), int line = 1)
{
    exec(db, QStringLiteral("INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, "
                            "DEBIT, CREDIT, REMARKS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {bank, acct, date, line, code, debit, credit, remarks});
}

} // namespace bankingtest
