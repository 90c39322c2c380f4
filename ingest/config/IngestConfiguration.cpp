#include "ingest/config/IngestConfiguration.h"

#include "assets/custom/CustomConfiguration.h"
#include "core/settings/Settings.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "rpc/storage/StorageServer.h"

#include <QtCore/QDataStream>

namespace Ingest {

namespace {

const Key allowDualHdKey = registerSettingsKey("allow-dual-hd");
const Key ignoreEwcFilterKey = registerSettingsKey("ignore-ewc-filter");
const Key tapePrefixSettingKey = registerSettingsKey("tape-prefix");
constexpr int defaultChunkSeconds = 300;
constexpr quint64 minimumFreeBytes = 1073741824;
constexpr int maximumPercentUsed = 98;
// Mount type of the system's own shared storage.
constexpr int corvanelStorage = 1;
// Structure types.
constexpr int avidMxfStructure = 1;
constexpr int universalStructure = 4;
constexpr int avidStyleStructure = 5;
constexpr int avidIsisStructure = 8;

QString cropText(const QRect& rect)
{
    if (rect.isNull() || !rect.isValid())
        return QString();
    return QStringLiteral("%1, %2, %3, %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height());
}

QRect cropFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    const QRect rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return rect.isValid() ? rect : QRect();
}

QByteArray formatBytes(const OutputFormat& format)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << format;
    return bytes;
}

// Pushes a job changed locally; a failed push puts its record back.
bool storeJob(Job& job, const JobRecord& before)
{
    if (job.setJobData())
        return true;
    job.discardChanges(before);
    return false;
}

bool takesIngest(const Quarn::MediaSpaceData& space)
{
    return !space.isArchive() && space.isOnlineStorage();
}

} // namespace

Configuration::Configuration(ConfigurationPrivate* d, int channelId, int channelNumber, QObject* parent)
    : Channel::Configuration(d, channelId, channelNumber, parent)
{
    Admin::Server& admin = Channel::ConfigurationPrivate::adminServer();
    if (admin.isConnected()) {
        d->serverUuid = admin.getServer(channelId);
        d->serverName = admin.getServerName(channelId);
    }
    qCDebug(lcConfig) << "Configuration CTOR" << channelId << d->serverUuid;
    d->setSettingsGroup(registerSettingsKey(QStringLiteral("ingest/%1").arg(channelId)));
    const QString prefix = setting(tapePrefixSettingKey, QString()).toString();
    if (!prefix.isEmpty())
        d->setOutputMetaData(QStringLiteral("tape"), prefix, false);
}

Configuration::~Configuration() = default;

ConfigurationPrivate* Configuration::priv() const
{
    return static_cast<ConfigurationPrivate*>(implementation());
}

bool Configuration::isRecording() const
{
    return priv()->isRecording();
}

void Configuration::shutdown()
{
    priv()->shutdown();
}

void Configuration::updateClipName(const QList<StringToken>& tokens)
{
    priv()->setClipNameTokens(tokens);
}

bool Configuration::allowDualHD()
{
    return Settings::instance()->value(allowDualHdKey, true).toBool();
}

int Configuration::currentCaptureId()
{
    return priv()->recordingJob->captureId();
}

Server* Configuration::server() const
{
    return priv()->server;
}

bool Configuration::isRecordingPending() const
{
    return priv()->recordingJob->isPending();
}

int Configuration::outputCount() const
{
    return int(priv()->outputs.size());
}

QVariant Configuration::setting(Key key, const QVariant& defaultValue) const
{
    if (!priv()->settingsGroup.isValid())
        return QVariant();
    return Settings::instance()->value(Key::join(priv()->settingsGroup, key), defaultValue);
}

void Configuration::setSetting(Key key, const QVariant& value)
{
    if (priv()->settingsGroup.isValid())
        Settings::instance()->setValue(Key::join(priv()->settingsGroup, key), value);
}

