/*
 * Turns a RowTableModel into CSV bytes. csvField renders one cell by its value type and column
 * kind, and quoted applies the CSV quoting rule to it. csvText joins the header line and the row
 * lines into UTF-8, and writeCsv saves that text through QSaveFile.
 */
#include "reports/ReportCsv.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "ui/RowTableModel.h"
#include <QDate>
#include <QSaveFile>
#include <QStringList>

namespace reports {

namespace {

// Only the first character is checked, and an empty text never counts as a formula.
bool startsLikeAFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
           || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

QString quoted(QString text)
{
    // Quoting runs after the apostrophe is added, so a text such as =a,b comes out as "'=a,b". A
    // quote inside the text is doubled, so a"b becomes "a""b".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

} // namespace

QString csvField(const ui::RowTableModel &model, int row, int column)
{
    const QVariant v = model.value(row, column);
    // Blank where the window is blank.
    if (v.isNull() || model.text(row, column).trimmed().isEmpty())
        return {};
    QString text;
    if (v.userType() == qMetaTypeId<core::Money>()) {
        text = v.value<core::Money>().toPlainString();
    } else if (v.userType() == QMetaType::QDate || v.userType() == QMetaType::QDateTime) {
        const QDate d = v.toDate();
        // A column the window shows with its time (the audit trail's moments) keeps the time.
        const bool withTime = v.userType() == QMetaType::QDateTime
            && model.column(column).format.contains(QLatin1String("hh"), Qt::CaseInsensitive);
        if (!d.isValid() || core::isZeroDate(d))
            text.clear();
        else if (withTime)
            text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        else
            text = d.toString(QStringLiteral("yyyy-MM-dd"));
    } else {
        text = v.toString();
        // Only Text columns get the apostrophe: -5 in a numeric column stays -5, while the text -5
        // in a Text column becomes '-5.
        if (model.column(column).kind == ui::RowTableModel::Kind::Text && startsLikeAFormula(text))
            text.prepend(QLatin1Char('\''));
    }
    return quoted(text);
}

QByteArray csvText(const ui::RowTableModel &model)
{
    QStringList lines;
    QStringList names;
    for (const auto &c : model.columns())
        names << quoted(c.name);
    lines << names.join(QLatin1Char(','));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < model.columnCount(); ++c)
            fields << csvField(model, r, c);
        lines << fields.join(QLatin1Char(','));
    }
    // An empty model still gives the header line followed by its line feed.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QString writeCsv(const ui::RowTableModel &model, const QString &path)
{
    QSaveFile file(path);
    // The checks short-circuit: a failed open skips the write, and a failed write skips commit, so
    // the file at path is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(csvText(model)) < 0 || !file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}

} // namespace reports
