// The paytrove-report tool on the demo database: each report's CSV holds the rows and totals of
// the table its window shows, its PDF and workbook read back, and bad choices fail with one line.
#include "core/Dates.h"
#include "data/DatabaseSetup.h"
#include "release/Releases.h"
#include "reports/catalogue/MonthEnd.h"
#include "data/AuditSchema.h"
#include "reports/AuditTrail.h"
#include "reports/CashBook.h"
#include "reports/CheckRegister.h"
#include "reports/ChecksIssued.h"
#include "reports/Expenditures.h"
#include "reports/MonthlyInventory.h"
#include "reports/UnreleasedChecks.h"
#include "reports/WithholdingTax.h"
#include "sheet/Workbook.h"
#include "tst_rci_fixture.h"
#include "tst_report_tool_run.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "WorkbookCheck.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

using reporttooltest::kTool;
using reporttooltest::runTool;
using reporttooltest::ToolRun;

using rcitest::addRciCheck;
using rcitest::RciCheck;

// The tool takes this whole after --account, while expected() splits it with ui::splitAccountLine.
// The December checks made in initTestCase, apart from 0000300001, carry this account number.
const QString kAccount = QStringLiteral("LBP 0012-1034-56");
// Written as HEADER1 into ws.ini and then looked for in the PDF text and in a workbook cell.
const QString kHeader = QStringLiteral("MUNICIPALITY OF SAN ISIDRO");


// A CSV file as lines of fields (the test's texts hold commas and quotes, no line breaks).
QList<QStringList> readCsv(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as no lines. A caller that subtracts the header line then
    // gets -1, which monthEndWritesEveryReport rejects.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> lines;
    // Splitting on '\n' with SkipEmptyParts drops the empty part after the final newline, so the
    // count is header plus data lines.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << workbookcheck::csvFields(line);
    return lines;
}

// A value of the window's table as the CSV must give it: blank where the window shows a blank, a
// text that a spreadsheet would take for a formula behind an apostrophe.
QString csvText(const ui::RowTableModel &model, int row, int column)
{
    const QVariant v = model.value(row, column);
    // A cell is blank when its value is null or when the window's text for it is only spaces.
    if (v.isNull() || model.text(row, column).trimmed().isEmpty())
        return {};
    if (model.column(column).kind == ui::RowTableModel::Kind::Text) {
        const QString t = v.toString();
        // Text starting with one of =, +, -, @, tab or CR gets a leading apostrophe: for example,
        // "-5" in a text column is expected as "'-5" in the CSV.
        return QStringLiteral("=+-@\t\r").contains(t.front()) ? QLatin1Char('\'') + t : t;
    }
    if (v.userType() == qMetaTypeId<core::Money>())
        return v.value<core::Money>().toPlainString();
    if (v.userType() == QMetaType::QDate)
        return core::isZeroDate(v.toDate()) ? QString() : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.userType() == QMetaType::QDateTime)   // the audit trail's moments, to the second
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Any other type is compared by its QVariant::toString text.
    return v.toString();
}

// The table a report's window shows for the choices the test gives the tool, and the totals line.
struct Expected {
    // Holds the report's column model, filled by the same fill function the window uses; its rows
    // and columns drive the CSV comparison.
    std::unique_ptr<ui::RowTableModel> rows;
    // Holds the exact line the tool must print on stdout after trimming.
    QString totals;
};

QString rowsAndTotal(int n, const core::Money &total)
{
    // For example, 3 rows with a total whose plain string is T give "3 rows, total T".
    return QStringLiteral("%1 rows, total %2").arg(n).arg(total.toPlainString());
}

