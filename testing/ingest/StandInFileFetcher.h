#pragma once

#include "records/ingest/OutputFormat.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>
#include <QtNetwork/QHostAddress>

#include <atomic>
#include <functional>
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
// an error event whose text names the URL and the fault. An output whose codec is a ProRes format of
// the server's is delivered as ffmpeg encodes it from the copies (one QuickTime file named by the
// output's clip, in place of the copies, listed in the job's "delivered"); a codec that a server listing
// formats has no format of fails the job with a reason; any other keeps the copies as they came. Each job is fetched
// on a thread of its own.
class StandInFileFetcher
{
public:
    // Told after the store has it, on the fetching thread: a job's progress (0-100) while its files
    // come, then its end state ("complete" or "failed") with the error text of a failure.
    struct Observer
    {
        std::function<void(const QUuid& job, int progress)> progress;
        std::function<void(const QUuid& job, const QString& state, const QString& error)> ended;
    };

    StandInFileFetcher(StandInIngestService* service, const QString& mediaFolder, const QHostAddress& client);
    // Waits for the fetches under way; a service that went away ends them.
    ~StandInFileFetcher();

    // Set before the first start.
    void setObserver(const Observer& observer);
    // The server's output formats, which name what a job's output codec is made as.
    void setOutputFormats(const QList<Ingest::OutputFormat>& formats);
    // A pause before each range, so that a test can catch a fetch under way.
    void setRangeDelayMs(int delayMs);
    // Ends every fetch at once writing nothing more, as a killed server would, and waits for them.
    void abandon();

    // Starts fetching the job's files when it is a file ingest; false for any other job.
    bool start(const QUuid& job);
    // The copies written so far, in order.
    QStringList copies() const;
    // Where a fetch keeps its copy of a source's file of that name, as a path inside the media folder: in
    // the directory of the source's first output location.
    static QString copyPath(const QVariantMap& source, const QString& fileName);

private:
    void fetch(const QUuid& job, const QVariantMap& record);
    void fail(const QUuid& job, const QString& text);
    // Makes each output of the fetched source in its codec; false, with the reason, when one cannot be.
    bool deliver(const QUuid& job, const QVariantMap& source, const QStringList& fetched, QVariantList* delivered,
                 QString* error) const;

    Observer m_observer;
    std::atomic<int> m_rangeDelayMs{0};
    std::atomic<bool> m_abandoned{false};

    StandInIngestService* m_service;
    QString m_folder;
    QHostAddress m_client;
    mutable QMutex m_lock;
    QStringList m_copies;
    QList<Ingest::OutputFormat> m_formats;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stopping{false};
};

} // namespace Testing
