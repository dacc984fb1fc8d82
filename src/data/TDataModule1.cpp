#include "data/TDataModule1.h"
#include "data/AdminPassword.h"
#include "data/AuditChain.h"
#include "data/AuditSchema.h"
#include "data/SchemaSteps.h"
#include "data/SecureMode.h"
#include "data/SchemaUpgrade.h"
#include "data/Settings.h"
#include <QCoreApplication>

namespace data {

const QString TDataModule1::kIdleMessage =
    QStringLiteral("The database connection has been idle for too long. \n\rPlease login again.");

const QString TDataModule1::kAdminPasswordNotStored =
    QStringLiteral("The administrator password has characters that the database cannot store. "
                   "It was not kept for backup and restore.");

TDataModule1::TDataModule1(const QStringList &connectionStatements, QObject *parent)
    : QObject(parent), m_connectionStatements(connectionStatements)
{
}

void TDataModule1::setParams(const QString &userId, const QString &password)
{
    m_userId = userId;
    m_password = password;
}

void TDataModule1::clearParams()
{
    m_userId.clear();
    m_password.clear();
}

void TDataModule1::setConnected(bool on)
{
    if (on == connected())
        return;
    if (on) {
        beforeConnect();
        open();
    } else {
        sealAuditTrailAtLogout();
        closeConnection();
        afterDisconnect();
    }
}

void TDataModule1::sealAuditTrailAtLogout()
{
    // The treasurer: the program role or the account of that name; the administrator as well.
    const auto is = [](const QString &value, const char *name) {
        return value.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (!is(m_login.roleCode, "TREASURER") && !is(m_userId, "TREASURER") && !is(m_userId, "SYSDBA"))
        return;
    try {
        fb::Transaction tr(m_database);
        tr.start();
        const bool present = hasAuditTrail(tr);
        tr.commit();
        if (present)
            sealAuditTrail(m_database);
    } catch (const fb::Error &) {
        // The rows stay unsealed until the next seal; nothing may stop a logout.
    }
}

void TDataModule1::reconnect()
{
    closeConnection();
    try {
        open();
    } catch (const fb::Error &) {
        afterDisconnect();
        throw;
    }
}

void TDataModule1::connectTo(const QString &databaseName)
{
    if (connected())
        setConnected(false);
    m_databaseName = databaseName;
    open();
}

void TDataModule1::closeForRestore()
{
    closeConnection();
    emit statusPanelText(ConnectionPanel, QStringLiteral("Disconnected from ") + m_databaseName);
}

void TDataModule1::beforeConnect()
{
    m_databaseName = Settings::read(settings::kDbName);
    m_idleTime = Settings::read(settings::kIdleTime);
}

void TDataModule1::open()
{
    m_database.attach(m_databaseName, m_userId, m_password);
    attachWithGrantedRole();
    // The audit trail records which workstation and program made each change.
    identifyWorkstation(m_database, QCoreApplication::applicationName());
    afterConnect();
}

void TDataModule1::attachWithGrantedRole()
{
    if (m_userId.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0)
        return;
    // On a secure database the account's rights come with its SQL role, which must be named when
    // attaching.
    QString role;
    {
        fb::Transaction tr(m_database);
        tr.start();
        role = secure::grantedRole(tr);
        tr.rollback();   // it only read
    }
    if (role.isEmpty())
        return;
    m_database.detach();
    m_database.attach(m_databaseName, m_userId, m_password, role);
}

void TDataModule1::afterConnect()
{
    const int level = Settings::read(settings::kUpgradeLevel);

    emit connectedStateChanged(true);
    emit statusPanelText(ConnectionPanel, QStringLiteral("Connected to ") + m_databaseName);
    emit statusPanelText(UserPanel, QStringLiteral("User : ") + m_userId);
    emit statusPanelText(FundPanel, QStringLiteral("FUND: ") + m_login.fundCode);

    fb::Transaction &tr = m_transaction;
    int newLevel = level;
    try {
        if (tr.isActive())
            tr.commit();
        tr.start();
        // Only a password that a server verified is kept: the embedded engine accepts any.
        const bool verifiedAdmin = m_userId == QLatin1String("SYSDBA") && !fb::Database::isLocalName(m_databaseName);
        if (verifiedAdmin && !AdminPassword::storable(m_password)) {
            emit adminPasswordNotStored(kAdminPasswordNotStored);
        } else if (verifiedAdmin) {
            // Without a valid BACKUPKEY nothing is stored; nothing here may stop a login.
            if (const auto key = Settings::backupKey()) {
                try {
                    AdminPassword::store(tr, m_password, *key);
                } catch (const fb::Error &) {
                }
            }
        }
        runConnectionStatements(tr, m_connectionStatements);
        // A database that records one of the project's own steps went through every level
        // already: the administrator brought it there.
        int databaseStep = 0;
        if (level < lastUpgradeLevel()) {
            try {
                databaseStep = recordedSchemaStep(tr);
            } catch (const fb::Error &e) {
                if (e.isConnectionLost())
                    throw;
                // A database the account may not read yet: the levels tell what is missing.
            }
        }
        if (databaseStep > 0)
            newLevel = lastUpgradeLevel();
        else
            newLevel = runUpgradeLevels(tr, level);
        tr.commit();
    } catch (const SchemaStepError &e) {
        // An upgrade this account may not make: nothing of it is kept, nothing is recorded.
        try {
            tr.rollback();
        } catch (const fb::Error &) {
        }
        emit connectionStepsFailed(e.text());
        return;
    } catch (const fb::Error &e) {
        try {
            tr.rollback();
        } catch (const fb::Error &) {
        }
        emit connectionStepsFailed(e.text());
        return;
    }
    // Recorded only once the upgrades are committed, so that a failed commit lets them run again.
    if (newLevel != level) {
        try {
            Settings::write(settings::kUpgradeLevel, newLevel);
        } catch (const core::IniError &) {
            // A read-only settings file leaves the level as it was: the levels run again next time.
        }
    }

    // The project's own steps, each in a transaction of its own, then the grants (which cover
    // what the steps created).
    QString stepFailure;
    try {
        runSchemaSteps(m_database);
    } catch (const SchemaStepError &e) {
        stepFailure = e.text();
    } catch (const fb::Error &e) {
        stepFailure = e.text();
    }
    try {
        tr.start();
        const bool secureMode = secure::isSecure(tr);
        if (!secureMode)
            grantAllToPublic(tr);
        const bool administrator = mayChangeSchema(tr);
        const bool mayGrant = secureMode && administrator;
        tr.commit();
        // A column the connection statements added since the audit trail's triggers were made. Tried
        // again at the next administrator's login when it cannot be done now (a table in use).
        if (administrator) {
            try {
                refreshAuditTriggers(m_database);
            } catch (const fb::Error &e) {
                if (e.isConnectionLost())
                    throw;
            }
        }
        // A secure database never gives PUBLIC its rights back: what a step added is granted to
        // the roles instead.
        if (mayGrant)
            secure::applySecureGrants(m_database);
    } catch (const fb::Error &e) {
        try {
            tr.rollback();
        } catch (const fb::Error &) {
        }
        if (stepFailure.isEmpty())
            stepFailure = e.text();
    }
    if (!stepFailure.isEmpty())
        emit connectionStepsFailed(stepFailure);
}

void TDataModule1::closeConnection()
{
    try {
        m_transaction.rollback();
    } catch (const fb::Error &) {
    }
    try {
        m_database.detach();
    } catch (const fb::Error &) {
        // A broken connection is dropped all the same.
    }
}

void TDataModule1::afterDisconnect()
{
    try {
        Settings::write(settings::kFundCode, m_login.fundCode);
    } catch (const core::IniError &) {
    }
    emit statusPanelText(UserPanel, QString());
    emit connectedStateChanged(false);
}

void TDataModule1::idleTimeOut()
{
    if (connected()) {
        closeConnection();
        afterDisconnect();
    }
    emit statusPanelText(ConnectionPanel, QStringLiteral("Disconnected from ") + m_databaseName);
    clearParams();
    emit idleTimedOut(kIdleMessage);
}

} // namespace data
