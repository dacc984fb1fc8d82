// Copying, renaming and deleting sheets, with the parts related to them.
#include "sheet/WorkbookModel.h"

namespace sheet {

// Gives the copied sheet its own relations part. Each internal target part is duplicated under a
// new name, along with that part's own relations part, and the relation is pointed at the
// duplicate while keeping its id. Returns without writing anything when the source sheet has no
// relations part.
void Workbook::Impl::copySheetRelations(const SheetData &from, SheetData &to)
{
    const auto it = parts.find(relsPathOf(from.partName));
    if (it == parts.end())
        return;
    // The whole list is parsed first, so the table check below can throw before any part has been
    // copied.
    std::vector<Rel> list = parseRels(it->second, it->first);
    // Tables and pivot tables carry names unique in the workbook: a copy would need new ones.
    for (const auto &r : list)
        if (r.type.endsWith(QStringLiteral("/table")) || r.type.endsWith(QStringLiteral("/pivotTable")))
            throw Error(QStringLiteral("The sheet \"%1\" holds a table and cannot be copied.").arg(from.name));
    // External relations point outside the package and are kept unchanged; so is a relation whose
    // target resolves to no stored part.
    for (auto &r : list) {
        if (r.mode == QStringLiteral("External"))
            continue;
        // Each sheet owns its printer settings, drawings and comments: the copy gets copies.
        const QString part = resolveTarget(from.partName, r.target);
        const auto source = parts.find(part);
        if (source == parts.end())
            continue;
        const QString copy = freePartName(part);
        parts[copy] = source->second;
        partOrder.append(copy);
        // The content type override goes with the part, so the duplicate is declared with the same
        // type.
        if (auto t = overrides.find(part); t != overrides.end())
            overrides[copy] = t->second;
        // Only one level is copied: the duplicated relations part is byte for byte the same, so
        // its targets still name the source's sub-parts.
        if (auto sub = parts.find(relsPathOf(part)); sub != parts.end()) {
            parts[relsPathOf(copy)] = sub->second;
            partOrder.append(relsPathOf(copy));
        }
        // Only the file name of the target changes and its folder prefix is kept. For example,
        // target "../drawings/drawing1.xml" with copy "xl/drawings/drawing2.xml" gives
        // "../drawings/drawing2.xml". With no slash, lastIndexOf gives -1, left(0) is empty, and
        // the target becomes the bare file name.
        const qsizetype slash = r.target.lastIndexOf(u'/');
        r.target = r.target.left(slash + 1) + copy.section(u'/', -1);
    }
    parts[relsPathOf(to.partName)] = writeRelsPart(list);
    partOrder.append(relsPathOf(to.partName));
}

// Erases the sheet's relations part and each internal part it targets, with their relations parts,
// order entries and overrides; parts named by those second-level relations stay.
void Workbook::Impl::removeSheetRelations(const SheetData &sd)
{
    const QString relsName = relsPathOf(sd.partName);
    const auto it = parts.find(relsName);
    if (it == parts.end())
        return;
    for (const auto &r : parseRels(it->second, relsName)) {
        if (r.mode == QStringLiteral("External"))
            continue;
        const QString part = resolveTarget(sd.partName, r.target);
        parts.erase(part);
        parts.erase(relsPathOf(part));
        partOrder.removeAll(part);
        partOrder.removeAll(relsPathOf(part));
        overrides.erase(part);
    }
    parts.erase(relsName);
    partOrder.removeAll(relsName);
}

Worksheet &Workbook::copySheet(int source, int position, const QString &newName)
{
    Worksheet &src = sheet(source);
    // Position sheetCount() appends at the end; the message shows the position counted from one.
    if (position < 0 || position > sheetCount())
        throw Error(QStringLiteral("A sheet cannot be placed at position %1.").arg(position + 1));
    // Passes -1 as the index, while renameSheet passes the index of the sheet being renamed.
    d->checkNewName(newName, -1);
    const SheetData &from = src.data();
    auto to = std::make_unique<SheetData>();
    to->name = newName;
    to->parsed = true;
    to->rootName = from.rootName;
    to->rootAttrs = from.rootAttrs;
    to->head = from.head;
    // A code name belongs to one sheet.
    for (auto &n : to->head)
        if (n.name == QStringLiteral("sheetPr"))
            n.removeAttribute(QStringLiteral("codeName"));
    to->tail = from.tail;
    to->rows = from.rows;
    to->crossSheetFormulas = from.crossSheetFormulas;
    to->sheetAttrs = from.sheetAttrs;
    // Dropping the state attribute means the copy takes the default visibility, whatever the
    // source's state was.
    to->sheetAttrs.removeIf([](const auto &a) { return a.first == QStringLiteral("state"); });
    to->sheetId = d->lastSheetId + 1;
    to->partName = d->freePartName(from.partName);

    // Formulas and names that name the source sheet name the copy.
    const QString oldName = from.name;
    // Names are matched without case; Keep leaves a reference untouched and Changed reports that
    // it was rewritten.
    auto retarget = [&](QString &sheet, Ref &) {
        if (sheet.compare(oldName, Qt::CaseInsensitive) != 0)
            return Visit::Keep;
        sheet = newName;
        return Visit::Changed;
    };
    // Cells are parsed only when the source has cross-sheet formulas, and only if the formula text
    // contains '!', since a reference to another sheet needs one. For a copy of "Data", a
    // reference to data!A1 is moved to the new name.
    if (to->crossSheetFormulas)
        for (auto &[r, row] : to->rows)
            for (auto &c : row.cells)
                if (c.kind == Cell::Kind::Formula && c.value.contains(u'!'))
                    c.value = formula::rewrite(c.value, retarget);
    // Called before the Worksheet exists; its table check throws before any part is copied or the
    // sheet is added.
    d->copySheetRelations(from, *to);
    // A copied sheet keeps its relationship ids (drawing, page setup) since its relations part
    // is a copy with the same ids.

    auto ws = std::unique_ptr<Worksheet>(new Worksheet(this, std::move(to)));
    Worksheet *copy = ws.get();
    // Copies are gathered apart, because appending to d->names while this loop walks it could
    // invalidate its iterators.
    std::vector<DefinedName> localNames;
    for (const auto &n : d->names)
        if (n.local == &src) {
            DefinedName c = n;
            c.local = copy;
            c.formula = formula::rewrite(n.formula, retarget);
            localNames.push_back(c);
        }
    d->names.insert(d->names.end(), localNames.begin(), localNames.end());
    d->addSheet(position, std::move(ws));
    // Keeps the same sheet active: inserting at or before the active index shifts it one place.
    // With active 2 and a copy placed at 1, active becomes 3.
    if (d->activeTab >= position)
        ++d->activeTab;
    return *copy;
}

void Workbook::renameSheet(int index, const QString &newName)
{
    Worksheet &ws = sheet(index);
    // The name is checked before any formula is rewritten, so a refused name changes nothing.
    d->checkNewName(newName, index);
    const QString oldName = ws.m_data->name;
    auto retarget = [&](QString &sheet, Ref &) {
        if (sheet.compare(oldName, Qt::CaseInsensitive) != 0)
            return Visit::Keep;
        sheet = newName;
        return Visit::Changed;
    };
    d->rewriteCrossSheet(retarget);
    // byName is keyed by case-folded names, so lookup ignores case. The old key is removed before
    // the new one is inserted, so a rename that changes only case still leaves an entry.
    d->byName.remove(oldName.toCaseFolded());
    d->byName.insert(newName.toCaseFolded(), &ws);
    ws.m_data->name = newName;
}

void Workbook::deleteSheet(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Sheet \"%1\" does not exist.").arg(name));
    deleteSheet(i);
}

