/*
 * Shows the checks drawn on one account for a month, a day or a range of days. Each of the three
 * selection buttons builds an RciRequest and passes it to generate(), which adds the chosen
 * account and date basis, runs generateChecksIssued in the window's transaction and, on success,
 * keeps the result in m_report, fills the grid model and opens the record page. printData() joins
 * m_report with the captions and signatory boxes for the three print layouts, and btnExportClick
 * writes the grid's visible columns into a workbook. FormShow runs on each show the program itself
 * causes and refills the account list that generate() reads.
 */
#include "reports/TfrmRCI.h"
#include "core/Conversion.h"
#include "core/Dates.h"
#include "data/Config.h"
#include "data/Settings.h"
#include "print/PrintOutput.h"
#include "reports/RciPrint.h"
#include "reports/RciWorkbook.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Output.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/TfrmLookup.h"
#include "ui/WindowParts.h"
#include "ui_TfrmRCI.h"
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

namespace reports {

namespace {

namespace cfg = data::config;
namespace keys = data::settings;

// These names must match columns supplied by rciColumns(), since the delegate, the column layout,
// the first-row selection and the double-click handler all find their column by name.
const QString kCheckNum = QStringLiteral("CheckNum");
const QString kAdvice = QStringLiteral("Advice");

// The grid's colours: a cancelled check's row in red (white while selected in the focused grid);
// the number of a check not released in red on light grey (blue while selected and focused);
// the "AA" column shows a check mark for an advised check.
class RciGridDelegate : public QStyledItemDelegate {
public:
    // The delegate only points to the model and does not own it: the model is a child of the
    // window, and the delegate is a child of the grid.
    RciGridDelegate(const ui::RowTableModel *rows, QObject *parent) : QStyledItemDelegate(parent), m_rows(rows) {}

protected:
    // The base class fills the option first and the colours are changed afterwards. Payee and
    // ReleaseDate are read from the model by row, so every cell of a row follows those two values,
    // not just the cell's own text.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const QString column = m_rows->column(index.column()).name;
        const bool selected = option->state & QStyle::State_Selected;
        // The selected colours apply only while the grid itself has focus; in an unfocused grid a
        // selected cancelled row keeps its red text.
        const bool focused = option->widget && option->widget->hasFocus();
        if (column == kAdvice) {
            // The Advice field's own text is never shown: any non-empty value becomes the check
            // mark and an empty value becomes a blank.
            option->text = option->text.isEmpty() ? QString() : ui::kCheckMark;
            option->displayAlignment = Qt::AlignCenter;
            option->font.setBold(true);
        }
        QColor text;
        // Only a Payee text exactly equal to "CANCELLED" marks the row.
        if (m_rows->text(row, QStringLiteral("Payee")) == QLatin1String("CANCELLED"))
            text = selected && focused ? QColor(Qt::white) : QColor(Qt::red);
        // This runs after the cancelled test, so on an unreleased cancelled check the number cell
        // takes red or blue on grey while the row's other cells stay red or white.
        if (column == kCheckNum && core::isZeroDate(m_rows->value(row, QStringLiteral("ReleaseDate")).toDate())) {
            text = selected && focused ? QColor(Qt::blue) : QColor(Qt::red);
            option->backgroundBrush = QColor(Qt::lightGray);
            // `selected` was read before this line, so the colour choice above still reflects the
            // selection even though the style no longer paints it.
            option->state &= ~QStyle::State_Selected;   // the light grey stays visible
        }
        // Both roles are set so the colour holds whether or not the style draws the cell as
        // selected; when neither case applies the palette keeps its defaults.
        if (text.isValid()) {
            option->palette.setColor(QPalette::Text, text);
            option->palette.setColor(QPalette::HighlightedText, text);
        }
    }

private:
    const ui::RowTableModel *m_rows;
};

} // namespace

