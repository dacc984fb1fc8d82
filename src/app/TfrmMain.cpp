#include "app/TfrmMain.h"
#include "admin/RoleApplication.h"
#include "admin/TfrmSecMap.h"
#include "admin/TdlgChangeTreasPass.h"
#include "admin/TfrmSignatories.h"
#include "admin/TfrmUsers.h"
#include "banking/TfrmBankDeposits.h"
#include "banking/TfrmBanks.h"
#include "banking/TfrmBooklets.h"
#include "banking/TfrmRespCenters.h"
#include "checks/TfrmCheckWriter.h"
#include "reports/TfrmCheckRegister.h"
#include "reports/TfrmLedger.h"
#include "reports/TfrmRCI.h"
#include "reports/TfrmUnreleasedChecks.h"
#include "release/TfrmRelease.h"
#include "release/TfrmReleases.h"
#include "app/TdlgLogin.h"
#include "core/IniFile.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "ui/MessageBox.h"
#include "ui/PageSwitcher.h"
#include "ui/TfrmLookup.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <cmath>

namespace app {

namespace {

using data::Settings;
namespace keys = data::settings;

struct MenuEntry {
    const char *name;      // objectName of the entry's action
    const char *caption;   // "-" for a separator
};

struct MenuDef {
    const char *name;
    const char *caption;
    std::initializer_list<MenuEntry> entries;
};

// The full menu, shown while a user is logged in. The role application matches the captions.
const MenuDef kFullMenu[] = {
    {"File1", "File",
     {{"BanksAccounts1", "Banks/Accounts"},
      {"CheckBooklets1", "Check Booklets"},
      {"ResponsibilityCenters1", "Responsibility Centers"},
      {"N1", "-"},
      {"Signatories1", "Configuration"},
      {"ChangeTreasurersPassword1", "Change Treasurer's Password"},
      {"UserAdmin1", "User Admin"},
      {"Users1", "Users"},
      {"Map1", "Map"},
      {"N2", "-"},
      {"DatabaseB1", "Database Backup"},
      {"DatabaseRestore1", "Database Restore"},
      {"N3", "-"},
      {"Exit1", "E&xit"}}},
    {"Transactions1", "Transactions",
     {{"Checks1", "Checks"},
      {"Deposits1", "Bank Transactions"}}},
    {"Reports1", "Reports",
     {{"ReportofChecks1", "Report of Checks Issued"},
      {"WithholdingTax1", "Withholding Tax"},
      {"ReleaseReport1", "Release Report"},
      {"UnreleasedChecks1", "Unreleased Checks"},
      {"AccountableFormsInventory1", "Accountable Forms Inventory"},
      {"ExpendituresperResponsibilityCenter1", "Expenditures per Responsibility Center"},
      {"AccountLedger1", "Bank Cash Book"},
      {"CheckRegister1", "Check Register"},
      {"MonthlyInventory1", "Monthly Inventory"}}},
    {"Help1", "Help", {{"About1", "About"}}},
};

// The menu shown while nobody is logged in.
const MenuDef kLoggedOutMenu[] = {
    {"File2", "File", {{"Exit2", "Exit"}}},
    {"Help2", "Help", {{"About2", "About"}}},
};

const QString kLogin = QStringLiteral("Login");
const QString kLogout = QStringLiteral("Logout");

// Tool buttons enabled only while a user is logged in.
const char *const kSessionButtons[] = {"tbReports", "ToolButton2", "ToolButton3", "ToolButton4"};

const QColor kCaptionColour(79, 56, 184);   // stored as 12073039
const QColor kShadowColour(192, 192, 192);  // silver

} // namespace

void BackgroundPicture::paintEvent(QPaintEvent *)
{
    if (m_cache.size() != size()) {
        m_cache = QPixmap(size());
        QPainter p(&m_cache);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(238, 241, 248));
        gradient.setColorAt(1, QColor(192, 201, 224));
        p.fillRect(rect(), gradient);

        // A rosette of ellipses, turned step by step, centred: the guilloche of check paper.
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const double radius = std::min(width(), height()) * 0.45;
        // Cosmetic pens: the fast stroker, so that the first paint stays quick.
        QPen fine(QColor(79, 56, 184, 40), 1);
        fine.setCosmetic(true);
        p.setPen(fine);
        p.setBrush(Qt::NoBrush);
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

TfrmMain::TfrmMain(data::TDataModule1 &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Check Writer Program"));

    // The installation settings: read before any window shows them.
    m_dm.loginState().header1 = Settings::read(keys::kHeader1);
    m_dm.loginState().header2 = Settings::read(keys::kHeader2);

    createMenus();
    createToolBar();
    createStatusBar();
    createCaption();

    onTrigger(QStringLiteral("ToolButton1"), [this] { close(); });
    onTrigger(QStringLiteral("Exit1"), [this] { close(); });
    onTrigger(QStringLiteral("Exit2"), [this] { close(); });
    onTrigger(QStringLiteral("ToolButton7"), [this] { ToolButton7Click(); });
    onTrigger(QStringLiteral("ToolButton2"), [this] { action(QStringLiteral("Checks1"))->trigger(); });
    onTrigger(QStringLiteral("tbReports"), [this] { action(QStringLiteral("ReportofChecks1"))->trigger(); });

    connect(&m_dm, &data::TDataModule1::statusPanelText, this, &TfrmMain::setStatusPanelText);
    connect(&m_dm, &data::TDataModule1::connectedStateChanged, this, [this](bool connected) {
        if (!connected) {
            loggedOut();
            return;
        }
        QAction *login = action(QStringLiteral("ToolButton7"));
        login->setText(kLogout);
        m_toolBar->widgetForAction(login)->setAccessibleName(kLogout);
        setWindowState(windowState() | Qt::WindowMaximized);
    });
    connect(&m_dm, &data::TDataModule1::connectionStepsFailed, this,
            [this](const QString &text) { ui::MessageBox::error(this, text); });
    connect(&m_dm, &data::TDataModule1::idleTimedOut, this,
            [this](const QString &text) { ui::MessageBox::information(this, text); });

    loggedOut();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::createWindows()
{
    // The login dialog and the lookup dialog serve every window; the others are made when their
    // entry is first triggered (lazyWindow) and shown again afterwards, so each keeps its state
    // for the life of the program. A window is wired to its menu entry or tool button with
    // showOnTrigger() (non-modal) or onTrigger() (modal dialogs, windows needing preparation).
    m_dlgLogin = new TdlgLogin(m_dm, this);
    connect(m_dlgLogin, &QDialog::accepted, this, &TfrmMain::loggedIn);
    connect(m_dlgLogin, &TdlgLogin::serverFound, this,
            [this](const QString &address) { setStatusPanelText(1, address); });

    fb::Database &db = m_dm.IBDatabase1();
    m_lookup = new ui::TfrmLookup(db, this);
    showOnTrigger(QStringLiteral("BanksAccounts1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmBanks(db, this); }));
    showOnTrigger(QStringLiteral("Users1"), lazyWindow<QWidget>([this] {
                      return new admin::TfrmUsers(m_dm.xIBTransaction1(), *m_lookup, this);
                  }));
    auto secMap = lazyWindow<admin::TfrmSecMap>([this, &db] { return new admin::TfrmSecMap(db, this); });
    onTrigger(QStringLiteral("Map1"), [this, secMap] {
        admin::TfrmSecMap *window = secMap();
        window->rebuildMenu(m_fullMenu);
        raiseWindow(window);
    });
    showOnTrigger(QStringLiteral("ResponsibilityCenters1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmRespCenters(db, this); }));
    auto checkWriter =
        lazyWindow<checks::TfrmCheckWriter>([this, &db] { return new checks::TfrmCheckWriter(db, this); });
    onTrigger(QStringLiteral("Checks1"), [checkWriter] {
        QWidget *window = checkWriter();
        window->setWindowState(Qt::WindowNoState);
        raiseWindow(window);
    });
    showOnTrigger(QStringLiteral("ReportofChecks1"), lazyWindow<QWidget>([this, &db, checkWriter] {
        auto *rci = new reports::TfrmRCI(db, this);
        rci->setCheckOpener([checkWriter](const QString &checkNum) { checkWriter()->openCheck(checkNum); });
        return rci;
    }));
    showOnTrigger(QStringLiteral("ToolButton3"),
                  lazyWindow<QWidget>([this, &db] { return new release::TfrmRelease(db, this); }));
    showOnTrigger(QStringLiteral("CheckBooklets1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmBooklets(db, this); }));
    showOnTrigger(QStringLiteral("Deposits1"),
                  lazyWindow<QWidget>([this, &db] { return new banking::TfrmBankDeposits(db, this); }));
    showOnTrigger(QStringLiteral("ReleaseReport1"),
                  lazyWindow<QWidget>([this, &db] { return new release::TfrmReleases(db, this); }));
    showOnTrigger(QStringLiteral("UnreleasedChecks1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmUnreleasedChecks(db, this); }));
    showOnTrigger(QStringLiteral("AccountLedger1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmLedger(db, this); }));
    showOnTrigger(QStringLiteral("CheckRegister1"),
                  lazyWindow<QWidget>([this, &db] { return new reports::TfrmCheckRegister(db, this); }));
    auto changeTreasPass =
        lazyWindow<admin::TdlgChangeTreasPass>([this, &db] { return new admin::TdlgChangeTreasPass(db, this); });
    onTrigger(QStringLiteral("ChangeTreasurersPassword1"), [changeTreasPass] { changeTreasPass()->execute(); });
    showOnTrigger(QStringLiteral("Signatories1"),
                  lazyWindow<QWidget>([this, &db] { return new admin::TfrmSignatories(db, this); }));
}

void TfrmMain::raiseWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void TfrmMain::showOnTrigger(const QString &actionName, QWidget *window)
{
    onTrigger(actionName, [window] { raiseWindow(window); });
}

void TfrmMain::showOnTrigger(const QString &actionName, const std::function<QWidget *()> &window)
{
    onTrigger(actionName, [window] { raiseWindow(window()); });
}

void TfrmMain::onTrigger(const QString &actionName, const std::function<void()> &handler)
{
    QAction *a = action(actionName);
    if (!a)
        qFatal("TfrmMain: no menu entry or tool button named %s", qPrintable(actionName));
    connect(a, &QAction::triggered, this, handler);
}

QAction *TfrmMain::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void TfrmMain::createMenus()
{
    auto build = [this](const MenuDef &def) {
        auto *menu = new QMenu(QString::fromLatin1(def.caption), this);
        menu->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        for (const MenuEntry &entry : def.entries) {
            const QString caption = QString::fromLatin1(entry.caption);
            QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
            a->setText(caption);
            a->setObjectName(QString::fromLatin1(entry.name));
        }
        menuBar()->addMenu(menu);
        return menu;
    };
    for (const MenuDef &def : kFullMenu)
        m_fullMenu.append(build(def));
    for (const MenuDef &def : kLoggedOutMenu)
        m_loggedOutMenu.append(build(def));
}

void TfrmMain::createToolBar()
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
    ui::addToolAction(m_toolBar, QStringLiteral("ToolButton2"), QStringLiteral("Check Writer"),
                      s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui::addToolAction(m_toolBar, QStringLiteral("ToolButton4"), QStringLiteral("ADA"),
                      s->standardIcon(QStyle::SP_FileIcon));
    ui::addToolAction(m_toolBar, QStringLiteral("ToolButton3"), QStringLiteral("Release"),
                      s->standardIcon(QStyle::SP_DialogApplyButton));
    ui::addToolAction(m_toolBar, QStringLiteral("tbReports"), QStringLiteral("Reports"),
                      s->standardIcon(QStyle::SP_FileDialogContentsView));
}

void TfrmMain::createStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {300, 100, 100, 50};
    const char *const names[] = {"Connection", "User", "Status", "Fund"};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAccessibleName(QString::fromLatin1(names[i]));
        panel->setMinimumWidth(widths[i]);
        panel->setMaximumWidth(i == 3 ? QWIDGETSIZE_MAX : widths[i]);
        statusBar()->addWidget(panel, i == 3 ? 1 : 0);
        m_panels.append(panel);
    }
}

void TfrmMain::createCaption()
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
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2 = makeLabel(QStringLiteral("Label2"), kCaptionColour);
    Label2->setCursor(Qt::OpenHandCursor);
    Label2->setToolTip(QStringLiteral("Drag to move the caption"));
    Label2->installEventFilter(this);
}

QString TfrmMain::statusPanelText(int panel) const
{
    return m_panels.value(panel - 1) ? m_panels.at(panel - 1)->text() : QString();
}

void TfrmMain::setStatusPanelText(int panel, const QString &text)
{
    if (QLabel *label = m_panels.value(panel - 1)) {
        label->setText(text);
        label->setToolTip(text);
    }
}

bool TfrmMain::fullMenuShown() const
{
    return m_fullMenu.first()->menuAction()->isVisible();
}

void TfrmMain::showFullMenu(bool full)
{
    for (QMenu *menu : std::as_const(m_fullMenu))
        menu->menuAction()->setVisible(full);
    for (QMenu *menu : std::as_const(m_loggedOutMenu))
        menu->menuAction()->setVisible(!full);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    Label2->clear();
    action(QStringLiteral("ToolButton7"))->setEnabled(true);
    const QString caption = m_dm.loginState().header1;
    Label2->setText(caption);
    Label2->adjustSize();
    Label1->setText(caption);
    Label1->adjustSize();
    const int screenWidth = screen() ? screen()->geometry().width() : width();
    placeCaption(screenWidth / 2 - Label2->width() / 2, Settings::read(keys::kLabelTop), 2);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Positions are given in the client area under the menu bar, which the tool bar tops.
void TfrmMain::placeCaption(int left, int top, int shadowOffset)
{
    const int offset = m_toolBar->height();
    Label2->move(left, top - offset);
    Label1->move(left + 2, top + shadowOffset - offset);
    Label2->raise();
}

int TfrmMain::labelTop() const
{
    return Label2->y() + m_toolBar->height();
}

// The caption is dragged with the mouse and dropped anywhere on the background picture.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Label2)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressPos = mouse->position().toPoint();
            m_dragging = false;
        }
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

void TfrmMain::Image1DragDrop(int y)
{
    const int top = y + m_toolBar->height() - Label2->height() / 2;
    placeCaption(Label2->x(), top, 4);
    try {
        Settings::write(keys::kLabelTop, top);
    } catch (const core::IniError &e) {
        ui::MessageBox::error(this, e.message());
    }
}

void TfrmMain::ToolButton7Click()
{
    if (action(QStringLiteral("ToolButton7"))->text() == kLogin) {
        m_dlgLogin->open();
        return;
    }
    m_dm.setConnected(false);
    loggedOut();
}

void TfrmMain::loggedIn()
{
    showFullMenu(true);
    admin::applyRole(m_dm, m_fullMenu, this);   // the entries this user's role lists
    action(QStringLiteral("tbReports"))->setEnabled(action(QStringLiteral("ReportofChecks1"))->isVisible());
    action(QStringLiteral("AccountableFormsInventory1"))->setVisible(false);
    action(QStringLiteral("ToolButton2"))->setEnabled(action(QStringLiteral("Checks1"))->isVisible());
    action(QStringLiteral("ToolButton4"))->setEnabled(true);
    action(QStringLiteral("ToolButton3"))->setEnabled(true);
}

void TfrmMain::loggedOut()
{
    // Nothing of the previous user's work stays on screen.
    for (QWidget *window : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (window->isWindow() && window->isVisible())
            window->close();
    QAction *login = action(QStringLiteral("ToolButton7"));
    login->setText(kLogin);
    m_toolBar->widgetForAction(login)->setAccessibleName(kLogin);
    for (const char *name : kSessionButtons)
        action(QString::fromLatin1(name))->setEnabled(false);
    showFullMenu(false);
}

} // namespace app
