/*
 * Main window for reconciling one bank account for one month. The clerk picks an account, month
 * and year and opens them. btnOpenClick takes the reconciliation claim when the user may edit, and
 * otherwise opens the account read-only. refresh then reloads, in one transaction, the
 * reconciliation statement, the uncleared book items, the unmatched statement lines and the
 * matches. Each action (import, match, unmatch, auto-match, record, certify, settings) does its
 * work inside runTransaction and calls refresh when that succeeds. The filter only hides grid
 * rows, and selection totals and actions use visible selected rows alone. Print and export use the
 * m_brs of the last refresh.
 */
#include "recon/TfrmBankRecon.h"
#include "core/Dates.h"
#include "data/Config.h"
#include "data/Settings.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "print/PrintOutput.h"
#include "recon/TdlgReconSettings.h"
#include "recon/TdlgStatementMapping.h"
#include "reports/ReportParts.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/DialogSeam.h"
#include "ui/FileDialog.h"
#include "ui/InputBox.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace recon {

using core::Money;
using ui::gridColumn;
using Kind = ui::RowTableModel::Kind;

namespace {

// Key has width 0, so grid() hides it; btnMatchClick reads it with Kind to build each item
// reference.
QList<ui::RowTableModel::Column> bookColumns()
{
    return {gridColumn(QStringLiteral("Date"), 80, Kind::Date), gridColumn(QStringLiteral("Kind"), 50),
            gridColumn(QStringLiteral("Number"), 90), gridColumn(QStringLiteral("Particulars"), 200),
            gridColumn(QStringLiteral("Amount"), 100, Kind::Money), gridColumn(QStringLiteral("Key"), 0)};
}

// Amount is filled as credit minus debit, and the hidden LineId is what matching, unmatching and
// recording pass on.
QList<ui::RowTableModel::Column> bankColumns()
{
    return {gridColumn(QStringLiteral("Date"), 80, Kind::Date), gridColumn(QStringLiteral("Reference"), 90),
            gridColumn(QStringLiteral("Description"), 200), gridColumn(QStringLiteral("Amount"), 100, Kind::Money),
            gridColumn(QStringLiteral("Memo"), 90), gridColumn(QStringLiteral("LineId"), 0, Kind::Number)};
}

// The hidden MatchId identifies the match to undo; BankDate is shown under the caption "Bank
// Date".
QList<ui::RowTableModel::Column> matchColumns()
{
    return {gridColumn(QStringLiteral("MatchId"), 0, Kind::Number), gridColumn(QStringLiteral("BankDate"), 80, Kind::Date, false, QStringLiteral("Bank Date")),
            gridColumn(QStringLiteral("Items"), 260), gridColumn(QStringLiteral("Amount"), 100, Kind::Money),
            gridColumn(QStringLiteral("Method"), 70), gridColumn(QStringLiteral("Rule"), 200),
            gridColumn(QStringLiteral("By"), 90)};
}

// Columns of width 0 stay in the model for lookups but are hidden from view. Extended selection
// lets several rows on each side be matched together.
QTableView *grid(QWidget *parent, const QString &name, const QString &caption, ui::RowTableModel *model)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setAccessibleName(caption);
    ui::setUpListGrid(g, model);
    for (int c = 0; c < model->columns().size(); ++c)
        if (model->column(c).width == 0)
            g->setColumnHidden(c, true);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return g;
}