TfrmRCI::TfrmRCI(fb::Database &db, QWidget *parent, const RciOptions &options)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmRCI>()), m_tr(db), m_options(options)
{
    // The window flag makes the form a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);

    // The record actions added below go onto the toolbar of these pages.
    m_pages = std::make_unique<ui::ReportPages>(this, m_ui->layMain, m_ui->PageControl1, m_ui->tsSelect,
                                                m_ui->tsRecord);
    QStyle *st = style();
    m_actPrint = m_pages->addRecordAction(QStringLiteral("btnPrint"), QStringLiteral("Print"),
                                          QIcon::fromTheme(QStringLiteral("document-print"),
                                                           st->standardIcon(QStyle::SP_FileDialogDetailedView)));
    auto *printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("mnuPrint"));
    QAction *portrait = printMenu->addAction(QStringLiteral("Portrait"));
    portrait->setObjectName(QStringLiteral("Portrait1"));
    QAction *landscape = printMenu->addAction(QStringLiteral("Landscape"));
    landscape->setObjectName(QStringLiteral("Landscape1"));
    // The Print action has no triggered handler of its own; printing happens only through the
    // Portrait and Landscape entries of this menu.
    m_actPrint->setMenu(printMenu);
    // InstantPopup makes one click on the button open the menu. If the widget is not a QToolButton
    // the cast returns null and the popup mode is left as it was.
    if (auto *button = qobject_cast<QToolButton *>(m_pages->toolBar()->widgetForAction(m_actPrint)))
        button->setPopupMode(QToolButton::InstantPopup);
    m_actExport = m_pages->addRecordAction(QStringLiteral("btnExport"), QStringLiteral("Export"),
                                           st->standardIcon(QStyle::SP_DialogSaveButton));
    m_actRegister = m_pages->addRecordAction(QStringLiteral("btnRegister"), QStringLiteral("Register"),
                                             st->standardIcon(QStyle::SP_FileDialogContentsView));

    // The selection page is filled with a fixed green, and the record page with the palette's
    // tooltip background colour.
    QPalette selectPalette = m_ui->tsSelect->palette();
    selectPalette.setColor(QPalette::Window, QColor(192, 220, 192));
    m_ui->tsSelect->setPalette(selectPalette);
    m_ui->tsSelect->setAutoFillBackground(true);
    QPalette recordPalette = m_ui->tsRecord->palette();
    recordPalette.setColor(QPalette::Window, recordPalette.color(QPalette::ToolTipBase));
    m_ui->tsRecord->setPalette(recordPalette);
    m_ui->tsRecord->setAutoFillBackground(true);

    const bool viewer = m_options.viewerWindow;
    // The viewer edition gets a fixed year list; the full edition gets a scrolling one.
    m_years = new ui::YearList(m_ui->lstYear, viewer ? ui::YearList::Mode::Fixed : ui::YearList::Mode::Scrolling);
    // The viewer edition filters by no responsibility center and shows no fund name.
    const QList<QWidget *> fullOnly{m_ui->chkPerRespCenter, m_ui->btnSelect,           m_ui->lblRespCenterCode,
                                    m_ui->lblRespCenterCaption, m_ui->lblRespCenter,   m_ui->lblFundNameCaption,
                                    m_ui->lblFundName};
    if (viewer) {
        for (QWidget *w : fullOnly)
            w->hide();
        m_ui->lblLastRow->setText(QStringLiteral("No. of Lines"));
        m_ui->edtLastRow->setAccessibleName(QStringLiteral("No. of Lines"));
    }
    m_ui->lstMonth->addItems(ui::monthNames());
    // The year, month and account rows chosen by a click are saved under these keys; FormShow
    // restores the month and account rows and passes the year key to the year list.
    ui::savePositionOnClick(m_ui->lstYear, keys::kRciYear);
    ui::savePositionOnClick(m_ui->lstMonth, keys::kRciMonth);
    ui::savePositionOnClick(m_ui->lstAcct, keys::kRciAcct);

    // The model is parented to the window and outlives every use by the grid and the delegate.
    m_rows = new ui::RowTableModel(rciColumns(), this);
    ui::setUpListGrid(m_ui->DBGrid1, m_rows);
    // The grid's columns, in order; every other field is hidden.
    const QList<std::pair<QString, int>> shown =
        viewer ? QList<std::pair<QString, int>>{{kCheckNum, 95},       {QStringLiteral("Date"), 80},
                                                {QStringLiteral("RespCenter"), 80},
                                                {QStringLiteral("Payee"), 275},
                                                {QStringLiteral("Particulars"), 300},
                                                {QStringLiteral("Amount"), 100}}
               : QList<std::pair<QString, int>>{{kCheckNum, 95},       {QStringLiteral("Date"), 80},
                                                {QStringLiteral("RespCenter"), 80},
                                                {QStringLiteral("Payee"), 220},
                                                {QStringLiteral("Particulars"), 260},
                                                {QStringLiteral("Allotment"), 70},
                                                {QStringLiteral("Amount"), 100},
                                                {kAdvice, 30}};
    // Every column is hidden first, then each listed column is shown, given its width and moved to
    // visual position i. For example, Payee is the fourth entry, so it ends at visual index 3
    // whatever its place in the model. After the loop the listed columns occupy visual positions 0
    // to n-1 in list order.
    QHeaderView *header = m_ui->DBGrid1->horizontalHeader();
    for (int c = 0; c < m_rows->columnCount(); ++c)
        m_ui->DBGrid1->setColumnHidden(c, true);
    for (int i = 0; i < shown.size(); ++i) {
        const int c = m_rows->columnIndex(shown[i].first);
        m_ui->DBGrid1->setColumnHidden(c, false);
        m_ui->DBGrid1->setColumnWidth(c, shown[i].second);
        header->moveSection(header->visualIndex(c), i);
    }
    // The delegate is parented to the grid and so is destroyed with it.
    m_ui->DBGrid1->setItemDelegate(new RciGridDelegate(m_rows, m_ui->DBGrid1));

    // A monospace bold font is used for the total.
    QFont total = m_ui->lblTotal->font();
    total.setFamily(QStringLiteral("Monospace"));
    total.setStyleHint(QFont::TypeWriter);
    total.setBold(true);
    m_ui->lblTotal->setFont(total);

    // A single lookup dialog is created here and reused by every btnSelectClick.
    m_lookup = new ui::TfrmLookup(db, this);

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TfrmRCI::BitBtn1Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TfrmRCI::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TfrmRCI::Button2Click);
    connect(m_ui->btnSelect, &QPushButton::clicked, this, &TfrmRCI::btnSelectClick);
    connect(m_ui->Button3, &QPushButton::clicked, this, &TfrmRCI::Button3Click);
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, &TfrmRCI::SpeedButton1Click);
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmRCI::DBGrid1DblClick);
    connect(portrait, &QAction::triggered, this, [this] { printReport(&rciPortrait); });
    connect(landscape, &QAction::triggered, this, [this] { printReport(&rciLandscape); });
    connect(m_actRegister, &QAction::triggered, this, [this] { printReport(&rciRegister); });
    connect(m_actExport, &QAction::triggered, this, &TfrmRCI::btnExportClick);
    // After a reconnect the account list is reloaded and its saved position restored from
    // kRciAcct.
    ui::reloadAfterReconnect(this, [this] { ui::reloadAccountList(this, m_tr, m_ui->lstAcct, &keys::kRciAcct); });
}

