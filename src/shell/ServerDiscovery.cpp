/*
 * Finds servers by UDP: one request datagram goes to the target, and the answer port is listened
 * on until a single-shot timer closes the window. Each datagram that carries the answer word, a
 * colon and the code emits serverFound with its sender's address. stop closes the listener and
 * emits finished once per window.
 */
#include "shell/ServerDiscovery.h"
#include <QNetworkDatagram>

namespace app {

namespace {
// Of an answer, at most this many characters after the colon are looked at.
constexpr int kMaxCodeChars = 100;
}

ServerDiscovery::ServerDiscovery(QObject *parent) : QObject(parent)
{
    // Port 0 binds the sender to any free port on all IPv4 interfaces.
    m_sender.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    m_timer.setSingleShot(true);
    m_timer.setInterval(discovery::kListenMs);
    connect(&m_timer, &QTimer::timeout, this, &ServerDiscovery::stop);
    connect(&m_listener, &QUdpSocket::readyRead, this, &ServerDiscovery::readAnswers);
}

void ServerDiscovery::setTarget(const QHostAddress &address, quint16 requestPort, quint16 answerPort)
{
    m_target = address;
    m_requestPort = requestPort;
    m_answerPort = answerPort;
}

bool ServerDiscovery::start()
{
    m_error.clear();
    // While a window is open the listener is already bound, so only the request is sent again and
    // the timer restarted.
    if (!isListening()
        && !m_listener.bind(QHostAddress(QHostAddress::AnyIPv4), m_answerPort)) {
        m_error = m_listener.errorString();
        return false;
    }
    const QByteArray request = discovery::request();
    if (m_sender.writeDatagram(request, m_target, m_requestPort) != request.size()) {
        m_error = m_sender.errorString();
        // A failed send also closes the window, and finished is emitted even though nothing was
        // heard.
        stop();
        return false;
    }
    m_timer.start();
    return true;
}

bool ServerDiscovery::isAnswer(const QByteArray &datagram)
{
    const QByteArray prefix = QByteArray(discovery::kAnswerWord) + ':';
    // At most kMaxCodeChars characters after the colon are compared, so "WORD:CODE" plus any extra
    // trailing text no longer equals the code.
    return datagram.startsWith(prefix)
           && datagram.mid(prefix.size(), kMaxCodeChars) == discovery::kCode;
}

void ServerDiscovery::readAnswers()
{
    // Drains every pending datagram, because readyRead may stand for several.
    while (m_listener.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_listener.receiveDatagram();
        if (!datagram.isValid() || !isAnswer(datagram.data()))
            continue;
        emit serverFound(datagram.senderAddress().toString());
    }
}

void ServerDiscovery::stop()
{
    m_timer.stop();
    // finished is emitted only when the listener was open, so a second stop, or one after a failed
    // bind, emits nothing.
    if (m_listener.state() != QAbstractSocket::UnconnectedState) {
        m_listener.close();
        emit finished();
    }
}

} // namespace app
