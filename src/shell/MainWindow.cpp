/*
 * The application's main window: it builds the menus, tool bar, status panels and a draggable
 * caption over a painted background, and switches between the logged-out and logged-in states. The
 * constructor wires named QActions to handlers through onTrigger, which finds them by object name,
 * so the menus and tool bar must exist first. Logging in goes through a dialog created on first
 * use, whose acceptance shows the full menu and applies the user's role. A chosen or signalled
 * disconnect calls loggedOut, which closes open child windows and puts back the small menu.
 * Closing while connected runs the program update check.
 */
#include "shell/MainWindow.h"
#include "core/IniFile.h"
#include "core/ReleaseKey.h"
#include "core/VersionInfo.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "fb/Error.h"
#include "fb/Transaction.h"
#include "shell/Distribution.h"
#include "shell/RoleApplication.h"
#include "shell/TdlgAbout.h"
#include "shell/TdlgLogin.h"
#include "ui/DialogSeam.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/RunTransaction.h"
#include "ui/TfrmLookup.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>

namespace shell {

namespace {

using data::Settings;
namespace keys = data::settings;

// The menu shown while nobody is logged in.
const MenuDef kLoggedOutMenu[] = {
    {"File2", "File", {{"Exit2", "Exit"}}},
    {"Help2", "Help", {{"About2", "About"}}},
};

// The login button's text doubles as its state: ToolButton7Click compares it with kLogin to choose
// between opening the login dialog and logging out.
const QString kLogin = QStringLiteral("Login");
const QString kLogout = QStringLiteral("Logout");

const QColor kCaptionColour(79, 56, 184);   // stored as 12073039
const QColor kShadowColour(192, 192, 192);  // silver

} // namespace

void BackgroundPicture::paintEvent(QPaintEvent *)
{
    // The picture is built into a pixmap only when the size changes; every other paint just copies
    // the pixmap.
    if (m_cache.size() != size()) {
        m_cache = QPixmap(size());
        QPainter p(&m_cache);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(238, 241, 248));
        gradient.setColorAt(1, QColor(192, 201, 224));
        p.fillRect(rect(), gradient);

        // A rosette of ellipses, turned step by step, centred: the guilloche of check paper.
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre so that each rotate turns around it.
        p.translate(width() / 2.0, height() / 2.0);
        // The radius is 45% of the shorter side: 800x600 gives 270, and the outer ring at 1.02
        // times that is about 275, inside the 300-pixel half-height.
        const double radius = std::min(width(), height()) * 0.45;
        // Cosmetic pens: the fast stroker, so that the first paint stays quick.
        QPen fine(QColor(79, 56, 184, 40), 1);
        fine.setCosmetic(true);
        p.setPen(fine);
        p.setBrush(Qt::NoBrush);
        // Rotations accumulate on the painter: 48 steps of 7.5 degrees make one full turn. Each
        // ellipse is off-centre by 0.18 of the radius, which forms the rosette.
        for (int i = 0; i < 48; ++i) {
            p.rotate(7.5);
            p.drawEllipse(QPointF(radius * 0.18, 0), radius * 0.82, radius * 0.36);
        }
        QPen ring(QColor(201, 162, 39, 70), 1);
        ring.setCosmetic(true);
        p.setPen(ring);
        p.drawEllipse(QPointF(0, 0), radius * 1.02, radius * 1.02);
        p.drawEllipse(QPointF(0, 0), radius * 0.2, radius * 0.2);
    }
    QPainter(this).drawPixmap(0, 0, m_cache);
}

