// paytrove-responder: answers the workstations' server discovery. Runs on the database server's
// machine; every exact discovery request received on the request port (7201) is answered with the
// answer datagram, sent to the answer port (7202) of the sender's address. Anything else is ignored.
#include "core/VersionInfo.h"
#include "shell/DiscoveryProtocol.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cstdio>

namespace {

// Accepts only 1 to 65535: "0", "70000", "-1" and "abc" are all refused. On refusal, port is left
// unchanged.
bool parsePort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paytrove-responder"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1 build %2").arg(QLatin1String(core::kVersionText)).arg(core::kBuildNumber));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Answers the server discovery of the Paytrove workstations."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption bindOption(
        QStringLiteral("bind"), QStringLiteral("Local address to listen on (default: all)."),
        QStringLiteral("address"), QStringLiteral("0.0.0.0"));
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("UDP port of the requests (default: 7201)."),
        QStringLiteral("port"), QString::number(discovery::kRequestPort));
    const QCommandLineOption answerPortOption(
        QStringLiteral("answer-port"),
        QStringLiteral("UDP port of the sender that answers go to (default: 7202)."),
        QStringLiteral("port"), QString::number(discovery::kAnswerPort));
    parser.addOptions({bindOption, portOption, answerPortOption});
    parser.process(app);

    const QHostAddress bindAddress(parser.value(bindOption));
    quint16 port = 0, answerPort = 0;
    if (bindAddress.isNull()) {
        std::fprintf(stderr, "paytrove-responder: not an IP address: %s\n",
                     qPrintable(parser.value(bindOption)));
        // Exit status 2 marks a bad command line; status 1 marks a failure to listen.
        return 2;
    }
    if (!parsePort(parser.value(portOption), port)
        || !parsePort(parser.value(answerPortOption), answerPort)) {
        std::fprintf(stderr, "paytrove-responder: a port is a number from 1 to 65535\n");
        return 2;
    }

    QUdpSocket socket;
    if (!socket.bind(bindAddress, port)) {
        std::fprintf(stderr, "paytrove-responder: cannot listen on %s:%u: %s\n",
                     qPrintable(bindAddress.toString()), port, qPrintable(socket.errorString()));
        return 1;
    }

    // The request and the answer are built once. Each datagram received is compared with the
    // request byte for byte.
    const QByteArray request = discovery::request();
    const QByteArray answer = discovery::answer();
    // All pending datagrams are read on each signal, so several requests that arrive together are
    // each answered.
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            // The answer goes to the configured answer port at the sender's address, not to the
            // port the request came from.
            if (datagram.isValid() && datagram.data() == request)
                socket.writeDatagram(answer, datagram.senderAddress(), answerPort);
        }
    });

    std::printf("paytrove-responder: listening on %s:%u, answering to port %u\n",
                qPrintable(bindAddress.toString()), port, answerPort);
    // Flushed so the line appears at once when stdout is a pipe or a log file, where it would
    // otherwise wait in a buffer.
    std::fflush(stdout);
    // Runs until the process is ended. The socket and the request and answer captured by reference
    // live in main's frame for that whole time.
    return app.exec();
}
