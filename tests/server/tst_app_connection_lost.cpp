// The server drops the logged-in workstation's connection between two actions (as when it is
// restarted): the program says so once and offers to connect again with the same account; the
// check on screen is then printed with one more press, and stored once. Declining, or a failed
// new connection, logs out. The connection is dropped from the server side by deleting the
// attachment from MON$ATTACHMENTS through a second attachment.
#include "shell/TdlgLogin.h"
#include "app/TfrmMain.h"
#include "banking/TfrmBankDeposits.h"
#include "banking/TfrmBanks.h"
#include "checks/TfrmCheckWriter.h"
#include "reports/TfrmLedger.h"
#include "reports/TfrmRCI.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "print/PrintOutput.h"
#include "ui/MessageBox.h"
#include "../db/tst_checks_fixture.h"
#include "GuiTestHelpers.h"
#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

using namespace checkstest;
using namespace guitest;
using data::Settings;
namespace keys = data::settings;

class TestAppConnectionLost : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ServerDatabase> m_server;
    std::unique_ptr<fb::Database> m_admin;   // the second attachment, which drops the first
    std::unique_ptr<data::TDataModule1> m_dm;
    std::unique_ptr<app::TfrmMain> m_main;

    checks::TfrmCheckWriter *checkWriter() { return m_main->findChild<checks::TfrmCheckWriter *>(); }

    void dropTheWorkstationsConnection()
    {
        exec(*m_admin, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    }

    // A new check for DV-1 on the record page, ready to print.
    void enterCheck()
    {
        m_main->action("Checks1")->trigger();
        checks::TfrmCheckWriter &w = *checkWriter();
        QVERIFY(w.isVisible());
        auto *queue = child<QTableView>(w, "grdDV");
        doubleClickRow(queue, rowWith(queue->model(), 0, "DV-1"));
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        child<QComboBox>(w, "cboAllotment")->setEditText("PS");
        chooseInNextLookup("ACCTNUM", "ACCT-1");
        click(w, "btnBankAccount");
        QCOMPARE(text(w, "edtCheckNo"), QStringLiteral("0001235"));
    }

    QString lostQuestion() const
    {
        return QStringLiteral("question: The connection to the database was lost.\n\nConnect again as SYSDBA?");
    }

private slots:
    void initTestCase()
    {
        ui::TestSeams::setTestMode(true);
        Settings::setFileOverride(m_dir.filePath("Paytrove.ini"));
    }

    void init()
    {
        ui::TestSeams::reset();
        print::PrintOutput::setTestMode(true);
        print::PrintOutput::setTestPrinter(true);
        m_server = std::make_unique<ServerDatabase>(TestDatabase::FullSchema);
        m_admin = m_server->connect();
        addAccount(*m_admin, "LBP", "ACCT-1", "100", "50000.00");
        addBooklet(*m_admin, "ACCT-1", 1, "0001201", "0001250", QStringLiteral("0001234"));
        addVoucher(*m_admin, Voucher("DV-1", "JUAN CRUZ"));
        Settings::write(keys::kDbName, m_server->name());

        m_dm = std::make_unique<data::TDataModule1>();
        m_main = std::make_unique<app::TfrmMain>(*m_dm);
        m_main->createWindows();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_main->action("ToolButton7")->trigger();
        app::TdlgLogin *dlg = m_main->loginDialog();
        child<QLineEdit>(*dlg, "edtUserID")->setText("SYSDBA");
        child<QLineEdit>(*dlg, "edtPassword")->setText(ServerDatabase::sysdbaPassword());
        QTest::mouseClick(child<QPushButton>(*dlg, "OKBtn"), Qt::LeftButton);
        QVERIFY(m_dm->connected());
        QVERIFY(m_main->fullMenuShown());
        ui::TestSeams::clearCalls();
    }

    void cleanup()
    {
        m_main.reset();
        m_dm.reset();
        m_admin.reset();
        m_server.reset();
    }

    void reconnectAndPrintAgain()
    {
        enterCheck();
        dropTheWorkstationsConnection();

        // "Print": the loss is told once, the clerk connects again; nothing is stored and the
        // check stays on screen as it was.
        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        click(*checkWriter(), "BitBtn2");
        CHECK_MESSAGES({lostQuestion()});
        QVERIFY(m_dm->connected());
        QVERIFY(m_main->fullMenuShown());
        checks::TfrmCheckWriter &w = *checkWriter();
        QVERIFY(w.isVisible());
        QCOMPARE(w.checkMode(), QStringLiteral("ADD"));
        QCOMPARE(text(w, "edtCheckNo"), QStringLiteral("0001235"));
        QCOMPARE(text(w, "edtPayee"), QStringLiteral("JUAN CRUZ"));
        QCOMPARE(count(*m_admin, "CHECKS"), 0);
        QCOMPARE(print::PrintOutput::requests().size(), 0);

        // "Print" again: stored once and printed.
        QCoreApplication::processEvents();   // the action that met the loss has ended
        ui::TestSeams::clearCalls();
        click(w, "BitBtn2");
        CHECK_MESSAGES({});
        QCOMPARE(w.checkMode(), QStringLiteral("UPDATE"));
        QCOMPARE(count(*m_admin, "CHECKS"), 1);
        QCOMPARE(scalar(*m_admin, "SELECT CHECKNUM FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("0001235"));
        QCOMPARE(print::PrintOutput::requests().size(), 1);
    }

    void declinedOrFailedReconnectLogsOut_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("declined") << false;
        QTest::newRow("reconnect refused") << true;
    }
    void declinedOrFailedReconnectLogsOut()
    {
        QFETCH(bool, tryAgain);
        enterCheck();
        dropTheWorkstationsConnection();
        QString refused;
        if (tryAgain) {
            // The server no longer takes this account's password (changed meanwhile, say).
            m_dm->setParams(QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword() + QStringLiteral("-changed"));
            try {
                fb::Database probe;
                probe.attach(m_server->name(), QStringLiteral("SYSDBA"), ServerDatabase::sysdbaPassword() + "-changed");
            } catch (const fb::Error &e) {
                refused = QStringLiteral("error: ") + e.text();
            }
        }
        ui::MessageBox::setNextAnswer(tryAgain ? ui::MessageBox::Yes : ui::MessageBox::No);
        click(*checkWriter(), "btnRefresh");
        const QStringList told = tryAgain ? QStringList{lostQuestion(), refused} : QStringList{lostQuestion()};
        QCOMPARE(shownMessages(), told);
        QVERIFY(!m_dm->connected());
        QVERIFY(!m_main->fullMenuShown());
        QVERIFY(!checkWriter()->isVisible());
        QCOMPARE(m_main->action("ToolButton7")->text(), QStringLiteral("Login"));
        QCOMPARE(count(*m_admin, "CHECKS"), 0);
    }

    // The Report of Checks Issued opened for the first time while the connection is gone reads
    // no accounts; the clerk connects again and its account list is read then, without reopening
    // the window. Every other open window that shows lists read from the database reads them
    // again too, and so shows what another workstation added meanwhile, keeping the line chosen.
    void openWindowsReadTheirListsAgain()
    {
        m_main->action("Deposits1")->trigger();
        m_main->action("AccountLedger1")->trigger();
        m_main->action("BanksAccounts1")->trigger();
        m_main->action("Checks1")->trigger();
        auto *deposits = m_main->findChild<banking::TfrmBankDeposits *>();
        auto *ledger = m_main->findChild<reports::TfrmLedger *>();
        auto *banks = m_main->findChild<banking::TfrmBanks *>();
        checks::TfrmCheckWriter *writer = checkWriter();
        for (QWidget *w : std::initializer_list<QWidget *>{deposits, ledger, banks, writer})
            QVERIFY(w && w->isVisible());
        QCOMPARE(child<QListWidget>(*deposits, "lstAccount")->count(), 1);
        QCOMPARE(gridTexts(child<QTableView>(*writer, "grdDV"), {0}), QStringList{"DV-1"});

        // Meanwhile, from another workstation: an account that sorts first, and a voucher.
        addAccount(*m_admin, "DBP", "ACCT-0");
        addVoucher(*m_admin, Voucher("DV-2", "MARIA SANTOS"));
        dropTheWorkstationsConnection();

        ui::MessageBox::setNextAnswer(ui::MessageBox::Yes);
        m_main->action("ReportofChecks1")->trigger();
        auto *rci = m_main->findChild<reports::TfrmRCI *>();
        QVERIFY(rci && rci->isVisible());
        CHECK_MESSAGES({lostQuestion()});
        QVERIFY(m_dm->connected());
        QCOMPARE(child<QListWidget>(*rci, "lstAcct")->count(), 0);

        QCoreApplication::processEvents();   // the action that met the loss has ended
        CHECK_MESSAGES({lostQuestion()});
        const QStringList both{"DBP ACCT-0", "LBP ACCT-1"};
        auto items = [](QListWidget *list) {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        QCOMPARE(items(child<QListWidget>(*rci, "lstAcct")), both);
        QCOMPARE(items(child<QListWidget>(*deposits, "lstAccount")), both);
        QCOMPARE(child<QListWidget>(*deposits, "lstAccount")->currentItem()->text(), QStringLiteral("LBP ACCT-1"));
        QCOMPARE(items(child<QListWidget>(*ledger, "lstAccount")), both);
        QCOMPARE(gridTexts(child<QTableView>(*banks, "grdBanks")), (QStringList{"DBP|DBP BANK", "LBP|LBP BANK"}));
        QCOMPARE(gridTexts(child<QTableView>(*writer, "grdDV"), {0}), (QStringList{"DV-1", "DV-2"}));
    }
};

QTEST_MAIN(TestAppConnectionLost)
#include "tst_app_connection_lost.moc"