void Configuration::setConfigurationJobs(const QList<JobPtr>& jobs)
{
    ConfigurationPrivate* d = priv();
    if (jobs != d->jobs) {
        d->jobs = jobs;
        ++d->jobsGeneration;
    }
    qCDebug(lcConfig) << "setConfigurationJobs:" << jobs.size();
    d->notifyChanged(INGEST_SOURCE);
    d->notifyChanged(CROP);
    d->notifyChanged(OUTPUT_FORMAT);
    d->notifyChanged(MOUNT_POINT);
    d->notifyChanged(JOBS);
}

QList<JobPtr> Configuration::configurationJobs() const
{
    return priv()->jobs;
}

OutputFormat Configuration::outputFormat(int output) const
{
    ConfigurationPrivate* d = priv();
    if (output < 0 || output >= outputCount())
        return OutputFormat();
    if (d->hasJobs())
        return d->jobOutputFormat(output);
    const JobOutputData& data = d->outputs.at(size_t(output))->outputData;
    return d->findOutputFormat(int(data.container), data.codec);
}

bool Configuration::hasOutputFormat(int output) const
{
    return outputFormat(output).isValid();
}

Quarn::MediaSpaceData Configuration::mediaSpace(int output) const
{
    if (output < 0 || output >= outputCount())
        return Quarn::MediaSpaceData();
    if (priv()->hasJobs())
        return priv()->jobMediaSpace(output);
    return priv()->outputs.at(size_t(output))->mediaSpace;
}

QString Configuration::outputDirectory(const Quarn::MediaSpaceData& space, int output) const
{
    ConfigurationPrivate* d = priv();
    if (output < 0 || output >= outputCount())
        return QString();
    const Wrapper container = d->outputs.at(size_t(output))->outputData.container;
    QString directory = d->hasJobs() ? d->jobOutputDirectory(output)
                                     : Settings::instance()->value(d->spaceDirectoryKey(output, space)).toString();
    if (directory.isEmpty() || !OutputSpaces::allowsDirectory(space, directory, container))
        directory = OutputSpaces::defaultDirectory(space, container);
    qCDebug(lcConfig) << "outputDirestory return dir" << directory;
    return directory;
}

bool Configuration::isChunkingEnabled(int output) const
{
    if (priv()->hasJobs())
        return priv()->jobs.first()->outputData(output).chunkLengthSeconds != 0;
    return priv()->outputSetting(output, "is-chunking", false).toBool();
}

int Configuration::chunkLength(int output) const
{
    if (output < 0 || output >= outputCount())
        return 0;
    if (priv()->hasJobs())
        return priv()->jobs.first()->outputData(output).chunkLengthSeconds;
    return priv()->outputs.at(size_t(output))->outputData.chunkLengthSeconds;
}

QRect Configuration::cropCoordinates(int output) const
{
    if (priv()->hasJobs()) {
        const JobOutputData& data = priv()->jobs.first()->outputData(output);
        return data.croppingRect.value_or(QRect());
    }
    return cropFromText(priv()->outputSetting(output, "cropping-rect", QString()).toString());
}

QBitArray Configuration::outputAudioChannels(int output) const
{
    if (output < 0 || output >= outputCount())
        return QBitArray();
    if (priv()->hasJobs())
        return priv()->jobAudioChannels(output);
    return priv()->outputs.at(size_t(output))->outputData.audioChannels.value_or(QBitArray());
}

bool Configuration::outputDataChannels(int output) const
{
    if (output < 0 || output >= outputCount())
        return false;
    return priv()->outputs.at(size_t(output))->outputData.captureData.value_or(false);
}

void Configuration::setChunkLength(int seconds, int output)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, seconds, output] { setChunkLength(seconds, output); }))
        return;
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change output option whilst recording";
        return;
    }
    if (!supportsChunking()) {
        qCWarning(lcConfig) << "Configuration::setChunkLength - chunking not supported";
        return;
    }
    d->setOutputSetting(output, "chunk-length-seconds", seconds);
    if (seconds == 0)
        d->setOutputSetting(output, "is-chunking", false);
    if (!d->hasJobs()) {
        d->outputs.at(size_t(output))->outputData.chunkLengthSeconds = seconds;
        return;
    }
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int index, Job& job) {
        emit updatingConfiguration(index, size);
        const Ingest::JobRecord before = job.jobData();
        if (output < job.outputCount() && job.setChunkLength(seconds, output)) {
            emit updatingConfiguration(index + 1, size);
            storeJob(job, before);
        }
    });
    if (walk != ConfigurationPrivate::Walk::Destroyed)
        emit updatingConfiguration(size, size);
}

