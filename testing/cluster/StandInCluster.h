#pragma once

#include "testing/cluster/ClusterSnapshot.h"
#include "testing/cluster/DemoLibrary.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>
#include <memory>

namespace Testing {

class StandInLogStore;
class StandInMetadataService;

// The local stand-in cluster beside the MariaDB and RabbitMQ servers of testing/peers: a Consul agent
// that names the services on 127.0.0.1, the admin server (binary RPC and its HTTPS routes) with one
// demo user, the metadata service, and the search service over the database's clips. It writes a
// settings folder that points the program at them.
class StandInCluster
{
public:
    // The peers' addresses come from the environment that testing/peers/start-all writes.
    StandInCluster();
    ~StandInCluster();
    StandInCluster(const StandInCluster&) = delete;
    StandInCluster& operator=(const StandInCluster&) = delete;

    // The folder the files service serves (the demo library's "files"); set before start(). Without
    // one the cluster runs no files service.
    void setFilesFolder(const QString& folder);
    // The files service's port; 0 when it does not run.
    quint16 filesPort() const;
    // The records of the demo library, when the files folder is the "files" of one (make-demo-library's
    // "library.txt" beside it): start() writes them into the database and lists its media space, "Demo
    // media", among the user's. Empty before, or without a library.
    const DemoLibrary::Rows& demoLibraryRows() const;
    // The demo library's media files that the database still places in "Demo media" but that are not in
    // the library's folder (a deletion that nothing brought back); empty without a library.
    QStringList missingDemoFiles() const;

    // Starts every stand-in; false, with the reason in errorText(), when one cannot run. The ingest
    // server's local media space lives in "<folder>/media" when a folder is given; its recordings cut
    // their chunks there.
    bool start(const QString& folder = QString());
    QString errorText() const;
    // The metadata service, for tests that read its request log.
    StandInMetadataService& metadataService();
    // The log entries and markers the metadata service keeps.
    StandInLogStore& logStore();
    // How the search service behaves, for the tests of a service that stalls or dies: it answers, holds
    // every answer back (stalled), or is gone (its port refuses connections until it answers again on it).
    enum class SearchState { Answering, Stalled, Dead };
    void setSearchState(SearchState state);

    // The server group the cluster stands for (CORVANEL_CLUSTER_UUID and CORVANEL_CLUSTER_NAME).
    static QUuid clusterId();
    static QString clusterName();

    QString demoUser() const;
    QString demoPassword() const;

    // The Consul agent's address for CONSUL_HTTP_ADDR ("127.0.0.1:<port>").
    QString consulAgent() const;

    // What was made on the stand-ins that keep no journal (recordings, ingest jobs, restore jobs), and the
    // folder its recordings' paths are kept relative to.
    ClusterSnapshot snapshot() const;
    QString recordingFolder() const;
    // Brings a snapshot of an earlier run back on the freshly started cluster, before the metadata journal is
    // replayed: each recording whose file is still there becomes a clip again under the ids it had, the
    // ingest and archive servers take their jobs back as a restarted server does. False, with the reason,
    // when the database refuses the recordings.
    bool restore(const ClusterSnapshot& snapshot, QString* error);
    // The clips that earlier restores placed in the restore space (the kept rows) are served with those
    // places again, as the clips' rows name them; called once the kept rows are back.
    void serveRestoredPlaces();
    // The demo clips that the kept rows deleted leave the demo project's bins, which its install named
    // them in again; called once the kept rows are back.
    void forgetDeletedDemoClips();
    // The ingest service stalls on the next count jobs created, each for this long, then makes them.
    void holdIngestCreates(int count, int holdMs);
    // The ingest server's job service stalls while held() says so.
    void holdIngestWhile(const std::function<bool()>& held);

    // Writes "<folder>/Corvanel/Rizive.ini" with the ports of the stand-ins, for the program to use as its
    // XDG_CONFIG_HOME; settings already there are kept. The file's settings, but passwords, become the demo
    // user's settings in the database too, where the program keeps them once logged in.
    bool writeProgramSettings(const QString& folder) const;

private:
    class StandInClusterPrivate;
    std::unique_ptr<StandInClusterPrivate> d;
};

} // namespace Testing
