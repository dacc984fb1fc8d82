#pragma once
// The audit trail report without windows: the rows of AUDITLOG chosen by date range, server
// account, workstation, table and key, read over the caller's transaction; one line per changed
// column with the old and the new value side by side; its printed pages and its workbook.
#include "ui/RowTableModel.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace fb { class Transaction; }
namespace print { struct Report; }
namespace sheet { class Worksheet; }

namespace reports {

// Empty texts and invalid dates choose everything. Texts are compared trimmed, without regard to
// letter case; the key also finds the changes that name it as their check number (a check number
// gives every change of that check, its voucher's included).
struct AuditFilter {
    QDate from;
    QDate to;            // included
    QString user;
    QString workstation;
    QString table;
    QString key;
};

// One changed column: its value before and after ("" for a row that did not exist before or no
// longer exists); a NULL is shown as an empty value.
struct AuditChange {
    QString column;
    QString oldValue;
    QString newValue;
};

struct AuditEntry {
    qint64 seqNo = 0;
    QDateTime at;
    QString user, role, workstation, program, address, table, key, checkNum, kind;
    QList<AuditChange> changes;
};

// The rows in order of their numbers. fb::Error on failure.
QList<AuditEntry> readAuditTrail(fb::Transaction &tr, const AuditFilter &filter);

// The recorded values ("COLUMN=value" lines, escaped) paired by column, in the order recorded.
QList<AuditChange> pairAuditValues(const QString &oldValues, const QString &newValues);

// The report's table: No, Time, User, Role, Workstation, Table, Key, Change, Column, Old, New; one
// line per changed column (an entry without values has one line with empty value columns).
QList<ui::RowTableModel::Column> auditColumns();
void fillAuditModel(ui::RowTableModel &model, const QList<AuditEntry> &entries);

// "Audit trail, 03/01/2024 to 03/31/2024; table CHECKS; key 0001235"
QString auditHeading(const AuditFilter &filter);

// "Total: N change(s), M line(s)" of the rows shown, as the report and its workbook end.
QString auditTotal(const ui::RowTableModel &model);
// The printed report: landscape A4, the heading and "Page n of N" on every page.
print::Report auditReport(const ui::RowTableModel &model, const QString &header1, const QString &heading);

// The workbook sheet: the heading in A1, the column titles in row 3, the lines from row 4.
void writeAuditSheet(sheet::Worksheet &ws, const ui::RowTableModel &model, const QString &heading);

// "Audit Trail Mar 5 2024.xlsx"
QString auditOutputName(const QDate &day = QDate::currentDate());

} // namespace reports
