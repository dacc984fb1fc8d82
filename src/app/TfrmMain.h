#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
namespace data { class TDataModule1; }
namespace ui { class TfrmLookup; }

namespace app {

class TdlgLogin;

// The picture behind the main window's caption: a soft gradient with a rosette of fine curves (as on
// check paper) centred in it, filling the whole client area.
class BackgroundPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_cache;
};

// The main window ("Check Writer Program"): the only window that stays open from start to end. It
// carries the menus, the tool bar and the status bar, shows the organisation's name as a large
// caption over the background picture, logs users in and out, and opens every other window.
//
// Two menus: the logged-out menu ("File"/"Exit", "Help"/"About") and the full menu shown while a
// user is logged in. Every menu entry and tool button is a QAction whose objectName is the name of
// the entry (for example "BanksAccounts1", "ReportofChecks1", "ToolButton7"; separators "N1" to
// "N3" with the text "-"), so that the role application can gate the entries by caption and tests
// can find them.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(data::TDataModule1 &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Wires every entry that opens a window. Each window is created the first time it is opened
    // and kept, hidden when closed, for the life of the program. Called once at start-up, before
    // the main window is shown.
    void createWindows();

    // A window made by `make` on the first call and returned again afterwards (until it is
    // deleted); a window whose creation fails with an exception is not kept.
    template <class W>
    static std::function<W *()> lazyWindow(std::function<W *()> make)
    {
        auto slot = std::make_shared<QPointer<W>>();
        return [slot, make = std::move(make)] {
            if (!*slot)
                *slot = make();
            return slot->data();
        };
    }

    // Shows a window non-modally whenever the named menu entry or tool button is triggered.
    static void raiseWindow(QWidget *window);
    void showOnTrigger(const QString &actionName, QWidget *window);
    void showOnTrigger(const QString &actionName, const std::function<QWidget *()> &window);
    // Runs `handler` whenever the named menu entry or tool button is triggered.
    void onTrigger(const QString &actionName, const std::function<void()> &handler);

    // A menu entry, top-level menu or tool button by objectName; nullptr when there is none.
    QAction *action(const QString &objectName) const;
    // The top-level menus of the full menu ("File", "Transactions", "Reports", "Help"), in order.
    const QList<QMenu *> &fullMenu() const { return m_fullMenu; }
    const QList<QMenu *> &loggedOutMenu() const { return m_loggedOutMenu; }
    bool fullMenuShown() const;

    data::TDataModule1 &dataModule() { return m_dm; }
    TdlgLogin *loginDialog() const { return m_dlgLogin; }
    ui::TfrmLookup *lookup() const { return m_lookup; }

    // Status bar panels, numbered from 1 as on the screen.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString &text);

    // Top of the caption label in the window's client area (under the menu bar), as remembered in
    // the settings file.
    int labelTop() const;

protected:
    void showEvent(QShowEvent *event) override;     // FormShow
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createCaption();
    void ToolButton7Click();
    void loggedIn();
    void loggedOut();
    void connectionLost(QWidget *parent);
    void showFullMenu(bool full);
    void placeCaption(int left, int top, int shadowOffset);
    void Image1DragDrop(int y);

    data::TDataModule1 &m_dm;
    QToolBar *m_toolBar = nullptr;
    QList<QMenu *> m_fullMenu;
    QList<QMenu *> m_loggedOutMenu;
    QList<QLabel *> m_panels;
    BackgroundPicture *Image1 = nullptr;
    QLabel *Label2 = nullptr;   // the caption
    QLabel *Label1 = nullptr;   // its shadow
    QPoint m_pressPos;
    bool m_dragging = false;

    TdlgLogin *m_dlgLogin = nullptr;
    ui::TfrmLookup *m_lookup = nullptr;
};

} // namespace app