void Configuration::setChunkingEnabled(bool enabled, int output)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, enabled, output] { setChunkingEnabled(enabled, output); }))
        return;
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change output option whilst recording";
        return;
    }
    if (!supportsChunking()) {
        qCWarning(lcConfig) << "Configuration::setChunkingEnabled - chunking not supported";
        return;
    }
    d->setOutputSetting(output, "is-chunking", enabled);
    int length = 0;
    if (enabled) {
        length = d->outputSetting(output, "chunk-length-seconds").toInt();
        if (length == 0)
            length = defaultChunkSeconds;
    }
    if (!d->hasJobs()) {
        d->outputs.at(size_t(output))->outputData.chunkLengthSeconds = length;
        return;
    }
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int index, Job& job) {
        emit updatingConfiguration(index, size);
        const Ingest::JobRecord before = job.jobData();
        if (output < job.outputCount() && job.setChunkLength(length, output)) {
            emit updatingConfiguration(index + 1, size);
            storeJob(job, before);
        }
    });
    if (walk != ConfigurationPrivate::Walk::Destroyed)
        emit updatingConfiguration(size, size);
}

void Configuration::setCropCoordinates(const QRect& rect, int output)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, rect, output] { setCropCoordinates(rect, output); }))
        return;
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change crop option whilst recording";
        return;
    }
    if (!supportsCropping()) {
        qCWarning(lcConfig) << "Configuration::setCropCoordinates - crop not supported";
        return;
    }
    d->setOutputSetting(output, "cropping-rect", cropText(rect));
    if (!d->hasJobs()) {
        d->outputs.at(size_t(output))->outputData.croppingRect = rect;
        return;
    }
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int index, Job& job) {
        emit updatingConfiguration(index, size);
        const Ingest::JobRecord before = job.jobData();
        if (output < job.outputCount() && job.setCropCoordinates(rect, output)) {
            emit updatingConfiguration(index + 1, size);
            storeJob(job, before);
        }
    });
    if (walk != ConfigurationPrivate::Walk::Destroyed)
        emit updatingConfiguration(size, size);
}

void Configuration::setOutputAudioChannels(const QBitArray& channels, int output, bool apply)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, channels, output, apply] { setOutputAudioChannels(channels, output, apply); }))
        return;
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change output option whilst recording";
        return;
    }
    if (apply)
        d->setOutputSetting(output, "audio-channels", channels);
    if (!d->hasJobs()) {
        d->outputs.at(size_t(output))->outputData.audioChannels = channels;
        return;
    }
    if (!apply)
        return;
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int, Job& job) {
        const Ingest::JobRecord before = job.jobData();
        if (output < job.outputCount() && job.setAudioChannels(channels, output)) {
            emit updatingConfiguration(0, size);
            storeJob(job, before);
        }
    });
    if (walk != ConfigurationPrivate::Walk::Destroyed)
        emit updatingConfiguration(size, size);
}

void Configuration::setOutputDataChannels(bool capture, int output)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, capture, output] { setOutputDataChannels(capture, output); }))
        return;
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change output option whilst recording";
        return;
    }
    d->setOutputSetting(output, "data-channels", capture);
    if (!d->hasJobs()) {
        d->outputs.at(size_t(output))->outputData.captureData = capture;
        return;
    }
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int index, Job& job) {
        emit updatingConfiguration(index, size);
        const Ingest::JobRecord before = job.jobData();
        if (output < job.outputCount() && job.setDataChannels(capture, output))
            storeJob(job, before);
    });
    if (walk != ConfigurationPrivate::Walk::Destroyed)
        emit updatingConfiguration(size, size);
}