MainWindow::MainWindow(data::TDataModule1 &dm, std::span<const MenuDef> fullMenu,
                       std::span<const ToolButtonDef> sessionButtons, QWidget *parent)
    : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Check Writer Program"));

    // The installation settings: read before any window shows them.
    m_dm.loginState().header1 = Settings::read(keys::kHeader1);
    m_dm.loginState().header2 = Settings::read(keys::kHeader2);

    // Menus and tool bar must exist before the onTrigger calls below, which find actions by name
    // and stop the program when one is absent.
    createMenus(fullMenu);
    createToolBar(sessionButtons);
    createStatusBar();
    createCaption();

    // Several names share a handler: the tool button and both Exit entries close the window, and
    // both About entries open the same dialog.
    onTrigger(QStringLiteral("ToolButton1"), [this] { close(); });
    onTrigger(QStringLiteral("Exit1"), [this] { close(); });
    onTrigger(QStringLiteral("Exit2"), [this] { close(); });
    onTrigger(QStringLiteral("ToolButton7"), [this] { ToolButton7Click(); });
    onTrigger(QStringLiteral("About1"), [this] { About1Click(); });
    onTrigger(QStringLiteral("About2"), [this] { About1Click(); });

    connect(&m_dm, &data::TDataModule1::statusPanelText, this, &MainWindow::setStatusPanelText);
    // A false state goes straight to loggedOut. A true state only turns the button into Logout and
    // maximises; the full menu comes from loggedIn when the dialog is accepted.
    connect(&m_dm, &data::TDataModule1::connectedStateChanged, this, [this](bool connected) {
        if (!connected) {
            loggedOut();
            return;
        }
        QAction *login = action(QStringLiteral("ToolButton7"));
        login->setText(kLogout);
        // The tool button's accessible name is kept equal to its text both here and in loggedOut.
        m_toolBar->widgetForAction(login)->setAccessibleName(kLogout);
        setWindowState(windowState() | Qt::WindowMaximized);
    });
    connect(&m_dm, &data::TDataModule1::connectionStepsFailed, this,
            [this](const QString &text) { ui::MessageBox::error(this, text); });
    connect(&m_dm, &data::TDataModule1::idleTimedOut, this,
            [this](const QString &text) { ui::MessageBox::information(this, text); });
    connect(&m_dm, &data::TDataModule1::adminPasswordNotStored, this,
            [this](const QString &text) { ui::MessageBox::warning(this, text); });
    // Lost connections reported anywhere come to this window; the destructor clears the handler so
    // it cannot reach a destroyed window.
    ui::setConnectionLostHandler([this](QWidget *parent) { connectionLost(parent); });

    // Starts in the logged-out state: small menu, session buttons disabled, and the button reading
    // Login.
    loggedOut();
}

MainWindow::~MainWindow()
{
    ui::setConnectionLostHandler({});
}

void MainWindow::createSharedWindows()
{
    // About1Click dereferences m_dlgAbout, so this must run before About can be triggered.
    m_dlgAbout = new TdlgAbout(m_dm, this);
    m_lookup = new ui::TfrmLookup(m_dm.IBDatabase1(), this);
}

app::TdlgLogin *MainWindow::loginDialog()
{
    // Created on first use and kept afterwards, so the connections are made only once and repeated
    // logins call loggedIn once each.
    if (!m_dlgLogin) {
        m_dlgLogin = new app::TdlgLogin(m_dm, this);
        connect(m_dlgLogin, &QDialog::accepted, this, &MainWindow::loggedIn);
        // The discovered server address goes to panel 1, the Connection panel.
        connect(m_dlgLogin, &app::TdlgLogin::serverFound, this,
                [this](const QString &address) { setStatusPanelText(1, address); });
    }
    return m_dlgLogin;
}

