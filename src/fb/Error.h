#pragma once
#include <QList>
#include <QString>
#include <stdexcept>

namespace fb {

// A failure reported by the database server or the client library. text() is the server's own
// message as the status vector formats it; code() is the first ISC error code (0 when none).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text, long code = 0, bool connectionLost = false, QList<long> codes = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_code(code), m_connectionLost(connectionLost),
          m_codes(std::move(codes)) {}
    const QString &text() const { return m_text; }
    long code() const { return m_code; }
    // Every ISC error code of the status vector, in order (the first is code()).
    const QList<long> &codes() const { return m_codes; }
    bool hasCode(long c) const { return m_code == c || m_codes.contains(c); }
    // True when the failure is a violation of a primary key or unique constraint.
    bool isUniqueViolation() const;
    // True when the connection to the server is gone (the server stopped or restarted, the network
    // failed, the attachment was shut down): any of the network error codes in the status vector.
    bool isConnectionLost() const { return m_connectionLost; }
    // True when the failure is a row that another transaction has changed and not yet committed
    // (transactions here do not wait for one another), or a wait for such a row that ran out.
    bool isUpdateConflict() const;

private:
    QString m_text;
    long m_code;
    bool m_connectionLost;
    QList<long> m_codes;
};

// Runs step and gives its result; a row that another transaction holds (Error::isUpdateConflict())
// is reported with conflictText, keeping the server's code, instead of the server's text.
template <typename Step>
auto withConflictText(Step &&step, const QString &conflictText) -> decltype(step())
{
    try {
        return step();
    } catch (const Error &e) {
        if (e.isUpdateConflict())
            throw Error(conflictText, e.code());
        throw;
    }
}

} // namespace fb