// Each branch mirrors one data row of csvHoldsTheWindowsRows. It uses the same period, account and
// basis that the row passes to the tool, calls the library function the window calls, and fills
// the report's column model. An unknown name leaves rows unset.
Expected expected(fb::Transaction &tr, const QString &report)
{
    using namespace reports;
    const ui::AccountLine account = ui::splitAccountLine(kAccount);
    // December 2026 matches the tool's --month 2026-12.
    const ui::Period december = ui::monthPeriod(2026, 12);
    Expected e;
    if (report == QLatin1String("rci")) {
        RciRequest request;
        request.period = december;
        request.account = account;
        const RciReport r = generateChecksIssued(tr, request);
        e.rows = std::make_unique<ui::RowTableModel>(rciColumns());
        fillRciModel(*e.rows, r.rows);
        e.totals = rowsAndTotal(r.rows.size(), r.total);
    } else if (report == QLatin1String("rci-release-day")) {
        RciRequest request;
        request.mode = RciRequest::Mode::Daily;
        request.period = ui::dayPeriod(QDate(2026, 12, 5));
        request.account = account;
        request.basis = DateBasis::ReleaseDate;
        const RciReport r = generateChecksIssued(tr, request);
        e.rows = std::make_unique<ui::RowTableModel>(rciColumns());
        fillRciModel(*e.rows, r.rows);
        e.totals = rowsAndTotal(r.rows.size(), r.total);
    } else if (report == QLatin1String("wtax")) {
        const TaxReport r = withholdingReport(tr, december.from, december.to);
        e.rows = std::make_unique<ui::RowTableModel>(withholdingColumns());
        fillWithholdingModel(*e.rows, r.rows);
        e.totals = rowsAndTotal(r.rows.size(), withholdingTotals(r.rows).grand);
    } else if (report == QLatin1String("cashbook")) {
        // The cashbook takes no period. Its totals line carries debit, credit and ending balance
        // instead of one total.
        const CashBook b = buildCashBook(tr, account.bankCode, account.acctNum);
        e.rows = std::make_unique<ui::RowTableModel>(cashBookColumns());
        fillCashBookModel(*e.rows, b);
        e.totals = QStringLiteral("%1 rows, debit %2, credit %3, ending balance %4")
                       .arg(b.rows.size())
                       .arg(b.totalDebit.toPlainString(), b.totalCredit.toPlainString(), b.endingBalance.toPlainString());
    } else if (report == QLatin1String("register")) {
        // The tool row passes no --based-on, so the expectation is built on check dates.
        const CheckList r = generateCheckRegister(tr, december, account, DateBasis::CheckDate);
        e.rows = std::make_unique<ui::RowTableModel>(registerColumns());
        fillRegisterModel(*e.rows, r);
        e.totals = rowsAndTotal(r.rows.size(), r.total);
    } else if (report == QLatin1String("unreleased")) {
        const CheckList r = unreleasedChecks(tr, 2026, 12, account);
        e.rows = std::make_unique<ui::RowTableModel>(unreleasedColumns());
        fillUnreleasedModel(*e.rows, r);
        e.totals = rowsAndTotal(r.rows.size(), r.total);
    } else if (report == QLatin1String("releases")) {
        const CheckList r =
            release::releasedChecks(tr, ui::rangePeriod(QDate(2026, 12, 1), QDate(2026, 12, 31)));
        e.rows = std::make_unique<ui::RowTableModel>(release::releaseColumns());
        release::fillReleaseModel(*e.rows, r.rows);
        e.totals = rowsAndTotal(r.rows.size(), r.total);
    } else if (report == QLatin1String("inventory")) {
        // buildInventory fills r through its last argument, and the totals line is only a row
        // count.
        QList<InventoryRow> r;
        buildInventory(tr, 2026, 12, r);
        e.rows = std::make_unique<ui::RowTableModel>(inventoryColumns());
        fillInventoryModel(*e.rows, r);
        e.totals = QStringLiteral("%1 rows").arg(r.size());
    } else if (report == QLatin1String("audit")) {
        AuditFilter filter;
        // The audit entries are stamped when initTestCase stores the checks, so a window from
        // yesterday to tomorrow always holds them. The key is the released check's number.
        filter.from = QDate::currentDate().addDays(-1);
        filter.to = QDate::currentDate().addDays(1);
        filter.key = QStringLiteral("0000100001");
        const QList<AuditEntry> r = readAuditTrail(tr, filter);
        e.rows = std::make_unique<ui::RowTableModel>(auditColumns());
        fillAuditModel(*e.rows, r);
        // Counts the model's rows rather than r.size(), so the line matches whatever number of
        // rows fillAuditModel shows.
        e.totals = QStringLiteral("%1 rows").arg(e.rows->rowCount());
    } else if (report == QLatin1String("expenditures")) {
        // A single day, 16 December, is both bounds, matching --day 2026-12-16.
        const QList<ExpenditureRow> r = expenditures(tr, QDate(2026, 12, 16), QDate(2026, 12, 16));
        e.rows = std::make_unique<ui::RowTableModel>(expenditureColumns());
        fillExpenditureModel(*e.rows, r);
        e.totals = rowsAndTotal(r.size(), expenditureTotal(r));
    }
    return e;
}

