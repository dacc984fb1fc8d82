// The monthly inventory of check booklets.
#include "reports/MonthlyInventory.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runInventory(const Request &r)
{
    auto rows = std::make_shared<QList<InventoryRow>>();
    auto uncovered = std::make_shared<QList<UncoveredCheck>>();
    try {
        // Fills the shared lists; an InventoryError becomes a catalogue Error through fail, so
        // failureOf and the month-end run report it like any other failure.
        buildInventory(r.transaction(), r.period.year, r.period.month, *rows, uncovered.get());
    } catch (const InventoryError &e) {
        fail(QString::fromStdString(e.what()));
    }
    Output out = Output::table(inventoryColumns(), &fillInventoryModel, *rows);
    // Sheet1 is made the active sheet before it is filled, so the saved workbook opens on it.
    out.fill = [rows, uncovered, period = r.period.shown().caption](sheet::Workbook &book, const Progress &) {
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        book.setActiveSheet(ws.index());
        fillInventorySheet(ws, *rows, *uncovered, period);
    };
    return out;
}

} // namespace

Entry inventoryEntry()
{
    return {.name = QStringLiteral("inventory"),
            .title = QStringLiteral("Monthly Inventory"),
            .choices = {Choice::Month},
            .templateName = kInventoryTemplate,
            .templateMissing = kInventoryTemplateMissing,
            .run = &runInventory};
}

} // namespace reports::catalogue
