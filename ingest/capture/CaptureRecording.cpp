/*
 * Turns the channel's configuration into a job on its ingest server, runs that job and picks it up
 * again after a restart. A press of REC starts a chain of requests in which each step begins from
 * the answer to the one before: create, sync, link, start. A flag holds off a second press while
 * the chain runs, and the name of an unanswered post does so after it. The restore path goes the
 * other way and reads a running capture's record back into sources and device inputs. Both paths
 * share one recording job, so whichever gives up resets it.
 */
#include "core/util/Uuid.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/capture/CaptureConfigurationPrivate.h"
#include "ingest/config/ClipNameTokens.h"
#include "ingest/jobs/JobService.h"
#include "records/ingest/ChannelSourceRecord.h"
#include "records/ingest/JobChannelRecord.h"
#include "records/search/SearchFields.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "services/json/FailureWords.h"

#include <QtCore/QPointer>

#include <memory>

namespace Ingest {

// The result of the stop request goes no further than the log: a failed request leaves the
// channel's state as it was, and the caller is not told.
void CaptureConfigurationPrivate::stopRecordingJob()
{
    qCDebug(lcConfig) << "Ingest::Configuration::stopRecording";
    if (!recordingJob->stop())
        qCDebug(lcConfig) << "IngestConfiguration::stop - failed";
}

// Works on a copy, so the caller's tokens stay as they are. The channel and source names are
// parameters because the same tokens are completed once for the displayed clip name and once per
// source for a job record.
QList<StringToken> CaptureConfiguration::clipNameTokens(const QList<StringToken>& tokens, const QString& sourceName,
                                                        const QString& channelName)
{
    qCDebug(lcConfig) << "clipNameTokens" << sourceName << channelName;
    qCDebug(lcConfig) << "before:" << clipNameFromTokens(tokens);
    QList<StringToken> completed = tokens;
    for (StringToken& token : completed) {
        if (token.type() != StringToken::Channel) {
            completeClipNameToken(token);
            continue;
        }
        // A Channel token says in its format which field it stands for. One that names neither the
        // channel nor the source keeps the value it came with.
        const Search::Field field = fieldFromString(token.format());
        if (field == Search::SDI_CHANNEL)
            token.setValue(channelName);
        else if (field == Search::SDI_SOURCE)
            token.setValue(sourceName);
    }
    qCDebug(lcConfig) << "after:" << clipNameFromTokens(completed);
    return completed;
}

// Only output 0 decides the tokens, and the name built from them goes through setOutputMetaData.
// Returns false without storing anything when there is no output or no token to build from, so the
// caller announces no change.
bool CaptureConfigurationPrivate::applyClipName(const QList<StringToken>& firstTokens)
{
    if (outputs.empty())
        return false;
    // A channel that has no clip name yet starts from the tokens it is given (the template's): without
    // them a template that names clips by its fields alone would leave the name empty, and every recording
    // would be refused for a missing clip name the user has no way to type.
    const QList<StringToken>& own = outputs.front()->outputData.clipNameTokens;
    const QList<StringToken>& tokens = own.isEmpty() ? firstTokens : own;
    if (tokens.isEmpty())
        return false;
    // A channel without sources still gets a name: its source tokens are filled with an empty
    // text.
    const QList<Source> sources = input.sources();
    const QString sourceName = sources.isEmpty() ? QString() : sources.first().displayName();
    const QList<StringToken> completed
        = CaptureConfiguration::clipNameTokens(tokens, sourceName, QString::number(channelNumber));
    // Name and tokens are stored in two separate statements on purpose. Joined in one expression
    // with ||, a changed name would short-circuit the second call and leave the old tokens stored
    // beside the new name.
    const bool named = setOutputMetaData(QStringLiteral("clipname"), clipNameFromTokens(completed), false);
    const bool tokened = setOutputMetaData(QStringLiteral("clipname_tokens"), tokensToJSON(completed), false);
    return named || tokened;
}

void CaptureConfiguration::updateClipName(const QList<StringToken>& tokens)
{
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change formats whilst recording";
        return;
    }
    // METADATA is announced only when something changed, so recomputing an identical name causes
    // no notification.
    if (capturePart()->applyClipName(tokens))
        capturePart()->notifyChanged(METADATA);
}

