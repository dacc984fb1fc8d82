// paytrove-audit: keeps the hash chain over a database's audit trail.
//
//   paytrove-audit seal DATABASE [--user U] [--password P] [--role R]
//   paytrove-audit verify DATABASE [--user U] [--password P] [--role R]
//
// seal extends the chain over the rows not yet sealed and prints the chain's head hash (worth
// writing down: it shows later that the chain was not rewritten from an earlier row on). verify
// checks the chain from its first row. Exit status: 0 sealed / intact; 1 the chain is broken
// (verify names the first faulty row); 2 usage; 3 the database could not be read or written;
// 4 another seal was under way (seal).
// A name without a host part opens with the embedded engine; "host:/path" goes to the server. The
// password may also come from the environment variable ISC_PASSWORD. On a database in secure mode a
// staff account names its SQL role (the treasurer's seals, the auditor's verifies).
#include "data/AuditChain.h"
#include "data/AuditSchema.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "core/Installation.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("paytrove-audit"));
    QCoreApplication::setApplicationVersion(core::installation::versionLine());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Keeps the hash chain over a Paytrove database's audit trail.\n\n"
        "  seal DATABASE     extends the chain over the rows not yet sealed\n"
        "  verify DATABASE   checks the chain from its first row; exit status 0 only when intact"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("seal or verify"));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("database path or host:/path"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("server account (default SYSDBA)"),
                                        QStringLiteral("U"), QStringLiteral("SYSDBA"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("its password (default: $ISC_PASSWORD)"),
                                            QStringLiteral("P"));
    const QCommandLineOption roleOption(QStringLiteral("role"),
                                        QStringLiteral("the SQL role to work with (a staff account on a database in "
                                                       "secure mode)"),
                                        QStringLiteral("R"));
    parser.addOptions({userOption, passwordOption, roleOption});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || (args[0] != QLatin1String("seal") && args[0] != QLatin1String("verify"))) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QString password = parser.isSet(passwordOption) ? parser.value(passwordOption)
                                                           : qEnvironmentVariable("ISC_PASSWORD");
    fb::Database db;
    try {
        db.attach(args[1], parser.value(userOption), password, parser.value(roleOption));
        data::identifyWorkstation(db, QCoreApplication::applicationName());
        if (args[0] == QLatin1String("seal")) {
            try {
                const data::AuditSealResult r = data::sealAuditTrail(db);
                std::printf("Sealed %lld row(s); the chain holds %lld.\nHead: %s\n", qlonglong(r.sealedNow),
                            qlonglong(r.links), r.headHash.isEmpty() ? "(empty chain)" : qPrintable(r.headHash));
                return 0;
            } catch (const fb::Error &e) {
                std::fprintf(stderr, "paytrove-audit: %s\n", qPrintable(e.text()));
                return e.text() == QLatin1String(data::kAuditSealBusy) ? 4 : 3;
            }
        }
        const data::AuditVerifyResult r = data::verifyAuditTrail(db);
        if (!r.intact) {
            std::printf("BROKEN: %s\n", qPrintable(r.problem));
            return 1;
        }
        std::printf("Intact: %lld sealed row(s), %lld not yet sealed.\nHead: %s\n", qlonglong(r.sealedRows),
                    qlonglong(r.unsealedRows), r.headHash.isEmpty() ? "(empty chain)" : qPrintable(r.headHash));
        return 0;
    } catch (const fb::Error &e) {
        std::fprintf(stderr, "paytrove-audit: %s\n", qPrintable(e.text()));
        return 3;
    }
}
