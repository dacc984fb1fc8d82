#pragma once
#include "admin/ServiceWindow.h"

namespace data { class TDataModule1; }

namespace admin {

// "Database Restore": replaces the program's database with a backup file the user chooses, through
// the server's restore service as the administrator. The program's connection is closed for the
// restore and opened again after it. When the database file is reachable from this workstation
// (the embedded engine, or a server on this machine) the previous database is kept beside it as
// "<name>.old"; for a server on another machine the user is asked first, since no copy can be
// kept. A failed restore says so and leaves the program disconnected until the next login.
class TfrmRestore : public ServiceWindow {
    Q_OBJECT
public:
    explicit TfrmRestore(data::TDataModule1 &dm, QWidget *parent = nullptr);

protected:
    void btnStartClick() override;
    void runEnded(bool ok, const QString &error) override;
    QString abandonQuestion() const override;

private:
    data::TDataModule1 &m_dm;
    QString m_oldFile;   // where the run keeps the previous database; empty when it keeps none
};

} // namespace admin
