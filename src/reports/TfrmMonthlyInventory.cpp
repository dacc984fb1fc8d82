/*
 * Runs the monthly inventory window on three pages: the year and month selection, the inventory
 * report, and an editor for the beginning quantities. Retrieve and Beginning both go through
 * chosenMonth, which stores the choice in m_year and m_month; the report heading, the export
 * caption and the save read those members. Retrieve keeps the rows and the checks in no booklet
 * for Export, which requires the template and fills its Sheet1. Save parses every typed quantity
 * before writing any, all in one transaction. The year and month positions are saved on click and
 * restored when the program shows the window.
 */
#include "reports/TfrmMonthlyInventory.h"
#include "reports/ReportParts.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include "ui_TfrmMonthlyInventory.h"
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>

namespace reports {

namespace {

using Kind = ui::RowTableModel::Kind;

template <typename T> QVariant optionalValue(const std::optional<T> &v)
{
    // An empty optional gives an invalid QVariant, so the cell stays blank instead of showing
    // zero.
    return v ? QVariant(qint64(*v)) : QVariant();
}

} // namespace

TfrmMonthlyInventory::TfrmMonthlyInventory(fb::Database &db, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmMonthlyInventory>()), m_tr(db)
{
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);

    QToolBar *bar = ui::newToolBar(this);
    QAction *close = ui::addToolAction(bar, ui::Tool::Close);
    m_actBack = ui::addToolAction(bar, ui::Tool::Back);
    m_actExport = ui::addToolAction(bar, QStringLiteral("btnExport"), QStringLiteral("&Export"));
    m_ui->layMain->insertWidget(0, bar);
    m_pages = std::make_unique<ui::PageSwitcher>(m_ui->PageControl1);
    // Close is on every page, Back only on the report and beginning pages, and Export only on the
    // report.
    m_pages->setActions(m_ui->tsSelect, {close});
    m_pages->setActions(m_ui->tsReport, {close, m_actBack, m_actExport});
    m_pages->setActions(m_ui->tsBeginning, {close, m_actBack});
    m_pages->show(m_ui->tsSelect);

    m_years = new ui::YearList(m_ui->lstYear, ui::YearList::Mode::Fixed);
    m_ui->lstMonth->addItems(ui::monthNames());
    // These positions are restored in FormShow when the window is next shown.
    ui::savePositionOnClick(m_ui->lstYear, data::settings::kMonthInvYear);
    ui::savePositionOnClick(m_ui->lstMonth, data::settings::kMonthInvMonth);

    using ui::gridColumn;
    m_inventory = new ui::RowTableModel(inventoryColumns(), this);
    ui::setUpListGrid(m_ui->grdInventory, m_inventory);

    // The quantities are typed as text and checked when saved.
    m_beginning = new ui::RowTableModel({gridColumn(QStringLiteral("Particulars"), 90),
                                         gridColumn(QStringLiteral("AcctNum"), 130),
                                         gridColumn(QStringLiteral("BeginRange"), 95, Kind::Number),
                                         gridColumn(QStringLiteral("BegQty"), 70, Kind::Number, true)},
                                        this);
    auto *grdBeginning = new QTableView(m_ui->tsBeginning);
    grdBeginning->setObjectName(QStringLiteral("grdBeginning"));
    grdBeginning->setAccessibleName(QStringLiteral("Beginning quantities"));
    ui::setUpListGrid(grdBeginning, m_beginning);
    // Single cells are selected so a quantity cell can be current and edited; any key typed starts
    // an edit.
    grdBeginning->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdBeginning->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The grid goes at position 1 of the page layout, after its first item.
    m_ui->layBeginning->insertWidget(1, grdBeginning);

    ui::setHeadingFont(m_ui->lblHeading);
    ui::setHeadingFont(m_ui->lblBeginning);

