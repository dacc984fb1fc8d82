#pragma once
// Server accounts for the demo users, for tests that must write as the office's staff do (through
// the local server, not as SYSDBA). Each object creates three accounts on the server that
// scripts/test starts, with names unique to the test process (tests run in parallel and server
// accounts are global to the server), and drops them when destroyed.
//
//   ServerDatabase s(TestDatabase::FullSchema);
//   StaffAccounts staff;
//   staff.addProgramUsers(*s.connect());            // USERS rows with the demo roles
//   auto clerk = staff.connect(s.name(), StaffAccounts::Clerk);
//   // ... run the units on *clerk ...
#include "fb/Database.h"
#include <QString>
#include <memory>

class StaffAccounts {
public:
    enum Role { Treasurer, Clerk, Auditor };
    static constexpr Role kRoles[] = {Treasurer, Clerk, Auditor};

    StaffAccounts();
    ~StaffAccounts();
    StaffAccounts(const StaffAccounts &) = delete;
    StaffAccounts &operator=(const StaffAccounts &) = delete;

    // The server account ("PT" + 8 hex digits + T, C or A: 11 characters, within every users table).
    QString user(Role role) const { return m_users[role]; }
    QString password(Role role) const { return m_passwords[role]; }
    // The program role of the demo user ("ADMIN" for the treasurer, "CLERK", "VIEWER").
    static QString programRole(Role role);
    // "TREASURER", "CLERK", "AUDITOR": for messages.
    static QString roleName(Role role);

    // Adds the three USERS rows (and the demo ROLES rows the database lacks), committed.
    void addProgramUsers(fb::Database &db) const;
    // An attachment through the server as the account (with an SQL role when given).
    std::unique_ptr<fb::Database> connect(const QString &serverDatabaseName, Role role,
                                          const QString &sqlRole = {}) const;

private:
    QString m_users[3];
    QString m_passwords[3];
};
