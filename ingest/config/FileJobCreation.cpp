#include "assets/custom/CustomConfiguration.h"
#include "core/settings/Settings.h"
#include "core/util/Uuid.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/ClipNameTokens.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/config/FileConfigurationPrivate.h"
#include "ingest/jobs/JobCalls.h"
#include "ingest/jobs/JobService.h"
#include "media/format/AspectRatio.h"
#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "services/ingest/IngestJSONClient.h"
#include "services/json/FailureWords.h"

#include <QtCore/QPointer>

#include <memory>

namespace Ingest {

namespace {

const Key fileJobDisplayAspectRatioKey = registerSettingsKey("playback/display-aspect-ratio");

bool isWidescreen(const Media::AspectRatio& ratio)
{
    return !(ratio == Media::AspectRatio()) && ratio == Media::AspectRatio(Media::AspectRatio::Ratio16x9);
}

void copyCustomValues(const QVariantMap& custom, JobOutputData& output)
{
    for (auto it = custom.cbegin(); it != custom.cend(); ++it)
        output.setCustomValue(it.key(), it.value());
}

// The output's clip-name tokens with each counter at the template's count now: the output took its copy
// when its source was chosen, and every job made since moved the template's on.
QList<StringToken> tokensCountedNow(const QList<StringToken>& tokens, const Quarn::CustomConfiguration* current)
{
    QList<StringToken> counted = tokens;
    const QList<StringToken> format = current ? current->data().filters().clipNameFormat : QList<StringToken>();
    for (int i = 0; i < counted.size() && counted.size() == format.size(); ++i) {
        if (counted.at(i).type() == StringToken::AutoIncrement && format.at(i).type() == StringToken::AutoIncrement)
            counted[i] = format.at(i);
    }
    return counted;
}

void applyClipMetadata(const Quarn::ClipPtr& clip, const Quarn::CustomConfiguration* current, JobOutputData& output)
{
    output.clipName = clip->displayName();
    QList<StringToken> tokens = tokensCountedNow(output.clipNameTokens, current);
    if (tokens.isEmpty() && current && current->data().filters().hasClipNameFormat)
        tokens = current->data().filters().clipNameFormat;
    if (!tokens.isEmpty()) {
        const QList<StringToken> resolved = FileConfiguration::resolveClipNameTokens(tokens, clip);
        const QString text = clipNameFromTokens(resolved);
        // An empty free-text start leaves the clip's own name.
        if (!(text.isEmpty() && resolved.first().type() == StringToken::FreeText)) {
            output.clipName = text;
            output.clipNameTokens = resolved;
        }
    }
    const Quarn::ClipData record = clip->data();
    output.project = record.capture().project();
    output.tape = record.capture().tape();
    output.scene = record.metadata().scene();
    output.take = record.metadata().take();
    output.comment = clip->assetData().comment();
    copyCustomValues(clip->assetData().custom(), output);
}

// The clip's name from what the user typed for it: the template's metadata tokens take the fields as the
// output holds them, the other tokens what the clip says. For the clip open for ingest an empty name, or
// a name typed without tokens, leaves the one the output has; another clip takes the template's tokens,
// else its own name, since the output's name is the open clip's.
void applyTypedClipName(const Quarn::ClipPtr& clip, const Quarn::CustomConfiguration* current, bool openClip,
                        JobOutputData& output)
{
    QList<StringToken> tokens = output.clipNameTokens;
    if (tokens.isEmpty() && !openClip && current && current->data().filters().hasClipNameFormat)
        tokens = current->data().filters().clipNameFormat;
    if (!openClip)
        output.clipName = clip->displayName();
    if (tokens.isEmpty())
        return;
    QList<StringToken> resolved = FileConfiguration::resolveClipNameTokens(tokensCountedNow(tokens, current), clip);
    for (StringToken& token : resolved) {
        if (token.type() != StringToken::Metadata)
            continue;
        if (const std::optional<QString> typed = typedFieldValue(output, token))
            token.setValue(*typed);
    }
    const QString text = clipNameFromTokens(resolved);
    if (text.isEmpty())
        return;
    output.clipName = text;
    output.clipNameTokens = resolved;
}

// Whether the source is that clip, which the fields were filled in for.
bool sourceHoldsClip(const FileSource& source, const Quarn::ClipPtr& clip)
{
    if (!source.isClip() || !source.clip())
        return false;
    if (source.clip().data() == clip.data())
        return true;
    const QString path = clip->videoFilePath();
    return !path.isEmpty() && source.clip()->videoFilePath() == path;
}

void applySequenceMetadata(const FileSource& source, JobOutputData& output)
{
    const Quarn::SequencePtr sequence = source.sequence();
    output.clipName = sequence->baseName();
    const QList<Quarn::ClipPtr> clips = source.clips();
    if (!clips.isEmpty() && !output.clipNameTokens.isEmpty()) {
        const QList<StringToken> resolved
            = FileConfiguration::resolveClipNameTokens(output.clipNameTokens, clips.first());
        output.clipName = clipNameFromTokens(resolved);
        output.clipNameTokens = resolved;
    }
    if (output.clipName.isEmpty())
        output.clipName = sequence->baseName();
    output.comment = sequence->assetData().comment();
    copyCustomValues(sequence->assetData().custom(), output);
}

// Posts the record; on any thread. The last error lives as long as the client that made the call.
JobCreation sendJob(JSONClient& client, const JobRecord& record)
{
    JobCreation creation;
    creation.identity = record.name();
    const QUuid created = client.createJob(record);
    if (!created.isNull() && !Util::JSONClient::hasLastError()) {
        creation.outcome = JobCreation::Outcome::Created;
        return creation;
    }
    // A time-out or a server's error says nothing of whether the job was made; an unavailable service
    // (503) made nothing.
    const int status = Util::JSONClient::lastHttpStatus();
    const bool unknown = Util::JSONClient::lastTimedOut() || (status >= 500 && status != 503);
    creation.reason = Services::lastFailureExplained();
    // An answer that names no job is a refusal too, and says so.
    if (creation.reason.isEmpty())
        creation.reason = FileConfiguration::tr("the ingest server answered without the new job's id");
    if (unknown) {
        creation.outcome = JobCreation::Outcome::Unanswered;
        qCInfo(lcConfig) << "no answer to the job's creation; it is looked for under its name" << creation.identity
                         << Util::JSONClient::lastErrorMessage();
    } else {
        qCWarning(lcConfig) << "failed to create job:" << Util::JSONClient::lastErrorMessage();
    }
    return creation;
}

} // namespace

Core::Result<void> FileConfiguration::createJobFromFile(const Quarn::ClipPtr& clip)
{
    if (!clip || !clip->isValid())
        return Core::failure(tr("the clip cannot be read"));
    if (clip->generatePending())
        return Core::failure(tr("the clip's media is still being read"));
    qCDebug(lcConfig).noquote() << "\n\ncreateJobFromFile: >>>\n" << clip->videoFilePath();
    // What the user typed goes to the clip queued next: the clip open for ingest, whose fields the user
    // has been filling in, or whichever clip comes first after fields were typed. Any other clip takes its
    // own.
    FileConfigurationPrivate* d = filePart();
    const bool open = !d->hasJobs() && sourceHoldsClip(*d->source, clip);
    const bool typedFor = open || (!d->hasJobs() && d->fieldsTyped);
    Core::Result<void> created = createJob(FileSourcePtr(new DeviceFileSource(clip)), !typedFor);
    if (created && typedFor)
        d->fieldsTyped = false;
    return created;
}

Core::Result<void> FileConfiguration::createJobFromSequence(const Quarn::SequencePtr& sequence)
{
    if (!sequence || !sequence->isValid())
        return Core::failure(tr("the sequence cannot be read"));
    qCDebug(lcConfig).noquote() << "\n\ncreateJobFromSequence: >>>\n" << sequence->displayName();
    return createJob(FileSourcePtr(new SequenceFileSource(sequence)), true);
}

Core::Result<void> FileConfiguration::queueCurrentSource()
{
    const FileSourcePtr source = filePart()->source;
    if (!source->isValid())
        return Core::failure(tr("the channel has no clip or sequence to ingest"));
    Core::Result<void> created = createJob(source, false);
    if (created)
        filePart()->fieldsTyped = false;
    return created;
}

void FileConfiguration::startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done)
{
    JobCreation refused;
    if (!clip || !clip->isValid() || clip->generatePending()) {
        refused.reason
            = clip && clip->isValid() ? tr("the clip's media is still being read") : tr("the clip cannot be read");
        done(refused);
        return;
    }
    qCDebug(lcConfig).noquote() << "\n\ncreateJobFromFile: >>>\n" << clip->videoFilePath();
    FileConfigurationPrivate* d = filePart();
    const bool open = !d->hasJobs() && sourceHoldsClip(*d->source, clip);
    const bool typedFor = open || (!d->hasJobs() && d->fieldsTyped);
    const Core::Result<JobRecord> record = prepareJob(FileSourcePtr(new DeviceFileSource(clip)), !typedFor);
    if (!record) {
        refused.reason = record.reason();
        done(refused);
        return;
    }
    // What was typed went into this job, whatever the service answers.
    if (typedFor)
        d->fieldsTyped = false;
    postJob(record.value(), {}, done);
}