// Builds the record afresh from the current settings at each call and changes none of them. Each
// source gets its own copy of each output that has a container: two sources with two such outputs
// make four output entries in one channel.
JobRecord CaptureConfiguration::captureJobRecord()
{
    CaptureConfigurationPrivate* d = capturePart();
    JobRecord record;
    JobChannelRecord channel;
    // The record can be built without a server; its server id is then simply not set, and the
    // create call is what refuses.
    if (Server* bound = server())
        channel.setServerUuid(bound->id());
    channel.setChannelId(d->channelId);
    const QString channelName = QString::number(d->channelNumber);
    channel.setChannelName(channelName);
    channel.setPosition(d->channelNumber);

    const QList<Source> sources = d->input.sources();
    const QList<DeviceControl::DeviceInput> routed = d->deviceInputs.deviceInputs();
    // Sources and device inputs are paired by position, so the index into one list must mean the
    // same place in the other.
    for (int l = 0; l < sources.size(); ++l) {
        const Source& source = sources.at(l);
        // The last argument is the router input, -1 meaning none. It stays so unless a device
        // input is paired with this source below.
        ChannelSourceRecord entry(source.uuid(), source.name(), source.timecodeSource(), -1);
        for (const std::unique_ptr<OutputEntry>& outputEntry : d->outputs) {
            const int i = outputEntry->index;
            if (outputEntry->outputData.container == Wrapper::Other)
                continue;
            // A copy, since the values below are changed for this source alone. Writing to the
            // output's own data would carry the first source's clip name over to the second and
            // into the channel's settings.
            JobOutputData output = outputEntry->outputData;
            if (!output.locations.isEmpty()) {
                qCDebug(lcConfig) << "mount:" << outputEntry->mediaSpace.uuid() << outputEntry->mediaSpace.name();
                qCDebug(lcConfig) << "location:" << output.locations.first().mediaSpaceId
                                  << output.locations.first().mediaSpaceName;
            }
            // An output with no audio selection is passed on as an empty bit array, so
            // templateAudioChannels decides from that what the job gets.
            output.audioChannels = templateAudioChannels(output.audioChannels.value_or(QBitArray()));
            if (supportsCropping() && cropCoordinates(i).isValid())
                output.croppingRect = cropCoordinates(i);
            // The configured chunk length may outlive the switch that turns chunking off, so it is
            // zeroed here for the job only and is still there when chunking is turned on again.
            if (!isChunkingEnabled(i))
                output.chunkLengthSeconds = 0;
            // With tokens the clip name is rebuilt for this source, replacing the one stored on
            // the output. Without tokens the stored clip name goes into the job unchanged.
            if (!output.clipNameTokens.isEmpty()) {
                output.clipNameTokens = clipNameTokens(output.clipNameTokens, source.name(), channelName);
                for (StringToken& token : output.clipNameTokens) {
                    // A recording has no clip yet: a field it does not fill keeps the token's own value.
                    if (token.type() == StringToken::Metadata)
                        token.setValue(typedFieldValue(output, token).value_or(token.value()));
                }
                output.clipName = clipNameFromTokens(output.clipNameTokens);
            }
            entry.addOutput(output);
        }
        // There may be fewer device inputs than sources. With two sources and one device input,
        // source 0 gets that input's id and source 1 keeps -1.
        if (l < routed.size())
            entry.setRouterInput(routed.at(l).id);
        channel.addSource(entry);
    }
    record.addChannel(channel);
    return record;
}

