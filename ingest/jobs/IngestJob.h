#pragma once

#include "ingest/jobs/JobCalls.h"
#include "media/time/Timecode.h"
#include "records/ingest/JobOutputData.h"
#include "records/ingest/JobRecord.h"
#include "records/session/JobState.h"
#include "records/session/TimeInterval.h"

#include <QtCore/QBitArray>
#include <QtCore/QDate>
#include <QtCore/QExplicitlySharedDataPointer>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSharedData>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtGui/QImage>

#include <functional>
#include <memory>

namespace Quarn {
class MediaSpaceData;
}

namespace Ingest {

class JobPrivate;
class Server;
struct RequiredField;

// The client's mirror of one ingest server job: a copy of the server's record, the changes of its
// outputs while it is configuring, the requests that start, chunk or remove it, and a live link to
// the server's capture job whose recording events it passes on. Every service call uses a client of
// its own for that call. Main thread only; the blocking calls hold it for their duration, the request…
// forms send theirs off it (runJobCall).
class Job : public QObject, public QSharedData
{
    Q_OBJECT

public:
    explicit Job(QObject* parent = nullptr);
    ~Job() override;

    QUuid id() const;
    bool hasId() const;
    JobState state() const;
    bool isConfiguring() const;
    bool isConfigured() const;
    bool isPending() const;
    bool isInProgress() const;
    bool isComplete() const;
    bool isFailed() const;
    // 4 with a valid schedule, 2 for a file ingest, else the stored type.
    int type() const;
    const JobRecord& jobData() const;
    QString user() const;
    int order() const;
    int progress() const;
    int captureId() const;
    Media::Timecode actualStartTimecode() const;
    Media::Timecode requestedStartTimecode() const;
    Media::Timecode requestedEndTimecode() const;
    TimeInterval repeatInterval() const;
    int repeatCount() const;
    int repeatCurrent() const;
    QDate startDate() const;
    // The outputs of the first source of the first channel.
    int outputCount() const;
    // An empty output when there is no such output.
    const JobOutputData& outputData(int index) const;
    QString clipName() const;
    QString deviceName() const;
    QList<QUuid> sourceIds() const;
    QStringList sourceNames() const;
    // "-" for a source without a positive router input; just "-" when no source has one.
    QStringList routerInputs() const;
    // The descriptions of the error events, joined by ", ".
    QString errorMessages() const;
    bool hasRequiredFields(const QList<RequiredField>& fields) const;
    // The names of the fields that are required and empty in the job's first output, in order.
    QStringList missingRequiredFields(const QList<RequiredField>& fields) const;
    Server* server() const;
    // Fetched from the metadata service once; null when there is none.
    QImage thumbnail() const;

    // Changes of the local record, written into the output at the index of every source of the first
    // channel; true when any output changed. Pushed by setJobData().
    virtual bool setAudioChannels(const QBitArray& channels, int output);
    bool setChunkLength(int seconds, int output);
    bool setCropCoordinates(const QRect& rect, int output);
    bool setDataChannels(bool on, int output);
    bool setLocation(const Quarn::MediaSpaceData& space, const QString& directory, int output);
    void setRequestedStartTimecode(const Media::Timecode& timecode);
    virtual void setRequestedEndTimecode(const Media::Timecode& timecode);

    // PUT of the given record (the same job, while this job is configuring); on success it becomes the
    // job's record and changed() is emitted.
    bool setJobData(const JobRecord& record);
    bool setJobData();
    // Puts back the record as it was before local changes whose push failed, so that the copy shows
    // nothing the server lacks; a record of another job is refused.
    void discardChanges(const JobRecord& stored);
    void setClipName(const QString& name);
    // PUT ".../start": the job becomes configured without a signal.
    bool start();
    // The same request, announced with changed().
    void transfer();
    bool chunkNow(const Media::Timecode& at);
    bool remove();
    // Fetches the record of that id and links the capture job when it is pending or in progress; a
    // failed fetch resets the job.
    bool sync(const QUuid& id);
    // Stops the server's capture job over the binary RPC; false when the call failed.
    bool stop();
    // Links the capture job when not linked yet, then fetches the record again off the window's thread,
    // unannounced; done, when given, comes once it was read (at once when linked already).
    bool link(const std::function<void(const JobCallEnd&)>& done = {});
    void unlink();
    bool isLinked() const;
    // Fetches the record again and announces it with changed(); false when the fetch failed, the record
    // kept as it was.
    bool refresh();
    // Back to an empty record, unlinked.
    void reset();

    // The same requests sent off the window's thread: the job changes as the blocking forms change it once
    // the answer came, and done follows, on this thread; never once the job is gone.
    using RequestDone = std::function<void(const JobCallEnd&)>;
    void requestSync(const QUuid& id, const RequestDone& done);
    // Announced with changed() when the record was fetched. A refresh asked while one waits is that one.
    void requestRefresh(const RequestDone& done = {});
    // start(), transfer() and remove().
    void requestStart(const RequestDone& done);
    void requestTransfer(const RequestDone& done = {});
    void requestRemove(const RequestDone& done);
    void setServer(Server* server);

signals:
    void recordingStarted(QString path, Media::Timecode start);
    void recordingFinalized(QString path, Media::Timecode end);
    void recordingFailed(QString path, QString msg);
    void diskFillingUp(QString spaceName, int frames);
    void diskFilledUp(QString spaceName, Media::Timecode time);
    void recordingTerminated(QString msg);
    void valueChanged(QString key);
    void stateChanged(JobState b);
    void changed();
    void progressChanged(int);
    // The record's id became another one (or none), often without changed(): a failed fetch or link
    // resets the job. Lists that find jobs by id follow it.
    void idChanged();

protected:
    // For the kinds with a private part of their own; takes it over.
    Job(JobPrivate* d, QObject* parent);
    JobPrivate* implementation() const { return d.get(); }
    // Writes the channels as they are into the output at the index of every source of the first
    // channel; true when any output changed.
    bool writeAudioChannels(const QBitArray& channels, int output);
    // The record fetched again off the window's thread, announced with changed() when asked to.
    void fetchAgain(bool announce, const std::function<void(const JobCallEnd&)>& done);

private:
    friend class JobPrivate;
    std::unique_ptr<JobPrivate> d;
};

// A job shared by the lists that hold it; the last pointer deletes it.
using JobPtr = QExplicitlySharedDataPointer<Job>;

} // namespace Ingest
