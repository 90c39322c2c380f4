#pragma once

#include "core/util/Version.h"
#include "records/archive/VaulkTypes.h"
#include "testing/rpc/StandInRpcPlayer.h"

#include <QtCore/QStringList>

namespace Testing {

// The archive server of the local stand-in cluster: its binary RPC interface "VaulkServer" on
// 127.0.0.1 with restore jobs, backups and the restore signals. Thread-safe.
class StandInVaulkServer : public StandInRpcPlayer
{
public:
    enum Method : qint32 {
        MethodVersion = 1,
        MethodBuild = 2,
        MethodRelease = 3,
        MethodLogin = 4,
        MethodCreateRestoreJob = 5,
        MethodUpdateRestoreJob = 6,
        MethodStartRestoreJob = 7,
        MethodRemoveRestoreJob = 9,
        MethodRestoreJobs = 10,
        MethodEnabled = 14,
        MethodDeleteBackups = 15,
        MethodBackupRaids = 17,
        MethodBackupTapeServers = 18
    };
    enum Signal : qint32 {
        SignalNotification = 1,
        SignalRestoreStarted = 2,
        SignalRestoreProgressChanged = 3,
        SignalRestoreCompleted = 4,
        SignalItemProgressChanged = 5,
        SignalItemStateChanged = 6
    };

    StandInVaulkServer();
    ~StandInVaulkServer() override;

    void setInterfaceVersion(const Version& version);
    void setEnabled(bool enabled);
    // The id the next createRestoreJob answers (then counted up; -1 stays).
    void setNextJobId(int id);
    void setRestoreJobs(const QList<Vaulk::RestoreJob>& jobs);
    void setBackupRaids(const QList<Vaulk::BackupRaid>& raids);
    void setBackupTapeServers(const QList<Vaulk::BackupTapeServer>& servers);

    // What deleteBackups answers (true at first).
    void setDeleteBackupsAnswer(bool answer);
    // The lists received by deleteBackups, in order.
    QList<QList<Vaulk::BackupDetail>> deletedBackups() const;

    // The user names of the logins received, in order.
    QStringList logins() const;
    // The jobs received by updateRestoreJob, in order.
    QList<Vaulk::RestoreJob> updatedJobs() const;

protected:
    StandInRpcAnswer answer(const StandInRpcCall& call, QDataStream& in) override;

private:
    Version m_interfaceVersion{3, 0, 1};
    bool m_enabled = true;
    int m_nextJobId = 1;
    QList<Vaulk::RestoreJob> m_jobs;
    QList<Vaulk::BackupRaid> m_raids;
    QList<Vaulk::BackupTapeServer> m_tapeServers;
    QStringList m_logins;
    QList<Vaulk::RestoreJob> m_updated;
    bool m_deleteBackupsAnswer = true;
    QList<QList<Vaulk::BackupDetail>> m_deletedBackups;
};

} // namespace Testing
