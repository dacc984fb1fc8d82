#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <functional>
#include <initializer_list>
#include <span>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
namespace data { class TDataModule1; }
namespace ui { class TfrmLookup; }
namespace app { class TdlgLogin; }

namespace shell {

class TdlgAbout;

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

// One entry of a menu: the objectName of its action and its caption ("-" for a separator).
struct MenuEntry {
    const char *name;
    const char *caption;
};

struct MenuDef {
    const char *name;
    const char *caption;
    std::initializer_list<MenuEntry> entries;
};

// A tool button enabled only while a user is logged in.
struct ToolButtonDef {
    const char *name;
    const char *caption;
    QStyle::StandardPixmap icon;
};

// What the main windows of both programs share: the window that stays open from start to end. It
// carries the menus, the tool bar and the status bar, shows the organisation's name as a large
// caption over the background picture, logs users in and out, applies the user's role to the full
// menu, shows the about dialog and, when it closes while connected, runs the program update check.
//
// Two menus: the logged-out menu ("File"/"Exit", "Help"/"About") and the full menu given by the
// program, shown while a user is logged in. Every menu entry and tool button is a QAction whose
// objectName is the name of the entry (for example "ReportofChecks1", "ToolButton7"), so that the
// role application can gate the entries by caption and tests can find them. The tool bar holds
// "E&xit" (ToolButton1) and "Login" (ToolButton7), then the program's session buttons.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(data::TDataModule1 &dm, std::span<const MenuDef> fullMenu,
               std::span<const ToolButtonDef> sessionButtons, QWidget *parent = nullptr);
    ~MainWindow() override;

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
    // The top-level menus of the full menu, in order.
    const QList<QMenu *> &fullMenu() const { return m_fullMenu; }
    const QList<QMenu *> &loggedOutMenu() const { return m_loggedOutMenu; }
    bool fullMenuShown() const;

    data::TDataModule1 &dataModule() { return m_dm; }
    // The login dialog, made on its first use (the first "Login", or this call) and kept: its
    // form and picture are not worth their time before the main window first shows.
    app::TdlgLogin *loginDialog();
    TdlgAbout *aboutDialog() const { return m_dlgAbout; }
    ui::TfrmLookup *lookup() const { return m_lookup; }

    // Status bar panels, numbered from 1 as on the screen.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString &text);

    // Top of the caption label in the window's client area (under the menu bar), as remembered in
    // the settings file.
    int labelTop() const;

    // The public release key beside the program, which the update check verifies builds with.
    static QString publicKeyPath();

protected:
    // The dialogs every program has (about and lookup; the login dialog comes with its first
    // use). Called first by createWindows().
    void createSharedWindows();
    // After a login: the full menu, gated by the user's role. Programs add their button rules.
    virtual void loggedIn();

    void showEvent(QShowEvent *event) override;     // FormShow
    void closeEvent(QCloseEvent *event) override;   // FormClose: the update check
    bool eventFilter(QObject *watched, QEvent *event) override;

    data::TDataModule1 &m_dm;
    ui::TfrmLookup *m_lookup = nullptr;
    QList<QMenu *> m_fullMenu;

private:
    void createMenus(std::span<const MenuDef> fullMenu);
    void createToolBar(std::span<const ToolButtonDef> sessionButtons);
    void createStatusBar();
    void createCaption();
    void ToolButton7Click();
    void About1Click();
    void loggedOut();
    void connectionLost(QWidget *parent);
    void showFullMenu(bool full);
    void placeCaption(int left, int top, int shadowOffset);
    void Image1DragDrop(int y);
    void runUpdateCheck();

    QToolBar *m_toolBar = nullptr;
    QStringList m_sessionButtons;
    QList<QMenu *> m_loggedOutMenu;
    QList<QLabel *> m_panels;
    BackgroundPicture *Image1 = nullptr;
    QLabel *Label2 = nullptr;   // the caption
    QLabel *Label1 = nullptr;   // its shadow
    QPoint m_pressPos;
    bool m_dragging = false;

    app::TdlgLogin *m_dlgLogin = nullptr;
    TdlgAbout *m_dlgAbout = nullptr;
};

} // namespace shell
