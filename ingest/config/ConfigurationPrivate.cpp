/*
 * Runs the outputs of an ingest channel. Stored settings are read into the output entries, a
 * server is found by uuid and bound, and the recording job's signals become change notices on the
 * public configuration. Formats are restored before media spaces, because the choice of folder
 * depends on the container. Changes to linked jobs go through walkJobs, which normally lets events
 * run between jobs; a change that arrives meanwhile is queued by keepForLater and made later from
 * the event loop. The walking flag, jobsGeneration and the queue of kept changes hold this
 * together.
 */
#include "ingest/config/ConfigurationPrivate.h"

#include "core/settings/Settings.h"
#include "ingest/IngestLogging.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "rpc/storage/StorageServer.h"

#include <QtCore/QDataStream>

namespace Ingest {

namespace {

QPointer<Servers> serverSetOverride;
bool serverSetOverridden = false;

const Key maxOutputsKey = registerSettingsKey("max-outputs");
const Key tapePrefixKey = registerSettingsKey("tape-prefix");

// The stored output format: the stream form as bytes, read by the records' bounded reader. Missing
// gives false; a value that is neither the type nor its bytes gives false with a warning; bytes that
// do not read as a format give a default format with a warning.
bool storedOutputFormat(const QVariant& value, const QString& keyName, OutputFormat& format)
{
    if (!value.isValid())
        return false;
    if (value.userType() == qMetaTypeId<OutputFormat>()) {
        format = value.value<OutputFormat>();
        return true;
    }
    if (value.userType() != QMetaType::QByteArray) {
        qCWarning(lcConfig) << "restoreFromSettings: not an output format:" << keyName;
        return false;
    }
    QByteArray bytes = value.toByteArray();
    QDataStream in(&bytes, QIODevice::ReadOnly);
    OutputFormat read;
    in >> read;
    // Leftover bytes count as corrupt just as a short read does, so a value is taken only when it
    // is exactly one whole format.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        qCWarning(lcConfig) << "restoreFromSettings: corrupt output format:" << keyName;
        // True is returned with the default format, so the caller goes on and overwrites the
        // output's container and codec instead of skipping the entry.
        format = OutputFormat();
        return true;
    }
    format = read;
    return true;
}

} // namespace

namespace OutputSpaces {

QString defaultDirectory(const Quarn::MediaSpaceData& space, Wrapper container)
{
    return space.mediaFilesFolder(container);
}

bool allowsDirectory(const Quarn::MediaSpaceData& space, const QString& directory, Wrapper container)
{
    if (space.mediaFilesFolder(container).isEmpty())
        return true;
    return space.isMediaFilesFolder(directory, container);
}

UploadDestination destination(const Quarn::MediaSpaceData& space, const QString& directory)
{
    UploadDestination made;
    made.setMediaSpace(space);
    made.setDirectory(directory);
    return made;
}

} // namespace OutputSpaces

ConfigurationPrivate::ConfigurationPrivate(Configuration* q)
    : Channel::ConfigurationPrivate(q)
    , recordingJob(std::make_unique<Job>())
{
    // The count is held between two and four: a stored 1 gives 2, a stored 7 gives 4, and text
    // that is not a number reads as 0 and so gives 2.
    const int count = qBound(2, Settings::instance()->value(maxOutputsKey, 2).toInt(), 4);
    for (int index = 0; index < count; ++index) {
        auto entry = std::make_unique<OutputEntry>();
        // The index equals the position in the vector; updateOutputSpace relies on this when it
        // looks an entry up by index.
        entry->index = index;
        outputs.push_back(std::move(entry));
    }
    Job* job = recordingJob.get();
    connect(job, &Job::recordingStarted, this, &ConfigurationPrivate::onOutputRecordingStarted);
    connect(job, &Job::recordingFinalized, this, &ConfigurationPrivate::onOutputRecordingFinalized);
    connect(job, &Job::recordingTerminated, this, &ConfigurationPrivate::onOutputRecordingTerminated);
    connect(job, &Job::recordingFailed, this, &ConfigurationPrivate::onOutputRecordingFailed);
    connect(job, &Job::diskFillingUp, this, &ConfigurationPrivate::onOutputDiskSpaceRunningOut);
    connect(job, &Job::diskFilledUp, this, &ConfigurationPrivate::onOutputDiskSpaceRanOut);
    // This connection stays with the server set in force now, so an override has to be set before
    // the configuration is built.
    connect(&serverSet(), &Servers::serversChanged, this, &ConfigurationPrivate::onIngestServersChanged);
}