void Configuration::setOutputDirectory(const Quarn::MediaSpaceData& space, const QString& directory, int output,
                                       bool apply)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater(
            [this, space, directory, output, apply] { setOutputDirectory(space, directory, output, apply); }))
        return;
    if (output < 0 || output >= outputCount())
        return;
    OutputEntry& entry = *d->outputs.at(size_t(output));
    const Wrapper container = entry.outputData.container;
    if (!d->hasJobs()) {
        if (d->settingsGroup.isValid())
            Settings::instance()->setValue(d->spaceDirectoryKey(output, space), directory);
        const QString used = directory.isEmpty() || !OutputSpaces::allowsDirectory(space, directory, container)
            ? OutputSpaces::defaultDirectory(space, container)
            : directory;
        entry.mediaSpace = space;
        entry.outputData.locations = {OutputSpaces::destination(space, used)};
        return;
    }
    if (!apply)
        return;
    const QString used = directory.isEmpty() ? OutputSpaces::defaultDirectory(space, container) : directory;
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int index, Job& job) {
        const Ingest::JobRecord before = job.jobData();
        if (output < job.outputCount() && job.setLocation(space, used, output)) {
            emit updatingConfiguration(index + 1, size);
            storeJob(job, before);
        }
    });
    if (walk != ConfigurationPrivate::Walk::Destroyed)
        emit updatingConfiguration(size, size);
}

void Configuration::setMediaSpace(const Quarn::MediaSpaceData& space, int output, bool apply)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, space, output, apply] { setMediaSpace(space, output, apply); }))
        return;
    if (output < 0 || output >= outputCount())
        return;
    OutputEntry& entry = *d->outputs.at(size_t(output));
    const Quarn::MediaSpaceData previous = entry.mediaSpace;
    Server* bound = d->server;
    if (!d->hasJobs() && apply) {
        if (space.uuid() == previous.uuid() && (!bound || bound->mounted(space)))
            return;
        entry.mediaSpace = space;
        entry.outputData.locations = {OutputSpaces::destination(space, outputDirectory(space, output))};
        d->setOutputSetting(output, "mountpoint", space.name());
    }
    qCDebug(lcConfig) << "setMediaSpace:" << space.name();
    if (d->hasJobs() && apply) {
        const int size = d->jobs.size();
        bool anyChanged = false;
        const auto walk = d->walkJobs([&](int index, Job& job) {
            const Ingest::JobRecord before = job.jobData();
            if (output < job.outputCount() && job.setLocation(space, outputDirectory(space, output), output)) {
                anyChanged = true;
                emit updatingConfiguration(index + 1, size);
                storeJob(job, before);
            }
        });
        if (walk == ConfigurationPrivate::Walk::Destroyed)
            return;
        emit updatingConfiguration(size, size);
        if (!anyChanged)
            return;
    }
    bound = d->server;
    if (isActive()) {
        if (space.uuid() == previous.uuid() && (!bound || bound->mounted(space)))
            return;
        if (bound) {
            if (previous.isValid() && bound->mounted(previous))
                bound->unmount(previous);
            if (space.isValid()) {
                if (!bound->mounted(space))
                    bound->mount(space);
                bound->getMountDiskInfo(space, 1);
            }
        }
    }
    d->notifyChanged(CAN_RECORD);
    d->notifyChanged(MOUNT_POINT);
}

