// Server discovery on loopback: the acceptance rule for answers, malformed and late datagrams, and
// the real responder answering a real request.
#include "shell/DiscoveryProtocol.h"
#include "shell/ServerDiscovery.h"
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

// A UDP port on loopback that nothing uses at the moment.
quint16 freePort()
{
    // Binding to port 0 lets the system pick a port. The probe is destroyed on return, so the port
    // is only known to be free at that moment.
    QUdpSocket probe;
    if (!probe.bind(kLoopback, 0))
        qFatal("cannot bind a loopback UDP socket");
    return probe.localPort();
}

QByteArray binaryBytes()
{
    // Each of the 256 byte values once, including zero and the bytes above 127.
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Waits for the next datagram on socket.
QNetworkDatagram nextDatagram(QUdpSocket &socket)
{
    // Gives an invalid datagram after 5 seconds with nothing received. Callers then see empty data
    // or isValid() false.
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(5000))
        return {};
    return socket.receiveDatagram();
}

} // namespace

class TestAppDiscovery : public QObject {
    Q_OBJECT
private slots:
    void requestAndAnswerWords()
    {
        // The request is 9 bytes. The answer is the 6-byte word, a colon and the same code.
        QCOMPARE(discovery::request(), QByteArray("QUERY:PTV"));
        QCOMPARE(discovery::request().size(), 9);
        QCOMPARE(QByteArray(discovery::kAnswerWord).size(), 6);
        QCOMPARE(discovery::answer(), QByteArray("ANSWER:PTV"));
    }