ConfigurationPrivate::~ConfigurationPrivate() = default;

Servers& ConfigurationPrivate::serverSet()
{
    // The QPointer turns null when the set it points to is destroyed, and the process-wide set
    // then takes over again.
    if (serverSetOverridden && serverSetOverride)
        return *serverSetOverride;
    return Servers::instance();
}

void ConfigurationPrivate::setServerSet(Servers* servers)
{
    serverSetOverride = servers;
    serverSetOverridden = servers != nullptr;
}

void ConfigurationPrivate::setSettingsGroup(Key group)
{
    settingsGroup = group;
}

// Outputs are numbered from zero: the settings of the first one lie under "output0" in the group,
// those of the second under "output1".
Key ConfigurationPrivate::outputKey(int index) const
{
    return Key::join(settingsGroup, registerSettingsKey(QStringLiteral("output%1").arg(index)));
}

Key ConfigurationPrivate::outputSettingKey(int index, const char* name) const
{
    return Key::join(outputKey(index), registerSettingsKey(name));
}

QVariant ConfigurationPrivate::outputSetting(int index, const char* name, const QVariant& defaultValue) const
{
    // Without a valid group even the caller's default is dropped: the result is an invalid
    // QVariant, which toInt reads as 0 and toString as empty text.
    if (!settingsGroup.isValid())
        return QVariant();
    return Settings::instance()->value(outputSettingKey(index, name), defaultValue);
}

void ConfigurationPrivate::setOutputSetting(int index, const char* name, const QVariant& value)
{
    if (settingsGroup.isValid())
        Settings::instance()->setValue(outputSettingKey(index, name), value);
}

// The directory is stored per output and per space name, so an output can have a different folder
// for each space it has used.
Key ConfigurationPrivate::spaceDirectoryKey(int index, const Quarn::MediaSpaceData& space) const
{
    return Key::join(Key::join(outputKey(index), registerSettingsKey(space.name())), registerSettingsKey("output-dir"));
}

// Works in two passes over the outputs. The first sets container, codec and space from the stored
// format; the second reads the remaining settings and needs the codec name from the first to
// decide on chunking.
void ConfigurationPrivate::restoreFromSettings()
{
    qCDebug(lcConfig).noquote() << "\n\nrestoreFromSettings:" << settingsGroup.name();
    if (!settingsGroup.isValid()) {
        qCWarning(lcConfig) << "restoreFromSettings: root key is invalid:" << settingsGroup.name();
        return;
    }
    for (const auto& entry : outputs) {
        const Key key = outputSettingKey(entry->index, "output-codec");
        OutputFormat format;
        if (!storedOutputFormat(Settings::instance()->value(key), key.name(), format))
            continue;
        entry->outputData.container = format.wrapper();
        entry->outputData.codec = format.displayName();
        // Container and codec have to be set before this call, which derives the default directory
        // from the container held in the output data.
        updateOutputSpace(format, entry->index);
    }
    for (const auto& entry : outputs) {
        JobOutputData& data = entry->outputData;
        if (configuration()->supportsChunking()) {
            data.chunkLengthSeconds = outputSetting(entry->index, "chunk-length-seconds", 300).toInt();
            // A codec with this text in its name is made to chunk, so its length may not be 0. A
            // stored 0 becomes 300 in the settings and in the output alike, which keeps the two in
            // step.
            if (data.codec.contains(QLatin1String("EWC"))) {
                setOutputSetting(entry->index, "is-chunking", true);
                if (data.chunkLengthSeconds == 0) {
                    setOutputSetting(entry->index, "chunk-length-seconds", 300);
                    data.chunkLengthSeconds = 300;
                }
            }
        }
        const QVariant audio = outputSetting(entry->index, "audio-channels");
        // Only a real bit array is accepted. A missing value and one of another type both end as
        // two channels switched on, the latter with a warning.
        if (audio.userType() == QMetaType::QBitArray) {
            data.audioChannels = audio.toBitArray();
        } else {
            if (audio.isValid())
                qCWarning(lcConfig) << "restoreFromSettings: not a set of audio channels:"
                                    << outputSettingKey(entry->index, "audio-channels").name();
            data.audioChannels = QBitArray(2, true);
        }
        const QVariant capture = outputSetting(entry->index, "data-channels");
        // A settings store that keeps text can hand a flag back as a string, so the exact words
        // "true" and "false" count too. Anything else, such as "1" or "True", is warned about and
        // read as false.
        const bool isFlag = capture.userType() == QMetaType::Bool
            || (capture.userType() == QMetaType::QString
                && (capture.toString() == QLatin1String("true") || capture.toString() == QLatin1String("false")));
        if (capture.isValid() && !isFlag)
            qCWarning(lcConfig) << "restoreFromSettings: not a flag:"
                                << outputSettingKey(entry->index, "data-channels").name();
        data.captureData = isFlag && capture.toBool();
    }
}