void MainWindow::raiseWindow(QWidget *window)
{
    // Showing, raising and activating brings an already open window to the front instead of
    // opening a second one.
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::showOnTrigger(const QString &actionName, QWidget *window)
{
    // This overload fixes the window when the connection is made; the std::function overload asks
    // for it on every trigger, so the window may be created later.
    onTrigger(actionName, [window] { raiseWindow(window); });
}

void MainWindow::showOnTrigger(const QString &actionName, const std::function<QWidget *()> &window)
{
    onTrigger(actionName, [window] { raiseWindow(window()); });
}

void MainWindow::onTrigger(const QString &actionName, const std::function<void()> &handler)
{
    QAction *a = action(actionName);
    // A misspelled name stops the program at start instead of leaving an entry with no effect.
    if (!a)
        qFatal("MainWindow: no menu entry or tool button named %s", qPrintable(actionName));
    connect(a, &QAction::triggered, this, handler);
}

QAction *MainWindow::action(const QString &objectName) const
{
    // findChild searches all descendants and returns the first match, so each menu entry and tool
    // button needs its own object name.
    return findChild<QAction *>(objectName);
}

void MainWindow::createMenus(std::span<const MenuDef> fullMenu)
{
    auto build = [this](const MenuDef &def) {
        auto *menu = new QMenu(QString::fromLatin1(def.caption), this);
        menu->setObjectName(QString::fromLatin1(def.name));
        // The menu's own action gets the menu's name, so action() can find a top-level menu by
        // that name.
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        for (const MenuEntry &entry : def.entries) {
            const QString caption = QString::fromLatin1(entry.caption);
            // A "-" caption gives a separator; it still receives its name.
            QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
            a->setText(caption);
            a->setObjectName(QString::fromLatin1(entry.name));
        }
        menuBar()->addMenu(menu);
        return menu;
    };
    // Both menu sets go into the same menu bar; showFullMenu shows one set and hides the other.
    for (const MenuDef &def : fullMenu)
        m_fullMenu.append(build(def));
    for (const MenuDef &def : kLoggedOutMenu)
        m_loggedOutMenu.append(build(def));
}

void MainWindow::createToolBar(std::span<const ToolButtonDef> sessionButtons)
{
    m_toolBar = addToolBar(QStringLiteral("Tools"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setIconSize(QSize(32, 32));
    QStyle *s = style();
    ui::addToolAction(m_toolBar, QStringLiteral("ToolButton1"), QStringLiteral("E&xit"),
                      s->standardIcon(QStyle::SP_DialogCloseButton));
    ui::addToolAction(m_toolBar, QStringLiteral("ToolButton7"), kLogin,
                      s->standardIcon(QStyle::SP_DialogYesButton));
    for (const ToolButtonDef &button : sessionButtons) {
        // The names are kept so that loggedOut can disable these buttons.
        m_sessionButtons << QString::fromLatin1(button.name);
        ui::addToolAction(m_toolBar, m_sessionButtons.last(), QString::fromLatin1(button.caption),
                          s->standardIcon(button.icon));
    }
}

void MainWindow::createStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The four panels are numbered from 1 in statusPanelText and setStatusPanelText: 1 is
    // Connection at 300 pixels, up to 4 for Fund.
    const int widths[] = {300, 100, 100, 50};
    const char *const names[] = {"Connection", "User", "Status", "Fund"};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Assistive technology reads the shown text (setStatusPanelText); the caption describes it.
        panel->setAccessibleDescription(QString::fromLatin1(names[i]));
        panel->setMinimumWidth(widths[i]);   // wider as its text needs
        // Only the last panel stretches, taking the width the others leave.
        statusBar()->addWidget(panel, i == 3 ? 1 : 0);
        m_panels.append(panel);
    }
}

void MainWindow::createCaption()
{
    Image1 = new BackgroundPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    setCentralWidget(Image1);

    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(35);
    font.setBold(true);
    font.setItalic(true);
    auto makeLabel = [&](const QString &name, const QColor &colour) {
        auto *label = new QLabel(Image1);
        label->setObjectName(name);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        return label;
    };
    Label1 = makeLabel(QStringLiteral("Label1"), kShadowColour);
    // The shadow ignores the mouse, so presses reach Label2 or the background below.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2 = makeLabel(QStringLiteral("Label2"), kCaptionColour);
    Label2->setCursor(Qt::OpenHandCursor);
    Label2->setToolTip(QStringLiteral("Drag to move the caption"));
    Label2->installEventFilter(this);
}

QString MainWindow::statusPanelText(int panel) const
{
    // QList::value gives nullptr for an index out of range, so panel 0 or 5 yields an empty
    // string.
    return m_panels.value(panel - 1) ? m_panels.at(panel - 1)->text() : QString();
}

void MainWindow::setStatusPanelText(int panel, const QString &text)
{
    // Panel numbers out of range are ignored. The text also becomes the tool tip, for text wider
    // than its panel, and the accessible name.
    if (QLabel *label = m_panels.value(panel - 1)) {
        label->setText(text);
        label->setToolTip(text);
        label->setAccessibleName(text);
    }
}

bool MainWindow::fullMenuShown() const
{
    // Reads the first full menu's visibility, so the full menu definition must have at least one
    // entry.
    return m_fullMenu.first()->menuAction()->isVisible();
}

void MainWindow::showFullMenu(bool full)
{
    for (QMenu *menu : std::as_const(m_fullMenu))
        menu->menuAction()->setVisible(full);
    for (QMenu *menu : std::as_const(m_loggedOutMenu))
        menu->menuAction()->setVisible(!full);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example restoring from minimised; only
    // the program's own show resets the caption.
    if (event->spontaneous())
        return;
    Label2->clear();
    action(QStringLiteral("ToolButton7"))->setEnabled(true);
    const QString caption = m_dm.loginState().header1;
    Label2->setText(caption);
    Label2->adjustSize();
    Label1->setText(caption);
    Label1->adjustSize();
    // Centred on the screen's width rather than the window's, since the window is maximised next.
    // A 1920-pixel screen and a 400-pixel label give left 760.
    const int screenWidth = screen() ? screen()->geometry().width() : width();
    // The stored top is used here with a 2-pixel shadow offset; a drop uses 4.
    placeCaption(screenWidth / 2 - Label2->width() / 2, Settings::read(keys::kLabelTop), 2);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Positions are given in the client area under the menu bar, which the tool bar tops.
void MainWindow::placeCaption(int left, int top, int shadowOffset)
{
    // Tops count from just under the menu bar, where the tool bar begins, while the labels sit in
    // the background widget below the tool bar. A stored top of 100 with a 40-pixel tool bar puts
    // Label2 at y 60.
    const int offset = m_toolBar->height();
    Label2->move(left, top - offset);
    Label1->move(left + 2, top + shadowOffset - offset);
    Label2->raise();
}

int MainWindow::labelTop() const
{
    // The inverse of placeCaption's offset.
    return Label2->y() + m_toolBar->height();
}

// The caption is dragged with the mouse and dropped anywhere on the background picture.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Label2)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The press point is in label coordinates. A drag starts only once the mouse has moved
            // the start-drag distance, so a plain click never moves the caption.
            m_pressPos = mouse->position().toPoint();
            m_dragging = false;
        }
        // Returning true keeps Label2's mouse events from reaching anything else.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->buttons() & Qt::LeftButton) && !m_dragging
            && (mouse->position().toPoint() - m_pressPos).manhattanLength()
                   >= QApplication::startDragDistance()) {
            m_dragging = true;
            Label2->setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_dragging) {
            m_dragging = false;
            Label2->setCursor(Qt::OpenHandCursor);
            // The release point is mapped into the background; a drop outside it leaves the
            // caption where it was.
            const QPoint drop = Label2->mapTo(Image1, mouse->position().toPoint());
            if (Image1->rect().contains(drop))
                Image1DragDrop(drop.y());
        }
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void MainWindow::Image1DragDrop(int y)
{
    // The top is chosen so that the label's middle lands on the drop point, in placeCaption's
    // coordinates. A drop at y 200, a 40-pixel tool bar and a 50-pixel label give top 215. The
    // horizontal position is kept.
    const int top = y + m_toolBar->height() - Label2->height() / 2;
    placeCaption(Label2->x(), top, 4);
    // A failed settings write is reported, but the caption stays where it was dropped.
    try {
        Settings::write(keys::kLabelTop, top);
    } catch (const core::IniError &e) {
        ui::MessageBox::error(this, e.message());
    }
}

