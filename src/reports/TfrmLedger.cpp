/*
 * Builds the Bank Cash Book window: the selection page lists the bank accounts, filled when the
 * program shows the window and again after a reconnect. Double-clicking an account builds its cash
 * book in one transaction, keeps it in m_book and fills the grid and the debit, credit and balance
 * totals. Print and Export both use m_book with heading(), which joins two header settings with
 * the account caption shown, so both reflect the last book shown. A delegate colours the rows
 * whose hidden Type column holds "T".
 */
#include "reports/TfrmLedger.h"
#include "core/Dates.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "reports/ReportParts.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

namespace reports {

namespace {

namespace keys = data::settings;

// One name for the Type column, used both to hide it and by the delegate to read it.
const QString kType = QStringLiteral("Type");

// Bank-transaction rows in maroon on light grey; white text while selected in the focused grid.
class LedgerGridDelegate : public QStyledItemDelegate {
public:
    // The delegate only points at the model; the model is owned by the window and the delegate by
    // the grid.
    LedgerGridDelegate(const ui::RowTableModel *rows, QObject *parent) : QStyledItemDelegate(parent), m_rows(rows) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The Type column is hidden in the grid but still in the model, so each row's type is read
        // from there.
        if (m_rows->text(index.row(), kType) != QLatin1String("T"))
            return;
        const bool selected = option->state & QStyle::State_Selected;
        const bool focused = option->widget && option->widget->hasFocus();
        const QColor text = selected && focused ? QColor(Qt::white) : QColor(128, 0, 0);
        // Selected in a grid without focus, or not selected, the row paints light grey with maroon
        // text, and the selected state is dropped so the default highlight does not cover the
        // grey; only a selected row in the focused grid keeps the highlight, with white text.
        if (!(selected && focused)) {
            option->backgroundBrush = QColor(Qt::lightGray);
            option->state &= ~QStyle::State_Selected;
        }
        option->palette.setColor(QPalette::Text, text);
        // Both colours are set so the text keeps its colour whether the row is painted selected or
        // not.
        option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    const ui::RowTableModel *m_rows;
};

} // namespace

TfrmLedger::TfrmLedger(fb::Database &db, QWidget *parent) : QWidget(parent), m_tr(db)
{
    const ReportFrame frame = makeReportFrame(this, QStringLiteral("Bank Cash Book"));
    resize(860, 560);
    m_pages = std::make_unique<ui::ReportPages>(this, frame.layout, frame.stack, frame.selection, frame.record);
    m_actPrint = m_pages->addRecordAction(QStringLiteral("btnPrint"), QStringLiteral("Print"),
                                          style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("Export"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton));

    m_lstAccount = captionedList(frame.selectionLayout, QStringLiteral("Bank Account"), QStringLiteral("lstAccount"));

    m_lblAccount = new QLabel(frame.record);
    m_lblAccount->setObjectName(QStringLiteral("lblAccount"));
    ui::describeValue(m_lblAccount, QStringLiteral("Account"));
    ui::setHeadingFont(m_lblAccount);
    m_grid = new QTableView(frame.record);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Cash Book"));
    m_rows = new ui::RowTableModel(cashBookColumns(), this);
    ui::setUpListGrid(m_grid, m_rows);
    m_grid->setColumnHidden(m_rows->columnIndex(QStringLiteral("CheckNum")), true);
    m_grid->setColumnHidden(m_rows->columnIndex(kType), true);
    // Particulars takes the spare width and the last section does not stretch, so Debit, Credit
    // and Balance keep their set widths and the totals below stay under them.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(m_rows->columnIndex(QStringLiteral("Particulars")),
                                                     QHeaderView::Stretch);
    // The scroll bar is always shown so the space reserved for it under the totals always matches.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setItemDelegate(new LedgerGridDelegate(m_rows, m_grid));

