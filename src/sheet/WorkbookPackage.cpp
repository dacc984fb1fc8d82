// The zip package of a workbook: reading its parts, writing the workbook parts back, and saving
// through a temporary file renamed over the target.
#include "sheet/WorkbookModel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <zip.h>
#include <cerrno>
#include <cstring>
#include <functional>

namespace sheet {

namespace {

QString zipError(zip_t *za)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(za)));
}

} // namespace

// --- relationships ----------------------------------------------------------------------------

std::vector<Rel> parseRels(const QByteArray &data, const QString &what)
{
    std::vector<Rel> rels;
    // A relationships part whose XML does not parse fails here, before any relationship is read.
    const xml::Node root = xml::parseDocument(data, what);
    // Only Relationship elements are taken, in the order they appear in the part.
    for (const auto &c : root.children)
        if (c.name == QStringLiteral("Relationship"))
            rels.push_back({c.attribute(QStringLiteral("Id")), c.attribute(QStringLiteral("Type")),
                            c.attribute(QStringLiteral("Target")), c.attribute(QStringLiteral("TargetMode"))});
    return rels;
}

QByteArray writeRelsPart(const std::vector<Rel> &rels)
{
    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.start("Relationships");
    w.attribute("xmlns", kPackageRelNs);
    w.endStart();
    for (const auto &r : rels) {
        w.start("Relationship");
        w.attribute("Id", r.id);
        w.attribute("Type", r.type);
        w.attribute("Target", r.target);
        // TargetMode is written only when set, so internal relationships carry just Id, Type and
        // Target.
        if (!r.mode.isEmpty())
            w.attribute("TargetMode", r.mode);
        w.endEmpty();
    }
    w.end("Relationships");
    return out;
}

// --- reading ---------------------------------------------------------------------------------------

