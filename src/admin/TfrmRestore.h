#pragma once
#include "admin/ServiceWindow.h"

namespace data { class TDataModule1; }

namespace admin {

// "Database Restore": replaces the program's database with a backup file the user chooses, through
// the server's restore service as the administrator (ServiceJob::restore: the backup is restored
// beside the database and takes its place only once it opens; the previous database is kept as
// "<name>.old"). The program's connection is closed for the run and opened again after it, whether
// the database was replaced or, after a failure, left as it was. A database this workstation cannot
// swap (on another machine, or in a folder it may not write) is refused before anything happens,
// with the way to restore it on the server.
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
};

} // namespace admin
