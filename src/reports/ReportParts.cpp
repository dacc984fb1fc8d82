/*
 * Builds the widgets the report windows share, plus the path for exporting a template.
 * makeReportFrame gives the two-page stack that ui::ReportPages later switches between.
 * MonthSelection lays out three captioned lists, fills them in fill and reads the user's choice
 * back in choice. exportFromTemplate opens a template, lets the caller fill it and hands the
 * result to deliverWorkbook.
 */
#include "reports/ReportParts.h"
#include "reports/WorkbookDelivery.h"
#include "sheet/Workbook.h"
#include "ui/MessageBox.h"
#include "ui/ReportSelection.h"
#include "ui/RunTransaction.h"
#include "ui/WindowParts.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reports {

ReportFrame makeReportFrame(QWidget *window, const QString &caption)
{
    // Qt::Window makes the widget open as its own top-level window even when it has a parent.
    window->setWindowFlag(Qt::Window);
    window->setWindowTitle(caption);
    ReportFrame f;
    f.layout = new QVBoxLayout(window);
    f.layout->setContentsMargins(0, 0, 0, 0);
    f.stack = new QStackedWidget(window);
    f.stack->setObjectName(QStringLiteral("PageControl1"));
    f.layout->addWidget(f.stack);
    f.selection = new QWidget;
    f.selection->setObjectName(QStringLiteral("tsSelect"));
    f.selectionLayout = new QVBoxLayout(f.selection);
    f.record = new QWidget;
    f.record->setObjectName(QStringLiteral("tsRecord"));
    f.recordLayout = new QVBoxLayout(f.record);
    // The selection page becomes index 0 and the record page index 1 of the stack; adding them to
    // the stack also parents them to it.
    f.stack->addWidget(f.selection);
    f.stack->addWidget(f.record);
    return f;
}

QListWidget *captionedList(QBoxLayout *layout, const QString &caption, const QString &objectName)
{
    auto *column = new QVBoxLayout;
    auto *label = new QLabel(caption);
    auto *list = new QListWidget;
    list->setObjectName(objectName);
    list->setAccessibleName(caption);
    // Because the list is the label's buddy, the label's mnemonic moves focus to the list.
    label->setBuddy(list);
    column->addWidget(label);
    column->addWidget(list);
    layout->addLayout(column);
    return list;
}

QLabel *totalLabel(QWidget *parent, const QString &objectName, const QString &accessibleName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    ui::describeValue(label, accessibleName);
    ui::setTotalFont(label);
    // Bold is added on top of the font that setTotalFont left, rather than replacing it.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *addTotalRow(QBoxLayout *layout, QWidget *parent)
{
    QLabel *total = totalLabel(parent, QStringLiteral("lblTotal"), QStringLiteral("Total"));
    auto *row = new QHBoxLayout;
    // The stretch pushes the caption and the total to the right end of the row.
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Total"), parent));
    row->addWidget(total);
    layout->addLayout(row);
    return total;
}

MonthSelection::MonthSelection(QBoxLayout *layout, ui::YearList::Mode yearListMode)
    : year(captionedList(layout, QStringLiteral("Year"), QStringLiteral("lstYear"))),
      month(captionedList(layout, QStringLiteral("Month"), QStringLiteral("lstMonth"))),
      account(captionedList(layout, QStringLiteral("Account"), QStringLiteral("lstAcct"))),
      years(new ui::YearList(year, yearListMode))
{
    // The members are initialised in declaration order (year, month, account), so the lists sit
    // left to right in that order, and years wraps the year list.
    year->setMaximumWidth(80);
    month->setMaximumWidth(120);
    month->addItems(ui::monthNames());
}

void MonthSelection::fill(QWidget *window, fb::Transaction &tr, const data::IntegerSetting &yearKey,
                          const data::IntegerSetting &monthKey, const data::IntegerSetting &accountKey)
{
    QStringList accounts;
    // The accounts are read into a local list first, so the visible list is replaced only after
    // the transaction succeeds.
    if (ui::runTransaction(window, tr, [&] { accounts = ui::accountLines(tr); })) {
        account->clear();
        account->addItems(accounts);
    }
    years->fill(&yearKey);
    // Positions are restored after the lists are filled, because a saved row needs its items to
    // exist.
    ui::restorePosition(month, monthKey);
    ui::restorePosition(account, accountKey);
}

std::optional<MonthSelection::Choice> MonthSelection::choice(QWidget *window) const
{
    const QListWidgetItem *chosenAccount = account->currentItem();
    if (!chosenAccount) {
        ui::MessageBox::error(window, QStringLiteral("Choose an account."));
        return std::nullopt;
    }
    const int y = years->selectedYear();
    // With no month selected, currentRow is -1, so m is 0 and the method returns nothing without
    // showing an error box.
    const int m = month->currentRow() + 1;
    if (y <= 0 || m <= 0)
        return std::nullopt;
    return Choice{y, m, chosenAccount->text()};
}

QString exportFromTemplate(QWidget *parent, const QString &templateName, const QString &missingMessage,
                           const QString &outputName, const std::function<void(sheet::Workbook &)> &fill)
{
    const QString templatePath = existingTemplate(templateName);
    if (templatePath.isEmpty()) {
        ui::MessageBox::error(parent, missingMessage);
        return {};
    }
    // Only sheet::Error is caught here; it covers opening the template, filling it and delivering
    // it.
    try {
        sheet::Workbook book = sheet::Workbook::open(templatePath);
        fill(book);
        return deliverWorkbook(parent, book, outputName);
    } catch (const sheet::Error &e) {
        ui::MessageBox::error(parent, e.message());
        return {};
    }
}

} // namespace reports
