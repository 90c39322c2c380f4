/*
 * Keeps a capture channel's sources, device inputs and output channels in line with the ingest
 * server it is bound to. CaptureConfiguration is the public face and reaches its state through
 * capturePart(); CaptureConfigurationPrivate reacts to the server's signals. Binding a server
 * connects those signals, and a connection then refreshes the sources, prunes the device inputs
 * and starts the timer for restoring a job. Activation acquires the channel and mounts the media
 * spaces; release gives the channel back but can leave the sources with a recording job. Changes
 * are announced through notifyChanged().
 */
#include "ingest/capture/CaptureConfiguration.h"

#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfigurationPrivate.h"
#include "ingest/config/ChannelCodecs.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/session/AdminSession.h"

namespace Ingest {

CaptureConfigurationPrivate::CaptureConfigurationPrivate(CaptureConfiguration* q, int channelId)
    : ConfigurationPrivate(q)
    , input(channelId)
{
    // One timeout per start: a connection starts the timer, while a disconnection or shutdown()
    // stops it.
    restoreJobTimer.setSingleShot(true);
    connect(recordingJob.get(), &Job::changed, this, &CaptureConfigurationPrivate::onJobChanged);
    connect(&restoreJobTimer, &QTimer::timeout, this, &CaptureConfigurationPrivate::onRestoreJobTimeout);
}

CaptureConfigurationPrivate::~CaptureConfigurationPrivate() = default;

// Offers the server's sources that the admin server also lists for this channel, matched by device
// name and number, with the admin's label as the custom name. A source without a match is left
// out, and without a server the list is empty. The inner loop does not stop at a match, so a
// source listed under two labels appears once for each.
QList<Source> CaptureConfigurationPrivate::availableSources()
{
    QList<Source> result;
    if (!server)
        return result;
    const QList<Source> offered = server->sources();
    const QList<iadmin::Source> allowed = adminServer().getUserInputs(channelId);
    for (const Source& source : offered) {
        for (const iadmin::Source& userInput : allowed) {
            if (userInput.deviceName != source.deviceName() || userInput.number != source.number())
                continue;
            Source named = source;
            named.setCustomName(userInput.label);
            result.append(named);
        }
    }
    Source::sortSources(result);
    return result;
}

// Keeps the stored inputs whose id and name both match an enabled one, in their stored order. A
// stored input with id 4 and name "A" is dropped when the router now offers id 4 as "B".
void CaptureConfigurationPrivate::keepEnabledDeviceInputs(const QList<DeviceControl::DeviceInput>& enabled)
{
    // An unreachable router offers nothing: the stored inputs survive it.
    if (enabled.isEmpty())
        return;
    QList<DeviceControl::DeviceInput> kept;
    for (const DeviceControl::DeviceInput& current : deviceInputs.deviceInputs()) {
        for (const DeviceControl::DeviceInput& offered : enabled) {
            if (offered.id == current.id && offered.name == current.name) {
                kept.append(current);
                break;
            }
        }
    }
    deviceInputs.setDeviceInputs(kept);
}

// Sets each device input to the one the router currently feeds to its source. Sources and inputs
// are paired by index, so lists of different lengths change nothing. With two sources whose
// outputs resolve to 12 and -1, entry 0 becomes the enabled input with id 12 and entry 1 stays as
// it was.
void CaptureConfigurationPrivate::syncDeviceInputs()
{
    const QList<DeviceControl::DeviceInput> enabled = enabledDevicesInputs();
    if (enabled.isEmpty())
        return;
    const QList<Source> sources = input.sources();
    QList<DeviceControl::DeviceInput> inputs = deviceInputs.deviceInputs();
    if (sources.size() != inputs.size())
        return;
    for (int i = 0; i < sources.size(); ++i) {
        const int routed = routerInputId(sources.at(i).routerOutput());
        if (routed == -1)
            continue;
        // An id that is not among the enabled inputs also leaves the entry unchanged.
        for (const DeviceControl::DeviceInput& offered : enabled) {
            if (offered.id == routed) {
                inputs[i] = offered;
                break;
            }
        }
    }
    deviceInputs.setDeviceInputs(inputs);
}

// Cuts the enabled audio and data channels of each output down to what the current source carries.
// It only clears: a channel that a new source adds is not switched on here.
void CaptureConfigurationPrivate::updateEnabledChannels()
{
    const Source current = input.currentSource();
    // Without a valid source the outputs keep their choices, rather than being measured against a
    // source that is not there.
    if (!current.isValid())
        return;
    const QBitArray available = current.audioChannels();
    const bool data = current.sourceFlag();
    Configuration* q = configuration();
    for (const auto& entry : outputs) {
        const int n = entry->index;
        const QBitArray enabled = q->outputAudioChannels(n);
        // The longer of the two lengths; a bit missing from the shorter counts as 0.
        QBitArray kept(qMax(available.size(), enabled.size()));
        // With bit 0 on the left, available 1100 and enabled 101010 give kept 100000. The bits
        // past the shorter length keep their initial 0.
        for (int bit = 0; bit < qMin(available.size(), enabled.size()); ++bit)
            kept.setBit(bit, available.testBit(bit) && enabled.testBit(bit));
        // Lengths count in this comparison: enabled 11 against available 1111 gives kept 1100,
        // which differs and is written back although no channel was cleared.
        if (kept != enabled) {
            qCDebug(lcConfig) << "updating enabled audio channels from:" << enabled << "to" << kept;
            q->setOutputAudioChannels(kept, n, true);
        }
        const bool capture = q->outputDataChannels(n);
        // True only when the output records data and the source has none, so the setter below is
        // then given false.
        if (capture != (capture && data)) {
            qCDebug(lcConfig) << "updating enabled data channels from:" << capture << "to" << (capture && data);
            q->setOutputDataChannels(capture && data, n);
        }
    }
}

// The base restores its part first, even when the settings group turns out to be invalid; the
// sources and device inputs are read only with a valid group.
void CaptureConfigurationPrivate::restoreFromSettings()
{
    ConfigurationPrivate::restoreFromSettings();
    if (!settingsGroup.isValid()) {
        qCWarning(lcConfig) << "restoreFromSettings: root key is invalid:" << settingsGroup.name();
        return;
    }
    input.restoreSources({});
    deviceInputs.restoreDeviceInputs();
    notifyChanged(Channel::Configuration::INGEST_SOURCE);
    notifyChanged(Channel::Configuration::DEVICE_INPUT);
    notifyChanged(Channel::Configuration::CROP);
}

// Moves the signal connections from the old server to the new one; null just unbinds. The
// disconnects rely on the server member still naming the old server, so the base call that
// replaces it has to stay last.
void CaptureConfigurationPrivate::setServer(Server* bound)
{
    qCDebug(lcConfig) << "Ingest::CaptureConfigurationPrivate::setServer: " << bound;
    if (server) {
        disconnect(server, &Server::sourceChanged, this, &CaptureConfigurationPrivate::onServerSourcesChanged);
        disconnect(server, &Server::jobCreated, this, &CaptureConfigurationPrivate::onServerJobCreated);
    }
    if (bound) {
        connect(bound, &Server::sourceChanged, this, &CaptureConfigurationPrivate::onServerSourcesChanged);
        connect(bound, &Server::jobCreated, this, &CaptureConfigurationPrivate::onServerJobCreated);
    }
    input.setServer(bound);
    // The base keeps the server, follows its media spaces and connection, and announces SERVER.
    ConfigurationPrivate::setServer(bound);
}

void CaptureConfigurationPrivate::shutdown()
{
    qCDebug(lcConfig) << "CaptureConfigurationPrivate::shutdown" << this;
    shutDown = true;
    restoreJobTimer.stop();
    // From here on this object emits no signals, so the releases below are not announced through
    // it.
    blockSignals(true);
    // A recording under way goes on after this client exits and a restarted client links to it again:
    // its sources stay acquired. Without one they are let go.
    if (recordingJob->hasId() && (recordingJob->isPending() || recordingJob->isInProgress()))
        qCDebug(lcConfig) << "CaptureConfigurationPrivate::shutdown: keeping the sources of the running recording";
    else
        releaseSources();
    // The channel is released in both cases; only the sources can stay behind with a recording.
    releaseChannel();
}

// Reads the state from the server itself instead of the argument, so a null server counts as
// disconnected. The recording job is reset on both paths, and after a connection the timer leads
// on to onRestoreJobTimeout().
void CaptureConfigurationPrivate::onManagedServerConnectionChanged(bool)
{
    qCDebug(lcConfig) << "onManagedServerConnectionChanged:" << this
                      << (server ? server->address().toString() : QString());
    if (server && server->isConnected()) {
        recordingJob->reset();
        qCDebug(lcConfig) << "connected";
        input.refreshSources(availableSources());
        keepEnabledDeviceInputs(enabledDevicesInputs());
        fetchOutputFormats();
        // An active configuration has to take its channel and media spaces again here, because
        // setActive(true) returns early when already active.
        if (active) {
            acquireChannel();
            restoreMediaSpaces();
            mountMediaSpaces();
        }
        notifyChanged(Channel::Configuration::INGEST_SOURCE);
        notifyChanged(Channel::Configuration::DEVICE_INPUT);
        notifyChanged(Channel::Configuration::CROP);
        // Starting a running timer restarts it, so connections in quick succession lead to one
        // timeout, counted from the last.
        restoreJobTimer.start(restoreJobIntervalMs);
    } else {
        qCDebug(lcConfig) << "onManagedServerConnectionChanged disconnected";
        restoreJobTimer.stop();
        input.reset();
        recordingJob->reset();
    }
    // Announced last on both paths, so listeners find the sources already refreshed or reset.
    notifyChanged(Channel::Configuration::SERVER_CONNECTION);
}

void CaptureConfigurationPrivate::onServerSourcesChanged(QUuid id)
{
    qCDebug(lcConfig) << "Ingest source changed" << id;
    // Read before the refresh, which can change it, so that CONTROL_STATE is announced only for a
    // real difference.
    const bool hadVtrControl = input.hasVtrControl();
    input.refreshSources(availableSources());
    if (input.hasVtrControl() != hadVtrControl)
        notifyChanged(Channel::Configuration::CONTROL_STATE);
    // Has to follow the refresh, as it measures the outputs against the current source.
    updateEnabledChannels();
    notifyChanged(Channel::Configuration::INGEST_SOURCE);
}

CaptureConfiguration::CaptureConfiguration(int channelId, int channelNumber, QObject* parent)
    : Configuration(new CaptureConfigurationPrivate(this, channelId), channelId, channelNumber, parent)
{
    CaptureConfigurationPrivate* d = capturePart();
    // The settings key is built from the channel id, not the channel number: id 3 gives
    // "ingest/3". Both groups must be set before restoreFromSettings(), which reads the sources
    // and device inputs.
    const Key group = registerSettingsKey(QStringLiteral("ingest/%1").arg(channelId));
    d->input.setSettingsGroup(group);
    d->deviceInputs.setSettingsGroup(group);
    d->restoreFromSettings();
}

CaptureConfiguration::~CaptureConfiguration() = default;

CaptureConfigurationPrivate* CaptureConfiguration::capturePart() const
{
    // The unchecked cast holds because the constructor hands the base a
    // CaptureConfigurationPrivate.
    return static_cast<CaptureConfigurationPrivate*>(priv());
}

// Takes or gives up the channel; setting the current state again does nothing. The active flag is
// set after the acquiring steps and cleared before the releasing ones, so code reached from either
// sees the configuration as inactive.
void CaptureConfiguration::setActive(bool on)
{
    CaptureConfigurationPrivate* d = capturePart();
    if (on == d->active)
        return;
    if (on) {
        d->acquireChannel();
        d->restoreMediaSpaces();
        d->input.setAcquired(true);
        d->mountMediaSpaces();
        d->active = true;
    } else {
        d->active = false;
        Job& job = *d->recordingJob;
        // With stopOnRelease, a job in progress is stopped and the sources are not released here;
        // otherwise they go at once. Without it, sources and media spaces are released only when
        // the job has no id, so a known job keeps them. The channel itself is released in every
        // case.
        if (d->stopOnRelease) {
            if (!job.isInProgress()) {
                d->input.setAcquired(false);
                d->unmountMediaSpaces();
            } else {
                d->stopRecordingJob();
            }
        } else if (!job.hasId()) {
            d->input.setAcquired(false);
            d->unmountMediaSpaces();
        }
        d->releaseChannel();
    }
    d->notifyChanged(ACTIVE);
}

QBitArray CaptureConfiguration::audioChannels()
{
    return capturePart()->input.currentSource().audioChannels();
}

int CaptureConfiguration::dataChannelCount()
{
    return capturePart()->input.currentSource().sourceFlag() ? 1 : 0;
}

// An empty source list stands for the configuration's own sources. The server's formats for those
// sources lose the two flagged kinds and are then narrowed to what this channel allows.
QList<OutputFormat> CaptureConfiguration::availableOutputFormats(const QList<Source>& sources, int, const QString&)
{
    Server* bound = server();
    if (!bound)
        return {};
    const QList<Source> used = sources.isEmpty() ? capturePart()->input.sources() : sources;
    QList<QUuid> ids;
    for (const Source& source : used)
        ids.append(source.uuid());
    const QList<OutputFormat> offered = bound->outputFormats(ids);
    if (offered.isEmpty())
        return {};
    QList<OutputFormat> candidates;
    for (const OutputFormat& format : offered)
        // The record names the withheld flag "excluded from file ingest" and the follows-source flag "audio only".
        if (!format.isExcludedFromFileIngest() && !format.isAudioOnly())
            candidates.append(format);
    return channelAllowedFormats(candidates, channelId());
}

// Checks each entry, since a list that is not empty can still hold only invalid sources.
bool CaptureConfiguration::hasSource()
{
    for (const Source& source : capturePart()->input.sources())
        if (source.isValid())
            return true;
    return false;
}

// Gives one format per source in the same order, invalid sources included, so indexes match
// sources().
QList<Media::FrameFormat> CaptureConfiguration::frameFormats()
{
    QList<Media::FrameFormat> formats;
    for (const Source& source : capturePart()->input.sources())
        formats.append(source.format());
    return formats;
}

Source CaptureConfiguration::source() const
{
    return capturePart()->input.currentSource();
}

QUuid CaptureConfiguration::sourceId() const
{
    return source().uuid();
}

void CaptureConfiguration::setSource(const Source& source)
{
    // Only the id is compared, so a source with the same id but other details is ignored.
    if (source.uuid() == sourceId())
        return;
    capturePart()->input.setCurrentInputSource(source);
    capturePart()->notifyChanged(INGEST_SOURCE);
}

QList<Source> CaptureConfiguration::sources() const
{
    return capturePart()->input.sources();
}

void CaptureConfiguration::setSources(const QList<Source>& sources)
{
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change formats whilst recording";
        return;
    }
    CaptureConfigurationPrivate* d = capturePart();
    d->input.setSources(sources);
    // The clip name is applied after the new sources are in place; METADATA is announced only when
    // applyClipName() returns true, CAN_RECORD after every accepted change.
    if (d->applyClipName())
        d->notifyChanged(METADATA);
    d->notifyChanged(CAN_RECORD);
}

QList<Source> CaptureConfiguration::availableSources()
{
    return capturePart()->availableSources();
}

bool CaptureConfiguration::hasVtrControl() const
{
    return capturePart()->input.hasVtrControl();
}

QList<DeviceControl::DeviceInput> CaptureConfiguration::deviceInputs() const
{
    return capturePart()->deviceInputs.deviceInputs();
}

void CaptureConfiguration::setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs)
{
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change formats whilst recording";
        return;
    }
    capturePart()->deviceInputs.setDeviceInputs(inputs);
}

QList<DeviceControl::DeviceInput> CaptureConfiguration::enabledDevicesInputs()
{
    return capturePart()->enabledDevicesInputs();
}

int CaptureConfiguration::routerInputId(int output)
{
    return capturePart()->routerInputId(output);
}

bool CaptureConfiguration::setCrosspoint(int index)
{
    return capturePart()->setCrosspoint(index);
}

void CaptureConfiguration::syncDeviceInputs()
{
    capturePart()->syncDeviceInputs();
}

// Stores the choice without acting on it; setActive(false) reads it at release, so it must be set
// before then.
void CaptureConfiguration::setStopOnRelease(bool stop)
{
    capturePart()->stopOnRelease = stop;
}

} // namespace Ingest
