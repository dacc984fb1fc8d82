/*
 * Reads the account's fund code and description, then its checks in the period through one
 * parameterised statement. The request and the options choose that statement's columns, date
 * filter, center filter and order. Each result row becomes an RciRow, and the non-NULL amounts are
 * summed. rciFieldNames and rciRowValues give the same fields in the same positions. rciColumns
 * and fillRciModel build and fill the in-memory table from them, matching each field to a model
 * column by name.
 */
#include "reports/ChecksIssued.h"
#include "core/Dates.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace reports {

namespace {

// Compared whole and case-sensitively with the payee, so "Cancelled" or "CANCELLED " does not mark
// a check as cancelled.
const QString kCancelled = QStringLiteral("CANCELLED");

// A NULL column stays empty instead of becoming 0.00, so the report can tell a missing amount from
// a zero one.
std::optional<core::Money> money(const fb::Value &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toMoney();
}

// An empty amount becomes an invalid QVariant, so its table cell is blank rather than 0.00.
QVariant moneyValue(const std::optional<core::Money> &m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

bool RciRow::cancelled() const
{
    return payee == kCancelled;
}

bool RciRow::released() const
{
    return !core::isZeroDate(releaseDate);
}

// Exact text match: "100" gives GENERAL FUND, while " 100" or "400" give an empty name.
QString fundName(const QString &fundCode)
{
    if (fundCode == QLatin1String("100"))
        return QStringLiteral("GENERAL FUND");
    if (fundCode == QLatin1String("200"))
        return QStringLiteral("SPECIAL EDUCATION FUND");
    if (fundCode == QLatin1String("300"))
        return QStringLiteral("TRUST FUND");
    return {};
}

RciOptions viewerRciOptions()
{
    RciOptions options;
    options.extendedColumns = false;
    options.order = RciOptions::Order::DateThenNumber;
    options.particularsLength = 100;
    options.viewerWindow = true;
    return options;
}

RciReport generateChecksIssued(fb::Transaction &tr, const RciRequest &request, const RciOptions &options)
{
    RciReport report;
    {
        // When no account matches, fundCode and description stay empty and the checks are still
        // read.
        QList<fb::Value> account;
        if (fb::selectOne(tr, QStringLiteral("SELECT FUNDCODE, DESCRIPTION FROM BANKACCOUNTS "
                                             "WHERE BANKCODE = ? AND ACCTNUM = ?"),
                          {request.account.bankCode, request.account.acctNum}, account)) {
            report.fundCode = account[0].toString();
            report.description = account[1].toString();
        }
    }

    // The statement is put together from fixed pieces only; every value is a parameter.
    QString sql = QStringLiteral(
        "SELECT CHECKNUM, CHECKDATE, PAYEE, REMARKS, AMOUNT, DVNUM, RESPCENTER, RELEASEDATE, STATUS, "
        "WTAX8, WTAX5, WTAX3, WTAX2, WTAX1, GROSS, RETENTION");
    // The six extended columns follow the sixteen base ones, so they are read from index 16 on in
    // the loop below.
    if (options.extendedColumns)
        sql += QStringLiteral(", LD, ADVICENUM, TRANLOG, REMARKS2, ACCTCODE, ALLOTMENT");
    // Only the filter switches columns; the ordering below uses CHECKDATE even when the period
    // filters release dates.
    const QString dateColumn = request.basis == DateBasis::ReleaseDate ? QStringLiteral("RELEASEDATE")
                                                                        : QStringLiteral("CHECKDATE");
    sql += QStringLiteral(" FROM CHECKS WHERE BANKCODE = ? AND ACCTNUM = ? AND ") + dateColumn
           + QStringLiteral(" BETWEEN ? AND ?");
    // The parameters follow the placeholders in order: bank, account, from, to, then the center
    // when it is added.
    fb::Params params{request.account.bankCode, request.account.acctNum, request.period.from, request.period.to};
    const bool monthly = request.mode == RciRequest::Mode::Monthly;
    // Daily and Range requests ignore respCenter, and a monthly request ignores an empty one.
    if (monthly && !request.respCenter.isEmpty()) {
        sql += QStringLiteral(" AND RESPCENTER = ?");
        params.append(request.respCenter);
    }
    sql += options.order == RciOptions::Order::CheckNumber ? QStringLiteral(" ORDER BY CHECKNUM")
                                                           : QStringLiteral(" ORDER BY CHECKDATE, CHECKNUM");

    fb::Query q(tr, sql, params);
    while (q.next()) {
        RciRow r;
        r.checkNum = q[0].toString();
        r.date = q[1].toDate();
        r.payee = q[2].toString();
        // Needs payee to be set first, because cancelled() reads it. Other checks keep at most
        // particularsLength characters: 500 by default, 100 in the viewer edition.
        r.particulars = r.cancelled() ? QString() : q[3].toString().left(options.particularsLength);
        r.amount = money(q[4]);
        r.dvNum = q[5].toString();
        r.respCenter = q[6].toString();
        r.releaseDate = q[7].toDate();
        r.status = q[8].toString();
        r.wtax8 = money(q[9]);
        r.wtax5 = money(q[10]);
        r.wtax3 = money(q[11]);
        r.wtax2 = money(q[12]);
        r.wtax1 = money(q[13]);
        r.gross = money(q[14]);
        r.retention = money(q[15]);
        if (options.extendedColumns) {
            r.ld = money(q[16]);
            // Any text in ADVICENUM gives "P"; the advice number itself is not kept.
            r.advice = q[17].toString().isEmpty() ? QString() : QStringLiteral("P");
            // Nineteen characters is the length of "mm/dd/yyyy hh:nn:ss" (10 + 1 + 8).
            r.tranLog = q[18].toString().left(19);
            r.remarks2 = q[19].toString();
            // Read in every mode, but kept only for a monthly generation.
            r.acctCode = monthly ? q[20].toString() : QString();
            r.allotment = q[21].toString();
        }
        // Cancelled checks with an amount are added too; only NULL amounts are skipped.
        if (r.amount)
            report.total += *r.amount;
        report.rows.append(r);
    }
    return report;
}

// The order of these names must match the positions in rciRowValues, because fillRciModel pairs
// them by index.
QList<QString> rciFieldNames()
{
    static const QList<QString> names{
        QStringLiteral("CheckNum"), QStringLiteral("Date"),      QStringLiteral("Payee"),
        QStringLiteral("Particulars"), QStringLiteral("Amount"), QStringLiteral("DVNum"),
        QStringLiteral("RespCenter"), QStringLiteral("ReleaseDate"), QStringLiteral("Status"),
        QStringLiteral("WTax8"),    QStringLiteral("WTax5"),     QStringLiteral("WTax3"),
        QStringLiteral("WTax2"),    QStringLiteral("WTax1"),     QStringLiteral("Gross"),
        QStringLiteral("Retention"), QStringLiteral("LD"),       QStringLiteral("Advice"),
        QStringLiteral("TranLog"),  QStringLiteral("Remarks2"),  QStringLiteral("AcctCode"),
        QStringLiteral("Allotment")};
    return names;
}

QVariantList rciRowValues(const RciRow &r)
{
    return {r.checkNum,         dateValue(r.date),       r.payee,
            r.particulars,      moneyValue(r.amount),    r.dvNum,
            r.respCenter,       dateValue(r.releaseDate), r.status,
            moneyValue(r.wtax8), moneyValue(r.wtax5),    moneyValue(r.wtax3),
            moneyValue(r.wtax2), moneyValue(r.wtax1),    moneyValue(r.gross),
            moneyValue(r.retention), moneyValue(r.ld),   r.advice,
            r.tranLog,          r.remarks2,              r.acctCode,
            r.allotment};
}

// Date and ReleaseDate become date columns, the nine amount names money columns, and the rest
// text. Only the Advice column gets a title of its own, "AA".
QList<ui::RowTableModel::Column> rciColumns()
{
    using Kind = ui::RowTableModel::Kind;
    static const QStringList amounts{QStringLiteral("Amount"), QStringLiteral("WTax8"), QStringLiteral("WTax5"),
                                     QStringLiteral("WTax3"), QStringLiteral("WTax2"), QStringLiteral("WTax1"),
                                     QStringLiteral("Gross"), QStringLiteral("Retention"), QStringLiteral("LD")};
    QList<ui::RowTableModel::Column> columns;
    for (const QString &name : rciFieldNames()) {
        Kind kind = Kind::Text;
        if (name == QLatin1String("Date") || name == QLatin1String("ReleaseDate"))
            kind = Kind::Date;
        else if (amounts.contains(name))
            kind = Kind::Money;
        columns.append(ui::gridColumn(name, 0, kind, false,
                                      name == QLatin1String("Advice") ? QStringLiteral("AA") : QString()));
    }
    return columns;
}

void fillRciModel(ui::RowTableModel &model, const QList<RciRow> &rows)
{
    // Each field's model column is looked up once, before the model is cleared. A field the model
    // lacks gets -1 and is skipped.
    const QList<QString> names = rciFieldNames();
    QList<int> columns;
    for (const QString &name : names)
        columns.append(model.columnIndex(name));
    model.clear();
    for (const RciRow &r : rows) {
        const QVariantList values = rciRowValues(r);
        // Each row has as many cells as the model has columns; model columns that no field fills
        // stay empty.
        QVariantList inModelOrder(model.columnCount());
        for (int i = 0; i < names.size(); ++i)
            if (columns[i] >= 0)
                inModelOrder[columns[i]] = values[i];
        model.appendRow(inModelOrder);
    }
}

} // namespace reports
