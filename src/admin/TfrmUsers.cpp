/*
 * Maintains the program's USERS table in a two-page window: a grid of user IDs and full names, and
 * a record page that adds or edits one user. Every database action runs through ui::runTransaction
 * on the shared transaction. After a successful write, the grid model is updated by hand rather
 * than reloaded. m_mode is set by btnAddClick or DBGrid1DblClick and tells btnSaveClick whether to
 * INSERT or UPDATE. On a secure database, the save also grants the user's SQL role inside the same
 * transaction.
 */
#include "admin/TfrmUsers.h"
#include "admin/TfrmUserAdmin.h"
#include "ui_TfrmUsers.h"
#include "core/Text.h"
#include "data/SecureMode.h"
#include "fb/Statement.h"
#include "ui/MessageBox.h"
#include "ui/RowTableModel.h"
#include "ui/RunTransaction.h"
#include "ui/TfrmLookup.h"
#include "ui/Validators.h"
#include "ui/WindowParts.h"
#include <QKeyEvent>
#include <QShowEvent>
#include <QToolBar>

namespace admin {

namespace {

// The two values of m_mode, also handed out by mode().
const QString kAdd = QStringLiteral("ADD");
const QString kUpdate = QStringLiteral("UPDATE");

// A grid column as wide as `chars` characters of the grid's font.
ui::RowTableModel::Column textColumn(const QString &name, int chars, const QWidget *grid)
{
    ui::RowTableModel::Column c;
    c.name = name;
    // Example: with a "0" 7 pixels wide, a 12-character column is 7 * 12 + 12 = 96 pixels and the
    // 40-character one is 292.
    c.width = grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12;
    return c;
}

} // namespace

TfrmUsers::TfrmUsers(fb::Transaction &shared, ui::TfrmLookup &lookup, QWidget *parent)
    : QWidget(parent), m_tr(shared), m_lookup(lookup), m_ui(std::make_unique<Ui::TfrmUsers>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmUsers"));
    setWindowFlag(Qt::Window);

    QToolBar *bar = ui::newToolBar(this);
    m_actClose = ui::addToolAction(bar, ui::Tool::Close);
    m_actSave = ui::addToolAction(bar, ui::Tool::Save);
    m_actBack = ui::addToolAction(bar, ui::Tool::Back);
    m_actAdd = ui::addToolAction(bar, ui::Tool::Add);
    m_actDelete = ui::addToolAction(bar, ui::Tool::Delete);
    m_ui->layoutMain->insertWidget(0, bar);

    // Column 0 holds USERID and column 1 FULLNAME; rowOfUser and the grid updates after a save
    // read them by these positions.
    m_users = new ui::RowTableModel({textColumn(QStringLiteral("UserID"), 12, m_ui->DBGrid1),
                                     textColumn(QStringLiteral("FullName"), 40, m_ui->DBGrid1)},
                                    this);
    ui::setUpListGrid(m_ui->DBGrid1, m_users);

    for (QLineEdit *edit : {m_ui->edtUserID, m_ui->edtFullname, m_ui->edtRole})
        edit->setValidator(new ui::UpperCaseValidator(edit));
    // Typing in the role field is intercepted in eventFilter so the role is picked from ROLES.
    m_ui->edtRole->installEventFilter(this);

    m_pages = std::make_unique<ui::PageSwitcher>(m_ui->PageControl1);
    // Each page shows its own toolbar actions; the list page has only Close and Add.
    m_pages->setActions(m_ui->tsAccounts, {m_actClose, m_actAdd});
    m_pages->setActions(m_ui->tsSubsidiary, {m_actClose, m_actSave, m_actBack, m_actDelete});
    m_pages->show(m_ui->tsAccounts);

    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    connect(m_actSave, &QAction::triggered, this, &TfrmUsers::btnSaveClick);
    connect(m_actBack, &QAction::triggered, this, &TfrmUsers::showList);
    connect(m_actAdd, &QAction::triggered, this, &TfrmUsers::btnAddClick);
    connect(m_actDelete, &QAction::triggered, this, &TfrmUsers::btnDeleteClick);
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmUsers::DBGrid1DblClick);
    // After a reconnect the list is refilled through FormShow while the current row is kept.
    ui::reloadAfterReconnect(this, [this] { ui::refillKeepingRow(m_ui->DBGrid1, [this] { FormShow(); }); });
}

TfrmUsers::~TfrmUsers() = default;

void TfrmUsers::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only program-requested shows reload, so restoring a minimized window keeps the list and any
    // open record.
    if (!event->spontaneous())
        FormShow();
}

void TfrmUsers::FormShow()
{
    // The model is cleared before the query, so a failed query leaves an empty grid rather than
    // stale rows.
    m_users->clear();
    ui::runTransaction(this, m_tr, [&] {
        fb::Query q(m_tr, QStringLiteral("SELECT USERID, FULLNAME FROM USERS ORDER BY USERID"));
        m_users->appendRows(q);
    });
    if (m_users->rowCount() > 0)
        m_ui->DBGrid1->setCurrentIndex(m_users->index(0, 0));
}

