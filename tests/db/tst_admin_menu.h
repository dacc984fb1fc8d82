#pragma once
// A menu with the entries of the main window's full menu, for the role and security map tests.
#include "shell/RoleApplication.h"
#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QWidget>

// The full menu's entries, "-" for separators; the first word of each group is its menu.
inline const QList<QStringList> kFullMenuEntries = {
    {"File", "Banks/Accounts", "Check Booklets", "Responsibility Centers", "-", "Configuration",
     "Change Treasurer's Password", "User Admin", "Users", "Map", "-", "Database Backup",
     "Database Restore", "Audit Trail", "-", "E&xit"},
    {"Transactions", "Checks", "Bank Transactions"},
    {"Reports", "Report of Checks Issued", "Withholding Tax", "Release Report", "Unreleased Checks",
     "Accountable Forms Inventory", "Expenditures per Responsibility Center", "Bank Cash Book",
     "Check Register", "Monthly Inventory"},
    {"Help", "About"},
};

inline int fullMenuEntryCount()
{
    int n = 0;
    for (const QStringList &m : kFullMenuEntries)
        n += int(m.size()) - 1;
    return n;
}

// Separators are real separators without text.
class FullMenu {
public:
    FullMenu()
    {
        for (const QStringList &def : kFullMenuEntries) {
            auto *menu = new QMenu(def.first(), &m_owner);
            for (const QString &caption : def.mid(1)) {
                if (caption == QLatin1String("-"))
                    menu->addSeparator();
                else
                    menu->addAction(caption);
            }
            m_menus << menu;
        }
    }
    const QList<QMenu *> &menus() const { return m_menus; }
    // "Menu/entry" of every visible entry, separators as "Menu/-".
    QStringList visibleEntries() const
    {
        QStringList seen;
        for (QMenu *menu : m_menus)
            for (QAction *a : menu->actions())
                if (a->isVisible())
                    seen << menu->title() + QLatin1Char('/') + admin::entryCaption(a);
        return seen;
    }
    bool topLevelVisible() const
    {
        for (QMenu *menu : m_menus)
            if (!menu->menuAction()->isVisible())
                return false;
        return true;
    }

private:
    QWidget m_owner;
    QList<QMenu *> m_menus;
};