// The blocking form of the creation request: it returns the id itself and writes to error only on
// failure, so a caller should not read error after a valid id.
QUuid CaptureConfiguration::createJob(const JobRecord& record, QString* error)
{
    Server* bound = server();
    if (!bound) {
        qCWarning(lcConfig) << "failed to create job: the channel has no ingest server";
        if (error)
            *error = tr("The channel has no ingest server.");
        return QUuid();
    }
    // The last error lives as long as the client that made the call.
    const auto client = jobServiceClient(bound->address());
    const QUuid created = client->createJob(record);
    // A null id counts as a failure even when no error was recorded, so a non-null result always
    // names a job.
    if (Util::JSONClient::hasLastError() || created.isNull()) {
        qCWarning(lcConfig) << "failed to create job:" << Util::JSONClient::lastErrorMessage();
        if (error)
            *error = Services::lastFailureExplained();
        return QUuid();
    }
    return created;
}

// done must be callable at once: without a server it runs inside this call, before it returns.
// Callers therefore have to set up whatever state done changes before calling.
void CaptureConfiguration::requestCreateJob(const JobRecord& record,
                                            const std::function<void(const QUuid&, const JobCallEnd&)>& done)
{
    Server* bound = server();
    if (!bound) {
        qCWarning(lcConfig) << "failed to create job: the channel has no ingest server";
        JobCallEnd none;
        none.reason = tr("The channel has no ingest server.");
        done(QUuid(), none);
        return;
    }
    // Shared ownership lets the client be captured in a copyable function object and keeps it
    // alive until the request has ended, whatever happens to this scope.
    std::shared_ptr<JSONClient> client(jobServiceClient(bound->address()).release());
    // Carries the id from the request's function to the one that reports the end; both hold the
    // same object.
    auto created = std::make_shared<QUuid>();
    runJobCall(
        this,
        [client, created, record] {
            *created = client->createJob(record);
            // Worked out here, right after the call and while the client is alive, because the
            // last error goes with the client. A null id is passed on as not succeeded.
            const JobCallEnd end = jobCallEnd(!created->isNull());
            if (!end.succeeded)
                qCWarning(lcConfig) << "failed to create job:" << Util::JSONClient::lastErrorMessage();
            return end;
        },
        [created, done](const JobCallEnd& end) { done(end.succeeded ? *created : QUuid(), end); });
}

bool CaptureConfiguration::startJob(const JobRecord& record)
{
    Server* bound = server();
    if (!bound) {
        qCWarning(lcConfig) << "CaptureConfiguration::startJob: the channel has no ingest server";
        return false;
    }
    const auto client = jobServiceClient(bound->address());
    // Both must hold: the call reports success and no error was left behind by it.
    if (client->startJob(record.jobId()) && !Util::JSONClient::hasLastError())
        return true;
    qCWarning(lcConfig) << "CaptureConfiguration::startJob:" << Util::JSONClient::lastErrorMessage();
    return false;
}

void CaptureConfiguration::requestStartJob(const JobRecord& record, const std::function<void(const JobCallEnd&)>& done)
{
    Server* bound = server();
    if (!bound) {
        qCWarning(lcConfig) << "CaptureConfiguration::startJob: the channel has no ingest server";
        // A default JobCallEnd stands for the refusal, given synchronously and without a reason
        // text.
        if (done)
            done(JobCallEnd());
        return;
    }
    std::shared_ptr<JSONClient> client(jobServiceClient(bound->address()).release());
    // The id is all the request needs, so only that is captured and not the whole record.
    const QUuid id = record.jobId();
    runJobCall(
        this,
        [client, id] {
            const JobCallEnd end = jobCallEnd(client->startJob(id));
            if (!end.succeeded)
                qCWarning(lcConfig) << "CaptureConfiguration::startJob:" << Util::JSONClient::lastErrorMessage();
            return end;
        },
        [done](const JobCallEnd& end) {
            if (done)
                done(end);
        });
}

