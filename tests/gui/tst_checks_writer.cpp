// The check window driven as a clerk uses it.
#include "admin/TdlgEditPassword.h"
#include "admin/TreasurerPassword.h"
#include "checks/CheckChanges.h"
#include "checks/MoneyEdit.h"
#include "checks/TfrmCheckNumber.h"
#include "checks/TfrmCheckWriter.h"
#include "checks/TfrmSelectPayee.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "ui/MessageBox.h"
#include "../db/tst_checks_fixture.h"
#include "GuiTestHelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

using namespace checkstest;
using namespace guitest;
using checks::TfrmCheckWriter;

// Each private slot is one Qt Test case. init builds a fresh database and a shown check window
// before every case, and cleanup destroys both, so no case sees another case's checks, vouchers,
// booklet numbers or settings. The helpers find the window's widgets by object name and read the
// database through plain SQL.
class TestChecksWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set in init and cleared in cleanup. db() and w() dereference these pointers, so they are
    // only usable while a case runs.
    std::unique_ptr<TestDatabase> m_t;
    // The window under test. It is built on db() in init and shown before each case starts.
    std::unique_ptr<TfrmCheckWriter> m_w;
    fb::Database &db() { return m_t->db(); }
    TfrmCheckWriter &w() { return *m_w; }

    // The queue grid on the select page, which lists vouchers that are waiting for a check.
    QTableView *queueGrid() { return child<QTableView>(w(), "grdDV"); }
    // Builds the queue as "DVNUM/PAYEE" keys from columns 0 and 3, in the grid's current row
    // order, so comparing lists also checks sorting. For example, the second payee line of DV-M
    // gives "DV-M/" followed by that line's payee.
    QStringList queue()
    {
        QStringList out;
        QAbstractItemModel *m = queueGrid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + "/" + m->index(r, 3).data().toString();
        return out;
    }
    // MoneyEdit lets a case read the parsed amount through value() and hasAmount(), not just the
    // text shown.
    checks::MoneyEdit *money(const char *name) { return child<checks::MoneyEdit>(w(), name); }
    // The page locks a stored check's text fields by making them read-only, not by disabling them,
    // so the cases check this flag.
    bool readOnly(const char *name) { return child<QLineEdit>(w(), name)->isReadOnly(); }

    // Looks the row up by its queue key and double-clicks it. If the key is missing, the failure
    // message lists the whole queue. A successful open must land on the record page.
    void openVoucher(const QString &dvNum, const QString &payee)
    {
        const int row = queue().indexOf(dvNum + "/" + payee);
        QVERIFY2(row >= 0, qPrintable(queue().join(", ")));
        doubleClickRow(queueGrid(), row);
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
    }
    // chooseInNextLookup queues the answer the next lookup takes for the ACCTNUM column, so it
    // must be set before the click that opens that lookup.
    void pickAccount(const QString &acct)
    {
        chooseInNextLookup("ACCTNUM", acct);
        click(w(), "btnBankAccount");
    }
    // Writes the treasurer password in its own committed transaction, so the edit-password dialog
    // opened by the window finds it.
    void setPassword(const QString &password)
    {
        fb::Transaction tr(db());
        tr.start();
        admin::setTreasurerPassword(tr, password);
        tr.commit();
    }
    // Returns one column of the CHECKS row with the given number. The column name is spliced into
    // the SQL text and only the number is bound, so callers pass fixed column names.
    QString checkColumn(const QString &num, const char *column)
    {
        return scalar(db(), QStringLiteral("SELECT %1 FROM CHECKS WHERE CHECKNUM = ?").arg(QLatin1String(column)), {num})
            .toString();
    }

