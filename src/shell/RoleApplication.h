#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;
namespace data { class TDataModule1; }
namespace fb { class Transaction; }

// Roles decide which entries of the main menu a user sees. A role's map (ROLES.ROLEMAP) is a text of
// lines, each ended by CR LF: the caption of one entry of a top-level menu without its "&" markers
// ("Banks/Accounts", "Report of Checks Issued"), or "-" for a separator, in the order they were
// ticked. A caption matches a line when both are equal ignoring letter case; a line with a trailing
// blank does not match. The server administrator (user id "SYSDBA", any case) sees every entry.
namespace admin {

// What is read of a user's role at login.
struct UserRole {
    QString roleCode;    // USERS.ROLECODE, trimmed; empty when the user has no row
    QStringList map;     // the role's map split into lines; empty when the role has no row
};

// The caption an entry is known by in role maps: its text without "&"; "-" for a separator.
QString entryCaption(const QAction *entry);
// A stored map, trimmed, split into lines (at CR LF, CR or LF). An empty map has no lines.
QStringList splitRoleMap(const QString &stored);
// The stored form of a map: every line followed by CR LF.
QString joinRoleMap(const QStringList &lines);
// Whether a caption is one of the lines (whole lines, ignoring letter case).
bool mapHasLine(const QStringList &lines, const QString &caption);
bool isAdministrator(const QString &userId);

// Reads the role of the user and its map in the caller's transaction. A user without a role code
// gets an empty map. Throws fb::Error.
UserRole readUserRole(fb::Transaction &tr, const QString &userId);

// Shows exactly the entries of the menus (separators included) that the map lists, or every entry
// for the administrator. The top-level menus are left as they are, visible even when all their
// entries are hidden. "&" in the map's lines is ignored.
void gateMenu(const QList<QMenu *> &menus, const QString &userId, const QStringList &map);

// The role application after a login: reads the logged-in user's role and map in a transaction of
// its own on the data module's connection, records the role code in the login state and gates the
// menus. When the role cannot be read, the server's text is shown in an error box and the user gets
// no entries (the administrator still gets every entry): a failed read never leaves the entries of
// an earlier session, or of no role at all, open. Returns false after such a failure.
bool applyRole(data::TDataModule1 &dm, const QList<QMenu *> &menus, QWidget *parent);

} // namespace admin
