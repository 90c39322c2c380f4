/*
 * Keeps the source chosen for a file-ingest channel and answers for clips, audio and trims from it
 * or from linked file-ingest jobs. Choosing a clip or sequence swaps the source, refills the
 * output metadata, marks the fields as not typed and only then notifies; it is refused while jobs
 * are linked. Trims stay in the local source unless exactly one file-ingest job is linked, in
 * which case the server must accept them. The channel and its media spaces are taken on
 * activation, and again when the server connects while the channel is active.
 */
#include "ingest/config/FileConfiguration.h"

#include "assets/custom/CustomConfiguration.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/ClipNameTokens.h"
#include "ingest/config/FileConfigurationPrivate.h"
#include "ingest/jobs/FileIngestJob.h"
#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "records/search/ClipFieldValues.h"
#include "records/search/SearchFields.h"
#include "rpc/ingestserver/IngestServerProxy.h"

namespace Ingest {

namespace {

const Key fileTapePrefixKey = registerSettingsKey("tape-prefix");

bool sameTrims(const Media::TimecodePeriod& a, const Media::TimecodePeriod& b)
{
    return a.start() == b.start() && a.end() == b.end();
}

} // namespace

// The source starts as a NullFileSource and is replaced by another one when cleared, never by a
// null pointer, because the methods here dereference it unchecked.
FileConfigurationPrivate::FileConfigurationPrivate(FileConfiguration* q)
    : ConfigurationPrivate(q)
    , source(new NullFileSource)
{}

FileConfigurationPrivate::~FileConfigurationPrivate() = default;

FileIngestJob* FileConfigurationPrivate::singleFileJob() const
{
    // With two linked jobs, or one of another kind, this gives null and callers fall back to the
    // configuration's own source.
    if (jobs.size() != 1)
        return nullptr;
    return qobject_cast<FileIngestJob*>(jobs.first().data());
}

// The argument is ignored; the server itself is asked, so a missing server counts as disconnected.
void FileConfigurationPrivate::onManagedServerConnectionChanged(bool)
{
    qCDebug(lcConfig) << "onManagedServerConnectionChanged:" << configuration()
                      << (server ? server->address().toString() : QString()) << "active:" << active;
    if (server && server->isConnected()) {
        recordingJob->reset();
        qCDebug(lcConfig) << "connected";
        fetchOutputFormats();
        // A disconnect leaves the active flag alone, so the next connect takes the channel and
        // mounts its spaces again without another setActive call.
        if (active) {
            acquireChannel();
            restoreMediaSpaces();
            mountMediaSpaces();
        }
    } else {
        qCDebug(lcConfig) << "disconnected";
        recordingJob->reset();
    }
    notifyChanged(Channel::Configuration::SERVER_CONNECTION);
}

// The private part gets this pointer before the object is constructed, so its constructor may keep
// the pointer but not call through it.
FileConfiguration::FileConfiguration(int channelId, int channelNumber, QObject* parent)
    : Configuration(new FileConfigurationPrivate(this), channelId, channelNumber, parent)
{
    qCDebug(lcConfig) << "FileConfiguration CTOR";
    priv()->restoreFromSettings();
}

FileConfiguration::~FileConfiguration()
{
    qCDebug(lcConfig) << "FileConfiguration DTOR";
}

FileConfigurationPrivate* FileConfiguration::filePart() const
{
    // The cast holds because the constructor hands the base class a FileConfigurationPrivate.
    return static_cast<FileConfigurationPrivate*>(priv());
}

void FileConfiguration::setActive(bool on)
{
    FileConfigurationPrivate* d = filePart();
    // Setting the same state twice must not acquire or release the channel a second time.
    if (on == d->active)
        return;
    d->active = on;
    if (on) {
        d->acquireChannel();
        d->restoreMediaSpaces();
        d->mountMediaSpaces();
    } else {
        // Undone in reverse: the spaces are unmounted while the channel is still held.
        d->unmountMediaSpaces();
        d->releaseChannel();
    }
    d->notifyChanged(ACTIVE);
}

// The source the channel questions answer for: the first linked job's when it is a file ingest.
static FileSourcePtr effectiveFileSource(const FileConfigurationPrivate* d)
{
    // Only the first job is looked at. With two file-ingest jobs linked, the audio questions are
    // answered by the first, whereas fileSource() returns the configuration's own source.
    if (!d->jobs.isEmpty())
        if (auto* job = qobject_cast<FileIngestJob*>(d->jobs.first().data()))
            return job->fileSource();
    return d->source;
}

QBitArray FileConfiguration::audioChannels()
{
    return effectiveFileSource(filePart())->audioChannels();
}

int FileConfiguration::dataChannelCount()
{
    return effectiveFileSource(filePart())->dataChannelCount();
}

bool FileConfiguration::hasSource()
{
    return filePart()->source->isValid() || filePart()->hasJobs();
}

FileSourcePtr FileConfiguration::fileSource() const
{
    if (FileIngestJob* job = filePart()->singleFileJob())
        return job->fileSource();
    return filePart()->source;
}

QList<Quarn::ClipPtr> FileConfiguration::clips() const
{
    const FileConfigurationPrivate* d = filePart();
    // Without jobs the source's list is passed on unfiltered. With jobs the own source is left
    // out, so the result is empty if none of them is a file ingest.
    if (!d->hasJobs())
        return d->source->clips();
    QList<Quarn::ClipPtr> result;
    for (const JobPtr& linked : d->jobs) {
        auto* job = qobject_cast<FileIngestJob*>(linked.data());
        if (!job)
            continue;
        for (const Quarn::ClipPtr& clip : job->fileSource()->clips())
            if (clip && clip->isValid())
                result.append(clip);
    }
    return result;
}

void FileConfiguration::setCustomMetaData(const QVariantMap& custom)
{
    for (auto it = custom.cbegin(); it != custom.cend(); ++it)
        setOutputMetaData(it.key(), it.value(), true);
}

void FileConfiguration::setDeviceFile(const Quarn::ClipPtr& clip)
{
    FileConfigurationPrivate* d = filePart();
    // Compares objects, not file paths: handing over the same clip object again keeps what the
    // user typed, while a new object for the same file refills the fields. This comes before the
    // job check, so a repeat is silent even with jobs linked.
    if (d->source->isClip() && d->source->clip().data() == clip.data())
        return;
    if (d->hasJobs()) {
        qCWarning(lcConfig) << "can't change device file whilst jobs are selected";
        return;
    }
    if (clip && clip->isValid() && clip->hasVideo()) {
        d->source.reset(new DeviceFileSource(clip));
        // Cleared before filling, since custom values are written key by key and a key the new
        // clip lacks would otherwise keep the previous clip's value.
        clearFileMetaData();
        // The display name is the fallback; it stands unless the template has a clip name format
        // that yields tokens.
        setOutputMetaData(QStringLiteral("clipname"), clip->displayName(), false);
        const Quarn::CustomConfiguration* current = currentTemplate();
        if (current && current->data().filters().hasClipNameFormat) {
            const QList<StringToken> tokens = resolveClipNameTokens(current->data().filters().clipNameFormat, clip);
            if (!tokens.isEmpty()) {
                setOutputMetaData(QStringLiteral("clipname"), clipNameFromTokens(tokens), false);
                setOutputMetaData(QStringLiteral("clipname_tokens"), tokensToJSON(tokens), false);
            }
        }
        const Quarn::ClipData record = clip->data();
        setOutputMetaData(QStringLiteral("project"), record.capture().project(), false);
        setOutputMetaData(QStringLiteral("scene"), record.metadata().scene(), false);
        setOutputMetaData(QStringLiteral("take"), record.metadata().take(), false);
        // The prefix is put straight before the tape name: prefix "A_" and tape "001" give
        // "A_001". With no prefix set, the tape name is unchanged.
        setOutputMetaData(QStringLiteral("tape"),
                          QString(setting(fileTapePrefixKey, QString()).toString() + record.capture().tape()), false);
        setOutputMetaData(QStringLiteral("comment"), clip->assetData().comment(), false);
        setCustomMetaData(clip->assetData().custom());
    } else {
        d->source.reset(new NullFileSource);
        clearFileMetaData();
    }
    // What the outputs hold now is the source's own, not typed for it.
    d->fieldsTyped = false;
    // Sent last, so that listeners reading back the source and its fields find both already
    // changed.
    d->notifyChanged(INGEST_SOURCE);
}

void FileConfiguration::setDeviceSequence(const Quarn::SequencePtr& sequence)
{
    FileConfigurationPrivate* d = filePart();
    if (d->source->isSequence() && d->source->sequence().data() == sequence.data())
        return;
    if (d->hasJobs()) {
        qCWarning(lcConfig) << "can't change device file whilst jobs are selected";
        return;
    }
    // Only null clears the source. Validity is not tested here but when a job is made.
    if (sequence) {
        d->source.reset(new SequenceFileSource(sequence));
        setOutputMetaData(QStringLiteral("clipname"), sequence->baseName(), false);
        setCustomMetaData(sequence->assetData().custom());
    } else {
        d->source.reset(new NullFileSource);
        clearFileMetaData();
    }
    // What the outputs hold now is the source's own, not typed for it.
    d->fieldsTyped = false;
    d->notifyChanged(INGEST_SOURCE);
}

void FileConfiguration::setTrims(const Media::TimecodePeriod& period)
{
    FileConfigurationPrivate* d = filePart();
    FileIngestJob* job = d->singleFileJob();
    if (!job) {
        // No server call here: prepareJob copies these trims into the record when the source is
        // queued.
        d->source->setTrims(period);
        return;
    }
    const FileSourcePtr source = job->fileSource();
    // Both the old trims and the old record are copied before anything is changed, as the refusal
    // path below needs them to go back.
    const Media::TimecodePeriod held = source->trims();
    // Unchanged trims cost no server call and send no notification.
    if (sameTrims(period, held))
        return;
    const JobRecord stored = job->jobData();
    job->setRequestedStartTimecode(period.start());
    job->setRequestedEndTimecode(period.end());
    source->setTrims(period);
    if (!job->setJobData()) {
        // Show nothing the server does not hold.
        job->discardChanges(stored);
        source->setTrims(held);
        qCWarning(lcConfig) << "FileConfiguration::setTrims: the server did not take the trims" << period;
    }
    // Sent after a refusal as well, so that a view already showing the new trims returns to the
    // held ones.
    d->notifyChanged(TRIM);
}

Media::TimecodePeriod FileConfiguration::trims() const
{
    return fileSource()->trims();
}

void FileConfiguration::setTrimPeriod(const Media::TimecodePeriod& period)
{
    setTrims(period);
}

Media::TimecodePeriod FileConfiguration::trimPeriod() const
{
    return trims();
}

QList<StringToken> FileConfiguration::resolveClipNameTokens(const QList<StringToken>& tokens,
                                                            const Quarn::ClipPtr& clip)
{
    // Without a readable clip nothing is resolved, not even the counters and other tokens that do
    // not depend on its metadata.
    if (!clip || !clip->isValid())
        return tokens;
    qCDebug(lcConfig) << "before:" << clipNameFromTokens(tokens);
    // Works on a copy and keeps the number and order of tokens; tokensCountedNow later pairs them
    // by index with the template's format to refresh the counters.
    QList<StringToken> resolved = tokens;
    for (StringToken& token : resolved) {
        if (token.type() != StringToken::Metadata) {
            completeClipNameToken(token);
            continue;
        }
        const Search::Field field = fieldFromString(token.format());
        // A format that names no known field leaves the token's value as it was; a known field
        // overwrites it, even with empty text.
        if (field != Search::NO_FIELD)
            token.setValue(clipFieldValue(clip->rawData(), field).toString());
    }
    qCDebug(lcConfig) << "after:" << clipNameFromTokens(resolved);
    return resolved;
}

} // namespace Ingest
