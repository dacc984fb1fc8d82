// The Security Map offscreen on a real database: its menu bar built from a full menu, the check
// list ticked from the selected role's map, the map kept in tick order until Save, and roles
// inserted, recoded and deleted in the grid.
#include "../db/tst_admin_menu.h"
#include "TestDatabase.h"
#include "admin/TfrmSecMap.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/MessageBox.h"
#include "ui/TestSeams.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>

using admin::TfrmSecMap;
using ui::TestSeams;

namespace {

// ROLEMAP keeps one entry per line, and each line ends in CRLF, the last one included.
const QString CRLF = QStringLiteral("\r\n");

// Every ROLES row as "ROLECODE=line|line|...", the map's line ends shown as "|".
QStringList storedRoles(fb::Database &db)
{
    // Reads ROLEMAP as Latin-1 bytes. A trailing "|" is the final line end, and a role with no map
    // reads as "CODE=". Rows are ordered by code, so a row with an empty code comes first.
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(tr, "SELECT ROLECODE, ROLEMAP FROM ROLES ORDER BY ROLECODE");
    QStringList rows;
    while (q.next())
        rows << q[0].toString() + '=' + QString::fromLatin1(q[1].toBytes()).replace(CRLF, "|");
    return rows;
}

} // namespace

// One window per test: init() fills ROLES and USERS, builds the window over a FullMenu and shows
// it; cleanup() destroys the window before the menus and the database it was built on.
class TestAdminSecMap : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_data;
    std::unique_ptr<FullMenu> m_source;
    std::unique_ptr<TfrmSecMap> m_window;

    // Uses qFatal because QFAIL expands to a plain return, which cannot compile in a function that
    // returns a pointer; a missing child ends the whole run.
    template <typename T> T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    QTableView *grid() const { return child<QTableView>("DBGrid1"); }
    QListWidget *checkList() const { return child<QListWidget>("CheckListBox1"); }
    QMenuBar *menuBar() const { return child<QMenuBar>("MainMenu1"); }
    QString roleLabel() const { return child<QLabel>("lblRole")->text(); }
    QString menuLabel() const { return child<QLabel>("lblMenu")->text(); }

    // Captions come back exactly as set, ampersands included.
    QStringList menuBarEntries() const
    {
        QStringList captions;
        for (QAction *a : menuBar()->actions())
            captions << a->text();
        return captions;
    }
    // Clicks the centre of the matching menu-bar entry, as a user would; QFAIL here leaves only
    // this helper, but the test is still marked failed.
    void clickMenu(const QString &caption)
    {
        for (QAction *a : menuBar()->actions())
            if (a->text() == caption) {
                QTest::mouseClick(menuBar(), Qt::LeftButton, {}, menuBar()->actionGeometry(a).center());
                return;
            }
        QFAIL("no such menu");
    }
    // The check list as "caption" or "[x] caption" per entry.
    QStringList listedEntries() const
    {
        QStringList entries;
        for (int i = 0; i < checkList()->count(); ++i) {
            QListWidgetItem *item = checkList()->item(i);
            entries << (item->checkState() == Qt::Checked ? "[x] " : "") + item->text();
        }
        return entries;
    }
    // Toggles the tick of an entry of the check list as the space bar does (the first of several
    // separators).
    void toggle(const QString &caption)
    {
        // The space key acts on the current item, so the entry is made current first; the key then
        // goes through the list's normal check toggling.
        const auto items = checkList()->findItems(caption, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        checkList()->setCurrentItem(items.first());
        QTest::keyClick(checkList(), Qt::Key_Space);
    }
    QStringList listedRoles() const
    {
        QStringList roles;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            roles << grid()->model()->index(r, 0).data().toString();
        return roles;
    }
    // A real mouse click, because only a click selects a role; moving the current row by keyboard
    // does not (recodeAnotherRow).
    void clickRole(const QString &code)
    {
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (grid()->model()->index(r, 0).data().toString() == code) {
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                                  grid()->visualRect(grid()->model()->index(r, 0)).center());
                return;
            }
        QFAIL("role not listed");
    }
    // The open cell editor is a QLineEdit on the grid's viewport; this is null when no cell is
    // being edited.
    QLineEdit *cellEditor() const { return grid()->viewport()->findChild<QLineEdit *>(); }
    // Types into the current cell of the grid (the first key opens the editor) and presses Enter.
    void typeIntoGrid(const QString &text)
    {
        QTest::keyClicks(grid(), text.left(1));
        QLineEdit *editor = cellEditor();
        QVERIFY(editor);
        // The rest of the text goes to the editor, and Return commits it.
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the commit's handling finish, after which no visible editor may remain.
        QCoreApplication::processEvents();
        QVERIFY(!cellEditor() || !cellEditor()->isVisible());
    }
    // The menu bar is built from the given menus before the window is shown; each rebuild replaces
    // it (menuBarRebuiltEachTime).
    void open()
    {
        m_window->rebuildMenu(m_source->menus());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Triggers the Save action directly rather than clicking a button.
    void save() { child<QAction>("btnSave")->trigger(); }

private slots:
    void initTestCase() { TestSeams::setTestMode(true); }

    // Three roles: CLERK with two lines; ADMIN, whose "map" line differs in case from the "Map"
    // entry and whose "-" stands for the separators; and VIEWER with no map. One user holds ADMIN,
    // which recodeRole reads back.
    void init()
    {
        TestSeams::reset();
        m_data = std::make_unique<TestDatabase>();
        fb::Transaction tr(m_data->db());
        tr.start();
        tr.execute("INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES (?, ?)",
                   {"CLERK", "Checks" + CRLF + "Report of Checks Issued" + CRLF});
        tr.execute("INSERT INTO ROLES (ROLECODE, ROLEMAP) VALUES (?, ?)",
                   {"ADMIN", "Users" + CRLF + "map" + CRLF + "-" + CRLF});
        tr.execute("INSERT INTO ROLES (ROLECODE) VALUES ('VIEWER')");
        tr.execute("INSERT INTO USERS VALUES ('TREASURER', 'MARIA SANTOS', 'ADMIN')");
        tr.commit();
        // The window takes its menu bar from a full menu built here.
        m_source = std::make_unique<FullMenu>();
        m_window = std::make_unique<TfrmSecMap>(m_data->db());
        open();
    }

    void cleanup()
    {
        m_window.reset();
        m_source.reset();
        m_data.reset();
    }

    // At opening, the first role by code and the first menu are shown.
    void opensOnTheFirstRoleAndMenu()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Security Map"));
        QCOMPARE(menuBarEntries(), (QStringList{"File", "Transactions", "Reports", "Help"}));
        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("RoleCode"));
        QCOMPARE(listedRoles(), (QStringList{"ADMIN", "CLERK", "VIEWER"}));
        QCOMPARE(roleLabel(), QStringLiteral("ADMIN"));
        // roleMap() holds the lines without their CRLF and in their stored case.
        QCOMPARE(m_window->roleMap(), (QStringList{"Users", "map", "-"}));
        QCOMPARE(menuLabel(), QStringLiteral("File"));
        // "map" ticks "Map", and the single "-" line ticks every separator of the menu.
        QCOMPARE(listedEntries(),
                 (QStringList{"Banks/Accounts", "Check Booklets", "Responsibility Centers", "[x] -",
                              "Configuration", "Change Treasurer's Password", "User Admin", "[x] Users",
                              "[x] Map", "[x] -", "Database Backup", "Database Restore", "Audit Trail", "[x] -",
                              "Exit"}));
    }

    void menuBarRebuiltEachTime()
    {
        // Rebuilt from only the first two menus, with the first one retitled with an ampersand.
        m_window->close();
        FullMenu other;
        other.menus().first()->setTitle(QStringLiteral("&File"));
        m_window->rebuildMenu(other.menus().mid(0, 2));
        m_window->show();
        // The bar shows "&File" as given, while lblMenu below shows it as "File".
        QCOMPARE(menuBarEntries(), (QStringList{"&File", "Transactions"}));
        clickMenu("Transactions");
        QCOMPARE(menuLabel(), QStringLiteral("Transactions"));
        QCOMPARE(listedEntries(), (QStringList{"Checks", "Bank Transactions"}));
        clickMenu("&File");
        QCOMPARE(menuLabel(), QStringLiteral("File"));
        // The File list is rebuilt in full: 15 entries, as in opensOnTheFirstRoleAndMenu.
        QCOMPARE(checkList()->count(), 15);
    }

    void gridClickSelectsTheRoleAndTicksItsEntries()
    {
        // Clicking a role reloads its map and reticks the current menu's list; none of CLERK's
        // lines are File entries.
        clickRole("CLERK");
        QCOMPARE(roleLabel(), QStringLiteral("CLERK"));
        QCOMPARE(m_window->roleMap(), (QStringList{"Checks", "Report of Checks Issued"}));
        QVERIFY(!listedEntries().join(',').contains("[x]"));   // File is still listed
        clickMenu("Reports");
        QCOMPARE(menuLabel(), QStringLiteral("Reports"));
        QCOMPARE(listedEntries().mid(0, 3),
                 (QStringList{"[x] Report of Checks Issued", "Withholding Tax", "Release Report"}));
        // VIEWER's NULL map gives an empty list and clears every tick.
        clickRole("VIEWER");
        QCOMPARE(m_window->roleMap(), QStringList());
        QCOMPARE(listedEntries().first(), QStringLiteral("Report of Checks Issued"));
    }

    // Ticks build the map in the order they are made; nothing is stored before Save.
    void ticksKeepTheirOrderUntilSave()
    {
        // Each toggle below ticks an unticked entry, so each one appends a line.
        clickRole("VIEWER");
        clickMenu("Reports");
        toggle("Check Register");
        toggle("Report of Checks Issued");
        clickMenu("File");
        toggle("Map");
        toggle("-");
        // The map follows the order of the ticks, not the order of the menus.
        QCOMPARE(m_window->roleMap(), (QStringList{"Check Register", "Report of Checks Issued", "Map", "-"}));
        // The separators share their line, and their tick.
        QCOMPARE(listedEntries().filter("-"), (QStringList{"[x] -", "[x] -", "[x] -"}));
        // Before Save, the database still holds VIEWER's empty map.
        QCOMPARE(storedRoles(m_data->db()).last(), QStringLiteral("VIEWER="));

        save();
        // Save shows no message, writes each line with its CRLF, and updates the row rather than
        // adding one.
        QCOMPARE(TestSeams::calls().size(), 0);
        QCOMPARE(storedRoles(m_data->db()).last(),
                 QStringLiteral("VIEWER=Check Register|Report of Checks Issued|Map|-|"));
        QCOMPARE(storedRoles(m_data->db()).size(), 3);
    }

    void tickUntickTickLeavesOneLine()
    {
        clickRole("CLERK");
        clickMenu("Reports");
        // Unticking removes the line from the map.
        toggle("Report of Checks Issued");   // off
        QCOMPARE(m_window->roleMap(), (QStringList{"Checks"}));
        // On, off, on: one "Withholding Tax" line remains.
        toggle("Withholding Tax");
        toggle("Withholding Tax");
        toggle("Withholding Tax");
        // A line ticked again goes to the end, not back to its old place.
        toggle("Report of Checks Issued");   // on again: at the end
        QCOMPARE(m_window->roleMap(), (QStringList{"Checks", "Withholding Tax", "Report of Checks Issued"}));
        save();
        // Row 1 is CLERK, with ADMIN before it in code order.
        QCOMPARE(storedRoles(m_data->db()).at(1),
                 QStringLiteral("CLERK=Checks|Withholding Tax|Report of Checks Issued|"));
    }

    // A map line in another letter case counts as ticked, and unticking removes it.
    void untickRemovesALineInAnyCase()
    {
        // Unticking "Map" removes the lower-case "map" line, and unticking one separator removes
        // "-" and clears all three separator ticks.
        toggle("Map");
        toggle("-");
        QCOMPARE(m_window->roleMap(), (QStringList{"Users"}));
        QCOMPARE(listedEntries().filter("-"), (QStringList{"-", "-", "-"}));
    }

    void unsavedTicksLostOnGridClickKeptOnReopen()
    {
        // An unsaved tick for CLERK; then the window is closed and a role is added without it.
        clickRole("CLERK");
        clickMenu("Transactions");
        toggle("Bank Transactions");
        m_window->close();
        {
            fb::Transaction tr(m_data->db());
            tr.start();
            tr.execute("INSERT INTO ROLES (ROLECODE) VALUES ('BOOKKEEPER')");
            tr.commit();
        }
        // Reopening reloads the role list but keeps the selected role, its unsaved map and the
        // Transactions list.
        open();
        QCOMPARE(listedRoles(), (QStringList{"ADMIN", "BOOKKEEPER", "CLERK", "VIEWER"}));
        QCOMPARE(roleLabel(), QStringLiteral("CLERK"));
        QCOMPARE(m_window->roleMap(), (QStringList{"Checks", "Report of Checks Issued", "Bank Transactions"}));
        QCOMPARE(listedEntries(), (QStringList{"[x] Checks", "[x] Bank Transactions"}));

        // Clicking the same role again reloads its map from the database, which drops the unsaved
        // line.
        clickRole("CLERK");
        QCOMPARE(m_window->roleMap(), (QStringList{"Checks", "Report of Checks Issued"}));
        QCOMPARE(listedEntries(), (QStringList{"[x] Checks", "Bank Transactions"}));
    }

    void insertRole()
    {
        clickRole("CLERK");
        clickMenu("Transactions");
        // Insert opens an editor on a new row.
        QTest::keyClick(grid(), Qt::Key_Insert);
        QVERIFY(cellEditor());
        // Typed in lower case and 15 characters long; it is stored upper-cased and cut to 12, as
        // "AUDITOR-GENE".
        QTest::keyClicks(cellEditor(), "auditor-general");   // upper case, at most 12 characters
        QTest::keyClick(cellEditor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Return stores the new role at once and without a message; ADMIN's map is left as it was.
        QCOMPARE(TestSeams::calls().size(), 0);
        QCOMPARE(storedRoles(m_data->db()).first(), QStringLiteral("ADMIN=Users|map|-|"));
        QVERIFY(storedRoles(m_data->db()).contains(QStringLiteral("AUDITOR-GENE=")));
        // The new role becomes the selected one with an empty map, and the Transactions list stays
        // shown, unticked.
        QCOMPARE(roleLabel(), QStringLiteral("AUDITOR-GENE"));
        QCOMPARE(m_window->roleMap(), QStringList());
        QCOMPARE(listedEntries(), (QStringList{"Checks", "Bank Transactions"}));

        // The tick is saved under the new code, for four roles in all.
        toggle("Checks");
        save();
        QVERIFY(storedRoles(m_data->db()).contains(QStringLiteral("AUDITOR-GENE=Checks|")));
        QCOMPARE(storedRoles(m_data->db()).size(), 4);
    }

    // "clerk" is upper-cased onto the existing CLERK, so the server's key error is shown; an empty
    // code and Escape both leave without any message.
    void insertRoleRefusedOrAbandoned_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("duplicate") << "clerk" << false << "violation of PRIMARY or UNIQUE KEY";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("escape") << "newrole" << true << "";
    }
    void insertRoleRefusedOrAbandoned()
    {
        QFETCH(QString, code);
        QFETCH(bool, escape);
        QFETCH(QString, serverText);
        const QStringList before = storedRoles(m_data->db());
        // From ADMIN, two moves reach VIEWER and the third goes past the last row.
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Down);   // past the last row: a new row
        QVERIFY(cellEditor());
        // The new row is listed while it is being edited.
        QCOMPARE(listedRoles().size(), 4);
        QTest::keyClicks(cellEditor(), code);
        QTest::keyClick(cellEditor(), escape ? Qt::Key_Escape : Qt::Key_Return);
        QCoreApplication::processEvents();
        if (serverText.isEmpty()) {
            QCOMPARE(TestSeams::calls().size(), 0);
        } else {
            QCOMPARE(TestSeams::calls().size(), 1);
            QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
            QVERIFY2(TestSeams::calls().first().text.contains(serverText),
                     qPrintable(TestSeams::calls().first().text));
        }
        // In every case the table is unchanged, the grid is back to three roles and ADMIN stays
        // selected.
        QCOMPARE(storedRoles(m_data->db()), before);
        QCOMPARE(listedRoles(), (QStringList{"ADMIN", "CLERK", "VIEWER"}));
        QCOMPARE(roleLabel(), QStringLiteral("ADMIN"));
    }

    // A new code renames the role; its users keep the old code.
    void recodeRole()
    {
        // ADMIN gets an unsaved tick, and then its cell is retyped.
        clickRole("ADMIN");
        toggle("Database Backup");
        // typeIntoGrid edits the current cell, which is the ADMIN row; "super" is stored
        // upper-cased.
        typeIntoGrid("super");
        QCOMPARE(TestSeams::calls().size(), 0);
        // The row keeps its place in the grid although SUPER sorts after CLERK, and the label
        // follows the new code.
        QCOMPARE(listedRoles(), (QStringList{"SUPER", "CLERK", "VIEWER"}));
        QCOMPARE(roleLabel(), QStringLiteral("SUPER"));
        QCOMPARE(storedRoles(m_data->db()),
                 (QStringList{"CLERK=Checks|Report of Checks Issued|", "SUPER=Users|map|-|", "VIEWER="}));
        // The user holding ADMIN still holds ADMIN, because recoding does not touch USERS.
        fb::Transaction tr(m_data->db());
        tr.start();
        QList<fb::Value> row;
        QVERIFY(fb::selectOne(tr, "SELECT ROLECODE FROM USERS WHERE USERID = 'TREASURER'", {}, row));
        QCOMPARE(row.at(0).toString(), QStringLiteral("ADMIN"));
        tr.commit();

        // The unsaved ticks stay with the role under its new code.
        save();
        QCOMPARE(storedRoles(m_data->db()).at(1), QStringLiteral("SUPER=Users|map|-|Database Backup|"));
        QCOMPARE(storedRoles(m_data->db()).size(), 3);
    }

    // Recoding a row that is not the selected role renames that row's role.
    void recodeAnotherRow()
    {
        QCOMPARE(roleLabel(), QStringLiteral("ADMIN"));
        // Down makes CLERK current without selecting it.
        QTest::keyClick(grid(), Qt::Key_Down);   // CLERK, not selected by a click
        typeIntoGrid("cashier");
        QCOMPARE(storedRoles(m_data->db()),
                 (QStringList{"ADMIN=Users|map|-|", "CASHIER=Checks|Report of Checks Issued|", "VIEWER="}));
        // ADMIN stays selected and its map is untouched.
        QCOMPARE(roleLabel(), QStringLiteral("ADMIN"));
    }

    void recodeRefused()
    {
        clickRole("CLERK");
        // VIEWER already exists, so the server refuses with one error; the grid, the label and the
        // table keep the old code.
        typeIntoGrid("viewer");
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QVERIFY2(TestSeams::calls().first().text.contains("violation of PRIMARY or UNIQUE KEY"),
                 qPrintable(TestSeams::calls().first().text));
        QCOMPARE(listedRoles(), (QStringList{"ADMIN", "CLERK", "VIEWER"}));
        QCOMPARE(roleLabel(), QStringLiteral("CLERK"));
        QCOMPARE(storedRoles(m_data->db()).size(), 3);
        QCOMPARE(storedRoles(m_data->db()).at(1), QStringLiteral("CLERK=Checks|Report of Checks Issued|"));
    }

    void deleteRole_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteRole()
    {
        QFETCH(bool, yes);
        clickRole("CLERK");
        clickMenu("Transactions");
        // The answer is queued before Ctrl+Delete asks its one question.
        ui::MessageBox::setNextAnswer(yes ? ui::MessageBox::Yes : ui::MessageBox::No);
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("question"));
        QCOMPARE(TestSeams::calls().first().text, QStringLiteral("Are you sure you want to delete this role?"));
        // No: the role, the selection and the Transactions ticks all stay.
        if (!yes) {
            QCOMPARE(listedRoles(), (QStringList{"ADMIN", "CLERK", "VIEWER"}));
            QCOMPARE(roleLabel(), QStringLiteral("CLERK"));
            QCOMPARE(listedEntries(), (QStringList{"[x] Checks", "Bank Transactions"}));
            QCOMPARE(storedRoles(m_data->db()).size(), 3);
            return;
        }
        // Yes: the row is deleted and no role is left selected, with an empty label, map and
        // ticks.
        QCOMPARE(listedRoles(), (QStringList{"ADMIN", "VIEWER"}));
        QCOMPARE(storedRoles(m_data->db()), (QStringList{"ADMIN=Users|map|-|", "VIEWER="}));
        QVERIFY(!m_window->roleSelected());
        QCOMPARE(roleLabel(), QString());
        QCOMPARE(m_window->roleMap(), QStringList());
        QCOMPARE(listedEntries(), (QStringList{"Checks", "Bank Transactions"}));

        // Save with no role selected writes a row with an empty code.
        toggle("Checks");
        save();
        // The empty code sorts first.
        QCOMPARE(storedRoles(m_data->db()), (QStringList{"=Checks|", "ADMIN=Users|map|-|", "VIEWER="}));
    }

    void lostConnectionShowsTheServerText()
    {
        // ADMIN already has "Users", so this unticks it.
        toggle("Users");
        // With the connection detached, Save fails and shows the server's text.
        m_data->db().detach();
        save();
        QCOMPARE(TestSeams::calls().size(), 1);
        QCOMPARE(TestSeams::calls().first().kind, QStringLiteral("error"));
        QVERIFY(!TestSeams::calls().first().text.isEmpty());
        // A new connection shows ADMIN's map unchanged.
        auto db = m_data->connect();
        QCOMPARE(storedRoles(*db).first(), QStringLiteral("ADMIN=Users|map|-|"));
    }
};

// QTEST_MAIN supplies main(); the .moc include serves the Q_OBJECT class declared in this file.
QTEST_MAIN(TestAdminSecMap)
#include "tst_admin_secmap.moc"
