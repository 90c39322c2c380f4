/*
 * Plays an ingest server on the wire: it answers calls from state that a test sets, and turns the
 * job store's events into the signals a recording sends. A start event either begins a recording
 * at once or, for a job with a schedule, puts a run on a clock thread that later starts, cuts and
 * ends it. Files are cut in one place for stops, chunks and scheduled runs, and a failed cut fails
 * the job there. The state is shared by callers, the clock and the fetching threads under one
 * lock; work for signals is gathered under it and mostly sent after it is released. The service
 * must be started before file ingest or a restart.
 */
#include "testing/ingest/StandInIngestServer.h"

#include "records/ingest/IngestEnums.h"
#include "records/ingest/JobRecord.h"
#include "records/mediaspace/MountPoint.h"
#include "records/session/JobState.h"
#include "rpc/client/Exception.h"
#include "rpc/ingest/Directory.h"
#include "testing/ingest/StandInChunkCutter.h"
#include "testing/ingest/StandInFileFetcher.h"
#include "testing/ingest/StandInIngestControl.h"
#include "testing/ingest/StandInPreviewStreamer.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <atomic>
#include <thread>

namespace Testing {

namespace {

// Writes a quint32 count and then the elements, so an empty list is four zero bytes and not an
// empty reply.
QByteArray streamedFormats(const QList<Ingest::OutputFormat>& formats)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(formats.size());
    for (const Ingest::OutputFormat& format : formats)
        out << format;
    return bytes;
}

QByteArray streamedSources(const QList<Ingest::Source>& sources)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(sources.size());
    for (const Ingest::Source& source : sources)
        out << source;
    return bytes;
}

