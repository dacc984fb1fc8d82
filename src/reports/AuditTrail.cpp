/*
 * Reads the AUDITLOG rows that match a filter and splits each row's recorded old and new values
 * into per-column changes. It then shows them as grid rows, printed pages or a worksheet.
 * readAuditTrail yields the entries, and fillAuditModel flattens them into one model row per
 * changed column. auditReport, writeAuditSheet and auditTotal read only that model, so it must be
 * filled first. For the report, the model must also outlive the returned print::Report, whose row
 * filler refers to it.
 */
#include "reports/AuditTrail.h"
#include "core/Dates.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "print/Report.h"
#include "sheet/Workbook.h"
#include "reports/WorkbookDelivery.h"
#include "ui/WindowParts.h"
#include <QSet>
#include <algorithm>

namespace reports {

namespace {

// Undoes the recorded escaping: a backslash before n or r gives a line feed or a carriage return,
// and before any other character gives that character, so a doubled backslash gives one backslash.
// A backslash that ends the text is kept as it is.
QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += n;
    }
    return out;
}

// "COLUMN=value" lines: column and value; a bare "COLUMN" is a NULL (shown empty).
QList<QPair<QString, QString>> parseValues(const QString &text)
{
    QList<QPair<QString, QString>> values;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The split is at the first '=', so a value may itself contain '=': 'REMARKS=a=b' gives
        // REMARKS and 'a=b'. Only the value is unescaped, never the column name.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            values.append({line, QString()});
        else
            values.append({line.left(eq), unescape(line.mid(eq + 1))});
    }
    return values;
}

const QString kTimeFormat = QStringLiteral("mm/dd/yyyy hh:nn:ss");

ui::RowTableModel::Column timeColumn()
{
    auto c = ui::gridColumn(QStringLiteral("Time"), 130, ui::RowTableModel::Kind::Date);
    c.format = kTimeFormat;
    return c;
}

} // namespace

// Old values come first, in their recorded order, each with an empty new value. Each new value
// then fills the first entry with the same column, or is appended when none has it. Old lines A=1,
// B=2 and new lines B=3, C=4 give A (1, empty), B (2, 3), C (empty, 4).
QList<AuditChange> pairAuditValues(const QString &oldValues, const QString &newValues)
{
    QList<AuditChange> changes;
    for (const auto &[column, value] : parseValues(oldValues))
        changes.append({column, value, QString()});
    for (const auto &[column, value] : parseValues(newValues)) {
        auto it = std::find_if(changes.begin(), changes.end(), [&](const AuditChange &c) { return c.column == column; });
        if (it == changes.end())
            changes.append({column, QString(), value});
        else
            it->newValue = value;
    }
    return changes;
}

QList<AuditEntry> readAuditTrail(fb::Transaction &tr, const AuditFilter &filter)
{
    QStringList where;
    fb::Params params;
    // The from date counts from its own midnight. The to date is included whole by comparing below
    // midnight of the day after it.
    if (filter.from.isValid()) {
        where << QStringLiteral("LOGGEDAT >= ?");
        params << QDateTime(filter.from, QTime(0, 0));
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("LOGGEDAT < ?");
        params << QDateTime(filter.to.addDays(1), QTime(0, 0));
    }
    // Adds a condition only for a non-blank value and binds the trimmed, upper-cased value once
    // per placeholder. The key condition has two placeholders, so a key of ' 0001235 ' binds
    // '0001235' twice and matches either the row key or the check number.
    const auto text = [&](const QString &value, const QString &condition) {
        if (value.trimmed().isEmpty())
            return;
        where << condition;
        for (qsizetype n = condition.count(QLatin1Char('?')); n > 0; --n)
            params << value.trimmed().toUpper();
    };
    text(filter.user, QStringLiteral("UPPER(DBUSER) = ?"));
    text(filter.workstation, QStringLiteral("UPPER(WORKSTATION) = ?"));
    text(filter.table, QStringLiteral("TABLENAME = ?"));
    text(filter.key, QStringLiteral("(UPPER(ROWKEY) = ? OR UPPER(CHECKNUM) = ?)"));
    // Only the fixed condition texts enter the statement, joined by AND; every filter value is
    // bound as a parameter. With no filter there is no WHERE clause, and the whole log is read.
    fb::Query q(tr,
                QStringLiteral("SELECT SEQNO, LOGGEDAT, DBUSER, DBROLE, WORKSTATION, PROGRAM, ADDRESS, TABLENAME, "
                               "ROWKEY, CHECKNUM, CHANGEKIND, OLDVALUES, NEWVALUES FROM AUDITLOG%1 ORDER BY SEQNO")
                    .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                params);
    QList<AuditEntry> entries;
    while (q.next()) {
        AuditEntry e;
        e.seqNo = q[0].toInt64();
        e.at = q[1].toDateTime();
        e.user = q[2].toString();
        e.role = q[3].toString();
        e.workstation = q[4].toString();
        e.program = q[5].toString();
        e.address = q[6].toString();
        e.table = q[7].toString();
        e.key = q[8].toString();
        e.checkNum = q[9].toString();
        e.kind = q[10].toString();
        e.changes = pairAuditValues(q[11].rawText(), q[12].rawText());
        entries.append(e);
    }
    return entries;
}

