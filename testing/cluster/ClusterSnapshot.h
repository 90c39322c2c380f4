#pragma once

#include "records/archive/VaulkTypes.h"
#include "testing/ingest/StandInIngestServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace Testing {

// What was made in the demo on the stand-ins that keep no journal of requests, kept between starts of the
// local cluster as one JSON file: the files its recordings wrote with the ids their clips had (which the
// metadata journal's changes name), the ingest server's jobs (without the passwords a job may carry), and
// the archive server's restore jobs (in the server's own stream form) with the id its next job gets.
struct ClusterSnapshot
{
    struct Recording
    {
        StandInIngestServer::RecordedFile file;
        int clipId = -1;
        int assetId = -1;
        int fileId = -1;
    };

    QList<Recording> recordings;
    QList<QVariantMap> ingestJobs;
    QList<Vaulk::RestoreJob> restoreJobs;
    int nextRestoreJobId = -1;

    // The recordings' paths are kept relative to `mediaFolder`, so that the cluster's folder may move.
    QByteArray toJson(const QString& mediaFolder) const;
    // False, with the reason, when the bytes are not a snapshot as toJson writes it.
    static bool fromJson(const QByteArray& bytes, const QString& mediaFolder, ClusterSnapshot* snapshot,
                         QString* error);

    // Reads a snapshot file of toJson's bytes; false with the reason when it cannot be read or is damaged.
    static bool read(const QString& path, const QString& mediaFolder, ClusterSnapshot* snapshot, QString* error);
};

} // namespace Testing
