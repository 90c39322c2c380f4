#pragma once

#include "core/files/DiskInfo.h"
#include "core/util/Version.h"
#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/ingest/OutputFormat.h"
#include "rpc/ingest/IngestSource.h"
#include "testing/rpc/StandInRpcPlayer.h"
#include "testing/services/StandInIngestService.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

namespace Testing {

class StandInFileFetcher;
class StandInIngestControl;
class StandInPreviewStreamer;

// An ingest server of the local stand-in cluster, one object with two faces over one job store. Its
// binary RPC port serves "IngestServer" (versions, id, sources and their use, output formats, mounts
// and their disk space, capture jobs, the streaming port, and its signals) and "CaptureJob" (link by job
// id, stop, capture id, current time, chunk, and the recording signals sent per linked job). Its job
// service (startService) keeps the jobs: starting one makes it in progress and starts its first file,
// a chunk finalizes a file and starts the next, a stop completes it; each change sends
// recordingJobsChanged. A started job with a schedule plays out on the clock instead: it waits pending,
// records from its requested start (a file cut at each chunk length and at the end), completes at its
// requested end, and for each repeat waits pending again for its next run; every job service change
// sends jobCreated or jobDestroyed. Requests are logged by the base (callCount), so a test counts what
// a client's caches saved. Serves from threads of its own; thread-safe.
class StandInIngestServer : public StandInRpcPlayer
{
public:
    // The method numbers of "IngestServer" that the stand-in plays.
    enum Method : qint32 {
        MethodVersion = 1,
        MethodBuild = 2,
        MethodRelease = 3,
        MethodId = 4,
        MethodRouterId = 5,
        MethodLogin = 8,
        MethodLogout = 9,
        MethodIngestSources = 10,
        MethodOutputFormats = 11,
        MethodSuitableForSource = 12,
        MethodSuitableForFrameFormat = 13,
        MethodCreateOutputModule = 16,
        MethodDestroyOutputModule = 17,
        MethodConnectInputToOutput = 18,
        MethodDisconnectOutput = 19,
        MethodDirectoryListing = 21,
        MethodMakeDirectory = 22,
        MethodMount = 23,
        MethodUnmount = 24,
        MethodMounted = 26,
        MethodMountDiskInfo = 27,
        MethodAcquireSource = 28,
        MethodReleaseSource = 29,
        MethodSourceUse = 30,
        MethodCaptureJobs = 31,
        MethodStreamingPort = 33
    };
    // Its signal numbers.
    enum Signal : qint32 {
        SignalMountedChanged = 1,
        SignalSourcesInUseChanged = 2,
        SignalSourceChanged = 3,
        SignalSourceAdded = 4,
        SignalSourceRemoved = 5,
        SignalJobCreated = 6,
        SignalJobDestroyed = 7,
        SignalRecordingJobsChanged = 8
    };

    // The method numbers of "CaptureJob".
    enum CaptureMethod : qint32 {
        CaptureLink = 1,
        CaptureUnlink = 2,
        CaptureStart = 3,
        CaptureStop = 4,
        CaptureId = 5,
        CaptureCurrentTime = 6,
        CaptureChunk = 7
    };
    // Its signal numbers.
    enum CaptureSignal : qint32 {
        CaptureRecordingStarted = 1,
        CaptureRecordingFinalized = 2,
        CaptureRecordingFailed = 3,
        CaptureDiskFillingUp = 4,
        CaptureDiskFilledUp = 5,
        CaptureRecordingTerminated = 6,
        CaptureJobChanged = 7,
        CaptureStateChanged = 8,
        CaptureProgressChanged = 9
    };

    StandInIngestServer();
    ~StandInIngestServer() override;

    void setInterfaceVersion(const Version& version);
    void setId(const QUuid& id);
    void setSources(const QList<Ingest::Source>& sources);
    void setSourceUse(const Ingest::AcquiredSourceList& use);
    void setOutputFormats(const QList<Ingest::OutputFormat>& formats);
    // The answer of the suitable formats for a source (any regional frame rate).
    void setSuitableFormats(const QUuid& source, const QList<Ingest::OutputFormat>& formats);
    // The answer for every frame format.
    void setSuitableFormatsForFrameFormats(const QList<Ingest::OutputFormat>& formats);
    // The answer for that frame format, before the one for every frame format.
    void setSuitableFormatsForFrameFormat(const Media::FrameFormat& frameFormat,
                                          const QList<Ingest::OutputFormat>& formats);
    // The mount ids reported, and the disk space of each.
    void setMounted(const QStringList& ids);
    void setDiskInfo(const QString& id, const DiskInfo& info);
    void setCaptureJobs(const Ingest::JobDescriptionList& jobs);
    // A capture job as the server lists it, under a fresh id.
    static Ingest::JobDescription captureJob(const QString& user, int channel, Ingest::JobType type, JobState state,
                                             const QList<QUuid>& sources = {});
    void setStreamingPort(int port);
    // The output-module calls go to the streamer, and its port becomes the streaming port; null: not
    // played. The streamer outlives its use here.
    void setPreviewStreamer(StandInPreviewStreamer* streamer);
    // acquireSource answers this (false by default).
    void setAcquireAnswer(bool accepted);
    // The router id answered (null by default).
    void setRouterId(const QUuid& router);
    // The sources held for a channel now: acquired with a true answer and not released since, in order.
    QList<QUuid> acquiredSources(int channel) const;

