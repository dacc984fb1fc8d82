// "Cancel ADA" in the ADA window: offered for a stored ADA to a user with the right, asking the
// reason; the cancelled ADA shown read-only with "CANCELLED", its reprint marked across the form;
// a cancellation by another workstation seen before printing or cancelling again.
#include "checks/AdaIssue.h"
#include "checks/TfrmADA.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "ui/InputBox.h"
#include "../db/tst_checks_fixture.h"
#include "GuiTestHelpers.h"

using namespace checkstest;
using namespace guitest;
using checks::TfrmADA;

class TestChecksAdaCancelWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<TestDatabase> m_t;
    fb::Database &db() { return m_t->db(); }

    void storeAda(const QString &number)
    {
        checks::AdaEntry a;
        a.adaNum = number;
        a.bankCode = "LBP";
        a.acctNum = "ACCT-1";
        a.adaDate = QDate(2024, 3, 5);
        a.payee = "JUAN CRUZ";
        a.amount = pesos("5000.00");
        a.dvNum = "DV-1";
        a.respCenter = "1011";
        fb::Transaction tr(db());
        tr.start();
        checks::saveAda(tr, a);
        tr.commit();
    }
    static void open(TfrmADA &w, const QString &number)
    {
        type(w, "edtADANumber", number);
        click(w, "btnADANumber");
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
    }
    static bool cancelOffered(TfrmADA &w) { return child<QPushButton>(w, "btnCancelADA")->isVisibleTo(&w); }
    QString adaStatus() { return scalar(db(), "SELECT STATUS FROM ADA WHERE ADANUM = '00007'").toString(); }
    static const print::PrintOutput::Request &lastPreview() { return print::PrintOutput::requests().last(); }

private slots:
    void initTestCase() { ui::TestSeams::setTestMode(true); }
    void init()
    {
        ui::TestSeams::reset();
        print::PrintOutput::setTestMode(true);
        m_settings = std::make_unique<TestSettings>();
        m_t = fullSchemaDatabase();
        addAccount(db(), "LBP", "ACCT-1", "100", "100000.00");
        addVoucher(db(), Voucher("DV-1", "JUAN CRUZ", "5000.00"));
        exec(db(), "INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES ('VIEWER', 'Report of ADA Issued')");
        exec(db(), "INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES ('AUDITOR', 'CARMELITA R. BAUTISTA', 'VIEWER')");
        storeAda("00007");
    }
    void cleanup()
    {
        m_t.reset();
        m_settings.reset();
    }

    void cancelWithReason()
    {
        TfrmADA w(db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        open(w, "00007");
        QCOMPARE(text(w, "edtRespCenter"), QStringLiteral("1011"));
        QCOMPARE(text(w, "lblStatus"), QString());
        QVERIFY(cancelOffered(w));

        // Closing the reason box cancels nothing.
        click(w, "btnCancelADA");
        QCOMPARE(adaStatus(), QString());
        QVERIFY(cancelOffered(w));

        ui::InputBox::setNextAnswer(QStringLiteral("Printed on the wrong account"));
        click(w, "btnCancelADA");
        CHECK_MESSAGES(({"input: Reason for cancelling ADA 00007:", "input: Reason for cancelling ADA 00007:",
                         "information: ADA 00007 has been cancelled."}));
        QCOMPARE(adaStatus(), QStringLiteral("CANCELLED"));
        QCOMPARE(scalar(db(), "SELECT STATUS FROM DV WHERE DVNUM = 'DV-1'").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(text(w, "lblStatus"), QStringLiteral("CANCELLED"));
        QVERIFY(!cancelOffered(w));
        QVERIFY(child<QLineEdit>(w, "edtPayee")->isReadOnly());

        // The reprint carries "CANCELLED" across the form.
        click(w, "btnPrintADA");
        QCOMPARE(lastPreview().title, QStringLiteral("ADA 00007 CANCELLED"));
        QCOMPARE(lastPreview().pages.first().named("CANCELLED").size(), 1);

        // Opened again, it stays cancelled and is not offered for cancelling.
        trigger(w, "btnBack");
        open(w, "00007");
        QCOMPARE(text(w, "lblStatus"), QStringLiteral("CANCELLED"));
        QVERIFY(!cancelOffered(w));
    }

    // Another workstation cancels the ADA after it was opened here: the reprint prints it
    // cancelled, and a cancellation here is refused with the page brought up to date.
    void cancelledElsewhere_data()
    {
        QTest::addColumn<bool>("printFirst");
        QTest::newRow("print") << true;
        QTest::newRow("cancel") << false;
    }
    void cancelledElsewhere()
    {
        QFETCH(bool, printFirst);
        TfrmADA w(db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        open(w, "00007");
        QVERIFY(cancelOffered(w));
        {
            auto other = m_t->connect();
            fb::Transaction tr(*other);
            tr.start();
            checks::cancelAda(tr, "00007", "Duplicate");
            tr.commit();
        }
        if (printFirst) {
            click(w, "btnPrintADA");
            QCOMPARE(lastPreview().pages.first().named("CANCELLED").size(), 1);
        } else {
            ui::InputBox::setNextAnswer(QStringLiteral("Wrong account"));
            click(w, "btnCancelADA");
            QCOMPARE(errorBoxes(), QStringList{"ADA 00007 has already been cancelled."});
            QCOMPARE(scalar(db(), "SELECT CANCELREASON FROM ADA").toString(), QStringLiteral("Duplicate"));
        }
        QCOMPARE(text(w, "lblStatus"), QStringLiteral("CANCELLED"));
        QVERIFY(!cancelOffered(w));
    }

    // A user whose role does not write checks is not offered the cancellation.
    void viewerNotOffered()
    {
        auto auditor = m_t->connect("AUDITOR");
        TfrmADA w(*auditor);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        open(w, "00007");
        QVERIFY(!cancelOffered(w));
        click(w, "btnPrintADA");
        QCOMPARE(lastPreview().pages.first().named("CANCELLED").size(), 0);
    }
};

QTEST_MAIN(TestChecksAdaCancelWindow)
#include "tst_checks_ada_cancel_window.moc"
