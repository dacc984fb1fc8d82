/*
 * Runs SQL for one Transaction through the Firebird object API. Query::Impl prepares the text, or
 * reuses a statement the Database kept for the same text, and describes each parameter from the
 * C++ type of the value given. It writes the values into a raw input message, then either opens a
 * cursor or executes at once. Rows come back in a raw output message, which decodeRow turns into
 * Values using offsets read once at prepare time. Each Query registers with its transaction, which
 * closes its cursor at commit or rollback, frees its handles before a detach and orphans it when
 * destroyed.
 */
#include "fb/Statement.h"
#include "fb/Internal.h"
#include <ibase.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace fb {
using namespace detail;

namespace {

const QDate kFbEpoch(1858, 11, 17);   // day 0 of ISC_DATE

// Dates count days from kFbEpoch and times count tenths of a millisecond: 12:00:00 is 43,200,000
// ms, stored as 432,000,000; reading divides by 10, dropping that last digit.
ISC_DATE toIscDate(const QDate &d) { return ISC_DATE(kFbEpoch.daysTo(d)); }
ISC_TIME toIscTime(const QTime &t) { return ISC_TIME(qint64(t.msecsSinceStartOfDay()) * 10); }
QDate fromIscDate(ISC_DATE d) { return kFbEpoch.addDays(d); }
QTime fromIscTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }


// Layout of one output column, read once in prepare(): offset and nullOffset locate the value and
// its short null indicator inside outBuf, and type has the nullable bit cleared.
struct Column {
    QString name;
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

} // namespace

struct Query::Impl {
    Transaction *tr;
    QString sql;
    QByteArray text;                 // sql as sent to the server
    Firebird::IStatement *stmt = nullptr;
    bool kept = false;               // given to the attachment's kept statements when released
    bool changesMetadata = false;    // DDL: frees the kept statements
    Firebird::IResultSet *cursor = nullptr;
    Firebird::IMessageMetadata *inMeta = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    std::vector<Column> columns;
    QList<Value> row;
    bool isSelect = false;
    bool singletonPending = false;   // a statement with output but no cursor has one row to give
    Params params;

    Impl(Transaction &t, const QString &s) : tr(&t), sql(s) {}

    ~Impl() { releaseAll(); }

    // Drops the cursor whether or not the server close succeeds: a failing close is swallowed and
    // the object only released, and a pending singleton row is discarded too.
    void closeCursor()
    {
        if (!cursor)
            return;
        Status st(Database::master()->getStatus());
        try {
            cursor->close(&st);
        } catch (const Firebird::FbException &) {
            cursor->release();
        }
        cursor = nullptr;
        singletonPending = false;
        st.dispose();
    }

    // The cursor goes first, then the metadata. A kept SELECT with a live transaction is handed to
    // the database's cache under its text instead of being freed; with tr null it is freed like
    // any other. A failing free falls back to release, so stmt is null on return in every case.
    void releaseAll()
    {
        closeCursor();
        Status st(Database::master()->getStatus());
        if (inMeta) { inMeta->release(); inMeta = nullptr; }
        if (outMeta) { outMeta->release(); outMeta = nullptr; }
        if (stmt && tr && kept) {
            tr->database().keepPrepared(text, stmt);
            stmt = nullptr;
        }
        try {
            if (stmt) { stmt->free(&st); stmt = nullptr; }
        } catch (const Firebird::FbException &) {
            stmt->release();
            stmt = nullptr;
        }
        st.dispose();
    }