void Configuration::setOutputFormat(const OutputFormat& format, int output, bool apply)
{
    ConfigurationPrivate* d = priv();
    if (d->keepForLater([this, format, output, apply] { setOutputFormat(format, output, apply); }))
        return;
    if (output < 0 || output >= outputCount()) {
        qCWarning(lcConfig) << "there are only" << outputCount() << "available";
        return;
    }
    OutputEntry& entry = *d->outputs.at(size_t(output));
    const bool held = entry.outputData.container == format.wrapper() && entry.outputData.codec == format.displayName();
    if (!d->hasJobs() && held)
        return;
    qCDebug(lcConfig) << "setOutputFormat:";
    qCDebug(lcConfig) << "new:" << format;
    qCDebug(lcConfig) << "was:" << int(entry.outputData.container) << entry.outputData.codec;
    if (isRecording()) {
        qCWarning(lcConfig) << "can't change formats whilst or recording";
        return;
    }
    if (apply && d->settingsGroup.isValid()) {
        d->setOutputSetting(output, "output-codec", formatBytes(format));
        if (format.requiresSpaceOption() && !d->hasJobs()) {
            d->setOutputSetting(output, "is-chunking", true);
            if (d->outputSetting(output, "chunk-length-seconds").toInt() == 0)
                d->setOutputSetting(output, "chunk-length-seconds", defaultChunkSeconds);
        }
    }
    if (!d->hasJobs()) {
        if (held)
            return;
        entry.outputData.container = format.wrapper();
        entry.outputData.codec = format.displayName();
        d->updateOutputSpace(format, output);
        d->notifyChanged(CAN_RECORD);
        d->notifyChanged(OUTPUT_FORMAT);
        return;
    }
    if (!apply)
        return;
    const QList<Quarn::MediaSpaceData> allowed = mediaSpacesForFormat(ingestMediaSpaces(), format);
    int storedChunk = d->outputSetting(output, "chunk-length-seconds").toInt();
    if (storedChunk == 0)
        storedChunk = defaultChunkSeconds;
    auto firstAllowedDestination = [&allowed](Wrapper wrapper) {
        return OutputSpaces::destination(allowed.first(), OutputSpaces::defaultDirectory(allowed.first(), wrapper));
    };
    bool changed = false;
    const int size = d->jobs.size();
    const auto walk = d->walkJobs([&](int index, Job& job) {
        JobRecord record = job.jobData();
        if (!record.channels().isEmpty()) {
            for (ChannelSourceRecord& source : record.channels().first().sources()) {
                QList<JobOutputData>& outputs = source.outputs();
                if (output < outputs.size() && format.wrapper() != Wrapper::Other) {
                    JobOutputData& data = outputs[output];
                    if (data.container == format.wrapper() && data.codec == format.displayName())
                        continue;
                    data.container = format.wrapper();
                    data.codec = format.displayName();
                    changed = true;
                    if (format.requiresSpaceOption() && data.chunkLengthSeconds < 1)
                        data.chunkLengthSeconds = storedChunk;
                    if (!data.locations.isEmpty()) {
                        bool found = false;
                        for (const Quarn::MediaSpaceData& space : allowed) {
                            if (space.uuid() == data.locations.first().mediaSpaceId && space.isValid())
                                found = true;
                        }
                        if (!found) {
                            qCDebug(lcConfig) << "change of codec requires changed of space";
                            if (allowed.isEmpty())
                                data.locations.clear();
                            else
                                data.locations = {firstAllowedDestination(format.wrapper())};
                        }
                    } else if (!allowed.isEmpty()) {
                        data.locations = {firstAllowedDestination(format.wrapper())};
                    }
                } else if (output < outputs.size()) {
                    outputs.removeAt(output);
                    changed = true;
                } else if (format.wrapper() != Wrapper::Other) {
                    JobOutputData added = outputs.isEmpty() ? JobOutputData() : outputs.first();
                    added.locations.clear();
                    if (format.requiresSpaceOption() && added.chunkLengthSeconds < 1)
                        added.chunkLengthSeconds = storedChunk;
                    if (!allowed.isEmpty())
                        added.locations = {firstAllowedDestination(format.wrapper())};
                    added.container = format.wrapper();
                    added.codec = format.displayName();
                    outputs.append(added);
                    changed = true;
                }
            }
        }
        if (changed) {
            job.setJobData(record);
            emit updatingConfiguration(index + 1, size);
        }
    });
    if (walk == ConfigurationPrivate::Walk::Destroyed)
        return;
    emit updatingConfiguration(size, size);
    if (changed) {
        d->notifyChanged(CAN_RECORD);
        d->notifyChanged(OUTPUT_FORMAT);
    }
}

bool Configuration::isOutputAllowed(int output)
{
    if (output != 1)
        return true;
    const OutputFormat first = outputFormat(0);
    return !(first.isValid() && first.frameFormat().frameSize().width() > 720 && !allowDualHD());
}

