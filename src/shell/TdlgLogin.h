#pragma once
#include "shell/ServerDiscovery.h"
#include <QDialog>
#include <memory>

class QLabel;
namespace Ui { class TdlgLogin; }
namespace data { class TDataModule1; }

namespace app {

// The login dialog ("Login "): takes a user id and password (an account of the database server),
// connects the data module with them and remembers the last user. When the settings file names no
// database, or a local database file that does not exist, it opens on its database-name page
// instead. The picture beside the version looks for the database server on the local network.
//
// Shown modally by the main window; it is created once and keeps its state between showings.
class TdlgLogin : public QDialog {
    Q_OBJECT
public:
    explicit TdlgLogin(data::TDataModule1 &dm, QWidget *parent = nullptr);
    ~TdlgLogin() override;

    // The search for the database server (tests point it at loopback).
    ServerDiscovery &discovery() { return m_discovery; }
    QString statusText() const;

signals:
    // A database server answered the search: its address.
    void serverFound(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    void done(int result) override;               // the password box is emptied on closing
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OKBtnClick();
    void Button1Click();
    void StatusBar1DblClick();
    void Image3Click();
    void edtPasswordReturn();
    void showLoginPage();
    void showDatabasePage();
    void setStatusText(const QString &text);

    std::unique_ptr<Ui::TdlgLogin> ui;
    data::TDataModule1 &m_dm;
    QLabel *m_statusPanel;
    ServerDiscovery m_discovery;
};

} // namespace app
