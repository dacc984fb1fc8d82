/*
 * Edits an account's reconciliation settings and its bank memo rules in one modal dialog. Three
 * spin boxes hold the day window before and after the book date and the days after which checks go
 * stale. A two-column table holds one memo rule per row, with a kind combo box beside the
 * description text. The constructor fills the widgets from the values passed in, and settings()
 * and rules() read them back only when called, so nothing is stored until the caller saves the
 * results after the dialog is accepted.
 */
#include "recon/TdlgReconSettings.h"
#include "ui/WindowParts.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace recon {

namespace {
// The kinds a rule may take, in the order each row's combo box lists them; a kind outside this
// list has no entry in the box.
const MemoKind kKinds[] = {MemoKind::BankCharge, MemoKind::Interest, MemoKind::ReturnedCheck, MemoKind::OtherDebit,
                           MemoKind::OtherCredit};
}

TdlgReconSettings::TdlgReconSettings(const AccountSettings &settings, const QList<MemoRule> &rules, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Reconciliation Settings"));
    resize(560, 420);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // The range is set before the value because a fresh QSpinBox stops at 99 and would clamp a
    // stale-days value such as 180; any value above max is still clamped to max.
    auto spin = [&](const QString &name, const QString &caption, int value, int max) {
        auto *s = new QSpinBox(this);
        s->setObjectName(name);
        s->setAccessibleName(caption);
        s->setRange(0, max);
        s->setValue(value);
        form->addRow(caption, s);
        return s;
    };
    m_before = spin(QStringLiteral("spnDaysBefore"), QStringLiteral("Bank Date up to Days Before the Book Date"),
                    settings.daysBefore, 60);
    m_after = spin(QStringLiteral("spnDaysAfter"), QStringLiteral("Bank Date up to Days After the Book Date"),
                   settings.daysAfter, 60);
    m_stale = spin(QStringLiteral("spnStaleDays"), QStringLiteral("Checks Stale after Days"), settings.staleDays, 3650);

    m_rules = new QTableWidget(0, 2, this);
    m_rules->setObjectName(QStringLiteral("grdRules"));
    m_rules->setAccessibleName(QStringLiteral("Bank Memo Rules"));
    m_rules->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Description Contains")});
    m_rules->horizontalHeader()->setStretchLastSection(true);
    m_rules->setColumnWidth(0, 170);
    layout->addWidget(m_rules, 1);
    for (const MemoRule &r : rules)
        addRule(r.kind, r.pattern);
    auto *add = new QPushButton(QStringLiteral("Add Rule"), this);
    add->setObjectName(QStringLiteral("btnAddRule"));
    auto *remove = new QPushButton(QStringLiteral("Delete Rule"), this);
    remove->setObjectName(QStringLiteral("btnDeleteRule"));
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    // A new row starts as a bank charge with an empty pattern; rules() leaves it out until text is
    // typed.
    connect(add, &QPushButton::clicked, this, [this] { addRule(MemoKind::BankCharge, QString()); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, so the button then does nothing.
        if (m_rules->currentRow() >= 0)
            m_rules->removeRow(m_rules->currentRow());
    });

    // okCancelButtons fills both pointers through its reference parameters; only OK is connected
    // here, to accept.
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    layout->addWidget(ui::okCancelButtons(this, ok, cancel));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TdlgReconSettings::addRule(MemoKind kind, const QString &pattern)
{
    // Rows are always appended, so the table keeps the order the rules were passed in.
    const int r = m_rules->rowCount();
    m_rules->insertRow(r);
    auto *box = new QComboBox(m_rules);
    // Each item carries the kind's code as data; rules() turns the chosen code back into a kind
    // with memoKindFromCode.
    for (MemoKind k : kKinds)
        box->addItem(memoKindName(k), memoKindCode(k));
    box->setCurrentIndex(box->findData(memoKindCode(kind)));
    m_rules->setCellWidget(r, 0, box);
    m_rules->setItem(r, 1, new QTableWidgetItem(pattern));
}

AccountSettings TdlgReconSettings::settings() const
{
    // Starts from the settings passed in, so fields the dialog does not show keep their stored
    // values.
    AccountSettings s = m_settings;
    s.daysBefore = m_before->value();
    s.daysAfter = m_after->value();
    s.staleDays = m_stale->value();
    return s;
}

QList<MemoRule> TdlgReconSettings::rules() const
{
    QList<MemoRule> list;
    // Rows are read in table order. A row is dropped when it has no combo box, when its pattern is
    // blank after trimming, or when its code maps to no kind.
    for (int r = 0; r < m_rules->rowCount(); ++r) {
        const auto *box = qobject_cast<QComboBox *>(m_rules->cellWidget(r, 0));
        const QString pattern = m_rules->item(r, 1) ? m_rules->item(r, 1)->text().trimmed() : QString();
        if (box && !pattern.isEmpty())
            if (const std::optional<MemoKind> k = memoKindFromCode(box->currentData().toString()))
                list << MemoRule{*k, pattern};
    }
    return list;
}

} // namespace recon