bool Configuration::canRecordToOutput(int output)
{
    if (!hasSource() || !outputFormat(output).isValid())
        return false;
    Server* bound = priv()->server;
    if (!bound || !bound->isConnected())
        return false;
    const Quarn::MediaSpaceData space = mediaSpace(output);
    if (!bound->mounted(space))
        return false;
    const DiskInfo disk = bound->getMountDiskInfo(space, 1);
    return disk.freeBytes() >= minimumFreeBytes && disk.percentUsed() <= maximumPercentUsed;
}

QList<Quarn::MediaSpaceData> Configuration::ingestMediaSpaces() const
{
    const Quarn::CustomConfiguration* current = currentTemplate();
    QList<Quarn::MediaSpaceData> spaces;
    for (const Quarn::MediaSpaceData& space : Storage::Server::instance().mediaSpaces()) {
        if (!space.isReadOnly() && !space.isArchive() && !space.isRemoved() && takesIngest(space)
            && (!current || current->allowsMediaSpace(space)))
            spaces.append(space);
    }
    return spaces;
}

QList<Quarn::MediaSpaceData> Configuration::mediaSpacesForFormat(const QList<Quarn::MediaSpaceData>& spaces,
                                                                 const OutputFormat& format) const
{
    QList<Quarn::MediaSpaceData> accepted;
    if (!format.isValid())
        return accepted;
    const bool ignoreEwc = Settings::instance()->value(ignoreEwcFilterKey, false).toBool();
    const bool ewc = format.requiresSpaceOption();
    for (const Quarn::MediaSpaceData& space : spaces) {
        if (!space.isValid() || space.isReadOnly() || space.isArchive() || !takesIngest(space))
            continue;
        if (space.storageKind() == corvanelStorage) {
            if (ewc && !space.editWhileCapture() && !ignoreEwc)
                continue;
            const int structure = space.projectType();
            const bool avid
                = structure == avidMxfStructure || structure == avidIsisStructure || structure == avidStyleStructure;
            bool fits = false;
            switch (format.wrapper()) {
            case Wrapper::MXFOpAtom:
                fits = avid;
                break;
            case Wrapper::MXFOp1a:
                fits = structure != avidMxfStructure;
                break;
            case Wrapper::Universal:
                fits = structure == universalStructure;
                break;
            default:
                fits = !avid && structure != universalStructure;
                break;
            }
            if (!fits)
                continue;
        } else if (ewc || format.wrapper() == Wrapper::Universal) {
            continue;
        }
        accepted.append(space);
    }
    return accepted;
}

bool Configuration::setOutputMetaData(const QString& key, const QVariant& value, bool flag)
{
    return priv()->setOutputMetaData(key, value, flag);
}

bool Configuration::setOutputMetaData(const QVariantMap& values)
{
    return priv()->setOutputMetaData(values);
}

void Configuration::setClipName(const QString& name, const QList<StringToken>& tokens)
{
    priv()->setClipName(name, tokens);
}

void Configuration::bumpClipNameToken(int tokenIndex, const StringToken& token)
{
    priv()->bumpClipNameToken(tokenIndex, token);
}

void Configuration::clearFileMetaData()
{
    priv()->clearFileMetaData();
}

bool Configuration::connectRecordingFailed(QObject* target, const char* slot)
{
    return connectNamed("connectRecordingFailed", SIGNAL(recordingFailed(QString)), target, slot);
}

bool Configuration::connectDiskFillingUp(QObject* target, const char* slot)
{
    return connectNamed("connectDiskFillingUp", SIGNAL(diskFillingUp(QString, int)), target, slot);
}

bool Configuration::connectDiskFilledUp(QObject* target, const char* slot)
{
    return connectNamed("connectDiskFilledUp", SIGNAL(diskFilledUp(QString)), target, slot);
}

} // namespace Ingest

QDebug operator<<(QDebug debug, Ingest::Configuration* configuration)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    if (!configuration)
        return debug << "Configuration [INVALID]";
    if (Ingest::Server* server = configuration->server()) {
        // One line: a log line that breaks reads as lines of no message.
        return debug << "Configuration @" << static_cast<void*>(configuration)
                     << " server: " << server->address().toString() << " isActive: " << configuration->isActive();
    }
    return debug << "Configuration @" << static_cast<void*>(configuration) << "(not connected)";
}
