/*
 * Manages the database server's accounts through its security service, in two pages: a login page
 * and an account page. On the login page, the typed credentials attach m_service. On the account
 * page, Perform changes a password, adds an account or deletes one. showEvent takes the server
 * from the program's database name and resets to the login page. btnLoginClick attaches anew and
 * records m_login, and isAdministrator uses m_login to decide what the account page offers.
 * btnPerformClick validates the input, calls the service, and hands off to afterChange or
 * showLoginPage to choose the next page; closeEvent drops the attachment.
 */
#include "admin/TfrmUserAdmin.h"
#include "core/Text.h"
#include "data/SecureMode.h"
#include "fb/Transaction.h"
#include "fb/Database.h"
#include "ui/MessageBox.h"
#include "ui/Validators.h"
#include "ui_TfrmUserAdmin.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace admin {

namespace {

// Compared with the login upper-cased, so "sysdba" typed in any case counts as the administrator.
const QString kAdministrator = QStringLiteral("SYSDBA");

} // namespace

TfrmUserAdmin::TfrmUserAdmin(fb::Database &db, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmUserAdmin>()), m_db(db)
{
    // A top-level window of its own although it has a parent.
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);
    // The account page's box feeds userIdProblem, which rejects any letter outside A to Z.
    m_ui->edtUserID->setValidator(new ui::UpperCaseValidator(m_ui->edtUserID));
    m_ui->edtUser->setValidator(new ui::UpperCaseValidator(m_ui->edtUser));

    // Key presses on the account page pass through eventFilter, where Enter becomes Perform.
    m_ui->tsUser->installEventFilter(this);
    // Enter in the ID box only moves on; edtPasswordReturn decides whether to log in.
    connect(m_ui->edtUserID, &QLineEdit::returnPressed, m_ui->edtPassword, [this] { m_ui->edtPassword->setFocus(); });
    connect(m_ui->edtPassword, &QLineEdit::returnPressed, this, &TfrmUserAdmin::edtPasswordReturn);
    connect(m_ui->btnLogin, &QPushButton::clicked, this, &TfrmUserAdmin::btnLoginClick);
    connect(m_ui->btnPerform, &QPushButton::clicked, this, &TfrmUserAdmin::btnPerformClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->btnClose2, &QPushButton::clicked, this, &QWidget::close);
}

TfrmUserAdmin::~TfrmUserAdmin() = default;

// Example: "srv:/data/x.fdb" has its colon at 3 and gives "srv"; "C:\data\x.fdb" has it at 1 and
// gives "localhost"; "x.fdb" has none and gives "localhost".
QString TfrmUserAdmin::serverName(const QString &databaseName)
{
    const qsizetype colon = databaseName.indexOf(QLatin1Char(':'));
    if (colon < 0 || colon == 1)
        return QStringLiteral("localhost");
    return databaseName.left(colon);
}

QString TfrmUserAdmin::userIdProblem(const QString &userId)
{
    // Length is checked first, so a 32-character id is reported as "32 characters long; at most
    // 31" even if it also holds bad characters.
    if (userId.size() > kMaxUserIdLength)
        return QStringLiteral("The user ID \"%1\" is %2 characters long; at most %3 are allowed.")
            .arg(userId).arg(userId.size()).arg(kMaxUserIdLength);
    const auto letter = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    for (qsizetype i = 0; i < userId.size(); ++i) {
        const QChar c = userId.at(i);
        // Position 0 must be a letter; digits, "_" and "$" count only from position 1, so "1AB"
        // fails at "1" while "A1_$" passes.
        const bool ok = letter(c) || (i > 0 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                                || c == QLatin1Char('_') || c == QLatin1Char('$')));
        if (ok)
            continue;
        const QString shown = c == QLatin1Char(' ') ? QStringLiteral("a blank") : QStringLiteral("\"%1\"").arg(c);
        return QStringLiteral("The user ID \"%1\" cannot be used: it has %2. A user ID begins with a letter "
                              "and holds only letters A to Z, digits, \"_\" and \"$\".").arg(userId, shown);
    }
    // An empty id passes here; both callers check for a blank id on their own.
    return {};
}

void TfrmUserAdmin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimized; only a show
    // the program requests resets to the login page, so un-minimizing keeps the account page open.
    if (event->spontaneous())
        return;
    m_server = serverName(m_db.name());
    showLoginPage();
}

void TfrmUserAdmin::closeEvent(QCloseEvent *event)
{
    try {
        m_service.detach();
    } catch (const fb::Error &) {
        // A lost connection is gone all the same.
    }
    QWidget::closeEvent(event);
}