QList<ui::RowTableModel::Column> auditColumns()
{
    using ui::gridColumn;
    using Kind = ui::RowTableModel::Kind;
    return {gridColumn(QStringLiteral("No"), 60, Kind::Number),
            timeColumn(),
            gridColumn(QStringLiteral("User"), 90),
            gridColumn(QStringLiteral("Role"), 90),
            gridColumn(QStringLiteral("Workstation"), 110),
            gridColumn(QStringLiteral("Table"), 100),
            gridColumn(QStringLiteral("Key"), 110),
            gridColumn(QStringLiteral("Change"), 60),
            gridColumn(QStringLiteral("Column"), 100),
            gridColumn(QStringLiteral("Old"), 200),
            gridColumn(QStringLiteral("New"), 200)};
}

// Each entry's eight leading values (No through Change) are repeated on every line of its changes,
// so all lines of one entry share its sequence number, which auditTotal relies on. An entry
// without changes adds a single row of those eight values only.
void fillAuditModel(ui::RowTableModel &model, const QList<AuditEntry> &entries)
{
    model.clear();
    for (const AuditEntry &e : entries) {
        const QVariantList head = {e.seqNo, e.at, e.user, e.role, e.workstation, e.table, e.key, e.kind};
        if (e.changes.isEmpty()) {
            model.appendRow(head);
            continue;
        }
        for (const AuditChange &c : e.changes)
            model.appendRow(head + QVariantList{c.column, c.oldValue, c.newValue});
    }
}

QString auditHeading(const AuditFilter &filter)
{
    QString h = QStringLiteral("Audit trail");
    const auto date = [](const QDate &d) { return core::formatDateTime(QStringLiteral("mm/dd/yyyy"), d); };
    if (filter.from.isValid() && filter.to.isValid())
        h += QStringLiteral(", %1 to %2").arg(date(filter.from), date(filter.to));
    else if (filter.from.isValid())
        h += QStringLiteral(", from %1").arg(date(filter.from));
    else if (filter.to.isValid())
        h += QStringLiteral(", up to %1").arg(date(filter.to));
    const auto add = [&h](const char *what, const QString &value) {
        if (!value.trimmed().isEmpty())
            h += QStringLiteral("; %1 %2").arg(QLatin1String(what), value.trimmed());
    };
    add("user", filter.user);
    add("workstation", filter.workstation);
    add("table", filter.table.toUpper());
    add("key", filter.key);
    return h;
}

// The count of changes (rows of the trail) and of lines (a change has a line per column).
QString auditTotal(const ui::RowTableModel &model)
{
    // Distinct values in the No column count the changes, while the model's rows count the lines.
    // Two entries, one with three changed columns and one with none, give 2 change(s), 4 line(s).
    QSet<qint64> changes;
    for (int row = 0; row < model.rowCount(); ++row)
        changes.insert(model.value(row, 0).toLongLong());
    return QStringLiteral("Total: %1 change(s), %2 line(s)").arg(changes.size()).arg(model.rowCount());
}

