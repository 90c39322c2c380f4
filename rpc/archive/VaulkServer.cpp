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
    invokeVoid(4, username);
}

int VaulkServer::createRestoreJob()
{
    return invoke<qint32>(5);
}

bool VaulkServer::updateRestoreJob(const Vaulk::RestoreJob& config)
{
    return invoke<bool>(6, config);
}

bool VaulkServer::startRestoreJob(int job_id)
{
    return invoke<bool>(7, qint32(job_id));
}

bool VaulkServer::stopRestoreJob(int job_id)
{
    return invoke<bool>(8, qint32(job_id));
}

bool VaulkServer::removeRestoreJob(int job_id)
{
    return invoke<bool>(9, qint32(job_id));
}

QList<Vaulk::RestoreJob> VaulkServer::getRestoreJobs()
{
    return invoke<QList<Vaulk::RestoreJob>>(10);
}

Vaulk::RestoreJob VaulkServer::getRestoreJob(int job_id)
{
    return invoke<Vaulk::RestoreJob>(11, qint32(job_id));
}

QList<Vaulk::RestoreTarget> VaulkServer::getRestoreTargets()
{
    return invoke<QList<Vaulk::RestoreTarget>>(12);
}

void VaulkServer::setEnabled(bool enabled)
{
    invokeVoid(13, enabled);
}

bool VaulkServer::enabled()
{
    return invoke<bool>(14);
}

bool VaulkServer::deleteBackups(const Vaulk::BackupDetailList& backups)
{
    return invoke<bool>(15, backups);
}

Vaulk::BackupLocationOnVaulkServer VaulkServer::getVaulkBackupLocation(const Vaulk::Backup& backup)
{
    return invoke<Vaulk::BackupLocationOnVaulkServer>(16, backup);
}

QList<Vaulk::BackupRaid> VaulkServer::getBackupRaids()
{
    return invoke<QList<Vaulk::BackupRaid>>(17);
}

QList<Vaulk::BackupTapeServer> VaulkServer::getBackupTapeServers()
{
    return invoke<QList<Vaulk::BackupTapeServer>>(18);
}

void VaulkServer::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    qint32 jobID = 0;
    switch (number) {
    case 0:
        emit pingClient();
        break;
    case 1: {
        QString text;
        if (readSignalArguments(in, number, text))
            emit notification(text);
        break;
    }
    case 2:
        if (readSignalArguments(in, number, jobID))
            emit restoreStarted(jobID);
        break;
    case 3: {
        qint32 done = 0;
        qint32 failed = 0;
        qint32 total = 0;
        if (readSignalArguments(in, number, jobID, done, failed, total))
            emit restoreProgressChanged(jobID, done, failed, total);
        break;
    }
    case 4: {
        bool errors = false;
        QStringList messages;
        if (readSignalArguments(in, number, jobID, errors, messages))
            emit restoreCompleted(jobID, errors, messages);
        break;
    }
    case 5: {
        QUuid itemID;
        qint32 percent = 0;
        if (readSignalArguments(in, number, jobID, itemID, percent))
            emit itemProgressChanged(jobID, itemID, percent);
        break;
    }
    case 6: {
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
