#pragma once
#include <QHash>
#include <QIcon>
#include <QList>

class QAction;
class QBoxLayout;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace ui {

// The pages of a window (a QStackedWidget, no visible tabs) and the tool-bar actions enabled on
// each: showing a page enables exactly the actions registered for it and disables every other
// action registered for any page.
//
//   ui::PageSwitcher pages(stack);
//   pages.setActions(tsList, {actAdd, actEdit, actDelete});
//   pages.setActions(tsRecord, {actSave, actCancel});
//   pages.show(tsRecord);
class PageSwitcher {
public:
    explicit PageSwitcher(QStackedWidget *stack) : m_stack(stack) {}

    void setActions(QWidget *page, const QList<QAction *> &enabled);
    void show(QWidget *page);
    QWidget *current() const;

private:
    QStackedWidget *m_stack;
    QHash<QWidget *, QList<QAction *>> m_enabled;
};

// A window's tool bar, named "ToolBar1"; the caller puts it at the top of the window's layout.
QToolBar *newToolBar(QWidget *window);

// Adds a tool-bar button. The action and its button both get objectName (so tests find either) and
// the button's accessible name is the caption without its "&" marker.
QAction *addToolAction(QToolBar *bar, const QString &objectName, const QString &caption,
                       const QIcon &icon = {});

// The buttons the windows' tool bars share: each has its caption, its icon and the object name
// "btn" + caption ("btnClose"), unless another objectName is given.
enum class Tool { Close, Save, Back, Add, New, Delete };
QAction *addToolAction(QToolBar *bar, Tool tool, const QString &objectName = {});

// The two pages of a report window and its tool bar: "Close" on both pages, "Back" and the
// buttons added with addRecordAction() on the record page only. The tool bar goes at the top of
// layout; "Close" closes the window and "Back" shows the selection page.
//
//   ui::ReportPages pages(this, m_ui->layMain, m_ui->PageControl1, m_ui->tsSelect, m_ui->tsRecord);
//   QAction *print = pages.addRecordAction("btnPrint", "Print", icon);
//   pages.showRecord();
class ReportPages {
public:
    ReportPages(QWidget *window, QBoxLayout *layout, QStackedWidget *stack, QWidget *selection,
                QWidget *record);

    QToolBar *toolBar() const { return m_bar; }
    QAction *closeAction() const { return m_close; }
    QAction *backAction() const { return m_back; }
    QAction *addRecordAction(const QString &objectName, const QString &caption, const QIcon &icon = {});

    void showSelection();
    void showRecord();
    bool recordShown() const;

private:
    PageSwitcher m_pages;
    QWidget *m_selection;
    QWidget *m_record;
    QToolBar *m_bar;
    QAction *m_close;
    QAction *m_back;
    QList<QAction *> m_recordActions;
};

} // namespace ui
