#pragma once
#include "fb/Transaction.h"
#include "fb/Value.h"
#include <QStringList>
#include <memory>

namespace fb {

// A prepared statement with bound parameters. For a SELECT, open() starts a cursor and next()
// fetches rows one by one; column values are read by position or by (case-insensitive) name.
//
//   fb::Query q(tr, "SELECT PAYEE, AMOUNT FROM CHECKS WHERE CHECKNUM = ?", {num});
//   while (q.next()) { QString p = q["PAYEE"].toString(); core::Money a = q["AMOUNT"].toMoney(); }
class Query {
public:
    Query(Transaction &tr, const QString &sql, const Params &params = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Executes again with new parameters (the statement is prepared once).
    void reopen(const Params &params);
    bool next();
    // Runs a statement that returns no cursor; gives the number of rows changed.
    int execute();

    int columnCount() const;
    QString columnName(int i) const;       // alias as the server reports it
    QStringList columnNames() const;
    int columnIndex(const QString &name) const;  // -1 when absent
    const Value &operator[](int i) const;
    const Value &operator[](const QString &name) const;   // throws fb::Error when absent
    const Value &operator[](const char *name) const { return (*this)[QString::fromLatin1(name)]; }

private:
    friend class Transaction;
    void closeCursor();   // the transaction ends
    void freeHandles();   // the attachment is about to go
    void noteMetadataChange();   // after a run
    void orphan();        // the transaction object is destroyed

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Reads the first row of a query; returns false when there is none.
bool selectOne(Transaction &tr, const QString &sql, const Params &params, QList<Value> &row);

} // namespace fb