// A job's error event as a server adds it, and the job failed.
void addIngestJobFailure(StandInIngestService& jobs, const QUuid& id, const QString& key, const QString& text,
                         const QString& type = QStringLiteral("file_ingest"))
{
    // The events are read, extended and written back whole, so errors already on the job are kept.
    // The state changes last: whoever sees the job failed finds the reason beside it.
    QVariantList events = jobs.job(id).value(QStringLiteral("events")).toList();
    events.append(QVariantMap{{QStringLiteral("severity"), QStringLiteral("error")},
                              {QStringLiteral("message_key"), key},
                              {QStringLiteral("description"), text},
                              {QStringLiteral("type"), type},
                              {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    jobs.setJobValue(id, QStringLiteral("events"), events);
    jobs.setJobState(id, QStringLiteral("failed"));
}

} // namespace

// Holds the answers a test has set, the running recordings and the helpers that work on both. Its
// helpers do not lock; the server's methods take the lock around them where other threads may be
// at work.
class StandInIngestServer::StandInIngestServerPrivate
{
public:
    Version interfaceVersion{3, 3, 3};
    Version releaseVersion{2023, 1};
    QString build = QStringLiteral("20231201.120000.standin-ingest");
    QUuid id = QUuid::createUuid();
    QList<Ingest::Source> sources;
    Ingest::AcquiredSourceList sourceUse;
    QList<Ingest::OutputFormat> outputFormats;
    // What a source was given here is its whole answer; a source without an entry gets an empty
    // list.
    QHash<QUuid, QList<Ingest::OutputFormat>> suitableBySource;
    // The answer for frame formats that have no entry of their own in the list below.
    QList<Ingest::OutputFormat> suitableByFrameFormat;
    QList<QPair<Media::FrameFormat, QList<Ingest::OutputFormat>>> suitableByGivenFrameFormat;
    // Ids of the form built in the mount call, two account parts joined by "@"; unmounting has to
    // name the same text.
    QStringList mounted;
    QMap<QString, DiskInfo> diskInfo;
    Ingest::JobDescriptionList jobs;
    int streamingPort = 0;
    StandInPreviewStreamer* previewStreamer = nullptr;
    // What each acquire call is told. Uses are recorded only while it is true.
    bool acquireAnswer = false;
    QUuid routerId;
    // Channel and source together make a use, so two channels can hold the same source.
    QList<QPair<int, QUuid>> acquired;
    QList<QPair<QString, QString>> logins;
    QStringList mountRequests;
    // Local folder per media space name. A space without an entry lists as empty, and making a
    // directory in it answers false.
    QHash<QString, QString> directoryRoots;

    // Declared before the fetcher, which keeps a plain pointer to it: members are destroyed in
    // reverse order, so the fetcher goes first.
    std::unique_ptr<StandInIngestService> service;
    std::unique_ptr<StandInFileFetcher> fileFetcher;
    std::unique_ptr<StandInIngestControl> control;
    // What playFileIngest was given, for a fetcher after a restart.
    QString fetchFolder;
    QHostAddress fetchClient;
    Media::Timecode currentTime;
    // Valid while the current time runs on from currentTime (runClockFrom).
    QElapsedTimer clock;
    // The moment currentTime named when the clock started: today at that time of day.
    QDateTime clockStartMoment;
    std::function<QDate()> today = &QDate::currentDate;
    // The current time, running or standing.
    Media::Timecode now() const
    {
        // An invalid timer means that the time stands still, as after setCurrentTime.
        if (!clock.isValid())
            return currentTime;
        const Media::FrameRate rate = currentTime.frameRate();
        // Whole-number arithmetic on the rate's fraction, multiplied before it is divided, keeps
        // rates such as 30000/1001 from drifting: 1001 ms gives exactly 30 frames, and at 25/1
        // 2000 ms gives 50. A part of a frame is dropped.
        return currentTime.addFrames(clock.elapsed() * rate.numerator() / (qint64(rate.denominator()) * 1000));
    }
    // Linked connections and their jobs.
    QHash<quint64, QUuid> links;
    // Per job: its capture id and the number of its current file.
    QHash<QUuid, int> captureIds;
    // Counts from 1 for a started job. The number goes into the file's name, so it must go up with
    // each cut or a later file would take an earlier one's path.
    QHash<QUuid, int> fileNumbers;
    // Raised before it is used, so the first capture of a new server is 101.
    int lastCaptureId = 100;
    // Recordings cut their files here (setRecordingFolder); per job, where its current file starts.
    QString recordingFolder;
    // Moved on by each cut, which makes the end of one file the start of the next with no gap or
    // overlap.
    QHash<QUuid, Media::Timecode> fileStarts;
    // Per job, when its current file began, as the clip's captured time.
    QHash<QUuid, QDateTime> fileStartMoments;
    // Collected over the server's whole life; a restart does not empty it.
    QStringList cutFailures;
    // Told of a file only after it was cut without a failure, which needs a recording folder.
    std::function<void(const RecordedFile&)> recordedFileHandler;
    std::function<void(const QVariantMap&)> ingestedJobHandler;

    // A recording's file: under the recording folder when there is one, else a name no client opens.
    QString filePath(const QUuid& job, int number) const
    {
        // The first eight characters of the job's id and a number of at least three digits: file 7
        // of a job 1a2b3c4d-... is 1a2b3c4d_007. The path is made anew at each call, so the same
        // job and number give the same path while the recording folder stays the same.
        const QString name = QStringLiteral("%1_%2")
                                 .arg(job.toString(QUuid::WithoutBraces).left(8))
                                 .arg(number, 3, 10, QLatin1Char('0'));
        if (recordingFolder.isEmpty())
            return QStringLiteral("/standin/ingest/%1.mxf").arg(name);
        return QDir(recordingFolder).filePath(name + QStringLiteral(".mov"));
    }
    // Cuts a file of the job that ends at `end`; the next file starts there. The empty text, else what
    // went wrong: the recording has failed, its job failed with the text (a server's recorder that cannot
    // write its file ends the capture).
    QString cutFile(const QUuid& job, int number, const Media::Timecode& end)
    {
        // The start is taken and moved on before anything can return, so the next file begins at
        // the right place even when no folder is set and nothing is written.
        const Media::Timecode start = fileStarts.value(job);
        fileStarts.insert(job, end);
        const QDateTime startedAt = fileStartMoments.value(job, QDateTime::currentDateTimeUtc());
        fileStartMoments.insert(job, QDateTime::currentDateTimeUtc());
        if (recordingFolder.isEmpty())
            return QString();
        const QString failure = StandInChunkCutter::cut(filePath(job, number), start, end);
        // The job is failed in the store here, so callers only have to send the signals of a
        // failure and must not set the job complete. The handler does not hear of such a file.
        if (!failure.isEmpty()) {
            cutFailures.append(failure);
            if (service)
                addIngestJobFailure(*service, job, QStringLiteral("RECORDING_FAILED"), failure,
                                    QStringLiteral("recording"));
            return failure;
        }
        if (!recordedFileHandler)
            return QString();
        // When a chunk event or the clock makes the cut, the caller holds the server's lock while
        // the handler runs, so the handler should be short and must not wait for another thread
        // that needs the server.
        RecordedFile file;
        file.job = job;
        file.number = number;
        file.path = filePath(job, number);
        file.start = start;
        file.end = end;
        file.startedAt = startedAt;
        if (service) {
            // The first output of the first source of the first channel describes the file. Where
            // one of them is absent, value(0) yields an empty map and the output stays empty.
            const QVariantMap channel = service->job(job).value(QStringLiteral("channels")).toList().value(0).toMap();
            const QVariantMap source = channel.value(QStringLiteral("sources")).toList().value(0).toMap();
            file.output = source.value(QStringLiteral("outputs")).toList().value(0).toMap();
        }
        recordedFileHandler(file);
        return QString();
    }

    // A scheduled job on the clock: its current run, what is left of its repeats (-1: until stopped) and
    // whether it records now.
    struct ScheduledRun
    {
        // The start is part of the run and the end is the first moment after it. Both move on by
        // the interval when the job repeats.
        QDateTime start;
        QDateTime end;
        Media::Timecode startTimecode;
        Media::FrameRate rate;
        TimeInterval interval;
        // Zero when no repeat is left, which makes the next end the final one. A negative count is
        // not lowered and so does not run out.
        int repeatsLeft = 0;
        int repeatCurrent = 0;
        int chunkSeconds = 0;
        // Invalid when the job's output asks for no chunks; then the run is a single file.
        QDateTime nextChunk;
        bool recording = false;
    };
    // A job leaves this table when it completes, fails, or is found in the store in a state other
    // than pending or in progress.
    QHash<QUuid, ScheduledRun> scheduledRuns;
    // One thread for the runs of all jobs, started with the first scheduled job and joined in the
    // destructor.
    std::thread scheduleClock;
    std::atomic<bool> scheduleClockStop{false};

    // The time of day of a moment in the run's rate.
    static Media::Timecode timecodeAt(const QDateTime& moment, const Media::FrameRate& rate)
    {
        // Half past ten in the morning at 25 fps is 37800000 ms and so frame 945000. Only the time
        // of day counts; a moment on the next day starts again from midnight.
        const qint64 frame = qint64(moment.time().msecsSinceStartOfDay() * rate.toDouble() / 1000.0);
        return Media::Timecode::fromFrameCount(frame, rate);
    }
    // The moment that the source's timecode names: the time of day while no clock runs (a source
    // showing the time of day), else the running clock's, on from the day it started. Scheduled times
    // are the source's: a source running far from the time of day passes no midnight of the wall
    // clock, which would put its moment a day on and make tomorrow's recordings due at once.
    QDateTime sourceMoment() const
    {
        if (!clock.isValid())
            return QDateTime::currentDateTime();
        return clockStartMoment.addMSecs(clock.elapsed());
    }
    static QDateTime momentOf(const QDate& date, const Media::Timecode& timecode)
    {
        // The frame count becomes milliseconds after midnight of the date: 10:00:00:12 at 25 fps
        // is frame 900012 and so 36000480 ms, or 10:00:00.480. The timecode needs a valid rate, as
        // the count is divided by it.
        const qint64 ms = qint64(double(timecode.toFrameCount()) * 1000.0 / timecode.frameRate().toDouble());
        return QDateTime(date, QTime(0, 0)).addMSecs(ms);
    }
    static QDateTime advanced(const QDateTime& moment, const TimeInterval& interval)
    {
        // Years, months and days are calendar steps, while the rest is added as plain seconds and
        // may pass midnight. From 31 January 2023 at 22:00, one month and three hours lead to 28
        // February at 22:00 and then to 1 March at 01:00.
        const QDate date
            = moment.date().addYears(interval.years()).addMonths(interval.months()).addDays(interval.days());
        return QDateTime(date, moment.time())
            .addSecs(qint64(interval.hours()) * 3600 + qint64(interval.minutes()) * 60 + interval.seconds());
    }

    // Several clients may be linked to one job, and each of them gets its signals.
    QList<quint64> connectionsOf(const QUuid& job) const { return links.keys(job); }
    // The arguments of recordingJobsChanged: the pending and running jobs.
    QByteArray recordingJobsArguments() const
    {
        // Takes the jobs set by a test together with those in the store, so the signal and
        // getCaptureJobs speak of the same jobs. It walks the whole store, so it should be built
        // only when something has changed.
        Ingest::JobDescriptionList recording;
        for (const Ingest::JobDescription& job : jobs + storedJobs()) {
            if (job.jobState == JobPending || job.jobState == JobInProgress)
                recording.append(job);
        }
        return StandInRpcPlayer::streamed(recording);
    }
    // The store's jobs in the wire form of getCaptureJobs.
    Ingest::JobDescriptionList storedJobs() const
    {
        Ingest::JobDescriptionList list;
        if (!service)
            return list;
        for (const QUuid& id : service->jobIds()) {
            const QVariantMap job = service->job(id);
            Ingest::JobDescription description;
            description.jobID = id;
            description.user = job.value(QStringLiteral("user")).toString();
            description.jobType = jobTypeFromString(job.value(QStringLiteral("job_type")).toString());
            if (description.jobType == Ingest::JobTypeNone)
                description.jobType = Ingest::JobTypeUser;
            description.jobState = jobStateFromString(job.value(QStringLiteral("state")).toString());
            const QVariantMap channel = job.value(QStringLiteral("channels")).toList().value(0).toMap();
            // A job without a channel gets -1 and is therefore listed only to a caller who asks
            // for any channel.
            description.channelID = channel.value(QStringLiteral("channel_id"), -1).toInt();
            for (const QVariant& source : channel.value(QStringLiteral("sources")).toList())
                description.sourceIDs.append(QUuid(source.toMap().value(QStringLiteral("source_id")).toString()));
            list.append(description);
        }
        return list;
    }
};

// Answers calls on a job that the connection has linked to. The link is kept per connection, so
// calls such as stop or id carry no job of their own and work on what was linked last.
StandInRpcAnswer StandInIngestServer::answerCaptureJob(const StandInRpcCall& call, QDataStream& in)
{
    StandInIngestServerPrivate* state = d.get();
    const QUuid linked = state->links.value(call.connectionId);
    switch (call.method) {
    case CaptureLink: {
        QUuid job;
        in >> job;
        // Only jobs of the store can be linked; those set through setCaptureJobs are listed but
        // have no record to work on.
        const bool known = state->service && state->service->jobIds().contains(job);
        if (!known)
            return StandInRpcAnswer::exception(QStringLiteral("iingest::JobNotFoundException"),
                                               QStringLiteral("no such job"));
        state->links.insert(call.connectionId, job);
        return StandInRpcAnswer::ok();
    }
    case CaptureUnlink:
        state->links.remove(call.connectionId);
        return StandInRpcAnswer::ok();
    // Accepted without effect: a recording begins with the store's start event, handled in
    // onServiceJobEvent.
    case CaptureStart:
        return StandInRpcAnswer::ok();
    case CaptureStop: {
        if (linked.isNull())
            return StandInRpcAnswer::exception(QStringLiteral("iingest::JobNotFoundException"),
                                               QStringLiteral("not linked"));
        if (!state->service || state->service->job(linked).isEmpty())
            return StandInRpcAnswer::exception(QStringLiteral("iingest::JobNotFoundException"),
                                               QStringLiteral("no such job"));
        // The recording's end reaches the caller with the reply; the other clients hear of the job list.
        const QUuid job = linked;
        // A job that has no file number yet counts as being in its first file.
        const int number = qMax(1, state->fileNumbers.value(job));
        // The last file ends with the stop, whole before the reply, and the reply names the end it has;
        // a file that cannot be written fails the recording, which is never reported complete.
        const Media::Timecode end = state->now();
        // The cut comes before the state is set, because a failed cut has already marked the job
        // failed and that must not be overwritten with complete.
        const QString failure = state->cutFile(job, number, end);
        if (failure.isEmpty())
            state->service->setJobState(job, QStringLiteral("complete"));
        const QString path = state->filePath(job, number);
        StandInRpcAnswer answer = StandInRpcAnswer::ok();
        // The signals go ahead of the reply in the order file, capture, state, so a client that
        // hears of the final state already knows the last file and its end.
        answer.signalsBefore = {
            failure.isEmpty()
                ? StandInRpcServer::signalPayload(CaptureRecordingFinalized, streamed(path) + streamed(end))
                : StandInRpcServer::signalPayload(CaptureRecordingFailed, streamed(path) + streamed(failure)),
            StandInRpcServer::signalPayload(CaptureRecordingTerminated,
                                            streamed(qint32(state->captureIds.value(job, -1))) + streamed(QString())),
            StandInRpcServer::signalPayload(CaptureStateChanged,
                                            streamed(qint32(failure.isEmpty() ? JobComplete : JobFailed)))};
        sendSignal(SignalRecordingJobsChanged, state->recordingJobsArguments());
        return answer;
    }
    // An unlinked connection, or a job that was not started, gets -1.
    case CaptureId:
        return StandInRpcAnswer::ok(streamed(qint32(state->captureIds.value(linked, -1))));
    case CaptureCurrentTime:
        return StandInRpcAnswer::ok(streamed(state->now()));
    // Only says yes. The file is cut on the store's chunk event.
    case CaptureChunk:
        return StandInRpcAnswer::ok(streamed(true));
    default:
        return notPlayed(call);
    }
}

StandInRpcAnswer StandInIngestServer::answer(const StandInRpcCall& call, QDataStream& in)
{
    // The interface is told apart before the method, since a method number has a meaning only
    // within its own interface.
    if (call.interfaceName == QLatin1String("CaptureJob"))
        return answerCaptureJob(call, in);
    if (call.interfaceName == StandInIngestControl::interfaceName())
        return d->control->answer(call, in, d->sources);
    StandInIngestServerPrivate* state = d.get();
    switch (call.method) {
    case MethodVersion:
        return StandInRpcAnswer::ok(streamed(state->interfaceVersion));
    case MethodBuild:
        return StandInRpcAnswer::ok(streamed(state->build));
    case MethodRelease:
        return StandInRpcAnswer::ok(streamed(state->releaseVersion));
    case MethodId:
        return StandInRpcAnswer::ok(streamed(state->id));
    case MethodLogin: {
        QString name;
        QString password;
        in >> name >> password;
        // Any name and password is accepted and kept in order for logins().
        state->logins.append({name, password});
        return StandInRpcAnswer::ok();
    }
    case MethodLogout:
        return StandInRpcAnswer::ok();
    case MethodIngestSources:
        return StandInRpcAnswer::ok(streamedSources(state->sources));
    case MethodOutputFormats:
        return StandInRpcAnswer::ok(streamedFormats(state->outputFormats));
    case MethodSuitableForSource: {
        QUuid source;
        in >> source;
        return StandInRpcAnswer::ok(streamedFormats(state->suitableBySource.value(source)));
    }
    case MethodSuitableForFrameFormat: {
        Media::FrameFormat asked;
        in >> asked;
        // The entries are searched in the order they were added and the first equal format
        // answers; without one the general list does.
        for (const auto& entry : qAsConst(state->suitableByGivenFrameFormat)) {
            if (entry.first == asked)
                return StandInRpcAnswer::ok(streamedFormats(entry.second));
        }
        return StandInRpcAnswer::ok(streamedFormats(state->suitableByFrameFormat));
    }
    case MethodMount: {
        Util::MountPoint mountPoint;
        in >> mountPoint;
        // Noted for each request, while the list of mounted ids takes an id just once: mounting
        // the same space twice with one account gives two requests and one mount.
        state->mountRequests.append(mountPoint.mediaSpaceName());
        const QPair<QString, QString> account
            = mountAccount(mountPoint.mediaSpaceName(), mountPoint.spaceType(), mountPoint.credentials());
        const QString mountId = account.first + QLatin1Char('@') + account.second;
        if (!state->mounted.contains(mountId))
            state->mounted.append(mountId);
        return StandInRpcAnswer::ok();
    }
    case MethodUnmount: {
        QString mountId;
        in >> mountId;
        // An id that is not mounted is no error, and the reply is the same.
        state->mounted.removeAll(mountId);
        return StandInRpcAnswer::ok();
    }
    case MethodMounted:
        return StandInRpcAnswer::ok(streamed(state->mounted));
    case MethodMountDiskInfo: {
        QString mountId;
        in >> mountId;
        // An id without an entry is answered with a default DiskInfo and not with an exception.
        return StandInRpcAnswer::ok(streamed(state->diskInfo.value(mountId)));
    }
    case MethodRouterId:
        return StandInRpcAnswer::ok(streamed(state->routerId));
    case MethodAcquireSource:
    case MethodReleaseSource: {
        qint32 channel = -1;
        QUuid source;
        in >> channel >> source;
        const QPair<int, QUuid> use{channel, source};
        // The two calls share their arguments but not their replies: a release answers with no
        // value, an acquire with whether the source was given.
        if (call.method == MethodReleaseSource) {
            state->acquired.removeAll(use);
            return StandInRpcAnswer::ok();
        }
        // A refused acquire leaves no trace, and a repeated one is held once, so one release is
        // enough to free it.
        if (state->acquireAnswer && !state->acquired.contains(use))
            state->acquired.append(use);
        return StandInRpcAnswer::ok(streamed(state->acquireAnswer));
    }
    case MethodSourceUse:
        return StandInRpcAnswer::ok(streamed(state->sourceUse));
    case MethodCaptureJobs: {
        QString user;
        qint32 channel = -1;
        qint32 types = 0;
        qint32 states = 0;
        in >> user >> channel >> types >> states;
        Ingest::JobDescriptionList matching;
        const Ingest::JobDescriptionList all = state->jobs + state->storedJobs();
        for (const Ingest::JobDescription& job : all) {
            // An empty user and channel -1 match anything. Types and states are bit masks of which
            // one bit has to fit, so a mask of 0 matches no job.
            if ((user.isEmpty() || job.user == user) && (channel == -1 || job.channelID == channel)
                && (types & int(job.jobType)) != 0 && (states & int(job.jobState)) != 0)
                matching.append(job);
        }
        return StandInRpcAnswer::ok(streamed(matching));
    }
    case MethodStreamingPort:
        return StandInRpcAnswer::ok(streamed(qint32(state->streamingPort)));
    case MethodCreateOutputModule:
    case MethodDestroyOutputModule:
    case MethodConnectInputToOutput:
    case MethodDisconnectOutput:
        // Output modules exist only while a preview streamer is set; it reads the arguments itself
        // from the stream.
        return state->previewStreamer ? state->previewStreamer->answerOutputModuleCall(call.method, in)
                                      : notPlayed(call);
    case MethodDirectoryListing:
    case MethodMakeDirectory:
        return answerDirectoryCall(call, in);
    default:
        return notPlayed(call);
    }
}

StandInRpcAnswer StandInIngestServer::answerDirectoryCall(const StandInRpcCall& call, QDataStream& in)
{
    QString path;
    QString mediaSpace;
    in >> path >> mediaSpace;
    const QString root = d->directoryRoots.value(mediaSpace);
    // The parent has to exist already, as mkdir makes one level only. A failure is a false in a
    // normal reply and not an exception.
    if (call.method == MethodMakeDirectory)
        return StandInRpcAnswer::ok(streamed(!root.isEmpty() && QDir(root).mkdir(path)));
    // Listing paths come as "/" and "//a//b/": empty parts are dropped.
    QList<iingest::Directory> entries;
    if (!root.isEmpty()) {
        // "//a//b/" splits into a and b and lists root/a/b, while "/" leaves nothing and lists the
        // root itself. A folder that does not exist gives an empty list.
        const QDir folder(root + QLatin1Char('/')
                          + path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')));
        for (const QFileInfo& info :
             folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
            iingest::Directory entry;
            entry.name = info.fileName();
            // Looks one level further down, hidden folders included as in the listing itself, so
            // the flag agrees with what listing the entry would show.
            entry.hasSubdirectories
                = !QDir(info.filePath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
            entries.append(entry);
        }
    }
    return StandInRpcAnswer::ok(streamed(entries));
}

void StandInIngestServer::setDirectoryRoot(const QString& mediaSpace, const QString& folder)
{
    QMutexLocker locker(&lock);
    d->directoryRoots.insert(mediaSpace, folder);
}

void StandInIngestServer::setPreviewStreamer(StandInPreviewStreamer* streamer)
{
    QMutexLocker locker(&lock);
    // The streamer is not owned: it has to live until another one or null is set here, or until
    // the server has gone.
    d->previewStreamer = streamer;
    // The port is copied now, so the streamer must have its port before it is set. Setting null
    // leaves the last port in place.
    if (streamer)
        d->streamingPort = streamer->port();
}

StandInIngestServer::StandInIngestServer()
    : StandInRpcPlayer(QStringLiteral("IngestServer"))
    , d(std::make_unique<StandInIngestServerPrivate>())
{
    // The base class is built for "IngestServer"; the two other interfaces that answer() tells
    // apart are added before the server can be started.
    addInterface(QStringLiteral("CaptureJob"));
    addInterface(StandInIngestControl::interfaceName());
    d->control = std::make_unique<StandInIngestControl>(*this);
}

StandInIngestControl& StandInIngestServer::control() const
{
    // Needs no lock: the object is made in the constructor and not replaced, so the reference
    // holds for the server's life.
    return *d->control;
}

StandInIngestServer::~StandInIngestServer()
{
    // The clock goes first, because playSchedules uses the store and sends signals; it must not
    // run on while they are being taken down. The thread looks at the flag between two ticks, so
    // the join waits about 20 ms and whatever tick is under way. Without a scheduled job there is
    // no thread to join.
    d->scheduleClockStop = true;
    if (d->scheduleClock.joinable())
        d->scheduleClock.join();
    stop();
    if (d->service)
        d->service->stop();
    // Its store goes with it: the fetches end without reporting to a server half gone.
    if (d->fileFetcher)
        d->fileFetcher->abandon();
    // The fetching threads call back into this object through the observer, so they have to be
    // finished while its members still exist.
    d->fileFetcher.reset();
}

// Needs startService first and returns null without it. The returned fetcher belongs to the server
// and is replaced by a restart, so a caller should ask fileFetcher() again after one.
StandInFileFetcher* StandInIngestServer::playFileIngest(const QString& mediaFolder, const QHostAddress& client)
{
    QMutexLocker locker(&lock);
    if (!d->service)
        return nullptr;
    // Kept for restart(), which makes a new fetcher from them after kill() has dropped the old
    // one.
    d->fetchFolder = mediaFolder;
    d->fetchClient = client;
    d->fileFetcher = std::make_unique<StandInFileFetcher>(d->service.get(), mediaFolder, client);
    d->fileFetcher->setOutputFormats(d->outputFormats);
    StandInFileFetcher::Observer observer;
    // These callbacks run on a fetching thread. They take the lock only to read state and release
    // it before they send.
    observer.progress = [this](const QUuid& job, int progress) {
        sendCaptureSignal(job, CaptureProgressChanged, streamed(qint32(progress)));
    };
    observer.ended = [this](const QUuid& job, const QString& state, const QString& error) {
        std::function<void(const QVariantMap&)> ingested;
        {
            // The handler is copied under the lock and called outside it, so it may use the
            // server's own methods.
            QMutexLocker handlerLocker(&lock);
            ingested = d->ingestedJobHandler;
        }
        // Called before the state signal, so a client that hears of the complete job finds the
        // handler's work done.
        if (ingested && state == QLatin1String("complete"))
            ingested(d->service->job(job));
        if (state == QLatin1String("failed")) {
            QString file;
            {
                // A file ingest has no recorder's file, so the failure names the path of file
                // number 1.
                QMutexLocker pathLocker(&lock);
                file = d->filePath(job, 1);
            }
            sendCaptureSignal(job, CaptureRecordingFailed, streamed(file) + streamed(error));
        }
        sendCaptureSignal(job, CaptureStateChanged, streamed(qint32(jobStateFromString(state))));
        QByteArray recording;
        {
            QMutexLocker jobsLocker(&lock);
            recording = d->recordingJobsArguments();
        }
        sendSignal(SignalRecordingJobsChanged, recording);
    };
    d->fileFetcher->setObserver(observer);
    return d->fileFetcher.get();
}

StandInFileFetcher* StandInIngestServer::fileFetcher() const
{
    QMutexLocker locker(&lock);
    return d->fileFetcher.get();
}

void StandInIngestServer::kill()
{
    // The fetcher is moved out under the lock and ended outside it. Ending it waits for its
    // threads, and their callbacks take the same lock: holding it here would leave both sides
    // waiting. Until a restart there is no fetcher.
    std::unique_ptr<StandInFileFetcher> fetcher;
    {
        QMutexLocker locker(&lock);
        fetcher = std::move(d->fileFetcher);
    }
    if (fetcher)
        fetcher->abandon();
    stop();
    if (StandInIngestService* jobs = service())
        jobs->stop();
}

bool StandInIngestServer::restart(bool recordingsSurvive)
{
    StandInIngestService* jobs = service();
    // The store has to be back before its jobs can be failed or a fetcher made on it.
    if (!jobs || !jobs->restart())
        return false;
    // What a server finds on coming back: the jobs it was running when it went away.
    if (!recordingsSurvive)
        failJobsInProgress(interruptedJobText());
    QString folder;
    QHostAddress client;
    {
        QMutexLocker locker(&lock);
        folder = d->fetchFolder;
        client = d->fetchClient;
        // The connections the links belonged to ended with the server, so clients have to link
        // again.
        d->links.clear();
    }
    d->control->forgetLinks();
    if (!folder.isEmpty())
        playFileIngest(folder, client);
    // Calls are taken again only at the very end, on the same port, so a returning client finds
    // interrupted jobs already failed and the links empty.
    return start(port());
}

QString StandInIngestServer::interruptedJobText()
{
    return QStringLiteral("the ingest server restarted while the job was in progress");
}

QString StandInIngestServer::missedJobText()
{
    return QStringLiteral("the ingest server was not running at the job's scheduled time");
}

void StandInIngestServer::failJobsInProgress(const QString& text)
{
    StandInIngestService* jobs = service();
    if (!jobs)
        return;
    // Pending jobs are left alone, since their time may still come.
    for (const QUuid& id : jobs->jobIds()) {
        if (jobs->job(id).value(QStringLiteral("state")).toString() == QLatin1String("in progress"))
            addIngestJobFailure(*jobs, id, QStringLiteral("JOB_INTERRUPTED"), text);
    }
}

// Fills the store with jobs kept from an earlier server and settles each as a server would on
// starting: what was running has failed, what is pending goes back on the clock or is marked
// missed. Needs startService first and does nothing without it.
void StandInIngestServer::takeBackJobs(const QList<QVariantMap>& jobs)
{
    StandInIngestService* store = service();
    if (!store)
        return;
    store->replaceJobs(jobs);
    int lastCaptureId = 0;
    for (const QVariantMap& job : jobs)
        lastCaptureId = qMax(lastCaptureId, job.value(QStringLiteral("capture_id")).toInt());
    // Must come before the loop below, which reads the states from the store and not from the
    // given maps.
    failJobsInProgress(interruptedJobText());
    {
        // New captures follow the kept ones in number, as the server's database counts them.
        QMutexLocker locker(&lock);
        // With a highest kept id of 140 the next capture is 141; a list with lower ids does not
        // turn the count back.
        d->lastCaptureId = qMax(d->lastCaptureId, lastCaptureId);
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QVariantMap& job : jobs) {
        const QUuid id(job.value(QStringLiteral("job_id")).toString());
        if (store->job(id).value(QStringLiteral("state")).toString() != QLatin1String("pending"))
            continue;
        Ingest::JobRecord record;
        record.fromJSON(job);
        const QDate date = record.schedule().startDate();
        const Media::Timecode start = record.requestedStartTimecode();
        const Media::Timecode end = record.requestedEndTimecode();
        // A job without both timecodes has no end to compare and stays invalid, which counts as
        // missed below.
        QDateTime over = start.isNull() || end.isNull()
            ? QDateTime()
            : StandInIngestServerPrivate::momentOf(date, end.convertedTo(start.frameRate()));
        // An end at or before the start lies on the next day: 23:30 to 00:15 is over at 00:15 a
        // day later.
        if (over.isValid() && over <= StandInIngestServerPrivate::momentOf(date, start))
            over = over.addDays(1);
        // The end decides, not the start: a job whose window is already open is scheduled and
        // begins at the clock's next tick.
        if (over.isValid() && over > now)
            scheduleRun(id);
        else
            addIngestJobFailure(*store, id, QStringLiteral("JOB_MISSED"), missedJobText());
    }
}

bool StandInIngestServer::startService()
{
    auto service = std::make_unique<StandInIngestService>();
    if (!service->isListening())
        return false;
    // The observer is in place before the service can be reached through the server, so no event
    // of a job goes unheard.
    service->setJobObserver([this](const QUuid& job, const QByteArray& event) { onServiceJobEvent(job, event); });
    QMutexLocker locker(&lock);
    d->service = std::move(service);
    return true;
}

StandInIngestService* StandInIngestServer::service() const
{
    QMutexLocker locker(&lock);
    return d->service.get();
}

void StandInIngestServer::setCurrentTime(const Media::Timecode& time)
{
    QMutexLocker locker(&lock);
    d->currentTime = time;
    // Stops a running clock too; now() gives this time until it is set or run again. Scheduled
    // runs then go by the wall clock.
    d->clock.invalidate();
}

void StandInIngestServer::runClockFrom(const Media::Timecode& start)
{
    QMutexLocker locker(&lock);
    d->currentTime = start;
    // The day is fixed here once. The clock counts on from this moment and passes midnight by
    // itself, so a change through setToday is seen only at the next runClockFrom.
    d->clockStartMoment = StandInIngestServerPrivate::momentOf(d->today(), start);
    d->clock.start();
}

void StandInIngestServer::setToday(std::function<QDate()> today)
{
    QMutexLocker locker(&lock);
    d->today = std::move(today);
}

Media::Timecode StandInIngestServer::currentTime() const
{
    QMutexLocker locker(&lock);
    return d->now();
}

QList<QUuid> StandInIngestServer::linkedJobs() const
{
    QMutexLocker locker(&lock);
    return d->links.values();
}

// Sends to the connections linked to the job and returns how many were reached; 0 when no client
// is linked. The connections are copied under the lock and the sending is done without it.
int StandInIngestServer::sendCaptureSignal(const QUuid& job, qint32 number, const QByteArray& arguments)
{
    QList<quint64> connections;
    {
        QMutexLocker locker(&lock);
        connections = d->connectionsOf(job);
    }
    int reached = 0;
    for (quint64 connection : qAsConst(connections)) {
        if (sendSignalTo(connection, number, arguments))
            ++reached;
    }
    return reached;
}

// Sends the signals of a failed recording in the order that CaptureStop uses: the file, the
// capture, the state and then the job list. It does not touch the store; for a failed cut, cutFile
// has marked the job there beforehand, so the list no longer holds it.
void StandInIngestServer::sendRecordingFailure(const QUuid& job, const QString& path, const QString& text,
                                               int captureId)
{
    sendCaptureSignal(job, CaptureRecordingFailed, streamed(path) + streamed(text));
    sendCaptureSignal(job, CaptureRecordingTerminated, streamed(qint32(captureId)) + streamed(QString()));
    sendCaptureSignal(job, CaptureStateChanged, streamed(qint32(JobFailed)));
    QByteArray recording;
    {
        QMutexLocker locker(&lock);
        recording = d->recordingJobsArguments();
    }
    sendSignal(SignalRecordingJobsChanged, recording);
}

// Turns an event of the job store into state and signals. The first part changes the state and
// gathers the arguments under the lock, the second sends them without it, as the methods called
// there take the lock themselves.
void StandInIngestServer::onServiceJobEvent(const QUuid& job, const QByteArray& event)
{
    int number = 0;
    Media::Timecode now;
    QByteArray recording;
    QString startedFile;
    QString endedFile;
    QString chunkFailure;
    int chunkCaptureId = -1;
    {
        QMutexLocker locker(&lock);
        now = d->now();
        if (event == "start") {
            // The id and the file's start are set before any signal goes out, so a client that
            // reacts to the start can already ask for them.
            d->captureIds.insert(job, ++d->lastCaptureId);
            d->fileNumbers.insert(job, 1);
            d->fileStarts.insert(job, now);
            d->fileStartMoments.insert(job, QDateTime::currentDateTimeUtc());
            number = 1;
        } else if (event == "chunk") {
            // The chunk's time as the client asked for it; without one, now.
            const QVariantList chunks
                = d->service ? d->service->job(job).value(QStringLiteral("chunks")).toList() : QVariantList();
            // The last entry of the job's chunks is the one this event is about. An empty list or
            // unreadable text gives a null timecode and leaves the current time.
            const Media::Timecode at = Media::Timecode::fromString(chunks.value(chunks.size() - 1).toString(),
                                                                   Media::Timecode::FormatWithRate);
            if (!at.isNull())
                now = at;
            // The number moves on first, so the file that ends is number - 1. With file 1 started
            // at 10:00:00:00 and a chunk at 10:05:00:00, file 1 ends and file 2 starts at
            // 10:05:00:00.
            number = ++d->fileNumbers[job];
            chunkFailure = d->cutFile(job, number - 1, now);
            endedFile = d->filePath(job, number - 1);
            chunkCaptureId = d->captureIds.value(job, -1);
        } else if (event == "delete") {
            // A deleted job takes its links with it, so its clients are unlinked without a call of
            // their own. erase() returns the next entry, which is why the loop steps on only in
            // the other case.
            for (auto it = d->links.begin(); it != d->links.end();) {
                if (it.value() == job)
                    it = d->links.erase(it);
                else
                    ++it;
            }
        }
        startedFile = d->filePath(job, qMax(1, number));
        // Only a start and a delete change what records: the list walks every stored job, which a create
        // (a thousand dropped files) must not pay for.
        if (event == "start" || event == "delete")
            recording = d->recordingJobsArguments();
    }
    // A scheduled job only waits for now: playSchedules sends its recording signals when its time
    // comes.
    if (event == "start" && scheduleRun(job)) {
        QByteArray waiting;
        {
            QMutexLocker locker(&lock);
            // The list is built anew because scheduleRun has just moved the job to pending, after
            // the first list was taken.
            waiting = d->recordingJobsArguments();
        }
        sendSignal(SignalRecordingJobsChanged, waiting);
    } else if (event == "start") {
        StandInFileFetcher* fetcher = nullptr;
        int captureId = -1;
        StandInIngestService* jobs = nullptr;
        {
            QMutexLocker locker(&lock);
            fetcher = d->fileFetcher.get();
            captureId = d->captureIds.value(job, -1);
            jobs = d->service.get();
        }
        // The record carries the capture's id from its start, as a client re-linking reads it there.
        if (jobs)
            jobs->setJobValue(job, QStringLiteral("capture_id"), captureId);
        // The fetcher turns down a job that is no file ingest by returning false, so any started
        // job can be handed to it.
        if (fetcher)
            fetcher->start(job);
        sendCaptureSignal(job, CaptureRecordingStarted, streamed(startedFile) + streamed(now));
        sendSignal(SignalRecordingJobsChanged, recording);
    } else if (event == "chunk" && !chunkFailure.isEmpty()) {
        // The file that could not be written is named, and no next file is announced, as the
        // recording is over.
        sendRecordingFailure(job, endedFile, chunkFailure, chunkCaptureId);
    } else if (event == "chunk") {
        sendCaptureSignal(job, CaptureRecordingFinalized, streamed(endedFile) + streamed(now));
        sendCaptureSignal(job, CaptureRecordingStarted, streamed(startedFile) + streamed(now));
    } else if (event == "delete") {
        sendSignal(SignalJobDestroyed, streamed(job));
        sendSignal(SignalRecordingJobsChanged, recording);
    } else if (event == "create") {
        sendSignal(SignalJobCreated, streamed(job));
    }
}

// Puts a job on the clock and sets it pending. Returns false, with nothing changed, when the job
// has no valid start date or lacks a start or end timecode; the caller then treats it as one that
// starts at once. Takes the lock itself.
bool StandInIngestServer::scheduleRun(const QUuid& job)
{
    StandInIngestService* jobs = service();
    if (!jobs)
        return false;
    Ingest::JobRecord record;
    record.fromJSON(jobs->job(job));
    const Ingest::ScheduleRecord& schedule = record.schedule();
    const Media::Timecode start = record.requestedStartTimecode();
    const Media::Timecode end = record.requestedEndTimecode();
    if (!schedule.isStartDateValid() || start.isNull() || end.isNull())
        return false;
    StandInIngestServerPrivate::ScheduledRun run;
    run.rate = start.frameRate();
    run.startTimecode = start;
    run.start = StandInIngestServerPrivate::momentOf(schedule.startDate(), start);
    // The end is the last frame recorded: the run ends after it.
    run.end = StandInIngestServerPrivate::momentOf(schedule.startDate(), end.convertedTo(run.rate).addFrames(1));
    // An end before the start is on the next day.
    if (run.end <= run.start)
        run.end = run.end.addDays(1);
    // Without a valid interval the repeats stay at 0 whatever the record's count says, as there
    // would be no next start to move to.
    if (schedule.repeatInterval().isValid()) {
        run.interval = schedule.repeatInterval();
        run.repeatsLeft = schedule.repeatCount();
    }
    const QList<Ingest::JobChannelRecord>& channels = record.channels();
    if (!channels.isEmpty() && !channels.first().sources().isEmpty()
        && !channels.first().sources().first().outputs().isEmpty())
        run.chunkSeconds = channels.first().sources().first().outputs().first().chunkLengthSeconds;
    // Set before the run is on the clock: a tick that found the job in a state other than pending
    // or in progress would take the run off again.
    jobs->setJobState(job, QStringLiteral("pending"));
    QMutexLocker locker(&lock);
    d->scheduledRuns.insert(job, run);
    // Checked under the lock, so two jobs scheduled at the same time cannot both start a thread.
    if (!d->scheduleClock.joinable()) {
        d->scheduleClock = std::thread([this] {
            while (!d->scheduleClockStop) {
                playSchedules();
                // The pause sets how late a step can come. The timecodes sent are the scheduled
                // ones and do not carry this delay.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    return true;
}

// One tick of the clock. Under the lock it decides which runs have a step due and moves them on;
// after that it writes states and sends signals without the lock. A run takes at most one step a
// tick, so one that is behind catches up with a chunk or an end at each tick, in order.
void StandInIngestServer::playSchedules()
{
    enum class Step { Start, Chunk, End };
    // What the second half needs to know about a step, copied because the run may have moved on or
    // been erased by then.
    struct Due
    {
        QUuid job;
        Step step;
        Media::Timecode at;
        QString endedFile;
        QString startedFile;
        int captureId = -1;
        QString state;
        int repeatCurrent = 0;
        // What went wrong cutting the file that ended: the run failed.
        QString failure;
    };
    QList<Due> due;
    StandInIngestService* jobs = nullptr;
    QByteArray recording;
    {
        QMutexLocker locker(&lock);
        jobs = d->service.get();
        // A killed server plays nothing; its runs wait for it to come back.
        if (!jobs || !jobs->isListening() || d->scheduledRuns.isEmpty())
            return;
        // Read once, so all runs of this tick are judged by the same moment.
        const QDateTime now = d->sourceMoment();
        for (auto it = d->scheduledRuns.begin(); it != d->scheduledRuns.end();) {
            const QUuid job = it.key();
            StandInIngestServerPrivate::ScheduledRun& run = it.value();
            const QString state = jobs->job(job).value(QStringLiteral("state")).toString();
            // Stopped or deleted by a client: off the clock.
            if (state != QLatin1String("pending") && state != QLatin1String("in progress")) {
                it = d->scheduledRuns.erase(it);
                continue;
            }
            Due step{job, Step::Start, {}, {}, {}, -1, {}, run.repeatCurrent, {}};
            if (!run.recording) {
                // Not yet due; also the way a repeating job waits between two runs.
                if (now < run.start) {
                    ++it;
                    continue;
                }
                run.recording = true;
                d->captureIds.insert(job, ++d->lastCaptureId);
                // A repeat's files follow the earlier runs' in number.
                const int number = d->fileNumbers.value(job, 0) + 1;
                d->fileNumbers.insert(job, number);
                d->fileStarts.insert(job, run.startTimecode);
                d->fileStartMoments.insert(job, QDateTime::currentDateTimeUtc());
                // Counted from the scheduled start and not from this tick, so a late tick does not
                // shift the chunks.
                run.nextChunk = run.chunkSeconds > 0 ? run.start.addSecs(run.chunkSeconds) : QDateTime();
                step.captureId = d->lastCaptureId;
                step.at = run.startTimecode;
                step.startedFile = d->filePath(job, number);
                step.state = QStringLiteral("in progress");
            } else if (run.nextChunk.isValid() && now >= run.nextChunk && run.nextChunk < run.end) {
                step.step = Step::Chunk;
                // Reckoned from the run's start each time, so rounding does not add up: a chunk 20
                // seconds in at 25 fps lies 500 frames after the start timecode. A boundary that
                // falls on the end is left to the end step, so 60 seconds in chunks of 20 give two
                // chunk cuts and three files.
                step.at = run.startTimecode.addFrames(
                    qint64(run.start.msecsTo(run.nextChunk) * run.rate.toDouble() / 1000.0));
                const int number = ++d->fileNumbers[job];
                step.failure = d->cutFile(job, number - 1, step.at);
                step.endedFile = d->filePath(job, number - 1);
                step.startedFile = d->filePath(job, number);
                step.captureId = d->captureIds.value(job, -1);
                run.nextChunk = run.nextChunk.addSecs(run.chunkSeconds);
                if (!step.failure.isEmpty())
                    step.state = QStringLiteral("failed");
            } else if (now >= run.end) {
                step.step = Step::End;
                step.at = StandInIngestServerPrivate::timecodeAt(run.end, run.rate);
                const int number = qMax(1, d->fileNumbers.value(job));
                step.failure = d->cutFile(job, number, step.at);
                step.endedFile = d->filePath(job, number);
                step.captureId = d->captureIds.value(job, -1);
                run.recording = false;
                // A failed cut ends the whole job, including the repeats it had left.
                if (!step.failure.isEmpty()) {
                    step.state = QStringLiteral("failed");
                } else if (run.repeatsLeft != 0 && run.interval.isValid()) {
                    // A count of 2 gives three runs: the first end lowers it to 1, the second to
                    // 0, and the third finds 0 and completes the job.
                    if (run.repeatsLeft > 0)
                        --run.repeatsLeft;
                    step.repeatCurrent = ++run.repeatCurrent;
                    run.start = StandInIngestServerPrivate::advanced(run.start, run.interval);
                    run.end = StandInIngestServerPrivate::advanced(run.end, run.interval);
                    // Worked out again from the new start, since an interval with hours or minutes
                    // changes the time of day.
                    run.startTimecode = StandInIngestServerPrivate::timecodeAt(run.start, run.rate);
                    step.state = QStringLiteral("pending");
                } else {
                    step.state = QStringLiteral("complete");
                }
            } else {
                ++it;
                continue;
            }
            due.append(step);
            // A finished run leaves the table within this tick, so a later tick cannot end it a
            // second time.
            if (step.state == QLatin1String("complete") || step.state == QLatin1String("failed"))
                it = d->scheduledRuns.erase(it);
            else
                ++it;
        }
    }
    for (const Due& step : qAsConst(due)) {
        switch (step.step) {
        case Step::Start:
            // The record is brought up to date before the signals, so a client that reads the job
            // on hearing them sees the new state and capture id.
            jobs->setJobState(step.job, step.state);
            jobs->setJobValue(step.job, QStringLiteral("capture_id"), step.captureId);
            sendCaptureSignal(step.job, CaptureStateChanged, streamed(qint32(JobInProgress)));
            sendCaptureSignal(step.job, CaptureRecordingStarted, streamed(step.startedFile) + streamed(step.at));
            break;
        case Step::Chunk:
            // The store already has the job as failed through cutFile, so only the signals are
            // left to send.
            if (!step.failure.isEmpty()) {
                sendRecordingFailure(step.job, step.endedFile, step.failure, step.captureId);
                break;
            }
            sendCaptureSignal(step.job, CaptureRecordingFinalized, streamed(step.endedFile) + streamed(step.at));
            sendCaptureSignal(step.job, CaptureRecordingStarted, streamed(step.startedFile) + streamed(step.at));
            break;
        case Step::End: {
            if (!step.failure.isEmpty()) {
                sendRecordingFailure(step.job, step.endedFile, step.failure, step.captureId);
                break;
            }
            jobs->setJobState(step.job, step.state);
            // The schedule is read, changed in one value and written back whole, because
            // setJobValue replaces the entry and the other schedule values have to stay.
            QVariantMap schedule = jobs->job(step.job).value(QStringLiteral("schedule")).toMap();
            schedule.insert(QStringLiteral("repeat_current"), step.repeatCurrent);
            jobs->setJobValue(step.job, QStringLiteral("schedule"), schedule);
            sendCaptureSignal(step.job, CaptureRecordingFinalized, streamed(step.endedFile) + streamed(step.at));
            // The capture ends with the last run only: between runs the job waits for the next.
            const bool last = step.state == QLatin1String("complete");
            if (last)
                sendCaptureSignal(step.job, CaptureRecordingTerminated,
                                  streamed(qint32(step.captureId)) + streamed(QString()));
            sendCaptureSignal(step.job, CaptureStateChanged, streamed(qint32(last ? JobComplete : JobPending)));
            break;
        }
        }
    }
    // Most ticks have nothing due; without this check the job list would go out to clients about
    // every 20 ms.
    if (due.isEmpty())
        return;
    {
        QMutexLocker locker(&lock);
        recording = d->recordingJobsArguments();
    }
    sendSignal(SignalRecordingJobsChanged, recording);
}

void StandInIngestServer::setRecordingFolder(const QString& folder)
{
    QMutexLocker locker(&lock);
    // Best set before a recording starts: paths are made from this folder at each use, so a change
    // halfway would end a file under another path than it was started with. An empty folder turns
    // cutting off.
    d->recordingFolder = folder;
}

void StandInIngestServer::setRecordedFileHandler(std::function<void(const RecordedFile&)> handler)
{
    QMutexLocker locker(&lock);
    d->recordedFileHandler = std::move(handler);
}

void StandInIngestServer::setIngestedJobHandler(std::function<void(const QVariantMap&)> handler)
{
    QMutexLocker locker(&lock);
    // Runs on the fetching thread with the finished job's record, for file ingests that end
    // complete only.
    d->ingestedJobHandler = std::move(handler);
}

QStringList StandInIngestServer::cutFailures() const
{
    QMutexLocker locker(&lock);
    return d->cutFailures;
}

void StandInIngestServer::setInterfaceVersion(const Version& version)
{
    QMutexLocker locker(&lock);
    d->interfaceVersion = version;
}

void StandInIngestServer::setId(const QUuid& id)
{
    QMutexLocker locker(&lock);
    d->id = id;
}

void StandInIngestServer::setSources(const QList<Ingest::Source>& sources)
{
    QMutexLocker locker(&lock);
    d->sources = sources;
}

void StandInIngestServer::setSourceUse(const Ingest::AcquiredSourceList& use)
{
    QMutexLocker locker(&lock);
    d->sourceUse = use;
}

void StandInIngestServer::setOutputFormats(const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    d->outputFormats = formats;
    // Reaches a fetcher that is already there; one made later gets the formats from
    // playFileIngest, so the two calls may come in either order.
    if (d->fileFetcher)
        d->fileFetcher->setOutputFormats(formats);
}

void StandInIngestServer::setSuitableFormats(const QUuid& source, const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    // A second call for the same source replaces its list.
    d->suitableBySource.insert(source, formats);
}

void StandInIngestServer::setSuitableFormatsForFrameFormats(const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    d->suitableByFrameFormat = formats;
}

void StandInIngestServer::setSuitableFormatsForFrameFormat(const Media::FrameFormat& frameFormat,
                                                           const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    d->suitableByGivenFrameFormat.append({frameFormat, formats});
}

void StandInIngestServer::setMounted(const QStringList& ids)
{
    QMutexLocker locker(&lock);
    // Replaces the whole list, including what clients have mounted by then.
    d->mounted = ids;
}

void StandInIngestServer::setDiskInfo(const QString& id, const DiskInfo& info)
{
    QMutexLocker locker(&lock);
    d->diskInfo.insert(id, info);
}

// Makes a description with a fresh id but adds it nowhere; it is seen by clients once it is passed
// to setCaptureJobs.
Ingest::JobDescription StandInIngestServer::captureJob(const QString& user, int channel, Ingest::JobType type,
                                                       JobState state, const QList<QUuid>& sources)
{
    Ingest::JobDescription job;
    job.jobID = QUuid::createUuid();
    job.user = user;
    job.channelID = channel;
    job.jobType = type;
    job.jobState = state;
    job.sourceIDs = sources;
    return job;
}

void StandInIngestServer::setCaptureJobs(const Ingest::JobDescriptionList& jobs)
{
    QMutexLocker locker(&lock);
    // These jobs stand beside those of the store and do not replace them. Their states stay as
    // given, since no event or clock works on them.
    d->jobs = jobs;
}

void StandInIngestServer::setStreamingPort(int port)
{
    QMutexLocker locker(&lock);
    // Shares its value with setPreviewStreamer, so the later of the two calls counts.
    d->streamingPort = port;
}

void StandInIngestServer::setAcquireAnswer(bool accepted)
{
    QMutexLocker locker(&lock);
    // Counts for later calls; sources acquired before stay held until they are released.
    d->acquireAnswer = accepted;
}

void StandInIngestServer::setRouterId(const QUuid& router)
{
    QMutexLocker locker(&lock);
    d->routerId = router;
}

QList<QUuid> StandInIngestServer::acquiredSources(int channel) const
{
    QMutexLocker locker(&lock);
    QList<QUuid> held;
    // In the order they were acquired; a channel that holds none gives an empty list.
    for (const auto& use : qAsConst(d->acquired))
        if (use.first == channel)
            held.append(use.second);
    return held;
}

QList<QPair<QString, QString>> StandInIngestServer::logins() const
{
    QMutexLocker locker(&lock);
    return d->logins;
}

QStringList StandInIngestServer::mountRequests() const
{
    QMutexLocker locker(&lock);
    return d->mountRequests;
}

} // namespace Testing