// Rows hidden by the filter are skipped, so a row selected before filtering is neither totalled
// nor matched; the result is in ascending order.
QList<int> selectedRows(QTableView *g)
{
    QList<int> rows;
    for (const QModelIndex &i : g->selectionModel()->selectedRows())
        if (!g->isRowHidden(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// "ADA" and "CHK" map to their kinds, and any other code is taken as a bank transaction.
ItemKind kindOf(const QString &code)
{
    if (code == QLatin1String("ADA"))
        return ItemKind::Ada;
    return code == QLatin1String("CHK") ? ItemKind::Check : ItemKind::BankTrans;
}

} // namespace

TfrmBankRecon::TfrmBankRecon(fb::Database &db, std::function<ReconAccess()> access, QWidget *parent)
    : QWidget(parent, Qt::Window), m_db(db), m_tr(db), m_access(std::move(access))
{
    setObjectName(QStringLiteral("frmBankRecon"));
    setWindowTitle(QStringLiteral("Bank Reconciliation"));
    resize(1100, 680);
    auto *layout = new QVBoxLayout(this);
    QToolBar *bar = ui::newToolBar(this);
    layout->addWidget(bar);
    QAction *close = ui::addToolAction(bar, ui::Tool::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    m_actImport = ui::addToolAction(bar, QStringLiteral("btnImport"), QStringLiteral("Import Statement"),
                                    icon(QStyle::SP_DialogOpenButton));
    m_actAuto = ui::addToolAction(bar, QStringLiteral("btnAutoMatch"), QStringLiteral("Auto-Match"),
                                  icon(QStyle::SP_BrowserReload));
    m_actMatch = ui::addToolAction(bar, QStringLiteral("btnMatch"), QStringLiteral("Match"), icon(QStyle::SP_DialogApplyButton));
    m_actUnmatch = ui::addToolAction(bar, QStringLiteral("btnUnmatch"), QStringLiteral("Unmatch"),
                                     icon(QStyle::SP_DialogResetButton));
    m_actRecord = ui::addToolAction(bar, QStringLiteral("btnRecord"), QStringLiteral("Record in Book"),
                                    icon(QStyle::SP_FileDialogNewFolder));
    m_actCertify = ui::addToolAction(bar, QStringLiteral("btnCertify"), QStringLiteral("Certify"),
                                     icon(QStyle::SP_DialogYesButton));
    m_actSettings = ui::addToolAction(bar, QStringLiteral("btnSettings"), QStringLiteral("Settings"),
                                      icon(QStyle::SP_FileDialogInfoView));
    m_actPrint = ui::addToolAction(bar, QStringLiteral("btnPrint"), QStringLiteral("Print"),
                                   icon(QStyle::SP_FileDialogDetailedView));
    m_actExport = ui::addToolAction(bar, QStringLiteral("btnExport"), QStringLiteral("Export"),
                                    icon(QStyle::SP_DialogSaveButton));

    auto *choice = new QHBoxLayout;
    layout->addLayout(choice);
    // The label is the buddy of its widget, and its text also becomes the widget's accessible
    // name.
    auto label = [this, choice](const QString &text, QWidget *w) {
        auto *l = new QLabel(text, this);
        l->setBuddy(w);
        w->setAccessibleName(text);
        choice->addWidget(l);
        choice->addWidget(w);
    };
    m_cboAccount = new QComboBox(this);
    m_cboAccount->setObjectName(QStringLiteral("cboAccount"));
    m_cboAccount->setMinimumWidth(220);
    label(QStringLiteral("Account"), m_cboAccount);
    m_cboMonth = new QComboBox(this);
    m_cboMonth->setObjectName(QStringLiteral("cboMonth"));
    m_cboMonth->addItems(ui::monthNames());
    label(QStringLiteral("Month"), m_cboMonth);
    m_spnYear = new QSpinBox(this);
    m_spnYear->setObjectName(QStringLiteral("spnYear"));
    m_spnYear->setRange(2000, 2100);
    label(QStringLiteral("Year"), m_spnYear);
    auto *open = new QPushButton(QStringLiteral("Open"), this);
    open->setObjectName(QStringLiteral("btnOpen"));
    open->setAccessibleName(QStringLiteral("Open"));
    choice->addWidget(open);
    choice->addStretch();
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(m_lblStatus);
    m_lblHolder = new QLabel(this);
    m_lblHolder->setObjectName(QStringLiteral("lblHolder"));
    m_lblHolder->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    layout->addWidget(m_lblHolder);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(m_tabs, 1);

    auto *toMatch = new QWidget(m_tabs);
    auto *tm = new QVBoxLayout(toMatch);
    auto *filters = new QHBoxLayout;
    tm->addLayout(filters);
    m_edtText = new QLineEdit(toMatch);
    m_edtText->setObjectName(QStringLiteral("edtFilterText"));
    m_edtText->setAccessibleName(QStringLiteral("Filter Text"));
    m_edtText->setPlaceholderText(QStringLiteral("Text or number"));
    m_edtAmount = new QLineEdit(toMatch);
    m_edtAmount->setObjectName(QStringLiteral("edtFilterAmount"));
    m_edtAmount->setAccessibleName(QStringLiteral("Filter Amount"));
    m_edtAmount->setPlaceholderText(QStringLiteral("Amount"));
    filters->addWidget(new QLabel(QStringLiteral("Filter"), toMatch));
    filters->addWidget(m_edtText, 2);
    filters->addWidget(m_edtAmount, 1);
    auto *sides = new QSplitter(Qt::Horizontal, toMatch);
    tm->addWidget(sides, 1);
    // total is a reference to the member pointer, so each call sets m_lblBookSelected or
    // m_lblBankSelected to the label it creates.
    auto side = [&](const QString &caption, QTableView *g, QLabel *&total, const QString &totalName) {
        auto *w = new QWidget(sides);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(caption, w));
        v->addWidget(g, 1);
        total = reports::totalLabel(w, totalName, caption + QStringLiteral(" Selected"));
        v->addWidget(total);
        sides->addWidget(w);
    };
    m_book = new ui::RowTableModel(bookColumns(), this);
    m_bank = new ui::RowTableModel(bankColumns(), this);
    m_gridBook = grid(toMatch, QStringLiteral("grdBook"), QStringLiteral("Book Items Not Cleared"), m_book);
    m_gridBank = grid(toMatch, QStringLiteral("grdBank"), QStringLiteral("Statement Lines Not Matched"), m_bank);
    side(QStringLiteral("Book Items Not Cleared"), m_gridBook, m_lblBookSelected, QStringLiteral("lblBookSelected"));
    side(QStringLiteral("Statement Lines Not Matched"), m_gridBank, m_lblBankSelected, QStringLiteral("lblBankSelected"));
    m_lblDifference = new QLabel(toMatch);
    m_lblDifference->setObjectName(QStringLiteral("lblSelectedDifference"));
    m_lblDifference->setAccessibleName(QStringLiteral("Selected Difference"));
    tm->addWidget(m_lblDifference);
    m_tabs->addTab(toMatch, QStringLiteral("To Match"));

    m_matches = new ui::RowTableModel(matchColumns(), this);
    m_gridMatches = grid(m_tabs, QStringLiteral("grdMatches"), QStringLiteral("Matches"), m_matches);
    // Single selection, because Unmatch acts on the current row alone.
    m_gridMatches->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabs->addTab(m_gridMatches, QStringLiteral("Matched"));

    m_brsRows = new ui::RowTableModel(brsColumns(), this);
    m_gridBrs = grid(m_tabs, QStringLiteral("grdStatement"), QStringLiteral("Bank Reconciliation Statement"), m_brsRows);
    m_tabs->addTab(m_gridBrs, QStringLiteral("Statement"));

    connect(open, &QPushButton::clicked, this, &TfrmBankRecon::btnOpenClick);
    connect(m_actImport, &QAction::triggered, this, &TfrmBankRecon::btnImportClick);
    connect(m_actMatch, &QAction::triggered, this, &TfrmBankRecon::btnMatchClick);
    connect(m_actUnmatch, &QAction::triggered, this, &TfrmBankRecon::btnUnmatchClick);
    connect(m_actAuto, &QAction::triggered, this, &TfrmBankRecon::btnAutoMatchClick);
    connect(m_actCertify, &QAction::triggered, this, &TfrmBankRecon::btnCertifyClick);
    connect(m_actSettings, &QAction::triggered, this, &TfrmBankRecon::btnSettingsClick);
    connect(m_actRecord, &QAction::triggered, this, &TfrmBankRecon::btnRecordClick);
    connect(m_actPrint, &QAction::triggered, this, &TfrmBankRecon::btnPrintClick);
    connect(m_actExport, &QAction::triggered, this, &TfrmBankRecon::btnExportClick);
    // Totals follow every selection change on either side.
    for (QTableView *g : {m_gridBook, m_gridBank})
        connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmBankRecon::updateSelectionTotals);
    connect(m_edtText, &QLineEdit::textChanged, this, &TfrmBankRecon::applyFilter);
    connect(m_edtAmount, &QLineEdit::textChanged, this, &TfrmBankRecon::applyFilter);
    // Defaults to the month before today; in January this is December of the previous year.
    const QDate last = QDate::currentDate().addMonths(-1);
    m_spnYear->setValue(last.year());
    m_cboMonth->setCurrentIndex(last.month() - 1);
    // Every action starts disabled; btnOpenClick enables them once an account is open.
    for (QAction *a : {m_actImport, m_actMatch, m_actUnmatch, m_actAuto, m_actCertify, m_actSettings, m_actRecord,
                       m_actPrint, m_actExport})
        a->setEnabled(false);
}

TfrmBankRecon::~TfrmBankRecon() = default;

void TfrmBankRecon::showEvent(QShowEvent *event)
{
    // Only a show made by the program reloads the accounts, not one the window system makes, such
    // as a restore from minimized.
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmBankRecon::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_claim.reset();   // another workstation may reconcile the account now
}

void TfrmBankRecon::FormShow()
{
    QStringList accounts;
    // If the transaction fails, the account list is left as it was.
    if (!ui::runTransaction(this, m_tr, [&] { accounts = ui::accountLines(m_tr); }))
        return;
    const QString current = m_cboAccount->currentText();
    m_cboAccount->clear();
    m_cboAccount->addItems(accounts);
    // The previous choice is kept by its text; when it is no longer listed, the first account is
    // chosen.
    const int i = m_cboAccount->findText(current);
    m_cboAccount->setCurrentIndex(i < 0 ? 0 : i);
}

Account TfrmBankRecon::account() const
{
    return m_open;
}

void TfrmBankRecon::openAccount(const QString &accountLine, int year, int month)
{
    // An account line that is not listed leaves the combo box where it was, so the open falls back
    // to the account already chosen; month runs from 1 to 12.
    const int i = m_cboAccount->findText(accountLine);
    if (i >= 0)
        m_cboAccount->setCurrentIndex(i);
    m_spnYear->setValue(year);
    m_cboMonth->setCurrentIndex(month - 1);
    btnOpenClick();
}

void TfrmBankRecon::btnOpenClick()
{
    if (m_cboAccount->currentText().isEmpty()) {
        ui::MessageBox::error(this, QStringLiteral("Choose an account."));
        return;
    }
    // Access is read again on each open, with a default ReconAccess when no function was given.
    m_user = m_access ? m_access() : ReconAccess{};
    m_open = Account::fromLine(m_cboAccount->currentText());
    m_year = m_spnYear->value();
    m_month = m_cboMonth->currentIndex() + 1;
    // The old claim is dropped before a new one is made, so the window holds at most one claim at
    // a time.
    m_claim.reset();
    m_lblHolder->clear();
    m_readOnly = !m_user.canEdit;
    if (m_user.canEdit) {
        try {
            // If the claim cannot be made, the error is shown and nothing is refreshed or enabled.
            m_claim = std::make_unique<ReconClaim>(m_db, m_open, m_user.userId, m_user.station);
        } catch (const fb::Error &e) {
            ui::MessageBox::error(this, QString::fromUtf8(e.what()));
            return;
        }
        // When someone else holds the claim, the account opens read-only, the holder is named, and
        // this claim is released.
        if (!m_claim->isHeld()) {
            m_readOnly = true;
            m_lblHolder->setText(QStringLiteral("%1 is reconciling this account: it opens read-only.")
                                     .arg(m_claim->holder()));
            ui::MessageBox::information(this, m_lblHolder->text());
            m_claim.reset();
        }
    }
    // Editing actions follow the read-only state, while print and export work on any open account.
    for (QAction *a : {m_actImport, m_actMatch, m_actUnmatch, m_actAuto, m_actCertify, m_actSettings, m_actRecord})
        a->setEnabled(!m_readOnly);
    m_actPrint->setEnabled(true);
    m_actExport->setEnabled(true);
    refresh();
}

// Reloads everything of the open account and month, keeping each list's place.
void TfrmBankRecon::refresh()
{
    // Current rows are remembered by position and restored after the reload, only while the new
    // lists are long enough.
    const int bookRow = m_gridBook->currentIndex().row();
    const int bankRow = m_gridBank->currentIndex().row();
    QList<BookItem> items;
    QList<StoredLine> lines;
    QString status;
    // Everything is read in one transaction, so the statement, the lists and the matches agree
    // with one another.
    const bool ok = ui::runTransaction(this, m_tr, [&] {
        // The statement is computed first because its asOf date bounds the book items and lines
        // loaded next.
        m_brs = computeBrs(m_tr, m_open, m_year, m_month);
        items = loadBookItems(m_tr, m_open, m_brs.asOf);
        lines = loadLines(m_tr, m_open, m_brs.asOf);
        // A year of 0 means no month was ever certified; otherwise it reads as the two-digit
        // month, a slash and the year.
        const auto [y, m] = lastCertifiedMonth(m_tr, m_open);
        status = QStringLiteral("%1: last certified %2. %3 %4: %5")
                     .arg(m_open.line(), y ? QStringLiteral("%1/%2").arg(m, 2, 10, QLatin1Char('0')).arg(y)
                                           : QStringLiteral("never"),
                          ui::monthNames().value(m_month - 1))
                     .arg(m_year)
                     .arg(brsDueText(m_tr, m_open, m_year, m_month, QDate::currentDate()));
        m_matches->clear();
        // A match's bank date is the latest bank date of its lines, and its items read as kind and
        // key joined by ", ". The newest bank date comes first, then the highest id.
        fb::Query q(m_tr, QStringLiteral(
                              "SELECT M.MATCHID, (SELECT MAX(L.BANKDATE) FROM RECONLINES L WHERE L.MATCHID = M.MATCHID) "
                              "AS BANKDATE, M.AMOUNT, M.METHOD, M.RULENAME, M.MATCHEDBY, "
                              "(SELECT LIST(TRIM(I.ITEMKIND) || ' ' || I.ITEMKEY, ', ') FROM RECONITEMS I "
                              "WHERE I.MATCHID = M.MATCHID) AS ITEMS FROM RECONMATCHES M "
                              "WHERE M.BANKCODE = ? AND M.ACCTNUM = ? ORDER BY 2 DESC, 1 DESC"),
                    {m_open.bankCode, m_open.acctNum});
        while (q.next())
            m_matches->appendRow({q[0].toInt64(), q[1].toDate(), q[6].toString(), QVariant::fromValue(q[2].toMoney()),
                                  q[3].toString(), q[4].toString(), q[5].toString()});
    });
    // On failure the grids keep their old contents and the status is unchanged.
    if (!ok)
        return;
    m_lblStatus->setText(status);
    m_book->clear();
    // Only items that are neither matched nor cancelled are listed. Inflows are positive and
    // outflows negative, the same sign as a bank line's credit minus debit, so two sides that
    // belong together total the same.
    for (const BookItem &it : items)
        if (!it.matchId && !it.cancelled)
            m_book->appendRow({it.bookDate, itemKindCode(it.kind), it.number, it.text,
                               QVariant::fromValue(it.inflow ? it.amount : -it.amount), it.key});
    m_bank->clear();
    for (const StoredLine &l : lines)
        if (!l.matchId) {
            // A memo code with no known kind shows as blank.
            const std::optional<MemoKind> memo = memoKindFromCode(l.memoKind);
            m_bank->appendRow({l.bankDate, l.reference, l.description, QVariant::fromValue(l.credit - l.debit),
                               memo ? memoKindName(*memo) : QString(), l.lineId});
        }
    fillBrsModel(*m_brsRows, m_brs);
    // Reloaded rows are visible, so the filter is applied again before rows are restored and
    // totals are computed.
    applyFilter();
    if (bookRow >= 0 && bookRow < m_book->rowCount())
        m_gridBook->setCurrentIndex(m_book->index(bookRow, 0));
    if (bankRow >= 0 && bankRow < m_bank->rowCount())
        m_gridBank->setCurrentIndex(m_bank->index(bankRow, 0));
    updateSelectionTotals();
}

void TfrmBankRecon::applyFilter()
{
    const QString text = m_edtText->text().trimmed();
    const std::optional<Money> amount = Money::parse(m_edtAmount->text());
    auto hide = [&](QTableView *g, ui::RowTableModel *m, const QStringList &textColumns) {
        for (int r = 0; r < m->rowCount(); ++r) {
            bool show = true;
            // With text in the filter, a row stays visible only when one of the listed columns
            // contains the text, ignoring case.
            if (!text.isEmpty()) {
                show = false;
                for (const QString &c : textColumns)
                    show = show || m->text(r, c).contains(text, Qt::CaseInsensitive);
            }
            // The amount filter applies only when its box has text that parses. Either sign
            // matches, so 125.00 finds a check shown as -125.00 as well as a deposit of 125.00.
            if (show && amount && !m_edtAmount->text().trimmed().isEmpty()) {
                const Money a = m->money(r, QStringLiteral("Amount"));
                show = a == *amount || -a == *amount;
            }
            g->setRowHidden(r, !show);
        }
    };
    hide(m_gridBook, m_book, {QStringLiteral("Number"), QStringLiteral("Particulars"), QStringLiteral("Date")});
    hide(m_gridBank, m_bank, {QStringLiteral("Reference"), QStringLiteral("Description"), QStringLiteral("Date")});
    updateSelectionTotals();
}

void TfrmBankRecon::updateSelectionTotals()
{
    Money book, bank;
    for (int r : selectedRows(m_gridBook))
        book += m_book->money(r, QStringLiteral("Amount"));
    for (int r : selectedRows(m_gridBank))
        bank += m_bank->money(r, QStringLiteral("Amount"));
    m_lblBookSelected->setText(book.format(QString::fromLatin1(core::kMoneyFormatZero)));
    m_lblBankSelected->setText(bank.format(QString::fromLatin1(core::kMoneyFormatZero)));
    // The difference is bank minus book. Example: a selected book item of -125.00 against a line
    // of -120.00 shows "Difference: 5.00".
    m_lblDifference->setText(book == bank ? QStringLiteral("The selected sides agree.")
                                          : QStringLiteral("Difference: %1").arg((bank - book).toDisplayString()));
}

void TfrmBankRecon::btnMatchClick()
{
    // Line ids and item references come from visible selected rows only; matchByHand decides
    // whether they may be matched.
    QList<qint64> lineIds;
    for (int r : selectedRows(m_gridBank))
        lineIds << m_bank->value(r, QStringLiteral("LineId")).toLongLong();
    QList<ItemRef> refs;
    for (int r : selectedRows(m_gridBook))
        refs << ItemRef{kindOf(m_book->text(r, QStringLiteral("Kind"))), m_book->text(r, QStringLiteral("Key"))};
    try {
        if (ui::runTransaction(this, m_tr, [&] { matchByHand(m_tr, m_open, lineIds, refs, m_user.userId); }))
            refresh();
    } catch (const ReconError &e) {
        ui::MessageBox::error(this, e.message());
    }
}

void TfrmBankRecon::btnUnmatchClick()
{
    // Unmatch needs a current row on "Matched"; without one the page is brought forward and the
    // clerk is told to choose.
    const QModelIndex current = m_gridMatches->currentIndex();
    if (!current.isValid()) {
        m_tabs->setCurrentWidget(m_gridMatches);
        ui::MessageBox::error(this, QStringLiteral("Choose a match on the \"Matched\" page to undo."));
        return;
    }
    const qint64 id = m_matches->value(current.row(), QStringLiteral("MatchId")).toLongLong();
    const QDate bankDate = m_matches->value(current.row(), QStringLiteral("BankDate")).toDate();
    QString reason;
    bool certified = false;
    // A match of a month that is certified, or that a later certification covers, is locked.
    if (!ui::runTransaction(this, m_tr, [&] {
            // Pairs compare year first, then month. If the last certified month is month 6 of a
            // year, a match whose bank date falls in month 4 of that year, or in any earlier year,
            // is locked.
            certified = lastCertifiedMonth(m_tr, m_open) >= std::make_pair(bankDate.year(), bankDate.month());
        }))
        return;
    if (certified) {
        // Only the treasurer may undo a locked match, and only after giving a reason; a cancelled
        // or blank reason stops the undo.
        if (!m_user.isTreasurer) {
            ui::MessageBox::error(this, QStringLiteral("The statement of this month is certified: only the treasurer "
                                                       "can undo its matches."));
            return;
        }
        const std::optional<QString> given = ui::InputBox::ask(this, QStringLiteral("Unmatch"),
                                                               QStringLiteral("Reason for undoing a certified match:"));
        if (!given || given->trimmed().isEmpty())
            return;
        reason = *given;
    }
    try {
        // reason stays empty for a match in a month that is not certified.
        if (ui::runTransaction(this, m_tr, [&] { unmatch(m_tr, m_open, id, m_user.userId, m_user.isTreasurer, reason); }))
            refresh();
    } catch (const ReconError &e) {
        ui::MessageBox::error(this, e.message());
    }
}

void TfrmBankRecon::btnAutoMatchClick()
{
    MatchSummary summary;
    if (!ui::runTransaction(this, m_tr, [&] { summary = autoMatch(m_tr, m_open, m_user.userId); }))
        return;
    // The grids are refreshed before the summary appears, so the results already show behind it.
    refresh();
    QStringList lines{QStringLiteral("%1 lines matched, %2 bank memos, %3 left to match.")
                          .arg(summary.matched).arg(summary.memos).arg(summary.leftToMatch)};
    // At most ten suggestions are listed, each with its score, its item keys joined by " + ", and
    // its reason.
    for (const Suggestion &s : summary.suggestions.mid(0, 10)) {
        QStringList keys;
        for (const BookItem &i : s.items)
            keys << itemKindCode(i.kind) + QLatin1Char(' ') + i.key;
        lines << QStringLiteral("Suggested (%1): %2, %3").arg(s.score).arg(keys.join(QStringLiteral(" + ")), s.reason);
    }
    ui::MessageBox::information(this, lines.join(QLatin1Char('\n')));
}

void TfrmBankRecon::btnImportClick()
{
    const QString path = ui::FileDialog::open(this, QStringLiteral("Import Statement"), QString(),
                                              QStringLiteral("Statements (*.csv *.xlsx *.xml *.ofx *.qfx *.txt);;All files (*)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    AccountSettings settings;
    // The account settings are loaded first: they supply the stored mapping, and they are saved
    // again with a new one.
    if (!ui::runTransaction(this, m_tr, [&] { settings = loadSettings(m_tr, m_open); }))
        return;
    std::optional<ColumnMapping> mapping;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw StatementError(0, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        // Reads at most kLargestStatementFile plus one byte, so the bytes show whether the file
        // goes past the limit without loading all of it.
        const QByteArray bytes = file.read(kLargestStatementFile + 1);
        // The bytes are checked against stored statements before the mapping dialog opens; a
        // failed transaction ends the import.
        if (!ui::runTransaction(this, m_tr, [&] { refuseKnownFile(m_tr, m_open, bytes); }))
            return;
        // The format is judged from the first 4096 bytes only.
        const StatementFormat format = detectFormat(bytes.left(4096));
        if (format == StatementFormat::Csv || format == StatementFormat::Xlsx) {
            // Only CSV and xlsx need a mapping; the dialog starts from the account's stored
            // mapping, or from a default one.
            TdlgStatementMapping dialog(tableRows(path), settings.mapping.value_or(ColumnMapping()), this);
            if (ui::execDialog(dialog) != QDialog::Accepted)
                return;
            mapping = dialog.mapping();
        }
        // The file is read again from its path; a file that fails its checks throws
        // StatementError, which the outer catch reports.
        ParsedStatement statement = readStatementFile(path, mapping);
        ImportOptions options{m_user.userId, QFileInfo(path).fileName(), false};
        ImportResult result;
        // The import and the mapping save share one transaction, so a new mapping is stored only
        // when the import commits.
        auto run = [&] {
            return ui::runTransaction(this, m_tr, [&] {
                result = importStatement(m_tr, m_open, statement, bytes, options);
                if (mapping) {
                    settings.mapping = mapping;
                    saveSettings(m_tr, m_open, settings);
                }
            });
        };
        bool done = false;
        // Long statements take a moment: the clerk sees that the import runs.
        QProgressDialog progress(QStringLiteral("Importing and matching %1 statement lines...").arg(statement.lines.size()),
                                 QString(), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        QCoreApplication::processEvents();
        try {
            done = run();
        } catch (const StatementError &e) {
            // Only an error about the opening balance may be overridden: the clerk is asked, and
            // the import runs again with acceptBalanceGap set. Any other StatementError goes to
            // the outer catch.
            if (!e.reason().startsWith(QLatin1String("the opening balance")))
                throw;
            if (ui::MessageBox::question(this, e.message() + QStringLiteral(".\nImport it all the same?")) != ui::MessageBox::Yes)
                return;
            options.acceptBalanceGap = true;
            done = run();
        }
        progress.close();
        if (!done)
            return;
        refresh();
        QStringList text{QStringLiteral("%1 lines imported, %2 matched, %3 left to match.")
                             .arg(result.imported).arg(result.matching.matched).arg(result.matching.leftToMatch)};
        // The summary adds lines that were skipped as already imported, and names each line that
        // looks like a stored one with its date and signed amount.
        if (result.skippedKnown)
            text << QStringLiteral("%1 lines were imported before and are skipped.").arg(result.skippedKnown);
        for (const StatementLine &l : result.lookAlike)
            text << QStringLiteral("Line %1 (%2, %3) looks like a stored line of the same date and amount: review it.")
                        .arg(l.sourceLine)
                        .arg(core::formatDateTime(QStringLiteral("mm/dd/yyyy"), l.bankDate),
                             (l.credit - l.debit).toDisplayString());
        ui::MessageBox::information(this, text.join(QLatin1Char('\n')));
    } catch (const StatementError &e) {
        ui::MessageBox::error(this, QStringLiteral("The statement was not imported: %1.").arg(e.message()));
    }
}

void TfrmBankRecon::btnCertifyClick()
{
    int revision = 0;
    try {
        // The certified revision number is returned for the message; a ReconError refuses the
        // certification.
        if (!ui::runTransaction(this, m_tr, [&] { revision = certifyBrs(m_tr, m_open, m_year, m_month, m_user.userId); }))
            return;
    } catch (const ReconError &e) {
        ui::MessageBox::error(this, e.message());
        return;
    }
    refresh();
    ui::MessageBox::information(this, QStringLiteral("The statement of %1 %2 is certified (revision %3).")
                                          .arg(ui::monthNames().value(m_month - 1)).arg(m_year).arg(revision));
}

void TfrmBankRecon::btnSettingsClick()
{
    AccountSettings settings;
    QList<MemoRule> rules;
    // Settings and rules are loaded together and saved together in single transactions, so both or
    // neither are stored.
    if (!ui::runTransaction(this, m_tr, [&] {
            settings = loadSettings(m_tr, m_open);
            rules = loadMemoRules(m_tr, m_open);
        }))
        return;
    TdlgReconSettings dialog(settings, rules, this);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return;
    if (ui::runTransaction(this, m_tr, [&] {
            saveSettings(m_tr, m_open, dialog.settings());
            saveMemoRules(m_tr, m_open, dialog.rules());
        }))
        refresh();
}

// A bank memo the book does not have yet is recorded as a bank transaction of its day, only when the
// clerk confirms, and cleared against it.
void TfrmBankRecon::btnRecordClick()
{
    const QList<int> rows = selectedRows(m_gridBank);
    // Exactly one visible selected statement line is needed.
    if (rows.size() != 1) {
        ui::MessageBox::error(this, QStringLiteral("Choose one statement line to record in the book."));
        return;
    }
    const int r = rows.first();
    const QString question = QStringLiteral("Record \"%1\" of %2 (%3) in the book as a bank transaction of that day?")
                                 .arg(m_bank->text(r, QStringLiteral("Description")), m_bank->text(r, QStringLiteral("Date")),
                                      m_bank->text(r, QStringLiteral("Amount")));
    if (ui::MessageBox::question(this, question) != ui::MessageBox::Yes)
        return;
    // The line is passed by its hidden LineId, not by its row.
    const qint64 line = m_bank->value(r, QStringLiteral("LineId")).toLongLong();
    try {
        if (ui::runTransaction(this, m_tr, [&] { recordInBook(m_tr, m_open, line, m_user.userId); }))
            refresh();
    } catch (const ReconError &e) {
        ui::MessageBox::error(this, e.message());
    }
}

BrsSignatures TfrmBankRecon::signatures()
{
    BrsSignatures sig;
    sig.header1 = data::Settings::read(data::settings::kHeader1);
    sig.header2 = data::Settings::read(data::settings::kHeader2);
    // The headers come from the settings, then loadSignatures replaces sig; if the transaction
    // fails, sig keeps only the two headers.
    ui::runTransaction(this, m_tr, [&] { sig = loadSignatures(m_tr, sig.header1, sig.header2); });
    return sig;
}

void TfrmBankRecon::btnPrintClick()
{
    // Prints the statement computed by the last refresh, not a new one.
    const print::Report report = brsReport(m_brs, signatures());
    print::PrintOutput::preview(print::layout(report), report.title, print::PrintOutput::Zoom::PageWidth,
                                data::Settings::pdfFolder(), this);
}

void TfrmBankRecon::btnExportClick()
{
    const BrsSignatures sig = signatures();
    // Fills the first sheet of the reconciliation template with the last computed statement and
    // the signatures, under a dated file name built from the account line.
    reports::exportFromTemplate(
        this, kBrsTemplate, QStringLiteral("Bank Reconciliation Template is missing."),
        reports::datedOutputName(print::PrintOutput::fileBaseName(QStringLiteral("BRS ") + m_open.line())),
        [&](sheet::Workbook &book) { writeBrsSheet(book.sheet(0), m_brs, sig); });
}

} // namespace recon