TfrmRCI::~TfrmRCI() = default;

void TfrmRCI::setCheckOpener(std::function<void(const QString &)> open)
{
    m_openCheck = std::move(open);
}

// Shows that are spontaneous, such as restoring from minimised, are skipped, so the dates and
// lists are reset only when the program shows the window.
void TfrmRCI::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Each show resets the dates: the daily date and the range end become today, and the range start
// becomes the first of the current month (on the 17th of a month, From is the 1st of that month).
// Any responsibility center chosen earlier is cleared.
void TfrmRCI::FormShow()
{
    const QDate today = QDate::currentDate();
    m_ui->dtpDaily->setDate(today);
    m_ui->dtpFrom->setDate(QDate(today.year(), today.month(), 1));
    m_ui->dtpTo->setDate(today);
    m_ui->lblRespCenterCode->clear();

    QStringList accounts;
    std::optional<QString> lastRow;
    // Both reads share one transaction. The account list and the lines box change only when that
    // transaction succeeds; otherwise they keep their previous contents.
    if (ui::runTransaction(this, m_tr, [&] {
            accounts = ui::accountLines(m_tr);
            lastRow = cfg::read(m_tr, QLatin1String(cfg::kRciNumLines));
        })) {
        m_ui->lstAcct->clear();
        m_ui->lstAcct->addItems(accounts);
        // A stored value that is no whole number is reported; the box then shows 0 (sheets of 25 rows).
        m_ui->edtLastRow->setValue(0);
        try {
            if (lastRow)
                m_ui->edtLastRow->setValue(core::strToInt(*lastRow));
        } catch (const core::ConversionError &e) {
            ui::MessageBox::error(this, e.text());
        }
    }
    // The saved positions are restored only after the account list has been refilled above.
    m_years->fill(&keys::kRciYear);
    ui::restorePosition(m_ui->lstMonth, keys::kRciMonth);
    ui::restorePosition(m_ui->lstAcct, keys::kRciAcct);
}

