#pragma once

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Testing {

class StandInIngestService;

// The file-ingest side of the stand-in ingest server: a started job whose first channel's sources are
// file ingests has every "files" URL of every source clip fetched from the client (the URL's host
// replaced by the client's address) in 1 MiB ranges on one kept-alive connection, the copy written
// into the output's directory under the media folder, progress and end state written into the job's
// record. A failed fetch (refused, not 200 or 206, a reply shorter than its range) fails the job with
// an error event whose text names the URL and the fault. Each job is fetched on a thread of its own.
class StandInFileFetcher
{
public:
    StandInFileFetcher(StandInIngestService* service, const QString& mediaFolder, const QHostAddress& client);
    // Waits for the fetches under way; a service that went away ends them.
    ~StandInFileFetcher();

    // Starts fetching the job's files when it is a file ingest; false for any other job.
    bool start(const QUuid& job);
    // The copies written so far, in order.
    QStringList copies() const;

private:
    void fetch(const QUuid& job, const QVariantMap& record);

    StandInIngestService* m_service;
    QString m_folder;
    QHostAddress m_client;
    mutable QMutex m_lock;
    QStringList m_copies;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stopping{false};
};

} // namespace Testing