// Returns before anything is recorded. From here the chain runs through recordWithJob and
// startRecordingJob, and an ending without a recording is told by recordingFailed.
void CaptureConfiguration::startRecording()
{
    qCDebug(lcConfig) << "Ingest::CaptureConfiguration::startRecording";
    CaptureConfigurationPrivate* d = capturePart();
    if (isRecording() || d->recordingRequested)
        return;
    // A post that got no answer may still become a job: until it shows, REC makes no other.
    if (!d->unconfirmedRecording.isEmpty()) {
        emit recordingFailed(tr("The ingest server has not yet confirmed the recording asked for before; it "
                                "starts when the server has the job."));
        return;
    }
    JobRecord record = captureJobRecord();
    // Each post carries a name made for it: a job whose answer was lost is known by it when it shows.
    const QString name = uuidToString(newUuid());
    record.setName(name);
    // Set before the request because without a server the answer comes inside the call and clears
    // the flag. Set afterwards, it would stay true and every later press would be ignored.
    d->recordingRequested = true;
    // The channel may be destroyed while the request is under way; the guarded pointer then turns
    // null and the answer is dropped.
    QPointer<CaptureConfigurationPrivate> self(d);
    requestCreateJob(record, [self, name](const QUuid& id, const JobCallEnd& end) {
        if (!self)
            return;
        if (!id.isNull()) {
            self->recordWithJob(id);
            return;
        }
        // Unanswered is neither success nor failure: the server may have made the job. The flag is
        // cleared, but the remembered name now refuses further presses, so one take cannot end up
        // as two jobs. onServerJobCreated takes up the recording when a job of that name is
        // announced.
        if (end.unanswered) {
            self->unconfirmedRecording = name;
            self->recordingRequested = false;
            qCInfo(lcConfig) << "no answer to the recording job's creation; it is looked for under its name" << name;
            emit self->capture()->recordingFailed(
                CaptureConfiguration::tr("The ingest server did not answer in time whether it made the recording's "
                                         "job (%1). The recording starts if the server has it; press REC again "
                                         "only once this is told as failed.")
                    .arg(end.reason));
            return;
        }
        // The server answered, or was never asked, and there is no job: the press is over and REC
        // may be tried again.
        self->recordingNotStarted(end.reason);
    });
}

// Reached from the answer to the post or, when that was lost, from the server's announcement of
// the job. Syncs the recording job to the id, links it, then starts it.
void CaptureConfigurationPrivate::recordWithJob(const QUuid& id)
{
    // Already true after an answered post, but cleared when the post went unanswered, so it is set
    // again to block REC while the late job is linked and started.
    recordingRequested = true;
    Job& job = *recordingJob;
    job.setServer(server);
    QPointer<CaptureConfigurationPrivate> self(this);
    job.requestSync(id, [self](const JobCallEnd& synced) {
        if (!self)
            return;
        Job& linked = *self->recordingJob;
        if (!synced.succeeded) {
            qCDebug(lcConfig) << "Ingest::CaptureConfiguration::startRecording - failed - could not link to "
                                 "created job";
            // Reset before the failure is told, so those who react to the notification do not find
            // a half-linked job.
            linked.reset();
            self->recordingNotStarted(synced.reason);
            return;
        }
        // Started once the record the link reads again has come, as the server's announcements follow it.
        linked.link([self](const JobCallEnd&) {
            // The end of the link's read is not looked at: the start is attempted either way, and
            // its own answer decides whether the recording runs.
            if (self)
                self->startRecordingJob();
        });
    });
}

void CaptureConfigurationPrivate::startRecordingJob()
{
    QPointer<CaptureConfigurationPrivate> self(this);
    recordingJob->requestStart([self](const JobCallEnd& started) {
        if (!self)
            return;
        if (!started.succeeded) {
            qCDebug(lcConfig) << "Ingest::CaptureConfiguration::start - failed";
            self->recordingJob->reset();
            self->recordingNotStarted(started.reason);
            return;
        }
        // Cleared before the notifications below, so a listener that looks at the channel sees the
        // request as finished.
        self->recordingRequested = false;
        // Counters move on only after a successful start, so a recording that was refused uses up
        // no number. METADATA is announced only when advanceCounters reports a change.
        if (Configuration::advanceCounters())
            self->notifyChanged(Channel::Configuration::METADATA);
        self->notifyChanged(Channel::Configuration::CONTROL_STATE);
    });
}