// Keeps the output on its space if the format allows it, and otherwise moves it to the first
// allowed space or leaves it without a location. The index must be that of an existing output,
// since at() throws for any other.
void ConfigurationPrivate::updateOutputSpace(const OutputFormat& format, int index)
{
    OutputEntry& entry = *outputs.at(size_t(index));
    JobOutputData& data = entry.outputData;
    // No destination is kept for this wrapper; the space in the entry itself is left as it was.
    if (format.wrapper() == Wrapper::Other) {
        data.locations.clear();
        return;
    }
    // The length is settled before the spaces are asked for. A missing value, a stored 0 and a
    // settings group that is not valid all read as 0 here and end as 300.
    if (format.requiresSpaceOption() && data.chunkLengthSeconds == 0) {
        data.chunkLengthSeconds = outputSetting(index, "chunk-length-seconds").toInt();
        if (data.chunkLengthSeconds == 0)
            data.chunkLengthSeconds = 300;
    }
    const QList<Quarn::MediaSpaceData> allowed
        = configuration()->mediaSpacesForFormat(configuration()->ingestMediaSpaces(), format);
    // Sets the entry's space, which mounting and unmounting use, together with the destination in
    // the output data, so that both name the same space.
    auto choose = [&](const Quarn::MediaSpaceData& space) {
        entry.mediaSpace = space;
        data.locations = {OutputSpaces::destination(space, OutputSpaces::defaultDirectory(space, data.container))};
    };
    if (data.locations.isEmpty()) {
        if (!allowed.isEmpty())
            choose(allowed.first());
        return;
    }
    // Only the first location decides whether the output may stay where it is.
    const QUuid current = data.locations.first().mediaSpaceId;
    for (const Quarn::MediaSpaceData& space : allowed) {
        // The space still suits the format, so the location stays untouched, including a directory
        // that differs from the default.
        if (space.uuid() == current && space.isValid())
            return;
    }
    qCDebug(lcConfig) << "change of codec requires changed of space";
    if (allowed.isEmpty())
        data.locations.clear();
    else
        choose(allowed.first());
}

// Matches the stored mountpoint name against the spaces the storage server lists at the moment,
// which is why it is run again when a connection comes up. An output with no stored name, or one
// not in the list, keeps the space it has.
void ConfigurationPrivate::restoreMediaSpaces()
{
    const QList<Quarn::MediaSpaceData> spaces = Storage::Server::instance().mediaSpaces();
    for (const auto& entry : outputs) {
        const QString name = outputSetting(entry->index, "mountpoint").toString();
        if (name.isEmpty())
            continue;
        for (const Quarn::MediaSpaceData& space : spaces) {
            if (space.name() != name)
                continue;
            entry->mediaSpace = space;
            QString directory = Settings::instance()->value(spaceDirectoryKey(entry->index, space)).toString();
            const Wrapper container = entry->outputData.container;
            // A stored folder that does not fit the space's structure for the present container,
            // for instance after a change of format, gives way to the default one.
            if (directory.isEmpty() || !OutputSpaces::allowsDirectory(space, directory, container))
                directory = OutputSpaces::defaultDirectory(space, container);
            entry->outputData.locations = {OutputSpaces::destination(space, directory)};
            break;
        }
    }
}

