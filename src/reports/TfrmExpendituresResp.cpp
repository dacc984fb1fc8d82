/*
 * Drives the Expenditures per Responsibility Center window from its designer form. The month, day
 * and range buttons each turn their input into a period, and retrieve reads that period's rows in
 * one transaction, keeps them with the period, fills the grid, heading and total, then lists the
 * groups the template has no row for. Export opens the template, or an empty workbook when it is
 * missing, fills the active sheet from m_rows and the period caption, warns about rows left out
 * and delivers the file. The rows and the period change together and only after a successful read.
 */
#include "reports/TfrmExpendituresResp.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Output.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include "ui_TfrmExpendituresResp.h"
#include <QDir>
#include <QShowEvent>

namespace reports {

TfrmExpendituresResp::TfrmExpendituresResp(fb::Database &db, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmExpendituresResp>()), m_tr(db)
{
    // The window flag makes it a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);

    m_pages = std::make_unique<ui::ReportPages>(this, m_ui->layMain, m_ui->PageControl1, m_ui->tsSelect,
                                                m_ui->tsReport);
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("&Export"));
    m_years = new ui::YearList(m_ui->lstYear, ui::YearList::Mode::Fixed);
    m_ui->lstMonth->addItems(ui::monthNames());

    m_model = new ui::RowTableModel(expenditureColumns(), this);
    ui::setUpListGrid(m_ui->grdExpenditures, m_model);
    ui::setHeadingFont(m_ui->lblHeading);
    ui::setTotalFont(m_ui->lblTotal);

    connect(m_actExport, &QAction::triggered, this, &TfrmExpendituresResp::btnExportClick);
    connect(m_ui->btnMonthRetrieve, &QPushButton::clicked, this, &TfrmExpendituresResp::btnMonthRetrieveClick);
    connect(m_ui->btnDailyRetrieve, &QPushButton::clicked, this, &TfrmExpendituresResp::btnDailyRetrieveClick);
    connect(m_ui->btnRangeRetrieve, &QPushButton::clicked, this, &TfrmExpendituresResp::btnRangeRetrieveClick);
}

TfrmExpendituresResp::~TfrmExpendituresResp() = default;

void TfrmExpendituresResp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, such as restoring a minimized window, do not reset the dates and
    // lists.
    if (!event->spontaneous())
        FormShow();
}

void TfrmExpendituresResp::FormShow()
{
    const QDate today = QDate::currentDate();
    m_ui->dtpDaily->setDate(today);
    // The range starts on the first of the current month and ends today.
    m_ui->dtpFrom->setDate(QDate(today.year(), today.month(), 1));
    m_ui->dtpTo->setDate(today);
    // Nothing is preselected: the user picks the month each time.
    m_years->fill();
    m_ui->lstYear->setCurrentRow(-1);
    m_ui->lstMonth->setCurrentRow(-1);
    m_pages->showSelection();
}

void TfrmExpendituresResp::btnMonthRetrieveClick()
{
    const int year = m_years->selectedYear();
    const int month = m_ui->lstMonth->currentRow();
    // A year of zero or less, or row -1, counts as nothing chosen.
    if (year <= 0 || month < 0) {
        ui::MessageBox::error(this, QStringLiteral("Choose a year and a month."));
        return;
    }
    // The list row is zero-based, so one is added: row 2 retrieves month 3.
    retrieve(ui::monthPeriod(year, month + 1));
}

void TfrmExpendituresResp::btnDailyRetrieveClick()
{
    retrieve(ui::dayPeriod(m_ui->dtpDaily->date()));
}

void TfrmExpendituresResp::btnRangeRetrieveClick()
{
    retrieve(ui::rangePeriod(m_ui->dtpFrom->date(), m_ui->dtpTo->date()));
}

void TfrmExpendituresResp::retrieve(const ui::Period &period)
{
    QList<ExpenditureRow> rows;
    // The rows are read into a local; on failure the previous rows, period and labels stay, and
    // the record page is not shown.
    if (!ui::runTransaction(this, m_tr, [&] { rows = expenditures(m_tr, period.from, period.to); }))
        return;
    m_rows = rows;
    fillExpenditureModel(*m_model, m_rows);
    if (m_model->rowCount() > 0)
        m_ui->grdExpenditures->setCurrentIndex(m_model->index(0, 0));
    m_ui->lblHeading->setText(period.caption);
    m_ui->lblTotal->setText(expenditureTotal(m_rows).toNumberString());
    // The period is kept with the rows so the exported caption always matches the exported rows.
    m_period = period;
    showGroupsWithoutRow();
    m_pages->showRecord();
}

// The groups that the template names in no row: the export adds them in its free rows, so that
// the workbook's total is the window's.
void TfrmExpendituresResp::showGroupsWithoutRow()
{
    m_ui->lblWithoutRow->clear();
    const QString templatePath = existingTemplate(kExpendituresTemplate);
    // Without a template there is nothing to compare; the label stays cleared and Export deals
    // with the missing file.
    if (templatePath.isEmpty())
        return;
    QList<ExpenditureRow> without;
    try {
        const sheet::Workbook book = sheet::Workbook::open(templatePath);
        without = expendituresWithoutKey(book.sheet(0), m_rows);
    } catch (const sheet::Error &) {
        return;   // the export reports what is wrong with the template
    }
    if (without.isEmpty())
        return;
    QStringList groups;
    for (const ExpenditureRow &row : without)
        groups << QStringLiteral("%1 (%2)").arg(expenditureKey(row),
                                                row.amount.value_or(core::Money()).toNumberString().trimmed());
    m_ui->lblWithoutRow->setText(QStringLiteral("Not named in the template, added to its free rows on export: ")
                                 + groups.join(QStringLiteral(", ")));
}

void TfrmExpendituresResp::btnExportClick()
{
    const QString templatePath = existingTemplate(kExpendituresTemplate);
    try {
        // Without the template the user gets an empty workbook, and is told why.
        sheet::Workbook book = templatePath.isEmpty() ? sheet::Workbook() : sheet::Workbook::open(templatePath);
        // The active sheet is filled, whichever sheet the template has active.
        const ExpendituresFill fill = fillExpendituresSheet(book.activeSheet(), m_rows, m_period.caption);
        if (!fill.leftOut.isEmpty())
            ui::MessageBox::warning(this, expendituresLeftOutMessage(fill));
        // An empty path from deliverWorkbook is taken below as nothing saved.
        const QString saved = deliverWorkbook(this, book, datedOutputName(QStringLiteral("exp")));
        // The note about the missing template is given only when a file was actually saved.
        if (templatePath.isEmpty() && !saved.isEmpty())
            ui::MessageBox::information(this, QStringLiteral("The template \"%1\" was not found: an empty workbook "
                                                             "was saved as %2.")
                                                  .arg(QDir(sheet::templatesFolder()).filePath(kExpendituresTemplate),
                                                       QDir::toNativeSeparators(saved)));
    } catch (const sheet::Error &e) {
        // A failure while opening, filling or delivering is reported here, and the workbook is
        // dropped.
        ui::MessageBox::error(this, e.message());
    }
}

} // namespace reports
