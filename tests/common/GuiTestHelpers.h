#pragma once
// Driving the program's windows in the GUI tests: finding controls, clicking and typing as a user
// does, acting in the program's own dialogs (ui/DialogSeam.h), reading grids, and the calls the
// seams recorded.
#include "data/Settings.h"
#include "ui/DialogSeam.h"
#include "ui/TestSeams.h"
#include "ui/TfrmLookup.h"
#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace guitest {

template <typename T = QWidget>
T *child(QObject &window, const char *name)
{
    T *w = window.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// The object name of the page the window's "PageControl1" shows.
inline QString currentPage(QWidget &window)
{
    return child<QStackedWidget>(window, "PageControl1")->currentWidget()->objectName();
}

inline bool actionEnabled(QWidget &window, const char *name)
{
    return child<QAction>(window, name)->isEnabled();
}

inline void trigger(QWidget &window, const char *name)
{
    auto *a = child<QAction>(window, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
}

// Clicks a button, which must be enabled.
inline void click(QWidget &window, const char *name)
{
    auto *b = child<QAbstractButton>(window, name);
    QVERIFY2(b->isEnabled(), name);
    if (!b->isVisible())
        qWarning("%s is not visible", name);
    // A check box answers to clicks on its box and caption only, not on the rest of its width.
    const QPoint at = qobject_cast<QCheckBox *>(b) ? QPoint(8, b->height() / 2) : QPoint();
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// Replaces the field's text as a user types it.
inline void type(QWidget &window, const char *name, const QString &text)
{
    auto *e = child<QLineEdit>(window, name);
    e->setFocus();
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

// The "text" property of a control (edit, label, button).
inline QString text(QWidget &window, const char *name)
{
    QObject *o = window.findChild<QObject *>(QString::fromLatin1(name));
    if (!o)
        qFatal("no control %s", name);
    return o->property("text").toString();
}

// The first row whose column shows value; -1 for none.
inline int rowWith(QAbstractItemModel *model, int column, const QString &value)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString() == value)
            return r;
    return -1;
}

inline void doubleClickRow(QTableView *grid, int row, int column = 0)
{
    QVERIFY(row >= 0);
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);   // a double-click starts with a click
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Types text into a cell as a user does: opens the cell's editor, types, and ends with Enter
// (or leaves the editor open when enter is false).
inline void typeInCell(QTableView *grid, int row, int column, const QString &text, bool enter = true)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QWidget *editor = grid->indexWidget(index);
    QVERIFY(editor);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    QTest::keyClicks(editor, text);
    if (enter) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the grid stores the edit in a queued call
    }
}

// The texts the grid shows, row by row, the visible cells joined by "|".
inline QStringList gridTexts(QTableView *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                cells << grid->model()->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// What a screen reader is told of a control: its accessible name and its description.
inline QString spokenName(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}
inline QString spokenDescription(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Description) : QString();
}

// The titles of the shown columns narrower than their longest text or title; empty when every
// column shows whole.
inline QStringList cutColumns(QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)
            && grid->columnWidth(c) < std::max(static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c),
                                               grid->horizontalHeader()->sectionSizeHint(c)))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// True when the shown columns together fit in the grid's width (no horizontal scrolling).
inline bool columnsWithinGrid(QTableView *grid)
{
    int total = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            total += grid->columnWidth(c);
    return total <= grid->viewport()->width();
}

// The same over the given columns, hidden or not.
inline QStringList gridTexts(QTableView *grid, const QList<int> &columns)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << grid->model()->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The titles of the grid's visible columns.
inline QStringList gridTitles(QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The next lookup dialog chooses the row whose column holds value and closes with OK.
inline void chooseInNextLookup(const QString &column, const QString &value)
{
    ui::TfrmLookup::setNextAction([column, value](ui::TfrmLookup &l) {
        QAbstractItemModel *m = l.grid()->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) == 0)
                col = c;
        const int row = rowWith(m, col, value);
        if (row < 0) {
            qWarning("lookup has no %s %s", qPrintable(column), qPrintable(value));
            return;
        }
        l.grid()->setCurrentIndex(m->index(row, 0));
        QTest::mouseClick(child<QPushButton>(l, "btnOK"), Qt::LeftButton);
    });
}

// Every call the seams recorded since the last reset, as "kind: text": messages, and also the
// lookups and the program's own dialogs.
inline QStringList seamCalls()
{
    QStringList out;
    for (const ui::SeamCall &c : ui::TestSeams::calls())
        out << c.kind + QStringLiteral(": ") + c.text;
    return out;
}

// The messages shown since the last reset, as "kind: text" (lookups and dialogs left out).
inline QStringList shownMessages()
{
    QStringList out;
    for (const ui::SeamCall &c : ui::TestSeams::calls())
        if (c.kind != QLatin1String("lookup") && c.kind != QLatin1String("dialog"))
            out << c.kind + QStringLiteral(": ") + c.text;
    return out;
}

// The error boxes shown since the last reset.
inline QStringList errorBoxes()
{
    QStringList out;
    for (const ui::SeamCall &c : ui::TestSeams::calls())
        if (c.kind == QLatin1String("error"))
            out << c.text;
    return out;
}

// Compares the messages shown since the last reset, naming them when they differ.
#define CHECK_MESSAGES(...)                                                                      \
    do {                                                                                         \
        const QStringList expectedMessages = QStringList __VA_ARGS__;                            \
        QVERIFY2(guitest::shownMessages() == expectedMessages,                                   \
                 qPrintable(guitest::shownMessages().join(QStringLiteral(" | "))));              \
    } while (false)

// A settings file of the test's own, for as long as the object lives.
class TestSettings {
public:
    TestSettings() { data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini"))); }
    ~TestSettings() { data::Settings::setFileOverride({}); }

private:
    QTemporaryDir m_dir;
};

} // namespace guitest
