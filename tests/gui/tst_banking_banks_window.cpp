// The Banks window driven as a user does.
#include "../db/tst_banking_fixture.h"
#include "banking/TfrmBanks.h"
#include "layout/TfrmCheckConfig.h"
#include "layout/TfrmCheckConfig2.h"
#include "GuiTestHelpers.h"
#include "ui/DialogSeam.h"
#include "ui/EditGrid.h"
#include "ui/InputBox.h"
#include "ui/MessageBox.h"
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

using namespace bankingtest;
using namespace guitest;
using banking::TfrmBanks;

namespace {

// Column indexes of the accounts grid, in the order addRow() fills them.
enum AccountCol { AcctNum, Description, FundCode };
using layout::CheckField;

// What the user does in a layout designer: checks what it was handed, moves the payee box and
// presses OK.
template <typename Designer>
void moveBoxAndOk(const QString &bankName, const QString &layoutGiven, const QPoint &to)
{
    // The action runs when the window next opens a Designer dialog. A failed QCOMPARE inside it
    // only returns from the lambda, so callers check QTest::currentTestFailed() after the click.
    // The box is moved before OK, so the layout handed back carries the new position.
    ui::setNextDialogAction<Designer>([=](Designer &d) {
        QCOMPARE(d.BankName, bankName);
        QCOMPARE(d.CheckLayout, layoutGiven);
        d.box(CheckField::Payee)->move(to);
        QTest::mouseClick(d.template findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
}

// The payee position of a stored layout string, as "left,top".
QString payeeAt(const QString &layoutString)
{
    // E.g. a payee box moved to QPoint(11, 12) and saved gives "11,12".
    return QStringLiteral("%1,%2").arg(layout::layoutValue(layoutString, layout::layoutXKey(CheckField::Payee)))
        .arg(layout::layoutValue(layoutString, layout::layoutYKey(CheckField::Payee)));
}
// Column indexes of the signatories grid.
enum SignatoryCol { Name, Position };

QLineEdit *edit(TfrmBanks &w, const char *name)
{
    return child<QLineEdit>(w, name);
}

ui::EditGrid *accounts(TfrmBanks &w)
{
    return child<ui::EditGrid>(w, "grdAccounts");
}

ui::EditGrid *signatories(TfrmBanks &w)
{
    return child<ui::EditGrid>(w, "grdSignatories");
}

QStringList formatList(TfrmBanks &w)
{
    QStringList out;
    auto *list = child<QListWidget>(w, "lstFormats");
    // Texts in list order, so a duplicate name shows twice.
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void selectBank(TfrmBanks &w, int row)
{
    auto *grid = child<QTableView>(w, "grdBanks");
    // Only the current index changes, with no double-click; the formats list follows the current
    // bank (see formats()).
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

void typeField(TfrmBanks &w, const char *name, const QString &text)
{
    QLineEdit *e = edit(w, name);
    // Selecting all first makes the typed text replace the field's content instead of adding to
    // it.
    e->selectAll();
    // Key clicks carry ASCII only; other text is entered as a paste would.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(e, text);
    else
        e->insert(text);
}

// Adds a row at the end of a grid with the keyboard and fills its cells.
void addRow(ui::EditGrid *grid, const QStringList &cells)
{
    grid->setFocus();
    // On an empty grid rowCount() - 1 is -1, giving an invalid index. The Down key must still add
    // the first row, which enterNewBank's first call relies on.
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
    // Down from the last row adds a new empty row at the end; the cells are then filled in that
    // new last row.
    QTest::keyClick(grid, Qt::Key_Down);
    const int row = grid->model()->rowCount() - 1;
    for (int c = 0; c < cells.size(); ++c)
        typeInCell(grid, row, c, cells.at(c));
}

void selectAccount(TfrmBanks &w, int row)
{
    accounts(w)->setCurrentIndex(accounts(w)->model()->index(row, 0));
}

QStringList bankRows(fb::Database &db)
{
    // rows() joins each row's columns with "|" and shows a null as "<null>", as the expected
    // strings in the tests show.
    return rows(db, QStringLiteral("SELECT BANKCODE, BANKNAME, ADDRESS, PHONE, CONTACTPERSON, CHECKCONFIG, "
                                   "CHECKFONTS, CHECKDIGITS, WORDSMAXLEN FROM BANK ORDER BY BANKCODE"));
}

QStringList accountRows(fb::Database &db)
{
    return rows(db, QStringLiteral("SELECT BANKCODE, ACCTNUM, DESCRIPTION, FUNDCODE, BEGBALDATE, BEGBAL, "
                                   "BALANCE, CHECKCONFIG, CHECKFONTS FROM BANKACCOUNTS ORDER BY ACCTNUM"));
}

QStringList signatoryRows(fb::Database &db)
{
    return rows(db, QStringLiteral("SELECT BANKACCOUNT, NAME, DESIGNATION FROM SIGNATORIES "
                                   "ORDER BY BANKACCOUNT, NAME"));
}

// Enters the LBP bank with two accounts, the first with two signatories, and saves it.
void enterNewBank(TfrmBanks &w)
{
    trigger(w, "btnNew");
    // New puts the window in ADD mode on the record page, with Delete and New off until the record
    // is saved.
    QCOMPARE(w.mode(), QStringLiteral("ADD"));
    QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
    QVERIFY(!actionEnabled(w, "btnDelete"));
    QVERIFY(!actionEnabled(w, "btnNew"));
    typeField(w, "edtBankCode", QStringLiteral("lbp"));
    // The code is typed in lower case and shown in upper case.
    QCOMPARE(edit(w, "edtBankCode")->text(), QStringLiteral("LBP"));
    typeField(w, "edtBankName", QStringLiteral("Land Bank of the Philippines"));
    typeField(w, "edtAddress", QStringLiteral("Rizal St., Legazpi City"));
    typeField(w, "edtContactPerson", QStringLiteral("Ma. Peña"));
    typeField(w, "edtPhone", QStringLiteral("(052) 480-1234"));
    child<QSpinBox>(w, "edtCheckDigits")->setValue(10);
    child<QSpinBox>(w, "edtMaxLen")->setValue(60);

    QVERIFY(!signatories(w)->isEnabled());   // no account yet
    addRow(accounts(w), {QStringLiteral("0012-3456-78"), QStringLiteral("General Fund"), QStringLiteral("100")});
    QVERIFY(signatories(w)->isEnabled());
    // The beginning date and balance belong to the current account: they clear when the second
    // account is added and come back when the first is selected again.
    typeField(w, "edtBegDate", QStringLiteral("01/02/2024"));
    typeField(w, "edtBegBal", QStringLiteral("1,500,000.50"));
    addRow(signatories(w), {QStringLiteral("JUAN DELA CRUZ"), QStringLiteral("City Treasurer")});
    addRow(signatories(w), {QStringLiteral("MARIA SANTOS"), QStringLiteral("City Mayor")});

    addRow(accounts(w), {QStringLiteral("0012-9999-01"), QStringLiteral("Trust Fund"), QStringLiteral("300")});
    QCOMPARE(signatories(w)->model()->rowCount(), 0);   // the grid follows the current account
    QCOMPARE(edit(w, "edtBegDate")->text(), QString());
    addRow(signatories(w), {QStringLiteral("PEDRO REYES"), QStringLiteral("Asst. City Treasurer")});

    selectAccount(w, 0);
    QCOMPARE(gridTexts(signatories(w), {Name, Position}),
             (QStringList{"JUAN DELA CRUZ|City Treasurer", "MARIA SANTOS|City Mayor"}));
    QCOMPARE(edit(w, "edtBegDate")->text(), QStringLiteral("01/02/2024"));
    QCOMPARE(edit(w, "edtBegBal")->text(), QStringLiteral("1,500,000.50"));

    trigger(w, "btnSave");
    // An empty list of seam calls means the save raised no message box or error.
    QVERIFY2(seamCalls().isEmpty(), qPrintable(seamCalls().join('\n')));
    QCOMPARE(currentPage(w), QStringLiteral("tsList"));
}

} // namespace

class TestBankingBanksWindow : public QObject {
    Q_OBJECT

private slots:
    // Set once for the run; each test then starts with the recorded seam calls cleared by init().
    void initTestCase() { ui::TestSeams::setTestMode(true); }
    void init() { ui::TestSeams::reset(); }

    // A bank entered with two accounts and their signatories, opened again, its code changed and
    // saved: the bank and its accounts move to the new code, its formats stay under the old one.
    void addReopenAndChangeCode()
    {
        // Each test builds its own database with the full schema, so no rows carry over between
        // tests.
        auto t = fullSchemaDatabase();
        fb::Database &db = t->db();
        TfrmBanks w(db);
        w.show();
        // On the list page before anything is selected, only New is enabled.
        QVERIFY(actionEnabled(w, "btnNew"));
        QVERIFY(!actionEnabled(w, "btnSave"));
        QVERIFY(!actionEnabled(w, "btnBack"));
        QVERIFY(!actionEnabled(w, "btnDelete"));

        enterNewBank(w);
        // The layout strings are stored empty, not null, while the digit count and maximum length
        // keep the spin box values 10 and 60.
        QCOMPARE(bankRows(db), QStringList{"LBP|Land Bank of the Philippines|Rizal St., Legazpi City|"
                                           "(052) 480-1234|Ma. Peña|||10|60"});
        // The balance text "1,500,000.50" is stored without its commas. BALANCE stays null until
        // the bank is opened again, and the second account has no beginning date or balance.
        QCOMPARE(accountRows(db), (QStringList{"LBP|0012-3456-78|General Fund|100|01/02/2024|1500000.50|<null>||",
                                               "LBP|0012-9999-01|Trust Fund|300|<null>|<null>|<null>||"}));
        QCOMPARE(signatoryRows(db), (QStringList{"0012-3456-78|JUAN DELA CRUZ|City Treasurer",
                                                 "0012-3456-78|MARIA SANTOS|City Mayor",
                                                 "0012-9999-01|PEDRO REYES|Asst. City Treasurer"}));
        auto *banks = child<QTableView>(w, "grdBanks");
        QCOMPARE(gridTexts(banks, {0, 1}), QStringList{"LBP|Land Bank of the Philippines"});
        QCOMPARE(cutColumns(banks), QStringList());
        QVERIFY(columnsWithinGrid(banks));

        // A format of the bank, and a check written on the first account.
        exec(db, QStringLiteral("INSERT INTO CHECKFORMATS (BANKCODE, FORMATCODE) VALUES ('LBP', 'ALT')"));
        // A check of 500.25 on the first account; opening the bank must take it off that account's
        // balance.
        exec(db, QStringLiteral("INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, AMOUNT) "
                                "VALUES ('0000000101', 'LBP', '0012-3456-78', ?, 500.25)"), {QDate(2024, 2, 1)});

        // Opened again: everything as entered; the balances are recomputed on opening.
        doubleClickRow(banks, 0);
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        QCOMPARE(w.mode(), QStringLiteral("UPDATE"));
        QCOMPARE(w.selectedBankCode(), QStringLiteral("LBP"));
        QVERIFY(actionEnabled(w, "btnDelete"));
        QCOMPARE(edit(w, "edtBankName")->text(), QStringLiteral("Land Bank of the Philippines"));
        QCOMPARE(edit(w, "edtContactPerson")->text(), QStringLiteral("Ma. Peña"));
        QCOMPARE(child<QSpinBox>(w, "edtCheckDigits")->value(), 10);
        QCOMPARE(child<QSpinBox>(w, "edtMaxLen")->value(), 60);
        QCOMPARE(accounts(w)->model()->rowCount(), 2);
        // The accounts' order in the grid is not assumed: the row holding 0012-9999-01 is found
        // first and the other row is taken as the first account.
        const int trust = accounts(w)->model()->index(0, AcctNum).data().toString() == "0012-9999-01" ? 0 : 1;
        selectAccount(w, trust);
        QCOMPARE(gridTexts(signatories(w), {Name, Position}), QStringList{"PEDRO REYES|Asst. City Treasurer"});
        selectAccount(w, 1 - trust);
        QCOMPARE(gridTexts(signatories(w), {Name, Position}),
                 (QStringList{"JUAN DELA CRUZ|City Treasurer", "MARIA SANTOS|City Mayor"}));
        for (QTableView *grid : {static_cast<QTableView *>(accounts(w)), static_cast<QTableView *>(signatories(w))}) {
            QCOMPARE(cutColumns(grid), QStringList());
            QVERIFY(columnsWithinGrid(grid));
        }
        QCOMPARE(edit(w, "edtBegBal")->text(), QStringLiteral("1,500,000.50"));
        // Recomputed on opening: 1,500,000.50 − 500.25 = 1,499,500.25. The second account has no
        // beginning balance and no checks, so it reads 0.00.
        QCOMPARE(scalar(db, QStringLiteral("SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = '0012-3456-78'")),
                 QStringLiteral("1499500.25"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = '0012-9999-01'")),
                 QStringLiteral("0.00"));

        // The code changes; a signatory is edited.
        typeField(w, "edtBankCode", QStringLiteral("LBP-LEG"));
        // The first account is current after the selection above, so row 1 of its signatories is
        // MARIA SANTOS, whose position becomes "Mayor".
        typeInCell(signatories(w), 1, Position, QStringLiteral("Mayor"));
        trigger(w, "btnSave");
        QVERIFY2(seamCalls().isEmpty(), qPrintable(seamCalls().join('\n')));
        QCOMPARE(currentPage(w), QStringLiteral("tsList"));
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE FROM BANK")), QStringList{"LBP-LEG"});
        // After the save the first account's stored BALANCE reads 1500000.50, its beginning
        // balance, not the 1499500.25 seen on opening.
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE, ACCTNUM, BALANCE FROM BANKACCOUNTS ORDER BY ACCTNUM")),
                 (QStringList{"LBP-LEG|0012-3456-78|1500000.50", "LBP-LEG|0012-9999-01|0.00"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE, FORMATCODE FROM CHECKFORMATS")), QStringList{"LBP|ALT"});
        QCOMPARE(signatoryRows(db), (QStringList{"0012-3456-78|JUAN DELA CRUZ|City Treasurer",
                                                 "0012-3456-78|MARIA SANTOS|Mayor",
                                                 "0012-9999-01|PEDRO REYES|Asst. City Treasurer"}));
        // The list shows the saved bank at once.
        QCOMPARE(gridTexts(banks, {0, 1}), QStringList{"LBP-LEG|Land Bank of the Philippines"});
        // The list follows the current bank, now LBP-LEG, which has no formats.
        QCOMPARE(formatList(w), QStringList{});
    }

    // The bank's layout fills the accounts that have none, and a save stores it in them; a new bank
    // starts with empty bank-level layout strings.
    void bankLayoutIntoAccountsAndNewBankEmpty()
    {
        auto t = fullSchemaDatabase();
        fb::Database &db = t->db();
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME, CHECKCONFIG, CHECKFONTS) "
                                "VALUES ('DBP', 'Development Bank', 'DTX=10,DTY=20,', 'DATE=Arial')"));
        exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, CHECKCONFIG, CHECKFONTS) "
                                "VALUES ('DBP', 'A-1', 'Own layout', 'PYX=5,', 'PAYEE=Arial')"));
        // A-1 has its own layout strings; A-2 has none, so it takes the bank's on save.
        exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION) VALUES ('DBP', 'A-2', 'None')"));
        TfrmBanks w(db);
        w.show();
        doubleClickRow(child<QTableView>(w, "grdBanks"), 0);
        trigger(w, "btnSave");
        QVERIFY2(seamCalls().isEmpty(), qPrintable(seamCalls().join('\n')));
        QCOMPARE(rows(db, QStringLiteral("SELECT ACCTNUM, CHECKCONFIG, CHECKFONTS FROM BANKACCOUNTS ORDER BY ACCTNUM")),
                 (QStringList{"A-1|PYX=5,|PAYEE=Arial", "A-2|DTX=10,DTY=20,|DATE=Arial"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT CHECKCONFIG, CHECKFONTS FROM BANK")),
                 QStringList{"DTX=10,DTY=20,|DATE=Arial"});

        trigger(w, "btnNew");
        QCOMPARE(edit(w, "edtBankName")->text(), QString());
        QCOMPARE(accounts(w)->model()->rowCount(), 0);
        QCOMPARE(child<QSpinBox>(w, "edtCheckDigits")->value(), 0);
        // Only a code is entered, so the new bank's layout strings and digit count come from an
        // empty record.
        typeField(w, "edtBankCode", QStringLiteral("PNB"));
        trigger(w, "btnSave");
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE, CHECKCONFIG, CHECKFONTS, CHECKDIGITS FROM BANK "
                                         "ORDER BY BANKCODE")),
                 (QStringList{"DBP|DTX=10,DTY=20,|DATE=Arial|0", "PNB|||0"}));
        QCOMPARE(gridTexts(child<QTableView>(w, "grdBanks"), {0}), (QStringList{"DBP", "PNB"}));
    }