void TfrmRCI::BitBtn1Click()
{
    const int year = m_years->selectedYear();
    // The month list's rows start at 0, so row 2 becomes month 3 below. With no year or no month
    // selected, nothing happens and no message is shown.
    const int month = m_ui->lstMonth->currentRow();
    if (year <= 0 || month < 0)
        return;
    RciRequest request;
    request.mode = RciRequest::Mode::Monthly;
    request.period = ui::monthPeriod(year, month + 1);
    if (m_ui->chkPerRespCenter->isChecked()) {
        // The code is taken from the label set by btnSelectClick and trimmed.
        request.respCenter = m_ui->lblRespCenterCode->text().trimmed();
        // Ticked without a center would report every center under an empty caption.
        if (request.respCenter.isEmpty()) {
            ui::MessageBox::error(this, QLatin1String(kPerCenterWithoutCenter));
            return;
        }
    }
    generate(request);
}

void TfrmRCI::Button1Click()
{
    RciRequest request;
    request.mode = RciRequest::Mode::Daily;
    // A daily report applies no responsibility center filter.
    request.period = ui::dayPeriod(m_ui->dtpDaily->date());
    generate(request);
}

void TfrmRCI::Button2Click()
{
    RciRequest request;
    request.mode = RciRequest::Mode::Range;
    // No order between From and To is enforced here; the two dates go straight to rangePeriod.
    request.period = ui::rangePeriod(m_ui->dtpFrom->date(), m_ui->dtpTo->date());
    generate(request);
}

void TfrmRCI::btnSelectClick()
{
    m_lookup->setQuery(QStringLiteral("SELECT CENTERCODE, NAME FROM COSTCENTER ORDER BY CENTERCODE"));
    m_lookup->SearchString = QStringLiteral("CENTERCODE");
    m_lookup->ReturnField = QStringLiteral("CENTERCODE");
    // ExtendedField is cleared so nothing set by an earlier use of the shared dialog carries over.
    // Cancelling the dialog keeps the previous code.
    m_lookup->ExtendedField.clear();
    if (m_lookup->execute() == QDialog::Accepted)
        m_ui->lblRespCenterCode->setText(m_lookup->text(QStringLiteral("CENTERCODE")));
}