    // The totals stand under the Debit, Credit and Balance columns, the grid's last three.
    m_lblDebit = totalLabel(frame.record, QStringLiteral("lblDebit"), QStringLiteral("Total Debit"));
    m_lblCredit = totalLabel(frame.record, QStringLiteral("lblCredit"), QStringLiteral("Total Credit"));
    m_lblBalance = totalLabel(frame.record, QStringLiteral("lblBalance"), QStringLiteral("Ending Balance"));
    // Each total label gets the Balance column's width.
    const int amountWidth = m_rows->column(m_rows->columnIndex(QStringLiteral("Balance"))).width;
    auto *totals = new QHBoxLayout;
    // Without spacing the three labels sit side by side like the grid's adjacent columns.
    totals->setSpacing(0);
    totals->addStretch();
    for (QLabel *l : {m_lblDebit, m_lblCredit, m_lblBalance}) {
        l->setFixedWidth(amountWidth);
        totals->addWidget(l);
    }
    // The spacing equals the scroll bar's width plus the grid's frame on both sides, so the Ending
    // Balance label ends where the Balance column ends.
    totals->addSpacing(m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth());
    frame.recordLayout->addWidget(m_lblAccount);
    frame.recordLayout->addWidget(m_grid);
    frame.recordLayout->addLayout(totals);

    connect(m_lstAccount, &QListWidget::itemDoubleClicked, this, &TfrmLedger::lstAccountDblClick);
    connect(m_actPrint, &QAction::triggered, this, &TfrmLedger::btnPrintClick);
    connect(m_actExport, &QAction::triggered, this, &TfrmLedger::btnExportClick);
    ui::reloadAfterReconnect(this, [this] { ui::reloadAccountList(this, m_tr, m_lstAccount); });
}

TfrmLedger::~TfrmLedger() = default;

void TfrmLedger::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmLedger::FormShow()
{
    QStringList accounts;
    // If reading the accounts fails the list keeps its previous items.
    if (!ui::runTransaction(this, m_tr, [&] { accounts = ui::accountLines(m_tr); }))
        return;
    m_lstAccount->clear();
    m_lstAccount->addItems(accounts);
    // The first account is selected but nothing is built until an account is double-clicked.
    if (m_lstAccount->count() > 0)
        m_lstAccount->setCurrentRow(0);
}

// A book that cannot be read is not shown: the error is reported and the selection page stays.
void TfrmLedger::lstAccountDblClick()
{
    const QListWidgetItem *account = m_lstAccount->currentItem();
    if (!account)
        return;
    const ui::AccountLine line = ui::splitAccountLine(account->text());
    CashBook book;
    // The book is built into a local and copied to m_book only on success, so Print and Export
    // keep the previous book after a failure.
    if (!ui::runTransaction(this, m_tr, [&] { book = buildCashBook(m_tr, line.bankCode, line.acctNum); }))
        return;
    m_book = book;
    m_lblAccount->setText(account->text());
    fillCashBookModel(*m_rows, m_book);
    m_lblDebit->setText(m_book.totalDebit.toNumberString());
    m_lblCredit->setText(m_book.totalCredit.toNumberString());
    m_lblBalance->setText(m_book.endingBalance.toNumberString());
    m_pages->showRecord();
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

CashBookHeading TfrmLedger::heading() const
{
    // The header settings are read on each call, so a print or export uses their current values.
    return {data::Settings::read(keys::kHeader1), data::Settings::read(keys::kHeader2), m_lblAccount->text()};
}

void TfrmLedger::btnPrintClick()
{
    const print::Report report = cashBookReport(m_book, heading(), QDateTime::currentDateTime());
    // The preview opens zoomed to page width, with the PDF folder from the settings as its save
    // place.
    print::PrintOutput::preview(print::layout(report), report.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), this);
}

// The account caption becomes part of the file name, so characters a file name cannot hold are
// replaced.
void TfrmLedger::btnExportClick()
{
    const CashBookHeading h = heading();
    // The heading is taken once, so the file name and the sheet carry the same account caption.
    exportFromTemplate(this, kCashBookTemplate, kCashBookTemplateMissing,
                       datedOutputName(print::PrintOutput::fileBaseName(QStringLiteral("CashBook ") + h.accountCaption)),
                       [&](sheet::Workbook &book) { writeCashBookSheet(book.sheet(QStringLiteral("Sheet1")), m_book, h); });
}

} // namespace reports
