/*
 * Turns a role's stored menu map into menu visibility. The user's role code and map are read from
 * USERS and ROLES, the map text is split into lines, and each entry of each top-level menu stays
 * visible only when its caption appears among those lines, ignoring case. applyRole runs the read
 * in a transaction of its own and falls back to an empty role when the read fails.
 */
#include "shell/RoleApplication.h"
#include "core/Text.h"
#include "data/TDataModule1.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/RunTransaction.h"
#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace admin {

namespace {

QString withoutMarkers(QString text)
{
    // Removes every "&", so "E&xit" becomes "Exit"; a doubled "&&" disappears completely as well.
    return text.remove(QLatin1Char('&'));
}

} // namespace

QString entryCaption(const QAction *entry)
{
    return entry->isSeparator() ? QStringLiteral("-") : withoutMarkers(entry->text());
}

QStringList splitRoleMap(const QString &stored)
{
    // Trimming first means a final CR LF leaves no empty last line: "A\r\nB\r\n" becomes ["A",
    // "B"].
    const QString text = core::trimmed(stored);
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString joinRoleMap(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool mapHasLine(const QStringList &lines, const QString &caption)
{
    return lines.contains(caption, Qt::CaseInsensitive);
}

bool isAdministrator(const QString &userId)
{
    return core::upperCased(userId) == QLatin1String("SYSDBA");
}

UserRole readUserRole(fb::Transaction &tr, const QString &userId)
{
    UserRole role;
    QList<fb::Value> row;
    // When the user has no row, roleCode stays empty and the map query below is skipped.
    if (fb::selectOne(tr, QStringLiteral("SELECT ROLECODE FROM USERS WHERE USERID = ?"), {userId}, row))
        role.roleCode = row.at(0).toString();
    // No role code, no map: a role row with an empty code gives nothing to users without a role.
    if (!role.roleCode.isEmpty()
        && fb::selectOne(tr, QStringLiteral("SELECT ROLEMAP FROM ROLES WHERE ROLECODE = ?"),
                         {role.roleCode}, row))
        role.map = splitRoleMap(row.at(0).toString());
    return role;
}

void gateMenu(const QList<QMenu *> &menus, const QString &userId, const QStringList &map)
{
    const bool all = isAdministrator(userId);
    QStringList lines;
    // Markers are removed from the map lines too, so a line "&Banks" matches the caption "Banks".
    for (const QString &line : map)
        lines << withoutMarkers(line);
    for (const QMenu *menu : menus)
        for (QAction *entry : menu->actions())
            entry->setVisible(all || mapHasLine(lines, entryCaption(entry)));
}

bool applyRole(data::TDataModule1 &dm, const QList<QMenu *> &menus, QWidget *parent)
{
    fb::Transaction tr(dm.IBDatabase1());
    UserRole role;
    const bool read = ui::runTransaction(parent, tr, [&] { role = readUserRole(tr, dm.userId()); });
    // The role is reset on failure, so the role code is cleared and only the administrator keeps
    // any entries.
    if (!read)
        role = {};
    dm.loginState().roleCode = role.roleCode;
    gateMenu(menus, dm.userId(), role.map);
    return read;
}

} // namespace admin
