#include "fb/Error.h"
#include "fb/Database.h"
#include "fb/Internal.h"
#include <ibase.h>

namespace fb {

bool Error::isUniqueViolation() const
{
    return m_code == isc_unique_key_violation || m_code == isc_no_dup;
}

bool Error::isUpdateConflict() const
{
    return m_code == isc_lock_conflict || m_code == isc_update_conflict || m_code == isc_deadlock
        || m_code == isc_lock_timeout;
}

namespace detail {

namespace {

// Walks the status vector (pairs of argument kind and value, ended by isc_arg_end) for an error
// code that says the connection is gone.
bool hasNetworkError(const intptr_t *v)
{
    while (*v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds) {
            switch (v[1]) {
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_conn_lost:
            case isc_lost_db_connection:
            case isc_att_shutdown:
                return true;
            default:
                break;
            }
        }
        // Every argument takes two slots except a counted string, which takes three.
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

QList<long> errorCodes(const intptr_t *v)
{
    QList<long> codes;
    if (!v)
        return codes;
    while (*v != isc_arg_end) {
        if (v[0] == isc_arg_gds)
            codes << long(v[1]);
        v += v[0] == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

} // namespace

void raise(const Firebird::FbException &e)
{
    Firebird::IStatus *st = e.getStatus();
    char buf[2048];
    Database::util()->formatStatus(buf, sizeof buf, st);
    const intptr_t *v = st->getErrors();
    long code = 0;
    if (v && v[0] == isc_arg_gds)
        code = long(v[1]);
    throw Error(QString::fromLocal8Bit(buf).trimmed(), code, v && hasNetworkError(v), errorCodes(v));
}

namespace {

// The character of each of the 256 WIN1252 bytes, taken once from the converter itself. The
// character set has one byte per character and no shift states, so a byte's character does not
// depend on its neighbours and a text is decoded byte by byte through this table: making a
// converter for every column value of every row was the larger part of reading a long list.
struct Win1252Table {
    char16_t chars[256];
    bool ok = false;

    Win1252Table()
    {
        char all[256];
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder dec("windows-1252");
        const QString text = dec.decode(QByteArrayView(all, 256));
        ok = !dec.hasError() && text.size() == 256;
        for (int i = 0; ok && i < 256; ++i)
            chars[i] = text.at(i).unicode();
    }
};

} // namespace

QString decode(const char *bytes, qsizetype size)
{
    static const Win1252Table table;
    if (!table.ok) {
        QStringDecoder dec("windows-1252");
        return dec.decode(QByteArrayView(bytes, size));
    }
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = table.chars[src[i]];
    return out;
}

QByteArray encode(const QString &text)
{
    QStringEncoder enc("windows-1252");
    QByteArray out = enc.encode(text);
    if (enc.hasError())
        throw Error(QStringLiteral("The text \"%1\" has characters that the database cannot store.").arg(text));
    return out;
}

} // namespace detail
} // namespace fb