void FileConfiguration::startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done)
{
    JobCreation refused;
    if (!sequence || !sequence->isValid()) {
        refused.reason = tr("the sequence cannot be read");
        done(refused);
        return;
    }
    qCDebug(lcConfig).noquote() << "\n\ncreateJobFromSequence: >>>\n" << sequence->displayName();
    const Core::Result<JobRecord> record = prepareJob(FileSourcePtr(new SequenceFileSource(sequence)), true);
    if (!record) {
        refused.reason = record.reason();
        done(refused);
        return;
    }
    postJob(record.value(), {}, done);
}

void FileConfiguration::startQueueCurrentSource(const JobCreationDone& done)
{
    JobCreation refused;
    const FileSourcePtr source = filePart()->source;
    if (!source->isValid()) {
        refused.reason = tr("nothing is open for ingest");
        done(refused);
        return;
    }
    const Core::Result<JobRecord> prepared = prepareJob(source, false);
    if (!prepared) {
        refused.reason = prepared.reason();
        done(refused);
        return;
    }
    const JobRecord& record = prepared.value();
    QPointer<FileConfiguration> self(this);
    postJob(
        record,
        [self] {
            if (self)
                self->filePart()->fieldsTyped = false;
        },
        done);
}

void FileConfiguration::postJob(const JobRecord& record, const std::function<void()>& created,
                                const JobCreationDone& done)
{
    // Made here: the client reads the user and the service's place on this thread; it opens its
    // connection on the thread that sends.
    std::shared_ptr<JSONClient> client(jobServiceClient(server()->address()).release());
    auto creation = std::make_shared<JobCreation>();
    QPointer<FileConfiguration> self(this);
    // Off the window's thread, on threads the program's end does not wait for: a post still waiting is
    // given up with the process, and a job the service made of it shows in the queue at the next start.
    runJobCall(
        this,
        [client, record, creation] {
            *creation = sendJob(*client, record);
            JobCallEnd end;
            end.succeeded = creation->outcome == JobCreation::Outcome::Created;
            end.unanswered = creation->outcome == JobCreation::Outcome::Unanswered;
            end.reason = creation->reason;
            return end;
        },
        [self, creation, created, done](const JobCallEnd&) {
            if (self && self->jobPosted(*creation) && created)
                created();
            done(*creation);
        });
}

