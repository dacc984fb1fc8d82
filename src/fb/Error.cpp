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
    return m_code == isc_lock_conflict || m_code == isc_update_conflict || m_code == isc_deadlock;
}

namespace detail {

void raise(const Firebird::FbException &e)
{
    Firebird::IStatus *st = e.getStatus();
    char buf[2048];
    Database::util()->formatStatus(buf, sizeof buf, st);
    const intptr_t *v = st->getErrors();
    long code = 0;
    if (v && v[0] == isc_arg_gds)
        code = long(v[1]);
    throw Error(QString::fromLocal8Bit(buf).trimmed(), code);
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