// The common end of a failed chain. The flag is cleared first, so a listener may ask for a new
// recording straight from the signal; an empty reason gives the message without its trailing part.
void CaptureConfigurationPrivate::recordingNotStarted(const QString& reason)
{
    recordingRequested = false;
    notifyChanged(Channel::Configuration::CONTROL_STATE);
    emit capture()->recordingFailed(reason.isEmpty()
                                        ? CaptureConfiguration::tr("The recording did not start.")
                                        : CaptureConfiguration::tr("The recording did not start: %1").arg(reason));
}

void CaptureConfigurationPrivate::onServerJobCreated(QUuid id)
{
    // Jobs made by others are announced here too. Unless a post is waiting to be confirmed, none
    // of them is worth a request.
    if (unconfirmedRecording.isEmpty() || !server)
        return;
    // Read off the window's thread; the job is REC's when it bears the name its post carried.
    auto* found = new Job(this);
    found->setServer(server);
    QPointer<CaptureConfigurationPrivate> self(this);
    // The candidate is read into a job of its own, so the channel's recording job stays untouched
    // until the name is known to match.
    found->requestSync(id, [self, found, id](const JobCallEnd& end) {
        // Deleted later rather than at once, since this callback belongs to a request of that very
        // object and its data is still read below.
        found->deleteLater();
        // The waiting name is checked again because several announcements can be read at the same
        // time, and another may have matched while this one was under way.
        if (!self || !end.succeeded || self->unconfirmedRecording.isEmpty()
            || found->jobData().name() != self->unconfirmedRecording)
            return;
        // Cleared before the recording goes on, so that no further announcement can match and link
        // a second time.
        self->unconfirmedRecording.clear();
        self->recordWithJob(id);
    });
}

void CaptureConfiguration::stopRecording()
{
    if (!isRecording())
        return;
    capturePart()->stopRecordingJob();
}

bool CaptureConfiguration::chunkNow(const Media::Timecode& at)
{
    if (!isRecording())
        return false;
    qCDebug(lcConfig) << "Ingest::Configuration::chunkNow";
    const bool chunked = capturePart()->recordingJob->chunkNow(at);
    if (!chunked)
        qCDebug(lcConfig) << "IngestConfiguration::chunkNow - failed";
    return chunked;
}

Media::Timecode CaptureConfiguration::recordingStartTimecode() const
{
    if (!isRecording())
        return Media::Timecode();
    // The take recording now: a chunk (a second press of REC) starts a new file, and its start is what
    // the player's In shows.
    const Media::Timecode start = capturePart()->recordingJob->actualStartTimecode();
    const Media::Timecode take = capturePart()->takeStart;
    // The chunk's start counts unless it is null or, at the same frame rate, earlier than the
    // job's start. With a job start of 10:00:00:00, a take of 10:05:00:00 is returned, while one
    // of 09:50:00:00 gives way to 10:00:00:00. Takes at another rate are not compared and are
    // returned as they are.
    if (take.isNull() || (!start.isNull() && take.frameRate() == start.frameRate() && take < start))
        return start;
    return take;
}

void CaptureConfigurationPrivate::releaseSources()
{
    // When this client acquired the sources, the input's own flag is switched off. Otherwise the
    // flag says nothing of sources held since an earlier client, so each listed one is released by
    // itself.
    if (input.isAcquired()) {
        input.setAcquired(false);
        return;
    }
    for (const Source& source : input.sources())
        input.releaseSource(source);
}

void CaptureConfigurationPrivate::onJobChanged()
{
    notifyChanged(Channel::Configuration::CONTROL_STATE);
}

void CaptureConfigurationPrivate::onOutputRecordingTerminated(QString msg)
{
    ConfigurationPrivate::onOutputRecordingTerminated(msg);
    // A channel let go during a recording kept its sources for it; they are released now that it
    // has ended. An active channel keeps them for the next take.
    if (!active)
        releaseSources();
}

