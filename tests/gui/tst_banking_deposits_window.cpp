// The Bank Transactions window, opened from its menu entry and driven as a user does.
#include "../db/tst_banking_fixture.h"
#include "GuiTestHelpers.h"
#include "banking/TfrmBankDeposits.h"
#include "tst_reports_session.h"
#include "ui/EditGrid.h"
#include "ui/MessageBox.h"
#include <QCalendarWidget>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

using namespace bankingtest;
using namespace guitest;
using banking::TfrmBankDeposits;

namespace {

const QDate kDay(2024, 3, 20);
const QString kAcct = QStringLiteral("0012-3456-78");
enum Col { Remarks, Deposit, DebitMemo };

QStringList stored(fb::Database &db)
{
    return rows(db, QStringLiteral("SELECT TRANDATE, LINENUM, TRANCODE, DEBIT, CREDIT, REMARKS FROM BANKTRANS "
                                   "WHERE ACCTNUM = ? ORDER BY TRANDATE, TRANCODE, LINENUM"),
                {kAcct});
}

QString balance(fb::Database &db)
{
    return scalar(db, QStringLiteral("SELECT BALANCE FROM BANKACCOUNTS WHERE BANKCODE = 'LBP' AND ACCTNUM = ?"),
                  {kAcct});
}

ui::EditGrid *lines(TfrmBankDeposits &w) { return child<ui::EditGrid>(w, "grdLines"); }

// Picks the LBP account (second: DBP sorts first) and the day, and opens the lines page.
void openDay(TfrmBankDeposits &w)
{
    auto *accounts = child<QListWidget>(w, "lstAccount");
    QCOMPARE(accounts->count(), 2);
    QCOMPARE(accounts->item(0)->text(), QStringLiteral("DBP 0099-0000-11"));
    accounts->setCurrentRow(1);
    child<QCalendarWidget>(w, "MonthCalendar1")->setSelectedDate(kDay);
    click(w, "btnTransactions");
    QCOMPARE(currentPage(w), QStringLiteral("tsLines"));
    QCOMPARE(child<QLabel>(w, "lblDate")->text(), QStringLiteral("03/20/2024"));
}

} // namespace

class TestBankingDepositsWindow : public QObject {
    Q_OBJECT

    // A session of its own for every test: a fresh database and settings file.
    std::unique_ptr<reportstest::MainSession> m_session;
    fb::Database &db() { return m_session->db(); }

private slots:
    void init()
    {
        m_session = std::make_unique<reportstest::MainSession>();
        m_session->open();
        addAccount(db(), QStringLiteral("LBP"), kAcct, money("1000.00"), QDate(2024, 1, 1));
        addAccount(db(), QStringLiteral("DBP"), QStringLiteral("0099-0000-11"), fb::Param(), fb::Param());
        addBankTrans(db(), QStringLiteral("LBP"), kAcct, kDay, QStringLiteral("DEPO"), money("100.00"), money("0"),
                     QStringLiteral("Opening deposit"), 1);
        addBankTrans(db(), QStringLiteral("LBP"), kAcct, kDay, QStringLiteral("XFER"), money("70.00"), money("0"),
                     QStringLiteral("transfer"), 1);
    }
    void cleanup() { m_session.reset(); }

