// The monthly inventory of check booklets.
#include "reports/MonthlyInventory.h"
#include "reports/catalogue/Entries.h"
#include "sheet/Workbook.h"

namespace reports::catalogue {

namespace {

Output runInventory(const Request &r)
{
    auto rows = std::make_shared<QList<InventoryRow>>();
    try {
        buildInventory(r.transaction(), r.period.year, r.period.month, *rows);
    } catch (const InventoryError &e) {
        fail(QString::fromStdString(e.what()));
    }
    Output out;
    out.rows = std::make_unique<ui::RowTableModel>(inventoryColumns());
    fillInventoryModel(*out.rows, *rows);
    out.fill = [rows](sheet::Workbook &book, const Progress &) {
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        book.setActiveSheet(ws.index());
        fillInventorySheet(ws, *rows);
    };
    return out;
}

} // namespace

Entry inventoryEntry()
{
    Entry e;
    e.name = QStringLiteral("inventory");
    e.title = QStringLiteral("Monthly Inventory");
    e.choices = {Choice::Month};
    e.templateName = kInventoryTemplate;
    e.templateMissing = kInventoryTemplateMissing;
    e.run = &runInventory;
    return e;
}

} // namespace reports::catalogue