// The lines of stderr but the progress lines a slow run writes once a second ("writing ...",
// "saving the workbook").
QStringList failureLines(const QString &err)
{
    // For example, "paytrove-report: writing rci.csv" is dropped, while "paytrove-report: register
    // ..." is kept.
    QStringList lines;
    for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("paytrove-report: writing "))
            && !line.startsWith(QStringLiteral("paytrove-report: saving ")))
            lines << line;
    return lines;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    // With -layout and "-" as the output file, pdftotext writes the page text to stdout, keeping
    // the columns on their lines.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds; after that, whatever the process has written so far is returned.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Runs the built paytrove-report executable as a separate process against a demo database in a
// temporary directory. initTestCase builds that database once and all tests share it.
class TestReportTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void csvHoldsTheWindowsRows_data();
    void csvHoldsTheWindowsRows();
    void pdfReadsBack_data();
    void pdfReadsBack();
    void workbookReadsBack_data();
    void workbookReadsBack();
    void nothingIsWritten();
    void badChoicesFail_data();
    void badChoicesFail();
    void helpListsTheCatalogue();
    void monthEndWritesEveryReport();
    void monthEndNamesTheFailedReport();

private:
    QString database() const { return m_dir.filePath(QStringLiteral("demo.fdb")); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Prepends the database path and the settings file, and goes after the report name on the
    // command line.
    QStringList common() const { return {database(), QStringLiteral("--settings"), file(QStringLiteral("ws.ini"))}; }

    // The embedded engine lets one process at a time open the file: the test attaches only while
    // the tool is not running.
    std::unique_ptr<fb::Database> attach() const
    {
        // Each call opens a new connection. Callers drop the returned pointer before the next
        // runTool, because the engine admits one process at a time.
        auto db = std::make_unique<fb::Database>();
        db->attach(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        return db;
    }

    // Holds the database, ws.ini and every output file, and is removed together with the test
    // object.
    QTemporaryDir m_dir;
};

void TestReportTool::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Fails early, naming the path, when the tool has not been built.
    QVERIFY2(QFileInfo(kTool).isExecutable(), qPrintable(kTool));
    data::createDemoDatabase(database(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    // The connection is held until initTestCase returns, which is after the last insert and before
    // any tool run.
    const std::unique_ptr<fb::Database> db = attach();

    // December's checks on the demo accounts, paying the demo's vouchers: released, not released,
    // cancelled, on another account, and one in November.
    RciCheck released(QStringLiteral("0000100001"));
    released.acctNum = QStringLiteral("0012-1034-56");
    released.checkDate = QDate(2026, 12, 3);
    released.releaseDate = QDate(2026, 12, 5);
    released.payee = QStringLiteral("NORTHPOINT OFFICE SUPPLIES, \"NOS\" INC.");
    released.amount = rcitest::pesos("49818.61");
    released.dvNum = QStringLiteral("100-2026-12-0001");
    released.tranLog = QStringLiteral("12/03/2026 09:00:00 CLERK");
    addRciCheck(*db, released);
    // An unreleased check with responsibility center 1021. It is the row the unreleased report and
    // the landscape PDF look for.
    RciCheck open(QStringLiteral("0000100002"));
    open.acctNum = released.acctNum;
    open.checkDate = QDate(2026, 12, 16);
    open.unreleased();
    open.payee = QStringLiteral("PRIMECARE MEDICAL DISTRIBUTORS INC.");
    open.amount = rcitest::pesos("280494.51");
    open.dvNum = QStringLiteral("100-2026-12-0002");
    open.respCenter = QStringLiteral("1021");
    addRciCheck(*db, open);
    RciCheck cancelled(QStringLiteral("0000100003"));
    cancelled.acctNum = released.acctNum;
    cancelled.checkDate = QDate(2026, 12, 16);
    cancelled.cancelled();
    cancelled.unreleased();
    addRciCheck(*db, cancelled);
    // On another bank and account, so the account-filtered reports must leave it out.
    RciCheck trust(QStringLiteral("0000300001"));
    trust.bankCode = QStringLiteral("DBP");
    trust.acctNum = QStringLiteral("0405-0021-90");
    trust.checkDate = QDate(2026, 12, 16);
    trust.releaseDate = QDate(2026, 12, 16);
    trust.amount = rcitest::pesos("12500.00");
    trust.dvNum = QStringLiteral("100-2026-12-0003");
    addRciCheck(*db, trust);
    // Checked and released in November, so December's periods must leave it out.
    RciCheck november(QStringLiteral("0000100004"));
    november.acctNum = released.acctNum;
    november.checkDate = QDate(2026, 11, 28);
    november.releaseDate = QDate(2026, 11, 29);
    addRciCheck(*db, november);

    QFile ini(file(QStringLiteral("ws.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The QFile closes when ini goes out of scope, before any test runs the tool with this file.
    ini.write(("[INSTALLATION]\nHEADER1=" + kHeader + "\nHEADER2=Province of Nueva Ecija\n").toUtf8());
}

// expectedOf names the branch of expected() to build. minRows is a floor, so a report that came
// out empty on both sides could not pass.
void TestReportTool::csvHoldsTheWindowsRows_data()
{
    QTest::addColumn<QString>("expectedOf");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("minRows");
    QTest::newRow("rci") << "rci" << QStringList{"rci", "--account", kAccount, "--month", "2026-12"} << 3;
    QTest::newRow("rci by release day")
        << "rci-release-day"
        << QStringList{"rci", "--account", kAccount, "--day", "2026-12-05", "--based-on", "release"} << 1;
    QTest::newRow("wtax") << "wtax" << QStringList{"wtax", "--month", "2026-12"} << 2;
    QTest::newRow("cashbook") << "cashbook" << QStringList{"cashbook", "--account", kAccount} << 4;
    QTest::newRow("register") << "register" << QStringList{"register", "--account", kAccount, "--month", "2026-12"}
                              << 3;
    QTest::newRow("unreleased") << "unreleased"
                                << QStringList{"unreleased", "--account", kAccount, "--month", "2026-12"} << 1;
    QTest::newRow("releases") << "releases"
                              << QStringList{"releases", "--from", "2026-12-01", "--to", "2026-12-31"} << 2;
    QTest::newRow("inventory") << "inventory" << QStringList{"inventory", "--month", "2026-12"} << 3;
    QTest::newRow("expenditures") << "expenditures" << QStringList{"expenditures", "--day", "2026-12-16"} << 2;
    // Every change of one check, recorded today as the test stored it.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    QTest::newRow("audit") << "audit"
                           << QStringList{"audit", "--from", yesterday, "--to", tomorrow, "--key", "0000100001"} << 5;
}

void TestReportTool::csvHoldsTheWindowsRows()
{
    QFETCH(QString, expectedOf);
    QFETCH(QStringList, args);
    QFETCH(int, minRows);
    const QString csv = file(QStringLiteral("%1.csv").arg(expectedOf));
    // The database path goes right after the report name, which every data row puts first.
    args.insert(1, database());
    const ToolRun run = runTool(args + QStringList{QStringLiteral("--csv"), csv});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // A successful run must write nothing at all to stderr.
    QCOMPARE(run.err, QString());

    // Attached only after the tool has exited, and held until this test ends.
    const std::unique_ptr<fb::Database> db = attach();
    fb::Transaction tr(*db);
    tr.start();
    const Expected e = expected(tr, expectedOf);
    QVERIFY(e.rows->rowCount() >= minRows);   // the demo's checks reach this report
    // The tool's stdout, trimmed, must be exactly the totals line built from the same data.
    QCOMPARE(run.out.trimmed(), e.totals);

    const QList<QStringList> lines = readCsv(csv);
    // The CSV holds one header line plus one line for each row of the window's table.
    QCOMPARE(lines.size(), e.rows->rowCount() + 1);
    QStringList names;
    for (const auto &c : e.rows->columns())
        names << c.name;
    // The header holds the column names in the window's order.
    QCOMPARE(lines.at(0), names);
    for (int r = 0; r < e.rows->rowCount(); ++r) {
        QStringList values;
        for (int c = 0; c < e.rows->columnCount(); ++c)
            values << csvText(*e.rows, r, c);
        // Each line matches the window's row cell by cell, as csvText renders it.
        QCOMPARE(lines.at(r + 1), values);
    }
}

void TestReportTool::pdfReadsBack_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("rci portrait") << QStringList{"rci", "--account", kAccount, "--month", "2026-12"}
                                  << QStringList{kHeader, "0000100001", "ROSARIO M. GARCIA", "December 2026"};
    QTest::newRow("rci landscape")
        << QStringList{"rci", "--account", kAccount, "--month", "2026-12", "--layout", "landscape"}
        << QStringList{kHeader, "0000100002", "PRIMECARE MEDICAL"};
    QTest::newRow("rci register")
        << QStringList{"rci", "--account", kAccount, "--month", "2026-12", "--layout", "register"}
        << QStringList{"0000100001", "Office of the Municipal Treasurer"};
    QTest::newRow("wtax") << QStringList{"wtax", "--month", "2026-12"} << QStringList{kHeader, "DECEMBER 2026"};
    QTest::newRow("cashbook") << QStringList{"cashbook", "--account", kAccount}
                              << QStringList{kHeader, "BEGINNING BALANCE", "0000100002"};
}

void TestReportTool::pdfReadsBack()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, texts);
    // The file is named after the data tag, so each row writes its own PDF.
    const QString pdf = file(QStringLiteral("%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())));
    args.insert(1, database());
    args << QStringLiteral("--settings") << file(QStringLiteral("ws.ini")) << QStringLiteral("--pdf") << pdf;
    const ToolRun run = runTool(args);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The PDF signature is checked before the pdftotext test, so even a machine without pdftotext
    // checks that the output is a PDF.
    QVERIFY(f.read(5) == "%PDF-");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString text = pdfText(pdf);
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
}

// An empty sheet name means the active sheet, and the cell "-" means the workbook only has to
// open.
void TestReportTool::workbookReadsBack_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("rci") << QStringList{"rci", "--account", kAccount, "--month", "2026-12"} << "Sheet1" << "A4"
                         << kHeader;
    QTest::newRow("wtax") << QStringList{"wtax", "--month", "2026-12"} << "" << "C9"
                          << "NORTHPOINT OFFICE SUPPLIES, \"NOS\" INC.";
    QTest::newRow("cashbook") << QStringList{"cashbook", "--account", kAccount} << "Sheet1" << "C5" << kAccount;
    QTest::newRow("register") << QStringList{"register", "--account", kAccount, "--month", "2026-12"} << "Sheet1"
                              << "B9" << "0000100001";
    QTest::newRow("unreleased") << QStringList{"unreleased", "--account", kAccount, "--month", "2026-12"} << ""
                                << "B9" << "0000100001";
    QTest::newRow("inventory") << QStringList{"inventory", "--month", "2026-12"} << "Sheet1" << "A8" << "100";
    // Expenditures is run for the whole month here, unlike the single day of the CSV test.
    QTest::newRow("expenditures") << QStringList{"expenditures", "--month", "2026-12"} << "" << "-" << "";
}

void TestReportTool::workbookReadsBack()
{
    QFETCH(QStringList, args);
    QFETCH(QString, sheet);
    QFETCH(QString, cell);
    QFETCH(QString, text);
    // Named after the data tag, like the PDFs, so rows do not overwrite each other's workbooks.
    const QString xlsx = file(QStringLiteral("%1.xlsx").arg(QString::fromLatin1(QTest::currentDataTag())));
    args.insert(1, database());
    args << QStringLiteral("--settings") << file(QStringLiteral("ws.ini")) << QStringLiteral("--xlsx") << xlsx;
    const ToolRun run = runTool(args);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    sheet::Workbook book = sheet::Workbook::open(xlsx);
    if (cell == QLatin1String("-"))
        return;   // the template's keys name no December pair: the workbook only has to read back
    const sheet::Worksheet &ws = sheet.isEmpty() ? book.activeSheet() : book.sheet(sheet);
    // The cell's text is trimmed before the comparison.
    QCOMPARE(ws.text(cell).trimmed(), text);
}

// The run leaves the database and the settings file as they were.
void TestReportTool::nothingIsWritten()
{
    const QString ini = file(QStringLiteral("ws.ini"));
    QFile before(ini);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray settings = before.readAll();
    before.close();
    const QString config = QStringLiteral("SELECT COUNT(*) FROM CONFIG");
    // The connection from attach() is a temporary, destroyed at the end of this statement, before
    // runTool starts the tool.
    const qint64 configBefore = checkstest::scalar(*attach(), config).toInt64();
    // A single run writes all three outputs, so none of the writers may touch the settings file or
    // the database.
    const ToolRun run = runTool({QStringLiteral("rci"), database(), QStringLiteral("--settings"), ini,
                                 QStringLiteral("--account"), kAccount, QStringLiteral("--month"), QStringLiteral("2026-12"),
                                 QStringLiteral("--csv"), file(QStringLiteral("w.csv")), QStringLiteral("--xlsx"),
                                 file(QStringLiteral("w.xlsx")), QStringLiteral("--pdf"), file(QStringLiteral("w.pdf"))});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile after(ini);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), settings);
    QCOMPARE(checkstest::scalar(*attach(), config).toInt64(), configBefore);
    // The tool must not leave a settings file of its own next to its executable.
    QVERIFY(!QFile::exists(QFileInfo(kTool).absolutePath() + QStringLiteral("/paytrove-report.ini")));
}

void TestReportTool::badChoicesFail_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    const QString csv = QStringLiteral("--csv");
    // Removed before each run and checked afterwards, so a failed run must not leave even a
    // partial CSV.
    const QString out = m_dir.filePath(QStringLiteral("bad.csv"));
    const QString db = database();
    QTest::newRow("missing account") << QStringList{"rci", db, "--account", "LBP 9999", "--month", "2026-12", csv, out}
                                     << "paytrove-report: the account \"LBP 9999\" does not exist";
    QTest::newRow("no account") << QStringList{"cashbook", db, csv, out}
                                << "paytrove-report: cashbook needs --account (bank code and account number, as "
                                   "\"LBP 0012-1034-56\")";
    QTest::newRow("unknown report") << QStringList{"ledger", db, csv, out}
                                    << "paytrove-report: unknown report \"ledger\" (see --help)";
    QTest::newRow("unknown option") << QStringList{"wtax", db, "--month", "2026-12", "--colour", "red", csv, out}
                                    << "paytrove-report: Unknown option 'colour'.";
    QTest::newRow("bad month") << QStringList{"wtax", db, "--month", "2026-13", csv, out}
                               << "paytrove-report: --month needs a month as yyyy-mm, not \"2026-13\"";
    QTest::newRow("two periods") << QStringList{"wtax", db, "--month", "2026-12", "--day", "2026-12-16", csv, out}
                                 << "paytrove-report: wtax needs one period: --month, --day or --from with --to";
    QTest::newRow("range backwards")
        << QStringList{"releases", db, "--from", "2026-12-31", "--to", "2026-12-01", csv, out}
        << "paytrove-report: --from 2026-12-31 is after --to 2026-12-01";
    QTest::newRow("choice of another report")
        << QStringList{"wtax", db, "--month", "2026-12", "--center", "1011", csv, out}
        << "paytrove-report: wtax has no --center";
    QTest::newRow("bad basis")
        << QStringList{"register", db, "--account", kAccount, "--month", "2026-12", "--based-on", "payment", csv, out}
        << "paytrove-report: --based-on is check or release, not \"payment\"";
    QTest::newRow("bad layout")
        << QStringList{"rci", db, "--account", kAccount, "--month", "2026-12", "--layout", "wide", csv, out}
        << "paytrove-report: --layout is portrait, landscape or register, not \"wide\"";
    QTest::newRow("no printed layout")
        << QStringList{"releases", db, "--month", "2026-12", "--pdf", out}
        << "paytrove-report: releases has no printed layout (no --pdf)";
    QTest::newRow("no output") << QStringList{"wtax", db, "--month", "2026-12"}
                               << "paytrove-report: give at least one output: --pdf, --xlsx or --csv";
    // The template folder is the test's temporary directory, which holds no templates; the message
    // names the file looked for there.
    QTest::newRow("missing template")
        << QStringList{"register", db, "--account", kAccount, "--month", "2026-12", "--templates", m_dir.path(),
                       "--xlsx", m_dir.filePath(QStringLiteral("bad.xlsx"))}
        << QStringLiteral("paytrove-report: Check Register Template is missing. (%1/check register.xlsx)")
               .arg(m_dir.path());
    // The expected message lists every audited table, joined with ", ", so it follows
    // data::auditedTables().
    QStringList audited;
    for (const data::AuditedTable &t : data::auditedTables())
        audited << t.name;
    QTest::newRow("audit of no such table")
        << QStringList{"audit", db, "--from", "2026-12-01", "--to", "2026-12-31", "--table", "CHECKZ", csv, out}
        << QStringLiteral("paytrove-report: --table: \"CHECKZ\" is not a table of the audit trail (%1)").arg(audited.join(", "));
    QTest::newRow("audit of an empty key")
        << QStringList{"audit", db, "--from", "2026-12-01", "--to", "2026-12-31", "--key", " ", csv, out}
        << "paytrove-report: --key needs a key, such as a check number";
    QTest::newRow("audit without a range") << QStringList{"audit", db, "--month", "2026-12", csv, out}
                                           << "paytrove-report: audit has no --month";
    // An empty expected line means the message is not pinned; only the one-line, prefixed form is
    // checked.
    QTest::newRow("missing database")
        << QStringList{"wtax", m_dir.filePath(QStringLiteral("none.fdb")), "--month", "2026-12", csv, out} << "";
}