    // A save that fails shows the server's text and leaves the database and the page as they were.
    void failedSaveKeepsPage()
    {
        auto t = fullSchemaDatabase();
        fb::Database &db = t->db();
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('LBP', 'Land Bank')"));
        TfrmBanks w(db);
        w.show();
        trigger(w, "btnNew");
        // LBP already exists, so the insert breaks the bank's primary key named PK_BANK.
        typeField(w, "edtBankCode", QStringLiteral("LBP"));
        typeField(w, "edtBankName", QStringLiteral("Second"));
        addRow(accounts(w), {QStringLiteral("X-1"), QStringLiteral("Fund"), QStringLiteral("100")});
        addRow(signatories(w), {QStringLiteral("A"), QStringLiteral("B")});
        trigger(w, "btnSave");
        QCOMPARE(seamCalls().size(), 1);
        // The only seam call is an error box whose text carries the server's message with the
        // constraint name.
        QVERIFY2(seamCalls().first().startsWith("error: ") && seamCalls().first().contains("PK_BANK"),
                 qPrintable(seamCalls().first()));
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        QCOMPARE(edit(w, "edtBankName")->text(), QStringLiteral("Second"));
        QCOMPARE(accounts(w)->model()->rowCount(), 1);
        // Neither the account nor the signatory typed for the failed bank reaches the database,
        // and the existing LBP row is unchanged.
        QCOMPARE(bankRows(db), QStringList{"LBP|Land Bank|<null>|<null>|<null>|<null>|<null>|<null>|<null>"});
        QCOMPARE(accountRows(db), QStringList{});
        QCOMPARE(signatoryRows(db), QStringList{});

        // An invalid beginning balance is caught before anything is written.
        ui::TestSeams::reset();
        typeField(w, "edtBankCode", QStringLiteral("PNB"));
        // "1,2" does not parse as a balance; X-1 is still the current account, so its balance
        // field is the one changed.
        typeField(w, "edtBegBal", QStringLiteral("1,2"));
        trigger(w, "btnSave");
        // One error box and no new bank: the balance is checked before any write.
        QCOMPARE(seamCalls().size(), 1);
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE FROM BANK")), QStringList{"LBP"});
    }

