#pragma once
#include "admin/ServiceWindow.h"

namespace admin {

// "Backup": backs the program's database up into a file the user chooses, through the server's
// backup service as the administrator ("sysdba" with the stored administrator password). The
// backup travels over the service connection and is written on this workstation, wherever the
// server runs; a file that cannot be written is reported.
class TfrmBackup : public ServiceWindow {
    Q_OBJECT
public:
    // `db` is the program's connection: its database is the one backed up.
    explicit TfrmBackup(fb::Database &db, QWidget *parent = nullptr);

protected:
    void btnStartClick() override;
    void runEnded(bool ok, const QString &error) override;
    QString abandonQuestion() const override;

private:
    fb::Database &m_db;
};

} // namespace admin
