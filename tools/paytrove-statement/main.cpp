// paytrove-statement: imports a bank statement for an account, for statements fetched on a schedule,
// and matches it against the book as the Bank Reconciliation window does.
//
//   paytrove-statement import DATABASE --account "LBP 0012-1034-56" --file F [mapping options]
//
// Prints one line ("412 lines imported, 389 matched, 23 left to match"); a refused file gives exit
// status 1 and its line number and reason on stderr, and nothing is stored.
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "recon/Reconciliation.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

const char *const kProgram = "paytrove-statement";

// Writes one line on stderr, with whitespace and line breaks collapsed, and returns status 1 for
// main to return.
int failWith(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(text.simplified()));
    return 1;
}

// Links an option name to the ColumnMapping member it fills, so registering the options and
// reading them share one table, and a new row needs no other change.
struct MappingOption {
    const char *name;
    // A pointer to a QString member of recon::ColumnMapping, applied as mapping.*field.
    QString recon::ColumnMapping::*field;
    const char *help;
};

const MappingOption kMappingOptions[] = {
    {"date-column", &recon::ColumnMapping::dateColumn, "the date column: its header text or its number from 1"},
    {"date-format", &recon::ColumnMapping::dateFormat, "the dates' form, as yyyy-MM-dd, MM/dd/yyyy or dd/MM/yyyy"},
    {"reference-column", &recon::ColumnMapping::referenceColumn, "the reference or check number column"},
    {"description-column", &recon::ColumnMapping::descriptionColumn, "the description column"},
    {"debit-column", &recon::ColumnMapping::debitColumn, "the debit column (with --credit-column)"},
    {"credit-column", &recon::ColumnMapping::creditColumn, "the credit column (with --debit-column)"},
    {"amount-column", &recon::ColumnMapping::amountColumn, "one signed amount column (negative: debit)"},
    {"balance-column", &recon::ColumnMapping::balanceColumn, "the running balance column"},
};

