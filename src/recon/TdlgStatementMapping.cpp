/*
 * Lets the clerk map the columns of a CSV or xlsx statement while looking at its first rows. The
 * constructor keeps at most twelve rows and shows them read-only, with columns numbered from 1. It
 * builds one combo box per field, whose item data is the column number as text, and then loads the
 * starting mapping. setMapping turns a header name into a column number by searching the row just
 * below the skipped rows. mapping() turns numbers back into header names where that cell reads as
 * a unique header. btnOkClick accepts only when the opening balance parses and the mapping reports
 * no problem.
 */
#include "recon/TdlgStatementMapping.h"
#include "ui/MessageBox.h"
#include "ui/WindowParts.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace recon {

namespace {
// Only these rows are kept, so a column that first appears further down the file cannot be chosen.
constexpr int kPreviewRows = 12;
}

TdlgStatementMapping::TdlgStatementMapping(const QList<QStringList> &rows, const ColumnMapping &start, QWidget *parent)
    : QDialog(parent), m_rows(rows.mid(0, kPreviewRows))
{
    setWindowTitle(QStringLiteral("Statement Columns"));
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);
    // The widest row sets the column count, so every ragged CSV row fits and shorter rows leave
    // empty cells.
    int columns = 0;
    for (const QStringList &r : m_rows)
        columns = std::max(columns, int(r.size()));
    m_preview = new QTableWidget(int(m_rows.size()), columns, this);
    m_preview->setObjectName(QStringLiteral("grdPreview"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList heads;
    for (int c = 0; c < columns; ++c)
        heads << QString::number(c + 1);
    m_preview->setHorizontalHeaderLabels(heads);
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_rows.at(r).size(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(m_rows.at(r).at(c)));
    layout->addWidget(m_preview);

    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto add = [&](const QString &caption, QWidget *w) {
        w->setAccessibleName(caption);
        form->addRow(caption, w);
    };
    m_date = columnBox(QStringLiteral("cboDate"), QStringLiteral("Date"));
    add(QStringLiteral("Date"), m_date);
    m_dateFormat = new QComboBox(this);
    m_dateFormat->setObjectName(QStringLiteral("cboDateFormat"));
    // Editable, so a form that is not listed can be typed in; mapping() trims it.
    m_dateFormat->setEditable(true);
    m_dateFormat->addItems({QStringLiteral("yyyy-MM-dd"), QStringLiteral("MM/dd/yyyy"), QStringLiteral("dd/MM/yyyy"),
                            QStringLiteral("M/d/yyyy"), QStringLiteral("d/M/yyyy"), QStringLiteral("dd-MMM-yyyy")});
    add(QStringLiteral("Date Format"), m_dateFormat);
    m_reference = columnBox(QStringLiteral("cboReference"), QStringLiteral("Reference"));
    add(QStringLiteral("Reference"), m_reference);
    m_description = columnBox(QStringLiteral("cboDescription"), QStringLiteral("Description"));
    add(QStringLiteral("Description"), m_description);
    m_debit = columnBox(QStringLiteral("cboDebit"), QStringLiteral("Debit"));
    add(QStringLiteral("Debit"), m_debit);
    m_credit = columnBox(QStringLiteral("cboCredit"), QStringLiteral("Credit"));
    add(QStringLiteral("Credit"), m_credit);
    m_amount = columnBox(QStringLiteral("cboAmount"), QStringLiteral("Signed Amount"));
    add(QStringLiteral("Signed Amount"), m_amount);
    m_balance = columnBox(QStringLiteral("cboBalance"), QStringLiteral("Balance"));
    add(QStringLiteral("Balance"), m_balance);
    m_skip = new QSpinBox(this);
    m_skip->setObjectName(QStringLiteral("spnSkipRows"));
    m_skip->setRange(0, 100);
    add(QStringLiteral("Rows Above the Header"), m_skip);
    m_footer = new QSpinBox(this);
    m_footer->setObjectName(QStringLiteral("spnFooterRows"));
    m_footer->setRange(0, 100);
    add(QStringLiteral("Rows Under the Last Line"), m_footer);
    m_opening = new QLineEdit(this);
    m_opening->setObjectName(QStringLiteral("edtOpening"));
    add(QStringLiteral("Opening Balance"), m_opening);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    layout->addWidget(ui::okCancelButtons(this, ok, cancel));
    connect(ok, &QPushButton::clicked, this, &TdlgStatementMapping::btnOkClick);
    // Runs last because it needs every combo box and spin box to exist.
    setMapping(start);
}

// The caption is not used. The box lists "(none)" with empty data first, then "Column 1" to
// "Column n" with data "1" to "n". n is recounted from the widest preview row, so it matches the
// preview grid.
QComboBox *TdlgStatementMapping::columnBox(const QString &objectName, const QString &)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    box->addItem(QStringLiteral("(none)"), QString());
    int columns = 0;
    for (const QStringList &r : m_rows)
        columns = std::max(columns, int(r.size()));
    for (int c = 0; c < columns; ++c)
        box->addItem(QStringLiteral("Column %1").arg(c + 1), QString::number(c + 1));
    return box;
}

