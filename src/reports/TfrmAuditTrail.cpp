/*
 * An audit trail viewer. The selection page collects a date range, user, workstation, table and
 * key. btnRetrieveClick checks the dates, reads the matching entries in one transaction and
 * remembers the filter it used. Printing and export reuse the rows already in the grid, with a
 * heading built from that remembered filter, so they stay consistent with what is shown.
 */
#include "reports/TfrmAuditTrail.h"
#include "data/AuditSchema.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "print/Report.h"
#include "reports/ReportParts.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/Validators.h"
#include "ui/WindowParts.h"
#include "core/Dates.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace reports {

// Shown when a From or To box that is not empty fails to parse as a date.
const QString TfrmAuditTrail::kBadDate = QStringLiteral("Please enter the dates as mm/dd/yyyy, or leave them empty.");

namespace {

// Adds a labelled line edit to the form; the caption also serves as its accessible name.
QLineEdit *field(QFormLayout *form, const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(caption);
    form->addRow(caption, edit);
    return edit;
}

} // namespace

TfrmAuditTrail::TfrmAuditTrail(fb::Database &db, QWidget *parent) : QWidget(parent), m_tr(db)
{
    const ReportFrame frame = makeReportFrame(this, QStringLiteral("Audit Trail"));
    resize(1100, 600);
    m_pages = std::make_unique<ui::ReportPages>(this, frame.layout, frame.stack, frame.selection, frame.record);
    QAction *print = m_pages->addRecordAction(QStringLiteral("btnPrint"), QStringLiteral("Print"),
                                              style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QAction *exportBook = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("Export"),
                                                   style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto *form = new QFormLayout;
    const QDate today = QDate::currentDate();
    m_from = field(form, QStringLiteral("From"), QStringLiteral("edtFrom"), frame.selection);
    m_to = field(form, QStringLiteral("To"), QStringLiteral("edtTo"), frame.selection);
    for (QLineEdit *d : {m_from, m_to})
        d->setValidator(new ui::DateTextValidator(d));
    // The default range runs from the 1st of the current month to today.
    m_from->setText(core::formatDateTime(QStringLiteral("mm/dd/yyyy"), QDate(today.year(), today.month(), 1)));
    m_to->setText(core::formatDateTime(QStringLiteral("mm/dd/yyyy"), today));
    m_user = field(form, QStringLiteral("User"), QStringLiteral("edtUser"), frame.selection);
    m_user->setValidator(new ui::UpperCaseValidator(m_user));
    m_workstation = field(form, QStringLiteral("Workstation"), QStringLiteral("edtWorkstation"), frame.selection);
    m_table = new QComboBox(frame.selection);
    m_table->setObjectName(QStringLiteral("cboTable"));
    m_table->setAccessibleName(QStringLiteral("Table"));
    // The first item is empty, so with no table chosen filter.table is an empty text.
    m_table->addItem(QString());
    for (const data::AuditedTable &t : data::auditedTables())
        m_table->addItem(t.name);
    form->addRow(QStringLiteral("Table"), m_table);
    m_key = field(form, QStringLiteral("Key"), QStringLiteral("edtKey"), frame.selection);
    auto *btnRetrieve = new QPushButton(QStringLiteral("Retrieve"), frame.selection);
    btnRetrieve->setObjectName(QStringLiteral("btnRetrieve"));
    btnRetrieve->setAccessibleName(QStringLiteral("Retrieve"));
    form->addRow(QString(), btnRetrieve);
    frame.selectionLayout->addLayout(form);
    frame.selectionLayout->addStretch();

    m_lblHeading = new QLabel(frame.record);
    m_lblHeading->setObjectName(QStringLiteral("lblHeading"));
    m_lblHeading->setAccessibleName(QStringLiteral("Heading"));
    ui::setHeadingFont(m_lblHeading);
    m_grid = new QTableView(frame.record);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Audit Trail"));
    m_rows = new ui::RowTableModel(auditColumns(), this);
    ui::setUpListGrid(m_grid, m_rows);
    frame.recordLayout->addWidget(m_lblHeading);
    frame.recordLayout->addWidget(m_grid);

    connect(btnRetrieve, &QPushButton::clicked, this, &TfrmAuditTrail::btnRetrieveClick);
    // Pressing Enter in the Key box retrieves, just as the button does.
    connect(m_key, &QLineEdit::returnPressed, this, &TfrmAuditTrail::btnRetrieveClick);
    connect(print, &QAction::triggered, this, &TfrmAuditTrail::btnPrintClick);
    connect(exportBook, &QAction::triggered, this, &TfrmAuditTrail::btnExportClick);
}

// The destructor is defined here so the unique_ptr member is deleted where its type is complete.
TfrmAuditTrail::~TfrmAuditTrail() = default;

void TfrmAuditTrail::btnRetrieveClick()
{
    AuditFilter filter;
    // Each pair binds a box to its filter date. An empty box is skipped and leaves that date as
    // AuditFilter sets it.
    for (auto [edit, date] : {std::pair{m_from, &filter.from}, std::pair{m_to, &filter.to}}) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            continue;
        *date = ui::parseDateText(text);
        // A bad date stops the retrieval, shows kBadDate and puts focus on the box with the bad
        // text.
        if (!date->isValid()) {
            ui::MessageBox::error(this, kBadDate);
            edit->setFocus();
            return;
        }
    }
    // The remaining boxes are passed exactly as typed, without trimming.
    filter.user = m_user->text();
    filter.workstation = m_workstation->text();
    filter.table = m_table->currentText();
    filter.key = m_key->text();
    QList<AuditEntry> entries;
    if (!ui::runTransaction(this, m_tr, [&] { entries = readAuditTrail(m_tr, filter); }))
        return;
    // m_filter changes only after a successful read, so the print and export headings always
    // describe the rows shown.
    m_filter = filter;
    m_lblHeading->setText(auditHeading(filter));
    fillAuditModel(*m_rows, entries);
    m_pages->showRecord();
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmAuditTrail::btnPrintClick()
{
    // Prints the rows already in the grid rather than reading the audit trail again.
    const print::Report report = auditReport(*m_rows, data::Settings::read(data::settings::kHeader1),
                                             auditHeading(m_filter));
    print::PrintOutput::preview(print::layout(report), report.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), this);
}

void TfrmAuditTrail::btnExportClick()
{
    // Export uses a new workbook rather than a template, and the audit sheet goes on its first
    // sheet.
    sheet::Workbook book;
    writeAuditSheet(book.sheet(0), *m_rows, auditHeading(m_filter));
    deliverWorkbook(this, book, auditOutputName());
}

} // namespace reports