    // Under the inventory: its quantities summed, and the checks that no booklet covers.
    auto *totals = new QHBoxLayout;
    totals->addStretch();
    const std::pair<const char *, const char *> quantities[] = {{"BegQty", "Beginning quantity"},
                                                                {"RecvQty", "Quantity received"},
                                                                {"IssuedQty", "Quantity issued"},
                                                                {"EndQty", "Ending quantity"}};
    // One caption and one figure label per quantity; m_totals keeps this order, which
    // btnRetrieveClick's figures array must follow.
    for (const auto &[field, caption] : quantities) {
        totals->addWidget(new QLabel(QLatin1String(caption), m_ui->tsReport));
        QLabel *figure = totalLabel(m_ui->tsReport, QStringLiteral("lblTotal") + QLatin1String(field),
                                    QStringLiteral("Total ") + QString::fromLatin1(caption).toLower());
        totals->addWidget(figure);
        m_totals.append(figure);
    }
    m_ui->layReport->addLayout(totals);
    m_uncoveredCaption = new QLabel(m_ui->tsReport);
    m_uncoveredCaption->setObjectName(QStringLiteral("lblUncovered"));
    ui::describeValue(m_uncoveredCaption, QStringLiteral("Checks in no booklet"));
    m_ui->layReport->addWidget(m_uncoveredCaption);
    m_uncoveredList = new QListWidget(m_ui->tsReport);
    m_uncoveredList->setObjectName(QStringLiteral("lstUncovered"));
    m_uncoveredList->setAccessibleName(QStringLiteral("Checks in no booklet"));
    m_uncoveredList->setMaximumHeight(100);
    m_ui->layReport->addWidget(m_uncoveredList);

    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_actBack, &QAction::triggered, this, &TfrmMonthlyInventory::btnBackClick);
    connect(m_actExport, &QAction::triggered, this, &TfrmMonthlyInventory::btnExportClick);
    connect(m_ui->btnRetrieve, &QPushButton::clicked, this, &TfrmMonthlyInventory::btnRetrieveClick);
    connect(m_ui->btnBeginning, &QPushButton::clicked, this, &TfrmMonthlyInventory::btnBeginningClick);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &TfrmMonthlyInventory::btnSaveClick);
}

TfrmMonthlyInventory::~TfrmMonthlyInventory() = default;

void TfrmMonthlyInventory::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMonthlyInventory::FormShow()
{
    // The year list is filled and set to the position saved under its key; the month list is
    // restored the same way.
    m_years->fill(&data::settings::kMonthInvYear);
    ui::restorePosition(m_ui->lstMonth, data::settings::kMonthInvMonth);
}

bool TfrmMonthlyInventory::chosenMonth(int &year, int &month)
{
    year = m_years->selectedYear();
    // The row is zero-based, so no selection (-1) becomes 0 and fails the check, and row 0 becomes
    // January.
    month = m_ui->lstMonth->currentRow() + 1;
    if (year > 0 && month > 0)
        return true;
    ui::MessageBox::error(this, QStringLiteral("Choose a year and a month."));
    return false;
}

void TfrmMonthlyInventory::btnRetrieveClick()
{
    // The choice is written straight into m_year and m_month, which the heading, export and save
    // read later.
    if (!chosenMonth(m_year, m_month))
        return;
    // A failed build still shows the rows built before the failure.
    ui::runTransaction(this, m_tr, [&] { buildInventory(m_tr, m_year, m_month, m_rows, &m_uncovered); });
    // The grid, totals and list are refilled whatever runTransaction returned.
    fillInventoryModel(*m_inventory, m_rows);
    const InventoryTotals t = inventoryTotals(m_rows);
    const int figures[] = {t.begQty, t.recvQty, t.issuedQty, t.endQty};
    // The loop runs over the four total labels, matching the four figures.
    for (int i = 0; i < m_totals.size(); ++i)
        m_totals[i]->setText(QString::number(figures[i]));
    m_uncoveredCaption->setText(uncoveredCaption(m_uncovered));
    m_uncoveredList->clear();
    for (const UncoveredCheck &c : std::as_const(m_uncovered))
        m_uncoveredList->addItem(uncoveredLine(c));
    // The list hides when every check lies in a booklet; its caption is still set.
    m_uncoveredList->setVisible(!m_uncovered.isEmpty());
    m_ui->lblHeading->setText(ui::monthPeriod(m_year, m_month).caption);
    m_pages->show(m_ui->tsReport);
}

