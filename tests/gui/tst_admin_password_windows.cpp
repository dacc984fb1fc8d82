// The program configurations window and the change of the treasurer's password.
#include "admin/TdlgChangeTreasPass.h"
#include "admin/TfrmSignatories.h"
#include "admin/TreasurerPassword.h"
#include "data/Settings.h"
#include "../db/tst_checks_fixture.h"
#include "GuiTestHelpers.h"
#include <QCheckBox>
#include <QDir>

using namespace checkstest;
using namespace guitest;

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, so every
// test starts from a new TestDatabase and TestSettings and from reset test seams.
class TestAdminPasswordWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    // Created in init() and destroyed in cleanup() together with the database, so it lives for
    // exactly one test.
    std::unique_ptr<TestSettings> m_settings;
    // Usable only between init() and cleanup(), because cleanup() resets the fixture this goes
    // through.
    fb::Database &db() { return m_t->db(); }

    QString param(const char *name)
    {
        const fb::Value v = scalar(db(), "SELECT PARAMVALUE FROM CONFIG WHERE PARAMNAME = ?", {QString::fromLatin1(name)});
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Asks the application's own admin::treasurerPasswordMatches instead of comparing CONFIG text,
    // because after a change the stored value is a hash rather than the typed password; the
    // transaction is never committed.
    bool matches(const QString &typed)
    {
        fb::Transaction tr(db());
        tr.start();
        return admin::treasurerPasswordMatches(tr, typed);
    }

    void login(admin::TfrmSignatories &w, const QString &password)
    {
        type(w, "edtPassword", password);
        click(w, "Button1");
    }

    // Fills the change dialog and presses OK.
    static void changeAction(const QString &oldPassword, const QString &newPassword, const QString &confirm,
                             bool *stayedOpen = nullptr)
    {
        // The action runs later, inside the next TdlgChangeTreasPass::execute(), so it captures
        // the strings and the stayedOpen pointer by value; the bool behind that pointer must still
        // exist when execute() runs.
        ui::setNextDialogAction<admin::TdlgChangeTreasPass>([=](admin::TdlgChangeTreasPass &d) {
            QTest::keyClicks(child<QLineEdit>(d, "edtPassword"), oldPassword);
            QTest::keyClicks(child<QLineEdit>(d, "edtNew"), newPassword);
            QTest::keyClicks(child<QLineEdit>(d, "edtConfirm"), confirm);
            QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            // A dialog still visible after OK means its checks refused the input.
            if (stayedOpen)
                *stayedOpen = d.isVisible();
        });
    }

private slots:
    void initTestCase() { ui::TestSeams::setTestMode(true); }
    void init()
    {
        // Reset before each test, since CHECK_MESSAGES compares against the calls the seams
        // record.
        ui::TestSeams::reset();
        m_t = std::make_unique<TestDatabase>();
        m_settings = std::make_unique<TestSettings>();
    }
    void cleanup()
    {
        m_t.reset();
        m_settings.reset();
    }

    void configurationsBehindThePassword()
    {
        // A plain, unhashed value; the successful login with "oldplain" below shows that such a
        // value is still accepted.
        setConfig(db(), "TREASPASS", "oldplain");   // left by an earlier version
        // Stored with surrounding blanks; the record page must show it trimmed.
        setConfig(db(), "TREASURER", "  MARIA SANTOS ");
        // HIDE shows as a ticked CheckBox1.
        setConfig(db(), "CHECKWRITERNEW", "HIDE");
        admin::TfrmSignatories w(db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window opens on the password page, with Save (ToolButton3) disabled until a login
        // succeeds.
        QCOMPARE(currentPage(w), QStringLiteral("tsPassword"));
        QVERIFY(!child<QAction>(w, "ToolButton3")->isEnabled());

        login(w, "wrong");
        CHECK_MESSAGES({"error: Invalid password."});
        QCOMPARE(currentPage(w), QStringLiteral("tsPassword"));
        // Drops the error just checked, so the next CHECK_MESSAGES({}) sees only what the
        // successful login produces.
        ui::TestSeams::clearCalls();

        login(w, "oldplain");
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        QVERIFY(child<QAction>(w, "ToolButton3")->isEnabled());
        QCOMPARE(text(w, "edtTreasurer"), QStringLiteral("MARIA SANTOS"));
        // DISBURSINGOFFICER was never set, so its field is empty.
        QCOMPARE(text(w, "edtDisbursing"), QString());
        QVERIFY(child<QCheckBox>(w, "CheckBox1")->isChecked());

        // The check box writes at once, without "Save".
        click(w, "CheckBox1");
        QCOMPARE(param("CHECKWRITERNEW"), QStringLiteral("SHOW"));
        click(w, "CheckBox1");
        QCOMPARE(param("CHECKWRITERNEW"), QStringLiteral("HIDE"));

        // "Save" writes the nine fields as typed.
        const QList<std::pair<const char *, const char *>> fields{
            {"edtDisbursing", "DISBURSINGOFFICER"},         {"edtDisbursingDesignation", "DISBURSINGDESIGNATION"},
            {"edtAccountant", "ACCOUNTANT"},                {"edtAccountantDesignation", "ACCOUNTANTDESIGNATION"},
            {"edtChkRegOfficer", "CHKREGOFFICER"},          {"edtChkRegDesignation", "CHKREGDESIGNATION"},
            {"edtChkRegOfficeName", "CHKREGOFFICENAME"},    {"edtTreasurer", "TREASURER"},
            {"edtTreasurerDesignation", "TREASURERDESIGNATION"}};
        // Each field gets a text built from its CONFIG name, so a field saved under the wrong
        // parameter fails the loop below.
        for (const auto &[field, name] : fields)
            type(w, field, QStringLiteral("Value of ") + QLatin1String(name));
        // Save writes the fields, returns to the password page and empties the password field, so
        // the record needs a new login.
        trigger(w, "ToolButton3");
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(w), QStringLiteral("tsPassword"));
        QCOMPARE(text(w, "edtPassword"), QString());
        for (const auto &[field, name] : fields)
            QCOMPARE(param(name), QStringLiteral("Value of ") + QLatin1String(name));

        // Closing on the record page and opening again asks for the password again.
        login(w, "oldplain");
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        // Closing alone does not keep the login: showing the window again lands on the password
        // page with an empty field.
        trigger(w, "btnClose");
        w.show();
        QCOMPARE(currentPage(w), QStringLiteral("tsPassword"));
        QCOMPARE(text(w, "edtPassword"), QString());
    }

    // The fixed texts of the printed ADA form are offered on the record page and saved with the
    // officers into this workstation's settings file (section INSTALLATION), keeping its other
    // lines; a settings file that cannot be written is named and leaves the database unchanged.
    void adaFormTexts()
    {
        namespace keys = data::settings;
        // kHeader1 has no field on the record page; it is read again after Save to show that the
        // file's other lines are kept.
        data::Settings::write(keys::kHeader1, QStringLiteral("CITY OF VALDORA"));
        data::Settings::write(keys::kAdaAgencyName, QStringLiteral("CITY GOVERNMENT OF VALDORA"));
        admin::TfrmSignatories w(db());
        w.show();
        // No TREASPASS is set in this test, so the empty password logs in.
        login(w, "");
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        // Pairs each record-page field with its settings key; the typed text embeds the key, so a
        // swapped pair fails.
        const QList<std::pair<const char *, const data::TextSetting *>> fields{
            {"edtAdaAgencyName", &keys::kAdaAgencyName},       {"edtAdaAgencyAddress", &keys::kAdaAgencyAddress},
            {"edtAdaAccountName", &keys::kAdaAccountName},     {"edtAdaAccountNumber", &keys::kAdaAccountNumber},
            {"edtAdaBankName", &keys::kAdaBankName},           {"edtAdaBankBranch", &keys::kAdaBankBranch}};
        QCOMPARE(text(w, "edtAdaAgencyName"), QStringLiteral("CITY GOVERNMENT OF VALDORA"));
        QCOMPARE(text(w, "edtAdaBankBranch"), QString());
        QCOMPARE(child<QLineEdit>(w, "edtAdaAccountNumber")->accessibleName(), QStringLiteral("Account No."));
        for (const auto &[field, setting] : fields)
            type(w, field, QStringLiteral("Text of ") + QLatin1String(setting->key));
        // A CONFIG value changes together with the file texts, so one Save can be checked in both
        // stores.
        type(w, "edtTreasurer", QStringLiteral("MARIA SANTOS"));
        trigger(w, "ToolButton3");
        CHECK_MESSAGES({});
        QCOMPARE(currentPage(w), QStringLiteral("tsPassword"));
        for (const auto &[field, setting] : fields)
            QCOMPARE(data::Settings::read(*setting), QStringLiteral("Text of ") + QLatin1String(setting->key));
        QCOMPARE(data::Settings::read(keys::kHeader1), QStringLiteral("CITY OF VALDORA"));
        QCOMPARE(param("TREASURER"), QStringLiteral("MARIA SANTOS"));

        // Opened again, the texts are read back from the file.
        login(w, "");
        for (const auto &[field, setting] : fields)
            QCOMPARE(text(w, field), QStringLiteral("Text of ") + QLatin1String(setting->key));

        // The file lies in a folder the test never creates, so it cannot be written; the process
        // id keeps the name distinct between concurrent runs.
        const QString unwritable = QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-folder-%1/Paytrove.ini")
                                                                    .arg(QCoreApplication::applicationPid()));
        data::Settings::setFileOverride(unwritable);
        type(w, "edtTreasurer", QStringLiteral("PEDRO REYES"));
        trigger(w, "ToolButton3");
        // Exactly one error box, naming the path; the window stays on the record page and
        // TREASURER keeps its earlier value.
        QCOMPARE(errorBoxes().size(), 1);
        QVERIFY2(errorBoxes().first().contains(unwritable), qPrintable(errorBoxes().first()));
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        QCOMPARE(param("TREASURER"), QStringLiteral("MARIA SANTOS"));
    }

    void noPasswordSetOpensWithAnEmptyOne()
    {
        admin::TfrmSignatories w(db());
        w.show();
        login(w, "");
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        // Reaching the record page writes nothing to CHECKWRITERNEW; only a click on the check box
        // does.
        QCOMPARE(param("CHECKWRITERNEW"), QStringLiteral("<none>"));
        // btnBack leaves the record page without saving.
        trigger(w, "btnBack");
        QCOMPARE(currentPage(w), QStringLiteral("tsPassword"));
    }

    // Each row gives the three typed fields, the error shown and the field that must hold focus
    // afterwards: errors about the old password focus edtPassword, all others focus edtNew, even
    // when only the confirm field differs.
    void changeDialogMessages_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("wrong old") << "nope" << "new" << "new" << "Invalid old password." << "edtPassword";
        // A leading blank makes the old password wrong, so it is compared as typed, without
        // trimming.
        QTest::newRow("old with blanks") << " oldplain" << "new" << "new" << "Invalid old password." << "edtPassword";
        // Blanks alone count as blank, so the new password is trimmed before this check.
        QTest::newRow("blank new") << "oldplain" << "   " << "   " << "New password cannot be blank." << "edtNew";
        QTest::newRow("confirm differs") << "oldplain" << "new" << "neu" << "New password and confirm password do not match."
                                         << "edtNew";
    }
    void changeDialogMessages()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        setConfig(db(), "TREASPASS", "oldplain");
        admin::TdlgChangeTreasPass d(db());
        QString focused;
        // Captured by reference because the action runs inside d.execute(), before this function
        // returns; the focus is read after OK while the dialog is still shown.
        ui::setNextDialogAction<admin::TdlgChangeTreasPass>([&](admin::TdlgChangeTreasPass &dlg) {
            QTest::keyClicks(child<QLineEdit>(dlg, "edtPassword"), oldPassword);
            QTest::keyClicks(child<QLineEdit>(dlg, "edtNew"), newPassword);
            QTest::keyClicks(child<QLineEdit>(dlg, "edtConfirm"), confirm);
            QTest::mouseClick(child<QPushButton>(dlg, "BitBtn1"), Qt::LeftButton);
            // A failing QVERIFY here leaves only the lambda, but the test is still marked failed.
            QVERIFY(dlg.isVisible());
            focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
        });
        // The refused dialog ends as rejected once the action returns, with one error and no
        // change to TREASPASS.
        QCOMPARE(d.execute(), int(QDialog::Rejected));
        CHECK_MESSAGES({"error: " + message});
        QCOMPARE(focused, focus);
        QCOMPARE(param("TREASPASS"), QStringLiteral("oldplain"));
    }

    void changeStoresTheHashedPassword()
    {
        setConfig(db(), "TREASPASS", "oldplain");
        admin::TdlgChangeTreasPass d(db());
        // New and confirm differ only by surrounding blanks and are accepted, so both are trimmed
        // before they are compared, and the trimmed text is what gets stored.
        changeAction("oldplain", "  new pass  ", "new pass");
        QCOMPARE(d.execute(), int(QDialog::Accepted));
        CHECK_MESSAGES({"message: Done."});
        // The stored value is a hash; the trimmed password matches, while the untrimmed one and
        // the old one do not.
        QVERIFY(admin::isHashedTreasurerPassword(param("TREASPASS")));
        QVERIFY(matches("new pass"));
        QVERIFY(!matches("  new pass  "));
        QVERIFY(!matches("oldplain"));
        // No password stays behind in the closed dialog.
        for (const char *field : {"edtPassword", "edtNew", "edtConfirm"})
            QCOMPARE(child<QLineEdit>(d, field)->text(), QString());

        // The fields are empty at the next opening.
        ui::TestSeams::clearCalls();
        // Clears the "Done." message, then opens the same dialog object again; the action only
        // inspects the fields, and the dialog ends rejected.
        ui::setNextDialogAction<admin::TdlgChangeTreasPass>([](admin::TdlgChangeTreasPass &dlg) {
            QCOMPARE(child<QLineEdit>(dlg, "edtPassword")->text(), QString());
            QCOMPARE(child<QLineEdit>(dlg, "edtNew")->text(), QString());
        });
        QCOMPARE(d.execute(), int(QDialog::Rejected));
    }

    void changeWithoutAnyPasswordSet()
    {
        // No TREASPASS row exists here, and an empty old password is accepted.
        admin::TdlgChangeTreasPass d(db());
        changeAction("", "first", "first");
        QCOMPARE(d.execute(), int(QDialog::Accepted));
        // The change inserts the missing row, and only one.
        QCOMPARE(count(db(), "CONFIG WHERE PARAMNAME = 'TREASPASS'"), 1);
        QVERIFY(matches("first"));
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestAdminPasswordWindows)
#include "tst_admin_password_windows.moc"