// The window has no account to report on when the list is empty: nothing is generated then.
void TfrmRCI::generate(const RciRequest &base)
{
    QListWidgetItem *account = m_ui->lstAcct->currentItem();
    if (!account) {
        ui::MessageBox::error(this, QStringLiteral("Choose an account."));
        return;
    }
    RciRequest request = base;
    // The account list's line text is split into the request's account.
    request.account = ui::splitAccountLine(account->text());
    // The date basis is ReleaseDate when rbReleaseDate is checked; in every other case it is
    // CheckDate.
    request.basis = m_ui->rbReleaseDate->isChecked() ? DateBasis::ReleaseDate : DateBasis::CheckDate;
    RciReport report;
    // If the transaction fails, m_report, the captions and the grid keep the previous generation's
    // values.
    if (!ui::runTransaction(this, m_tr, [&] { report = generateChecksIssued(m_tr, request, m_options); }))
        return;

    m_report = report;
    m_ui->lblPeriod->setText(request.period.caption);
    m_ui->lblAccount->setText(account->text());
    // Every caption follows this generation's choice (a daily or range report covers every center).
    m_ui->lblRespCenter->setText(request.respCenter);
    m_ui->lblDescription->setText(report.description);
    fillRciModel(*m_rows, report.rows);
    // The first row's check-number cell becomes current, so a double-click or keystroke starts
    // there. An empty report sets no current index.
    if (m_rows->rowCount() > 0)
        m_ui->DBGrid1->setCurrentIndex(m_rows->index(0, m_rows->columnIndex(kCheckNum)));
    m_ui->lblTotal->setText(report.total.toNumberString());
    tsRecordShow();
}

// The record page is shown first. The signatory boxes and the reg fields change only if the read
// succeeds, but the fund name is always taken from m_report.
void TfrmRCI::tsRecordShow()
{
    m_pages->showRecord();
    RciPrintData s;
    if (ui::runTransaction(this, m_tr, [&] { readRciSignatories(m_tr, m_options.viewerWindow, s); })) {
        m_ui->edtOfficer->setText(s.officer);
        m_ui->edtOfficerDesignation->setText(s.officerDesignation);
        m_ui->edtReceiver->setText(s.receiver);
        m_ui->edtReceiverDesignation->setText(s.receiverDesignation);
        m_regOfficer = s.regOfficer;
        m_regDesignation = s.regDesignation;
        m_regOfficeName = s.regOfficeName;
    }
    m_ui->lblFundName->setText(fundName(m_report.fundCode));
}

// The officer keys are shared by both editions, while the receiver keys depend on the edition. All
// four writes share one transaction.
void TfrmRCI::Button3Click()
{
    ui::runTransaction(this, m_tr, [&] {
        cfg::write(m_tr, QLatin1String(cfg::kDisbursingOfficer), m_ui->edtOfficer->text());
        cfg::write(m_tr, QLatin1String(cfg::kDisbursingDesignation), m_ui->edtOfficerDesignation->text());
        cfg::write(m_tr, QLatin1String(rciReceiverKey(m_options.viewerWindow)), m_ui->edtReceiver->text());
        cfg::write(m_tr, QLatin1String(rciReceiverDesignationKey(m_options.viewerWindow)),
                   m_ui->edtReceiverDesignation->text());
    });
}

void TfrmRCI::SpeedButton1Click()
{
    ui::runTransaction(this, m_tr, [&] {
        // The value is stored as decimal text, which FormShow reads back through strToInt.
        cfg::write(m_tr, QLatin1String(cfg::kRciNumLines), QString::number(m_ui->edtLastRow->value()));
    });
}

void TfrmRCI::DBGrid1DblClick()
{
    // The grid's current index is used, not the clicked index, and the check number is read as
    // text from that row.
    const QModelIndex current = m_ui->DBGrid1->currentIndex();
    if (current.isValid() && m_openCheck)
        m_openCheck(m_rows->text(current.row(), kCheckNum));
}

