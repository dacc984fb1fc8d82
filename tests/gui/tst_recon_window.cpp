// The Bank Reconciliation window offscreen: importing a statement with a mapping chosen on its preview,
// matching by hand with the selected totals, unmatching, the statement page, and a second workstation
// opening the same account read-only.
#include "GuiTestHelpers.h"
#include "TestDatabase.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "recon/TdlgReconSettings.h"
#include "recon/TdlgStatementMapping.h"
#include "recon/TfrmBankRecon.h"
#include "ui/DialogSeam.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/TestSeams.h"
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace guitest;

namespace {

// Each statement gets its own transaction and is committed at once, so the seeded rows are visible
// when the window opens its own transactions.
void exec(fb::Database &db, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr(db);
    tr.start();
    tr.execute(sql, params);
    tr.commit();
}

void seed(fb::Database &db)
{
    exec(db, QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, BEGBAL, BEGBALDATE) "
                            "VALUES ('LBP', '0012-1034-56', 1000.00, '2026-11-01')"));
    exec(db, QStringLiteral("INSERT INTO CHECKS (CHECKNUM, BANKCODE, ACCTNUM, CHECKDATE, PAYEE, AMOUNT, STATUS) "
                            "VALUES ('0000501', 'LBP', '0012-1034-56', '2026-11-03', 'SUPPLIER', 200.00, '')"));
    exec(db, QStringLiteral("INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, DEBIT, CREDIT, "
                            "REMARKS) VALUES ('LBP', '0012-1034-56', '2026-11-10', 1, 'DEPO', 50.00, 0, 'COLLECTION')"));
    exec(db, QStringLiteral("INSERT INTO BANKTRANS (BANKCODE, ACCTNUM, TRANDATE, LINENUM, TRANCODE, DEBIT, CREDIT, "
                            "REMARKS) VALUES ('LBP', '0012-1034-56', '2026-11-10', 2, 'DEPO', 70.00, 0, 'COLLECTION')"));
}

// The bank's file: the check cleared by number, one credit for both deposits (only by hand).
const QByteArray kStatement = "Posted;Cheque;Narrative;Amount;Running\n"
                              "05/11/2026;501;CHEQUE;-200.00;800.00\n"
                              "12/11/2026;;DEPOSIT;120.00;920.00\n";

// Differs from the auditor's access in auditorsOnlyRead only in the third field, which is true
// here and lets the window be edited.
recon::ReconAccess clerk(const QString &station)
{
    return {QStringLiteral("CLERK"), station, true, false};
}

} // namespace

class TestReconWindow : public QObject {
    Q_OBJECT

private slots:
    // Test mode is set once for the whole run; init resets the seams before each test so no queued
    // answer or recorded message carries over.
    void initTestCase() { ui::TestSeams::setTestMode(true); }
    void init() { ui::TestSeams::reset(); }

    void importMatchUnmatchAndReadOnlySecondWorkstation()
    {
        TestDatabase t(TestDatabase::FullSchema);
        seed(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("november.csv"));
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(kStatement);
        }
        recon::TfrmBankRecon w(t.db(), [] { return clerk(QStringLiteral("ws-01")); });
        w.show();
        // The account is named as bank code and account number joined by a space, followed by the
        // year and month to reconcile.
        w.openAccount(QStringLiteral("LBP 0012-1034-56"), 2026, 11);
        QVERIFY(!w.isReadOnly());
        QVERIFY(actionEnabled(w, "btnMatch"));

