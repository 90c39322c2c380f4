#include "rpc/archive/VaulkServer.h"

#include <QtCore/QDataStream>

namespace ivaulk {

void throwException(const QString& typeName, const QString& message)
{
    QRPC::throwRemoteException(typeName, message, {{"LoginException", &QRPC::raiseException<LoginException>}});
}

VaulkServer::VaulkServer(QObject* parent)
    : QRPC::ServerObject(parent)
{
    static const bool registered = [] {
        qRegisterMetaType<Vaulk::RestoreJob>("Vaulk::RestoreJob");
        qRegisterMetaType<Vaulk::Backup>("Vaulk::Backup");
        qRegisterMetaType<JobState>("JobState");
        return true;
    }();
    Q_UNUSED(registered)
    setExceptionFactory(&throwException);
}

VaulkServer::~VaulkServer() = default;

QString VaulkServer::interfaceName() const
{
    return QStringLiteral("VaulkServer");
}

void VaulkServer::login(const QString& username)
{
    invokeVoid(Method::Login, username);
}

int VaulkServer::createRestoreJob()
{
    return invoke<qint32>(Method::CreateRestoreJob);
}

bool VaulkServer::updateRestoreJob(const Vaulk::RestoreJob& config)
{
    return invoke<bool>(Method::UpdateRestoreJob, config);
}

bool VaulkServer::startRestoreJob(int job_id)
{
    return invoke<bool>(Method::StartRestoreJob, qint32(job_id));
}

bool VaulkServer::stopRestoreJob(int job_id)
{
    return invoke<bool>(Method::StopRestoreJob, qint32(job_id));
}

bool VaulkServer::removeRestoreJob(int job_id)
{
    return invoke<bool>(Method::RemoveRestoreJob, qint32(job_id));
}

QList<Vaulk::RestoreJob> VaulkServer::getRestoreJobs()
{
    return invoke<QList<Vaulk::RestoreJob>>(Method::GetRestoreJobs);
}

Vaulk::RestoreJob VaulkServer::getRestoreJob(int job_id)
{
    return invoke<Vaulk::RestoreJob>(Method::GetRestoreJob, qint32(job_id));
}

QList<Vaulk::RestoreTarget> VaulkServer::getRestoreTargets()
{
    return invoke<QList<Vaulk::RestoreTarget>>(Method::GetRestoreTargets);
}

void VaulkServer::setEnabled(bool enabled)
{
    invokeVoid(Method::SetEnabled, enabled);
}

bool VaulkServer::enabled()
{
    return invoke<bool>(Method::Enabled);
}

bool VaulkServer::deleteBackups(const Vaulk::BackupDetailList& backups)
{
    return invoke<bool>(Method::DeleteBackups, backups);
}

Vaulk::BackupLocationOnVaulkServer VaulkServer::getVaulkBackupLocation(const Vaulk::Backup& backup)
{
    return invoke<Vaulk::BackupLocationOnVaulkServer>(Method::GetVaulkBackupLocation, backup);
}

QList<Vaulk::BackupRaid> VaulkServer::getBackupRaids()
{
    return invoke<QList<Vaulk::BackupRaid>>(Method::GetBackupRaids);
}

QList<Vaulk::BackupTapeServer> VaulkServer::getBackupTapeServers()
{
    return invoke<QList<Vaulk::BackupTapeServer>>(Method::GetBackupTapeServers);
}

void VaulkServer::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    qint32 jobID = 0;
    switch (Signal(number)) {
    case Signal::PingClient:
        emit pingClient();
        break;
    case Signal::Notification: {
        QString text;
        if (readSignalArguments(in, number, text))
            emit notification(text);
        break;
    }
    case Signal::RestoreStarted:
        if (readSignalArguments(in, number, jobID))
            emit restoreStarted(jobID);
        break;
    case Signal::RestoreProgressChanged: {
        qint32 done = 0;
        qint32 failed = 0;
        qint32 total = 0;
        if (readSignalArguments(in, number, jobID, done, failed, total))
            emit restoreProgressChanged(jobID, done, failed, total);
        break;
    }
    case Signal::RestoreCompleted: {
        bool errors = false;
        QStringList messages;
        if (readSignalArguments(in, number, jobID, errors, messages))
            emit restoreCompleted(jobID, errors, messages);
        break;
    }
    case Signal::ItemProgressChanged: {
        QUuid itemID;
        qint32 percent = 0;
        if (readSignalArguments(in, number, jobID, itemID, percent))
            emit itemProgressChanged(jobID, itemID, percent);
        break;
    }
    case Signal::ItemStateChanged: {
        QUuid itemID;
        qint32 state = 0;
        if (readSignalArguments(in, number, jobID, itemID, state))
            emit itemStateChanged(jobID, itemID, JobState(state));
        break;
    }
    default:
        break;
    }
}

} // namespace ivaulk