// Enter on the account page presses "Perform", its default button. Only keys from the page's own
// controls reach the page: the Enter that logs in on the login page does not perform anything.
bool TfrmUserAdmin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->tsUser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A focused button answers Enter itself ("Close" does not perform).
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QPushButton *>(focusWidget())) {
            // click() runs btnPerformClick through the clicked signal, the same path as a mouse
            // click; returning true stops the key here.
            m_ui->btnPerform->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmUserAdmin::showLoginPage()
{
    // Only the two login boxes are cleared; m_login and the service attachment stay as they are
    // until the next login or close.
    m_ui->edtUserID->clear();
    m_ui->edtPassword->clear();
    m_ui->PageControl1->setCurrentWidget(m_ui->tsLogin);
    m_ui->edtUserID->setFocus();
}

void TfrmUserAdmin::edtPasswordReturn()
{
    // With no user ID, Enter goes back to the ID box instead of trying a login with no name.
    if (m_ui->edtUserID->text().isEmpty())
        m_ui->edtUserID->setFocus();
    else
        m_ui->btnLogin->click();
}

void TfrmUserAdmin::clearPasswords()
{
    m_ui->edtNewPassword->clear();
    m_ui->edtConfirm->clear();
}

bool TfrmUserAdmin::isAdministrator() const
{
    return m_login.toUpper() == kAdministrator;
}

void TfrmUserAdmin::btnLoginClick()
{
    const QString user = m_ui->edtUserID->text();
    try {
        // The previous attachment is dropped before attaching with the new credentials, so the
        // account page runs under the credentials just typed; a failed detach is ignored.
        m_service.detach();
    } catch (const fb::Error &) {
    }
    try {
        m_service.attach(m_server, user, m_ui->edtPassword->text());
    } catch (const fb::Error &e) {
        ui::MessageBox::error(this, e.text());
        // On failure the typed values stay on the login page and m_login keeps the previous user.
        return;
    }
    m_login = user;
    m_ui->edtPassword->clear();
    clearPasswords();
    m_ui->rbChangePassword->setChecked(true);
    // The administrator gets an empty, editable user box and all three actions; anyone else sees
    // their own ID locked with only Change Password available.
    const bool admin = isAdministrator();
    m_ui->edtUser->setText(admin ? QString() : user);
    m_ui->edtUser->setEnabled(admin);
    m_ui->rbAdd->setEnabled(admin);
    m_ui->rbDelete->setEnabled(admin);
    m_ui->PageControl1->setCurrentWidget(m_ui->tsUser);
    (admin ? m_ui->edtUser : m_ui->edtNewPassword)->setFocus();
}

void TfrmUserAdmin::btnPerformClick()
{
    const QString user = core::trimmed(m_ui->edtUser->text());
    const QString password = m_ui->edtNewPassword->text();
    const auto blankName = [this] {
        ui::MessageBox::message(this, QStringLiteral("Username cannot be blank."));
        m_ui->edtUser->setFocus();
    };

    if (m_ui->rbDelete->isChecked()) {
        // Delete asks first and only then checks for a blank name; a service error shows the
        // message and falls back to the login page.
        if (ui::MessageBox::question(this, QStringLiteral("Are you sure you want to delete ") + user + QLatin1Char('?'),
                                     ui::MessageBox::Yes | ui::MessageBox::Cancel)
            != ui::MessageBox::Yes)
            return;
        if (user.isEmpty())
            return blankName();
        try {
            m_service.deleteUser(user);
        } catch (const fb::Error &e) {
            ui::MessageBox::error(this, e.text());
            return showLoginPage();
        }
        ui::MessageBox::message(this, QStringLiteral("User successfully deleted."));
        return afterChange(user);
    }

    if (user.isEmpty())
        return blankName();
    // A mismatch clears both password boxes, so both must be retyped.
    if (password != m_ui->edtConfirm->text()) {
        ui::MessageBox::message(this,
                                QStringLiteral("The new and confirm passwords do not match. Please retype them again."));
        clearPasswords();
        m_ui->edtNewPassword->setFocus();
        return;
    }
    const bool add = m_ui->rbAdd->isChecked();
    // Only a new account's id is checked; a password change targets an account that already
    // exists.
    if (add) {
        const QString problem = userIdProblem(user);
        if (!problem.isEmpty()) {
            ui::MessageBox::message(this, problem);
            m_ui->edtUser->setFocus();
            return;
        }
    }
    try {
        if (add)
            m_service.addUser(user, password);
        else
            m_service.modifyUser(user, password);
    } catch (const fb::Error &e) {
        if (add)
            ui::MessageBox::error(this, e.text());
        else
            ui::MessageBox::message(this, e.text());
        return showLoginPage();
    }
    // After an add, the program role is granted and the administrator stays on the account page
    // with the passwords cleared, ready for the next account.
    if (!add)
        return afterChange(user);
    grantSqlRole(user);
    clearPasswords();
    m_ui->edtUser->setFocus();
}

// Runs in its own transaction on the program's connection, apart from the service attachment. With
// no program connection nothing is granted. A failure leaves the new server account in place and
// is only reported.
void TfrmUserAdmin::grantSqlRole(const QString &account)
{
    if (!m_db.isConnected())
        return;
    // On a secure database a new account gets the role of its program role (when the users window
    // already has its row; otherwise the users window grants it when the row is saved).
    try {
        fb::Transaction tr(m_db);
        tr.start();
        if (data::secure::isSecure(tr))
            data::secure::grantRoleOfUser(tr, account);
        tr.commit();
    } catch (const fb::Error &e) {
        ui::MessageBox::error(this, QStringLiteral("The account %1 was created, but its database role could not be "
                                                   "granted: %2").arg(account, e.text()));
    }
}

void TfrmUserAdmin::afterChange(const QString &account)
{
    clearPasswords();
    // Example: SYSDBA changing USER1 stays on the account page; SYSDBA changing SYSDBA, or USER1
    // changing its own password, returns to the login page.
    if (!isAdministrator() || account.toUpper() == kAdministrator)
        return showLoginPage();
    m_ui->edtUser->setFocus();
}

} // namespace admin