    void deleteBank()
    {
        auto t = fullSchemaDatabase();
        fb::Database &db = t->db();
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('DBP', 'Development Bank')"));
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('LBP', 'Land Bank')"));
        exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('LBP', 'A-1')"));
        exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM) VALUES ('DBP', 'D-1')"));
        exec(db, QStringLiteral("INSERT INTO SIGNATORIES (BANKACCOUNT, NAME) VALUES ('A-1', 'JUAN')"));
        TfrmBanks w(db);
        w.show();
        // Row 1 of the list must be LBP, as the next line checks.
        doubleClickRow(child<QTableView>(w, "grdBanks"), 1);
        QCOMPARE(w.selectedBankCode(), QStringLiteral("LBP"));

        // With no answer set, the confirmation gets No and nothing is deleted.
        trigger(w, "btnDelete");   // answered No
        QCOMPARE(seamCalls(), QStringList{"question: Are you sure you want to delete this record?"});
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE FROM BANK ORDER BY 1")), (QStringList{"DBP", "LBP"}));

        // The answer applies to the next question asked.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        trigger(w, "btnDelete");
        QCOMPARE(currentPage(w), QStringLiteral("tsList"));
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE FROM BANK")), QStringList{"DBP"});
        // The bank's account goes with it, while the other bank's account stays.
        QCOMPARE(rows(db, QStringLiteral("SELECT ACCTNUM FROM BANKACCOUNTS")), QStringList{"D-1"});
        // The signatory of the deleted account stays in SIGNATORIES.
        QCOMPARE(signatoryRows(db), QStringList{"A-1|JUAN|<null>"});
        QCOMPARE(gridTexts(child<QTableView>(w, "grdBanks"), {0}), QStringList{"DBP"});
    }

    // "Bank's Check Layout" under the accounts edits the bank's layout, "Configure Check" (the one
    // button of that caption) the current account's; both reach the database on save.
    void configureCheck()
    {
        auto t = fullSchemaDatabase();
        fb::Database &db = t->db();
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('LBP', 'Land Bank')"));
        exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION) "
                                "VALUES ('LBP', 'A-1', 'General Fund')"));
        TfrmBanks w(db);
        w.show();
        doubleClickRow(child<QTableView>(w, "grdBanks"), 0);
        QStringList configureButtons;
        // Caption or accessible name both count, so a button labelled only through its accessible
        // name is found too.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Configure Check") || b->accessibleName() == QLatin1String("Configure Check"))
                configureButtons << b->objectName();
        QCOMPARE(configureButtons, QStringList{"BitBtn1"});
        QCOMPARE(child<QPushButton>(w, "Button1")->text(), QStringLiteral("Bank's Check Layout"));

        // Set before the click, since the dialog opens and runs during the click. The bank
        // designer is handed the bank name and an empty layout.
        moveBoxAndOk<layout::TfrmCheckConfig>(QStringLiteral("Land Bank"), QString(), QPoint(11, 12));
        QTest::mouseClick(child<QPushButton>(w, "Button1"), Qt::LeftButton);
        // The account designer is handed the bank name, account number and description joined by
        // spaces.
        moveBoxAndOk<layout::TfrmCheckConfig2>(QStringLiteral("Land Bank A-1 General Fund"), QString(), QPoint(21, 22));
        QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
        // Fails here if a QCOMPARE inside either dialog action failed.
        QVERIFY(!QTest::currentTestFailed());
        // Each designer is recorded as a seam call, in the order the buttons were clicked.
        QCOMPARE(seamCalls(), (QStringList{"dialog: layout::TfrmCheckConfig", "dialog: layout::TfrmCheckConfig2"}));
        QCOMPARE(scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM BANK")), QStringLiteral("<null>"));   // not before Save

        trigger(w, "btnSave");
        QCOMPARE(payeeAt(scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM BANK"))), QStringLiteral("11,12"));
        QCOMPARE(payeeAt(scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM BANKACCOUNTS"))), QStringLiteral("21,22"));
        // Saving the account's layout stores its fonts string as well.
        QVERIFY(!scalar(db, QStringLiteral("SELECT CHECKFONTS FROM BANKACCOUNTS")).isEmpty());

        // Opened again, the account's designer starts from the stored layout; Cancel keeps it.
        doubleClickRow(child<QTableView>(w, "grdBanks"), 0);
        const QString stored = scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM BANKACCOUNTS"));
        ui::setNextDialogAction<layout::TfrmCheckConfig2>([&](layout::TfrmCheckConfig2 &d) {
            QCOMPARE(d.CheckLayout, stored);
            d.box(CheckField::Payee)->move(99, 99);
            // Rejecting the designer drops the moved box, so the later save must leave the stored
            // layout as it was.
            d.reject();
        });
        QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
        trigger(w, "btnSave");
        QCOMPARE(scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM BANKACCOUNTS")), stored);
    }

    // A format added, opened, and deleted; the list follows the current bank.
    void formats()
    {
        auto t = fullSchemaDatabase();
        fb::Database &db = t->db();
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('DBP', 'Development Bank')"));
        exec(db, QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('LBP', 'Land Bank')"));
        exec(db, QStringLiteral("INSERT INTO CHECKFORMATS (BANKCODE, FORMATCODE) VALUES ('DBP', 'OLD')"));
        TfrmBanks w(db);
        w.show();
        // On opening, the first bank in the list is current and its one format is shown.
        QCOMPARE(formatList(w), QStringList{"OLD"});   // the first bank is current
        selectBank(w, 1);
        QCOMPARE(formatList(w), QStringList{});

        // Cancelled: nothing.
        QTest::mouseClick(child<QPushButton>(w, "btnAddFormat"), Qt::LeftButton);
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM CHECKFORMATS")), QStringList{"1"});

        // Added: the row is stored at once, then the designer's layout is written into it.
        ui::InputBox::setNextAnswer(QStringLiteral("NEWSTOCK"));
        moveBoxAndOk<layout::TfrmCheckConfig>(QStringLiteral("Land Bank"), QString(), QPoint(123, 45));
        QTest::mouseClick(child<QPushButton>(w, "btnAddFormat"), Qt::LeftButton);
        QVERIFY(!QTest::currentTestFailed());
        // Index 1 because the cancelled prompt above is call 0; seam calls have not been cleared
        // since the test began.
        QCOMPARE(ui::TestSeams::calls().at(1).caption, QStringLiteral("Format Name"));
        QCOMPARE(ui::TestSeams::calls().at(1).text, QStringLiteral("Enter format name:"));
        QCOMPARE(seamCalls().last(), QStringLiteral("dialog: layout::TfrmCheckConfig"));
        QCOMPARE(formatList(w), QStringList{"NEWSTOCK"});
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE, FORMATCODE FROM CHECKFORMATS WHERE BANKCODE = 'LBP'")),
                 QStringList{"LBP|NEWSTOCK"});
        // The row is inserted as soon as the name is given; the designer's layout is then written
        // into that same row.
        const QString added = scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM CHECKFORMATS WHERE BANKCODE = 'LBP'"));
        QCOMPARE(payeeAt(added), QStringLiteral("123,45"));
        QVERIFY(!scalar(db, QStringLiteral("SELECT CHECKFONTS FROM CHECKFORMATS WHERE BANKCODE = 'LBP'")).isEmpty());

        // Opened by a double-click: the designer gets the stored layout; OK writes the edited one,
        // Cancel nothing.
        auto *list = child<QListWidget>(w, "lstFormats");
        // The designer must be handed the layout stored when the format was added.
        moveBoxAndOk<layout::TfrmCheckConfig>(QStringLiteral("Land Bank"), added, QPoint(200, 60));
        list->setCurrentRow(0);
        // The signal is emitted directly after setting the current row, since the handler opens
        // the current format.
        emit list->itemDoubleClicked(list->item(0));
        QVERIFY(!QTest::currentTestFailed());
        const QString edited = scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM CHECKFORMATS WHERE BANKCODE = 'LBP'"));
        QCOMPARE(payeeAt(edited), QStringLiteral("200,60"));
        // No dialog action is queued this time, so the designer closes without OK and the stored
        // layout must stay as edited.
        emit list->itemDoubleClicked(list->item(0));   // cancelled
        QCOMPARE(scalar(db, QStringLiteral("SELECT CHECKCONFIG FROM CHECKFORMATS WHERE BANKCODE = 'LBP'")), edited);

        // The same name again gives a second row.
        ui::InputBox::setNextAnswer(QStringLiteral("NEWSTOCK"));
        QTest::mouseClick(child<QPushButton>(w, "btnAddFormat"), Qt::LeftButton);
        QCOMPARE(formatList(w), (QStringList{"NEWSTOCK", "NEWSTOCK"}));
        // Switching banks reloads the list from the database, so both rows under the same name are
        // stored, not only listed.
        selectBank(w, 0);
        selectBank(w, 1);
        QCOMPARE(formatList(w), (QStringList{"NEWSTOCK", "NEWSTOCK"}));

        // A name too long for the column: the server's error; the name stays listed until refilled.
        ui::TestSeams::reset();
        ui::InputBox::setNextAnswer(QStringLiteral("A-NAME-LONGER-THAN-FIFTEEN"));
        QTest::mouseClick(child<QPushButton>(w, "btnAddFormat"), Qt::LeftButton);
        // Two calls: the name prompt and the server's error.
        QCOMPARE(ui::TestSeams::calls().size(), 2);
        QCOMPARE(ui::TestSeams::calls().at(1).kind, QStringLiteral("error"));
        // The rejected name stays listed until switching banks reloads the list, which then shows
        // the two stored rows.
        QCOMPARE(formatList(w).size(), 3);
        selectBank(w, 0);
        selectBank(w, 1);
        QCOMPARE(formatList(w), (QStringList{"NEWSTOCK", "NEWSTOCK"}));

        // Deleting: nothing selected, then No, then Yes.
        ui::TestSeams::reset();
        list->clearSelection();
        // With nothing selected, the click only shows the error; no question is asked.
        QTest::mouseClick(child<QPushButton>(w, "btnDeleteFormat"), Qt::LeftButton);
        QCOMPARE(seamCalls(), QStringList{"error: Please select format code."});
        list->setCurrentRow(1);
        QTest::mouseClick(child<QPushButton>(w, "btnDeleteFormat"), Qt::LeftButton);
        QCOMPARE(seamCalls().last(), QStringLiteral("question: Are you sure you want to delete this record?"));
        // The question got the default No, so both LBP formats remain.
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM CHECKFORMATS WHERE BANKCODE = 'LBP'")),
                 QStringList{"2"});
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        QTest::mouseClick(child<QPushButton>(w, "btnDeleteFormat"), Qt::LeftButton);
        // Only the selected row of the two same-named formats is deleted; the other bank's format
        // is untouched.
        QCOMPARE(rows(db, QStringLiteral("SELECT BANKCODE, FORMATCODE FROM CHECKFORMATS")), QStringList{"DBP|OLD"});
        QCOMPARE(formatList(w), QStringList{"NEWSTOCK"});
    }
};

QTEST_MAIN(TestBankingBanksWindow)
#include "tst_banking_banks_window.moc"