void TfrmMonthlyInventory::btnBeginningClick()
{
    if (!chosenMonth(m_year, m_month))
        return;
    // The rows are cleared first, so a failed read opens the page empty instead of with another
    // month's rows.
    m_beginningRows.clear();
    ui::runTransaction(this, m_tr, [&] { m_beginningRows = beginningRows(m_tr, m_year, m_month); });
    m_beginning->clear();
    for (const InventoryRow &r : std::as_const(m_beginningRows))
        m_beginning->appendRow({r.particulars, r.acctNum, optionalValue(r.beginRange),
                                r.begQty ? QVariant(QString::number(*r.begQty)) : QVariant()});
    m_ui->lblBeginning->setText(QStringLiteral("Beginning quantities, ") + ui::monthPeriod(m_year, m_month).caption);
    m_pages->show(m_ui->tsBeginning);
}

void TfrmMonthlyInventory::btnSaveClick()
{
    // The beginning grid is kept as no member and is found by its object name.
    auto *grid = findChild<QTableView *>(QStringLiteral("grdBeginning"));
    const QModelIndex at = grid->currentIndex();   // moving away stores an edit in progress
    grid->setCurrentIndex({});
    grid->setCurrentIndex(at);
    QList<InventoryRow> rows = m_beginningRows;
    const int qtyColumn = m_beginning->columnIndex(QStringLiteral("BegQty"));
    for (int i = 0; i < rows.size(); ++i) {
        const QString text = m_beginning->text(i, qtyColumn).trimmed();
        // The quantity is cleared first, so a blank cell saves the row with no quantity.
        rows[i].begQty.reset();
        if (text.isEmpty())
            continue;
        QString error;
        rows[i].begQty = beginningQuantity(text, &error);
        // At the first bad quantity the cursor moves to its cell, the message names the account
        // and booklet, and nothing is saved.
        if (!rows[i].begQty) {
            grid->setCurrentIndex(m_beginning->index(i, qtyColumn));
            ui::MessageBox::error(this, QStringLiteral("Account %1, booklet %2: %3")
                                            .arg(rows[i].acctNum)
                                            .arg(rows[i].firstNumber())
                                            .arg(error));
            return;
        }
    }
    // The rows are written only after every cell parsed, and m_beginningRows takes them only after
    // the save succeeds.
    if (!ui::runTransaction(this, m_tr, [&] { saveBeginning(m_tr, m_year, m_month, rows); }))
        return;
    m_beginningRows = rows;
    m_pages->show(m_ui->tsSelect);
}

void TfrmMonthlyInventory::btnBackClick()
{
    m_pages->show(m_ui->tsSelect);
}

void TfrmMonthlyInventory::btnExportClick()
{
    const QString templatePath = existingTemplate(kInventoryTemplate);
    // Unlike the other exports, a missing template stops the export with an error.
    if (templatePath.isEmpty()) {
        ui::MessageBox::error(this, kInventoryTemplateMissing);
        return;
    }
    try {
        sheet::Workbook book = sheet::Workbook::open(templatePath);
        sheet::Worksheet &ws = book.sheet(QStringLiteral("Sheet1"));
        // Sheet1 is made active so the saved workbook opens on the filled sheet.
        book.setActiveSheet(ws.index());
        fillInventorySheet(ws, m_rows, m_uncovered, ui::monthPeriod(m_year, m_month).caption);
        deliverWorkbook(this, book, datedOutputName(QStringLiteral("inventory")));
    } catch (const sheet::Error &e) {
        // A failure while opening, filling or delivering the workbook is reported, and nothing
        // further is done.
        ui::MessageBox::error(this, e.message());
    }
}

} // namespace reports