void ConfigurationPrivate::mountMediaSpaces()
{
    if (server && server->isConnected()) {
        for (const auto& entry : outputs)
            server->mount(entry->mediaSpace);
    }
    // The notices go out even when there was no connection and nothing was mounted.
    notifyChanged(Channel::Configuration::CAN_RECORD);
    notifyChanged(Channel::Configuration::MOUNT_POINT);
}

void ConfigurationPrivate::unmountMediaSpaces()
{
    if (server && server->isConnected()) {
        for (const auto& entry : outputs)
            server->unmount(entry->mediaSpace);
    }
    notifyChanged(Channel::Configuration::MOUNT_POINT);
}

void ConfigurationPrivate::fetchOutputFormats()
{
    if (server)
        server->allOutputFormats();
}

// Binds the channel's server if none is bound yet, so it can be called again after each change of
// the server set. The uuid is asked of the admin server only while it is unknown and is then kept,
// which lets later calls work without that connection.
void ConfigurationPrivate::restoreServer()
{
    if (server)
        return;
    Admin::Server& admin = adminServer();
    if (serverUuid.isNull() && admin.isConnected()) {
        serverUuid = admin.getServer(channelId);
        serverName = admin.getServerName(channelId);
    }
    if (serverUuid.isNull()) {
        qCWarning(lcConfig) << "restoreServer: can't get uuid of server for this channel:" << channelId;
        return;
    }
    Server* found = serverSet().server(serverUuid);
    if (!found) {
        qCWarning(lcConfig) << "restoreServer: no current server with id:" << serverUuid;
        return;
    }
    qCDebug(lcConfig) << "restoreServer: restored server for ingest configuration:" << found;
    // setServer also hands the server to the recording job, so it must not run while that job is
    // in progress.
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change server whilst recording";
        return;
    }
    // The connection is not waited for. The server is bound straight away, so code that uses it
    // still has to test isConnected.
    if (!found->isConnected()) {
        qCWarning(lcConfig) << "restoreFromSettings: server is not currently connected";
        found->connectToServer();
    }
    setServer(found);
}

// Replaces the bound server; null leaves the channel without one. The old server is disconnected
// first, so that its space changes no longer reach this object and binding the same server twice
// does not make the slot run twice.
void ConfigurationPrivate::setServer(Server* bound)
{
    if (server)
        disconnect(server, &Server::mediaSpacesChanged, this, &ConfigurationPrivate::onMediaSpacesChanged);
    server = bound;
    if (bound)
        connect(bound, &Server::mediaSpacesChanged, this, &ConfigurationPrivate::onMediaSpacesChanged);
    recordingJob->setServer(bound);
    setManagedServer(bound);
}

void ConfigurationPrivate::shutdown()
{
    qCDebug(lcConfig) << "ConfigurationPrivate::shutdown" << this;
    shutDown = true;
    // Signals of this object are blocked before the job is stopped, so that stopping it raises
    // none of them. A failed stop is only logged, and the channel is released either way.
    blockSignals(true);
    if (recordingJob->hasId() && recordingJob->isInProgress() && !recordingJob->stop())
        qCDebug(lcConfig) << "\tfailed to stop job on shutdown";
    releaseChannel();
}

// Like the other job getters below, this reads the first linked job alone. The list must not be
// empty, so hasJobs has to be true; an index past the job's outputs gives an empty result.
QBitArray ConfigurationPrivate::jobAudioChannels(int index) const
{
    const Job& first = *jobs.first();
    if (index >= first.outputCount())
        return QBitArray();
    return first.outputData(index).audioChannels.value_or(QBitArray());
}