void Workbook::Impl::load(const QString &path)
{
    int err = 0;
    // A failed open gives only an error code; it is turned into text through a temporary
    // zip_error_t.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw Error(QStringLiteral("Cannot open the workbook %1: %2").arg(QDir::toNativeSeparators(path), text));
    }
    // Every entry is read completely into memory; directory entries and entries whose stat gives
    // no name are skipped. partOrder keeps the archive's own order for saving.
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/'))
            continue;
        QByteArray data;
        zip_file_t *f = zip_fopen_index(za, i, 0);
        if (!f) {
            const QString text = zipError(za);
            // The archive is discarded without writing anything before the error is thrown.
            zip_discard(za);
            throw Error(QStringLiteral("Cannot read the workbook %1: %2").arg(QDir::toNativeSeparators(path), text));
        }
        char buf[65536];
        zip_int64_t n;
        // The loop stops at 0 for the end of the entry or at a negative count for an error, which
        // is checked only after the entry is closed.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(n));
        zip_fclose(f);
        if (n < 0) {
            const QString text = zipError(za);
            zip_discard(za);
            throw Error(QStringLiteral("Cannot read the workbook %1: %2").arg(QDir::toNativeSeparators(path), text));
        }
        parts[name] = data;
        partOrder.append(name);
    }
    zip_discard(za);

    // A taken part leaves parts and partOrder, so save rebuilds it from the model; whatever is
    // never taken is written back byte for byte. A part that is missing throws, naming the
    // workbook.
    auto take = [&](const QString &name) {
        auto it = parts.find(name);
        if (it == parts.end())
            throw Error(QStringLiteral("The workbook %1 lacks its part %2.").arg(QDir::toNativeSeparators(path), name));
        QByteArray data = std::move(it->second);
        parts.erase(it);
        partOrder.removeAll(name);
        return data;
    };

    const xml::Node types = xml::parseDocument(take(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
    for (const auto &c : types.children) {
        // Defaults are kept as whole nodes; overrides are keyed by part name without its leading
        // "/", the same form as the keys of parts.
        if (c.name == QStringLiteral("Default"))
            contentDefaults.push_back(c);
        else if (c.name == QStringLiteral("Override"))
            overrides[c.attribute(QStringLiteral("PartName")).mid(1)] = c.attribute(QStringLiteral("ContentType"));
    }
    // The root relationships are read here but not taken, so they are written back as read.
    const auto rootRels = parts.find(QStringLiteral("_rels/.rels"));
    if (rootRels == parts.end())
        throw Error(QStringLiteral("The workbook %1 lacks its part _rels/.rels.").arg(QDir::toNativeSeparators(path)));
    // With an empty source part the target resolves from the package root. The last officeDocument
    // relationship wins; with none, workbookPart keeps "xl/workbook.xml".
    for (const auto &r : parseRels(rootRels->second, rootRels->first))
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            workbookPart = resolveTarget(QString(), r.target);
    workbook = xml::parseDocument(take(workbookPart), workbookPart);
    // The workbook's relationships part must exist too, or take throws.
    rels = parseRels(take(relsPart()), relsPart());

    if (const xml::Node *pr = workbook.child(QStringLiteral("workbookPr"))) {
        const QString v = pr->attribute(QStringLiteral("date1904"));
        // Only "1" or "true" turn date1904 on; absent or anything else leaves it off.
        date1904 = v == QStringLiteral("1") || v == QStringLiteral("true");
    }
    if (xml::Node *views = workbook.child(QStringLiteral("bookViews")))
        if (xml::Node *view = views->child(QStringLiteral("workbookView")))
            activeTab = view->attribute(QStringLiteral("activeTab")).toInt();

    auto relById = [&](const QString &id) -> Rel * {
        for (auto &r : rels)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    // Each sheet entry becomes a SheetData holding the part's raw bytes unparsed. name and sheetId
    // are kept apart, r:id is dropped, because writeWorkbook gives out new ids, and every other
    // attribute is kept in order.
    if (xml::Node *sheetList = workbook.child(QStringLiteral("sheets"))) {
        for (const auto &s : sheetList->children) {
            auto d = std::make_unique<SheetData>();
            for (const auto &a : s.attributes) {
                if (a.first == QStringLiteral("name"))
                    d->name = a.second;
                else if (a.first == QStringLiteral("sheetId"))
                    d->sheetId = a.second.toInt();
                else if (a.first != QStringLiteral("r:id"))
                    d->sheetAttrs.append(a);
            }
            const Rel *rel = relById(s.attribute(QStringLiteral("r:id")));
            // A sheet whose relationship is missing or not of the worksheet type, such as a chart
            // sheet, stops the load.
            if (!rel || !rel->type.endsWith(QStringLiteral("/worksheet")))
                throw Error(QStringLiteral("The workbook %1 holds the sheet \"%2\", which is not a worksheet.")
                                .arg(QDir::toNativeSeparators(path), d->name));
            d->partName = resolveTarget(workbookPart, rel->target);
            d->raw = take(d->partName);
            // The sheet gets no book here; Workbook::open points it at its workbook. addSheet also
            // records its part name, its case-folded name and the highest sheetId.
            addSheet(int(sheets.size()), std::unique_ptr<Worksheet>(new Worksheet(nullptr, std::move(d))));
        }
    }
    // The relationships of the sheets are written from the sheets' list.
    rels.erase(std::remove_if(rels.begin(), rels.end(), [](const Rel &r) { return r.type.endsWith(QStringLiteral("/worksheet")); }),
               rels.end());
    // writeContentTypes adds an override for each sheet in the list, so the read overrides of
    // sheet parts are dropped.
    for (const QString &part : std::as_const(sheetParts))
        overrides.erase(part);
    // A workbook must hold at least one worksheet.
    if (sheets.empty())
        throw Error(QStringLiteral("The workbook %1 has no worksheet.").arg(QDir::toNativeSeparators(path)));

    if (xml::Node *defined = workbook.child(QStringLiteral("definedNames"))) {
        for (const auto &n : defined->children) {
            DefinedName dn;
            for (const auto &a : n.attributes) {
                if (a.first == QStringLiteral("name"))
                    dn.name = a.second;
                else if (a.first == QStringLiteral("localSheetId")) {
                    // localSheetId is kept as a pointer to the sheet rather than a number;
                    // writeWorkbook turns it back into the sheet's position, so the name follows
                    // its sheet when sheets move. An index outside the list leaves the name
                    // workbook-wide.
                    const int i = a.second.toInt();
                    dn.local = i >= 0 && i < int(sheets.size()) ? sheets[i].get() : nullptr;
                } else
                    dn.attrs.append(a);
            }
            // The formula text is kept exactly as read.
            dn.formula = n.text;
            names.push_back(dn);
        }
    }

    // A calculation chain lists formula cells by position; the spreadsheet program rebuilds it.
    for (auto it = rels.begin(); it != rels.end();) {
        // The calculation chain is dropped in every place that records it: its bytes, its order
        // entry, its content-type override and its relationship. erase returns the next iterator,
        // so the loop goes on without skipping.
        if (it->type.endsWith(QStringLiteral("/calcChain"))) {
            const QString part = resolveTarget(workbookPart, it->target);
            parts.erase(part);
            partOrder.removeAll(part);
            overrides.erase(part);
            it = rels.erase(it);
        } else {
            ++it;
        }
    }
    if (Rel *r = relOfType(kTypeStyles)) {
        const QString part = resolveTarget(workbookPart, r->target);
        // relOfType matches by the last word of the type, so the strict namespace is found as
        // well.
        styles.root = xml::parseDocument(take(part), part);
    }
    if (Rel *r = relOfType(kTypeSharedStrings)) {
        const QString part = resolveTarget(workbookPart, r->target);
        const xml::Node sst = xml::parseDocument(take(part), part);
        for (const auto &si : sst.children) {
            if (si.name != QStringLiteral("si"))
                continue;
            // Each entry keeps its position, so the string numbers in cells stay valid.
            const QString text = plainText(si);
            strings.plain.push_back(text);
            // An entry with formatted runs keeps its XML so the formatting survives a save; for
            // other entries the stored bytes stay empty.
            const bool rich = si.child(QStringLiteral("r")) != nullptr;
            QByteArray raw;
            if (rich)
                xml::Writer(raw).node(si);
            strings.rich.push_back(raw);
            // Only plain entries go into the lookup, and only the first of equal texts, so
            // Strings::add reuses a plain entry but never a formatted one.
            if (!rich && !strings.index.contains(text))
                strings.index.insert(text, int(strings.plain.size()) - 1);
        }
    }
    // The styles part is required; the check comes last, after the shared strings were read.
    if (styles.root.name.isEmpty())
        throw Error(QStringLiteral("The workbook %1 has no styles part.").arg(QDir::toNativeSeparators(path)));
}

void Workbook::Impl::create()
{
    // The root relationships are stored as a ready part, as if read from a file, so save writes
    // them with the other kept parts.
    parts[QStringLiteral("_rels/.rels")] = writeRelsPart({{QStringLiteral("rId1"), kTypeOfficeDocument, QStringLiteral("xl/workbook.xml"), {}}});
    partOrder.append(QStringLiteral("_rels/.rels"));
    contentDefaults = {
        xml::Node{QStringLiteral("Default"), {{QStringLiteral("Extension"), QStringLiteral("rels")}, {QStringLiteral("ContentType"), kCtRelationships}}, {}, {}},
        xml::Node{QStringLiteral("Default"), {{QStringLiteral("Extension"), QStringLiteral("xml")}, {QStringLiteral("ContentType"), QStringLiteral("application/xml")}}, {}, {}}};
    // There is no override for the sheet part; writeContentTypes adds one for each sheet.
    overrides[workbookPart] = kCtWorkbook;
    overrides[QStringLiteral("xl/styles.xml")] = kCtStyles;
    // calcPr fullCalcOnLoad makes the program calculate on opening, since formulas are written
    // without cached values.
    workbook = xml::parseDocument(
        QByteArrayLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/><calcPr fullCalcOnLoad=\"1\"/></workbook>"),
        QStringLiteral("workbook"));
    // The target "styles.xml" resolves against the folder of "xl/workbook.xml" to "xl/styles.xml",
    // the part named in the override above. No shared strings relationship is made here; save adds
    // one.
    rels.push_back({QStringLiteral("rId1"), kTypeStyles, QStringLiteral("styles.xml"), {}});
    // The smallest stylesheet used here: one font (Arial 10), the two fills "none" and "gray125",
    // one empty border, and style 0 in both xf lists with the style "Normal".
    styles.root = xml::parseDocument(
        QByteArrayLiteral("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
                          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                          "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
                          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                          "</styleSheet>"),
        QStringLiteral("styles"));
    auto d = std::make_unique<SheetData>();
    d->name = QStringLiteral("Sheet1");
    d->sheetId = 1;
    d->partName = QStringLiteral("xl/worksheets/sheet1.xml");
    // The sheet has no raw bytes, so it is marked parsed and nothing ever tries to parse it.
    d->parsed = true;
    d->rootAttrs = {{QStringLiteral("xmlns"), kMainNs}, {QStringLiteral("xmlns:r"), kRelNs}};
    d->head.push_back(xml::parseDocument(QByteArrayLiteral("<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"),
                                         QStringLiteral("sheet")));
    addSheet(0, std::unique_ptr<Worksheet>(new Worksheet(nullptr, std::move(d))));
}

// --- writing the workbook parts ----------------------------------------------------------------

QByteArray Workbook::Impl::writeWorkbook()
{
    // The stored workbook node stays as read; each save builds its output on a copy.
    xml::Node wb = workbook;
    xml::Node &views = ensureChild(wb.children, QStringLiteral("bookViews"), kWorkbookChildren);
    // A bookViews without any view gets one, so the active tab always has a place to go.
    if (views.children.empty())
        views.children.push_back(xml::Node{QStringLiteral("workbookView"), {}, {}, {}});
    xml::Node &view = views.children.front();
    view.setAttribute(QStringLiteral("activeTab"), QString::number(activeTab));
    // A firstSheet beyond the active tab is reset to 0.
    if (view.attribute(QStringLiteral("firstSheet")).toInt() > activeTab)
        view.setAttribute(QStringLiteral("firstSheet"), QStringLiteral("0"));

    xml::Node &list = ensureChild(wb.children, QStringLiteral("sheets"), kWorkbookChildren);
    // The sheet list is rebuilt from the model in the current order. The ids rIdSheet1, rIdSheet2,
    // ... must match those made by writeRels.
    list.children.clear();
    for (int i = 0; i < int(sheets.size()); ++i) {
        const SheetData &d = *sheets[i]->m_data;
        xml::Node s;
        s.name = QStringLiteral("sheet");
        s.attributes = {{QStringLiteral("name"), d.name}, {QStringLiteral("sheetId"), QString::number(d.sheetId)}};
        for (const auto &a : d.sheetAttrs)
            if (!(i == activeTab && a.first == QStringLiteral("state")))   // the active sheet is never hidden
                s.attributes.append(a);
        s.attributes.append({QStringLiteral("r:id"), QStringLiteral("rIdSheet%1").arg(i + 1)});
        list.children.push_back(s);
    }

    // definedNames is removed and rebuilt only when names exist, so an empty list writes no
    // element.
    removeChild(wb.children, QStringLiteral("definedNames"));
    QHash<const Worksheet *, int> positions;
    for (int i = 0; i < int(sheets.size()); ++i)
        positions.insert(sheets[i].get(), i);
    if (!names.empty()) {
        xml::Node &defined = ensureChild(wb.children, QStringLiteral("definedNames"), kWorkbookChildren);
        for (const auto &n : names) {
            xml::Node dn;
            dn.name = QStringLiteral("definedName");
            dn.attributes.append({QStringLiteral("name"), n.name});
            if (n.local)
                dn.attributes.append({QStringLiteral("localSheetId"), QString::number(positions.value(n.local))});
            dn.attributes.append(n.attrs);
            dn.text = n.formula;
            defined.children.push_back(dn);
        }
    }
    xml::Node &calc = ensureChild(wb.children, QStringLiteral("calcPr"), kWorkbookChildren);
    // The flag is set on every save, whatever the file held.
    calc.setAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));

    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.node(wb);
    return out;
}