void TestReportTool::badChoicesFail()
{
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    QFile::remove(m_dir.filePath(QStringLiteral("bad.csv")));
    const ToolRun run = runTool(args);
    // Every bad choice exits with status 1.
    QCOMPARE(run.status, 1);
    // Exactly one newline means exactly one line on stderr.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);   // one line
    QVERIFY(run.err.startsWith(QStringLiteral("paytrove-report: ")));
    if (!line.isEmpty())
        QCOMPARE(run.err.trimmed(), line);
    // A failed run prints nothing on stdout.
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("bad.csv"))));
}

// --help lists every report of the catalogue with its choices.
void TestReportTool::helpListsTheCatalogue()
{
    const ToolRun run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    for (const reports::catalogue::Entry &e : reports::catalogue::entries()) {
        // Each entry's help line must contain its own choices text and appear as a whole line of
        // the --help output.
        QVERIFY2(e.helpLine().contains(e.choicesHelp()), qPrintable(e.helpLine()));
        QVERIFY2(run.out.contains(e.helpLine() + QLatin1Char('\n')), qPrintable(e.name + QStringLiteral(" not listed:\n") + run.out));
    }
    // Pins the exact spacing of the releases line, after two leading spaces.
    QVERIFY(run.out.contains(QStringLiteral("\n  releases      --month | --day | --from/--to")));
    QVERIFY(run.out.contains(QStringLiteral("(CSV only)\n")));
    // The help also shows how to call the month-end run.
    QVERIFY(run.out.contains(QStringLiteral("month DATABASE --month YYYY-MM --out DIR")));
}

