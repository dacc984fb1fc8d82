/*
 * Finds templates and output paths and hands a filled workbook to the user. deliverWorkbook saves
 * through sheet::saveOutput, which may change the file name, then opens the saved path in the
 * configured spreadsheet program.
 */
#include "reports/WorkbookDelivery.h"
#include "core/Dates.h"
#include "data/Settings.h"
#include "sheet/Output.h"
#include "sheet/SpreadsheetApp.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include <QDir>
#include <QFileInfo>

namespace reports {

QString existingTemplate(const QString &fileName)
{
    const QString path = QDir(sheet::templatesFolder()).filePath(fileName);
    // Gives an empty text instead of the path when there is no regular file, so a caller can test
    // isEmpty before loading.
    return QFileInfo(path).isFile() ? path : QString();
}

QString outputPath(const QString &fileName)
{
    return QDir(sheet::reportsFolder(data::Settings::read(data::settings::kReportsDir))).filePath(fileName);
}

QString datedOutputName(const QString &base, const QDate &day)
{
    return base + QLatin1Char(' ') + core::formatDateTime(QStringLiteral("mmm d yyyy"), day)
           + QStringLiteral(".xlsx");
}

QString deliverWorkbook(QWidget *parent, sheet::Workbook &book, const QString &fileName)
{
    sheet::SavedOutput saved;
    try {
        saved = sheet::saveOutput(book, outputPath(fileName));
    } catch (const sheet::Error &e) {
        ui::MessageBox::error(parent, e.message());
        // The empty path tells the caller nothing was saved; the error message has already been
        // shown.
        return {};
    }
    const bool opened = sheet::SpreadsheetApp::open(saved.path, data::Settings::read(data::settings::kSpreadsheet));
    if (!opened)
        ui::MessageBox::information(parent, saved.message() + QStringLiteral(" No spreadsheet program could open it."));
    else if (saved.diverted())
        ui::MessageBox::information(parent, saved.message());
    return saved.path;
}

} // namespace reports
