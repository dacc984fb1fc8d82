#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
namespace fb { class Error; class Transaction; }

namespace ui {

// Runs a window's database work as one short transaction: rolls back what is still open on tr,
// starts it, runs work and commits. When anything fails the transaction is rolled back, the error's
// text (the server's own text for a database error) is shown in an error box and false is returned.
// A lost connection is not shown as the server's text: it goes to connectionLost().
bool runTransaction(QWidget *parent, fb::Transaction &tr, const std::function<void()> &work);

inline const QString kConnectionLost = QStringLiteral("The connection to the database was lost.");

// What the program does when the connection to the database is found lost (the main window
// offers to connect again with the same account, or logs out). Without a handler, kConnectionLost
// is shown.
void setConnectionLostHandler(const std::function<void(QWidget *parent)> &handler);

// Called wherever a lost connection surfaces. The handler runs once for the action (event) that
// met the loss; until that action returns to the event loop, further calls do nothing and
// runTransaction runs no more work and returns false, so that the action ends where it was and
// what is on screen stays for the user to try again.
void connectionLost(QWidget *parent);

// Windows keep lists read from the database on screen (accounts, vouchers, banks). After the
// connection was lost and opened again, what they show may be stale or, when the reading met the
// loss, empty: the main window calls connectionRestored() once the new connection is open, and
// every window that asked with reloadAfterReconnect() reads its lists again, once the action that
// met the loss has ended (until then no transaction runs).
void connectionRestored();

// Runs reload after every connectionRestored() while window is shown; a hidden window reads its
// lists when it is next shown. The link ends with the window.
void reloadAfterReconnect(QWidget *window, const std::function<void()> &reload);

// The signal behind reloadAfterReconnect(), for whoever wants to know.
class ConnectionEvents : public QObject {
    Q_OBJECT
public:
    static ConnectionEvents &instance();

signals:
    void reconnected();
};

} // namespace ui