    // From "Transactions" → "Bank Transactions": the day's "DEPO" line shows, two lines are added
    // (a deposit typed with separators, a debit memo in parentheses), a mistyped amount is refused
    // at its cell, and "Save" stores the lines from 1 with the balance and returns to the selection.
    void menuEntryToSave()
    {
        TfrmBankDeposits *w = m_session->openEntry<TfrmBankDeposits>("Deposits1");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bank Transactions"));
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(child<QCalendarWidget>(*w, "MonthCalendar1")->selectedDate(), QDate::currentDate());
        QCOMPARE(child<QListWidget>(*w, "lstAccount")->currentRow(), 0);
        QVERIFY(!actionEnabled(*w, "btnSave"));
        QVERIFY(!actionEnabled(*w, "btnBack"));
        openDay(*w);
        QVERIFY(actionEnabled(*w, "btnSave"));
        QVERIFY(actionEnabled(*w, "btnBack"));

        ui::EditGrid *grid = lines(*w);
        QCOMPARE(gridTitles(grid), (QStringList{"Remarks", "Deposit/Credit Memo", "Debit Memo"}));
        for (int c : {Deposit, DebitMemo})
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                     int(Qt::AlignRight));
        QCOMPARE(gridTexts(grid), QStringList{"Opening deposit|100.00| "});

        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        typeInCell(grid, 1, Remarks, QStringLiteral("Deposit slip 44"));
        typeInCell(grid, 1, Deposit, QStringLiteral("1,250.50"));
        QTest::keyClick(grid, Qt::Key_Down);
        typeInCell(grid, 2, Remarks, QStringLiteral("Service charge"));

        // "12a" is refused: the editor stays open with the reason, the cell keeps its value, and
        // "Save" stores nothing while it is open.
        typeInCell(grid, 2, DebitMemo, QStringLiteral("12a"));
        QWidget *editor = grid->indexWidget(grid->model()->index(2, DebitMemo));
        QVERIFY(editor);
        QCOMPARE(editor->toolTip(), QStringLiteral("\"12a\" is not a valid amount: only digits, one decimal point, "
                                                   "thousands separators and a leading minus sign or parentheses are "
                                                   "allowed."));
        QCOMPARE(grid->model()->index(2, DebitMemo).data().toString(), QString());
        trigger(*w, "btnSave");
        QCOMPARE(errorBoxes(), QStringList{editor->toolTip()});
        QCOMPARE(currentPage(*w), QStringLiteral("tsLines"));
        QCOMPARE(stored(db()).size(), 2);
        ui::TestSeams::reset();

        typeInCell(grid, 2, DebitMemo, QStringLiteral("(100.00)"));
        QCOMPARE(gridTexts(grid), (QStringList{"Opening deposit|100.00| ", "Deposit slip 44|1,250.50|",
                                               "Service charge||(100.00)"}));
        trigger(*w, "btnSave");
        QCOMPARE(seamCalls(), QStringList());
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(stored(db()), (QStringList{"03/20/2024|1|DEPO|100.00|0.00|Opening deposit",
                                            "03/20/2024|2|DEPO|1250.50|0.00|Deposit slip 44",
                                            "03/20/2024|3|DEPO|0.00|-100.00|Service charge",
                                            "03/20/2024|1|XFER|70.00|0.00|transfer"}));
        QCOMPARE(balance(db()), QStringLiteral("2350.50"));