// Replaces the channel's sources and device inputs with those of the job. Needs a synced recording
// job, and blocks while the server and router are asked.
void CaptureConfigurationPrivate::rebuildFromJob()
{
    QList<Source> sources;
    QList<DeviceControl::DeviceInput> routed;
    for (const JobChannelRecord& channel : recordingJob->jobData().channels()) {
        for (const ChannelSourceRecord& entry : channel.sources()) {
            // The job supplies only the source's id here; the remaining details are filled in by
            // the refresh against the server's list below.
            sources.append(Source(entry.sourceId(), QString(), QString(), -1));
            if (entry.routerInput() != -1) {
                DeviceControl::DeviceInput named;
                named.id = entry.routerInput();
                routed.append(named);
            }
        }
    }
    input.setSources(sources);
    input.refreshSources(availableSources());
    // A smaller count after the refresh means sources were dropped: a job naming three of which
    // the server offers two leaves two and this warning.
    if (input.sources().size() != sources.size())
        qCWarning(lcConfig) << "restoreCaptureJobLinks: the job names sources the server does not offer on channel"
                            << channelId;
    for (DeviceControl::DeviceInput& device : routed) {
        if (!device.name.isEmpty())
            continue;
        const DeviceControl::DeviceInput found = getDeviceInputFromServer(device.id);
        device.name = found.name;
        device.id = found.id;
    }
    deviceInputs.setDeviceInputs(routed);
    keepEnabledDeviceInputs(enabledDevicesInputs());
}

// One pass of the search for a running capture. It ends early while the server is away or the job
// already has an id, which also covers a sync still under way.
void CaptureConfigurationPrivate::onRestoreJobTimeout()
{
    if (!server || !server->isConnected())
        return;
    if (recordingJob->hasId())
        return;
    // What the user may use on the channel comes from the admin server, so without it the pass is
    // put off by restoreJobIntervalMs, 500 ms, instead of working from an empty offer.
    if (!adminServer().isConnected()) {
        restoreJobTimer.start(restoreJobIntervalMs);
        return;
    }
    // Sources, device inputs and formats are refreshed before the job is looked for, so a channel
    // with no running capture is brought up to date as well.
    input.refreshSources(availableSources());
    keepEnabledDeviceInputs(enabledDevicesInputs());
    fetchOutputFormats();
    const QUuid id = server->getUserCaptureJob(channelId);
    if (id.isNull()) {
        qCDebug(lcConfig) << "No current job on" << channelId;
        recordingJob->reset();
        notifyChanged(Channel::Configuration::INGEST_SOURCE);
        return;
    }
    recordingJob->setServer(server);
    // Read off the window's thread; the job holds the id meanwhile, so no other pass looks again.
    QPointer<CaptureConfigurationPrivate> self(this);
    recordingJob->requestSync(id, [self](const JobCallEnd& end) {
        if (self)
            self->restoreFromJob(end.succeeded);
    });
}

void CaptureConfigurationPrivate::restoreFromJob(bool synced)
{
    if (!synced) {
        qCWarning(lcConfig) << "restoreCaptureJobLinks: failed to link job on" << channelId;
        // Gives up the job so that it no longer counts as linked. The failure goes to the log
        // only; recordingFailed is kept for recordings asked for by REC.
        recordingJob->reset();
        return;
    }
    // Servers number captures from 1: a 0 (or a value that is not a number) names none.
    if (recordingJob->captureId() < 1) {
        qCWarning(lcConfig) << "restoreCaptureJobLinks: job has no capture id- removing";
        recordingJob->reset();
        return;
    }
    // Everything is rebuilt before the first notification, because listeners read the
    // configuration as they are told and would otherwise see the old sources.
    rebuildFromJob();
    notifyChanged(Channel::Configuration::INGEST_SOURCE);
    notifyChanged(Channel::Configuration::DEVICE_INPUT);
    notifyChanged(Channel::Configuration::CROP);
    notifyChanged(Channel::Configuration::CONTROL_STATE);
}

} // namespace Ingest