Quarn::MediaSpaceData ConfigurationPrivate::jobMediaSpace(int index) const
{
    const Job& first = *jobs.first();
    if (index >= first.outputCount())
        return Quarn::MediaSpaceData();
    const JobOutputData& data = first.outputData(index);
    if (data.locations.isEmpty() || data.locations.first().mediaSpaceName.isEmpty())
        return Quarn::MediaSpaceData();
    // The space as the job names it; the full record when the storage server knows it.
    const UploadDestination& location = data.locations.first();
    // Matching by uuid still finds a space that was renamed after the job was made, and returns it
    // under its present name.
    for (const Quarn::MediaSpaceData& space : Storage::Server::instance().mediaSpaces()) {
        if (space.uuid() == location.mediaSpaceId)
            return space;
    }
    Quarn::MediaSpaceData named;
    named.setName(location.mediaSpaceName);
    return named;
}

QString ConfigurationPrivate::jobOutputDirectory(int index) const
{
    const Job& first = *jobs.first();
    if (index >= first.outputCount() || first.outputData(index).locations.isEmpty())
        return QString();
    return first.outputData(index).locations.first().directory;
}

OutputFormat ConfigurationPrivate::jobOutputFormat(int index) const
{
    const Job& first = *jobs.first();
    if (index >= first.outputCount())
        return OutputFormat();
    const JobOutputData& data = first.outputData(index);
    // A job holds only the container and the codec name, so the full format is looked up among
    // those available now.
    return findOutputFormat(int(data.container), data.codec);
}

// Compares both values again on each format returned, so the result does not depend on how
// strictly the list was filtered. Without an exact match it is a default format.
OutputFormat ConfigurationPrivate::findOutputFormat(int container, const QString& codec) const
{
    const QList<OutputFormat> formats = configuration()->availableOutputFormats({}, container, codec);
    for (const OutputFormat& format : formats) {
        if (format.displayName() == codec && int(format.wrapper()) == container)
            return format;
    }
    return OutputFormat();
}

ConfigurationPrivate::Walk ConfigurationPrivate::walkJobs(const std::function<void(int, Job&)>& step,
                                                          QEventLoop::ProcessEventsFlags events)
{
    if (walking) {
        qCWarning(lcConfig) << "ConfigurationPrivate::walkJobs: a change is already being pushed to the jobs";
        return Walk::Busy;
    }
    const QList<JobPtr> walked = jobs;
    // Comparing the generation rather than the list also notices a replacement by a list that
    // holds the same jobs.
    const quint64 generation = jobsGeneration;
    QPointer<ConfigurationPrivate> alive(this);
    walking = true;
    Walk ended = Walk::Completed;
    for (int index = 0; index < walked.size(); ++index) {
        // The copy holds each job for its step, whatever the events below do to the list.
        JobPtr job = walked.at(index);
        step(index, *job);
        if (!walkQuietly)
            QCoreApplication::processEvents(events);
        // An event handler may have deleted this object. The pointer is a local, so it can still
        // be asked, but no member may be touched any more, not even to clear the walking flag.
        if (!alive)
            return Walk::Destroyed;
        // The job at this index has already had its step. If the first of three jobs is followed
        // by a replacement, the warning says 1 of 3 and the other two are left as they were. A
        // replacement after the last job is reported as Replaced too.
        if (jobsGeneration != generation) {
            qCWarning(lcConfig) << "ConfigurationPrivate::walkJobs: the linked jobs changed; stopped after" << index + 1
                                << "of" << walked.size();
            ended = Walk::Replaced;
            break;
        }
    }
    walking = false;
    // Posted, so that what came meanwhile follows the rest of this walk's setter.
    if (!keptChanges.empty())
        scheduleKeptChanges();
    return ended;
}

// While a walk runs, a change to linked jobs is kept. Otherwise it goes ahead if it is itself the
// kept change being made, or if none are waiting. Example: B and C are kept during the walk for A;
// D, arriving after that walk but before B is made, finds the queue filled and lines up behind C,
// so the order of arrival holds.
bool ConfigurationPrivate::keepForLater(std::function<void()> change)
{
    // A change to the channel's own outputs walks nothing and waits for nothing: those kept are all for jobs.
    if (jobs.isEmpty() || (!walking && (makingKeptChange || keptChanges.empty())))
        return false;
    qCDebug(lcConfig) << "keepForLater: a change waits for the one being pushed to the jobs";
    keptChanges.push_back({jobs, std::move(change)});
    // During a walk this is left to walkJobs, which schedules whatever is waiting when it ends.
    if (!walking)
        scheduleKeptChanges();
    return true;
}