        // The file is day-first with one signed amount: the clerk says so on the preview.
        ui::FileDialog::setNextAnswer(file);
        // The mapping refers to columns by position here, as strings starting at "1"; with
        // dd/MM/yyyy, "05/11/2026" is read as 5 November.
        ui::setNextDialogAction<recon::TdlgStatementMapping>([](recon::TdlgStatementMapping &d) {
            recon::ColumnMapping m;
            m.dateColumn = QStringLiteral("1");
            m.dateFormat = QStringLiteral("dd/MM/yyyy");
            m.referenceColumn = QStringLiteral("2");
            m.descriptionColumn = QStringLiteral("3");
            m.amountColumn = QStringLiteral("4");
            m.balanceColumn = QStringLiteral("5");
            d.setMapping(m);
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        trigger(w, "btnImport");
        // The check, 501 on the statement against 0000501 in the book, is matched on import; the
        // 120.00 credit has no single book item and stays unmatched.
        CHECK_MESSAGES({"open: ", "information: 2 lines imported, 1 matched, 1 left to match."});
        auto *book = child<QTableView>(w, "grdBook");
        auto *bank = child<QTableView>(w, "grdBank");
        // The grids show dates month first, so 11/10/2026 is the deposits' date of 10 November.
        QCOMPARE(gridTexts(book), (QStringList{"11/10/2026|BTR||COLLECTION|50.00", "11/10/2026|BTR||COLLECTION|70.00"}));
        QCOMPARE(gridTexts(bank), (QStringList{"11/12/2026||DEPOSIT|120.00|"}));

        // One credit for the two deposits, chosen by hand: the selected totals agree.
        book->selectAll();
        bank->selectAll();
        // The book side shows 50.00 + 70.00 = 120.00 against the single 120.00 credit.
        QCOMPARE(text(w, "lblBookSelected"), QStringLiteral("120.00"));
        QCOMPARE(text(w, "lblBankSelected"), QStringLiteral("120.00"));
        QCOMPARE(text(w, "lblSelectedDifference"), QStringLiteral("The selected sides agree."));
        // The seams are reset before each action so that CHECK_MESSAGES sees only what that action
        // produced.
        ui::TestSeams::reset();
        trigger(w, "btnMatch");
        CHECK_MESSAGES({});
        QCOMPARE(book->model()->rowCount(), 0);
        QCOMPARE(bank->model()->rowCount(), 0);
        auto *matches = child<QTableView>(w, "grdMatches");
        QCOMPARE(matches->model()->rowCount(), 2);

        // The statement page: nothing left to reconcile, the adjusted balances agree.
        auto *statement = child<QTableView>(w, "grdStatement");
        const QStringList rows = gridTexts(statement);
        // The adjusted balance is 920.00 on both sides: 1000 − 200 + 120 from the book and the
        // running 920.00 from the statement.
        QVERIFY2(rows.contains(QStringLiteral("Face|Adjusted balance|920.00|920.00|")), qPrintable(rows.join('\n')));

        // A second workstation is told who reconciles and can only read.
        recon::TfrmBankRecon other(t.db(), [] { return clerk(QStringLiteral("ws-02")); });
        other.show();
        ui::TestSeams::reset();
        other.openAccount(QStringLiteral("LBP 0012-1034-56"), 2026, 11);
        QVERIFY(other.isReadOnly());
        QVERIFY(!actionEnabled(other, "btnMatch"));
        QVERIFY(!actionEnabled(other, "btnImport"));
        QVERIFY(actionEnabled(other, "btnPrint"));
        // The holder label names the user and station of the first window.
        QVERIFY2(text(other, "lblHolder").startsWith(QLatin1String("CLERK on ws-01 since ")), qPrintable(text(other, "lblHolder")));

        // Undoing the hand match brings both sides back, and the list keeps its place.
        matches->setCurrentIndex(matches->model()->index(0, 1));
        ui::TestSeams::reset();
        // The unmatch is triggered on the first window, which still holds the account; the second
        // stays read-only.
        trigger(w, "btnUnmatch");
        CHECK_MESSAGES({});
        // Both deposits return to the book side and the 120.00 credit returns to the bank side.
        QCOMPARE(book->model()->rowCount(), 2);
        QCOMPARE(bank->model()->rowCount(), 1);

        // Unequal sides are refused with the totals named.
        book->clearSelection();
        book->selectRow(0);
        bank->selectAll();
        trigger(w, "btnMatch");
        // Book row 0 is the 50.00 deposit, against the whole 120.00 credit, so the match is
        // refused and both totals are named.
        CHECK_MESSAGES({"error: The statement lines add up to 120.00 and the book items to 50.00: a match needs equal sides."});

        // Closing the first window frees the account for the next workstation.
        w.close();
        // Reopening after the first window has closed gives the second workstation write access.
        other.openAccount(QStringLiteral("LBP 0012-1034-56"), 2026, 11);
        QVERIFY(!other.isReadOnly());
    }

    // A rule marks the bank's charge; recording it in the book (confirmed) writes the bank transaction
    // of its day and clears the line.
    void memoRuleAndRecordInBook()
    {
        TestDatabase t(TestDatabase::FullSchema);
        seed(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("charges.csv"));
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            // One charge of −25.00 leaves a running balance of 975.00, which is 1000 − 25.
            f.write("Posted;Cheque;Narrative;Amount;Running\n28/11/2026;;MONTHLY SERVICE CHARGE;-25.00;975.00\n");
        }
        recon::TfrmBankRecon w(t.db(), [] { return clerk(QStringLiteral("ws-01")); });
        w.show();
        w.openAccount(QStringLiteral("LBP 0012-1034-56"), 2026, 11);
        // The rule is added before the import, so the imported line is already marked as a bank
        // charge when it lands in the grid.
        ui::setNextDialogAction<recon::TdlgReconSettings>([](recon::TdlgReconSettings &d) {
            d.addRule(recon::MemoKind::BankCharge, QStringLiteral("service charge"));
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        trigger(w, "btnSettings");
        ui::FileDialog::setNextAnswer(file);
        ui::setNextDialogAction<recon::TdlgStatementMapping>([](recon::TdlgStatementMapping &d) {
            recon::ColumnMapping m;
            // Unlike the first test, this mapping refers to columns by their header texts.
            m.dateColumn = QStringLiteral("Posted");
            m.dateFormat = QStringLiteral("dd/MM/yyyy");
            m.descriptionColumn = QStringLiteral("Narrative");
            m.amountColumn = QStringLiteral("Amount");
            m.balanceColumn = QStringLiteral("Running");
            d.setMapping(m);
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        trigger(w, "btnImport");
        auto *bank = child<QTableView>(w, "grdBank");
        // The negative amount is shown in parentheses, and the last column carries the memo kind
        // that the rule set.
        QCOMPARE(gridTexts(bank), (QStringList{"11/28/2026||MONTHLY SERVICE CHARGE|(25.00)|Bank charge"}));
        bank->selectRow(0);
        ui::TestSeams::reset();
        // The queued Yes answers the confirmation that btnRecord asks for.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        trigger(w, "btnRecord");
        QCOMPARE(bank->model()->rowCount(), 0);
        fb::Transaction tr(t.db());
        tr.start();
        QList<fb::Value> row;
        fb::selectOne(tr, QStringLiteral("SELECT REMARKS, DEBIT, CREDIT FROM BANKTRANS WHERE TRANDATE = '2026-11-28'"), {}, row);
        QCOMPARE(row.value(0).toString() + QLatin1Char('|') + row.value(1).toString() + QLatin1Char('|') + row.value(2).toString(),
                 QStringLiteral("Bank charge: MONTHLY SERVICE CHARGE|0.00|25.00"));
        tr.commit();
        // The settings were kept for the account, and the mapping by its header texts.
        QCOMPARE(gridTexts(child<QTableView>(w, "grdMatches"), {5}), QStringList{"Bank charge"});
    }

    void auditorsOnlyRead()
    {
        TestDatabase t(TestDatabase::FullSchema);
        seed(t.db());
        // The third access field is false here, so the window opens read-only even though no other
        // station holds the account.
        recon::TfrmBankRecon w(t.db(), [] { return recon::ReconAccess{QStringLiteral("AUDITOR"), QStringLiteral("ws-09"), false, false}; });
        w.show();
        w.openAccount(QStringLiteral("LBP 0012-1034-56"), 2026, 11);
        QVERIFY(w.isReadOnly());
        // Every action that would change the reconciliation is disabled, while export stays
        // available.
        for (const char *name : {"btnImport", "btnMatch", "btnUnmatch", "btnAutoMatch", "btnCertify"})
            QVERIFY2(!actionEnabled(w, name), name);
        QVERIFY(actionEnabled(w, "btnExport"));
        // The holder label stays empty because no one holds the account.
        QVERIFY(text(w, "lblHolder").isEmpty());
    }
};

// Runs each private slot in order, calling initTestCase first and init before every test.
QTEST_MAIN(TestReconWindow)
#include "tst_recon_window.moc"