RciPrintData TfrmRCI::printData() const
{
    RciPrintData d;
    // The settings are read first; every field assigned below overrides whatever they supplied.
    readRciSettings(d);
    d.periodCaption = m_ui->lblPeriod->text();
    d.accountCaption = m_ui->lblAccount->text();
    d.fundCode = m_report.fundCode;
    d.officer = m_ui->edtOfficer->text();
    d.officerDesignation = m_ui->edtOfficerDesignation->text();
    d.receiver = m_ui->edtReceiver->text();
    d.receiverDesignation = m_ui->edtReceiverDesignation->text();
    d.regOfficer = m_regOfficer;
    d.regDesignation = m_regDesignation;
    d.regOfficeName = m_regOfficeName;
    // Both print extras are enabled only in the full edition, the same edition whose grid shows
    // the Allotment and Advice columns.
    d.adviceMark = !m_options.viewerWindow;
    d.allotmentAndRemarks = !m_options.viewerWindow;
    d.today = QDate::currentDate();
    // The rows and total come from m_report, so printing before any generation uses the
    // default-constructed report.
    d.rows = m_report.rows;
    d.total = m_report.total;
    return d;
}

// `make` is one of rciPortrait, rciLandscape or rciRegister, chosen by the connected action.
void TfrmRCI::printReport(print::Report (*make)(const RciPrintData &))
{
    const RciPrintData d = printData();
    const print::Report report = make(d);
    print::PrintOutput::preview(print::layout(report), report.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), this);
}

void TfrmRCI::btnExportClick()
{
    RciWorkbookInput in;
    in.rows = m_rows;
    QHeaderView *header = m_ui->DBGrid1->horizontalHeader();
    // Columns are collected in visual order and hidden ones are skipped. In the full edition this
    // gives the eight names from CheckNum through Advice in grid order.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!m_ui->DBGrid1->isColumnHidden(c))
            in.gridColumns.append(m_rows->column(c).name);
    }
    in.header1 = data::Settings::read(keys::kHeader1);
    in.periodCaption = m_ui->lblPeriod->text();
    in.accountCaption = m_ui->lblAccount->text();
    in.description = m_ui->lblDescription->text();
    in.respCenterCaption = m_ui->lblRespCenter->text();
    in.fundName = m_ui->lblFundName->text();
    in.lastRow = rciLastRow(m_ui->edtLastRow->value());
    in.fundAndRespCenterCells = !m_options.viewerWindow;

    // Without its template, either edition writes the plain workbook: the grid's columns from row 9.
    const QString templatePath = existingTemplate(kRciTemplate);
    try {
        // The bool passed to writeRciWorkbook tells it whether the book came from the template or
        // is the plain workbook.
        sheet::Workbook book = templatePath.isEmpty() ? sheet::Workbook() : sheet::Workbook::open(templatePath);
        QProgressDialog progress(QStringLiteral("Writing the workbook..."), QStringLiteral("Cancel"), 0,
                                 m_rows->rowCount(), this);
        progress.setObjectName(QStringLiteral("dlgExportProgress"));
        progress.setWindowModality(Qt::WindowModal);
        // Exports shorter than half a second never show the dialog.
        progress.setMinimumDuration(500);
        const bool written = writeRciWorkbook(book, !templatePath.isEmpty(), in, [&](int done, int) {
            progress.setValue(done);
            return !progress.wasCanceled();
        });
        // The dialog is closed before the workbook is delivered.
        progress.reset();
        if (written)
            deliverWorkbook(this, book, datedOutputName(QStringLiteral("rci")));
    } catch (const RciWorkbookError &e) {
        ui::MessageBox::error(this, e.message());
    } catch (const sheet::Error &e) {
        ui::MessageBox::error(this, e.message());
    }
}

} // namespace reports