bool TfrmUsers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->edtRole && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab moves on, Delete clears and shortcuts (copy, paste) work as in any field.
        const bool editingKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                                || key->key() == Qt::Key_Delete
                                || key->modifiers().testFlag(Qt::ControlModifier);
        // Keys without text, such as arrows or Home, still reach the field; any printable key
        // opens the lookup and is not typed itself.
        if (!editingKey && !key->text().isEmpty()) {
            edtRoleKeyPress();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmUsers::edtRoleKeyPress()
{
    // The lookup dialog is shared, so each field it reads is set again and ExtendedField is
    // cleared from any earlier use; the chosen code is read back from SearchString.
    m_lookup.setQuery(QStringLiteral("SELECT ROLECODE FROM ROLES ORDER BY ROLECODE"));
    m_lookup.SearchString = QStringLiteral("ROLECODE");
    m_lookup.ReturnField = QStringLiteral("ROLECODE");
    m_lookup.ExtendedField.clear();
    if (m_lookup.execute() == QDialog::Accepted)
        m_ui->edtRole->setText(core::trimmed(m_lookup.SearchString));
}

void TfrmUsers::DBGrid1DblClick()
{
    const QModelIndex current = m_ui->DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    const QString userId = m_users->value(current.row(), 0).toString();
    QString fullName, role;
    // If the transaction fails, the record page is not opened; a user no longer in the table opens
    // with an empty full name and role.
    if (!ui::runTransaction(this, m_tr, [&] {
            QList<fb::Value> row;
            if (fb::selectOne(m_tr, QStringLiteral("SELECT FULLNAME, ROLECODE FROM USERS WHERE USERID = ?"),
                              {userId}, row)) {
                fullName = row.at(0).toString();
                role = row.at(1).toString();
            }
        }))
        return;
    m_mode = kUpdate;
    m_ui->edtUserID->setText(userId);
    // The user ID is the key of the UPDATE and the DELETE, so it cannot be edited on an existing
    // record.
    m_ui->edtUserID->setReadOnly(true);
    m_ui->edtFullname->setText(fullName);
    m_ui->edtRole->setText(role);
    m_pages->show(m_ui->tsSubsidiary);
    m_ui->edtFullname->setFocus();
}

void TfrmUsers::btnAddClick()
{
    m_mode = kAdd;
    m_ui->edtUserID->clear();
    m_ui->edtUserID->setReadOnly(false);
    m_ui->edtFullname->clear();
    m_ui->edtRole->clear();
    m_pages->show(m_ui->tsSubsidiary);
    // Delete is turned off after the page is shown, for a record not yet saved.
    m_actDelete->setEnabled(false);
    m_ui->edtUserID->setFocus();
}

QString TfrmUsers::userIdText() const
{
    // Blanks around the ID are removed before it is checked, saved or deleted.
    return core::trimmed(m_ui->edtUserID->text());
}

int TfrmUsers::rowOfUser(const QString &userId) const
{
    // A linear search of the model; -1 when the id is not listed.
    for (int r = 0; r < m_users->rowCount(); ++r)
        if (m_users->value(r, 0).toString() == userId)
            return r;
    return -1;
}

// A new user id must be one the server accepts (TfrmUserAdmin::userIdProblem); otherwise the
// database's constraints refuse a duplicate user id, or an empty one (sent as no value), and their
// error is shown. After a failure the record stays open as typed.
void TfrmUsers::btnSaveClick()
{
    const QString userId = userIdText();
    const QString fullName = core::trimmed(m_ui->edtFullname->text());
    const QString role = core::trimmed(m_ui->edtRole->text());
    if (m_mode == kAdd) {
        // An id no server account can have would give a user who can never log in.
        if (!userId.isEmpty()) {
            const QString problem = TfrmUserAdmin::userIdProblem(userId);
            if (!problem.isEmpty()) {
                ui::MessageBox::message(this, problem);
                m_ui->edtUserID->setFocus();
                return;
            }
        }
        if (!ui::runTransaction(this, m_tr, [&] {
                m_tr.execute(QStringLiteral("INSERT INTO USERS (USERID, FULLNAME, ROLECODE) VALUES (?, ?, ?)"),
                             {userId.isEmpty() ? fb::Param() : fb::Param(userId), fullName, role});
                // The grant runs in the same transaction as the INSERT, so a failed grant makes
                // the save fail and the grid stays unchanged.
                grantSqlRole(userId);
            }))
            return;
        m_users->appendRow({userId, fullName});
        // Re-sorting by user ID keeps the grid in FormShow's ORDER BY order; the new row is then
        // found again because sorting moved it.
        m_users->sortBy(0);
        m_ui->DBGrid1->setCurrentIndex(m_users->index(rowOfUser(userId), 0));
    } else {
        if (!ui::runTransaction(this, m_tr, [&] {
                m_tr.execute(QStringLiteral("UPDATE USERS SET FULLNAME = ?, ROLECODE = ? WHERE USERID = ?"),
                             {fullName, role, userId});
                grantSqlRole(userId);
            }))
            return;
        // The grid shows no role, so only the full name in column 1 is refreshed.
        const int row = rowOfUser(userId);
        if (row >= 0)
            m_users->setValue(row, 1, fullName);
    }
    showList();
}

// Runs in the caller's transaction, inside the lambda of a save.
void TfrmUsers::grantSqlRole(const QString &userId)
{
    // On a secure database the account's rights follow its program role.
    if (data::secure::isSecure(m_tr))
        data::secure::grantRoleOfUser(m_tr, userId);
}

void TfrmUsers::btnDeleteClick()
{
    if (ui::MessageBox::question(this, QStringLiteral("Are you sure you want to delete this Account?"))
        != ui::MessageBox::Yes)
        return;
    // The id comes from the record page, not from the grid's current row.
    const QString userId = userIdText();
    if (!ui::runTransaction(this, m_tr, [&] {
            m_tr.execute(QStringLiteral("DELETE FROM USERS WHERE USERID = ?"), {userId});
        }))
        return;
    // The deleted row is found by id and dropped from the model without a reload.
    const int row = rowOfUser(userId);
    if (row >= 0)
        m_users->removeRow(row);
    showList();
}

void TfrmUsers::showList()
{
    m_pages->show(m_ui->tsAccounts);
    m_ui->DBGrid1->setFocus();
}

} // namespace admin
