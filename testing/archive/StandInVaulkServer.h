#pragma once

#include "core/util/Version.h"
#include "records/archive/VaulkTypes.h"
#include "testing/rpc/StandInRpcPlayer.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace Testing {

// The archive server of the local stand-in cluster: its binary RPC interface "VaulkServer" on
// 127.0.0.1 with restore jobs, backups and the restore signals. A started job copies each item's
// archived file into its target media space's folder under the job's location, on a thread of its
// own: "restoreStarted", per item its states and its progress every 10 %, then "restoreCompleted"
// with the errors. A file is written under a ".part" name and renamed when whole, then registered as a
// place of its asset in the target space (setRestoredFileHandler) before its item is complete. Thread-safe.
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

    enum class ItemKind { Clip, Image, File };

    // A file a restore wrote whole: the item's asset, the target media space and where the file lies,
    // inside the space's folder and on disk.
    struct RestoredFile
    {
        ItemKind kind = ItemKind::Clip;
        int id = -1;
        QString mediaSpace;
        QString relativePath;
        QString path;
    };

    StandInVaulkServer();
    ~StandInVaulkServer() override;

    // Where the archived copy of a clip, image or plain file lies.
    void setArchivedFile(ItemKind kind, int id, const QString& path);
    // The folder of a media space the jobs may restore into, by its name.
    void setMediaSpaceFolder(const QString& name, const QString& folder);
    // What the server makes of each restored file, as a server registers it: empty when the file is now a
    // place of its asset in the space, else why not, and the item fails with that. Called on the restore's
    // thread, before the item is said complete.
    void setRestoredFileHandler(const std::function<QString(const RestoredFile&)>& handler);
    // A pause after each tenth of a file, so that tests can act mid-restore (0 at first).
    void setChunkDelayMs(int delayMs);
    // As a server process killed: running restores stop where they are (a partial file keeps its
    // ".part" name), then the port closes. The store keeps the jobs, their interrupted items
    // failed; start() again plays the restarted server.
    void kill();
    // The jobs of an earlier run of the server, as a server that starts finds them in its database: those
    // that were running are failed as kill() leaves them.
    void takeBackJobs(const QList<Vaulk::RestoreJob>& jobs, int nextJobId);
    // Waits until no restore runs; false when one still runs after the timeout.
    bool waitForRestores(int timeoutMs);

    void setInterfaceVersion(const Version& version);
    void setEnabled(bool enabled);
    // The id the next createRestoreJob answers (then counted up; -1 stays).
    void setNextJobId(int id);
    int nextJobId() const;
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
    // The jobs the server holds now.
    QList<Vaulk::RestoreJob> restoreJobs() const;

protected:
    StandInRpcAnswer answer(const StandInRpcCall& call, QDataStream& in) override;

private:
    void runRestore(int jobId);
    void stopRestores();
    // Fails the stored jobs that run, with their items not yet complete; called under the lock.
    void failRunningJobs();
    // The store's job of that id; null when none.
    Vaulk::RestoreJob* storedJob(int id);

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
    QHash<QPair<int, int>, QString> m_archived;
    QHash<QString, QString> m_spaceFolders;
    int m_chunkDelayMs = 0;
    std::function<QString(const RestoredFile&)> m_restoredFileHandler;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_running{0};
    std::vector<std::thread> m_workers;
};

} // namespace Testing
