#pragma once
#include "fb/Transaction.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace admin {

// "Change Treasurer's Password": the old password, the new one and its confirmation. OK stores the
// new password (hashed) and closes only when everything succeeds; otherwise it says why and stays.
class TdlgChangeTreasPass : public QDialog {
    Q_OBJECT
public:
    explicit TdlgChangeTreasPass(fb::Database &db, QWidget *parent = nullptr);

    // Empties the three fields and runs the dialog (see ui::execDialog).
    int execute();

protected:
    void done(int result) override;   // the password boxes are emptied on closing

private:
    void BitBtn1Click();

    fb::Transaction m_tr;
    QLineEdit *m_edtPassword;
    QLineEdit *m_edtNew;
    QLineEdit *m_edtConfirm;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
};

} // namespace admin
