// The report windows on the seeded month (ReportMonth.h): for each choice, the totals a window shows
// equal the totals paytrove-report prints for the same choice.
#include "../db/tst_report_tool_run.h"
#include "GuiTestHelpers.h"
#include "ReportMonth.h"
#include "core/Money.h"
#include "data/DatabaseSetup.h"
#include "data/Settings.h"
#include "fb/Database.h"
#include "print/PrintOutput.h"
#include "reports/TfrmExpendituresResp.h"
#include "reports/TfrmLedger.h"
#include "reports/TfrmRCI.h"
#include "reports/TfrmUnreleasedChecks.h"
#include "reports/TfrmWTax2.h"
#include "sheet/SpreadsheetApp.h"
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace guitest;
using reporttooltest::runTool;

namespace {

// A window's total label as an amount ("    1,234.50" → 1234.50).
core::Money shownAmount(QWidget &w, const char *label)
{
    // A label that does not parse reads as -1 cents instead of zero, so it cannot match a parsed
    // tool amount by accident.
    return core::Money::parse(text(w, label).trimmed()).value_or(core::Money::fromCents(-1));
}

// The amounts of the tool's summary line, in order ("12 rows, total 1234.50" → [1234.50]).
QList<core::Money> toolAmounts(const QString &out)
{
    QList<core::Money> amounts;
    // Only signed numbers with a decimal point match, so counts such as "12 rows" are skipped and
    // only amounts are collected, in the order they are printed.
    static const QRegularExpression amount(QStringLiteral("-?\\d+\\.\\d+"));
    for (auto it = amount.globalMatch(out); it.hasNext();)
        amounts << core::Money::parse(it.next().captured()).value_or(core::Money());
    return amounts;
}

// One row of the test: its name keys both the data row and m_toolTotals, toolArgs begins with the
// tool's subcommand, and window drives the matching window.
struct Case {
    QString name;
    QStringList toolArgs;
    // Opens the window, makes the same choice, and gives the totals it shows, in the tool's order.
    std::function<QList<core::Money>(fb::Database &)> window;
};

// The caller owns the window, so it is destroyed once the lambda that opened it has read its
// labels. A window that never becomes exposed stops the whole run, because the clicks and label
// reads that follow need it on screen.
template <typename Window> std::unique_ptr<Window> shown(fb::Database &db)
{
    auto w = std::make_unique<Window>(db);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qFatal("the window was not shown");
    return w;
}

// The second date edit is optional: daily choices pass only the first name and date, and the
// second edit is then left alone.
void setDates(QWidget &w, const char *from, const QDate &fromDate, const char *to = nullptr, const QDate &toDate = {})
{
    child<QDateEdit>(w, from)->setDate(fromDate);
    if (to)
        child<QDateEdit>(w, to)->setDate(toDate);
}

QList<Case> cases()
{
    using namespace reportmonth;
    // These dates are the same days the tool is given as "2026-11-27", "2026-11-09" and
    // "2026-11-20" in the rows below.
    const QDate day(2026, 11, 27), from(2026, 11, 9), to(2026, 11, 20);
    // The year lists start at 2020: November 2026 is year 6, month 10 (from 0); the accounts are
    // listed by bank code: DBP first, LBP second.
    const auto rciMonth = [](fb::Database &db) {
        // The selection is written to settings before the window is created, so the window opens
        // on year 6, month 10 and account 1 without any clicks in its lists.
        data::Settings::write(data::settings::kRciYear, 6);
        data::Settings::write(data::settings::kRciMonth, 10);
        data::Settings::write(data::settings::kRciAcct, 1);
        auto w = shown<reports::TfrmRCI>(db);
        click(*w, "BitBtn1");
        return QList<core::Money>{shownAmount(*w, "lblTotal")};
    };
    // Only the account comes from settings; the day is set in the window's own date edit before
    // Button1 runs the daily report.
    const auto rciDay = [day](fb::Database &db) {
        data::Settings::write(data::settings::kRciAcct, 1);
        auto w = shown<reports::TfrmRCI>(db);
        setDates(*w, "dtpDaily", day);
        click(*w, "Button1");
        return QList<core::Money>{shownAmount(*w, "lblTotal")};
    };
    const auto rciRange = [from, to](fb::Database &db) {
        data::Settings::write(data::settings::kRciAcct, 1);
        auto w = shown<reports::TfrmRCI>(db);
        setDates(*w, "dtpFrom", from, "dtpTo", to);
        click(*w, "Button2");
        return QList<core::Money>{shownAmount(*w, "lblTotal")};
    };
    // The withholding-tax window has no account choice, so only year and month are stored, with
    // the same indices as the RCI month.
    const auto wtaxMonth = [](fb::Database &db) {
        data::Settings::write(data::settings::kWTaxYear, 6);
        data::Settings::write(data::settings::kWTaxMonth, 10);
        auto w = shown<reports::TfrmWTax2>(db);
        click(*w, "Button1");
        return QList<core::Money>{shownAmount(*w, "lblGrandTotal")};
    };
    const auto wtaxRange = [from, to](fb::Database &db) {
        auto w = shown<reports::TfrmWTax2>(db);
        setDates(*w, "dtpFrom", from, "dtpTo", to);
        click(*w, "Button2");
        return QList<core::Money>{shownAmount(*w, "lblGrandTotal")};
    };
    const auto unreleased = [](fb::Database &db) {
        data::Settings::write(data::settings::kUnreleasedYear, 6);
        data::Settings::write(data::settings::kUnreleasedMonth, 10);
        data::Settings::write(data::settings::kUnreleasedAcct, 1);
        auto w = shown<reports::TfrmUnreleasedChecks>(db);
        click(*w, "btnRetrieve");
        return QList<core::Money>{shownAmount(*w, "lblTotal")};
    };
    // The cashbook selects its account in the list itself: row 1, the second account in bank-code
    // order. It returns three amounts, debit, credit and balance, which must match the three
    // amounts on the tool's summary line in that order.
    const auto cashbook = [](fb::Database &db) {
        auto w = shown<reports::TfrmLedger>(db);
        auto *accounts = child<QListWidget>(*w, "lstAccount");
        accounts->setCurrentRow(1);
        // The click point is the centre of item 1 in viewport coordinates, where the mouse events
        // below are delivered.
        const QPoint at = accounts->visualItemRect(accounts->item(1)).center();
        QTest::mouseClick(accounts->viewport(), Qt::LeftButton, {}, at);   // a double-click starts with a click
        QTest::mouseDClick(accounts->viewport(), Qt::LeftButton, {}, at);
        return QList<core::Money>{shownAmount(*w, "lblDebit"), shownAmount(*w, "lblCredit"),
                                  shownAmount(*w, "lblBalance")};
    };
    const auto expendituresDay = [day](fb::Database &db) {
        auto w = shown<reports::TfrmExpendituresResp>(db);
        setDates(*w, "dtpDaily", day);
        click(*w, "btnDailyRetrieve");
        return QList<core::Money>{shownAmount(*w, "lblTotal")};
    };
    const auto expendituresRange = [from, to](fb::Database &db) {
        auto w = shown<reports::TfrmExpendituresResp>(db);
        setDates(*w, "dtpFrom", from, "dtpTo", to);
        click(*w, "btnRangeRetrieve");
        return QList<core::Money>{shownAmount(*w, "lblTotal")};
    };
    // accountA() gives the tool the account that the windows pick by index 1, so both sides report
    // on the same account.
    const QString a = accountA();
    // Each argument list starts with the subcommand; initTestCase inserts the database path right
    // after it.
    return {
        {"rci month", {"rci", "--account", a, "--month", "2026-11"}, rciMonth},
        {"rci day", {"rci", "--account", a, "--day", "2026-11-27"}, rciDay},
        {"rci range", {"rci", "--account", a, "--from", "2026-11-09", "--to", "2026-11-20"}, rciRange},
        {"wtax month", {"wtax", "--month", "2026-11"}, wtaxMonth},
        {"wtax range", {"wtax", "--from", "2026-11-09", "--to", "2026-11-20"}, wtaxRange},
        {"unreleased", {"unreleased", "--account", a, "--month", "2026-11"}, unreleased},
        {"cashbook", {"cashbook", "--account", a}, cashbook},
        {"expenditures day", {"expenditures", "--day", "2026-11-27"}, expendituresDay},
        {"expenditures range", {"expenditures", "--from", "2026-11-09", "--to", "2026-11-20"}, expendituresRange},
    };
}

} // namespace

class TestReportsMonthWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test modes are set before any window exists, so dialogs, printing and spreadsheet
        // launches are recorded rather than really shown.
        ui::TestSeams::setTestMode(true);
        print::PrintOutput::setTestMode(true);
        sheet::SpreadsheetApp::setTestMode(true);
        QVERIFY(m_dir.isValid());
        // Settings go to an ini file inside the temporary directory, so the writes in cases() stay
        // out of the user's settings.
        data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
        // Start year 2020 is what makes year index 6 mean 2026 in the cases above.
        data::Settings::write(data::settings::kStartYear, 2020);
        const QString path = m_dir.filePath(QStringLiteral("month.fdb"));
        data::createBaseDatabaseFile(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        data::upgradeToFullSchema(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        {
            // The seeding connection lives only inside this block and is released at its end,
            // before any tool process tries to open the file.
            fb::Database db;
            db.attach(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
            reportmonth::fill(db);
        }
        // The tool first: the embedded engine lets one process at a time open the file.
        for (const Case &c : cases()) {
            // The arguments become subcommand, database path, the remaining options, then --csv.
            // Every case writes to the same out.csv, and only the standard output is read.
            const reporttooltest::ToolRun run =
                runTool(c.toolArgs.mid(0, 1) + QStringList{path} + c.toolArgs.mid(1)
                        + QStringList{QStringLiteral("--csv"), m_dir.filePath(QStringLiteral("out.csv"))});
            QVERIFY2(run.status == 0, qPrintable(c.name + QStringLiteral(": ") + run.err));
            // The totals are stored under the case name, which the data-driven test looks up
            // later.
            m_toolTotals[c.name] = toolAmounts(run.out);
        }
        // The shared connection is opened only after every tool run, since the tool could not open
        // the file while it is attached here.
        m_db = std::make_unique<fb::Database>();
        m_db->attach(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    }
    // Detaches the database explicitly when the test case ends.
    void cleanupTestCase() { m_db.reset(); }
    // Clears the recorded error boxes and dialog answers, so one row's messages do not show up in
    // the next row.
    void init() { ui::TestSeams::reset(); }

    void windowTotalsEqualTheTools_data()
    {
        // A row carries only an index into cases(), because a Case holds a std::function, which is
        // not a type QTest columns take.
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all[i].name)) << i;
    }
    void windowTotalsEqualTheTools()
    {
        QFETCH(int, index);
        // cases() is rebuilt for each row; its order is fixed, so the index always finds the same
        // entry that named the row.
        const Case c = cases().at(index);
        const QList<core::Money> tool = m_toolTotals.value(c.name);
        // An empty list means the tool's output had no amount with a decimal point for this case.
        QVERIFY(!tool.isEmpty());
        const QList<core::Money> window = c.window(*m_db);
        // Error boxes are checked first, so a window whose query failed reports the failure's text
        // rather than only a mismatch of totals.
        QVERIFY2(errorBoxes().isEmpty(), qPrintable(errorBoxes().join(QStringLiteral(" | "))));
        // The lists must match in count, order and value, e.g. all three amounts of the cashbook.
        QCOMPARE(window, tool);
        // Guards against a match where both sides show zero, which would not show that the seeded
        // month was read at all.
        QVERIFY(!tool.first().isZero());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<fb::Database> m_db;
    QMap<QString, QList<core::Money>> m_toolTotals;
};

QTEST_MAIN(TestReportsMonthWindows)
#include "tst_reports_month_windows.moc"
