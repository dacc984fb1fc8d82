// The Users window offscreen on a real database: the list, adding, changing and deleting users,
// the role picked in the lookup dialog, and the database's errors.
#include "TestDatabase.h"
#include "admin/TfrmUsers.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/MessageBox.h"
#include "ui/TestSeams.h"
#include "ui/TfrmLookup.h"
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

using admin::TfrmUsers;
using ui::TestSeams;

namespace {

// Every USERS row as "USERID|FULLNAME|ROLECODE", ordered by user id.
QStringList storedUsers(fb::Database &db)
{
    // A NULL FULLNAME or ROLECODE reads as empty, so a user with neither is "ID||".
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, "SELECT USERID, FULLNAME, ROLECODE FROM USERS ORDER BY USERID");
    QStringList rows;
    while (q.next())
        rows << q[0].toString() + '|' + q[1].toString() + '|' + q[2].toString();
    return rows;
}

// Picks the row whose first column is `value` in the open lookup dialog and presses OK.
void pickInLookup(const QString &value)
{
    // The action runs when the next lookup dialog opens, so value is copied into it; if no row
    // matches, OK is still pressed on the current row.
    ui::TfrmLookup::setNextAction([value](ui::TfrmLookup &d) {
        QAbstractItemModel *m = d.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == value)
                d.grid()->setCurrentIndex(m->index(r, 0));
        d.findChild<QPushButton *>("btnOK")->click();
    });
}

} // namespace

