#pragma once
#include "fb/Database.h"
#include "fb/Transaction.h"
#include <QObject>
#include "data/SchemaUpgrade.h"
#include <QString>
#include <QStringList>

// The data module: created before any window, it owns the program's single connection to the
// database and the shared transaction, and runs the connection steps that bring the database up
// to date right after every connection. It holds no widgets; what the main window shows of the
// connection goes out as signals.
//
// Connecting (the login dialog):
//   dm.setParams(userId, password);
//   dm.setConnected(true);      // fb::Error with the server's text when the database cannot be opened
// After-connect steps, in order:
//   1. read the upgrade level ("UPDATES"/"number");
//   2. connectedStateChanged(true) (login button "Logout", window sizeable and maximised) and the
//      status panels 1, 2 and 4;
//   3. commit the shared transaction when active, start it;
//   4. for the user id "SYSDBA" through a server (which verified the password; the embedded engine
//      accepts any), store the administrator password ("BACKUPHASHXE4"); failures ignored; a
//      password that WIN1252 cannot hold is not stored and adminPasswordNotStored() says so;
//   5. the program's connection statements (a parameter of the data module), failures ignored;
//   6. the numbered upgrade levels above the recorded one (skipped, and the last level recorded,
//      when the database records one of the project's own schema steps: it went through them);
//      a statement that fails for any reason but its change being in place already stops the
//      upgrade: all of steps 5 and 6 is rolled back, nothing is recorded, and the user hears
//      that the administrator must log in once (kNeedsAdministrator);
//   7. commit; then the new upgrade level is written to the settings file;
//   8. the project's own schema steps (SchemaSteps.h), each in its own transaction, only for an
//      account with the rights; a staff login to a database behind them is told to have the
//      administrator log in once;
//   9. the grants in a transaction of their own: every user table and sequence to PUBLIC; on a
//      secure database (SecureMode.h) the roles' grants instead, by SYSDBA or the owner only.
// An account other than SYSDBA that holds a PAYTROVE_ role is attached again with it (secure mode)
// before these steps.
// A failure in steps 3 to 9 rolls back what it was doing, leaves the connection open and is
// reported by connectionStepsFailed(text).
namespace data {

class TDataModule1 : public QObject {
    Q_OBJECT
public:
    // The status bar panels that the data module writes (numbered from 1, as on the screen).
    enum StatusPanel { ConnectionPanel = 1, UserPanel = 2, FundPanel = 4 };

    static const QString kIdleMessage;
    static const QString kAdminPasswordNotStored;

    // What the program knows of the logged-in session; shared by all windows.
    struct LoginState {
        QString roleCode;              // USERS.ROLECODE of the user, set by the role application
        QString header1 = QStringLiteral("#");   // the organisation's name, read by the main window
        QString header2 = QStringLiteral("#");   // its address line
        QString fundCode;              // shown in status panel 4; nothing sets it
    };

    // `connectionStatements`: the statements run on every connection (step 5) of this program.
    explicit TDataModule1(const QStringList &connectionStatements = data::connectionStatements(),
                          QObject *parent = nullptr);

    fb::Database &IBDatabase1() { return m_database; }
    fb::Transaction &xIBTransaction1() { return m_transaction; }
    LoginState &loginState() { return m_login; }

    // Connection parameters, set by the login dialog before it connects.
    void setParams(const QString &userId, const QString &password);
    void clearParams();
    const QString &userId() const { return m_userId; }

    // The database name used by the last connection attempt (read from the settings file by the
    // before-connect step).
    const QString &databaseName() const { return m_databaseName; }
    int idleTime() const { return m_idleTime; }

    bool connected() const { return m_database.isConnected(); }
    // true: before-connect step, open the database, after-connect steps. Throws fb::Error when the
    // database cannot be opened; no step runs then. false: close, then the after-disconnect step.
    void setConnected(bool on);
    // After the connection was lost: drops it and opens the same database with the same account
    // again, then runs the after-connect steps; the windows keep what they show. When it cannot
    // be opened, the after-disconnect step runs (the program is logged out) and fb::Error is
    // thrown.
    void reconnect();
    // Opens the named database instead of the settings file's one, then runs the after-connect
    // steps (the command-line upgrade).
    void connectTo(const QString &databaseName);
    // Closes the connection while the database file itself is replaced (a restore) and keeps the
    // session: no after-disconnect step runs, the account stays set, status panel 1 says
    // "Disconnected from" + name, and setConnected(true) opens the connection again.
    void closeForRestore();

    // The idle time-out: closes the connection, shows "Disconnected from" + name in panel 1, clears
    // the connection parameters and sends idleTimedOut(kIdleMessage). Nothing arms it: the
    // "DATABASE"/"IDLETIME" setting is read but not applied.
    void idleTimeOut();

signals:
    void statusPanelText(int panel, const QString &text);
    void connectedStateChanged(bool connected);
    void connectionStepsFailed(const QString &errorText);
    void idleTimedOut(const QString &message);
    void adminPasswordNotStored(const QString &message);

private:
    void beforeConnect();
    void open();
    void attachWithGrantedRole();
    void afterConnect();
    void closeConnection();
    void afterDisconnect();

    const QStringList m_connectionStatements;
    fb::Database m_database;
    fb::Transaction m_transaction{m_database};
    LoginState m_login;
    QString m_userId;
    QString m_password;
    QString m_databaseName;
    int m_idleTime = 0;
};

} // namespace data