print::Report auditReport(const ui::RowTableModel &model, const QString &header1, const QString &heading)
{
    using print::arialFont;
    // Widths in millimetres across the 277 mm between the margins of a landscape A4 page.
    static const qreal widths[] = {12, 28, 20, 18, 26, 22, 24, 14, 24, 44, 45};
    // The widths above add up to exactly this: 12 + 28 + 20 + 18 + 26 + 22 + 24 + 14 + 24 + 44 +
    // 45 = 277, so the last column ends at the right margin.
    constexpr qreal width = 277;
    print::Report r;
    r.title = QStringLiteral("Audit Trail");
    r.unit = print::Unit::Millimetre;
    r.paper = QPageSize(QPageSize::A4);
    r.orientation = QPageLayout::Landscape;
    r.margins = QMarginsF(10, 10, 10, 10);
    // Fitted labels, the column titles on every page, "Page n of N" at every foot, and the count
    // never alone on the last page.
    print::useReportKit(r);

    r.pageHeader.height = 13;
    r.pageHeader.add(print::Item::label(header1, {0, 0, width, 5}, arialFont(10, true))).name = QStringLiteral("header1");
    r.pageHeader.add(print::Item::label(heading, {0, 6, width, 5}, arialFont(9))).name = QStringLiteral("heading");

    r.columnHeader.height = 6;
    qreal x = 0;
    // Each title is 1 mm narrower than its slot, leaving a gap before the next column. A column
    // without a title shows its name instead.
    for (int c = 0; c < model.columnCount(); ++c) {
        const auto &col = model.column(c);
        r.columnHeader.add(print::Item::label(col.title.isEmpty() ? col.name : col.title, {x, 0.5, widths[c] - 1, 4},
                                              arialFont(7, true))).name = QStringLiteral("title.") + col.name;
        x += widths[c];
    }
    r.columnHeader.add(print::Item::line({0, 5.5}, {width, 5.5}));

    r.detail.height = 4;
    x = 0;
    // The detail labels are named after the model's columns so that fillRow can find each one by
    // name and set its caption for the row being printed.
    for (int c = 0; c < model.columnCount(); ++c) {
        print::Item &item = r.detail.add(print::Item::label({}, {x, 0.2, widths[c] - 1, 3.6}, arialFont(7)));
        item.name = model.column(c).name;
        item.wordWrap = true;   // values are read whole, never cut
        x += widths[c];
    }
    r.rowCount = model.rowCount();
    r.fillRow = [&model](int row, print::Band &band) {
        for (int c = 0; c < model.columnCount(); ++c)
            band.item(model.column(c).name)->caption = model.text(row, c);
    };

    r.summary.height = 8;
    r.summary.add(print::Item::line({0, 0.5}, {width, 0.5}));
    // The row count and the total are both taken when the layout is built, so rows added to the
    // model afterwards are neither printed nor counted.
    r.summary.add(print::Item::label(auditTotal(model), {0, 2, 120, 5}, arialFont(8, true))).name = QStringLiteral("total");
    return r;
}

void writeAuditSheet(sheet::Worksheet &ws, const ui::RowTableModel &model, const QString &heading)
{
    ws.setText(1, 1, heading);
    static const double widths[] = {8, 19, 12, 12, 16, 14, 16, 9, 14, 40, 40};
    for (int c = 0; c < model.columnCount(); ++c) {
        const auto &col = model.column(c);
        ws.setText(3, c + 1, col.title.isEmpty() ? col.name : col.title);
        ws.setColumnWidth(c + 1, widths[c]);
    }
    // Only the No column is written as a number; every other column is written as the model's
    // display text, the time included. With 10 lines the rows run from 4 to 13, row 14 stays blank
    // and the total goes to row 15.
    for (int r = 0; r < model.rowCount(); ++r) {
        ws.setNumber(r + 4, 1, model.value(r, 0).toLongLong());
        for (int c = 1; c < model.columnCount(); ++c)
            ws.setText(r + 4, c + 1, model.text(r, c));
    }
    // The printed report's count, after a blank row.
    ws.setText(model.rowCount() + 5, 1, auditTotal(model));
}

QString auditOutputName(const QDate &day)
{
    return datedOutputName(QStringLiteral("Audit Trail"), day);
}

} // namespace reports