// One window per test: init() fills ROLES and USERS, then builds the window over a transaction and
// a lookup dialog; cleanup() destroys them in the reverse order of construction.
class TestAdminUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_data;
    // Handed to the window by reference, so it must outlive the window; the test never starts it
    // itself.
    std::unique_ptr<fb::Transaction> m_shared;
    // One lookup dialog, shared with the window; its ReturnField shows which column the window
    // asked for.
    std::unique_ptr<ui::TfrmLookup> m_lookup;
    std::unique_ptr<TfrmUsers> m_window;

    // qFatal, because QFAIL's plain return cannot compile in a function that returns a pointer.
    template <typename T> T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QTableView *grid() const { return child<QTableView>("DBGrid1"); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    // The object name of PageControl1's current page: tsAccounts for the list, tsSubsidiary for
    // the record.
    QString page() const { return child<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }
    // Names come back in this fixed order, so the expected lists follow it.
    QStringList enabledActions() const
    {
        QStringList names;
        for (const char *name : {"btnClose", "btnSave", "btnBack", "btnAdd", "btnDelete"})
            if (action(name)->isEnabled())
                names << QLatin1String(name);
        return names;
    }
    // Only the first two grid columns, id and name; the role is checked through storedUsers().
    QStringList listed() const
    {
        QStringList rows;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            rows << grid()->model()->index(r, 0).data().toString() + '|'
                        + grid()->model()->index(r, 1).data().toString();
        return rows;
    }
    QString currentUser() const { return grid()->currentIndex().siblingAtColumn(0).data().toString(); }
    // The single click makes the row current before the double click opens it.
    void doubleClickUser(const QString &userId)
    {
        QAbstractItemModel *m = grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == userId) {
                const QRect cell = grid()->visualRect(m->index(r, 0));
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        QFAIL("user not listed");
    }
    void run(const char *name) { action(name)->trigger(); }
    // Hiding and showing again makes the window refill its list.
    void reshow()
    {
        m_window->hide();
        m_window->show();
    }

private slots:
    void initTestCase() { TestSeams::setTestMode(true); }

    void init()
    {
        TestSeams::reset();
        m_data = std::make_unique<TestDatabase>();
        fb::Transaction tr(m_data->db());
        tr.start();
        // Roles with empty maps, enough for the lookup to list three.
        for (const char *role : {"ADMIN", "CLERK", "VIEWER"})
            tr.execute("INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES (?, '')", {role});
        tr.execute("INSERT INTO USERS VALUES ('TREASURER', 'MARIA SANTOS', 'ADMIN')");
        tr.execute("INSERT INTO USERS VALUES ('CLERK1', 'JUAN DELA CRUZ', 'CLERK')");
        // A user with a NULL name and role, to show that NULLs appear as empty text.
        tr.execute("INSERT INTO USERS VALUES ('AUDITOR', NULL, NULL)");
        tr.commit();
        // The transaction and the lookup are built before the window, which takes both.
        m_shared = std::make_unique<fb::Transaction>(m_data->db());
        m_lookup = std::make_unique<ui::TfrmLookup>(m_data->db());
        m_window = std::make_unique<TfrmUsers>(*m_shared, *m_lookup);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_lookup.reset();
        m_shared.reset();
        m_data.reset();
    }

    void listShowsEveryUserOrdered()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Users"));
        QCOMPARE(page(), QStringLiteral("tsAccounts"));
        // On the list page, only Close and Add are enabled.
        QCOMPARE(enabledActions(), (QStringList{"btnClose", "btnAdd"}));
        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("UserID"));
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("FullName"));
        QCOMPARE(listed(), (QStringList{"AUDITOR|", "CLERK1|JUAN DELA CRUZ", "TREASURER|MARIA SANTOS"}));
        // 12 and 40 characters wide.
        const int digit = grid()->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        QVERIFY(grid()->columnWidth(0) >= 12 * digit && grid()->columnWidth(0) < 14 * digit);
        QVERIFY(grid()->columnWidth(1) >= 40 * digit && grid()->columnWidth(1) < 42 * digit);
        // The list cannot be edited in place; records open by double click.
        QVERIFY(grid()->editTriggers() == QAbstractItemView::NoEditTriggers);

        // Filled again each time the window is shown.
        {
            // Added through a separate transaction, outside the window.
            fb::Transaction tr(m_data->db());
            tr.start();
            tr.execute("INSERT INTO USERS VALUES ('BOOKKEEPER', 'ANA REYES', 'CLERK')");
            tr.commit();
        }
        reshow();
        QCOMPARE(listed().size(), 4);
        QCOMPARE(listed().at(1), QStringLiteral("BOOKKEEPER|ANA REYES"));
    }

    void addUser()
    {
        run("btnAdd");
        // Add opens an empty, editable record page, with Delete disabled.
        QCOMPARE(m_window->mode(), QStringLiteral("ADD"));
        QCOMPARE(page(), QStringLiteral("tsSubsidiary"));
        QCOMPARE(enabledActions(), (QStringList{"btnClose", "btnSave", "btnBack"}));
        QVERIFY(!edit("edtUserID")->isReadOnly());
        QVERIFY(edit("edtUserID")->text().isEmpty());

        // Typed letters become upper case; the fields take at most 31, 50 and 12 characters.
        QTest::keyClicks(edit("edtUserID"), "bookkeeper-of-the-municipal-annex");
        QTest::keyClicks(edit("edtFullname"), "ana reyes-pe");
        // A key event that carries only the text "ñ" and no key code shows that upper-casing also
        // applies to letters outside ASCII.
        QKeyEvent enye(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ñ"));
        QApplication::sendEvent(edit("edtFullname"), &enye);
        QTest::keyClicks(edit("edtFullname"), "a");
        QCOMPARE(edit("edtUserID")->text(), QStringLiteral("BOOKKEEPER-OF-THE-MUNICIPAL-ANN"));
        QCOMPARE(edit("edtFullname")->text(), QStringLiteral("ANA REYES-PEÑA"));
        QCOMPARE(edit("edtFullname")->maxLength(), 50);
        QCOMPARE(edit("edtRole")->maxLength(), 12);
        // Retyped to a plain id before saving.
        edit("edtUserID")->clear();
        QTest::keyClicks(edit("edtUserID"), "bookkeeper");

        // Any key in the role field picks the role in the lookup dialog.
        pickInLookup("CLERK");
        // The key opens the lookup instead of typing; its result replaces the field, and one
        // "lookup" call is recorded.
        QTest::keyClick(edit("edtRole"), Qt::Key_X);
        QCOMPARE(edit("edtRole")->text(), QStringLiteral("CLERK"));
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("lookup"));
        QCOMPARE(m_lookup->ReturnField, QStringLiteral("ROLECODE"));

        // Save returns to the list with the new user listed in id order and current, stores the
        // picked role, and shows no message.
        run("btnSave");
        QCOMPARE(page(), QStringLiteral("tsAccounts"));
        QCOMPARE(enabledActions(), (QStringList{"btnClose", "btnAdd"}));
        QCOMPARE(listed(), (QStringList{"AUDITOR|", "BOOKKEEPER|ANA REYES-PEÑA", "CLERK1|JUAN DELA CRUZ",
                                        "TREASURER|MARIA SANTOS"}));
        QCOMPARE(currentUser(), QStringLiteral("BOOKKEEPER"));
        QCOMPARE(storedUsers(m_data->db()),
                 (QStringList{"AUDITOR||", "BOOKKEEPER|ANA REYES-PEÑA|CLERK", "CLERK1|JUAN DELA CRUZ|CLERK",
                              "TREASURER|MARIA SANTOS|ADMIN"}));
        QCOMPARE(TestSeams::calls().size(), 1);
    }

    void roleLookupLeavesTheFieldWhenCancelled()
    {
        // Backspace opens the lookup too.
        doubleClickUser("CLERK1");
        ui::TfrmLookup::setNextAction([](ui::TfrmLookup &d) {
            // The roles, ordered, to pick from.
            QStringList roles;
            for (int r = 0; r < d.grid()->model()->rowCount(); ++r)
                roles << d.grid()->model()->index(r, 0).data().toString();
            // The lookup lists the roles in code order; Cancel leaves the field as it was.
            QCOMPARE(roles, (QStringList{"ADMIN", "CLERK", "VIEWER"}));
            d.findChild<QPushButton *>("btnCancel")->click();
        });
        QTest::keyClick(edit("edtRole"), Qt::Key_Backspace);
        QCOMPARE(edit("edtRole")->text(), QStringLiteral("CLERK"));
        QCOMPARE(TestSeams::calls().size(), 1);
        // Tab moves on and Delete clears without the dialog.
        QTest::keyClick(edit("edtRole"), Qt::Key_End);
        QTest::keyClick(edit("edtRole"), Qt::Key_Home);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(edit("edtRole"), Qt::Key_Delete);
        QCOMPARE(edit("edtRole")->text(), QString());
        QCOMPARE(TestSeams::calls().size(), 1);
    }

    void changeUser()
    {
        doubleClickUser("CLERK1");
        // A double click opens the record in UPDATE mode, with Delete enabled and the id
        // read-only.
        QCOMPARE(m_window->mode(), QStringLiteral("UPDATE"));
        QCOMPARE(page(), QStringLiteral("tsSubsidiary"));
        QCOMPARE(enabledActions(), (QStringList{"btnClose", "btnSave", "btnBack", "btnDelete"}));
        QCOMPARE(edit("edtUserID")->text(), QStringLiteral("CLERK1"));
        QVERIFY(edit("edtUserID")->isReadOnly());
        QCOMPARE(edit("edtFullname")->text(), QStringLiteral("JUAN DELA CRUZ"));
        QCOMPARE(edit("edtRole")->text(), QStringLiteral("CLERK"));

        edit("edtFullname")->clear();
        QTest::keyClicks(edit("edtFullname"), "juan p. dela cruz");
        pickInLookup("VIEWER");
        QTest::keyClick(edit("edtRole"), Qt::Key_V);
        // The name is saved upper-cased with the new role, and no row is added.
        run("btnSave");
        QCOMPARE(page(), QStringLiteral("tsAccounts"));
        QCOMPARE(listed().at(1), QStringLiteral("CLERK1|JUAN P. DELA CRUZ"));
        QCOMPARE(storedUsers(m_data->db()).at(1), QStringLiteral("CLERK1|JUAN P. DELA CRUZ|VIEWER"));
        QCOMPARE(storedUsers(m_data->db()).size(), 3);
    }

    void backAndClose()
    {
        doubleClickUser("AUDITOR");
        // AUDITOR's NULL name shows as an empty field.
        QCOMPARE(edit("edtFullname")->text(), QString());
        // Back and Close store nothing; Close hides the window.
        run("btnBack");
        QCOMPARE(page(), QStringLiteral("tsAccounts"));
        QCOMPARE(enabledActions(), (QStringList{"btnClose", "btnAdd"}));
        run("btnClose");
        QVERIFY(!m_window->isVisible());
        QCOMPARE(storedUsers(m_data->db()).size(), 3);
    }

    void deleteUser_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteUser()
    {
        QFETCH(bool, yes);
        doubleClickUser("TREASURER");
        // The answer is queued before Delete asks.
        ui::MessageBox::setNextAnswer(yes ? ui::MessageBox::Yes : ui::MessageBox::No);
        run("btnDelete");
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("question"));
        QCOMPARE(TestSeams::calls().first().text, QStringLiteral("Are you sure you want to delete this Account?"));
        // Yes deletes the user and returns to the list; No keeps the record page and every row.
        if (yes) {
            QCOMPARE(page(), QStringLiteral("tsAccounts"));
            QCOMPARE(listed(), (QStringList{"AUDITOR|", "CLERK1|JUAN DELA CRUZ"}));
            QCOMPARE(storedUsers(m_data->db()), (QStringList{"AUDITOR||", "CLERK1|JUAN DELA CRUZ|CLERK"}));
        } else {
            QCOMPARE(page(), QStringLiteral("tsSubsidiary"));
            QCOMPARE(listed().size(), 3);
            QCOMPARE(storedUsers(m_data->db()).size(), 3);
        }
    }

    // The database refuses the user; its text is shown, nothing is stored or listed, and the record
    // stays open as typed.
    void refusedUserChangesNothing_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("serverText");
        // An empty id reaches the server and is refused there as a validation error.
        QTest::newRow("duplicate id") << "CLERK1" << "violation of PRIMARY or UNIQUE KEY";
        QTest::newRow("empty id") << "" << "validation error for column";
    }
    void refusedUserChangesNothing()
    {
        QFETCH(QString, userId);
        QFETCH(QString, serverText);
        const QStringList before = storedUsers(m_data->db());
        run("btnAdd");
        QTest::keyClicks(edit("edtUserID"), userId);
        QTest::keyClicks(edit("edtFullname"), "someone else");
        // One error appears; nothing is stored or listed, and the record keeps the typed text,
        // upper-cased.
        run("btnSave");
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QVERIFY2(TestSeams::calls().first().text.contains(serverText),
                 qPrintable(TestSeams::calls().first().text));
        QCOMPARE(storedUsers(m_data->db()), before);
        QCOMPARE(listed().size(), 3);
        QCOMPARE(page(), QStringLiteral("tsSubsidiary"));
        QCOMPARE(edit("edtFullname")->text(), QStringLiteral("SOMEONE ELSE"));

        // Corrected, it saves.
        edit("edtUserID")->setText(QStringLiteral("NEWCLERK"));
        run("btnSave");
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(storedUsers(m_data->db()).size(), 4);
        QCOMPARE(currentUser(), QStringLiteral("NEWCLERK"));
    }

    // An id that no server account can have is refused with what is wrong, before anything is stored.
    void userIdTheServerRefusesIsNamed_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("problem");
        // Each row names the first thing that makes the id unusable.
        QTest::newRow("blank") << "two words" << "it has a blank";
        QTest::newRow("hyphen") << "bookkeeper-a" << "it has \"-\"";
        QTest::newRow("digit first") << "2CLERK" << "it has \"2\"";
    }
    void userIdTheServerRefusesIsNamed()
    {
        QFETCH(QString, userId);
        QFETCH(QString, problem);
        const QStringList before = storedUsers(m_data->db());
        run("btnAdd");
        QTest::keyClicks(edit("edtUserID"), userId);
        QTest::keyClicks(edit("edtFullname"), "someone else");
        run("btnSave");
        QCOMPARE(TestSeams::calls().size(), 1);
        // Shown as a "message", not an "error", and nothing reaches the table; the id keeps its
        // upper-cased text.
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("message"));
        QVERIFY2(TestSeams::calls().first().text.contains(problem), qPrintable(TestSeams::calls().first().text));
        QCOMPARE(storedUsers(m_data->db()), before);
        QCOMPARE(page(), QStringLiteral("tsSubsidiary"));
        QCOMPARE(edit("edtUserID")->text(), userId.toUpper());
    }

    void lostConnectionShowsTheServerText()
    {
        doubleClickUser("CLERK1");
        edit("edtFullname")->setText(QStringLiteral("CHANGED"));
        // With the connection detached, Save fails with the server's text and the record page
        // stays open.
        m_data->db().detach();
        run("btnSave");
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QVERIFY(!TestSeams::calls().first().text.isEmpty());
        QCOMPARE(page(), QStringLiteral("tsSubsidiary"));
        // The list keeps the old name.
        QCOMPARE(listed().at(1), QStringLiteral("CLERK1|JUAN DELA CRUZ"));
        // A new connection shows the stored row unchanged.
        auto db = m_data->connect();
        QCOMPARE(storedUsers(*db).at(1), QStringLiteral("CLERK1|JUAN DELA CRUZ|CLERK"));
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestAdminUsers)
#include "tst_admin_users.moc"
