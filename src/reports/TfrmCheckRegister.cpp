/*
 * Builds the Check Register window on a selection page and a record page, with Export shown on the
 * record page. The month selection fills its year, month and account lists from the saved settings
 * keys when the program shows the window. Generate reads the chosen month, account and date basis
 * in one transaction, keeps the result in m_register, and fills the captions, grid and total from
 * it. Export writes m_register and the captions shown into the template's Sheet1, so it always
 * reflects the last successful Generate, not the lists' current choice.
 */
#include "reports/TfrmCheckRegister.h"
#include "data/Settings.h"
#include "reports/ReportParts.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>

namespace reports {

namespace {

namespace keys = data::settings;

} // namespace

TfrmCheckRegister::TfrmCheckRegister(fb::Database &db, QWidget *parent) : QWidget(parent), m_tr(db)
{
    const ReportFrame frame = makeReportFrame(this, QStringLiteral("Check Register"));
    resize(820, 560);
    m_pages = std::make_unique<ui::ReportPages>(this, frame.layout, frame.stack, frame.selection, frame.record);
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("Export"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto *lists = new QHBoxLayout;
    m_select = std::make_unique<MonthSelection>(lists, ui::YearList::Mode::Fixed);
    // After a reconnect the account list is refilled through this window's transaction, with the
    // same account settings key that FormShow passes to fill.
    ui::reloadAfterReconnect(this, [this] { ui::reloadAccountList(this, m_tr, m_select->account, &keys::kRciAcct); });
    auto *basedOn = new QGroupBox(QStringLiteral("Based on"), frame.selection);
    basedOn->setObjectName(QStringLiteral("grpBasedOn"));
    m_rbCheckDate = new QRadioButton(QStringLiteral("Check Date"), basedOn);
    m_rbCheckDate->setObjectName(QStringLiteral("rbCheckDate"));
    // Both radio buttons share one parent, so Qt keeps them exclusive; Check Date starts checked,
    // so the register uses check dates unless Release Date is picked.
    m_rbCheckDate->setChecked(true);
    m_rbReleaseDate = new QRadioButton(QStringLiteral("Release Date"), basedOn);
    m_rbReleaseDate->setObjectName(QStringLiteral("rbReleaseDate"));
    auto *basedOnLayout = new QVBoxLayout(basedOn);
    basedOnLayout->addWidget(m_rbCheckDate);
    basedOnLayout->addWidget(m_rbReleaseDate);
    auto *btnGenerate = new QPushButton(QStringLiteral("Generate"), frame.selection);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    btnGenerate->setAccessibleName(QStringLiteral("Generate"));
    auto *side = new QVBoxLayout;
    side->addWidget(basedOn);
    side->addWidget(btnGenerate);
    side->addStretch();
    lists->addLayout(side);
    frame.selectionLayout->addLayout(lists);

    m_lblPeriod = new QLabel(frame.record);
    m_lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    ui::describeValue(m_lblPeriod, QStringLiteral("Period"));
    m_lblAccount = new QLabel(frame.record);
    m_lblAccount->setObjectName(QStringLiteral("lblAccount"));
    ui::describeValue(m_lblAccount, QStringLiteral("Account"));
    auto *captions = new QHBoxLayout;
    for (QLabel *l : {m_lblPeriod, m_lblAccount}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        captions->addWidget(l);
    }
    captions->addStretch();
    m_grid = new QTableView(frame.record);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Check Register"));
    m_rows = new ui::RowTableModel(registerColumns(), this);
    ui::setUpListGrid(m_grid, m_rows);
    // These columns stay in the model and are only hidden in the grid.
    for (const char *hidden : {"Particulars", "DVNum", "RespCenter", "ReleaseDate", "Status"})
        m_grid->setColumnHidden(m_rows->columnIndex(QLatin1String(hidden)), true);
    frame.recordLayout->addLayout(captions);
    frame.recordLayout->addWidget(m_grid);
    // The total label starts empty and is set by each Generate.
    m_lblTotal = addTotalRow(frame.recordLayout, frame.record);

    connect(btnGenerate, &QPushButton::clicked, this, &TfrmCheckRegister::btnGenerateClick);
    connect(m_actExport, &QAction::triggered, this, &TfrmCheckRegister::btnExportClick);
}

TfrmCheckRegister::~TfrmCheckRegister() = default;

void TfrmCheckRegister::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only show events the program sends refill the lists; spontaneous ones from the window
    // system, such as restoring a minimized window, keep the user's current choice.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCheckRegister::FormShow()
{
    m_select->fill(this, m_tr, keys::kRciYear, keys::kRciMonth, keys::kRciAcct);
}

void TfrmCheckRegister::btnGenerateClick()
{
    const auto chosen = m_select->choice(this);
    // An empty choice ends the click and leaves the shown register, captions and export as they
    // were.
    if (!chosen)
        return;
    const ui::Period period = ui::monthPeriod(chosen->year, chosen->month);
    const DateBasis basis = m_rbReleaseDate->isChecked() ? DateBasis::ReleaseDate : DateBasis::CheckDate;
    CheckList reg;
    // The register is built into a local and copied to m_register only after runTransaction
    // reports success, so a failed read keeps the previous register and what Export writes.
    if (!ui::runTransaction(this, m_tr, [&] {
            reg = generateCheckRegister(m_tr, period, ui::splitAccountLine(chosen->accountLine), basis);
        }))
        return;
    m_register = reg;
    m_lblPeriod->setText(period.caption);
    m_lblAccount->setText(chosen->accountLine);
    fillRegisterModel(*m_rows, m_register);
    m_lblTotal->setText(m_register.total.toNumberString());
    m_pages->showRecord();
    // With no checks in the month there is no row to select, so the cursor is set only when a row
    // exists.
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmCheckRegister::btnExportClick()
{
    // The captions come from the labels, set with m_register, so the exported heading matches the
    // exported rows even if the lists changed since.
    const QString caption = m_lblAccount->text();
    const QString period = m_lblPeriod->text();
    exportFromTemplate(this, kCheckRegisterTemplate, kCheckRegisterTemplateMissing,
                       datedOutputName(QStringLiteral("check register")), [&](sheet::Workbook &book) {
                           writeCheckRegisterSheet(book.sheet(QStringLiteral("Sheet1")), m_register, caption, period);
                       });
}

} // namespace reports
