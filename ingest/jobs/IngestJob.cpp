#include "ingest/jobs/IngestJob.h"

#include "core/logging/Timer.h"
#include "core/settings/QrpcSettings.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/RequiredField.h"
#include "ingest/jobs/JobPrivate.h"
#include "ingest/jobs/JobService.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "rpc/client/Exception.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "services/metadata/QuarnAPI.h"

#include <utility>

namespace Ingest {

namespace {

const JobOutputData& emptyJobOutput()
{
    static const JobOutputData empty;
    return empty;
}

// The capture texts that required fields name by key; empty for any other key.
QString captureText(const JobOutputData& output, const QString& key)
{
    if (key == QLatin1String("clipname"))
        return output.clipName;
    if (key == QLatin1String("project"))
        return output.project;
    if (key == QLatin1String("scene"))
        return output.scene;
    if (key == QLatin1String("take"))
        return output.take;
    if (key == QLatin1String("tape"))
        return output.tape;
    if (key == QLatin1String("comment"))
        return output.comment;
    return QString();
}

// Calls the change on the output at the index of every source of the record's first channel; true
// when any call changed something.
template <typename Change> bool changeJobOutputs(JobRecord& record, int output, Change change)
{
    if (record.channels().isEmpty() || record.channels().first().sources().isEmpty())
        return false;
    bool changed = false;
    for (ChannelSourceRecord& source : record.channels().first().sources()) {
        if (output < 0 || output >= source.outputs().size())
            continue;
        if (change(source.outputs()[output]))
            changed = true;
    }
    return changed;
}

bool serviceCallSucceeded(bool result)
{
    return result && !Util::JSONClient::hasLastError();
}

// A client made on the window's thread, which reads the user and the service's place there; it opens its
// connection on the thread that sends.
std::shared_ptr<JSONClient> sharedClient(const QHostAddress& address)
{
    return std::shared_ptr<JSONClient>(jobServiceClient(address).release());
}

void tell(const Job::RequestDone& done, const JobCallEnd& end)
{
    if (done)
        done(end);
}

// The worker's part of reading a job: the record into `fetched`, succeeded when it is the job asked for.
std::function<JobCallEnd()> fetchJob(const std::shared_ptr<JSONClient>& client,
                                     const std::shared_ptr<JobRecord>& fetched, const QUuid& jobId)
{
    return [client, fetched, jobId] {
        *fetched = client->getJob(jobId);
        return jobCallEnd(fetched->jobId() == jobId);
    };
}

// One request about the job, sent off the window's thread; with no server the caller is told at once.
void callJobService(QObject* context, const Server* server, const QUuid& jobId, bool (JSONClient::*call)(const QUuid&),
                    const std::function<void(const JobCallEnd&)>& after, const Job::RequestDone& done)
{
    if (!server) {
        tell(done, JobCallEnd());
        return;
    }
    const auto client = sharedClient(server->address());
    runJobCall(
        context, [client, call, jobId] { return jobCallEnd(((*client).*call)(jobId)); }, after);
}
} // namespace

JobPrivate::JobPrivate(Job* q)
    : q(q)
{}

JobPrivate::~JobPrivate() = default;

void JobPrivate::setData(const JobRecord& fetched)
{
    const QUuid before = record.jobId();
    record = fetched;
    announceIdChange(before);
}

void JobPrivate::announceIdChange(const QUuid& before)
{
    if (q && record.jobId() != before)
        emit q->idChanged();
}

bool JobPrivate::linkJob(const QUuid& id)
{
    qCDebug(lcJob) << "JobPrivate::linkJob" << id;
    const QUuid before = record.jobId();
    record.setJobId(id);
    announceIdChange(before);
    if (!server) {
        reset();
        return false;
    }
    auto client = jobServiceClient(server->address());
    const JobRecord fetched = client->getJob(id);
    if (Util::JSONClient::hasLastError() || fetched.jobId() != id) {
        reset();
        return false;
    }
    takeLinked(fetched);
    return true;
}

void JobPrivate::takeLinked(const JobRecord& fetched)
{
    if ((fetched.state() == JobPending || fetched.state() == JobInProgress) && !linked) {
        // The record's id is what the capture job is linked to.
        connectToServer(true);
    }
    setData(fetched);
}

bool JobPrivate::refresh()
{
    if (!record.hasJobId() || !server)
        return false;
    auto client = jobServiceClient(server->address());
    const JobRecord fetched = client->getJob(record.jobId());
    if (Util::JSONClient::hasLastError() || fetched.jobId() != record.jobId())
        return false;
    setData(fetched);
    return true;
}

void JobPrivate::connectToServer(bool connect)
{
    if (!connect) {
        captureJob.disconnectFromServer();
        linked = false;
        return;
    }
    if (!server)
        return;
    captureJob.setTimeout(Util::qrpcTimeout());
    try {
        linked = false;
        captureJob.connectToServer(server->address().toString(), server->rpcPort());
    } catch (const QRPC::AlreadyConnectedException& e) {
        qCWarning(lcJob) << "ALREADY CONNECTED";
        qCWarning(lcJob) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
    } catch (const QRPC::Exception& e) {
        qCWarning(lcJob) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
        captureJob.disconnectFromServer();
        linked = false;
        return;
    }
    try {
        captureJob.linkToModule(record.jobId());
        linked = true;
    } catch (const QRPC::Exception& e) {
        qCWarning(lcJob) << "[linkJob] - caught exception:" << e.typeName() << e.message();
        captureJob.disconnectFromServer();
        linked = false;
        qCDebug(lcJob) << "JobPrivate::connectToServer";
        reset();
    }
}

void JobPrivate::reset()
{
    connectToServer(false);
    qCDebug(lcJob) << "jobPrivate::reset()";
    const QUuid before = record.jobId();
    record = JobRecord();
    announceIdChange(before);
}

void JobPrivate::setErrorEvent(const QString& description, const QString& type)
{
    record.setEvent(JobEventRecord(SeverityError, description, type));
}

void JobPrivate::onServerConnectionChanged(bool connected)
{
    if (!connected) {
        captureJob.disconnectFromServer();
        linked = false;
        return;
    }
    if (record.state() == JobComplete || record.state() == JobFailed || !record.hasJobId())
        return;
    qCDebug(lcJob) << "JobPrivate::onServerConnectionChanged";
    connectToServer(false);
    linkJob(record.jobId());
}

void JobPrivate::onRecordingStarted(QString filepath, Media::Timecode t)
{
    qCDebug(lcJob) << "Job::onRecordingStarted" << filepath << t;
    if (record.actualStartTimecode().isNull()) {
        record.setActualStartTimecode(t);
        const Media::Timecode requested = record.requestedStartTimecode();
        if (!requested.isNull() && !(requested == t))
            qCWarning(lcJob) << "recording did not start at expected time: expected" << requested << "but was" << t;
    }
    // The server reports a run's state before its start, and the record is read again on the state: a
    // record that already says the job ended is newer than this notice and keeps its state.
    if (record.state() != JobComplete && record.state() != JobFailed)
        record.setState(JobInProgress);
    try {
        record.setCaptureId(captureJob.getCaptureID());
    } catch (const QRPC::Exception& e) {
        qCWarning(lcJob) << "[Job::getCaptureID] - caught exception:" << e.typeName() << e.message();
    }
    qCDebug(lcJob) << "Job::onRecordingStarted: sequence id:" << record.captureId() << "progress:" << record.progress();
    emit q->recordingStarted(filepath, t);
    emit q->changed();
}

void JobPrivate::onRecordingFinalized(QString filepath, Media::Timecode t)
{
    qCDebug(lcJob) << "Job::onRecordingFinalized" << filepath << t;
    emit q->recordingFinalized(filepath, t);
}

void JobPrivate::onRecordingTerminated(int, QString msg)
{
    qCDebug(lcJob) << "Job::onRecordingTerminated";
    connectToServer(false);
    if (record.state() != JobFailed)
        record.setState(JobComplete);
    if (!msg.isEmpty())
        setErrorEvent(msg, QStringLiteral("ingest:job:terminated"));
    emit q->recordingTerminated(msg);
    emit q->changed();
}

void JobPrivate::onRecordingFailed(QString filepath, QString msg)
{
    qCDebug(lcJob) << "Job::onRecordingFailed" << filepath << msg;
    record.setState(JobFailed);
    setErrorEvent(msg, QStringLiteral("ingest:job:failed"));
    emit q->recordingFailed(filepath, msg);
    emit q->changed();
}

void JobPrivate::onJobChanged()
{
    qCDebug(lcJob) << "JobPrivate::onJobChanged" << this;
}

void JobPrivate::onJobStateChanged(JobState state)
{
    qCDebug(lcJob) << "JobPrivate::onJobStateChanged" << this << state;
    // The server's number is taken as one of the known states only; anything else reads as none.
    const JobState known = jobStateFromString(jobStateToString(state));
    if (known != state)
        qCWarning(lcJob) << "JobPrivate::onJobStateChanged: unknown state from the server:" << int(state);
    record.setState(known);
    if (known != JobComplete && known != JobFailed && linked)
        refresh();
    emit q->changed();
}

void JobPrivate::onDiskFilledUp(QString msName, Media::Timecode tc)
{
    if (msName == QLatin1String("Proxy Storage") && !record.hasEvents(SeverityError))
        setErrorEvent(QObject::tr("Proxy Storage filled up"), QStringLiteral("ingest:job:proxy_storage_full"));
    emit q->diskFilledUp(msName, tc);
}

void JobPrivate::onJobProgressChanged(int pc)
{
    if (record.state() != JobInProgress)
        return;
    if (pc < 0 || pc > 100) {
        qCWarning(lcJob) << "Job::onPollTimeout: progress looks odd" << pc;
        pc = qBound(0, pc, 100);
    }
    record.setProgress(pc);
    emit q->progressChanged(pc);
}

void JobPrivate::onPollTimeout()
{
    if (record.state() != JobInProgress)
        return;
    Media::Timecode current;
    try {
        current = captureJob.getCurrentTime();
    } catch (const QRPC::Exception& e) {
        qCWarning(lcJob) << "[Job::getCurrentTime] - caught exception:" << e.typeName() << e.message();
    }
    const Media::Timecode start
        = record.actualStartTimecode().isNull() ? record.requestedStartTimecode() : record.actualStartTimecode();
    const Media::Timecode end = record.requestedEndTimecode();
    // Each difference at its left operand's rate, as frame counts of one rate.
    const qint64 total = end.isNull() ? 0 : qint64(end.toFrameCount()) - start.toFrameCount();
    const qint64 elapsed
        = current.isNull() ? 0 - qint64(start.toFrameCount()) : qint64(current.toFrameCount()) - start.toFrameCount();
    qint64 value = total == 0 ? 0 : elapsed * 100 / total;
    if (value < 0 || value > 100) {
        qCWarning(lcJob) << "Job::onPollTimeout: progress looks odd" << value;
        value = qBound<qint64>(0, value, 100);
    }
    record.setProgress(int(value));
    emit q->progressChanged(int(value));
}

Job::Job(QObject* parent)
    : Job(new JobPrivate(nullptr), parent)
{}

Job::Job(JobPrivate* d, QObject* parent)
    : QObject(parent)
    , d(d)
{
    // A private part made before its public object learns it here.
    d->q = this;
    d->reset();
    iingest::CaptureJob* capture = &d->captureJob;
    connect(capture, &iingest::CaptureJob::recordingStarted, d, &JobPrivate::onRecordingStarted);
    connect(capture, &iingest::CaptureJob::recordingFinalized, d, &JobPrivate::onRecordingFinalized);
    connect(capture, &iingest::CaptureJob::recordingTerminated, d, &JobPrivate::onRecordingTerminated);
    connect(capture, &iingest::CaptureJob::recordingFailed, d, &JobPrivate::onRecordingFailed);
    connect(capture, &iingest::CaptureJob::jobChanged, d, &JobPrivate::onJobChanged);
    connect(capture, &iingest::CaptureJob::stateChanged, d, &JobPrivate::onJobStateChanged);
    connect(capture, &iingest::CaptureJob::diskFillingUp, this, &Job::diskFillingUp);
    connect(capture, &iingest::CaptureJob::diskFilledUp, d, &JobPrivate::onDiskFilledUp);
    connect(capture, &iingest::CaptureJob::progressChanged, d, &JobPrivate::onJobProgressChanged);
}

Job::~Job()
{
    disconnect(&d->captureJob, nullptr, d.get(), nullptr);
    disconnect(&d->captureJob, nullptr, this, nullptr);
    // Nobody lists a job being destroyed: its last reset announces nothing.
    disconnect(this, &Job::idChanged, nullptr, nullptr);
    d->reset();
}

QUuid Job::id() const
{
    return d->record.jobId();
}

bool Job::hasId() const
{
    return d->record.hasJobId();
}

JobState Job::state() const
{
    return d->record.state();
}

bool Job::isConfiguring() const
{
    return state() == JobConfiguring;
}

bool Job::isConfigured() const
{
    return state() == JobConfigured;
}

bool Job::isPending() const
{
    return state() == JobPending;
}

bool Job::isInProgress() const
{
    return state() == JobInProgress;
}

bool Job::isComplete() const
{
    return state() == JobComplete;
}

bool Job::isFailed() const
{
    return state() == JobFailed;
}

int Job::type() const
{
    return d->record.effectiveJobType();
}

const JobRecord& Job::jobData() const
{
    return d->record;
}

QString Job::user() const
{
    return d->record.user();
}

int Job::order() const
{
    return d->record.order();
}

int Job::progress() const
{
    return d->record.progress();
}

int Job::captureId() const
{
    return d->record.captureId();
}

Media::Timecode Job::actualStartTimecode() const
{
    return d->record.actualStartTimecode();
}

Media::Timecode Job::requestedStartTimecode() const
{
    return d->record.requestedStartTimecode();
}

Media::Timecode Job::requestedEndTimecode() const
{
    return d->record.requestedEndTimecode();
}

TimeInterval Job::repeatInterval() const
{
    return d->record.schedule().repeatInterval();
}

int Job::repeatCount() const
{
    return d->record.schedule().repeatCount();
}

int Job::repeatCurrent() const
{
    return int(d->record.schedule().repeatCurrent());
}

QDate Job::startDate() const
{
    return d->record.schedule().startDate();
}

int Job::outputCount() const
{
    const QList<JobChannelRecord>& channels = d->record.channels();
    if (channels.isEmpty() || channels.first().sources().isEmpty())
        return 0;
    return channels.first().sources().first().outputs().size();
}

const JobOutputData& Job::outputData(int index) const
{
    if (index < 0 || index >= outputCount())
        return emptyJobOutput();
    return d->record.channels().first().sources().first().outputs().at(index);
}

QString Job::clipName() const
{
    return outputData(0).clipName;
}

QString Job::deviceName() const
{
    const QList<JobChannelRecord>& channels = d->record.channels();
    if (channels.isEmpty() || channels.first().sources().isEmpty())
        return QString();
    return channels.first().sources().first().deviceName();
}

QList<QUuid> Job::sourceIds() const
{
    QList<QUuid> ids;
    for (const JobChannelRecord& channel : d->record.channels()) {
        for (const ChannelSourceRecord& source : channel.sources())
            ids.append(source.sourceId());
    }
    return ids;
}

QStringList Job::sourceNames() const
{
    QStringList names;
    for (const JobChannelRecord& channel : d->record.channels()) {
        for (const ChannelSourceRecord& source : channel.sources())
            names.append(source.sourceName());
    }
    return names;
}

QStringList Job::routerInputs() const
{
    QStringList inputs;
    bool any = false;
    for (const JobChannelRecord& channel : d->record.channels()) {
        for (const ChannelSourceRecord& source : channel.sources()) {
            if (source.routerInput() > 0) {
                any = true;
                inputs.append(QString::number(source.routerInput()));
            } else {
                inputs.append(QStringLiteral("-"));
            }
        }
    }
    return any ? inputs : QStringList{QStringLiteral("-")};
}

QString Job::errorMessages() const
{
    QStringList texts;
    for (const JobEventRecord& event : d->record.events()) {
        if (event.severity() == SeverityError)
            texts.append(event.description());
    }
    return texts.join(QStringLiteral(", "));
}

bool Job::hasRequiredFields(const QList<RequiredField>& fields) const
{
    return missingRequiredFields(fields).isEmpty();
}

QStringList Job::missingRequiredFields(const QList<RequiredField>& fields) const
{
    const JobOutputData& first = outputData(0);
    QStringList missing;
    for (const RequiredField& field : fields) {
        const QString value = field.custom ? first.customValue(field.key).toString() : captureText(first, field.key);
        if (value.isEmpty())
            missing.append(field.name);
    }
    return missing;
}

Server* Job::server() const
{
    return d->server;
}

QImage Job::thumbnail() const
{
    if (d->thumbnail.isNull() && !d->record.thumbnail().isEmpty())
        d->thumbnail = QuarnAPI::client()->getThumbnail(d->record.thumbnail());
    if (d->thumbnail.isNull())
        qCWarning(lcJob) << "no thumbnail";
    return d->thumbnail;
}

bool Job::setAudioChannels(const QBitArray& requested, int output)
{
    return writeAudioChannels(templateAudioChannels(requested), output);
}

bool Job::writeAudioChannels(const QBitArray& channels, int output)
{
    return changeJobOutputs(d->record, output, [&channels](JobOutputData& data) {
        if (data.audioChannels.value_or(QBitArray()) == channels)
            return false;
        data.audioChannels = channels;
        return true;
    });
}

bool Job::setChunkLength(int seconds, int output)
{
    return changeJobOutputs(d->record, output, [seconds](JobOutputData& data) {
        if (data.chunkLengthSeconds == seconds)
            return false;
        data.chunkLengthSeconds = seconds;
        return true;
    });
}

bool Job::setCropCoordinates(const QRect& rect, int output)
{
    return changeJobOutputs(d->record, output, [&rect](JobOutputData& data) {
        if (data.croppingRect && *data.croppingRect == rect)
            return false;
        data.croppingRect = rect;
        return true;
    });
}

bool Job::setDataChannels(bool on, int output)
{
    return changeJobOutputs(d->record, output, [on](JobOutputData& data) {
        if (data.captureData.value_or(false) == on)
            return false;
        data.captureData = on;
        return true;
    });
}

bool Job::setLocation(const Quarn::MediaSpaceData& space, const QString& directory, int output)
{
    UploadDestination wanted;
    wanted.setMediaSpace(space);
    wanted.setDirectory(directory);
    return changeJobOutputs(d->record, output, [&wanted](JobOutputData& data) {
        if (data.locations.isEmpty())
            return false;
        const UploadDestination& first = data.locations.first();
        if (first.mediaSpaceId == wanted.mediaSpaceId && first.directory == wanted.directory)
            return false;
        data.locations = {wanted};
        return true;
    });
}

void Job::setRequestedStartTimecode(const Media::Timecode& timecode)
{
    d->record.setRequestedStartTimecode(timecode);
}

void Job::setRequestedEndTimecode(const Media::Timecode& timecode)
{
    d->record.setRequestedEndTimecode(timecode);
}

bool Job::setJobData(const JobRecord& record)
{
    if (record.hasJobId() && hasId() && record.jobId() != id()) {
        qCWarning(lcJob) << "Job::setJobData: can't swap in a different job";
        return false;
    }
    if (!record.hasJobId()) {
        qCWarning(lcJob) << "Job::setJobData: can't update a job with no id";
        return false;
    }
    if (!isConfiguring()) {
        qCWarning(lcJob) << "Job::setJobData: can't update a job that isn't in configuring state";
        return false;
    }
    if (!d->server)
        return false;
    auto client = jobServiceClient(d->server->address());
    if (!serviceCallSucceeded(client->updateJob(record)))
        return false;
    const QUuid before = d->record.jobId();
    d->record = record;
    d->announceIdChange(before);
    emit changed();
    return true;
}

bool Job::setJobData()
{
    const JobRecord own = d->record;
    return setJobData(own);
}

void Job::discardChanges(const JobRecord& stored)
{
    if (stored.jobId() != id())
        return;
    d->record = stored;
}

void Job::setClipName(const QString& name)
{
    JobRecord copy = d->record;
    const bool named
        = copy.hasJobId() && !name.isEmpty() && changeJobOutputs(copy, 0, [](JobOutputData&) { return true; });
    if (!named) {
        qCWarning(lcJob) << "Job::setClipName unable to set name:" << name;
        return;
    }
    // Only the first output of the first source is named.
    copy.channels().first().sources().first().outputs().first().clipName = name;
    setJobData(copy);
    qCDebug(lcJob) << "Job::setClipName set name:" << name;
}

bool Job::start()
{
    if (!d->server)
        return false;
    auto client = jobServiceClient(d->server->address());
    if (!serviceCallSucceeded(client->startJob(id())))
        return false;
    // What the server announced while the request was under way (the job started, even ended) is newer.
    if (d->record.state() == JobConfiguring)
        d->record.setState(JobConfigured);
    return true;
}

void Job::transfer()
{
    if (!d->server)
        return;
    auto client = jobServiceClient(d->server->address());
    if (!serviceCallSucceeded(client->startJob(id())))
        return;
    // What the server announced while the request was under way (the job started, even ended) is newer.
    if (d->record.state() == JobConfiguring)
        d->record.setState(JobConfigured);
    emit changed();
}

bool Job::chunkNow(const Media::Timecode& at)
{
    if (!d->server)
        return false;
    auto client = jobServiceClient(d->server->address());
    return serviceCallSucceeded(client->chunkJob(id(), at));
}

bool Job::remove()
{
    if (!d->server)
        return false;
    auto client = jobServiceClient(d->server->address());
    return client->deleteJob(id());
}

bool Job::sync(const QUuid& jobId)
{
    Timer timer(QStringLiteral("sync job"));
    return d->linkJob(jobId);
}

bool Job::stop()
{
    try {
        d->captureJob.stop();
        return true;
    } catch (const QRPC::Exception& e) {
        qCWarning(lcJob) << "[stop] - caught exception:" << e.typeName() << e.message();
        return false;
    }
}

bool Job::link(const RequestDone& done)
{
    if (d->linked) {
        tell(done, JobCallEnd{true, false, QString()});
        return true;
    }
    d->connectToServer(true);
    fetchAgain(false, done);
    return true;
}

bool Job::refresh()
{
    if (!d->refresh())
        return false;
    emit changed();
    return true;
}

void Job::unlink()
{
    d->connectToServer(false);
}

bool Job::isLinked() const
{
    return d->linked;
}

void Job::reset()
{
    d->reset();
}

void Job::requestSync(const QUuid& jobId, const RequestDone& done)
{
    qCDebug(lcJob) << "Job::requestSync" << jobId;
    const QUuid before = d->record.jobId();
    d->record.setJobId(jobId);
    d->announceIdChange(before);
    if (!d->server) {
        d->reset();
        tell(done, JobCallEnd());
        return;
    }
    const auto client = sharedClient(d->server->address());
    const auto fetched = std::make_shared<JobRecord>();
    runJobCall(this, fetchJob(client, fetched, jobId), [this, fetched, jobId, done](const JobCallEnd& end) {
        // Another sync or a reset took the job meanwhile: this answer is of no job it is.
        if (d->record.jobId() != jobId) {
            tell(done, JobCallEnd());
            return;
        }
        if (end.succeeded)
            d->takeLinked(*fetched);
        else
            d->reset();
        tell(done, end);
    });
}

void Job::requestRefresh(const RequestDone& done)
{
    fetchAgain(true, done);
}

void Job::fetchAgain(bool announce, const RequestDone& done)
{
    if (!d->record.hasJobId() || !d->server) {
        tell(done, JobCallEnd());
        return;
    }
    if (done)
        d->refreshWaiters.append(done);
    d->refreshAnnounces = d->refreshAnnounces || announce;
    // A stalled server gets one refresh of the job at a time, however often the list asks.
    if (d->refreshing)
        return;
    d->refreshing = true;
    const QUuid jobId = d->record.jobId();
    const auto client = sharedClient(d->server->address());
    const auto fetched = std::make_shared<JobRecord>();
    runJobCall(this, fetchJob(client, fetched, jobId), [this, fetched, jobId](const JobCallEnd& end) {
        d->refreshing = false;
        const auto waiters = std::exchange(d->refreshWaiters, {});
        const bool announced = std::exchange(d->refreshAnnounces, false);
        if (end.succeeded && d->record.jobId() == jobId) {
            d->setData(*fetched);
            if (announced)
                emit changed();
        }
        for (const RequestDone& waiter : waiters)
            waiter(end);
    });
}

void Job::requestStart(const RequestDone& done)
{
    const QUuid jobId = id();
    callJobService(
        this, d->server, jobId, &JSONClient::startJob,
        [this, jobId, done](const JobCallEnd& end) {
            // What the server announced while the request was under way (the job started, even ended) is
            // newer.
            if (end.succeeded && id() == jobId && d->record.state() == JobConfiguring)
                d->record.setState(JobConfigured);
            tell(done, end);
        },
        done);
}

void Job::requestTransfer(const RequestDone& done)
{
    requestStart([this, done](const JobCallEnd& end) {
        if (end.succeeded)
            emit changed();
        tell(done, end);
    });
}

void Job::requestRemove(const RequestDone& done)
{
    callJobService(
        this, d->server, id(), &JSONClient::deleteJob, [done](const JobCallEnd& end) { tell(done, end); }, done);
}

void Job::setServer(Server* server)
{
    disconnect(d->serverConnection);
    d->server = server;
    if (server)
        d->serverConnection
            = connect(server, &ManagedServer::connectionChanged, d.get(), &JobPrivate::onServerConnectionChanged);
}

} // namespace Ingest