    void acceptanceRule_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("accepted");
        // Only the exact 10 bytes are accepted. A change of case, an extra byte of any kind, a
        // missing part or a longer datagram is rejected.
        QTest::newRow("answer") << QByteArray("ANSWER:PTV") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("word only") << QByteArray("ANSWER") << false;
        QTest::newRow("word and colon") << QByteArray("ANSWER:") << false;
        QTest::newRow("no colon") << QByteArray("ANSWERPTV") << false;
        QTest::newRow("word in lower case") << QByteArray("answer:PTV") << false;
        QTest::newRow("code in lower case") << QByteArray("ANSWER:ptv") << false;
        QTest::newRow("trailing character") << QByteArray("ANSWER:PTVX") << false;
        QTest::newRow("trailing line feed") << QByteArray("ANSWER:PTV\n") << false;
        // The length 11 includes the terminating zero of the literal, so this row has one byte
        // after the code.
        QTest::newRow("trailing zero byte") << QByteArray("ANSWER:PTV", 11) << false;
        QTest::newRow("second colon") << QByteArray("ANSWER::PTV") << false;
        QTest::newRow("leading blank") << QByteArray(" ANSWER:PTV") << false;
        QTest::newRow("request") << discovery::request() << false;
        QTest::newRow("binary") << binaryBytes() << false;
        // 10 bytes of the answer plus 97 gives 107 bytes.
        QTest::newRow("code then 97 more") << QByteArray("ANSWER:PTV") + QByteArray(97, 'X') << false;
        QTest::newRow("64 KB") << QByteArray("ANSWER:PTV") + QByteArray(65000, 'P') << false;
    }
    void acceptanceRule()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, accepted);
        QCOMPARE(app::ServerDiscovery::isAnswer(datagram), accepted);
    }

    // Each malformed datagram is received and dropped; the correct answer sent after it is the only
    // one reported.
    void malformedDatagramsAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << binaryBytes();
        QTest::newRow("64 KB") << QByteArray(65000, 'A');
        QTest::newRow("64 KB starting with the answer") << QByteArray("ANSWER:PTV") + QByteArray(64000, 'V');
        QTest::newRow("wrong case") << QByteArray("Answer:PTV");
        QTest::newRow("trailing characters") << QByteArray("ANSWER:PTV ");
        QTest::newRow("request") << discovery::request();
    }
    void malformedDatagramsAreIgnored()
    {
        QFETCH(QByteArray, datagram);
        const quint16 requestPort = freePort(), answerPort = freePort();
        // A plain socket bound on the request port receives the query the discovery sends.
        QUdpSocket responder;
        QVERIFY(responder.bind(kLoopback, requestPort));

        app::ServerDiscovery discovery;
        discovery.setTarget(kLoopback, requestPort, answerPort);
        QSignalSpy found(&discovery, &app::ServerDiscovery::serverFound);
        // The error string is shown only if start() fails.
        QVERIFY2(discovery.start(), qPrintable(discovery.errorString()));
        QVERIFY(discovery.isListening());

        const QNetworkDatagram request = nextDatagram(responder);
        QCOMPARE(request.data(), QByteArray("QUERY:PTV"));

        // The malformed datagram comes from 127.0.0.2, the answer after it from 127.0.0.1.
        QUdpSocket stranger, server;
        QVERIFY(stranger.bind(QHostAddress("127.0.0.2"), 0));
        QCOMPARE(stranger.writeDatagram(datagram, kLoopback, answerPort), qint64(datagram.size()));
        server.writeDatagram(discovery::answer(), kLoopback, answerPort);
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty() && found.last().at(0).toString() == "127.0.0.1", 5000);
        QCOMPARE(found.count(), 1);
    }

    // Every correct answer within the window is reported, the last one last.
    void everyAnswerIsReported()
    {
        // Nothing listens on the request port, so the query goes unanswered. Only the two answers
        // sent directly are reported.
        const quint16 requestPort = freePort(), answerPort = freePort();
        app::ServerDiscovery discovery;
        discovery.setTarget(kLoopback, requestPort, answerPort);
        QSignalSpy found(&discovery, &app::ServerDiscovery::serverFound);
        QVERIFY(discovery.start());
        QUdpSocket a, b;
        QVERIFY(a.bind(QHostAddress("127.0.0.2"), 0));
        QVERIFY(b.bind(QHostAddress("127.0.0.3"), 0));
        a.writeDatagram(discovery::answer(), kLoopback, answerPort);
        b.writeDatagram(discovery::answer(), kLoopback, answerPort);
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 2, 5000);
        QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("127.0.0.2"));
        QCOMPARE(found.at(1).at(0).toString(), QStringLiteral("127.0.0.3"));
    }

    // After the window the answer port is closed again: an answer sent then reaches nobody in
    // the program (the port is free for another socket) and nothing is reported.
    void lateAnswersAreNotReceived()
    {
        const quint16 requestPort = freePort(), answerPort = freePort();
        app::ServerDiscovery discovery;
        discovery.setTarget(kLoopback, requestPort, answerPort);
        // A 100 ms window, after which finished is emitted.
        discovery.setListenTime(100);
        QSignalSpy found(&discovery, &app::ServerDiscovery::serverFound);
        QSignalSpy finished(&discovery, &app::ServerDiscovery::finished);
        QVERIFY(discovery.start());
        QVERIFY(finished.wait(5000));
        QVERIFY(!discovery.isListening());

        QUdpSocket port;
        // The bind succeeds only if the discovery released the answer port when its window ended.
        QVERIFY2(port.bind(QHostAddress(QHostAddress::AnyIPv4), answerPort), "the answer port is still open");
        QUdpSocket sender;
        sender.writeDatagram(discovery::answer(), kLoopback, answerPort);
        // The datagram reaches this socket, so it was really sent and nobody else took it.
        QVERIFY(nextDatagram(port).isValid());   // delivered, but not to the discovery
        // Gives the discovery a chance to emit serverFound if it still received anything.
        QCoreApplication::processEvents();
        QCOMPARE(found.count(), 0);
        QCOMPARE(finished.count(), 1);
    }

    void answerPortInUseIsReported()
    {
        const quint16 answerPort = freePort();
        QUdpSocket other;
        // The port is held by another socket, so start() must fail, set an error string and not
        // listen.
        QVERIFY(other.bind(QHostAddress(QHostAddress::AnyIPv4), answerPort));
        app::ServerDiscovery discovery;
        discovery.setTarget(kLoopback, freePort(), answerPort);
        QVERIFY(!discovery.start());
        QVERIFY(!discovery.errorString().isEmpty());
        QVERIFY(!discovery.isListening());
    }

    // The real responder program answers a real request and nothing else.
    void responderAnswersRequests()
    {
        const quint16 requestPort = freePort(), answerPort = freePort();
        QProcess responder;
        // The path is built from PAYTROVE_BINARY_DIR, a macro defined outside this file.
        responder.setProgram(QStringLiteral(PAYTROVE_BINARY_DIR "/tools/paytrove-responder/paytrove-responder"));
        responder.setArguments({"--bind", "127.0.0.1", "--port", QString::number(requestPort),
                                "--answer-port", QString::number(answerPort)});
        responder.start();
        QVERIFY2(responder.waitForStarted(5000), qPrintable(responder.errorString()));
        // The test waits for the responder's "listening" output before sending, so no request goes
        // out before its port is bound.
        QVERIFY(responder.waitForReadyRead(5000));
        QVERIFY(responder.readAllStandardOutput().contains("listening on 127.0.0.1"));

        // Malformed requests first: an answer to any of them would arrive before the real one.
        QUdpSocket client;
        // The responder answers on answerPort, so the client listens there.
        QVERIFY(client.bind(kLoopback, answerPort));
        const QList<QByteArray> malformed = {QByteArray(), QByteArray("query:PTV"),
                                             QByteArray("QUERY:PTVX"), QByteArray("QUERY:ptv"),
                                             binaryBytes(), QByteArray(65000, 'Q')};
        for (const QByteArray &m : malformed)
            client.writeDatagram(m, kLoopback, requestPort);
        client.writeDatagram(discovery::request(), kLoopback, requestPort);
        // The first datagram received must be the answer to the real request.
        const QNetworkDatagram answer = nextDatagram(client);
        QCOMPARE(answer.data(), discovery::answer());
        QCOMPARE(answer.senderAddress(), kLoopback);
        // Closing frees answerPort for the discovery, which binds it in start().
        client.close();

        // The program's own discovery finds it.
        app::ServerDiscovery discovery;
        discovery.setTarget(kLoopback, requestPort, answerPort);
        QSignalSpy found(&discovery, &app::ServerDiscovery::serverFound);
        QVERIFY(discovery.start());
        QVERIFY(found.wait(5000));
        QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));

        // Stops the responder and waits, so it does not outlive the test.
        responder.terminate();
        QVERIFY(responder.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(TestAppDiscovery)
#include "tst_app_discovery.moc"