private slots:
    // In test mode, message boxes and dialogs take the answers queued through setNextAnswer and
    // setNextDialogAction and record what they show, which CHECK_MESSAGES compares. The settings
    // file is redirected into the temporary directory.
    void initTestCase()
    {
        ui::TestSeams::setTestMode(true);
        data::Settings::setFileOverride(m_dir.filePath("Paytrove.ini"));
    }

    // Drops the recorded calls and any unused queued answers left over from the previous case.
    void init()
    {
        ui::TestSeams::reset();
        // In this mode print jobs are collected in requests(), and the cases count them instead of
        // printing.
        print::PrintOutput::setTestMode(true);
        print::PrintOutput::setTestPrinter(true);
        // Removing the settings file means nothing remembered by an earlier case is proposed
        // again, such as signatories for an account without any.
        QFile::remove(m_dir.filePath("Paytrove.ini"));
        m_t = fullSchemaDatabase();
        // There are two accounts. The first has 100000.00, two signatories and a booklet. The
        // second has 5000.00 and neither, so its check number is typed by hand and no signatories
        // are proposed. The codes 100 and 200 reappear later as voucher-number prefixes.
        addAccount(db(), "LBP", "ACCT-1", "100", "100000.00");
        addAccount(db(), "DBP", "ACCT-2", "200", "5000.00");
        addSignatory(db(), "ACCT-1", "MARIA SANTOS", "City Treasurer");
        addSignatory(db(), "ACCT-1", "JOSE RIZAL", "City Mayor");
        // The booklet runs from 0001201 to 0001250 with 0001234 last used, so the first number
        // drawn from it is 0001235.
        addBooklet(db(), "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        // DV-1 is the one-payee voucher. Its obligation number links it to the OBRD row, which
        // supplies the allotment class PS.
        Voucher v("DV-1", "JUAN CRUZ", "11200.00");
        v.obrNum = "OBR-1";
        addVoucher(db(), v);
        exec(db(), "INSERT INTO OBRD (OBRNUM, ALLOTMENTCLASS) VALUES ('OBR-1', 'PS')");
        // DV-M carries three payee lines totalling 100 + 200 + 300 = 600.00. The queue lists it
        // three times, once per line.
        addVoucher(db(), Voucher("DV-M", "VARIOUS", "600.00"));
        addPayeeLine(db(), "DV-M", 1, "ANA LIM", pesos("100.00"));
        addPayeeLine(db(), "DV-M", 2, "BEN REYES", pesos("200.00"));
        addPayeeLine(db(), "DV-M", 3, "CARLOS TAN", pesos("300.00"));
        // The cost center 1011 is the responsibility center the record page is expected to show
        // for DV-1.
        exec(db(), "INSERT INTO COSTCENTER (CENTERCODE, NAME) VALUES ('1011', 'Treasury')");
        // SHOWBIR is set empty; clerksRoad shows that the withholding group is still visible with
        // this value.
        setConfig(db(), "SHOWBIR", "");
        // Showing the window fills the queue. Waiting for exposure makes later clicks and key
        // events reach the widgets.
        m_w = std::make_unique<TfrmCheckWriter>(db());
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }

    void cleanup()
    {
        // The window is destroyed first because it was built on the database that m_t owns.
        m_w.reset();
        m_t.reset();
    }

    // Follows one check end to end: open it from the queue, pick an account, withhold, fail and
    // pass validation, store and print, find it again, correct it under password, and cancel it.
    void clerksRoad()
    {
        // The queue is ordered by voucher number and lists DV-M once per payee line.
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
        QCOMPARE(queue(), QStringList({"DV-1/JUAN CRUZ", "DV-M/ANA LIM", "DV-M/BEN REYES", "DV-M/CARLOS TAN"}));

        // Open the voucher from the queue.
        openVoucher("DV-1", "JUAN CRUZ");
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(text(w(), "edtPayee"), QStringLiteral("JUAN CRUZ"));
        QCOMPARE(text(w(), "edtAmount"), QStringLiteral("11,200.00"));
        // This is the amount in words; the doubled space before PESOS is part of the expected
        // text.
        QCOMPARE(text(w(), "lblWords"), QStringLiteral("ELEVEN THOUSAND TWO HUNDRED  PESOS ONLY"));
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("DV-1"));
        QCOMPARE(text(w(), "edtRespCenter"), QStringLiteral("1011"));
        QCOMPARE(child<QComboBox>(w(), "cboAllotment")->currentText(), QStringLiteral("PS"));
        QCOMPARE(text(w(), "edtParticulars"), QStringLiteral("Payment of supplies"));
        QVERIFY(child<QGroupBox>(w(), "grpBIR")->isVisible());

        // Pick the account: the number is drawn and locked, the signatories proposed, the voucher
        // number kept.
        pickAccount("ACCT-1");
        // The drawn number is the booklet's last number plus one, 0001234 + 1 = 0001235. It is
        // locked because it came from a booklet.
        QCOMPARE(text(w(), "lblBank"), QStringLiteral("LBP"));
        QCOMPARE(text(w(), "lblAcctNum"), QStringLiteral("ACCT-1"));
        QCOMPARE(text(w(), "edtCheckNo"), QStringLiteral("0001235"));
        QVERIFY(readOnly("edtCheckNo"));
        QCOMPARE(text(w(), "edtSig1"), QStringLiteral("MARIA SANTOS"));
        QCOMPARE(text(w(), "edtSig1Pos"), QStringLiteral("City Treasurer"));
        QCOMPARE(text(w(), "edtSig2"), QStringLiteral("JOSE RIZAL"));
        QCOMPARE(text(w(), "edtSig2Pos"), QStringLiteral("City Mayor"));
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("DV-1"));

        // The withholding.
        type(w(), "edtGross", "11,200.00");
        // The expected figures apply the rates to gross / 1.12 when VAT is ticked: 11,200.00 /
        // 1.12 = 10,000.00, so 5% is 500.00, 1% is 100.00, the total is 600.00 and net is
        // 11,200.00 − 600.00 = 10,600.00.
        child<QCheckBox>(w(), "chkVAT")->setChecked(true);
        click(w(), "btn5");
        click(w(), "btn1");
        QCOMPARE(text(w(), "edt5"), QStringLiteral("500.00"));
        QCOMPARE(text(w(), "edt1"), QStringLiteral("100.00"));
        // Total and net are right-aligned in fixed-width text, hence the leading blanks in the
        // expected strings.
        QCOMPARE(text(w(), "lblTotal"), QStringLiteral("      600.00"));
        QCOMPARE(text(w(), "lblNet"), QStringLiteral("   10,600.00"));
        // A screen reader reads the amounts shown, and the captions as their descriptions.
        QCOMPARE(spokenName(child<QLabel>(w(), "lblNet")), QStringLiteral("   10,600.00"));
        QCOMPARE(spokenDescription(child<QLabel>(w(), "lblNet")), QStringLiteral("Net"));
        QCOMPARE(spokenName(child<QLabel>(w(), "lblTotal")), QStringLiteral("      600.00"));
        type(w(), "edtLD", "75.00");   // late delivery is not withheld
        QCOMPARE(text(w(), "lblNet"), QStringLiteral("   10,600.00"));
        // The check amount is typed on its own, apart from the net shown, and typing it rewrites
        // the amount in words.
        type(w(), "edtAmount", "10600");
        QCOMPARE(text(w(), "lblWords"), QStringLiteral("TEN THOUSAND SIX HUNDRED  PESOS ONLY"));

        // A missing field is told before anything is stored.
        type(w(), "edtRespCenter", "");
        click(w(), "BitBtn2");
        CHECK_MESSAGES({"error: Responsibility Center is required."});
        QCOMPARE(count(db(), "CHECKS"), 0);
        // Clears the recorded messages so the next CHECK_MESSAGES sees only what the next click
        // shows.
        ui::TestSeams::clearCalls();
        type(w(), "edtRespCenter", "1011");

        // Store it; the check is printed once stored.
        click(w(), "BitBtn2");
        // An empty list means the save raised no question and no error.
        CHECK_MESSAGES({});
        // Once stored, the page switches to UPDATE mode: text fields lock, the date is disabled
        // and the reprint label appears.
        QCOMPARE(w().checkMode(), QStringLiteral("UPDATE"));
        QCOMPARE(print::PrintOutput::requests().size(), 1);
        QVERIFY(w().checkPrinted());
        QCOMPARE(checkColumn("0001235", "PAYEE"), QStringLiteral("JUAN CRUZ"));
        // The stored amount is the one typed, not the gross. LD is stored as 75.00 even though it
        // is left out of the withholding total.
        QCOMPARE(checkColumn("0001235", "AMOUNT"), QStringLiteral("10600.00"));
        QCOMPARE(checkColumn("0001235", "WTAX5"), QStringLiteral("500.00"));
        QCOMPARE(checkColumn("0001235", "WTAX1"), QStringLiteral("100.00"));
        QCOMPARE(checkColumn("0001235", "LD"), QStringLiteral("75.00"));
        QCOMPARE(checkColumn("0001235", "SIG1"), QStringLiteral("MARIA SANTOS"));
        // Storing advances the booklet's LASTNUM to the number just used.
        QCOMPARE(scalar(db(), "SELECT LASTNUM FROM BOOKLETS").toString(), QStringLiteral("0001235"));
        QVERIFY(child<QLabel>(w(), "lblReprint")->isVisible());
        QVERIFY(readOnly("edtPayee"));
        QVERIFY(!child<QDateEdit>(w(), "dtpCheckDate")->isEnabled());

        // Back on the select page the voucher has left the queue; the check is one of today's.
        trigger(w(), "btnBack");
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
        QVERIFY(!queue().contains("DV-1/JUAN CRUZ"));
        // grdToday lists the checks dated today; column 4 holds the formatted amount.
        QAbstractItemModel *today = child<QTableView>(w(), "grdToday")->model();
        QCOMPARE(today->rowCount(), 1);
        QCOMPARE(today->index(0, 0).data().toString(), QStringLiteral("0001235"));
        QCOMPARE(today->index(0, 4).data().toString(), QStringLiteral("10,600.00"));

        // Find it again by payee.
        type(w(), "edtFindPayee", "juan");
        // The find field upper-cases what is typed. The matches are offered in a lookup, which is
        // answered here by check number.
        QCOMPARE(text(w(), "edtFindPayee"), QStringLiteral("JUAN"));
        chooseInNextLookup("CHECKNUM", "0001235");
        click(w(), "btnFindPayee");
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        // Opening a stored check relabels the print button "Reprint".
        QCOMPARE(text(w(), "BitBtn2"), QStringLiteral("Reprint"));
        QCOMPARE(text(w(), "edtCheckNo"), QStringLiteral("0001235"));
        QCOMPARE(text(w(), "edt5"), QStringLiteral("500.00"));
        QVERIFY(readOnly("edtPayee"));

        // Open it for editing: a wrong password first.
        setPassword("treasure");
        // This action runs when the window opens the password dialog: it types a wrong password
        // and presses OK.
        ui::setNextDialogAction<admin::TdlgEditPassword>([](admin::TdlgEditPassword &d) {
            QTest::keyClicks(d.passwordField(), "wrong");
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        click(w(), "Button1");
        CHECK_MESSAGES({"error: Invalid password."});
        // After a wrong password the page stays locked.
        QVERIFY(readOnly("edtPayee"));
        ui::TestSeams::clearCalls();
        ui::setNextDialogAction<admin::TdlgEditPassword>([](admin::TdlgEditPassword &d) {
            QTest::keyClicks(d.passwordField(), "treasure");
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        click(w(), "Button1");
        CHECK_MESSAGES({});
        // The dialog remains a child of the window, and its password field is cleared after a
        // successful entry.
        QCOMPARE(w().findChild<admin::TdlgEditPassword *>()->passwordField()->text(), QString());
        QVERIFY(!readOnly("edtPayee"));
        QVERIFY(!readOnly("edtCheckNo"));
        QVERIFY(child<QPushButton>(w(), "btnSave")->isVisible());
        // The account cannot be changed while a stored check is being corrected.
        QVERIFY(!child<QPushButton>(w(), "btnBankAccount")->isEnabled());

        // Correct the number and the payee.
        type(w(), "edtCheckNo", "0001236");
        type(w(), "edtPayee", "JUAN DELA CRUZ");
        // Saving a correction rewrites the same row. There is still one check, now numbered
        // 0001236, with TRANLOG ending " updated". LASTNUM stays at 0001235 because a correction
        // draws nothing from the booklet.
        click(w(), "btnSave");
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(checkColumn("0001236", "PAYEE"), QStringLiteral("JUAN DELA CRUZ"));
        QVERIFY(checkColumn("0001236", "TRANLOG").endsWith(" updated"));
        QCOMPARE(scalar(db(), "SELECT LASTNUM FROM BOOKLETS").toString(), QStringLiteral("0001235"));

        // Cancel it: the voucher is back in the queue.
        type(w(), "edtCheckNumber", "0001236");
        // Opening a check by its number goes straight to the record page.
        click(w(), "btnCheckNumber");
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        // The answer must be queued before the click that asks the question.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        click(w(), "BitBtn3");
        CHECK_MESSAGES({"question: Are you sure you want to cancel this check?"});
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
        QCOMPARE(checkColumn("0001236", "STATUS"), QStringLiteral("CANCELLED"));
        // Cancelling keeps the row but writes CANCELLED into both status and payee, and the
        // voucher returns to the queue.
        QCOMPARE(checkColumn("0001236", "PAYEE"), QStringLiteral("CANCELLED"));
        QVERIFY(queue().contains("DV-1/JUAN CRUZ"));
    }

    // Each row lists the six rate fields, then total and net, for a gross of 11,200.00. With VAT
    // the base is 11,200.00 / 1.12 = 10,000.00, so 10+8+5+3+2+1 = 29% gives 2,900.00 and net
    // 8,300.00. Without VAT the base is 11,200.00, giving 3,248.00 and net 7,952.00.
    void rateButtons_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<QStringList>("expected");   // 10%, 8%, 5%, 3%, 2%, 1%, total, net
        QTest::newRow("VAT") << true
            << QStringList{"1,000.00", "800.00", "500.00", "300.00", "200.00", "100.00", "    2,900.00", "    8,300.00"};
        QTest::newRow("no VAT") << false
            << QStringList{"1,120.00", "896.00", "560.00", "336.00", "224.00", "112.00", "    3,248.00", "    7,952.00"};
    }
    // Starts a blank check through New, so no voucher figures are loaded. Each rate field is read
    // right after its own button, and total and net are read after the last button.
    void rateButtons()
    {
        QFETCH(bool, vat);
        QFETCH(QStringList, expected);
        trigger(w(), "btnNew");
        type(w(), "edtGross", "11200");
        child<QCheckBox>(w(), "chkVAT")->setChecked(vat);
        QStringList shown;
        for (const char *rate : {"10", "8", "5", "3", "2", "1"}) {
            click(w(), qPrintable(QStringLiteral("btn") + rate));
            shown << text(w(), qPrintable(QStringLiteral("edt") + rate));
        }
        shown << text(w(), "lblTotal") << text(w(), "lblNet");
        QCOMPARE(shown, expected);
    }

    // The stored values are the quotients rounded at the fourth decimal, shown with two. 1,000 /
    // 1.12 = 892.857142…; its 5% is 44.642857…, held as raw 446429, and its 1% is 8.928571…, held
    // as 89286. The total shows as 53.57.
    void computedRatesKeepTheirDecimals()
    {
        trigger(w(), "btnNew");
        type(w(), "edtGross", "1000");
        child<QCheckBox>(w(), "chkVAT")->setChecked(true);
        click(w(), "btn5");   // 44.642857...
        click(w(), "btn1");   // 8.928571...
        QCOMPARE(money("edt5")->value(), core::Money::fromRaw(446429));
        QCOMPARE(money("edt1")->value(), core::Money::fromRaw(89286));
        QCOMPARE(text(w(), "edt5"), QStringLiteral("44.64"));
        QCOMPARE(text(w(), "edt1"), QStringLiteral("8.93"));
        QCOMPARE(text(w(), "lblTotal"), QStringLiteral("       53.57"));
    }

    // Each row spoils one field of an otherwise valid check. "bank" means no account is picked,
    // and "allotment" sets the combo text.
    void validationMessages_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no bank") << "bank" << "" << "Please select bank.";
        QTest::newRow("no number") << "edtCheckNo" << "" << "Please enter the check number.";
        QTest::newRow("payee of blanks") << "edtPayee" << "   " << "Payee cannot be blank.";
        QTest::newRow("no allotment") << "allotment" << "" << "Allotment Class cannot be blank.";
        QTest::newRow("no resp. center") << "edtRespCenter" << "" << "Responsibility Center is required.";
        QTest::newRow("amount 0.00") << "edtAmount" << "0" << "Invalid amount.";
        QTest::newRow("number used") << "edtCheckNo" << "0000777" << "Check number already used.";
    }
    void validationMessages()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The stored check 0000777 makes the "number used" row fail. It is also why the CHECKS
        // count expected afterwards is 1, not 0.
        exec(db(), "INSERT INTO CHECKS (CHECKNUM, PAYEE, AMOUNT) VALUES ('0000777', 'OLD', 1)");
        trigger(w(), "btnNew");
        if (field != "bank")
            pickAccount("ACCT-2");   // no booklet: the number is typed
        // Without a booklet the number field is editable, including in the "bank" row where no
        // account is picked.
        QVERIFY(!readOnly("edtCheckNo"));
        type(w(), "edtCheckNo", "0009001");
        type(w(), "edtPayee", "PEDRO REYES");
        type(w(), "edtAmount", "100");
        child<QComboBox>(w(), "cboAllotment")->setEditText("PS");
        type(w(), "edtRespCenter", "1011");
        if (field == "allotment")
            child<QComboBox>(w(), "cboAllotment")->setEditText(value);
        else if (field != "bank")
            type(w(), qPrintable(field), value);
        // Messages raised while filling the form are dropped, so only the save's message is
        // compared.
        ui::TestSeams::clearCalls();
        click(w(), "BitBtn2");
        CHECK_MESSAGES({"error: " + message});
        // A refused save leaves the page in ADD mode and writes neither a check nor a TRACKING
        // row.
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(count(db(), "TRACKING"), 0);
    }

    void typedNumberIsStoredTrimmed()
    {
        trigger(w(), "btnNew");
        pickAccount("ACCT-2");
        // The number is typed with blanks on both sides. The page shows it trimmed, the stored
        // text begins with the digits, and the balance falls 5,000.00 − 100.00 = 4,900.00.
        type(w(), "edtCheckNo", " 0009001 ");
        type(w(), "edtPayee", "PEDRO REYES");
        type(w(), "edtAmount", "100");
        child<QComboBox>(w(), "cboAllotment")->setEditText("CO");
        type(w(), "edtRespCenter", "1011");
        click(w(), "BitBtn2");
        CHECK_MESSAGES({});
        QCOMPARE(scalar(db(), "SELECT CHECKNUM FROM CHECKS").rawText().left(8), QStringLiteral("0009001 "));
        QCOMPARE(text(w(), "edtCheckNo"), QStringLiteral("0009001"));
        QCOMPARE(scalar(db(), "SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = 'ACCT-2'").toMoney(), pesos("4900.00"));
    }

    void failedIssueLeavesNothingAndStaysNew()
    {
        // The trigger raises an exception on every TRACKING insert, so the issue fails there. The
        // checks below show nothing else the issue does survives: no check, the voucher still
        // APPROVED, the booklet at 0001234, and the balance at 100,000.00.
        exec(db(), "CREATE EXCEPTION TEST_TRACKING_REFUSED 'tracking refused'");
        exec(db(), "CREATE TRIGGER TEST_TRACKING_FAILS FOR TRACKING BEFORE INSERT AS "
                   "BEGIN EXCEPTION TEST_TRACKING_REFUSED; END");
        openVoucher("DV-1", "JUAN CRUZ");
        pickAccount("ACCT-1");
        click(w(), "BitBtn2");
        // The message carries the database error text, so only its prefix and the exception's
        // message are checked.
        const QStringList shown = shownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("error: ") && shown[0].contains("tracking refused"), qPrintable(shown[0]));
        // After the failure the page stays editable and in ADD mode.
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        QVERIFY(!readOnly("edtPayee"));
        QCOMPARE(count(db(), "CHECKS"), 0);
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(scalar(db(), "SELECT LASTNUM FROM BOOKLETS").toString(), QStringLiteral("0001234"));
        QCOMPARE(scalar(db(), "SELECT BALANCE FROM BANKACCOUNTS WHERE ACCTNUM = 'ACCT-1'").toMoney(), pesos("100000.00"));
    }

    void cancellingANewCheckChangesNothing()
    {
        // DV-M's first payee was paid by another check; this new check names the voucher.
        exec(db(), "UPDATE DV SET STATUS = 'CHECK_PRINTED' WHERE DVNUM = 'DV-M'");
        trigger(w(), "btnNew");
        type(w(), "edtDVNum", "DV-M");
        type(w(), "edtCheckNo", "0000999");
        // BitBtn3 is the cancel button. With nothing stored it only informs the clerk and leaves
        // the voucher's status as it was.
        click(w(), "BitBtn3");
        CHECK_MESSAGES({"information: This check has not been stored; there is nothing to cancel."});
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-M'").toString(), QStringLiteral("CHECK_PRINTED"));
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
    }

    void addNewCheckDrawsTheNextNumber()
    {
        openVoucher("DV-M", "BEN REYES");
        pickAccount("ACCT-1");
        child<QComboBox>(w(), "cboAllotment")->setEditText("PS");
        click(w(), "BitBtn2");
        CHECK_MESSAGES({});
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DVPAYEES WHERE LINENUM = 2").toString(), QStringLiteral("PRINTED"));
        // This signatory is typed after storing and is not carried forward: Add New proposes the
        // account's first signatory again.
        type(w(), "edtSig1", "SOMEONE ELSE");

        // Add New keeps the account and draws 0001236 after 0001235. It clears the payee and
        // proposes the voucher prefix: the account code, a dash, then the current year and month
        // with a trailing dash.
        click(w(), "btnAddNew");
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(text(w(), "lblBank"), QStringLiteral("LBP"));
        QCOMPARE(text(w(), "edtCheckNo"), QStringLiteral("0001236"));
        QCOMPARE(text(w(), "edtPayee"), QString());
        QCOMPARE(text(w(), "edtDVNum"), "100-" + QDate::currentDate().toString("yyyy-MM-"));
        QCOMPARE(text(w(), "edtSig1"), QStringLiteral("MARIA SANTOS"));
        QVERIFY(!readOnly("edtPayee"));
    }

    void pickingAnAccountProposesTheVoucherPrefix()
    {
        trigger(w(), "btnNew");
        // The second account gives the prefix "200-". It has no booklet, so no number is drawn.
        pickAccount("ACCT-2");
        QCOMPARE(text(w(), "edtDVNum"), "200-" + QDate::currentDate().toString("yyyy-MM-"));
        QCOMPARE(text(w(), "edtCheckNo"), QString());
        QCOMPARE(text(w(), "edtSig1"), QString());   // no signatories and nothing remembered
    }

    // The voucher number prefix follows the account chosen while the field holds only the prefix
    // proposed before: after "New" and after "Add New". A voucher number typed (or from the queue)
    // stays.
    void anotherAccountReplacesOnlyTheProposedPrefix()
    {
        // This is the year-month part every proposed prefix ends with.
        const QString month = QDate::currentDate().toString("yyyy-MM-");
        trigger(w(), "btnNew");
        pickAccount("ACCT-1");
        QCOMPARE(text(w(), "edtDVNum"), "100-" + month);
        pickAccount("ACCT-2");
        QCOMPARE(text(w(), "edtDVNum"), "200-" + month);

        click(w(), "btnAddNew");
        QCOMPARE(text(w(), "edtDVNum"), "200-" + month);
        pickAccount("ACCT-1");
        QCOMPARE(text(w(), "edtDVNum"), "100-" + month);

        // Once the field holds more than the proposed prefix, changing the account leaves it
        // alone. The same holds for a number taken from the queue.
        type(w(), "edtDVNum", "100-" + month + "0007");
        pickAccount("ACCT-2");
        QCOMPARE(text(w(), "edtDVNum"), "100-" + month + "0007");
        trigger(w(), "btnBack");
        openVoucher("DV-1", "JUAN CRUZ");
        pickAccount("ACCT-2");
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("DV-1"));
    }

    // "Voucher No." takes what the check's voucher number column holds, so that a longer number never
    // reaches the server; a number of that length is stored whole.
    void voucherNumberTakesWhatTheColumnHolds()
    {
        // Reads the declared character length of CHECKS.DVNUM from the system tables, so the case
        // follows the schema rather than a fixed number.
        const int length = int(scalar(db(), "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                            "WHERE R.RDB$RELATION_NAME = 'CHECKS' AND R.RDB$FIELD_NAME = 'DVNUM'")
                                   .toInt64());
        // The upper bound guarantees that sixty nines are longer than the column, so the cut is
        // actually exercised.
        QVERIFY(length > 0 && length < 60);
        QCOMPARE(child<QLineEdit>(w(), "edtDVNum")->maxLength(), length);
        trigger(w(), "btnNew");
        pickAccount("ACCT-2");
        type(w(), "edtCheckNo", "0009001");
        type(w(), "edtPayee", "PEDRO REYES");
        type(w(), "edtAmount", "100");
        child<QComboBox>(w(), "cboAllotment")->setEditText("PS");
        type(w(), "edtRespCenter", "1011");
        // maxLength cuts the typed text to the column length, and the cut text is stored whole.
        type(w(), "edtDVNum", QString(60, QLatin1Char('9')));
        QCOMPARE(text(w(), "edtDVNum"), QString(length, QLatin1Char('9')));
        click(w(), "BitBtn2");
        CHECK_MESSAGES({});
        QCOMPARE(scalar(db(), "SELECT TRIM(DVNUM) FROM CHECKS").toString(), QString(length, QLatin1Char('9')));
    }

    // A payee longer than the check holds is not cut: the field keeps it all and the check is
    // refused, saying so, until it is shortened.
    void payeeLongerThanTheCheckHoldsIsRefused()
    {
        trigger(w(), "btnNew");
        pickAccount("ACCT-2");
        type(w(), "edtCheckNo", "0009001");
        type(w(), "edtAmount", "100");
        child<QComboBox>(w(), "cboAllotment")->setEditText("PS");
        type(w(), "edtRespCenter", "1011");
        QLineEdit *payee = child<QLineEdit>(w(), "edtPayee");
        payee->setFocus();
        // Insert bypasses typing one key at a time; the next check shows the field applies no
        // length cut.
        payee->insert(QString(520, QLatin1Char('P')));   // as a paste does
        QCOMPARE(payee->text().size(), 520);
        ui::TestSeams::clearCalls();
        click(w(), "BitBtn2");
        // The limit is 500, and the message states both the actual length and the limit.
        CHECK_MESSAGES({"error: \"Payee\" is 520 characters long; at most 500 can be stored. Please shorten it."});
        QCOMPARE(count(db(), "CHECKS"), 0);
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));

        // Exactly 500 characters is accepted and stored in full.
        payee->setText(QString(500, QLatin1Char('P')));
        ui::TestSeams::clearCalls();
        click(w(), "BitBtn2");
        CHECK_MESSAGES({});
        QCOMPARE(scalar(db(), "SELECT TRIM(PAYEE) FROM CHECKS").toString().size(), 500);
    }

    // A voucher's particulars longer than the check holds are not cut on the way from the queue:
    // the field shows them whole and the check is refused, saying so. A typed responsibility center
    // takes no more than the check stores.
    void longParticularsFromTheVoucherAreNotCut()
    {
        Voucher v("DV-L", "LINA PEREZ", "500.00");
        v.particulars = QString(300, QLatin1Char('x'));
        addVoucher(db(), v);
        // Refresh is needed because the queue was filled before this voucher was added.
        click(w(), "btnRefresh");
        openVoucher("DV-L", "LINA PEREZ");
        QCOMPARE(text(w(), "edtParticulars").size(), 300);
        pickAccount("ACCT-1");
        child<QComboBox>(w(), "cboAllotment")->setEditText("PS");
        type(w(), "edtRespCenter", "1011-ENGINEERING-DIVISION");
        // A typed responsibility center is cut to 15 characters.
        QCOMPARE(text(w(), "edtRespCenter"), QStringLiteral("1011-ENGINEERING-DIVISION").left(15));
        type(w(), "edtRespCenter", "1011");
        ui::TestSeams::clearCalls();
        click(w(), "BitBtn2");
        CHECK_MESSAGES({"error: \"Particulars\" is 300 characters long; at most 250 can be stored. Please shorten it."});
        QCOMPARE(count(db(), "CHECKS"), 0);
        // The refused issue leaves the voucher APPROVED and in the queue.
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-L'").toString(), QStringLiteral("APPROVED"));
    }

    void newButtonFollowsConfiguration_data()
    {
        QTest::addColumn<QString>("value");   // "-" for no row
        QTest::addColumn<bool>("visible");
        // Only the exact upper-case HIDE hides New. An absent row, a lower-case hide and SHOW all
        // leave it visible.
        QTest::newRow("absent") << "-" << true;
        QTest::newRow("HIDE") << "HIDE" << false;
        QTest::newRow("hide") << "hide" << true;
        QTest::newRow("SHOW") << "SHOW" << true;
    }
    void newButtonFollowsConfiguration()
    {
        QFETCH(QString, value);
        QFETCH(bool, visible);
        if (value != "-")
            setConfig(db(), "CHECKWRITERNEW", value);
        // Hiding and showing the window again makes it read the configuration anew.
        w().hide();
        w().show();
        QCOMPARE(child<QAction>(w(), "btnNew")->isVisible(), visible);
    }

    void searchBox()
    {
        // This voucher number differs from DV-1 only in letter case.
        addVoucher(db(), Voucher("dv-1", "Ana Cruz"));
        click(w(), "btnRefresh");
        QLineEdit *search = child<QLineEdit>(w(), "edtSearch");
        // Returns the key of the current row. value() gives an empty string when no row is
        // current.
        const auto current = [this] { return queue().value(queueGrid()->currentIndex().row()); };

        // A DV number in another letter case searches the payees instead.
        type(w(), "edtSearch", "DV-1");
        // Row 3 is made current to show that an exact voucher number opens that voucher whatever
        // row is current.
        queueGrid()->setCurrentIndex(queueGrid()->model()->index(3, 0));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        QCOMPARE(text(w(), "edtPayee"), QStringLiteral("JUAN CRUZ"));
        trigger(w(), "btnBack");

        // "Dv-1" matches neither stored number exactly, so it is searched among payees. It matches
        // none, and the window stays on the select page.
        type(w(), "edtSearch", "Dv-1");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));

        // The payee search ignores case. Return moves to the first match, F3 moves to the next,
        // and when there is no further match the current row stays put.
        type(w(), "edtSearch", "cruz");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("DV-1/JUAN CRUZ"));
        QTest::keyClick(search, Qt::Key_F3);
        QCOMPARE(current(), QStringLiteral("dv-1/Ana Cruz"));
        QTest::keyClick(search, Qt::Key_F3);   // no further match: stays
        QCOMPARE(current(), QStringLiteral("dv-1/Ana Cruz"));

        // % matches any run of characters and _ matches one. A text that matches nothing, quotes
        // included, leaves the current row where it was.
        type(w(), "edtSearch", "b%reyes");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("DV-M/BEN REYES"));
        type(w(), "edtSearch", "c_rlos");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("DV-M/CARLOS TAN"));
        type(w(), "edtSearch", "nobody");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("DV-M/CARLOS TAN"));
        type(w(), "edtSearch", "x' OR '1'='1");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("DV-M/CARLOS TAN"));
    }

    void payeeTitleSortSurvivesRefresh()
    {
        QHeaderView *header = queueGrid()->horizontalHeader();
        // Clicking header section 3 sorts by payee. After a refresh the sort is kept, so the new
        // voucher takes its place in payee order, here last.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        const QStringList byPayee{"DV-M/ANA LIM", "DV-M/BEN REYES", "DV-M/CARLOS TAN", "DV-1/JUAN CRUZ"};
        QCOMPARE(queue(), byPayee);
        addVoucher(db(), Voucher("DV-0", "ZENAIDA"));
        click(w(), "btnRefresh");
        QCOMPARE(queue(), byPayee + QStringList{"DV-0/ZENAIDA"});
    }

    void selectPayee()
    {
        // The voucher's withholdings and retention should carry over to the page. Its payee is
        // stored in lower case and is shown upper-cased.
        exec(db(), "UPDATE DV SET WTAX8 = 8, WTAX5 = 5, WTAX3 = 3, WTAX2 = 2, WTAX1 = 1, RETENTION = 50, "
                   "TRANSTAXAMT = 500 WHERE DVNUM = 'DV-1'");
        exec(db(), "UPDATE DV SET PAYEE = 'juan cruz' WHERE DVNUM = 'DV-1'");
        ui::setNextDialogAction<checks::TfrmSelectPayee>([](checks::TfrmSelectPayee &d) {
            QAbstractItemModel *m = d.grid()->model();
            QCOMPARE(m->rowCount(), 2);   // DV-1 and DV-M, by number
            d.grid()->setCurrentIndex(m->index(0, 0));
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        trigger(w(), "btnSelect");
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("DV-1"));
        QCOMPARE(text(w(), "edtPayee"), QStringLiteral("JUAN CRUZ"));
        QCOMPARE(text(w(), "edtAmount"), QStringLiteral("11,200.00"));   // the gross amount
        QCOMPARE(text(w(), "edt8"), QStringLiteral("8.00"));
        QCOMPARE(text(w(), "edt1"), QStringLiteral("1.00"));
        QCOMPARE(text(w(), "edtRetention"), QStringLiteral("50.00"));
        // Everything taken from the voucher is locked except retention, and the payee button is
        // disabled.
        for (const char *f : {"edtPayee", "edtAmount", "edtDVNum", "edtRespCenter", "edt8", "edt5", "edt1", "edt2", "edt3"})
            QVERIFY2(readOnly(f), f);
        QVERIFY(!readOnly("edtRetention"));
        QVERIFY(!child<QPushButton>(w(), "btnPayee")->isEnabled());
    }

    // A voucher number stored in lower case keeps its letters from the queue and from "Select
    // Payee" through the issue, so that the issue marks that voucher paid; typed letters still go
    // in upper case.
    void lowerCaseVoucherNumberIsPaid_data()
    {
        QTest::addColumn<bool>("fromQueue");
        QTest::newRow("queue") << true;
        QTest::newRow("select payee") << false;
    }
    void lowerCaseVoucherNumberIsPaid()
    {
        QFETCH(bool, fromQueue);
        // This voucher number is stored in lower case.
        addVoucher(db(), Voucher("dv-2026-001", "PEDRO REYES", "700.00"));
        click(w(), "btnRefresh");
        if (fromQueue) {
            openVoucher("dv-2026-001", "PEDRO REYES");
        } else {
            ui::setNextDialogAction<checks::TfrmSelectPayee>([](checks::TfrmSelectPayee &d) {
                QAbstractItemModel *m = d.grid()->model();
                const int row = rowWith(m, 0, "dv-2026-001");
                QVERIFY(row >= 0);
                d.grid()->setCurrentIndex(m->index(row, 0));
                QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            });
            trigger(w(), "btnSelect");
        }
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("dv-2026-001"));
        child<QComboBox>(w(), "cboAllotment")->setEditText("PS");
        pickAccount("ACCT-1");
        click(w(), "BitBtn2");
        CHECK_MESSAGES({});
        // The check, the voucher's PRINTED status and the voucher's CHECKNUM all use the number in
        // its stored case, and the voucher leaves the queue.
        QCOMPARE(checkColumn("0001235", "DVNUM"), QStringLiteral("dv-2026-001"));
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'dv-2026-001'").toString(), QStringLiteral("PRINTED"));
        QCOMPARE(scalar(db(), "SELECT CHECKNUM FROM DV WHERE DVNUM = 'dv-2026-001'").toString(), QStringLiteral("0001235"));
        trigger(w(), "btnBack");
        QVERIFY(!queue().contains("dv-2026-001/PEDRO REYES"));

        // The stored check opens with its voucher number as stored.
        type(w(), "edtCheckNumber", "0001235");
        click(w(), "btnCheckNumber");
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("dv-2026-001"));
        trigger(w(), "btnBack");
        trigger(w(), "btnNew");
        // Letters typed into the field are upper-cased.
        type(w(), "edtDVNum", "dv-9");
        QCOMPARE(text(w(), "edtDVNum"), QStringLiteral("DV-9"));
    }

    // A voucher of three payees is paid line by line from the queue: each line stays listed until
    // its own check is issued, although the voucher is "CHECK_PRINTED" after the first one.
    void payeeLinesArePaidOneByOneFromTheQueue()
    {
        QStringList waiting{"DV-M/ANA LIM", "DV-M/BEN REYES", "DV-M/CARLOS TAN"};
        // Numbers are drawn in turn: with 1235, "000%1" gives "0001235", then 0001236 and 0001237.
        int number = 1235;
        // The loop runs over a copy because waiting shrinks inside it.
        for (const QString &row : QStringList(waiting)) {
            QCOMPARE(queue().filter("DV-M/"), waiting);
            // mid(5) drops the "DV-M/" part of the key, leaving the payee.
            openVoucher("DV-M", row.mid(5));
            child<QComboBox>(w(), "cboAllotment")->setEditText("MOOE");
            pickAccount("ACCT-1");
            click(w(), "BitBtn2");
            CHECK_MESSAGES({});
            QCOMPARE(checkColumn(QString("000%1").arg(number++), "PAYEE"), row.mid(5));
            waiting.removeOne(row);
            // The voucher becomes PRINTED only when its last line is paid.
            QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-M'").toString(),
                     waiting.isEmpty() ? QStringLiteral("PRINTED") : QStringLiteral("CHECK_PRINTED"));
            trigger(w(), "btnBack");
        }
        QCOMPARE(queue(), QStringList({"DV-1/JUAN CRUZ"}));
        // count receives a table with a WHERE clause appended. All three lines end up PRINTED with
        // a check number.
        QCOMPARE(count(db(), "DVPAYEES WHERE STATUS = 'PRINTED' AND CHECKNUM > ''"), 3);
    }

    // A check far above its voucher, which would also overdraw the account, is issued only after
    // the clerk says "Yes".
    void unusualAmountIsConfirmed_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void unusualAmountIsConfirmed()
    {
        QFETCH(bool, yes);
        openVoucher("DV-1", "JUAN CRUZ");
        pickAccount("ACCT-1");
        // The amount exceeds the voucher's 11,200.00, and 100,000.00 − 1,000,000,000.00 =
        // −999,900,000.00. One question names both.
        type(w(), "edtAmount", "1,000,000,000.00");
        ui::MessageBox::setNextAnswer(yes ? ui::MessageBox::Yes : ui::MessageBox::No);
        click(w(), "BitBtn2");
        CHECK_MESSAGES({"question: The check amount of 1,000,000,000.00 is more than the voucher's amount of 11,200.00.\n"
                        "The check would leave account ACCT-1 with a balance of -999,900,000.00.\n\nIssue this check?"});
        // With No, nothing is stored or printed, the booklet stays at 0001234 and the page stays
        // in ADD mode.
        QCOMPARE(count(db(), "CHECKS"), yes ? 1 : 0);
        QCOMPARE(w().checkMode(), yes ? QStringLiteral("UPDATE") : QStringLiteral("ADD"));
        QCOMPARE(print::PrintOutput::requests().size(), yes ? 1 : 0);
        QCOMPARE(scalar(db(), "SELECT LASTNUM FROM BOOKLETS").toString(), yes ? QStringLiteral("0001235") : QStringLiteral("0001234"));
    }

    // What is typed into an amount field is taken exactly or refused, never changed: the text stays
    // as typed, leaving the field says what is wrong (once), and the check is neither stored nor
    // printed while any amount field holds such a text.
    void malformedAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        // Several rows share the same reason text, so it is written once.
        const QString chars = "only digits, one decimal point, thousands separators and a leading minus sign or "
                              "parentheses are allowed";
        QTest::newRow("exponent") << "edtAmount" << "1e309" << chars;
        QTest::newRow("misplaced separator") << "edtAmount" << "12,34.5"
                                             << "thousands separators must stand between groups of three digits";
        QTest::newRow("three decimals") << "edtAmount" << "12.345" << "at most two decimals are allowed";
        QTest::newRow("two amounts") << "edtAmount" << "12 34" << chars;
        // One cent above the largest amount, 999,999,999,999.99.
        QTest::newRow("beyond the largest") << "edtAmount" << "1,000,000,000,000.00"
                                            << "an amount can be at most 999,999,999,999.99";
        QTest::newRow("withholding") << "edt8" << "80.001" << "at most two decimals are allowed";
        // A letter stands among the digits.
        QTest::newRow("gross") << "edtGross" << "1O0" << chars;
    }
    void malformedAmountsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        openVoucher("DV-1", "JUAN CRUZ");
        pickAccount("ACCT-1");
        ui::TestSeams::clearCalls();
        type(w(), qPrintable(field), typed);
        QCOMPARE(text(w(), qPrintable(field)), typed);
        // hasAmount is false: the text is kept, but no amount is taken from it.
        QVERIFY(!money(qPrintable(field))->hasAmount());
        const QString refused = "error: \"" + typed + "\" is not a valid amount: " + reason + ".";
        // Leaving the field says so once, and keeps the text.
        child<QLineEdit>(w(), "edtParticulars")->setFocus();
        CHECK_MESSAGES({refused});
        QCOMPARE(text(w(), qPrintable(field)), typed);
        // While the amount is invalid, no words are shown.
        if (field == "edtAmount")
            QCOMPARE(text(w(), "lblWords"), QString());
        // Printing refuses it and stores nothing.
        ui::TestSeams::clearCalls();
        click(w(), "BitBtn2");
        CHECK_MESSAGES({refused});
        QCOMPARE(count(db(), "CHECKS"), 0);
        QCOMPARE(print::PrintOutput::requests().size(), 0);
        QCOMPARE(w().checkMode(), QStringLiteral("ADD"));
        QCOMPARE(text(w(), qPrintable(field)), typed);
        // The refused save puts focus back on the field in error.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(w(), qPrintable(field)));
    }

    // The largest amount a check can carry is taken in every field, and the totals of the largest
    // amounts still compute.
    void largestAmountsAreTaken()
    {
        openVoucher("DV-1", "JUAN CRUZ");
        ui::TestSeams::clearCalls();
        // Seven fields feed the total, the six rates plus retention: 7 × 999,999,999,999.99 =
        // 6,999,999,999,999.93. The amount and gross fields do not enter it.
        for (const char *field : {"edtAmount", "edtGross", "edt10", "edt8", "edt5", "edt3", "edt2", "edt1", "edtRetention"})
            type(w(), field, "999,999,999,999.99");
        child<QLineEdit>(w(), "edtParticulars")->setFocus();
        // Leaving the fields raises no message, so every value was taken.
        CHECK_MESSAGES({});
        QVERIFY(text(w(), "lblWords").endsWith(" ONLY"));
        QCOMPARE(text(w(), "lblTotal"), QStringLiteral("6,999,999,999,999.93"));
        QCOMPARE(text(w(), "edtAmount"), QStringLiteral("999,999,999,999.99"));
    }

    void selectPayeeWithNothingToChoose()
    {
        exec(db(), "UPDATE DV SET CHECKNUM = NULL");   // a null check number is not listed here
        ui::setNextDialogAction<checks::TfrmSelectPayee>([](checks::TfrmSelectPayee &d) {
            QCOMPARE(d.grid()->model()->rowCount(), 0);
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        trigger(w(), "btnSelect");
        // Pressing OK with nothing to choose stays on the select page.
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
    }

    void enterCheckNumber()
    {
        // The dialog takes its voucher and payee from the current queue row.
        queueGrid()->setCurrentIndex(queueGrid()->model()->index(0, 0));
        ui::setNextDialogAction<checks::TfrmCheckNumber>([](checks::TfrmCheckNumber &d) {
            QCOMPARE(child<QLabel>(d, "lblDVNum")->text(), QStringLiteral("DV-1"));
            QCOMPARE(child<QLabel>(d, "lblPayee")->text(), QStringLiteral("JUAN CRUZ"));
            chooseInNextLookup("ACCTNUM", "ACCT-2");
            QTest::mouseClick(child<QPushButton>(d, "btnBank"), Qt::LeftButton);
            QCOMPARE(child<QLabel>(d, "lblBank")->text(), QStringLiteral("DBP"));
            QTest::keyClicks(child<QLineEdit>(d, "edtCheckNo"), "HW-0001");
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        trigger(w(), "EnterCheckNumber1");
        // A number entered by hand is written on the voucher only: no CHECKS row is made and the
        // booklet is unchanged. After a refresh the voucher leaves the queue.
        QCOMPARE(scalar(db(), "SELECT CHECKNUM FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("HW-0001"));
        QCOMPARE(count(db(), "CHECKS"), 0);
        QCOMPARE(scalar(db(), "SELECT LASTNUM FROM BOOKLETS").toString(), QStringLiteral("0001234"));
        click(w(), "btnRefresh");
        QVERIFY(!queue().contains("DV-1/JUAN CRUZ"));
    }

    void openingUnknownNumber()
    {
        type(w(), "edtCheckNumber", "0009999");
        click(w(), "btnCheckNumber");
        // An unknown number opens nothing.
        CHECK_MESSAGES({"error: The check number you entered is not on file."});
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
    }

    void storedCheckViews()
    {
        // The stored check is released to a receiver and uses format WIDE. Its DVNUM '-' is
        // shorter than three characters.
        exec(db(), "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, DVNUM, STATUS, "
                   "RELEASEDATE, RELEASETIME, RECEIVEDBY, FORMATCODE) VALUES ('0000500', 'LBP', 'ACCT-1', "
                   "CURRENT_DATE, 'PEDRO', 50, '-', '', '2024-03-05', '2024-03-05 14:30:00', 'ROSA', 'WIDE')");
        exec(db(), "INSERT INTO CHECKFORMATS (BANKCODE, FORMATCODE) VALUES ('LBP', 'NARROW')");
        w().hide();
        w().show();   // showing the select page again rebuilds today's list
        QTableView *today = child<QTableView>(w(), "grdToday");
        // Tab 1 of PageControl2 holds today's grid.
        child<QTabWidget>(w(), "PageControl2")->setCurrentIndex(1);
        doubleClickRow(today, 0);
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        QCOMPARE(w().checkMode(), QStringLiteral("UPDATE"));
        // The release label shows the date, a 12-hour time and the receiver.
        QCOMPARE(text(w(), "lblRelease"), QStringLiteral("RELEASED 03/05/2024  02:30 PM ROSA"));
        QVERIFY(child<QCheckBox>(w(), "chkFormat")->isChecked());
        QCOMPARE(text(w(), "lblFormatCode"), QStringLiteral("WIDE"));
        QVERIFY(child<QPushButton>(w(), "Button1")->isEnabled());

        // A reprint records the format chosen, nothing else.
        chooseInNextLookup("FORMATCODE", "NARROW");
        click(w(), "chkFormat");   // unticked: nothing happens
        QCOMPARE(text(w(), "lblFormatCode"), QStringLiteral("WIDE"));
        click(w(), "chkFormat");
        QCOMPARE(text(w(), "lblFormatCode"), QStringLiteral("NARROW"));
        // A reprint writes only the new format and adds no TRACKING row.
        click(w(), "BitBtn2");
        QCOMPARE(checkColumn("0000500", "FORMATCODE"), QStringLiteral("NARROW"));
        QCOMPARE(count(db(), "TRACKING"), 0);
        QVERIFY(w().checkPrinted());

        // A voucher number shorter than three characters may still be attached.
        QVERIFY(child<QPushButton>(w(), "Button2")->isVisible());
        QVERIFY(!readOnly("edtDVNum"));
        type(w(), "edtDVNum", "DV-7");
        // Attaching stores DVNUM and closes the window.
        click(w(), "Button2");
        QCOMPARE(checkColumn("0000500", "DVNUM"), QStringLiteral("DV-7"));
        QVERIFY(!w().isVisible());
    }

    // A check stored without a date shows no date, and a correction needs one. Enter in the
    // locked "Particulars" or "Remarks" opens no lookup.
    void storedCheckWithoutDate()
    {
        exec(db(), "INSERT INTO CHECKS (CHECKNUM, PAYEE, AMOUNT, DVNUM, REMARKS, REMARKS2) "
                   "VALUES ('0000500', 'PEDRO', 50, 'DV-9', 'Office supplies', 'Paid in March')");
        type(w(), "edtCheckNumber", "0000500");
        click(w(), "btnCheckNumber");
        // A null CHECKDATE is shown as an empty date.
        QCOMPARE(child<QDateEdit>(w(), "dtpCheckDate")->text().trimmed(), QString());
        // For each locked field a lookup answer is queued and Enter is pressed. An empty call list
        // then shows that no lookup opened.
        for (const char *field : {"edtParticulars", "edtRemarks"}) {
            chooseInNextLookup("REMARKS", "Office supplies");
            child<QLineEdit>(w(), field)->setFocus();
            QTest::keyClick(child<QLineEdit>(w(), field), Qt::Key_Return);
        }
        QVERIFY(ui::TestSeams::calls().isEmpty());
        ui::TestSeams::reset();   // the unused lookup answers
        // Particulars shows the REMARKS column.
        QCOMPARE(text(w(), "edtParticulars"), QStringLiteral("Office supplies"));

        setPassword("treasure");
        ui::setNextDialogAction<admin::TdlgEditPassword>([](admin::TdlgEditPassword &d) {
            QTest::keyClicks(d.passwordField(), "treasure");
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        click(w(), "Button1");
        click(w(), "btnSave");
        CHECK_MESSAGES({"error: Please enter the check date."});
        // The save without a date is refused: CHECKDATE stays null and the page stays open.
        QVERIFY(scalar(db(), "SELECT CHECKDATE FROM CHECKS").isNull());
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        child<QDateEdit>(w(), "dtpCheckDate")->setDate(QDate(2024, 3, 5));
        click(w(), "btnSave");
        QCOMPARE(scalar(db(), "SELECT CHECKDATE FROM CHECKS").toDate(), QDate(2024, 3, 5));
    }

    void wrongPasswordThenCancelLeavesThePageLocked()
    {
        exec(db(), "INSERT INTO CHECKS (CHECKNUM, PAYEE, AMOUNT, DVNUM) VALUES ('0000500', 'PEDRO', 50, 'DV-9')");
        type(w(), "edtCheckNumber", "0000500");
        click(w(), "btnCheckNumber");
        // With a four-character voucher number the attach button stays hidden, unlike the
        // one-character number in storedCheckViews.
        QVERIFY(!child<QPushButton>(w(), "Button2")->isVisible());
        // No password set: an empty entry never matches.
        ui::setNextDialogAction<admin::TdlgEditPassword>([](admin::TdlgEditPassword &d) {
            // OK with an empty field fails but leaves the dialog open, and Cancel then closes it.
            // One error is recorded and the page stays locked.
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        click(w(), "Button1");
        CHECK_MESSAGES({"error: Invalid password."});
        QVERIFY(readOnly("edtPayee"));
        QVERIFY(!child<QPushButton>(w(), "btnSave")->isVisible());
    }

    // The check on the page is printed only as it is stored: one that another workstation cancelled
    // or corrected after it was opened here, or with corrections typed here and not saved, is
    // refused with a message, and nothing is printed or written (not even the format).
    void printRefusesACheckChangedSinceShown_data()
    {
        QTest::addColumn<QString>("change");   // "cancel", "correct", "unsaved" or "none"
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled, check") << "cancel" << "BitBtn2" << checks::kPrintCancelledCheck;
        QTest::newRow("cancelled, duplicate") << "cancel" << "BitBtn4" << checks::kPrintCancelledCheck;
        QTest::newRow("corrected elsewhere") << "correct" << "BitBtn2" << checks::kPrintChangedCheck;
        QTest::newRow("not saved here") << "unsaved" << "BitBtn2" << checks::kPrintUnsavedCorrections;
        QTest::newRow("unchanged") << "none" << "BitBtn2" << QString();
    }
    void printRefusesACheckChangedSinceShown()
    {
        QFETCH(QString, change);
        QFETCH(QString, button);
        QFETCH(QString, message);
        exec(db(), "INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, DVNUM, STATUS, "
                   "FORMATCODE) VALUES ('0000500', 'LBP', 'ACCT-1', CURRENT_DATE, 'PEDRO', 280494.51, 'DV-9', '', "
                   "'WIDE')");
        exec(db(), "INSERT INTO CHECKFORMATS (BANKCODE, FORMATCODE) VALUES ('LBP', 'NARROW')");
        type(w(), "edtCheckNumber", "0000500");
        click(w(), "btnCheckNumber");
        QCOMPARE(text(w(), "edtAmount"), QStringLiteral("280,494.51"));
        chooseInNextLookup("FORMATCODE", "NARROW");
        click(w(), "chkFormat");   // unticked
        click(w(), "chkFormat");   // ticked again: the format is chosen
        QCOMPARE(text(w(), "lblFormatCode"), QStringLiteral("NARROW"));

        if (change == "cancel" || change == "correct") {
            // The change goes through a second connection and is committed there, while the page
            // still shows the check as it was loaded.
            auto other = m_t->connect();
            fb::Transaction tr(*other);
            tr.start();
            if (change == "cancel") {
                QCOMPARE(checks::cancelCheck(tr, "0000500"), checks::CancelResult::Cancelled);
            } else {
                // A copy of the loaded row with only the amount changed is saved as a correction.
                const std::optional<checks::StoredCheck> opened = checks::loadCheck(tr, "0000500");
                checks::CheckEntry corrected = *opened;
                corrected.amount = pesos("208494.51");
                checks::saveCorrections(tr, *opened, corrected);
            }
            tr.commit();
        } else if (change == "unsaved") {
            setPassword("treasure");
            ui::setNextDialogAction<admin::TdlgEditPassword>([](admin::TdlgEditPassword &d) {
                QTest::keyClicks(d.passwordField(), "treasure");
                QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            });
            click(w(), "Button1");
            // The page is unlocked and the amount changed on screen, but the change is not saved.
            type(w(), "edtAmount", "208,494.51");
        }
        ui::TestSeams::clearCalls();
        click(w(), button.toLatin1().constData());
        if (message.isEmpty()) {
            CHECK_MESSAGES({});
            QCOMPARE(print::PrintOutput::requests().size(), 1);
            // The unchanged check prints once and records the chosen format.
            QCOMPARE(checkColumn("0000500", "FORMATCODE"), QStringLiteral("NARROW"));
            return;
        }
        CHECK_MESSAGES({"error: " + message});
        QCOMPARE(print::PrintOutput::requests().size(), 0);
        QVERIFY(!w().checkPrinted() && !w().duplicatePrinted());
        // A refused print leaves the format at WIDE and the page open.
        QCOMPARE(checkColumn("0000500", "FORMATCODE"), QStringLiteral("WIDE"));
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
    }

    void checkAndDuplicatePrintedReturnToTheSelectPage()
    {
        openVoucher("DV-1", "JUAN CRUZ");
        pickAccount("ACCT-1");
        click(w(), "BitBtn4");   // the duplicate first: it stores the check as well
        CHECK_MESSAGES({});
        QCOMPARE(count(db(), "CHECKS"), 1);
        QCOMPARE(currentPage(w()), QStringLiteral("tsRecord"));
        QVERIFY(w().duplicatePrinted() && !w().checkPrinted());
        click(w(), "BitBtn2");   // now a reprint
        QCOMPARE(count(db(), "CHECKS"), 1);
        // The reprint adds no second TRACKING row, and the window returns to the select page once
        // both check and duplicate are printed.
        QCOMPARE(count(db(), "TRACKING"), 1);
        QCOMPARE(currentPage(w()), QStringLiteral("tsSelect"));
        QCOMPARE(print::PrintOutput::requests().size(), 2);
    }
};

QTEST_MAIN(TestChecksWriter)
#include "tst_checks_writer.moc"