void Workbook::deleteSheet(int index)
{
    Worksheet &ws = sheet(index);
    if (sheetCount() == 1)
        throw Error(QStringLiteral("The sheet \"%1\" cannot be deleted: a workbook keeps at least one sheet.").arg(ws.name()));
    const QString gone = ws.m_data->name;
    auto &names = d->names;
    // Defined names scoped to the deleted sheet are removed with it.
    names.erase(std::remove_if(names.begin(), names.end(), [&](const DefinedName &n) { return n.local == &ws; }), names.end());
    // References to the deleted sheet are marked Invalid instead of being kept.
    d->rewriteCrossSheet([&](QString &sheet, Ref &) {
        return sheet.compare(gone, Qt::CaseInsensitive) == 0 ? Visit::Invalid : Visit::Keep;
    }, &ws);
    d->removeSheetRelations(*ws.m_data);
    d->sheetParts.remove(ws.m_data->partName);
    d->overrides.erase(ws.m_data->partName);
    d->byName.remove(gone.toCaseFolded());
    // Erased last, after every use of ws and its data.
    d->sheets.erase(d->sheets.begin() + index);
    // With 4 sheets, active 3 and index 1 deleted, active becomes 2. Deleting the active last
    // sheet (3 of 4) also gives 2. Deleting the active index 1 of 3 keeps 1, which is now the next
    // sheet. std::max keeps index 0 from going negative.
    if (d->activeTab > index || d->activeTab >= sheetCount())
        d->activeTab = std::max(0, d->activeTab - 1);
}

} // namespace sheet
