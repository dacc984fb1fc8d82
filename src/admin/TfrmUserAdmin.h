#pragma once
#include "fb/ServiceManager.h"
#include <QWidget>
#include <memory>

namespace Ui { class TfrmUserAdmin; }
namespace fb { class Database; }

namespace admin {

// "User Admin": the accounts of the database server, through its security service, attached with
// the credentials typed on the login page. The administrator ("SYSDBA") changes any account's
// password, adds and deletes accounts; any other account changes its own password only. The
// program's tables are not touched.
//
// Each showing starts on the login page with empty boxes. The service stays attached with the last
// credentials until the next login, and is detached when the window is closed.
class TfrmUserAdmin : public QWidget {
    Q_OBJECT
public:
    // `db` is the program's connection: its database name names the server.
    explicit TfrmUserAdmin(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmUserAdmin() override;

    // The server of a database name: "localhost" when the name has no colon or a colon as its
    // second character (a drive letter), else the text before the first colon.
    static QString serverName(const QString &databaseName);

    // The longest user id: the server's limit, which the program's users table holds too.
    static constexpr int kMaxUserIdLength = 31;
    // What is wrong with a user id for a new account (and its row in the program's users table),
    // or an empty text when nothing is: at most kMaxUserIdLength characters, a letter first, then
    // letters A to Z, digits, "_" and "$" (a blank would end the name at the server).
    static QString userIdProblem(const QString &userId);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLoginPage();
    void btnLoginClick();
    void edtPasswordReturn();
    void btnPerformClick();
    // After a change or a delete: the administrator stays on the account page unless `account` is
    // the administrator's own; anyone else returns to the login page.
    void afterChange(const QString &account);
    bool isAdministrator() const;
    void clearPasswords();   // "New Password" and "Confirm"
    void grantSqlRole(const QString &account);

    std::unique_ptr<Ui::TfrmUserAdmin> m_ui;
    fb::Database &m_db;
    fb::ServiceManager m_service;
    QString m_server;
    QString m_login;   // the user ID of the last successful login
};

} // namespace admin