// The month-end run writes each report of the catalogue for every account as the single runs do,
// and the index lists each file with its rows.
void TestReportTool::monthEndWritesEveryReport()
{
    namespace cat = reports::catalogue;
    const QString out = file(QStringLiteral("month-end"));
    const ToolRun run = runTool(QStringList{QStringLiteral("month")} + common()
                                + QStringList{QStringLiteral("--month"), QStringLiteral("2026-12"), QStringLiteral("--out"), out});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Only the progress lines may appear on stderr.
    QCOMPARE(failureLines(run.err), QStringList());
    QStringList accounts;
    {
        const std::unique_ptr<fb::Database> db = attach();
        fb::Transaction tr(*db);
        tr.start();
        // The account lines are read the same way the tool lists them, so the loops below expect
        // one file set for each.
        accounts = ui::accountLines(tr);
    }
    // At least two accounts, so the per-account loop covers more than one account.
    QVERIFY(accounts.size() >= 2);
    QFile indexFile(QDir(out).filePath(QStringLiteral("index.html")));
    QVERIFY(indexFile.open(QIODevice::ReadOnly));
    const QString index = QString::fromUtf8(indexFile.readAll());

    int files = 0;
    for (const cat::Entry &e : cat::entries()) {
        if (!e.monthEnd)
            continue;
        // An entry without the Account choice is written once, with an empty account in its file
        // name.
        const QStringList each = e.has(cat::Choice::Account) ? accounts : QStringList{QString()};
        for (const QString &account : each) {
            // Every report gets a CSV, plus a PDF when it is printed and a workbook when it has
            // one.
            QStringList suffixes{QStringLiteral("csv")};
            if (e.printed)
                suffixes << QStringLiteral("pdf");
            if (e.hasWorkbook())
                suffixes << QStringLiteral("xlsx");
            const QString csvName = cat::monthEndFileName(e, account, 2026, 12, QStringLiteral("csv"));
            // The row count is the CSV's line count minus the header; a missing file gives -1.
            const int rows = readCsv(QDir(out).filePath(csvName)).size() - 1;
            QVERIFY2(rows >= 0, qPrintable(csvName));
            for (const QString &suffix : suffixes) {
                const QString name = cat::monthEndFileName(e, account, 2026, 12, suffix);
                const QString path = QDir(out).filePath(name);
                QVERIFY2(QFileInfo(path).size() > 0, qPrintable(name));
                if (suffix == QLatin1String("xlsx")) {
                    QVERIFY2(sheet::Workbook::open(path).sheetCount() > 0, qPrintable(name));   // reads back
                } else if (suffix == QLatin1String("pdf")) {
                    QFile pdf(path);
                    QVERIFY(pdf.open(QIODevice::ReadOnly));
                    QVERIFY2(pdf.read(5) == "%PDF-", qPrintable(name));
                }
                // The index must link each file and show its row count in the next cell, taken
                // from the file's CSV.
                QVERIFY2(index.contains(QStringLiteral(">%1</a></td><td>%2</td>").arg(name).arg(rows)), qPrintable(name));
                ++files;
            }
        }
    }
    // The output directory holds exactly the counted files plus index.html, nothing more.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), files + 1);

    // One account's Report of Checks Issued is the single run's, rows and summary.
    const QString single = file(QStringLiteral("single-rci.csv"));
    const ToolRun one = runTool(QStringList{QStringLiteral("rci")} + common()
                                + QStringList{QStringLiteral("--account"), kAccount, QStringLiteral("--month"),
                                              QStringLiteral("2026-12"), QStringLiteral("--csv"), single});
    QVERIFY2(one.status == 0, qPrintable(one.err));
    // The month run's stdout carries, for this account, the same summary the single rci run
    // prints.
    QVERIFY(run.out.contains(QStringLiteral("rci %1: %2\n").arg(kAccount, one.out.trimmed())));
    const QString monthCsv = QDir(out).filePath(cat::monthEndFileName(*cat::find(QStringLiteral("rci")), kAccount, 2026, 12,
                                                                      QStringLiteral("csv")));
    QCOMPARE(readCsv(monthCsv), readCsv(single));
    // More than three lines, so the equality above compares real rows and not two empty files.
    QVERIFY(readCsv(single).size() > 3);
}

