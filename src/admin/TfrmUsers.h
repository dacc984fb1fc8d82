#pragma once
#include "ui/PageSwitcher.h"
#include <QWidget>
#include <memory>

class QAction;
namespace fb { class Transaction; }
namespace ui { class RowTableModel; class TfrmLookup; }
namespace Ui { class TfrmUsers; }

namespace admin {

// The Users window: the program users (USERS) with their full names and roles. The list page
// ("Accounts") shows every user; a double-click opens one on the record page ("Subsidiary") to
// change its full name or role or to delete it, and "Add" opens an empty record. Any key typed in
// the role field picks the role from ROLES in the lookup dialog.
//
// It works on the data module's shared transaction, one short transaction per action.
class TfrmUsers : public QWidget {
    Q_OBJECT
public:
    TfrmUsers(fb::Transaction &shared, ui::TfrmLookup &lookup, QWidget *parent = nullptr);
    ~TfrmUsers() override;

    // "ADD" after "Add", "UPDATE" after a double-click on a user.
    const QString &mode() const { return m_mode; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void grantSqlRole(const QString &userId);
    void FormShow();
    void DBGrid1DblClick();
    void btnAddClick();
    void btnSaveClick();
    void btnDeleteClick();
    void edtRoleKeyPress();
    void showList();
    int rowOfUser(const QString &userId) const;
    QString userIdText() const;

    fb::Transaction &m_tr;
    ui::TfrmLookup &m_lookup;
    std::unique_ptr<Ui::TfrmUsers> m_ui;
    ui::RowTableModel *m_users;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    QString m_mode;

    QAction *m_actClose;
    QAction *m_actSave;
    QAction *m_actBack;
    QAction *m_actAdd;
    QAction *m_actDelete;
};

} // namespace admin