void MainWindow::ToolButton7Click()
{
    // Decided by the button's text, which loggedOut and the connected signal keep up to date.
    if (action(QStringLiteral("ToolButton7"))->text() == kLogin) {
        loginDialog()->open();
        return;
    }
    m_dm.setConnected(false);
    loggedOut();
}

void MainWindow::About1Click()
{
    ui::execDialog(*m_dlgAbout);
}

void MainWindow::loggedIn()
{
    showFullMenu(true);
    // The role is applied only to the full menu set.
    admin::applyRole(m_dm, m_fullMenu, this);   // the entries this user's role lists
}

// The server went away under the logged-in user (restarted, say). The user may connect again with
// the same account and go on where the work was (every window keeps what it shows, and reads the
// lists it shows again); otherwise, or
// when that fails, the program returns to the logged-out state.
void MainWindow::connectionLost(QWidget *parent)
{
    // Once disconnected, further reports ask nothing, for example after the user declined or a
    // reconnect failed.
    if (!m_dm.connected())
        return;
    // The question appears over the window that met the loss, or over this one when none is given.
    QWidget *owner = parent ? parent : this;
    // The user named in the question is the account a reconnect would use.
    const QString question = ui::kConnectionLost + QStringLiteral("\n\nConnect again as %1?").arg(m_dm.userId());
    if (ui::MessageBox::question(owner, question) == ui::MessageBox::Yes) {
        try {
            m_dm.reconnect();
        } catch (const fb::Error &e) {
            ui::MessageBox::error(owner, e.text());   // reconnect() has logged out
            return;
        }
        ui::connectionRestored();   // the open windows read their lists again
        return;
    }
    m_dm.setConnected(false);   // the after-disconnect step logs out
}

