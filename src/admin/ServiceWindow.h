#pragma once
#include "fb/Transaction.h"
#include <QWidget>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace admin {

class ServiceJob;

// The frame the backup and restore windows share: "Start", the read-only log of the service's
// lines and "Close", offered at all times. A run goes on a thread of its own (ServiceJob), so the
// window stays responsive; closing the window during a run asks before the run is abandoned. Each
// showing enables "Start" (unless a run is still going).
class ServiceWindow : public QWidget {
    Q_OBJECT
public:
    ~ServiceWindow() override;
    bool isRunning() const;

protected:
    ServiceWindow(fb::Database &db, const QString &objectName, const QString &caption, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // "Start": asks for the file and runs the job.
    virtual void btnStartClick() = 0;
    // What happens once a run has ended, after the log got "Done." for a good run. error is empty
    // when the run was abandoned.
    virtual void runEnded(bool ok, const QString &error) = 0;
    // The question asked before closing the window abandons a run.
    virtual QString abandonQuestion() const = 0;

    // The administrator password stored in CONFIG, deciphered with BACKUPKEY (empty when either is
    // missing), read in one short transaction; false after a database error, already shown.
    bool readAdminPassword(QString &password);
    // Clears the log, focuses it, disables "Start" and runs the job, which the window then owns.
    void run(ServiceJob *job);

    static const QString kFilter;   // the file dialogs' filter

private:
    void log(const QString &line);

    fb::Transaction m_tr;
    QPushButton *m_btnStart;
    QPlainTextEdit *m_memo;
    QPushButton *m_btnClose;
    std::unique_ptr<ServiceJob> m_job;
};

} // namespace admin