namespace {
void choose(QComboBox *box, const QString &column)
{
    // A column absent from the box falls back to index 0, "(none)".
    const int i = box->findData(column.trimmed());
    box->setCurrentIndex(i < 0 ? 0 : i);
}
} // namespace

void TdlgStatementMapping::setMapping(const ColumnMapping &m)
{
    // A saved mapping may name columns by header text: find the header among the preview rows.
    auto number = [this, &m](const QString &column) {
        bool isNumber = false;
        column.trimmed().toInt(&isNumber);
        if (column.trimmed().isEmpty() || isNumber)
            return column.trimmed();
        const QStringList header = m_rows.value(m.skipRows);
        for (int i = 0; i < header.size(); ++i)
            if (header.at(i).trimmed().compare(column.trimmed(), Qt::CaseInsensitive) == 0)
                return QString::number(i + 1);
        return QString();
    };
    choose(m_date, number(m.dateColumn));
    // On an editable combo box, setCurrentText puts the text in the edit field even when it is not
    // one of the listed forms.
    m_dateFormat->setCurrentText(m.dateFormat);
    choose(m_reference, number(m.referenceColumn));
    choose(m_description, number(m.descriptionColumn));
    choose(m_debit, number(m.debitColumn));
    choose(m_credit, number(m.creditColumn));
    choose(m_amount, number(m.amountColumn));
    choose(m_balance, number(m.balanceColumn));
    m_skip->setValue(m.skipRows);
    m_footer->setValue(m.footerRows);
    // Only the opening balance is shown; the closing balance of the start mapping is neither shown
    // nor carried into mapping().
    m_opening->setText(m.opening ? m.opening->toPlainString() : QString());
}

ColumnMapping TdlgStatementMapping::mapping() const
{
    // Columns chosen here are named by header text when the preview has a header row, so the
    // saved mapping survives a bank adding a column.
    const QStringList header = m_rows.value(m_skip->value());
    auto column = [&header](const QComboBox *box) {
        const QString n = box->currentData().toString();
        if (n.isEmpty())
            return n;
        const QString text = header.value(n.toInt() - 1).trimmed();
        bool numeric = false;
        text.toInt(&numeric);
        // The header text is kept only when it is non-empty, not an integer, not a money amount,
        // and occurs once in the row; otherwise the number is saved. Example: a cell "Amount" in
        // column 3 is saved as "Amount", a cell "125.00" (a data row, when the skip count is
        // wrong) as "3", and a name shared by two columns as its number.
        const bool looksLikeHeader = !text.isEmpty() && !numeric && !core::Money::parse(text)
                                     && header.count(text) == 1;
        return looksLikeHeader ? text : n;
    };
    ColumnMapping m;
    m.dateColumn = column(m_date);
    m.dateFormat = m_dateFormat->currentText().trimmed();
    m.referenceColumn = column(m_reference);
    m.descriptionColumn = column(m_description);
    m.debitColumn = column(m_debit);
    m.creditColumn = column(m_credit);
    m.amountColumn = column(m_amount);
    m.balanceColumn = column(m_balance);
    m.skipRows = m_skip->value();
    m.footerRows = m_footer->value();
    // Text that does not parse leaves opening empty; btnOkClick refuses that case before
    // accepting.
    if (!m_opening->text().trimmed().isEmpty())
        m.opening = core::Money::parse(m_opening->text());
    return m;
}

void TdlgStatementMapping::btnOkClick()
{
    // The opening balance is checked first, so the message can quote the text the clerk typed.
    if (!m_opening->text().trimmed().isEmpty() && !core::Money::parse(m_opening->text())) {
        ui::MessageBox::error(this, QStringLiteral("The opening balance \"%1\" is not an amount.").arg(m_opening->text()));
        return;
    }
    // The dialog stays open with the reason from problem() until the mapping can read a file.
    const QString problem = mapping().problem();
    if (!problem.isEmpty()) {
        ui::MessageBox::error(this, QStringLiteral("The column mapping is incomplete: %1.").arg(problem));
        return;
    }
    accept();
}

} // namespace recon