// The flag allows one pending call at a time, however many changes are kept. Because this object
// is the context of the queued call, Qt drops the call if the object is destroyed first.
void ConfigurationPrivate::scheduleKeptChanges()
{
    if (keptChangesScheduled)
        return;
    keptChangesScheduled = true;
    QMetaObject::invokeMethod(this, &ConfigurationPrivate::makeKeptChanges, Qt::QueuedConnection);
}

// Makes the waiting changes in order of arrival. It can be entered again from the events that a
// change's own walk lets run; that inner call finds the flags set and makes nothing, and the outer
// loop carries on with the rest.
void ConfigurationPrivate::makeKeptChanges()
{
    // Cleared before any change is made, so that a walk ending inside the loop can schedule a new
    // call.
    keptChangesScheduled = false;
    QPointer<ConfigurationPrivate> alive(this);
    // A walk under way schedules the rest again when it ends.
    while (!keptChanges.empty() && !walking && !makingKeptChange) {
        // Taken off the queue before it runs, since the change may let in events that append to
        // the queue.
        KeptChange next = std::move(keptChanges.front());
        keptChanges.pop_front();
        // A change made for jobs since unlinked still goes to them (the selection a field was typed for),
        // in one go, and the current ones come back unless they were replaced meanwhile.
        const bool relinked = next.jobs != jobs;
        const QList<JobPtr> current = jobs;
        // Remembered so that the check after the change can tell whether the linked jobs were
        // replaced while it ran.
        const quint64 currentGeneration = jobsGeneration;
        if (relinked) {
            jobs = next.jobs;
            walkQuietly = true;
        }
        // Lets the change through when its setter calls keepForLater again; with others still
        // waiting it would otherwise go to the back of the queue and never get made.
        makingKeptChange = true;
        next.change();
        // The change may have let events run that destroyed this object, so the flags are not
        // reset in that case.
        if (!alive)
            return;
        makingKeptChange = false;
        if (relinked) {
            walkQuietly = false;
            // A raised generation means the list was replaced on purpose during the change, and
            // putting the earlier one back would undo that.
            if (jobsGeneration == currentGeneration)
                jobs = current;
        }
    }
}

void ConfigurationPrivate::onAdminServerChanged(bool b)
{
    // Losing the admin server announces nothing, and neither does gaining it while the ingest
    // server is unbound or not connected.
    if (!b || !server || !server->isConnected())
        return;
    notifyChanged(Channel::Configuration::INGEST_SOURCE);
    notifyChanged(Channel::Configuration::CROP);
    notifyChanged(Channel::Configuration::OUTPUT_FORMAT);
    notifyChanged(Channel::Configuration::CAN_RECORD);
}

void ConfigurationPrivate::onTrelmServerChanged(bool b)
{
    // When the connection is lost, the spaces stay as they were last restored.
    if (b)
        restoreMediaSpaces();
}

void ConfigurationPrivate::onManagedServerConnectionChanged(bool b)
{
    // The kinds refine this; the common part follows the connection.
    if (b) {
        fetchOutputFormats();
        // Restoring comes before mounting, because mounting takes the space held in each output
        // entry.
        restoreMediaSpaces();
        mountMediaSpaces();
    }
    notifyChanged(Channel::Configuration::SERVER_CONNECTION);
}

void ConfigurationPrivate::onIngestServersChanged()
{
    qCDebug(lcConfig) << "onIngestServersChanged";
    if (server)
        return;
    restoreServer();
    // A server that was already connected when it was bound has its connection change behind it,
    // so the handler is called directly to fetch formats and mount the spaces.
    if (server && server->isConnected())
        onManagedServerConnectionChanged(true);
}

