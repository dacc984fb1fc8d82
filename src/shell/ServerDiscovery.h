#pragma once
#include "shell/DiscoveryProtocol.h"
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

namespace app {

// Finds the database server on the local network: sends one request datagram and, for a short
// window, listens for answers. Every well-formed answer reports its sender's address; anything else
// received is ignored. The program broadcasts to 255.255.255.255 on the standard ports; tests point
// it at loopback with ports of their own.
class ServerDiscovery : public QObject {
    Q_OBJECT
public:
    explicit ServerDiscovery(QObject *parent = nullptr);

    void setTarget(const QHostAddress &address, quint16 requestPort, quint16 answerPort);
    void setListenTime(int ms) { m_timer.setInterval(ms); }

    // Starts listening for answers, sends the request and starts the window. A click while the
    // window is open sends the request again and restarts the window. Gives false when the answer
    // port cannot be opened or the request cannot be sent; errorString() then says why.
    bool start();
    bool isListening() const { return m_listener.state() == QAbstractSocket::BoundState; }
    QString errorString() const { return m_error; }

    // True for exactly the answer word, a colon and the code (letter case counts).
    static bool isAnswer(const QByteArray &datagram);

signals:
    void serverFound(const QString &address);
    void finished();   // the window closed; later answers are not received

private:
    void readAnswers();
    void stop();

    QUdpSocket m_sender;     // opened once, broadcasting allowed
    QUdpSocket m_listener;   // open only while the window is
    QTimer m_timer;
    QHostAddress m_target = QHostAddress(QHostAddress::Broadcast);
    quint16 m_requestPort = discovery::kRequestPort;
    quint16 m_answerPort = discovery::kAnswerPort;
    QString m_error;
};

} // namespace app
