// The audit trail: every recorded change in a range of days, optionally of one table or one key
// (a check number gives every change of that check).
#include "data/AuditSchema.h"
#include "data/Settings.h"
#include "print/Report.h"
#include "reports/AuditTrail.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

// Builds the filter from the request's period and options, then reads the matching entries in the
// request's transaction. The printed and workbook outputs both read back the table the output
// keeps.
Output runAudit(const Request &r)
{
    AuditFilter filter;
    filter.from = r.period.from;
    filter.to = r.period.to;
    // The name is trimmed and upper-cased before the check below. It therefore matches
    // auditedTables() only as the names appear in upper case. An absent option gives an empty
    // table.
    filter.table = r.options.value(QStringLiteral("table")).trimmed().toUpper();
    filter.key = r.options.value(QStringLiteral("key"));
    // Only a given --table is checked; an unknown name fails, quoting the option as typed and
    // listing the audited tables.
    if (r.options.contains(QStringLiteral("table"))) {
        QStringList names;
        for (const data::AuditedTable &t : data::auditedTables())
            names << t.name;
        if (!names.contains(filter.table))
            fail(QStringLiteral("--table: \"%1\" is not a table of the audit trail (%2)")
                     .arg(r.options.value(QStringLiteral("table")), names.join(QStringLiteral(", "))));
    }
    // A --key of spaces alone fails rather than filtering on a blank key; the key kept in the
    // filter is not trimmed.
    if (r.options.contains(QStringLiteral("key")) && filter.key.trimmed().isEmpty())
        fail(QStringLiteral("--key needs a key, such as a check number"));
    const QList<AuditEntry> entries = readAuditTrail(r.transaction(), filter);
    Output out = Output::table(auditColumns(), &fillAuditModel, entries);
    // The outputs are made from the run's own table, which the output keeps.
    const ui::RowTableModel *model = out.rows.get();
    const QString heading = auditHeading(filter);
    const QString header1 = data::Settings::read(data::settings::kHeader1);
    // Both lambdas hold a raw pointer to the table, valid only while out, which owns it, is alive;
    // the header and heading are read once, at run time.
    out.printed = [model, header1, heading] { return auditReport(*model, header1, heading); };
    out.fill = [model, heading](sheet::Workbook &wb, const Progress &) { writeAuditSheet(wb.sheet(0), *model, heading); };
    return out;
}

} // namespace

Entry auditEntry()
{
    return {.name = QStringLiteral("audit"),
            .title = QStringLiteral("Audit Trail"),
            .choices = {Choice::Range},
            .options = {{QStringLiteral("table"), QStringLiteral("TABLE"), QStringLiteral("audit: the changes of one table")},
                        {QStringLiteral("key"), QStringLiteral("KEY"),
                         QStringLiteral("audit: the changes of one row, or every change of a check by its number")}},
            .printed = true,
            .run = &runAudit,
            .ownWorkbook = true,
            .monthEnd = false};
}

} // namespace reports::catalogue
