#pragma once
#include <QString>
#include <functional>

namespace data {

// Brings a database up to date from the command line: the connection steps of the data module run
// as `passes` consecutive logins would run them, with the current settings file (upgrade level,
// BACKUPKEY). Three passes reach the full schema from the base tables: BOOKLETS.NEWFORMAT is
// added at the login after the one that creates BOOKLETS, and widened at the next. Throws fb::Error
// when the database cannot be opened or a pass fails.
void upgradeDatabase(const QString &name, const QString &user, const QString &password, int passes = 3);

// Brings a database to the full schema from a scratch settings file, so that the upgrade level
// recorded by this workstation skips nothing. Throws fb::Error.
void upgradeToFullSchema(const QString &name, const QString &user, const QString &password);

// Creates a demo database: the base tables, the full schema through the connection steps (run
// against a scratch settings file, so that this workstation's recorded level skips nothing) and
// the demo data. Refuses to overwrite an existing local file. Throws fb::Error.
void createDemoDatabase(const QString &name, const QString &user, const QString &password);

// Puts a database in secure mode (SecureMode.h), or brings a secure database's grants up to date.
// The account must be SYSDBA or the database's owner, and the database at the last schema step
// (an administrator's login, or paytrove-dbinit upgrade, brings it there). Throws fb::Error with
// what is wrong.
void secureDatabase(const QString &name, const QString &user, const QString &password);

// Creates a database with the base tables only (see createBaseDatabase). Throws fb::Error.
void createBaseDatabaseFile(const QString &name, const QString &user, const QString &password);

// Builds a new local database whole or not at all: build() makes it under a temporary name beside
// `name` (in the same folder) and closes every attachment; the file then takes its name. When
// build() throws, the temporary file is removed and nothing is left. An existing file is never
// touched. A name on a server (host:path) is built in place, the server owning its files.
// Throws fb::Error.
void buildDatabaseWhole(const QString &name, const std::function<void(const QString &path)> &build);

} // namespace data
