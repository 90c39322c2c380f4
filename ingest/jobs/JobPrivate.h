#pragma once

#include "ingest/jobs/IngestJob.h"
#include "rpc/ingest/CaptureJob.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

namespace Ingest {

// The state of a job and its reactions to the server's capture job and connection. The kinds derive
// from it to rebuild more from a fetched record.
class JobPrivate : public QObject
{
    Q_OBJECT

public:
    explicit JobPrivate(Job* q);
    ~JobPrivate() override;

    // Takes a record fetched from the server.
    virtual void setData(const JobRecord& record);

    // Fetches the record of the id; links the capture job when pending or in progress.
    bool linkJob(const QUuid& id);
    // Takes the record fetched for the id being linked: links the capture job when pending or in progress.
    void takeLinked(const JobRecord& fetched);
    // Fetches the record again when the job has an id; false, nothing changed, on a failure.
    bool refresh();
    void connectToServer(bool connect);
    void reset();
    // The record's events become this one error event.
    void setErrorEvent(const QString& description, const QString& type);
    // Emits idChanged() when the record's id is no longer the one given.
    void announceIdChange(const QUuid& before);

    Job* q;
    bool linked = false;
    iingest::CaptureJob captureJob;
    QPointer<Server> server;
    // The job's one connection to its server, dropped by its handle: disconnecting by receiver walks
    // every connection the server has, one for each job of a long queue.
    QMetaObject::Connection serverConnection;
    mutable QImage thumbnail;
    JobRecord record;
    // A refresh sent off the window's thread waits for its answer; those asked meanwhile wait with it.
    bool refreshing = false;
    // Whether one of those waiting asked for changed().
    bool refreshAnnounces = false;
    QList<std::function<void(const JobCallEnd&)>> refreshWaiters;

public slots:
    void onServerConnectionChanged(bool connected);
    void onRecordingStarted(QString filepath, Media::Timecode t);
    void onRecordingFinalized(QString filepath, Media::Timecode t);
    void onRecordingTerminated(int, QString msg);
    void onRecordingFailed(QString filepath, QString msg);
    void onJobChanged();
    void onJobStateChanged(JobState state);
    void onDiskFilledUp(QString msName, Media::Timecode tc);
    void onJobProgressChanged(int pc);
    void onPollTimeout();
};

} // namespace Ingest
