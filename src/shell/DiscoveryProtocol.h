#pragma once
#include <QByteArray>
#include <QtGlobal>

// The words of the server discovery, shared by the login dialog and tools/paytrove-responder.
// A workstation broadcasts "QUERY:PTV" to port 7201; a responder on the database server's machine
// answers "ANSWER:PTV" to port 7202 of the sender.
namespace discovery {

inline constexpr quint16 kRequestPort = 7201;
inline constexpr quint16 kAnswerPort = 7202;
inline constexpr int kListenMs = 2000;   // how long answers are received after a request

inline constexpr char kRequestWord[] = "QUERY";   // five letters
inline constexpr char kAnswerWord[] = "ANSWER";   // six letters
inline constexpr char kCode[] = "PTV";            // three letters

// "QUERY:PTV": nine ASCII bytes, no terminator.
inline QByteArray request()
{
    return QByteArray(kRequestWord) + ':' + kCode;
}

// "ANSWER:PTV"
inline QByteArray answer()
{
    return QByteArray(kAnswerWord) + ':' + kCode;
}

} // namespace discovery