    // isSelect later picks cursor or execute in run(), and changesMetadata drives
    // noteMetadataChange. Output metadata is kept only when the statement has columns; otherwise
    // it is released and outMeta stays null, which run() and bind() treat as no output.
    void prepare(Status &st)
    {
        if (!tr || !tr->handle())
            throw Error(QStringLiteral("The transaction is not active."));
        text = encode(sql);
        stmt = tr->database().takePrepared(text);
        // Length 0 makes the server read the text up to its terminating zero; 3 is the SQL
        // dialect.
        if (!stmt)
            stmt = tr->database().handle()->prepare(&st, tr->handle(), 0, text.constData(), 3,
                                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        unsigned type = stmt->getType(&st);
        isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        changesMetadata = type == isc_info_sql_stmt_ddl;
        // Only queries are kept. A kept statement runs the tables' triggers as they were when it
        // was prepared (those another attachment adds or drops later are not seen), so statements
        // that write, or may write (EXECUTE BLOCK, EXECUTE PROCEDURE), are prepared every time.
        kept = isSelect && !sql.trimmed().startsWith(QLatin1String("EXECUTE"), Qt::CaseInsensitive);
        Firebird::IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        unsigned n = meta->getCount(&st);
        if (n > 0) {
            outMeta = meta;
            outBuf.assign(outMeta->getMessageLength(&st), 0);
            columns.resize(n);
            for (unsigned i = 0; i < n; ++i) {
                Column &c = columns[i];
                const char *alias = outMeta->getAlias(&st, i);
                // An empty or missing alias falls back to the field name.
                c.name = QString::fromUtf8(alias && *alias ? alias : outMeta->getField(&st, i));
                // The lowest bit of a Firebird type code marks a nullable column; clearing it lets
                // decodeRow's switch match the base type.
                c.type = outMeta->getType(&st, i) & ~1u;
                c.subType = outMeta->getSubType(&st, i);
                c.scale = outMeta->getScale(&st, i);
                c.length = outMeta->getLength(&st, i);
                c.offset = outMeta->getOffset(&st, i);
                c.nullOffset = outMeta->getNullOffset(&st, i);
            }
        } else {
            meta->release();
        }
    }

    // Creates a blob in this transaction and writes it in 32,768-byte segments: 70,000 bytes go as
    // 32768, 32768 and 4464. Empty input writes no segment and still yields an id. On any failure
    // the blob object is released and the error rethrown.
    ISC_QUAD writeBlob(Status &st, const QByteArray &bytes)
    {
        ISC_QUAD id{};
        Firebird::IBlob *blob = tr->database().handle()->createBlob(&st, tr->handle(), &id, 0, nullptr);
        try {
            const qsizetype chunk = 32768;
            for (qsizetype pos = 0; pos < bytes.size(); pos += chunk) {
                const qsizetype len = qMin(chunk, bytes.size() - pos);
                blob->putSegment(&st, unsigned(len), bytes.constData() + pos);
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    }

    // Reads the whole blob into memory. RESULT_SEGMENT means a segment longer than the buffer was
    // cut: the part read is kept and the loop goes on for the rest. Any other result ends the
    // loop. The id is copied because openBlob takes a non-const pointer.
    QByteArray readBlob(Status &st, const ISC_QUAD &id)
    {
        QByteArray out;
        ISC_QUAD copy = id;
        Firebird::IBlob *blob = tr->database().handle()->openBlob(&st, tr->handle(), &copy, 0, nullptr);
        try {
            char buf[32768];
            for (;;) {
                unsigned got = 0;
                int rc = blob->getSegment(&st, sizeof buf, buf, &got);
                if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                    out.append(buf, got);
                else
                    break;
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        return out;
    }

    // The builder keeps a parameter's old length when its type changes: give fixed types theirs.
    static void setFixedType(Status &st, Firebird::IMetadataBuilder *b, unsigned i, unsigned type,
                             unsigned length)
    {
        // type | 1 marks the parameter nullable.
        b->setType(&st, i, type | 1);
        b->setLength(&st, i, length);
    }

    // Describes each parameter with the type of the value given, so the server converts it to the
    // column's type (and reports overflow or truncation itself).
    void bind(Status &st)
    {
        // Runs before every execution: the input layout is rebuilt because the values, and so
        // their types, may differ from one run to the next. A parameter count that differs from
        // the statement's throws before anything is built.
        if (inMeta) { inMeta->release(); inMeta = nullptr; }
        Firebird::IMessageMetadata *meta = stmt->getInputMetadata(&st);
        const unsigned n = meta->getCount(&st);
        if (unsigned(params.size()) != n) {
            meta->release();
            throw Error(QStringLiteral("The statement expects %1 parameters but was given %2.")
                            .arg(n).arg(params.size()));
        }
        if (n == 0) {
            meta->release();
            inBuf.clear();
            return;
        }
        // The declared types are read before the builder replaces them; they decide how a null or
        // a string is described.
        std::vector<unsigned> origType(n);
        for (unsigned i = 0; i < n; ++i)
            origType[i] = meta->getType(&st, i) & ~1u;

        // Each string is encoded once and kept between the two passes, for its length in the
        // description and for the bytes in the buffer.
        std::vector<QByteArray> texts(n);
        Firebird::IMetadataBuilder *b = meta->getBuilder(&st);
        meta->release();
        try {
            for (unsigned i = 0; i < n; ++i) {
                const Param::Variant &v = params[int(i)].value();
                if (std::holds_alternative<Null>(v)) {
                    // A null carries no data: a parameter declared SQL_NULL keeps that type, and
                    // any other is described as a one-byte nullable VARYING whose null indicator
                    // alone is set below.
                    if (origType[i] == SQL_NULL) {
                        b->setType(&st, i, SQL_NULL | 1);
                    } else {
                        b->setType(&st, i, SQL_VARYING | 1);
                        b->setLength(&st, i, 1);
                        b->setCharSet(&st, i, kCharsetWin1252);
                    }
                } else if (auto s = std::get_if<QString>(&v)) {
                    texts[i] = encode(*s);
                    // A string bound to a blob column, or longer than 32765 bytes, goes as a blob:
                    // subtype 1 for a blob column, 0 otherwise. Other strings are VARYING of their
                    // encoded length, at least 1, so an empty string is described with length 1
                    // and sent with length 0.
                    if (origType[i] == SQL_BLOB || texts[i].size() > 32765) {
                        setFixedType(st, b, i, SQL_BLOB, sizeof(ISC_QUAD));
                        b->setSubType(&st, i, origType[i] == SQL_BLOB ? 1 : 0);
                    } else {
                        b->setType(&st, i, SQL_VARYING | 1);
                        b->setLength(&st, i, unsigned(qMax<qsizetype>(1, texts[i].size())));
                        b->setCharSet(&st, i, kCharsetWin1252);
                        b->setScale(&st, i, 0);
                    }
                } else if (std::holds_alternative<qint64>(v)) {
                    setFixedType(st, b, i, SQL_INT64, sizeof(ISC_INT64));
                    b->setScale(&st, i, 0);
                } else if (std::holds_alternative<core::Money>(v)) {
                    // Money goes as its raw 64-bit integer with scale -4: a raw value of 123456
                    // reaches the server as 12.3456.
                    setFixedType(st, b, i, SQL_INT64, sizeof(ISC_INT64));
                    b->setScale(&st, i, -4);
                } else if (std::holds_alternative<double>(v)) {
                    setFixedType(st, b, i, SQL_DOUBLE, sizeof(double));
                    b->setScale(&st, i, 0);
                } else if (std::holds_alternative<QDate>(v)) {
                    setFixedType(st, b, i, SQL_TYPE_DATE, sizeof(ISC_DATE));
                    b->setScale(&st, i, 0);
                } else if (std::holds_alternative<QTime>(v)) {
                    setFixedType(st, b, i, SQL_TYPE_TIME, sizeof(ISC_TIME));
                    b->setScale(&st, i, 0);
                } else if (std::holds_alternative<QDateTime>(v)) {
                    setFixedType(st, b, i, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                    b->setScale(&st, i, 0);
                } else if (std::holds_alternative<QByteArray>(v)) {
                    setFixedType(st, b, i, SQL_BLOB, sizeof(ISC_QUAD));
                    b->setSubType(&st, i, 0);
                } else if (std::holds_alternative<bool>(v)) {
                    setFixedType(st, b, i, SQL_BOOLEAN, sizeof(FB_BOOLEAN));
                }
            }
            // The builder is released on both paths; from here on inMeta holds the layout.
            inMeta = b->getMetadata(&st);
            b->release();
        } catch (...) {
            b->release();
            throw;
        }

        // Second pass, because the offsets exist only once the metadata is built. Every null
        // indicator starts at 0 (not null) and is set to -1 only for a Null value.
        inBuf.assign(inMeta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < n; ++i) {
            unsigned char *p = inBuf.data() + inMeta->getOffset(&st, i);
            short *nul = reinterpret_cast<short *>(inBuf.data() + inMeta->getNullOffset(&st, i));
            *nul = 0;
            const Param::Variant &v = params[int(i)].value();
            const unsigned type = inMeta->getType(&st, i) & ~1u;
            if (std::holds_alternative<Null>(v)) {
                *nul = -1;
            } else if (std::holds_alternative<QString>(v)) {
                // The built type, not the value, chooses between blob and VARYING, so this pass
                // follows the choice the first pass made.
                if (type == SQL_BLOB) {
                    // Blobs are created and filled now, during binding, so their ids can go into
                    // the message.
                    ISC_QUAD id = writeBlob(st, texts[i]);
                    std::memcpy(p, &id, sizeof id);
                } else {
                    // VARYING data is a two-byte length followed by the bytes; the length fits,
                    // since longer strings went as blobs.
                    const unsigned short len = static_cast<unsigned short>(texts[i].size());
                    std::memcpy(p, &len, sizeof len);
                    std::memcpy(p + sizeof len, texts[i].constData(), len);
                }
            } else if (auto n64 = std::get_if<qint64>(&v)) {
                std::memcpy(p, n64, sizeof *n64);
            } else if (auto m = std::get_if<core::Money>(&v)) {
                const qint64 raw = m->raw();
                std::memcpy(p, &raw, sizeof raw);
            } else if (auto d = std::get_if<double>(&v)) {
                std::memcpy(p, d, sizeof *d);
            } else if (auto dt = std::get_if<QDate>(&v)) {
                ISC_DATE x = toIscDate(*dt);
                std::memcpy(p, &x, sizeof x);
            } else if (auto tm = std::get_if<QTime>(&v)) {
                ISC_TIME x = toIscTime(*tm);
                std::memcpy(p, &x, sizeof x);
            } else if (auto ts = std::get_if<QDateTime>(&v)) {
                ISC_TIMESTAMP x{toIscDate(ts->date()), toIscTime(ts->time())};
                std::memcpy(p, &x, sizeof x);
            } else if (auto bytes = std::get_if<QByteArray>(&v)) {
                ISC_QUAD id = writeBlob(st, *bytes);
                std::memcpy(p, &id, sizeof id);
            } else if (auto bl = std::get_if<bool>(&v)) {
                FB_BOOLEAN x = *bl ? FB_TRUE : FB_FALSE;
                std::memcpy(p, &x, sizeof x);
            }
        }
    }

    // Rebuilds row from outBuf with one Value per column, in column order; a nonzero null
    // indicator gives an empty Value.
    void decodeRow(Status &st)
    {
        row.clear();
        row.reserve(int(columns.size()));
        for (const Column &c : columns) {
            const unsigned char *p = outBuf.data() + c.offset;
            const short nul = *reinterpret_cast<const short *>(outBuf.data() + c.nullOffset);
            if (nul) {
                row.append(Value());
                continue;
            }
            switch (c.type) {
            case SQL_TEXT:
                // CHAR columns are decoded at their full declared length, with whatever padding
                // the server sent.
                row.append(Value::text(decode(reinterpret_cast<const char *>(p), c.length)));
                break;
            case SQL_VARYING: {
                unsigned short len;
                std::memcpy(&len, p, sizeof len);
                // A length larger than the column's declared length is cut to it.
                len = std::min<unsigned>(len, c.length);   // never past the column's buffer
                row.append(Value::text(decode(reinterpret_cast<const char *>(p + 2), len)));
                break;
            }
            case SQL_SHORT: {
                qint16 x; std::memcpy(&x, p, sizeof x);
                // Integers keep the column's scale: a NUMERIC stored as 123456 with scale -2
                // stands for 1234.56, and both numbers go to Value together.
                row.append(Value::integer(x, c.scale));
                break;
            }
            case SQL_LONG: {
                qint32 x; std::memcpy(&x, p, sizeof x);
                row.append(Value::integer(x, c.scale));
                break;
            }
            case SQL_INT64: {
                qint64 x; std::memcpy(&x, p, sizeof x);
                row.append(Value::integer(x, c.scale));
                break;
            }
            case SQL_FLOAT: {
                float x; std::memcpy(&x, p, sizeof x);
                row.append(Value::floating(x));
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double x; std::memcpy(&x, p, sizeof x);
                row.append(Value::floating(x));
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE x; std::memcpy(&x, p, sizeof x);
                row.append(Value::date(fromIscDate(x)));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME x; std::memcpy(&x, p, sizeof x);
                row.append(Value::time(fromIscTime(x)));
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP x; std::memcpy(&x, p, sizeof x);
                row.append(Value::timestamp(fromIscDate(x.timestamp_date), fromIscTime(x.timestamp_time)));
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id; std::memcpy(&id, p, sizeof id);
                // Each blob is read in full while the row is decoded; subtype 1 marks it as text.
                row.append(Value::blob(readBlob(st, id), c.subType == 1));
                break;
            }
            case SQL_BOOLEAN:
                row.append(Value::boolean(*p != 0));
                break;
            // Any other type fails the whole row, with the column name and type code in the
            // message.
            default:
                throw Error(QStringLiteral("Column %1 has a data type (%2) that the program does not read.")
                                .arg(c.name).arg(c.type));
            }
        }
    }

    // Prepares on the first run only; later runs reuse stmt and its output layout. A SELECT opens
    // a cursor and leaves the rows to next(). Anything else executes at once, and when it has
    // output its one row is decoded now and held for a single next(). Server errors become
    // fb::Error through raise, and the status is disposed on every path.
    void run()
    {
        if (!tr || !tr->handle())
            throw Error(QStringLiteral("The transaction is not active."));
        Status st(Database::master()->getStatus());
        try {
            if (!stmt)
                prepare(st);
            // Unlike closeCursor, a failing close here propagates.
            if (cursor) {
                cursor->close(&st);
                cursor = nullptr;
            }
            bind(st);
            singletonPending = false;
            if (isSelect) {
                cursor = stmt->openCursor(&st, tr->handle(), inMeta, inBuf.empty() ? nullptr : inBuf.data(),
                                          outMeta, 0);
            } else {
                stmt->execute(&st, tr->handle(), inMeta, inBuf.empty() ? nullptr : inBuf.data(), outMeta,
                              outBuf.empty() ? nullptr : outBuf.data());
                if (outMeta) {
                    decodeRow(st);
                    singletonPending = true;
                }
            }
            st.dispose();
        } catch (const Firebird::FbException &e) {
            st.dispose();
            raise(e);
        } catch (...) {
            st.dispose();
            throw;
        }
    }
};

// The query joins the transaction's set before running so the transaction can reach it. If the run
// throws, ~Query never runs, so the entry is removed here, while Impl's destructor still frees the
// handles.
Query::Query(Transaction &tr, const QString &sql, const Params &params)
    : d(std::make_unique<Impl>(tr, sql))
{
    tr.m_queries.insert(this);
    d->params = params;
    try {
        d->run();
    } catch (...) {
        tr.m_queries.remove(this);
        throw;
    }
    noteMetadataChange();
}

void Query::noteMetadataChange()
{
    // Statements prepared before the change may describe tables as they were: they are freed now,
    // and those prepared before the change is committed or rolled back are freed then.
    if (d->changesMetadata && d->tr) {
        // The flag makes commit or rollback free the kept statements once more, catching any
        // prepared after this point.
        d->tr->m_changesMetadata = true;
        d->tr->database().freePrepared();
    }
}

Query::~Query()
{
    // After orphan() tr is null, and the transaction's set no longer exists.
    if (d->tr)
        d->tr->m_queries.remove(this);
}

void Query::closeCursor() { d->closeCursor(); }

void Query::freeHandles() { d->releaseAll(); }

void Query::orphan()
{
    // releaseAll must run before tr is cleared, because it uses tr to hand a kept statement to the
    // database.
    d->releaseAll();
    d->tr = nullptr;
}

// Reuses the prepared statement. After freeHandles the statement is prepared again, and after
// orphan run() throws, since no transaction is left.
void Query::reopen(const Params &params)
{
    d->params = params;
    d->run();
    noteMetadataChange();
}

// For a statement without a cursor, returns true once if run() left an output row, then false. For
// a SELECT, fetches into outBuf; at the end of data the cursor is closed, so later calls return
// false until reopen().
bool Query::next()
{
    if (!d->isSelect) {
        const bool has = d->singletonPending;
        d->singletonPending = false;
        return has;
    }
    if (!d->cursor)
        return false;
    Status st(Database::master()->getStatus());
    try {
        const int rc = d->cursor->fetchNext(&st, d->outBuf.data());
        if (rc != Firebird::IStatus::RESULT_OK) {
            d->cursor->close(&st);
            d->cursor = nullptr;
            st.dispose();
            return false;
        }
        d->decodeRow(st);
        st.dispose();
        return true;
    } catch (const Firebird::FbException &e) {
        st.dispose();
        raise(e);
    }
}

// Gives the rows changed by the last execution of stmt, narrowed to int; it throws once
// freeHandles or orphan has freed the statement.
int Query::execute()
{
    if (!d->stmt)
        throw Error(QStringLiteral("The statement is no longer prepared."));
    Status st(Database::master()->getStatus());
    try {
        const ISC_UINT64 n = d->stmt->getAffectedRecords(&st);
        st.dispose();
        return int(n);
    } catch (const Firebird::FbException &e) {
        st.dispose();
        raise(e);
    }
}

int Query::columnCount() const { return int(d->columns.size()); }

QString Query::columnName(int i) const { return d->columns.at(size_t(i)).name; }

QStringList Query::columnNames() const
{
    QStringList out;
    for (const Column &c : d->columns)
        out << c.name;
    return out;
}

// Linear, case-insensitive search; when two columns share a name, the first one wins.
int Query::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Value &Query::operator[](int i) const
{
    // row is empty before the first next() of a SELECT, so every index throws then.
    if (i < 0 || i >= d->row.size())
        throw Error(QStringLiteral("There is no column %1 in the current row.").arg(i));
    return d->row.at(i);
}

const Value &Query::operator[](const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return (*this)[i];
}

// Only the first row is read, and q and its cursor go when the function returns. row is left
// unchanged when the query has no rows.
bool selectOne(Transaction &tr, const QString &sql, const Params &params, QList<Value> &row)
{
    Query q(tr, sql, params);
    if (!q.next())
        return false;
    row.clear();
    for (int i = 0; i < q.columnCount(); ++i)
        row.append(q[i]);
    return true;
}

} // namespace fb
