/*
 * A window for one account's ADAs over a month or a date range. generate checks the month lists,
 * then reads the report and its signatory in one transaction. It keeps the results in m_report and
 * the treasurer members and shows them in the captions, grid, total and warning line. Printing and
 * export reuse that stored report together with a heading built from the captions, so they reflect
 * the last successful generate.
 */
#include "reports/TfrmAdaIssued.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace reports {

namespace {

namespace keys = data::settings;

// Builds an empty caption label, bold or plain; generate sets its text later.
QLabel *captionLabel(QWidget *parent, const QString &objectName, const QString &accessibleName, bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setAccessibleName(accessibleName);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

// m_tr is built on db before the body runs, so the selection lists can use it when the window is
// first shown.
TfrmAdaIssued::TfrmAdaIssued(fb::Database &db, QWidget *parent) : QWidget(parent), m_tr(db)
{
    const ReportFrame frame = makeReportFrame(this, QStringLiteral("Report of ADA Issued"));
    resize(900, 600);
    m_pages = std::make_unique<ui::ReportPages>(this, frame.layout, frame.stack, frame.selection, frame.record);
    m_actPrint = m_pages->addRecordAction(QStringLiteral("btnPrint"), QStringLiteral("Print"),
                                          style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auto *printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("mnuPrint"));
    QAction *legal = printMenu->addAction(QStringLiteral("Legal"));
    legal->setObjectName(QStringLiteral("Legal1"));
    QAction *a4 = printMenu->addAction(QStringLiteral("A4"));
    a4->setObjectName(QStringLiteral("A41"));
    m_actPrint->setMenu(printMenu);
    // InstantPopup makes a click on Print open the Legal/A4 menu at once, instead of triggering
    // the action.
    if (auto *button = qobject_cast<QToolButton *>(m_pages->toolBar()->widgetForAction(m_actPrint)))
        button->setPopupMode(QToolButton::InstantPopup);
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("Export"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton));

    // Selection page: the month lists with their "Generate", and a date range with its own.
    auto *lists = new QHBoxLayout;
    // The month lists share one row with the Generate button and the date range box that are added
    // to it further down.
    m_select = std::make_unique<MonthSelection>(lists, ui::YearList::Mode::Fixed);
    auto *btnGenerate = new QPushButton(QStringLiteral("Generate"), frame.selection);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    btnGenerate->setAccessibleName(QStringLiteral("Generate"));
    auto *range = new QGroupBox(QStringLiteral("Date Range"), frame.selection);
    range->setObjectName(QStringLiteral("grpRange"));
    m_dtpFrom = new QDateEdit(range);
    m_dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    m_dtpFrom->setAccessibleName(QStringLiteral("From"));
    m_dtpTo = new QDateEdit(range);
    m_dtpTo->setObjectName(QStringLiteral("dtpTo"));
    m_dtpTo->setAccessibleName(QStringLiteral("To"));
    // Both date boxes offer a calendar popup and show the date as month/day/year.
    for (QDateEdit *d : {m_dtpFrom, m_dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    auto *btnGenerateRange = new QPushButton(QStringLiteral("Generate"), range);
    btnGenerateRange->setObjectName(QStringLiteral("btnGenerateRange"));
    btnGenerateRange->setAccessibleName(QStringLiteral("Generate Date Range"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(new QLabel(QStringLiteral("From"), range), 0, 0);
    rangeLayout->addWidget(m_dtpFrom, 0, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("To"), range), 1, 0);
    rangeLayout->addWidget(m_dtpTo, 1, 1);
    rangeLayout->addWidget(btnGenerateRange, 2, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(btnGenerate);
    side->addWidget(range);
    side->addStretch();
    lists->addLayout(side);
    frame.selectionLayout->addLayout(lists);

    // Record page.
    m_lblPeriod = captionLabel(frame.record, QStringLiteral("lblPeriod"), QStringLiteral("Period"), true);
    m_lblAccount = captionLabel(frame.record, QStringLiteral("lblAccount"), QStringLiteral("Account"), true);
    m_lblDescription = captionLabel(frame.record, QStringLiteral("lblDescription"), QStringLiteral("Description"), false);
    auto *captions = new QHBoxLayout;
    for (QLabel *l : {m_lblPeriod, m_lblAccount, m_lblDescription})
        captions->addWidget(l);
    captions->addStretch();
    m_grid = new QTableView(frame.record);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("ADAs Issued"));
    m_rows = new ui::RowTableModel(adaIssuedColumns(), this);
    ui::setUpListGrid(m_grid, m_rows);
    // The Status column stays in the model but is hidden from the grid.
    m_grid->setColumnHidden(m_rows->columnIndex(QStringLiteral("Status")), true);
    frame.recordLayout->addLayout(captions);
    frame.recordLayout->addWidget(m_grid);
    m_lblTotal = addTotalRow(frame.recordLayout, frame.record);
    m_lblWarning = captionLabel(frame.record, QStringLiteral("lblWarning"), QStringLiteral("Missing numbers"), true);
    m_lblWarning->setWordWrap(true);
    // The warning text is drawn in red through the label's WindowText palette role.
    QPalette warn = m_lblWarning->palette();
    warn.setColor(QPalette::WindowText, Qt::red);
    m_lblWarning->setPalette(warn);
    frame.recordLayout->addWidget(m_lblWarning);

    // Generate without a range reports the chosen month; the range button passes its From and To
    // dates instead.
    connect(btnGenerate, &QPushButton::clicked, this, [this] { generate(std::nullopt); });
    connect(btnGenerateRange, &QPushButton::clicked, this,
            [this] { generate(ui::rangePeriod(m_dtpFrom->date(), m_dtpTo->date())); });
    connect(legal, &QAction::triggered, this, [this] { printReport(AdaIssuedPaper::Legal); });
    connect(a4, &QAction::triggered, this, [this] { printReport(AdaIssuedPaper::A4); });
    connect(m_actExport, &QAction::triggered, this, &TfrmAdaIssued::btnExportClick);
}

// The destructor is defined here, where ui::ReportPages is a complete type, so the unique_ptr
// member can delete it.
TfrmAdaIssued::~TfrmAdaIssued() = default;

void TfrmAdaIssued::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only a show requested by the program resets the dates and refills the lists.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAdaIssued::FormShow()
{
    const QDate today = QDate::currentDate();
    // For example, on the 15th of a month the range runs from the 1st to the 15th of that month.
    m_dtpFrom->setDate(QDate(today.year(), today.month(), 1));
    m_dtpTo->setDate(today);
    // The lists start from the keys of the Report of Checks Issued; this window never writes them
    // back.
    m_select->fill(this, m_tr, keys::kRciYear, keys::kRciMonth, keys::kRciAcct);
}

void TfrmAdaIssued::generate(const std::optional<ui::Period> &range)
{
    // An account must be chosen even for a date range, since the report covers one account.
    const auto chosen = m_select->choice(this);
    if (!chosen)
        return;
    // Equal dates pass this check and give a one-day range.
    if (range && range->from > range->to) {
        ui::MessageBox::error(this, QStringLiteral("The first day of the range is after its last day."));
        return;
    }
    const ui::Period period = range ? *range : ui::monthPeriod(chosen->year, chosen->month);
    AdaIssuedReport report;
    AdaIssuedHeading signatory;
    // The results land in locals first. The members change only after the transaction succeeds, so
    // a failure leaves the previous report and captions on screen.
    if (!ui::runTransaction(this, m_tr, [&] {
            report = generateAdaIssued(m_tr, period, ui::splitAccountLine(chosen->accountLine));
            readAdaIssuedSignatory(m_tr, signatory);
        }))
        return;
    m_report = report;
    m_treasurer = signatory.treasurer;
    m_treasurerDesignation = signatory.treasurerDesignation;
    m_lblPeriod->setText(period.caption);
    m_lblAccount->setText(chosen->accountLine);
    m_lblDescription->setText(m_report.description);
    fillAdaIssuedModel(*m_rows, m_report);
    m_lblTotal->setText(m_report.total.toNumberString());
    m_lblWarning->setText(adaMissingWarning(m_report));
    // The warning line is shown only when adaMissingWarning returns some text.
    m_lblWarning->setVisible(!m_lblWarning->text().isEmpty());
    m_pages->showRecord();
    // The first row becomes current only when one exists; an empty report shows an empty grid.
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

AdaIssuedHeading TfrmAdaIssued::heading() const
{
    // The heading is built fresh for each print or export. header1 is read from settings at that
    // moment, the period and account come from the captions of the last generate, and the
    // treasurer from its signatory read.
    AdaIssuedHeading h;
    h.header1 = data::Settings::read(keys::kHeader1);
    h.periodCaption = m_lblPeriod->text();
    h.accountCaption = m_lblAccount->text();
    h.treasurer = m_treasurer;
    h.treasurerDesignation = m_treasurerDesignation;
    return h;
}

void TfrmAdaIssued::printReport(AdaIssuedPaper paper)
{
    // Printing uses the stored m_report rather than reading again, so it matches the grid until
    // the next generate.
    const print::Report report = adaIssuedLayout(m_report, heading(), paper);
    print::PrintOutput::preview(print::layout(report), report.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), this);
}

void TfrmAdaIssued::btnExportClick()
{
    const AdaIssuedHeading h = heading();
    // h is captured by reference. fill runs inside exportFromTemplate before that call returns, so
    // h is still alive while it is used. The report is written into the template's "Sheet1".
    exportFromTemplate(this, kAdaIssuedTemplate, kAdaIssuedTemplateMissing, datedOutputName(QStringLiteral("ada issued")),
                       [&](sheet::Workbook &book) { writeAdaIssuedSheet(book.sheet(QStringLiteral("Sheet1")), m_report, h); });
}

} // namespace reports