    // The job service face on a free port of 127.0.0.1, over the store of getCaptureJobs; false when it
    // cannot listen. Null before.
    bool startService();
    // From now on a started file-ingest job is fetched from the client at the address and copied under
    // the media folder (StandInFileFetcher); the fetcher, or null before this.
    // The fetcher reports each job's progress and end through the capture-job signals and
    // recordingJobsChanged, as a server does.
    StandInFileFetcher* playFileIngest(const QString& mediaFolder, const QHostAddress& client);
    StandInFileFetcher* fileFetcher() const;
    // Goes away at once, as a killed server: both faces stop listening and running fetches end
    // writing nothing more; the job store stays, as a server's database does.
    void kill();
    // Comes back on the same ports over the same store, fetching as before; jobs found in progress
    // are failed with an error event of interruptedJobText(), as a restarted server finds them. With
    // `recordingsSurvive`, as a server whose recorders outlived its service: they stay in progress and
    // go on into the same files.
    bool restart(bool recordingsSurvive = false);
    static QString interruptedJobText();
    // Takes the jobs of an earlier run of the server into the job service in place of those it holds, as a
    // server that starts finds them in its database: those in progress are failed as restart() fails them, a scheduled
    // one waiting for its run goes back on the clock, and one whose run is over by now failed with missedJobText().
    void takeBackJobs(const QList<QVariantMap>& jobs);
    static QString missedJobText();
    StandInIngestService* service() const;
    // The "IngestControl" face: the decks of the sources, driven by linked connections.
    StandInIngestControl& control() const;
    // The time getCurrentTime answers, and recordings start, chunk and stop at; it stands still.
    void setCurrentTime(const Media::Timecode& time);
    // From now on that time runs on from `start` with the wall clock, at its frame rate, as a live
    // server's clock does (setCurrentTime stops it again).
    void runClockFrom(const Media::Timecode& start);
    // The date taken for today, the system's unless given: the day a running clock's `start` falls on.
    void setToday(std::function<QDate()> today);
    // The time getCurrentTime answers now.
    Media::Timecode currentTime() const;
    // Sends one "CaptureJob" signal to every connection linked to the job; gives the number reached.
    int sendCaptureSignal(const QUuid& job, qint32 number, const QByteArray& arguments = QByteArray());
    // The jobs that connections are linked to now, one entry per linked connection.
    QList<QUuid> linkedJobs() const;

    // Recordings write their files into the folder from now on: each chunk, at its chunk and at the stop,
    // is the span of the prepared clip it recorded (StandInChunkCutter), named "<job>_<NNN>.mov" with the
    // job id's first 8 digits. Without one the files are only names.
    void setRecordingFolder(const QString& folder);
    // What went wrong cutting files, in order. A file that cannot be cut fails its recording as a server's
    // recorder does: the job turns "failed" with the text as its error event, and its capture sends
    // recordingFailed (the file, the text), recordingTerminated and the state failed.
    QStringList cutFailures() const;

    // A file a recording has written whole into the recording folder.
    struct RecordedFile
    {
        QUuid job;
        // 1 for the recording's first file.
        int number = 0;
        QString path;
        Media::Timecode start;
        // The first frame after the file.
        Media::Timecode end;
        // When its first frame was recorded (UTC).
        QDateTime startedAt;
        // The job's first output as its client described it (clip name, project, scene, ...).
        QVariantMap output;
    };
    // Told of every file cut into the recording folder, once it is whole, on the server's thread and
    // with the server locked: the handler must not call the server.
    void setRecordedFileHandler(std::function<void(const RecordedFile&)> handler);
    // Told of every file-ingest job whose files were all fetched, with its record, on the fetching thread
    // once the job service holds it complete; the server is not locked.
    void setIngestedJobHandler(std::function<void(const QVariantMap&)> handler);

    // The folder that plays the media space (its account name, "account@name") to the listing and
    // folder-creation calls. Like a real server, the stand-in takes the paths it gets as they are.
    void setDirectoryRoot(const QString& mediaSpace, const QString& folder);

    // (user name, password) of every login received, in order.
    QList<QPair<QString, QString>> logins() const;
    // The mount points received by mount: their media space names, in order.
    QStringList mountRequests() const;

protected:
    StandInRpcAnswer answer(const StandInRpcCall& call, QDataStream& in) override;

private:
    StandInRpcAnswer answerCaptureJob(const StandInRpcCall& call, QDataStream& in);
    StandInRpcAnswer answerDirectoryCall(const StandInRpcCall& call, QDataStream& in);
    // The service's job changes, played as the capture job's recording.
    void onServiceJobEvent(const QUuid& job, const QByteArray& event);
    // Fails the service's jobs in progress with an error event of the text, as a server that comes back
    // finds the jobs it was running.
    void failJobsInProgress(const QString& text);
    // Takes a started scheduled job onto the clock; false when the job has no schedule.
    bool scheduleRun(const QUuid& job);
    // One turn of the clock over the scheduled jobs: starts, chunks and ends what is due.
    void playSchedules();
    // Tells the job's clients that its recording failed on the file and ended.
    void sendRecordingFailure(const QUuid& job, const QString& path, const QString& text, int captureId);

    class StandInIngestServerPrivate;
    std::unique_ptr<StandInIngestServerPrivate> d;
};

} // namespace Testing
