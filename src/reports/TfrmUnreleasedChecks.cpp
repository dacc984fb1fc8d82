/*
 * Lists one account's unreleased checks for a chosen month. makeReportFrame builds the selection
 * and record pages, and MonthSelection supplies the year, month and account lists.
 * btnRetrieveClick reads the checks in the window's transaction and, on success, stores them
 * together with the year, month and account. btnExportClick writes those stored values into the
 * template workbook, so the export matches the grid rather than the lists' current selection.
 */
#include "reports/TfrmUnreleasedChecks.h"
#include "data/Settings.h"
#include "reports/ReportParts.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Output.h"
#include "sheet/Workbook.h"
#include "ui/PageSwitcher.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>

namespace reports {

namespace {

namespace keys = data::settings;

} // namespace

TfrmUnreleasedChecks::TfrmUnreleasedChecks(fb::Database &db, QWidget *parent) : QWidget(parent), m_tr(db)
{
    const ReportFrame frame = makeReportFrame(this, QStringLiteral("Unreleased Checks"));
    resize(900, 560);
    // The pages are built from the frame's stacked widget, and the Export action goes onto the
    // toolbar of the record page.
    m_pages = std::make_unique<ui::ReportPages>(this, frame.layout, frame.stack, frame.selection, frame.record);
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("Export"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto *lists = new QHBoxLayout;
    // The year, month and account lists are placed into the `lists` row; the Retrieve button is
    // added beside them, pushed to the bottom by the stretch.
    m_select = std::make_unique<MonthSelection>(lists, ui::YearList::Mode::Scrolling);
    // After a reconnect the account list is reloaded and its saved position restored from
    // kUnreleasedAcct.
    ui::reloadAfterReconnect(this, [this] { ui::reloadAccountList(this, m_tr, m_select->account, &keys::kUnreleasedAcct); });
    ui::savePositionOnClick(m_select->year, keys::kUnreleasedYear);
    ui::savePositionOnClick(m_select->month, keys::kUnreleasedMonth);
    ui::savePositionOnClick(m_select->account, keys::kUnreleasedAcct);
    auto *btnRetrieve = new QPushButton(QStringLiteral("Retrieve"), frame.selection);
    btnRetrieve->setObjectName(QStringLiteral("btnRetrieve"));
    btnRetrieve->setAccessibleName(QStringLiteral("Retrieve"));
    auto *side = new QVBoxLayout;
    side->addStretch();
    side->addWidget(btnRetrieve);
    lists->addLayout(side);
    frame.selectionLayout->addLayout(lists);

    m_lblHeading = new QLabel(frame.record);
    m_lblHeading->setObjectName(QStringLiteral("lblHeading"));
    ui::describeValue(m_lblHeading, QStringLiteral("Heading"));
    ui::setHeadingFont(m_lblHeading);
    m_grid = new QTableView(frame.record);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Unreleased Checks"));
    m_rows = new ui::RowTableModel(unreleasedColumns(), this);
    ui::setUpListGrid(m_grid, m_rows);
    // These fields stay in the model but are hidden in the grid.
    for (const char *hidden : {"DVNum", "RespCenter", "ReleaseDate", "Status", "ReceivedBy"})
        m_grid->setColumnHidden(m_rows->columnIndex(QLatin1String(hidden)), true);
    frame.recordLayout->addWidget(m_lblHeading);
    frame.recordLayout->addWidget(m_grid);
    // The total label sits below the grid.
    m_lblTotal = addTotalRow(frame.recordLayout, frame.record);

    connect(btnRetrieve, &QPushButton::clicked, this, &TfrmUnreleasedChecks::btnRetrieveClick);
    connect(m_actExport, &QAction::triggered, this, &TfrmUnreleasedChecks::btnExportClick);
}

TfrmUnreleasedChecks::~TfrmUnreleasedChecks() = default;

void TfrmUnreleasedChecks::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The three keys let the lists come back at the rows saved by the clicks above.
void TfrmUnreleasedChecks::FormShow()
{
    m_select->fill(this, m_tr, keys::kUnreleasedYear, keys::kUnreleasedMonth, keys::kUnreleasedAcct);
}

void TfrmUnreleasedChecks::btnRetrieveClick()
{
    // An incomplete selection gives no value, and nothing is retrieved.
    const auto chosen = m_select->choice(this);
    if (!chosen)
        return;
    const int year = chosen->year;
    const int month = chosen->month;
    const ui::AccountLine line = ui::splitAccountLine(chosen->accountLine);
    CheckList checks;
    // If the transaction fails, the stored checks, period, account and grid keep their earlier
    // values.
    if (!ui::runTransaction(this, m_tr, [&] { checks = unreleasedChecks(m_tr, year, month, line); }))
        return;
    m_checks = checks;
    m_year = year;
    m_month = month;
    m_account = line;
    // The heading takes today's date in addition to the chosen year and month.
    m_lblHeading->setText(unreleasedHeading(year, month, QDate::currentDate()));
    fillUnreleasedModel(*m_rows, m_checks);
    m_lblTotal->setText(m_checks.total.toNumberString());
    m_pages->showRecord();
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmUnreleasedChecks::btnExportClick()
{
    const QString header1 = data::Settings::read(keys::kHeader1);
    // The error message names the expected template path in the platform's native separators. Only
    // the first sheet of the template is written.
    exportFromTemplate(this, kUnreleasedTemplate,
                       QStringLiteral("The system cannot find the file \"%1\".")
                           .arg(QDir::toNativeSeparators(QDir(sheet::templatesFolder()).filePath(kUnreleasedTemplate))),
                       unreleasedOutputName(m_year, m_month), [&](sheet::Workbook &book) {
                           writeUnreleasedSheet(book.sheet(0), m_checks, header1, m_year, m_month, m_account);
                       });
}

} // namespace reports