// Returns nullopt when the option is unset. When it is set but is not an amount, it also returns
// nullopt but writes a message to error, so callers check error, not the result. When both
// balances are bad, the message left is the later call's.
std::optional<core::Money> moneyOption(const QCommandLineParser &p, const QString &name, QString *error)
{
    if (!p.isSet(name))
        return std::nullopt;
    const std::optional<core::Money> m = core::Money::parse(p.value(name));
    if (!m)
        *error = QStringLiteral("--%1 needs an amount, not \"%2\"").arg(name, p.value(name));
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Imports a bank statement (CSV or xlsx with a column mapping, camt.053 or OFX) for an account and\n"
        "matches it against the book.\n\n"
        "  paytrove-statement import DATABASE --account \"LBP 0012-1034-56\" --file FILE [options]\n\n"
        "Without mapping options a CSV or xlsx file is read with the mapping saved for the account."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("import"), QStringLiteral("the command"));
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("a file path, or host:/path on a server"));
    auto opt = [&parser](const char *name, const char *help, const char *value = nullptr) {
        parser.addOption(value ? QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                                    QString::fromLatin1(value))
                               : QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help)));
    };
    opt("account", "the account as the account lists show it: bank code, a space, account number", "ACCOUNT");
    opt("file", "the statement file", "FILE");
    for (const MappingOption &m : kMappingOptions)
        opt(m.name, m.help, "COLUMN");
    opt("skip-rows", "rows above the header row", "N");
    opt("footer-rows", "rows under the last line to leave out", "N");
    opt("opening-balance", "the opening balance when the file states none", "AMOUNT");
    opt("closing-balance", "the closing balance to check the lines against", "AMOUNT");
    opt("save-mapping", "keep the mapping given as options for the account's next imports");
    opt("accept-gap", "import although the opening balance differs from the last statement's closing balance");
    opt("user", "server account (default SYSDBA)", "USER");
    opt("password", "its password (default: $ISC_PASSWORD, which keeps it out of the process list)", "PASSWORD");
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Exactly two positional arguments are needed, with import first; anything else gets the usage
    // line and status 1.
    if (args.size() != 2 || args[0] != QLatin1String("import"))
        return failWith(QStringLiteral("usage: paytrove-statement import DATABASE --account ACCOUNT --file FILE"));
    if (!parser.isSet(QStringLiteral("account")) || !parser.isSet(QStringLiteral("file")))
        return failWith(QStringLiteral("give --account and --file"));
    // The account is only built from its text here; whether it exists is checked in the database
    // below.
    const recon::Account account = recon::Account::fromLine(parser.value(QStringLiteral("account")));
    const QString path = parser.value(QStringLiteral("file"));

    bool mappingGiven = false;
    recon::ColumnMapping mapping;
    // Any one column option makes the options the mapping, which then replaces the saved mapping.
    // Columns that are not given stay empty in it.
    for (const MappingOption &m : kMappingOptions)
        if (parser.isSet(QString::fromLatin1(m.name))) {
            mapping.*m.field = parser.value(QString::fromLatin1(m.name));
            mappingGiven = true;
        }
    // An unset or non-numeric value reads as 0. These row counts are set on mapping even without a
    // column option, but mapping is used only when mappingGiven; otherwise the saved mapping's
    // counts apply.
    mapping.skipRows = parser.value(QStringLiteral("skip-rows")).toInt();
    mapping.footerRows = parser.value(QStringLiteral("footer-rows")).toInt();
    QString error;
    const std::optional<core::Money> opening = moneyOption(parser, QStringLiteral("opening-balance"), &error);
    const std::optional<core::Money> closing = moneyOption(parser, QStringLiteral("closing-balance"), &error);
    if (!error.isEmpty())
        return failWith(error);

    // The user name is also recorded as the import's userId in upper case, so "clerk" is stored as
    // CLERK.
    const QString user = parser.isSet(QStringLiteral("user")) ? parser.value(QStringLiteral("user")) : QStringLiteral("SYSDBA");
    const QString password = parser.isSet(QStringLiteral("password")) ? parser.value(QStringLiteral("password"))
                                                                      : qEnvironmentVariable("ISC_PASSWORD");
    try {
        fb::Database db;
        db.attach(args[1], user, password);
        fb::Transaction tr(db);
        tr.start();
        {
            QList<fb::Value> row;
            // A parameterised query on bank code and account number. No row means no such account,
            // and the tool stops before the file is opened.
            if (!fb::selectOne(tr, QStringLiteral("SELECT 1 FROM BANKACCOUNTS WHERE BANKCODE = ? AND ACCTNUM = ?"),
                               {account.bankCode, account.acctNum}, row))
                return failWith(QStringLiteral("there is no account \"%1\"").arg(account.line()));
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return failWith(QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
        // At most one byte more than recon::kLargestStatementFile is read, so a file past that
        // size yields more bytes than the limit instead of being cut to exactly it.
        const QByteArray bytes = f.read(recon::kLargestStatementFile + 1);
        // refuseKnownFile is given the same bytes that are later passed to importStatement.
        recon::refuseKnownFile(tr, account, bytes);
        recon::AccountSettings settings = recon::loadSettings(tr, account);
        // The saved mapping is used by default, and given options replace it. use is a copy, so
        // the balances set below reach neither mapping nor the saved settings.
        std::optional<recon::ColumnMapping> use = settings.mapping;
        if (mappingGiven)
            use = mapping;
        // With no mapping at all, saved or given, the balance options are not handed to the
        // reader, though the closing check below still applies.
        if (use) {
            if (opening)
                use->opening = opening;
            if (closing)
                use->closing = closing;
        }
        recon::ParsedStatement st = recon::readStatementFile(path, use);
        // Balances given as options also bind formats that state their own.
        if (closing && st.closing != closing)
            return failWith(QStringLiteral("the closing balance %1 does not follow from the file, which gives %2")
                                .arg(closing->toDisplayString(), st.closing->toDisplayString()));
        // importStatement is given the upper-cased user, the file's name without its folder, and
        // whether a gap to the last statement's closing balance is accepted.
        recon::ImportOptions options;
        options.userId = user.toUpper();
        options.sourceName = QFileInfo(path).fileName();
        options.acceptBalanceGap = parser.isSet(QStringLiteral("accept-gap"));
        const recon::ImportResult result = recon::importStatement(tr, account, st, bytes, options);
        // --save-mapping without any column option saves nothing. The mapping saved holds the
        // columns and row counts, never the balance options.
        if (parser.isSet(QStringLiteral("save-mapping")) && mappingGiven) {
            settings.mapping = mapping;
            recon::saveSettings(tr, account, settings);
        }
        // This is the only commit, so the import and a saved mapping are stored together. Every
        // earlier return or exception leaves the transaction uncommitted.
        tr.commit();
        std::printf("%d lines imported, %d matched, %d left to match\n", result.imported, result.matching.matched,
                    result.matching.leftToMatch);
        // Skipped lines and look-alike lines are reported on stderr and leave the exit status at
        // 0.
        if (result.skippedKnown)
            std::fprintf(stderr, "%s: %d lines were imported before and are skipped\n", kProgram, result.skippedKnown);
        for (const recon::StatementLine &l : result.lookAlike)
            std::fprintf(stderr, "%s: line %d looks like a stored line of the same date and amount with another "
                                 "reference: review it\n", kProgram, l.sourceLine);
        return 0;
    } catch (const recon::StatementError &e) {
        return failWith(e.message());
    } catch (const recon::ReconError &e) {
        return failWith(e.message());
    } catch (const fb::Error &e) {
        return failWith(QString::fromUtf8(e.what()));
    }
}
