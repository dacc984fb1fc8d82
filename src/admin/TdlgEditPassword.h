#pragma once
#include "fb/Transaction.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace admin {

// "Enter Password": asks for the treasurer's password before a printed check may be corrected.
// OK closes the dialog only for a matching, non-empty password; anything else says
// "Invalid password." and keeps it open.
class TdlgEditPassword : public QDialog {
    Q_OBJECT
public:
    explicit TdlgEditPassword(fb::Database &db, QWidget *parent = nullptr);

    // Empties the field and runs the dialog (see ui::execDialog); Accepted after a match.
    int execute();

    QLineEdit *passwordField() const { return m_edtPassword; }

protected:
    void done(int result) override;   // the password boxes are emptied on closing

private:
    void btnOKClick();

    fb::Transaction m_tr;
    QLineEdit *m_edtPassword;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
};

} // namespace admin