bool FileConfiguration::jobPosted(const JobCreation& creation)
{
    if (creation.outcome == JobCreation::Outcome::Refused)
        return false;
    // A job the service may have made took the clip name's counter.
    if (advanceCounters())
        filePart()->notifyChanged(METADATA);
    return creation.outcome == JobCreation::Outcome::Created;
}

Core::Result<void> FileConfiguration::createJob(const FileSourcePtr& source, bool metadataFromSource)
{
    const Core::Result<JobRecord> record = prepareJob(source, metadataFromSource);
    if (!record)
        return Core::failure(record.reason());
    const auto client = jobServiceClient(server()->address());
    const JobCreation creation = sendJob(*client, record.value());
    if (jobPosted(creation))
        return {};
    return Core::failure(creation.reason);
}

Core::Result<JobRecord> FileConfiguration::prepareJob(const FileSourcePtr& source, bool metadataFromSource)
{
    FileConfigurationPrivate* d = filePart();
    audioChannelCountAllowed();
    if (source->clips().isEmpty())
        return Core::failure(tr("it holds no clip with media to ingest"));
    Server* bound = server();
    if (!bound)
        return Core::failure(tr("the channel has no ingest server"));

    const Media::TimecodePeriod trims = source->trims();
    JobRecord record;
    record.setRequestedStartTimecode(trims.start());
    record.setRequestedEndTimecode(trims.end());
    JobChannelRecord channel;
    channel.setServerUuid(bound->id());
    channel.setChannelId(channelId());
    ChannelRecord sourceRecord = source->sourceRecord();
    if (!sourceRecord.hasRole())
        return Core::failure(tr("its media cannot be read as a source for the ingest server"));

    const Quarn::CustomConfiguration* current = currentTemplate();
    const int carried = source->audioChannels().size();
    const Media::AspectRatio displayRatio
        = Settings::instance()->value(fileJobDisplayAspectRatioKey).value<Media::AspectRatio>();
    const bool templateWide = current && current->data().filters().hasDisplayAspectRatio
        && isWidescreen(current->data().filters().displayAspectRatio);
    for (const std::unique_ptr<OutputEntry>& entry : d->outputs) {
        JobOutputData output = entry->outputData;
        if (output.container == Wrapper::Other)
            continue;
        if (output.codec.contains(QLatin1String("EWC"))) {
            const int fps = trims.start().frameRate().roundedFps();
            // Without a rate the copied length stays.
            if (fps > 0)
                output.chunkLengthSeconds = int(trims.start().durationTo(trims.end()).toFrameCount() / fps) + 3;
        }
        const QBitArray old = output.audioChannels.value_or(QBitArray());
        QBitArray bits = old;
        if (bits.size() > carried)
            bits.resize(carried);
        if (current && current->data().filters().hasAudioChannels) {
            bits = QBitArray(carried, true) & current->data().filters().audioChannels;
            qCDebug(lcConfig) << "audio-channels for file ingest:" << bits << "(was" << old << ")";
        }
        output.audioChannels = bits;
        if (isWidescreen(displayRatio) || templateWide)
            output.widescreen = true;
        source->applyToOutput(output);
        if (source->isClip()) {
            const Quarn::ClipPtr clip = source->clip();
            if (metadataFromSource)
                applyClipMetadata(clip, current, output);
            else
                applyTypedClipName(clip, current, !d->hasJobs() && sourceHoldsClip(*d->source, clip), output);
            const QString thumbnail = clip->assetData().thumbnail();
            if (!thumbnail.isEmpty())
                record.setThumbnail(thumbnail);
            else
                qCWarning(lcConfig) << "ingest file configuration - missing thumbnail for clip";
        } else if (source->isSequence()) {
            if (metadataFromSource)
                applySequenceMetadata(*source, output);
            const QString thumbnail = source->sequence()->thumbnailPath();
            if (!thumbnail.isEmpty())
                record.setThumbnail(thumbnail);
            else
                qCWarning(lcConfig) << "ingest file configuration - missing thumbnail for sequence";
        }
        sourceRecord.addOutput(output);
    }
    channel.addSource(sourceRecord);
    record.addChannel(channel);

    // Each post carries a name made for it: a job whose answer was lost is known by it when it shows.
    record.setName(uuidToString(newUuid()));
    return record;
}

} // namespace Ingest