void ConfigurationPrivate::onOutputRecordingStarted(QString filepath, Media::Timecode startTime)
{
    // A start reported while the job has no id is dropped, which keeps takeStart null when nothing
    // is being recorded.
    if (!recordingJob->hasId()) {
        qCWarning(lcConfig) << "ConfigurationPrivate::onOutputRecordingStarted::notified of recording started even "
                               "though current job is invalid";
        return;
    }
    qCDebug(lcConfig).noquote() << "\n\n >>> Record started:" << filepath << startTime;
    takeStart = startTime;
    notifyChanged(Channel::Configuration::CONTROL_STATE);
    qCDebug(lcConfig).noquote() << "\n\n <<< Record started\n";
}

// Only logged: the job and takeStart are cleared when the recording terminates, not when a file is
// finalized.
void ConfigurationPrivate::onOutputRecordingFinalized(QString filepath, Media::Timecode endTime)
{
    qCDebug(lcConfig).noquote() << "\n\n >>> Record finalized:" << filepath << endTime;
    qCDebug(lcConfig).noquote() << "\n\n <<< Record finalized\n";
}

void ConfigurationPrivate::onOutputRecordingTerminated(QString)
{
    qCDebug(lcConfig).noquote() << "\n\n >>> Record terminated";
    qCDebug(lcConfig) << "All recording is finished";
    // Job and start time are cleared before the notices below, so that whoever reads the state in
    // answer to them no longer finds the old recording.
    recordingJob->reset();
    takeStart = Media::Timecode();
    // The recording that ended had the counter's number: the next one takes the next.
    if (advanceOutputCounters())
        notifyChanged(Channel::Configuration::METADATA);
    notifyChanged(Channel::Configuration::CONTROL_STATE);
    // A channel that is no longer active has no further use for its spaces once the recording has
    // ended, so they are unmounted and the channel is released here.
    if (!active) {
        if (server && server->isConnected()) {
            for (const auto& entry : outputs)
                server->unmount(entry->mediaSpace);
        }
        notifyChanged(Channel::Configuration::MOUNT_POINT);
        releaseChannel();
    }
    qCDebug(lcConfig).noquote() << "\n\n <<< Record terminated\n";
}

// Passes the error on as text, with the file path only if there is one. The job is not reset here;
// that happens on termination.
void ConfigurationPrivate::onOutputRecordingFailed(QString filepath, QString msg)
{
    qCDebug(lcConfig).noquote() << "\n\n >>> Record failed:" << filepath << msg;
    const QString text = filepath.isEmpty() ? QObject::tr("Server error: %1").arg(msg)
                                            : QObject::tr("Server error: %1 - %2").arg(filepath, msg);
    emit configuration()->recordingFailed(text);
}

void ConfigurationPrivate::onOutputDiskSpaceRunningOut(QString name, int frames)
{
    qCDebug(lcConfig).noquote() << "\n\n >>> DiskSpace Running out:" << name;
    if (server) {
        // The notice carries only a name while the request takes the full record, hence the
        // search. An unknown name skips the request, but the notices below still go out.
        for (const Quarn::MediaSpaceData& space : Storage::Server::instance().mediaSpaces()) {
            if (space.name() == name) {
                server->getMountDiskInfo(space, 1);
                break;
            }
        }
    }
    notifyChanged(Channel::Configuration::MOUNT_POINT);
    emit configuration()->diskFillingUp(name, frames);
}

void ConfigurationPrivate::onOutputDiskSpaceRanOut(QString name, Media::Timecode time)
{
    qCDebug(lcConfig).noquote() << "\n\n >>> DiskSpace Ran out:" << name << "at" << time;
    emit configuration()->diskFilledUp(name);
}

void ConfigurationPrivate::onSourceCountChanged()
{
    notifyChanged(Channel::Configuration::INGEST_SOURCE);
}

// Follows the bound server alone, since setServer moves the connection whenever the server
// changes.
void ConfigurationPrivate::onMediaSpacesChanged()
{
    notifyChanged(Channel::Configuration::CAN_RECORD);
    notifyChanged(Channel::Configuration::MOUNT_POINT);
}

} // namespace Ingest
