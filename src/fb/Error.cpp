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

QString decode(const char *bytes, qsizetype size)
{
    QStringDecoder dec("windows-1252");
    return dec.decode(QByteArrayView(bytes, size));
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
