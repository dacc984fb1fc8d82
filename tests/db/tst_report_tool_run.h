#pragma once
// Running the real paytrove-report program, with the password in ISC_PASSWORD.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace reporttooltest {

inline const QString kTool = QStringLiteral(PAYTROVE_BINARY_DIR "/paytrove-report");

struct ToolRun {
    int status = -1;   // -1: it did not finish
    QString out;
    QString err;
};

// The embedded engine accepts any password.
inline ToolRun runTool(const QStringList &args, const QString &iscPassword = QStringLiteral("masterkey"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_PASSWORD"), iscPassword);
    p.setProcessEnvironment(env);
    p.start(kTool, args);
    ToolRun run;
    if (!p.waitForFinished(120000))
        return run;
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace reporttooltest
