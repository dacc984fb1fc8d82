#pragma once
// Checks for the report tests, and reading a report's saved workbook back through
// python3-openpyxl, as an office program would.
#include "WorkbookCheck.h"
#include "tst_release_fixture.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace reportstest {

// A check of the test account (releasetest::CheckRow) of that date and amount.
inline releasetest::CheckRow checkOn(const char *number, const QDate &date, const char *amount = "1500.00")
{
    releasetest::CheckRow c{QString::fromLatin1(number)};
    c.checkDate = date;
    c.amount = releasetest::pesos(amount);
    return c;
}

class OpenpyxlSheet {
public:
    OpenpyxlSheet(const QString &path, const QString &sheet)
    {
        m_dump = workbookcheck::openpyxlDump(path, &m_error);
        m_sheet = m_dump[QStringLiteral("data")][sheet].toObject();
    }
    bool ok() const { return !m_dump.isEmpty(); }
    const QString &error() const { return m_error; }

    // "type:value:edges" ("number:1500.0:LRTB", "empty::B"); "-" when openpyxl has no such cell.
    QString cell(const QString &ref) const
    {
        const QJsonObject c = m_sheet[QStringLiteral("cells")][ref].toObject();
        if (c.isEmpty())
            return QStringLiteral("-");
        return c[QStringLiteral("t")].toString() + QLatin1Char(':') + c[QStringLiteral("v")].toVariant().toString()
               + QLatin1Char(':') + c[QStringLiteral("border")].toString();
    }
    // The cells of a row from column A to the last column given, as cell() shows them, joined by "|".
    QString row(int row, QChar lastColumn) const
    {
        QStringList cells;
        for (QChar c = QLatin1Char('A'); c <= lastColumn; c = QChar(c.unicode() + 1))
            cells << cell(QString(c) + QString::number(row));
        return cells.join(QLatin1Char('|'));
    }
    QStringList merged() const
    {
        QStringList out;
        for (const auto &v : m_sheet[QStringLiteral("merged")].toArray())
            out << v.toString();
        return out;
    }

private:
    QJsonObject m_dump;
    QJsonObject m_sheet;
    QString m_error;
};

} // namespace reportstest