        // Opened again, the day shows the lines in the order saved.
        click(*w, "btnTransactions");
        QCOMPARE(gridTexts(grid), (QStringList{"Opening deposit|100.00| ", "Deposit slip 44|1,250.50| ",
                                               "Service charge| |(100.00)"}));
    }

    // More than two decimals cannot be stored and are refused the same way; Escape abandons the
    // edit and keeps the cell's value.
    void threeDecimalsRefused()
    {
        TfrmBankDeposits *w = m_session->openEntry<TfrmBankDeposits>("Deposits1");
        QVERIFY(w);
        openDay(*w);
        ui::EditGrid *grid = lines(*w);
        typeInCell(grid, 0, Deposit, QStringLiteral("1250.505"));
        QWidget *editor = grid->indexWidget(grid->model()->index(0, Deposit));
        QVERIFY(editor);
        QCOMPARE(editor->toolTip(),
                 QStringLiteral("\"1250.505\" is not a valid amount: at most two decimals are allowed."));
        // Clicking another cell keeps the refused editor open at its own cell.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, Remarks)).center());
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, Deposit));
        QCOMPARE(grid->indexWidget(grid->model()->index(0, Deposit)), editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!grid->indexWidget(grid->model()->index(0, Deposit)));
        QCOMPARE(gridTexts(grid), QStringList{"Opening deposit|100.00| "});
        typeInCell(grid, 0, Deposit, QStringLiteral("1250.5"));
        QCOMPARE(gridTexts(grid), QStringList{"Opening deposit|1,250.50| "});
    }

    // A save the database refuses shows the server's text, stores nothing, and leaves the edits
    // on the lines page.
    void failedSaveKeepsTheEdits()
    {
        exec(db(), QStringLiteral("CREATE EXCEPTION BALANCE_LOCKED 'balances are being closed'"));
        exec(db(), QStringLiteral("CREATE TRIGGER NO_BALANCE FOR BANKACCOUNTS BEFORE UPDATE AS "
                                  "BEGIN EXCEPTION BALANCE_LOCKED; END"));
        TfrmBankDeposits *w = m_session->openEntry<TfrmBankDeposits>("Deposits1");
        QVERIFY(w);
        openDay(*w);
        ui::EditGrid *grid = lines(*w);
        typeInCell(grid, 0, Deposit, QStringLiteral("555"));
        const QStringList before = stored(db());
        trigger(*w, "btnSave");
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(QStringLiteral("balances are being closed")),
                 qPrintable(errorBoxes().first()));
        QCOMPARE(currentPage(*w), QStringLiteral("tsLines"));
        QCOMPARE(gridTexts(grid), QStringList{"Opening deposit|555.00| "});
        QCOMPARE(stored(db()), before);
    }

    // Another workstation saves the day while this window has it open: this window's save is
    // refused with a message saying so, stores nothing (the other workstation's line stays, and
    // the balance counts it), and keeps the edits on the lines page. Opened again, the day shows
    // the other line, and the deposit saved then goes in beside it.
    void savedOnAnotherWorkstationMeanwhile()
    {
        TfrmBankDeposits *w = m_session->openEntry<TfrmBankDeposits>("Deposits1");
        QVERIFY(w);
        openDay(*w);
        ui::EditGrid *grid = lines(*w);
        typeInCell(grid, 0, Deposit, QStringLiteral("150"));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        typeInCell(grid, 1, Remarks, QStringLiteral("Deposit slip 45"));
        typeInCell(grid, 1, Deposit, QStringLiteral("500"));

        // The other workstation: its own connection, reading and saving the day as its window does.
        {
            fb::Transaction tr(db());
            tr.start();
            const QList<banking::BankTransLine> asRead = banking::loadBankTransactions(tr, "LBP", kAcct, kDay);
            banking::saveBankTransactions(tr, "LBP", kAcct, kDay,
                                          asRead + QList<banking::BankTransLine>{{"Collections of the day", money("2000.00"), {}}},
                                          asRead);
            tr.commit();
        }
        const QStringList theirs = stored(db());
        QCOMPARE(balance(db()), QStringLiteral("3100.00"));

        trigger(*w, "btnSave");
        QCOMPARE(errorBoxes(), QStringList{banking::kBankTransChangedElsewhere});
        QCOMPARE(currentPage(*w), QStringLiteral("tsLines"));
        QCOMPARE(gridTexts(grid), (QStringList{"Opening deposit|150.00| ", "Deposit slip 45|500.00|"}));
        QCOMPARE(stored(db()), theirs);
        QCOMPARE(balance(db()), QStringLiteral("3100.00"));
        ui::TestSeams::reset();

        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        trigger(*w, "btnBack");
        click(*w, "btnTransactions");
        QCOMPARE(gridTexts(grid), (QStringList{"Opening deposit|100.00| ", "Collections of the day|2,000.00| "}));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        typeInCell(grid, 2, Remarks, QStringLiteral("Deposit slip 45"));
        typeInCell(grid, 2, Deposit, QStringLiteral("500"));
        trigger(*w, "btnSave");
        QCOMPARE(errorBoxes(), QStringList());
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(stored(db()), (QStringList{"03/20/2024|1|DEPO|100.00|0.00|Opening deposit",
                                            "03/20/2024|2|DEPO|2000.00|0.00|Collections of the day",
                                            "03/20/2024|3|DEPO|500.00|0.00|Deposit slip 45",
                                            "03/20/2024|1|XFER|70.00|0.00|transfer"}));
        QCOMPARE(balance(db()), QStringLiteral("3600.00"));
    }

    // The lines page names the account; lines are added and deleted with visible buttons; "Back"
    // goes back at once when nothing changed (a blank line added is no change) and otherwise asks,
    // staying with the edits on "No" and dropping them, unsaved, on "Yes".
    void lineButtonsAndBackAsks()
    {
        TfrmBankDeposits *w = m_session->openEntry<TfrmBankDeposits>("Deposits1");
        QVERIFY(w);
        openDay(*w);
        QCOMPARE(child<QLabel>(*w, "lblAccount")->text(), QStringLiteral("LBP ") + kAcct);
        QCOMPARE(spokenName(child<QLabel>(*w, "lblAccount")), QStringLiteral("LBP ") + kAcct);
        QCOMPARE(spokenDescription(child<QLabel>(*w, "lblAccount")), QStringLiteral("Account"));
        QCOMPARE(spokenName(child<QLabel>(*w, "lblDate")), QStringLiteral("03/20/2024"));
        for (const char *name : {"btnAddLine", "btnDeleteLine"})
            QVERIFY2(child<QPushButton>(*w, name)->isVisible(), name);
        QCOMPARE(child<QPushButton>(*w, "btnAddLine")->text(), QStringLiteral("Add Line"));
        QCOMPARE(child<QPushButton>(*w, "btnDeleteLine")->text(), QStringLiteral("Delete Line"));
        ui::EditGrid *grid = lines(*w);
        const QStringList before = stored(db());

        click(*w, "btnAddLine");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->currentIndex().row(), 1);
        trigger(*w, "btnBack");
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));

        openDay(*w);
        click(*w, "btnAddLine");
        typeInCell(grid, 1, Remarks, QStringLiteral("Bank charge"));
        click(*w, "btnAddLine");
        typeInCell(grid, 2, Deposit, QStringLiteral("75"));
        QCOMPARE(gridTexts(grid), (QStringList{"Opening deposit|100.00| ", "Bank charge||", "|75.00|"}));
        ui::MessageBox::setNextAnswer(ui::MessageBox::Ok);
        grid->setCurrentIndex(grid->model()->index(0, Remarks));
        click(*w, "btnDeleteLine");
        CHECK_MESSAGES({"question: Delete record?"});
        QCOMPARE(gridTexts(grid), (QStringList{"Bank charge||", "|75.00|"}));
        ui::TestSeams::reset();

        const QString asked = QStringLiteral("question: ") + TfrmBankDeposits::kDiscardQuestion;
        ui::MessageBox::setNextAnswer(ui::MessageBox::No);
        trigger(*w, "btnBack");
        CHECK_MESSAGES({asked});
        QCOMPARE(currentPage(*w), QStringLiteral("tsLines"));
        QCOMPARE(gridTexts(grid), (QStringList{"Bank charge||", "|75.00|"}));
        ui::TestSeams::reset();

        // An edit left open in a cell counts as a change too.
        typeInCell(grid, 1, Deposit, QStringLiteral("80"), false);
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        trigger(*w, "btnBack");
        CHECK_MESSAGES({asked});
        QCOMPARE(currentPage(*w), QStringLiteral("tsSelect"));
        QCOMPARE(stored(db()), before);

        click(*w, "btnTransactions");
        QCOMPARE(gridTexts(grid), QStringList{"Opening deposit|100.00| "});
    }
};

QTEST_MAIN(TestBankingDepositsWindow)
#include "tst_banking_deposits_window.moc"
