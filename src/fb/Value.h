#pragma once
#include "core/Money.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>
#include <variant>

namespace fb {

struct Null {};

// A bound parameter. QString goes as text (never NULL), QByteArray as a binary BLOB, an invalid
// QDate/QDateTime and an empty optional as NULL.
class Param {
public:
    using Variant = std::variant<Null, QString, qint64, core::Money, double, QDate, QTime, QDateTime,
                                 QByteArray, bool>;
    Param(Null = {}) {}
    Param(const QString &v) : m_v(v) {}
    Param(const char *v) : m_v(QString::fromUtf8(v)) {}
    Param(int v) : m_v(qint64(v)) {}
    Param(qint64 v) : m_v(v) {}
    Param(core::Money v) : m_v(v) {}
    Param(double v) : m_v(v) {}
    Param(const QDate &v) { if (v.isValid()) m_v = v; }
    Param(const QTime &v) { if (v.isValid()) m_v = v; }
    Param(const QDateTime &v) { if (v.isValid()) m_v = v; }
    Param(const QByteArray &v) : m_v(v) {}
    Param(bool v) : m_v(v) {}
    template <typename T> Param(const std::optional<T> &v) { if (v) *this = Param(*v); }

    const Variant &value() const { return m_v; }
    bool isNull() const { return std::holds_alternative<Null>(m_v); }

private:
    Variant m_v;
};

using Params = QList<Param>;

// One column value of a fetched row. Text from CHAR and VARCHAR columns is trimmed on read.
class Value {
public:
    enum class Kind { Null, Text, Integer, Double, Date, Time, Timestamp, Blob, Boolean };

    Value() = default;
    static Value text(const QString &s) { Value v; v.m_kind = Kind::Text; v.m_text = s; return v; }
    static Value integer(qint64 n, int scale) { Value v; v.m_kind = Kind::Integer; v.m_int = n; v.m_scale = scale; return v; }
    static Value floating(double d) { Value v; v.m_kind = Kind::Double; v.m_double = d; return v; }
    // Dates and times are kept as their parts; the QDateTime (local time, whose making consults
    // the time zone) is made only when asked for, not for every value of every row read.
    static Value date(const QDate &d) { Value v; v.m_kind = Kind::Date; v.m_date = d; return v; }
    static Value time(const QTime &t) { Value v; v.m_kind = Kind::Time; v.m_time = t; return v; }
    static Value timestamp(const QDate &d, const QTime &t)
    {
        Value v;
        v.m_kind = Kind::Timestamp;
        v.m_date = d;
        v.m_time = t;
        return v;
    }
    static Value blob(const QByteArray &b, bool isText);
    static Value boolean(bool b) { Value v; v.m_kind = Kind::Boolean; v.m_int = b; return v; }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Conversions. A NULL gives the empty/zero value; a value that cannot be converted throws fb::Error.
    QString toString() const;          // trimmed text; numbers as plain decimals; dates as mm/dd/yyyy
    QString rawText() const;           // text exactly as stored, blank padding included
    qint64 toInt64() const;            // integers (scale 0), or text holding a whole number
    int toInt() const;
    core::Money toMoney() const;       // NUMERIC/DECIMAL exactly through the column's scale
    double toDouble() const;
    QDate toDate() const;              // DATE or the date of a TIMESTAMP; invalid for NULL
    QDateTime toDateTime() const;
    QByteArray toBytes() const;        // BLOB bytes, or text encoded as WIN1252
    bool toBool() const;
    int scale() const { return m_scale; }

private:
    Kind m_kind = Kind::Null;
    QString m_text;
    QByteArray m_bytes;
    qint64 m_int = 0;
    int m_scale = 0;
    double m_double = 0;
    QDate m_date;     // a date, or the date of a timestamp
    QTime m_time;     // a time, or the time of a timestamp
};

} // namespace fb
