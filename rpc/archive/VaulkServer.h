#pragma once

#include "records/archive/VaulkTypes.h"
#include "rpc/client/ServerObject.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace Vaulk {
using BackupDetailList = QList<BackupDetail>;
}

namespace ivaulk {

RIZIVE_QRPC_REMOTE_EXCEPTION(LoginException)

// The archive interface's exception factory.
[[noreturn]] void throwException(const QString& typeName, const QString& message);

// The client stub of the archive server's "VaulkServer" object: restore jobs and backups.
class VaulkServer : public QRPC::ServerObject
{
    Q_OBJECT

    // The methods by their numbers on the wire.
    enum class Method : qint32 {
        Login = 4,
        CreateRestoreJob = 5,
        UpdateRestoreJob = 6,
        StartRestoreJob = 7,
        StopRestoreJob = 8,
        RemoveRestoreJob = 9,
        GetRestoreJobs = 10,
        GetRestoreJob = 11,
        GetRestoreTargets = 12,
        SetEnabled = 13,
        Enabled = 14,
        DeleteBackups = 15,
        GetVaulkBackupLocation = 16,
        GetBackupRaids = 17,
        GetBackupTapeServers = 18,
    };

    // The signals by their numbers on the wire.
    enum class Signal : qint32 {
        PingClient = 0,
        Notification = 1,
        RestoreStarted = 2,
        RestoreProgressChanged = 3,
        RestoreCompleted = 4,
        ItemProgressChanged = 5,
        ItemStateChanged = 6,
    };

public:
    explicit VaulkServer(QObject* parent = nullptr);
    ~VaulkServer() override;

    QString interfaceName() const override;

signals:
    void pingClient();
    void notification(QString s);
    void restoreStarted(int job_id);
    void restoreProgressChanged(int job_id, int done, int failed, int total);
    void restoreCompleted(int job_id, bool errors, QStringList error_messages);
    void itemProgressChanged(int job_id, QUuid restore_item_id, int percent);
    void itemStateChanged(int job_id, QUuid restore_item_id, JobState state);

public slots:
    void login(const QString& username);
    int createRestoreJob();
    bool updateRestoreJob(const Vaulk::RestoreJob& config);
    bool startRestoreJob(int job_id);
    bool stopRestoreJob(int job_id);
    bool removeRestoreJob(int job_id);
    QList<Vaulk::RestoreJob> getRestoreJobs();
    Vaulk::RestoreJob getRestoreJob(int job_id);
    QList<Vaulk::RestoreTarget> getRestoreTargets();
    void setEnabled(bool enabled);
    bool enabled();
    bool deleteBackups(const Vaulk::BackupDetailList& backups);
    Vaulk::BackupLocationOnVaulkServer getVaulkBackupLocation(const Vaulk::Backup& backup);
    QList<Vaulk::BackupRaid> getBackupRaids();
    QList<Vaulk::BackupTapeServer> getBackupTapeServers();

protected:
    void handleSignalPacket(const QByteArray& payload) override;
};

} // namespace ivaulk