void MainWindow::loggedOut()
{
    // Nothing of the previous user's work stays on screen.
    for (QWidget *window : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (window->isWindow() && window->isVisible())
            window->close();
    QAction *login = action(QStringLiteral("ToolButton7"));
    login->setText(kLogin);
    m_toolBar->widgetForAction(login)->setAccessibleName(kLogin);
    for (const QString &name : std::as_const(m_sessionButtons))
        action(name)->setEnabled(false);
    showFullMenu(false);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The check reads the database, so it runs only while connected. runUpdateCheck catches its
    // own errors, so the close always goes ahead.
    if (m_dm.connected())
        runUpdateCheck();
    QMainWindow::closeEvent(event);
}

QString MainWindow::publicKeyPath()
{
    // The public key is looked for beside the executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(core::release::kPublicKeyFile));
}

// The program ends as the user asked, whatever happens here.
void MainWindow::runUpdateCheck()
{
    using namespace distribution;
    fb::Transaction tr(m_dm.IBDatabase1());
    try {
        tr.start();
        const UpdateResult result =
            checkForUpdate(tr, QCoreApplication::applicationFilePath(), core::kBuildNumber, publicKeyPath());
        // Committed before any message box, so the transaction is not held open while a box waits.
        tr.commit();
        // UpToDate, NoPublicKey and Packaged close without a message.
        if (result == UpdateResult::Updated)
            ui::MessageBox::information(this, kUpdated);
        else if (result == UpdateResult::NotSigned)
            ui::MessageBox::warning(this, kNotSigned);
    } catch (const fb::Error &e) {
        ui::MessageBox::error(this, e.text());
    } catch (const DistributionError &e) {
        ui::MessageBox::error(this, e.message());
    }
}

} // namespace shell
