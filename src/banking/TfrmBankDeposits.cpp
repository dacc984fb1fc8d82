#include "banking/TfrmBankDeposits.h"
#include "banking/BankTransactions.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "ui/EditGrid.h"
#include "ui/MessageBox.h"
#include "ui/ReportSelection.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace banking {

namespace {

using Kind = ui::RowTableModel::Kind;

const QString kRemarks = QStringLiteral("Remarks");
const QString kAmount = QStringLiteral("Amount");
const QString kDebitMemo = QStringLiteral("DebitMemo");
constexpr int kRemarksLength = 50;

ui::RowTableModel::Column amountColumn(const QString &name, const QString &title)
{
    ui::RowTableModel::Column c = ui::gridColumn(name, 150, Kind::Money, true, title);
    c.format = QString::fromLatin1(core::kMoneyFormatBlankZero);
    return c;
}

QVariant amountValue(core::Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

TfrmBankDeposits::TfrmBankDeposits(fb::Database &db, QWidget *parent) : QWidget(parent), m_tr(db)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Bank Transactions"));
    resize(720, 480);

    QToolBar *bar = ui::newToolBar(this);
    m_actClose = ui::addToolAction(bar, ui::Tool::Close);
    m_actSave = ui::addToolAction(bar, ui::Tool::Save);
    m_actBack = ui::addToolAction(bar, ui::Tool::Back);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("PageControl1"));

    m_tsSelect = new QWidget;
    m_tsSelect->setObjectName(QStringLiteral("tsSelect"));
    m_calendar = new QCalendarWidget(m_tsSelect);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setAccessibleName(QStringLiteral("Date"));
    auto *lblAccount = new QLabel(QStringLiteral("Account"), m_tsSelect);
    m_lstAccount = new QListWidget(m_tsSelect);
    m_lstAccount->setObjectName(QStringLiteral("lstAccount"));
    m_lstAccount->setAccessibleName(QStringLiteral("Account"));
    lblAccount->setBuddy(m_lstAccount);
    m_btnTransactions = new QPushButton(QStringLiteral("Transactions"), m_tsSelect);
    m_btnTransactions->setObjectName(QStringLiteral("btnTransactions"));
    m_btnTransactions->setAccessibleName(QStringLiteral("Transactions"));
    auto *accountColumn = new QVBoxLayout;
    accountColumn->addWidget(lblAccount);
    accountColumn->addWidget(m_lstAccount);
    accountColumn->addWidget(m_btnTransactions, 0, Qt::AlignLeft);
    auto *selectLayout = new QHBoxLayout(m_tsSelect);
    selectLayout->addWidget(m_calendar, 0, Qt::AlignTop);
    selectLayout->addLayout(accountColumn);

    m_tsLines = new QWidget;
    m_tsLines->setObjectName(QStringLiteral("tsLines"));
    auto *lblDateCaption = new QLabel(QStringLiteral("Date"), m_tsLines);
    m_lblDate = new QLabel(m_tsLines);
    m_lblDate->setObjectName(QStringLiteral("lblDate"));
    m_lblDate->setAccessibleName(QStringLiteral("Date"));
    QFont bold = m_lblDate->font();
    bold.setBold(true);
    m_lblDate->setFont(bold);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(lblDateCaption);
    dateRow->addWidget(m_lblDate);
    dateRow->addStretch();
    m_grdLines = new ui::EditGrid(m_tsLines);
    m_grdLines->setObjectName(QStringLiteral("grdLines"));
    m_grdLines->setAccessibleName(QStringLiteral("Transactions"));
    m_lines = new ui::RowTableModel({ui::gridColumn(kRemarks, 330, Kind::Text, true),
                                     amountColumn(kAmount, QStringLiteral("Deposit/Credit Memo")),
                                     amountColumn(kDebitMemo, QStringLiteral("Debit Memo"))},
                                    this);
    m_grdLines->setRowModel(m_lines);
    m_grdLines->setItemDelegateForColumn(m_lines->columnIndex(kRemarks),
                                         new ui::TextCellDelegate(kRemarksLength, m_grdLines));
    auto *linesLayout = new QVBoxLayout(m_tsLines);
    linesLayout->addLayout(dateRow);
    linesLayout->addWidget(m_grdLines);

    m_stack->addWidget(m_tsSelect);
    m_stack->addWidget(m_tsLines);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_stack);

    m_pages = std::make_unique<ui::PageSwitcher>(m_stack);
    m_pages->setActions(m_tsSelect, {m_actClose});
    m_pages->setActions(m_tsLines, {m_actClose, m_actSave, m_actBack});
    m_pages->show(m_tsSelect);

    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    connect(m_actSave, &QAction::triggered, this, &TfrmBankDeposits::btnSaveClick);
    connect(m_actBack, &QAction::triggered, this, &TfrmBankDeposits::btnBackClick);
    connect(m_btnTransactions, &QPushButton::clicked, this, &TfrmBankDeposits::btnTransactionsClick);
}

TfrmBankDeposits::~TfrmBankDeposits() = default;

void TfrmBankDeposits::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmBankDeposits::FormShow()
{
    m_calendar->setSelectedDate(QDate::currentDate());
    m_lstAccount->clear();
    ui::runTransaction(this, m_tr, [&] { m_lstAccount->addItems(ui::accountLines(m_tr)); });
    if (m_lstAccount->count() > 0)
        m_lstAccount->setCurrentRow(0);
}

void TfrmBankDeposits::btnTransactionsClick()
{
    const QListWidgetItem *account = m_lstAccount->currentItem();
    if (!account)
        return;
    const ui::AccountLine line = ui::splitAccountLine(account->text());
    const QString bank = line.bankCode;
    const QString acct = line.acctNum;
    const QDate day = m_calendar->selectedDate();
    QList<BankTransLine> lines;
    if (!ui::runTransaction(this, m_tr, [&] { lines = loadBankTransactions(m_tr, bank, acct, day); }))
        return;
    m_bankCode = bank;
    m_acctNum = acct;
    m_day = day;
    m_lblDate->setText(core::formatDateTime(QStringLiteral("mm/dd/yyyy"), day));
    m_lines->clear();
    for (const BankTransLine &l : std::as_const(lines))
        m_lines->appendRow({l.remarks, amountValue(l.deposit), amountValue(l.debitMemo)});
    m_pages->show(m_tsLines);
    m_grdLines->setCurrentIndex(m_lines->index(0, 0));
    m_grdLines->setFocus();
}

void TfrmBankDeposits::btnSaveClick()
{
    QString problem;
    if (!m_grdLines->postEdit(&problem)) {
        ui::MessageBox::error(this, problem);
        return;
    }
    QList<BankTransLine> lines;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        if (!ui::isBlankRow(*m_lines, r))
            lines.append({core::trimmed(m_lines->value(r, kRemarks).toString()), m_lines->money(r, kAmount),
                          m_lines->money(r, kDebitMemo)});
    if (ui::runTransaction(this, m_tr, [&] { saveBankTransactions(m_tr, m_bankCode, m_acctNum, m_day, lines); }))
        m_pages->show(m_tsSelect);
}

void TfrmBankDeposits::btnBackClick()
{
    m_pages->show(m_tsSelect);
}

} // namespace banking
