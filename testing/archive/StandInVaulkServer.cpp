#include "testing/archive/StandInVaulkServer.h"

#include "records/stream/StreamLists.h"

#include <QtCore/QMutexLocker>

namespace Testing {

StandInVaulkServer::StandInVaulkServer()
    : StandInRpcPlayer(QStringLiteral("VaulkServer"))
{}

StandInVaulkServer::~StandInVaulkServer()
{
    stop();
}

StandInRpcAnswer StandInVaulkServer::answer(const StandInRpcCall& call, QDataStream& in)
{
    switch (call.method) {
    case MethodVersion:
        return StandInRpcAnswer::ok(streamed(m_interfaceVersion));
    case MethodBuild:
        return StandInRpcAnswer::ok(streamed(QStringLiteral("20231201.120000.standin-vaulk")));
    case MethodRelease:
        return StandInRpcAnswer::ok(streamed(Version(2023, 1)));
    case MethodLogin: {
        QString name;
        in >> name;
        m_logins.append(name);
        return StandInRpcAnswer::ok();
    }
    case MethodCreateRestoreJob: {
        const int id = m_nextJobId;
        if (m_nextJobId != -1)
            ++m_nextJobId;
        return StandInRpcAnswer::ok(streamed(qint32(id)));
    }
    case MethodUpdateRestoreJob: {
        Vaulk::RestoreJob job;
        in >> job;
        m_updated.append(job);
        return StandInRpcAnswer::ok(streamed(true));
    }
    case MethodStartRestoreJob:
    case MethodRemoveRestoreJob:
        return StandInRpcAnswer::ok(streamed(true));
    case MethodRestoreJobs:
        return StandInRpcAnswer::ok(streamed(m_jobs));
    case MethodEnabled:
        return StandInRpcAnswer::ok(streamed(m_enabled));
    case MethodDeleteBackups: {
        QList<Vaulk::BackupDetail> details;
        Records::StreamLists::read(in, details);
        if (in.status() != QDataStream::Ok)
            return notPlayed(call);
        m_deletedBackups.append(details);
        return StandInRpcAnswer::ok(streamed(m_deleteBackupsAnswer));
    }
    case MethodBackupRaids:
        return StandInRpcAnswer::ok(streamed(m_raids));
    case MethodBackupTapeServers:
        return StandInRpcAnswer::ok(streamed(m_tapeServers));
    default:
        return notPlayed(call);
    }
}

void StandInVaulkServer::setInterfaceVersion(const Version& version)
{
    QMutexLocker locker(&lock);
    m_interfaceVersion = version;
}

void StandInVaulkServer::setEnabled(bool enabled)
{
    QMutexLocker locker(&lock);
    m_enabled = enabled;
}

void StandInVaulkServer::setNextJobId(int id)
{
    QMutexLocker locker(&lock);
    m_nextJobId = id;
}

void StandInVaulkServer::setRestoreJobs(const QList<Vaulk::RestoreJob>& jobs)
{
    QMutexLocker locker(&lock);
    m_jobs = jobs;
}

void StandInVaulkServer::setBackupRaids(const QList<Vaulk::BackupRaid>& raids)
{
    QMutexLocker locker(&lock);
    m_raids = raids;
}

void StandInVaulkServer::setBackupTapeServers(const QList<Vaulk::BackupTapeServer>& servers)
{
    QMutexLocker locker(&lock);
    m_tapeServers = servers;
}

void StandInVaulkServer::setDeleteBackupsAnswer(bool answer)
{
    QMutexLocker locker(&lock);
    m_deleteBackupsAnswer = answer;
}

QList<QList<Vaulk::BackupDetail>> StandInVaulkServer::deletedBackups() const
{
    QMutexLocker locker(&lock);
    return m_deletedBackups;
}

QStringList StandInVaulkServer::logins() const
{
    QMutexLocker locker(&lock);
    return m_logins;
}

QList<Vaulk::RestoreJob> StandInVaulkServer::updatedJobs() const
{
    QMutexLocker locker(&lock);
    return m_updated;
}

} // namespace Testing
