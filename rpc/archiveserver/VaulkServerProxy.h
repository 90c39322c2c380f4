#pragma once

#include "rpc/archive/VaulkServer.h"
#include "rpc/session/ManagedServer.h"

namespace Vaulk {

// The application's connection to the archive server, which serves at the admin server's host and
// RPC port. Logs the current user in at every connect and forwards the server's restore signals. No
// call throws and none waits for a connection: without one a call asks the base to connect and
// answers its failure value (false, an empty list). Main thread only.
class Server : public ManagedServer
{
    Q_OBJECT

public:
    // The one proxy, at the admin session's address; made on first use.
    static Server& instance();
    // A proxy of its own, for tests and tools; a null address follows discovery of the admin service.
    explicit Server(const QHostAddress& address, QObject* parent = nullptr);
    ~Server() override;

    bool enabled();
    QList<Vaulk::RestoreJob> getRestoreJobs();
    // The id of a new job on the server; -1 when it made none.
    int createRestoreJob();
    // Sends the job's own fields (id, name, items, target, location, time, link flag) with the current
    // user's name and password; every other field travels with its default.
    bool updateRestoreJob(const Vaulk::RestoreJob& job);
    bool startRestoreJob(const Vaulk::RestoreJob& job);
    bool removeRestoreJob(const Vaulk::RestoreJob& job);
    bool deleteBackups(const Vaulk::BackupDetailList& backups);
    QList<Vaulk::BackupRaid> getBackupRaids();
    QList<Vaulk::BackupTapeServer> getBackupTapeServers();

    void shutdown() override;
    // The admin server's RPC port, the setting "admin-qrpc-port" (default 12100).
    quint16 rpcPort() const override;
    QRPC::ClientObject* createClientObject() const override;
    QRPC::ClientObject* clientObject() const override;
    Version serverInterfaceVersion() const override;
    Version serverReleaseVersion() const override;
    // The admin service's type.
    int serviceType() const override;

signals:
    void notification(QString message);
    void restoreStarted(int job_id);
    void restoreCompleted(int job_id, bool errors, QStringList error_messages);
    void itemStateChanged(int job_id, QUuid restore_item_id, JobState state);
    void itemProgressChanged(int job_id, QUuid restore_item_id, int percent);

protected:
    void handleConnectionChanged(bool connected) override;

private:
    class ServerImpl;
    // A child of this object; null after shutdown.
    ServerImpl* p;
};

} // namespace Vaulk
