/*
 * Shows the withholding taxes for a month or a range of days. Button1Click and Button2Click each
 * build a TaxPeriod, and generate() reads withholdingReport for its from and to dates. On success
 * it keeps the report and period in m_report and m_period, which the grid, the totals row, the
 * print and the export all read. The totals row is built once in the constructor, with one label
 * per tax column plus a grand total, and showTotals refreshes it from m_report.
 */
#include "reports/TfrmWTax2.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "reports/ReportParts.h"
#include "reports/WithholdingPrint.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Output.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/ReportSelection.h"
#include "ui/PageSwitcher.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include "ui_TfrmWTax2.h"
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

namespace reports {

TfrmWTax2::TfrmWTax2(fb::Database &db, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmWTax2>()), m_tr(db)
{
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);

    m_pages = std::make_unique<ui::ReportPages>(this, m_ui->layMain, m_ui->PageControl1, m_ui->tsSelect,
                                                m_ui->tsRecord);
    m_actPrint = m_pages->addRecordAction(QStringLiteral("btnPrint"), QStringLiteral("&Print"));
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("&Export"));
    // The year list scrolls from the year stored under kStartYearWithholding.
    m_years = new ui::YearList(m_ui->lstYear, ui::YearList::Mode::Scrolling, data::settings::kStartYearWithholding);
    m_ui->lstMonth->addItems(ui::monthNames());
    ui::savePositionOnClick(m_ui->lstYear, data::settings::kWTaxYear);
    ui::savePositionOnClick(m_ui->lstMonth, data::settings::kWTaxMonth);

    m_rows = new ui::RowTableModel(withholdingColumns(), this);
    ui::setUpListGrid(m_ui->grdTax, m_rows);
    ui::setHeadingFont(m_ui->lblCaption);

    // The totals below the grid, as the print has them: each column's and the grand total.
    auto *totals = new QGridLayout;
    // The loop runs kTaxColumns + 1 times: each index below kTaxColumns is a tax column, and the
    // last index is the grand total. If kTaxColumns were 3, indexes 0 to 2 would be taxes and 3
    // the grand total. showTotals relies on m_totals keeping this order.
    for (int i = 0; i <= kTaxColumns; ++i) {
        const bool grand = i == kTaxColumns;
        const QString head = grand ? QStringLiteral("Grand total") : taxTypes().at(i);
        auto *caption = new QLabel(head, m_ui->tsRecord);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each column label is named "lblTotal" followed by that column's field name; the last
        // label is named lblGrandTotal.
        QLabel *figure = totalLabel(m_ui->tsRecord,
                                    grand ? QStringLiteral("lblGrandTotal") : QStringLiteral("lblTotal") + taxFieldNames().at(i),
                                    grand ? head : QStringLiteral("Total ") + head);
        totals->addWidget(caption, 0, i);
        totals->addWidget(figure, 1, i);
        m_totals.append(figure);
    }
    m_ui->layRecord->addLayout(totals);
    // Before any generation the labels show the totals of the default-constructed m_report.
    showTotals();

    connect(m_actPrint, &QAction::triggered, this, &TfrmWTax2::btnPrintClick);
    connect(m_actExport, &QAction::triggered, this, &TfrmWTax2::btnExportClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TfrmWTax2::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TfrmWTax2::Button2Click);
}

TfrmWTax2::~TfrmWTax2() = default;

void TfrmWTax2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmWTax2::FormShow()
{
    const QDate today = QDate::currentDate();
    m_ui->dtpFrom->setDate(QDate(today.year(), today.month(), 1));
    m_ui->dtpTo->setDate(today);
    m_years->fill(&data::settings::kWTaxYear);
    ui::restorePosition(m_ui->lstMonth, data::settings::kWTaxMonth);
}

void TfrmWTax2::Button1Click()
{
    const int year = m_years->selectedYear();
    const int month = m_ui->lstMonth->currentRow();
    // The month row is 0-based, so +1 gives the month number. Without a year or month selected
    // nothing happens.
    if (year > 0 && month >= 0)
        generate(taxMonthPeriod(year, month + 1));
}

void TfrmWTax2::Button2Click()
{
    generate(taxRangePeriod(m_ui->dtpFrom->date(), m_ui->dtpTo->date()));
}

void TfrmWTax2::generate(const TaxPeriod &period)
{
    TaxReport report;
    // If the transaction fails, the grid, totals, caption and stored period stay as they were.
    const bool ok = ui::runTransaction(this, m_tr, [&] { report = withholdingReport(m_tr, period.from, period.to); });
    if (!ok)
        return;
    m_report = report;
    m_period = period;
    fillWithholdingModel(*m_rows, m_report.rows);
    showTotals();
    // The columns are fitted only after the model has been refilled.
    ui::fitColumnsToContents(m_ui->grdTax);
    if (m_rows->rowCount() > 0)
        m_ui->grdTax->setCurrentIndex(m_rows->index(0, 0));
    m_ui->lblCaption->setText(period.caption());
    m_pages->showRecord();
}

void TfrmWTax2::showTotals()
{
    const TaxTotals totals = withholdingTotals(m_report.rows);
    // Each figure is trimmed of surrounding spaces before it is shown.
    for (int i = 0; i < kTaxColumns; ++i)
        m_totals[i]->setText(totals.columns[i].toNumberString().trimmed());
    m_totals[kTaxColumns]->setText(totals.grand.toNumberString().trimmed());
}

void TfrmWTax2::btnPrintClick()
{
    const print::Report r = withholdingPrintReport(m_report, m_period, data::Settings::read(data::settings::kHeader1),
                                                   data::Settings::read(data::settings::kHeader2));
    print::PrintOutput::preview(print::layout(r), r.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), this);
}

void TfrmWTax2::btnExportClick()
{
    // Unlike a plain-workbook export, this one needs the template and stops with a message when
    // the template is missing.
    const QString templatePath = existingTemplate(kWithholdingTemplate);
    if (templatePath.isEmpty()) {
        ui::MessageBox::error(this, QStringLiteral("The template \"%1\" was not found.")
                                        .arg(QDir(sheet::templatesFolder()).filePath(kWithholdingTemplate)));
        return;
    }
    try {
        sheet::Workbook book = sheet::Workbook::open(templatePath);
        // Only the template's active sheet is filled.
        fillWithholdingSheet(book.activeSheet(), m_report.rows, m_period);
        deliverWorkbook(this, book, withholdingOutputName(m_period));
    } catch (const sheet::Error &e) {
        ui::MessageBox::error(this, e.message());
    }
}

} // namespace reports