// A report whose template is missing is named on stderr and in the index; the rest is written.
void TestReportTool::monthEndNamesTheFailedReport()
{
    namespace cat = reports::catalogue;
    QDir templates(file(QStringLiteral("some-templates")));
    QVERIFY(templates.mkpath(QStringLiteral(".")));
    // PAYTROVE_BINARY_DIR comes from the build, and the built templates are copied from there.
    const QDir built(QStringLiteral(PAYTROVE_BINARY_DIR "/templates"));
    // Copies every built template except check register.xlsx, so only the register workbook can
    // fail.
    for (const QString &name : built.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
        if (name != QLatin1String("check register.xlsx"))
            QVERIFY(QFile::copy(built.filePath(name), templates.filePath(name)));
    const QString out = file(QStringLiteral("month-end-failed"));
    const ToolRun run = runTool(QStringList{QStringLiteral("month")} + common()
                                + QStringList{QStringLiteral("--month"), QStringLiteral("2026-12"), QStringLiteral("--out"),
                                              out, QStringLiteral("--templates"), templates.path()});
    // One failed report makes the whole run exit with status 1.
    QCOMPARE(run.status, 1);
    const QStringList lines = failureLines(run.err);
    QVERIFY(!lines.isEmpty());
    // Apart from progress lines, every stderr line concerns the register workbook; the next check
    // pins the line for kAccount.
    for (const QString &line : lines) {
        QVERIFY2(line.startsWith(QStringLiteral("paytrove-report: register ")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("(workbook): Check Register Template is missing.")), qPrintable(line));
    }
    QVERIFY(run.err.contains(
        QStringLiteral("paytrove-report: register %1 (workbook): Check Register Template is missing.").arg(kAccount)));
    const cat::Entry &reg = *cat::find(QStringLiteral("register"));
    // The register's CSV is still written for the account; only its workbook is missing.
    QVERIFY(QFileInfo::exists(QDir(out).filePath(cat::monthEndFileName(reg, kAccount, 2026, 12, QStringLiteral("csv")))));
    QVERIFY(!QFileInfo::exists(QDir(out).filePath(cat::monthEndFileName(reg, kAccount, 2026, 12, QStringLiteral("xlsx")))));
    const cat::Entry &rci = *cat::find(QStringLiteral("rci"));
    // The other reports' workbooks, such as rci's, are still written.
    QVERIFY(QFileInfo(QDir(out).filePath(cat::monthEndFileName(rci, kAccount, 2026, 12, QStringLiteral("xlsx")))).size() > 0);
    QFile index(QDir(out).filePath(QStringLiteral("index.html")));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // The index also records the failure text for the register.
    QVERIFY(QString::fromUtf8(index.readAll()).contains(QStringLiteral("Check Register Template is missing.")));
}

QTEST_GUILESS_MAIN(TestReportTool)
#include "tst_report_tool.moc"