QByteArray Workbook::Impl::writeRels()
{
    std::vector<Rel> all = rels;
    // The kept relationships come first, then one for each sheet in list order, with the same
    // rIdSheetN ids as writeWorkbook and targets relative to the workbook part.
    for (int i = 0; i < int(sheets.size()); ++i)
        all.push_back({QStringLiteral("rIdSheet%1").arg(i + 1), kTypeWorksheet, relativeTarget(workbookPart, sheets[i]->m_data->partName), {}});
    return writeRelsPart(all);
}

QByteArray Workbook::Impl::writeContentTypes()
{
    QByteArray out;
    xml::Writer w(out);
    w.declaration();
    w.start("Types");
    w.attribute("xmlns", QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    w.endStart();
    for (const auto &n : contentDefaults)
        w.node(n);
    std::map<QString, QString> all;
    // Merging into a std::map writes the overrides sorted by part name, with each sheet's entry
    // added or replaced.
    for (const auto &[part, type] : overrides)
        all[part] = type;
    for (const auto &s : sheets)
        all[s->m_data->partName] = kCtWorksheet;
    for (const auto &[part, type] : all) {
        w.start("Override");
        // The leading "/" removed on reading is put back here.
        w.attribute("PartName", u'/' + part);
        w.attribute("ContentType", type);
        w.endEmpty();
    }
    w.end("Types");
    return out;
}

// --- saving --------------------------------------------------------------------------------------

namespace {

// A part produced when the archive first asks for it (its size, then its bytes) and dropped
// once it is written: the archive takes the parts one after the other, so only one sheet's XML
// is held at a time. Knowing the size keeps the archive free of Zip64 extensions.
struct PartSource {
    // Builds the part's bytes; it runs only when the data is needed and not held.
    std::function<QByteArray()> produce;
    QByteArray data;
    // -1 until the part has been produced once; afterwards it stays known even when the data is
    // dropped.
    qsizetype size = -1;
    qsizetype offset = 0;
    // The error this source reports when the archive asks for it.
    zip_error_t error;

    void ensure()
    {
        // Produces when the size is still unknown or the bytes were dropped after a close. For a
        // 12000-byte sheet: a stat produces it and sets size 12000, the open then finds the bytes
        // held and does not produce again, and the close drops them.
        if (size < 0 || data.size() != size) {
            data = produce();
            size = data.size();
        }
    }
};

zip_int64_t partCallback(void *userdata, void *buf, zip_uint64_t len, zip_source_cmd_t cmd)
{
    // Answers libzip's source commands for one part; userdata is the PartSource registered in
    // save.
    auto *p = static_cast<PartSource *>(userdata);
    try {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Opening rewinds to the start and produces the bytes when they are not held.
            p->ensure();
            p->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Never copies more than is left, so the read at the end returns 0 and ends the part.
            const zip_uint64_t n = std::min<zip_uint64_t>(len, zip_uint64_t(p->data.size() - p->offset));
            std::memcpy(buf, p->data.constData() + p->offset, n);
            p->offset += qsizetype(n);
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            p->data = QByteArray();   // the size stays known
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(buf);
            // A stat may come before the open; producing here gives the size, and the bytes are
            // kept for the open that follows.
            if (p->size < 0)
                p->ensure();
            zip_stat_init(st);
            st->size = zip_uint64_t(p->size);
            st->valid |= ZIP_STAT_SIZE;
            // Each entry's time is the time of the save.
            st->mtime = time(nullptr);
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            // Copies the stored error into the buffer, in the form libzip asks for.
            return zip_error_to_data(&p->error, buf, len);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The commands named here are the ones handled above; any other ends in the default
            // branch with "operation not supported".
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&p->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (const std::exception &) {
        // An exception from a producer must not pass through the C library; it becomes an internal
        // error, so zip_close fails and save reports it.
        zip_error_set(&p->error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

} // namespace

void Workbook::save(const QString &path)
{
    const QFileInfo target(path);
    // The absolute path in native form, used in every message.
    const QString nativePath = QDir::toNativeSeparators(target.absoluteFilePath());
    // A hidden name of fixed length, so that a long output name still leaves room for it.
    const QString tmpPath = target.absolutePath() + QStringLiteral("/.~paytrove-%1.tmp")
                                                        .arg(QRandomGenerator::global()->generate64(), 0, 36);
    // Removes the temporary file and returns the Error for the caller to throw; the target is
    // never touched on this path.
    auto fail = [&](const QString &why) {
        QFile::remove(tmpPath);
        return Error(QStringLiteral("Cannot save the workbook %1: %2").arg(nativePath, why));
    };
    // A missing folder is reported with the system's text for ENOENT and the folder's path.
    if (!target.absoluteDir().exists())
        throw fail(QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(" (") +
                   QDir::toNativeSeparators(target.absolutePath()) + u')');

    // Parts the workbook relies on.
    if (!d->relOfType(kTypeSharedStrings)) {
        // A workbook without shared strings (one from create(), for instance) gets a relationship
        // and an override here, because writeStrings always produces the part. "sharedStrings.xml"
        // resolves against the workbook's folder.
        d->rels.push_back({d->newRelId(), kTypeSharedStrings, QStringLiteral("sharedStrings.xml"), {}});
        d->overrides[resolveTarget(d->workbookPart, QStringLiteral("sharedStrings.xml"))] = kCtSharedStrings;
    }
    // load refuses a workbook without styles and create adds them, so the styles relationship is
    // always found.
    const QString stylesPart = resolveTarget(d->workbookPart, d->relOfType(kTypeStyles)->target);
    const QString stringsPart = resolveTarget(d->workbookPart, d->relOfType(kTypeSharedStrings)->target);

    // The order of this list is the order of the archive: content types first, then the kept
    // relationship and document property parts, the workbook with its relationships, styles,
    // strings, sheets, and the remaining kept parts. Each lambda builds its part only when
    // zip_close asks for it.
    std::vector<std::pair<QString, std::function<QByteArray()>>> out;
    out.emplace_back(QStringLiteral("[Content_Types].xml"), [this] { return d->writeContentTypes(); });
    for (const QString &name : d->partOrder)
        if (name.startsWith(QStringLiteral("_rels/")) || name.startsWith(QStringLiteral("docProps/")))
            out.emplace_back(name, [this, name] { return d->parts.at(name); });
    out.emplace_back(d->workbookPart, [this] { return d->writeWorkbook(); });
    out.emplace_back(d->relsPart(), [this] { return d->writeRels(); });
    out.emplace_back(stylesPart, [this] { return d->writeStyles(); });
    out.emplace_back(stringsPart, [this] { return d->writeStrings(); });
    for (int i = 0; i < sheetCount(); ++i) {
        Worksheet *ws = d->sheets[i].get();
        // The active index is clamped once per sheet here, so at most one sheet is written as
        // active.
        const bool active = i == activeSheetIndex();
        out.emplace_back(ws->m_data->partName, [this, ws, active] { return d->writeSheet(*ws, active); });
    }
    for (const QString &name : d->partOrder)
        if (!name.startsWith(QStringLiteral("_rels/")) && !name.startsWith(QStringLiteral("docProps/")))
            out.emplace_back(name, [this, name] { return d->parts.at(name); });

    int err = 0;
    // ZIP_TRUNCATE empties any leftover file of the same name.
    zip_t *za = zip_open(QFile::encodeName(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw fail(text);
    }
    // The sources must outlive zip_close, which calls back into them; they are owned here.
    std::vector<std::unique_ptr<PartSource>> sources;
    for (auto &[name, produce] : out) {
        auto src = std::make_unique<PartSource>();
        src->produce = std::move(produce);
        zip_error_init(&src->error);
        zip_source_t *zs = zip_source_function(za, partCallback, src.get());
        // With ZIP_FL_OVERWRITE a name added twice replaces the earlier entry instead of failing.
        const zip_int64_t idx = zs ? zip_file_add(za, name.toUtf8().constData(), zs, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            // When zip_file_add fails the archive does not take the source, so it is freed here.
            if (zs)
                zip_source_free(zs);
            const QString text = zipError(za);
            zip_discard(za);
            throw fail(text);
        }
        // Deflate at level 1 trades size for speed.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        sources.push_back(std::move(src));
    }
    // All writing happens inside zip_close: each source is asked for its size and bytes now, so
    // the producers run here one after the other and hold one part at a time.
    if (zip_close(za) != 0) {
        const QString text = zipError(za);
        zip_discard(za);
        // Each source's error is finalised on both the failure and the success path.
        for (auto &s : sources)
            zip_error_fini(&s->error);
        throw fail(text);
    }
    for (auto &s : sources)
        zip_error_fini(&s->error);
    // The target is touched only after the complete archive is written; when the rename fails the
    // temporary file is removed and the target stays as it was.
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace sheet
