#include "ui/RunTransaction.h"
#include "fb/Error.h"
#include "fb/Transaction.h"
#include "ui/MessageBox.h"
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

std::function<void(QWidget *)> &lostHandler()
{
    static std::function<void(QWidget *)> handler;
    return handler;
}

// Set from the moment a lost connection is met until the event that met it has ended.
bool s_lostInThisAction = false;
// A new connection was opened while the action that met the loss was still running.
bool s_restoredInThisAction = false;

void announceRestored()
{
    emit ConnectionEvents::instance().reconnected();
}

void rollbackQuietly(fb::Transaction &tr)
{
    try {
        tr.rollback();
    } catch (const fb::Error &) {
        // The connection may be gone; the first error is the one the user sees.
    }
}

} // namespace

void setConnectionLostHandler(const std::function<void(QWidget *)> &handler)
{
    lostHandler() = handler;
}

void connectionLost(QWidget *parent)
{
    if (s_lostInThisAction)
        return;
    s_lostInThisAction = true;
    if (lostHandler())
        lostHandler()(parent);
    else
        MessageBox::error(parent, kConnectionLost);
    // Armed after the handler, whose dialogs run event loops of their own.
    QTimer::singleShot(0, [] {
        s_lostInThisAction = false;
        if (s_restoredInThisAction) {
            s_restoredInThisAction = false;
            announceRestored();
        }
    });
}

void connectionRestored()
{
    if (s_lostInThisAction)
        s_restoredInThisAction = true;   // announced once that action has ended
    else
        QTimer::singleShot(0, &announceRestored);
}

void reloadAfterReconnect(QWidget *window, const std::function<void()> &reload)
{
    QObject::connect(&ConnectionEvents::instance(), &ConnectionEvents::reconnected, window, [window, reload] {
        if (window->isVisible())
            reload();
    });
}

ConnectionEvents &ConnectionEvents::instance()
{
    static ConnectionEvents events;
    return events;
}

bool runTransaction(QWidget *parent, fb::Transaction &tr, const std::function<void()> &work)
{
    if (s_lostInThisAction)
        return false;
    QString failure;
    try {
        tr.rollback();
        tr.start();
        work();
        tr.commit();
        return true;
    } catch (const fb::Error &e) {
        if (e.isConnectionLost()) {
            rollbackQuietly(tr);
            connectionLost(parent);
            return false;
        }
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    rollbackQuietly(tr);
    MessageBox::error(parent, failure);
    return false;
}

} // namespace ui
