#include "admin/TfrmRestore.h"
#include "admin/DatabaseBackup.h"
#include "data/TDataModule1.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace admin {

TfrmRestore::TfrmRestore(data::TDataModule1 &dm, QWidget *parent)
    : ServiceWindow(dm.IBDatabase1(), QStringLiteral("TfrmRestore"), QStringLiteral("Database Restore"), parent),
      m_dm(dm)
{
}

void TfrmRestore::btnStartClick()
{
    const QString databaseName = m_dm.databaseName();
    const QString refusal = restoreRefusal(databaseName);
    if (!refusal.isEmpty()) {
        ui::MessageBox::error(this, refusal);
        return;
    }
    const QString file = ui::FileDialog::open(this, windowTitle(), QString(), kFilter);
    if (file.isEmpty())
        return;
    QString password;
    if (!readAdminPassword(password))
        return;
    m_dm.closeForRestore();
    run(ServiceJob::restore(databaseName, QString::fromLatin1(kBackupUser), password, file));
}

void TfrmRestore::runEnded(bool ok, const QString &error)
{
    // Restored or not, the program opens the database under its name again.
    QString reconnectError;
    try {
        m_dm.setConnected(true);
    } catch (const fb::Error &e) {
        reconnectError = e.text();
    }
    if (ok) {
        if (!reconnectError.isEmpty())
            ui::MessageBox::error(this, QStringLiteral("The database was restored, but the program cannot connect to it:\n")
                                            + reconnectError);
        return;
    }
    if (error.isEmpty() && reconnectError.isEmpty())
        return;   // abandoned: the question said what follows
    QString text = error.isEmpty() ? QStringLiteral("The restore was stopped. ") + ServiceJob::kNotRestored : error;
    if (!reconnectError.isEmpty())
        text += QStringLiteral("\n\nThe program cannot connect to it again:\n") + reconnectError;
    ui::MessageBox::error(this, text);
}

QString TfrmRestore::abandonQuestion() const
{
    return QStringLiteral("The restore is still running. If it is stopped, the database is not restored and stays as "
                          "it was. Stop it and close the window?");
}

} // namespace admin
