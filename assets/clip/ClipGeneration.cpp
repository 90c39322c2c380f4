/*
 * Fills a clip's record one step at a time: a quick scan of its local files, a full scan, then a
 * load from the library if the library turns out to hold the file. generate() runs one step per
 * call and asks to be called again while a full scan or a load is pending. Both scans go through
 * applyFileMetadata(), which turns the scanned streams into essences and merges them into the
 * record. Steps hand over through the pending flags in the private data. Scanning, digesting and
 * database lookups run outside the asset lock, which is held only while the record is read or
 * written.
 */
#include "assets/AssetsLogging.h"
#include "assets/clip/ClipPrivate.h"
#include "assets/generator/AssetDataGenerator.h"
#include "core/filetype/FileType.h"
#include "core/image/Thumbnails.h"
#include "database/clip/ClipRows.h"
#include "database/connection/Connection.h"
#include "database/file/FileRows.h"
#include "media/reader/scan/IMetadataProvider.h"
#include "media/reader/scan/ScanFile.h"
#include "services/digest/FileDigest.h"

#include <QtCore/QFileInfo>

#include <exception>

namespace Quarn {

namespace ClipGeneration {

// Data streams alone do not count. A default-constructed FileMetadata fails this test too, so one
// check covers a scan that has not run, one that threw and one that found nothing to play.
bool isUsable(const Media::FileMetadata& metadata)
{
    return !metadata.audioStreams().isEmpty() || !metadata.videoStreams().isEmpty();
}

// Looks at the first stream only, and an absent sample count is taken as 0. For example, 96000
// samples at 48000 Hz pass as two seconds of sound, while no count or a frequency of 0 fails.
bool hasSoundLength(const Media::FileMetadata& metadata)
{
    const QList<Media::AudioStreamInfo>& audio = metadata.audioStreams();
    return !audio.isEmpty() && audio.first().sampleCount().value_or(0) > 0 && audio.first().frequency() > 0;
}

void keepConnectionAlive(const QString& name)
{
    Database::Connection* connection = Database::Connection::keepAlive(name);
    if (connection && !connection->isOpen())
        connection->open();
}

// The provider's answer, or nothing usable when it throws: a file it cannot read must not end the
// generator's thread.
Media::FileMetadata scanSafely(Media::IMetadataProvider* provider, const MediaFileSet& files, int mode)
{
    try {
        return provider->metadata(files, mode);
    } catch (const std::exception& error) {
        qCWarning(Assets::lcClip) << "Clip::generate: scan of" << files.primary().toString()
                                  << "failed:" << error.what();
    } catch (...) {
        qCWarning(Assets::lcClip) << "Clip::generate: scan of" << files.primary().toString() << "failed";
    }
    // Both handlers end here. The caller sees a file without streams, so a quick scan that throws
    // is followed by the full scan in the same step if that one is pending.
    return Media::FileMetadata();
}

// Reads the file's content for the fingerprint and asks the database for its row, so it costs far
// more than quickFileData() and is used only once a full scan has run. A missing file gives an
// empty record.
FileData fullFileData(const QFileInfo& file)
{
    FileData record;
    if (!file.exists())
        return record;
    // The fingerprint finds the file's row when the library knows the file already.
    const Quarn::Hash fingerprint = Quarn::digest(file.absoluteFilePath(), Quarn::Hash::Version4);
    // Without a valid fingerprint the record still gets its type, size and times, but neither hash
    // nor file id, and so cannot lead to a clip the library knows.
    if (fingerprint.isValid()) {
        const int fileId = SQL::FileData::fileIDForHash(fingerprint);
        if (fileId > 0)
            record.setFileID(fileId);
        record.setHash(fingerprint.toVersionedString());
    }
    record.setType(FileType::forFile(file));
    record.setFileSize(file.size());
    // Qt gives an invalid birth time where the file system does not report one; the last
    // modification then stands in for it.
    record.setCreated(file.birthTime().isValid() ? file.birthTime() : file.lastModified());
    record.setModified(file.lastModified());
    return record;
}

} // namespace ClipGeneration

// Takes what the directory entry and suffix tell, without opening the file or asking the database.
// It sets no hash or file id, which is why generateFromLocalFiles() looks for a known clip only
// after the full pass.
FileData Clip::quickFileData(const QFileInfo& file)
{
    FileData record;
    if (!file.exists())
        return record;
    // A suffix that names several formats is decided by the file's content when it is scanned.
    record.setType(FileType::bySuffix(file.suffix()));
    record.setFileSize(file.size());
    record.setCreated(file.birthTime().isValid() ? file.birthTime() : file.lastModified());
    record.setModified(file.lastModified());
    return record;
}

// One call does at most one step. With both passes pending and a file the library knows, the first
// call runs the quick scan and the second the full scan, which finds the clip id and sets
// loadPending; both return GenerateAgain. The third loads the record and returns GenerateDone. If
// the quick scan finds no streams, the full scan runs within the first call.
Asset::GenerateResult Clip::generate()
{
    if (d->hasLocalFiles) {
        const QFileInfo primary(d->fileSet.primary().toLocalFile());
        // An OP-Atom audio file does not make a clip as the primary file. Every pending flag is
        // cleared so that nothing queues it again, and the return comes before any signal is
        // emitted.
        if (primary.exists() && FileType::isOpAtomAudioFile(primary)) {
            d->valid = false;
            d->quickPassPending = false;
            d->fullPassPending = false;
            d->loadPending = false;
            setGeneratePending(false);
            return GenerateNone;
        }
        if (primary.exists())
            qCDebug(Assets::lcClip) << "generate:" << primary.absoluteFilePath() << clipId();
    }
    {
        QMutexLocker locker(&d->lock);
        d->statusCache = -1;
    }
    if (generatePending()) {
        generateStep();
        incrementChangeCount();
    }
    if (!isValid())
        qCDebug(Assets::lcClip) << "generate made invalid";
    // A clip waiting for a scanner made no progress: queued again at once, it would spin.
    const bool again = !d->waitingForScanner && (d->fullPassPending || d->loadPending);
    // With a pass still to come the clip stays pending throughout: ingest takes a valid clip that is
    // not pending, and the quick pass's record lacks the fingerprint its file row needs.
    if (!again)
        setGeneratePending(false);
    {
        // Reset a second time because the step may have changed what the flags are made from, and
        // statusFlags() is read just below.
        QMutexLocker locker(&d->lock);
        d->statusCache = -1;
    }
    qCDebug(Assets::lcClip) << "clip - generate:" << ClipData::statusFlagsText(uint(statusFlags()));
    // Emitted with the lock released, since a listener may call getters that take it. Failed steps
    // emit as well, so listeners learn that the clip is no longer valid.
    emitValueChanged(FieldMediaData);
    return again ? GenerateAgain : GenerateDone;
}

bool Clip::generateStep()
{
    // Scans go before a pending load: the full pass is what finds the clip id that the load needs.
    if (d->quickPassPending || d->fullPassPending) {
        generateFromLocalFiles();
        return true;
    }
    if (d->loadPending) {
        // A failed load keeps the old record and leaves the clip not valid; it is not retried at once
        // (that would ask the service without pause) but by the next request to generate.
        loadById();
        d->loadPending = false;
        return true;
    }
    return false;
}

void Clip::generateFromLocalFiles()
{
    if (!d->hasLocalFiles) {
        d->valid = false;
        return;
    }
    const QFileInfo primary(d->fileSet.primary().toLocalFile());
    // Clearing both passes matters here: a fullPassPending left set would make generate() return
    // GenerateAgain for a file that has nothing to scan.
    if (!primary.exists() || primary.size() == 0) {
        d->quickPassPending = false;
        d->fullPassPending = false;
        d->valid = false;
        return;
    }
    qCDebug(Assets::lcClip) << "generateFromLocalFiles" << videoFilePath();
    ClipGeneration::keepConnectionAlive(QStringLiteral("corvanel"));
    ClipGeneration::keepConnectionAlive(QStringLiteral("quarn_custom"));
    if (!applyFileMetadata(quickFileData(primary))) {
        d->valid = false;
        return;
    }
    // Reached with the full pass done, so the essences carry the file id found by fingerprint, if
    // there was one. After a quick pass alone this is skipped and the next step comes here.
    if (!d->fullPassPending) {
        int fileId = -1;
        {
            QMutexLocker locker(&d->lock);
            const QList<VideoEssenceData>& video = d->record.videoEssences();
            const QList<AudioEssenceData>& audio = d->record.audioEssences();
            if (!video.isEmpty())
                fileId = video.first().fileData().fileID();
            else if (!audio.isEmpty())
                fileId = audio.first().fileData().fileID();
        }
        if (fileId > 0) {
            const int id = SQL::Clip::clipIDForVideoFile(fileId);
            // clipId() takes the asset lock itself, so the old id is read before the lock is taken
            // below. keysChanged() gets that id after the record already holds the new one.
            const int oldId = clipId();
            {
                QMutexLocker locker(&d->lock);
                d->record.setClipID(id);
            }
            keysChanged(oldId);
            if (id > 0)
                d->loadPending = true;
        }
    }
    d->valid = true;
}

// Expects the caller to hold the asset lock. The channel number is the key: the full pass updates
// what the quick pass added instead of doubling it, and essences on channels the scan lacks stay.
void Clip::addAudioEssenceInfo(ClipData& record, const AudioEssenceData& essence)
{
    QList<AudioEssenceData>& audio = record.audioEssences();
    for (AudioEssenceData& existing : audio) {
        if (existing.channel() != essence.channel())
            continue;
        existing.setFileLocation(essence.fileLocation());
        existing.setBitDepth(essence.bitDepth());
        existing.setSampleRate(essence.sampleRate());
        // A scan without a count leaves the one already stored.
        if (essence.hasSampleCount())
            existing.setSampleCount(essence.sampleCount());
        return;
    }
    // The limit applies to new channels only. With 25 essences stored, a further channel is
    // dropped with a warning, while the loop above still updates the stored ones.
    if (audio.size() < 25)
        audio.append(essence);
    else
        qCWarning(Assets::lcClip) << "Clip::addAudioEssenceInfo: audio tracks is too large for clip:"
                                  << record.clipID();
}

// Works like addAudioEssenceInfo(), with the same lock, key and limit, but a matching channel
// takes only the new file location.
void Clip::addDataEssenceInfo(ClipData& record, const DataEssenceData& essence)
{
    QList<DataEssenceData>& data = record.dataEssences();
    for (DataEssenceData& existing : data) {
        if (existing.channel() != essence.channel())
            continue;
        existing.setFileLocation(essence.fileLocation());
        return;
    }
    if (data.size() < 25)
        data.append(essence);
    else
        qCWarning(Assets::lcClip) << "Clip::addDataEssenceInfo: data tracks is too large for clip:" << record.clipID();
}

// Runs whichever scan is due and merges the result into the record. False means no scanner, no
// usable streams or no length; the record is then untouched and the caller marks the clip not
// valid.
bool Clip::applyFileMetadata(const FileData& base)
{
    AssetDataGenerator* generator = AssetDataGenerator::instance();
    FileData primaryRecord = base;
    MediaFileSet files = fileSet();
    const QString primaryPath = files.primary().toLocalFile();
    // The quick record's type is its suffix's; one that names several formats (".mpg", ".ts") is no
    // reader's, so the file's first bytes decide it, as they do for the full record. The reader
    // chooses among MXF's patterns itself.
    if (files.containerType().isNull())
        files.setContainerType(base.type().isAmbiguous() && base.type() != FileType::mxf()
                                   ? FileType::forFile(QFileInfo(primaryPath))
                                   : base.type());

    Media::FileMetadata metadata;
    bool fullRan = false;
    {
        // Held across both scans: whoever clears the provider may destroy it as soon as that returns.
        const AssetDataGenerator::ProviderLease lease
            = generator ? generator->leaseMetadataProvider() : AssetDataGenerator::ProviderLease();
        d->waitingForScanner = !lease;
        // The pass flags stay set, so the next request to generate repeats the same pass.
        if (!lease)
            return false;
        if (d->quickPassPending) {
            metadata = ClipGeneration::scanSafely(lease.provider(), files, Media::ScanFile::Scan);
            d->quickPassPending = false;
        }
        // Runs the full scan when the quick one was not due or found no streams. After a usable
        // quick scan it is left for the next step.
        if (!ClipGeneration::isUsable(metadata) && d->fullPassPending) {
            metadata = ClipGeneration::scanSafely(lease.provider(), files, Media::ScanFile::FullScan);
            d->fullPassPending = false;
            fullRan = true;
        }
    }
    // Done after the lease has ended, so that digesting a large file does not hold up whoever
    // wants to clear the provider.
    if (fullRan && ClipGeneration::isUsable(metadata))
        primaryRecord = ClipGeneration::fullFileData(QFileInfo(primaryPath));
    if (!ClipGeneration::isUsable(metadata))
        return false;
    // A file of sound alone is a clip of its audio essences, which last as many samples as its first
    // stream holds; without that count it has no length to play.
    const bool soundOnly = metadata.videoStreams().isEmpty();
    if (soundOnly ? !ClipGeneration::hasSoundLength(metadata) : metadata.duration() == 0)
        return false;

    FileLocationData primaryLocation(primaryRecord);
    primaryLocation.setFileInfo(QFileInfo(primaryPath));
    QList<VideoEssenceData> videoEssences;
    std::optional<Media::AspectRatio> aspect;
    if (!soundOnly) {
        const Media::FrameRate rate = metadata.frameRate();
        const Media::Encoding encoding = metadata.videoStreams().first().encoding();
        VideoEssenceData video;
        video.setFrameRate(rate);
        qint64 startFrame = metadata.start();
        const Media::Timecode existingStart = startTimecode();
        // A start the clip already has wins over the scanned one unless both rates are valid and
        // differ, as a frame count means another time at another rate. A stored 10:00:00:00 at 25
        // fps is 900000 frames: it is kept for a scan at 25 fps, and the file's own start is used
        // for one at 30.
        if (existingStart.toFrameCount() > 0) {
            const Media::FrameRate existingRate = existingStart.frameRate();
            if (!(existingRate.isValid() && rate.isValid() && !(existingRate == rate)))
                startFrame = existingStart.toFrameCount();
        }
        // A negative start leaves the essence without a start timecode.
        if (startFrame >= 0)
            video.setTimecodeStart(Media::Timecode::fromFrameCount(startFrame, rate));
        video.setTimecodeEndFromFrameCount(metadata.duration());
        aspect = encoding.displayAspectRatio();
        if (aspect)
            video.setAspectRatio(*aspect);
        video.setEncodingAndSize(encoding);
        video.setVideoCodec(encoding.name());
        video.setFourCC(encoding.fourCCForRate(rate));
        video.setFileLocation(primaryLocation);
        videoEssences.append(video);
    }

    // The record of another file of the set, made once per path.
    QHash<QString, FileData> otherRecords;
    // Streams often share a file, and a full record costs a digest and a lookup. The primary
    // file's record is reused, and four streams from one other file make its record once.
    auto recordFor = [&](const QString& path) {
        if (path == primaryPath)
            return primaryRecord;
        if (!otherRecords.contains(path))
            otherRecords.insert(
                path, fullRan ? ClipGeneration::fullFileData(QFileInfo(path)) : quickFileData(QFileInfo(path)));
        return otherRecords.value(path);
    };
    auto locationFor = [&](const QString& path) {
        FileLocationData location(recordFor(path));
        location.setFileInfo(QFileInfo(path));
        return location;
    };
    QList<AudioEssenceData> audio;
    int channel = 0;
    for (const Media::AudioStreamInfo& stream : metadata.audioStreams()) {
        const QString path = stream.origin().url().toLocalFile();
        const FileLocationData location = locationFor(path);
        // Makes one essence per channel, numbered on across streams: a stereo stream followed by a
        // mono one gives channels 0, 1 and 2. Both channels of the stereo stream keep the same
        // stream index.
        for (int i = 0; i < stream.channelCount(); ++i) {
            AudioEssenceData essence(stream.origin().index(), channel++, uint(stream.audioEncoding().bits()),
                                     uint(stream.frequency()), stream.audioEncoding().internalName());
            essence.setFileLocation(location);
            if (soundOnly && stream.sampleCount())
                essence.setSampleCount(*stream.sampleCount());
            audio.append(essence);
        }
    }
    QList<DataEssenceData> data;
    int dataChannel = 0;
    for (const Media::DataInfo& stream : metadata.dataStreams()) {
        DataEssenceData essence(stream.origin().index(), dataChannel++);
        essence.setFileLocation(locationFor(stream.origin().url().toLocalFile()));
        data.append(essence);
    }
    QImage thumbnail = metadata.thumbnail();
    if (!thumbnail.isNull()) {
        if (aspect && aspect->isValid()) {
            const Rational reduced = aspect->toRational();
            thumbnail = scaleThumbnailToAspect(thumbnail, reduced.numerator(), reduced.denominator());
        } else {
            thumbnail = scaleThumbnail(thumbnail);
        }
    }

    // Taken only now because fileSet() and startTimecode() above lock for themselves, and because
    // scans and scaling would keep readers waiting.
    QMutexLocker locker(&d->lock);
    ClipData& record = d->record;
    // Video is replaced as a whole, so a file of sound alone empties the list; audio and data are
    // merged by channel.
    record.setVideoEssences(videoEssences);
    for (const AudioEssenceData& essence : qAsConst(audio))
        addAudioEssenceInfo(record, essence);
    for (const DataEssenceData& essence : qAsConst(data))
        addDataEssenceInfo(record, essence);
    if (!thumbnail.isNull())
        record.assetData().setThumbnailImage(thumbnail);
    // The scanned name only fills an empty one, so a name already given survives a new scan. Tape
    // and comment take the file's text whenever it has some.
    if (metadata.hasText(Media::FileMetadata::ClipName) && record.metadata().clipName().isEmpty())
        record.metadata().setClipName(metadata.text(Media::FileMetadata::ClipName));
    if (metadata.hasText(Media::FileMetadata::TapeName))
        record.capture().setTape(metadata.text(Media::FileMetadata::TapeName));
    if (metadata.hasText(Media::FileMetadata::Comment))
        record.assetData().setComment(metadata.text(Media::FileMetadata::Comment));
    if (metadata.creationTime().isNull()) {
        const QFileInfo info(primaryPath);
        record.metadata().setCaptured(info.birthTime().isValid() ? info.birthTime() : info.lastModified());
    } else if (record.metadata().captured().isNull()) {
        record.metadata().setCaptured(metadata.creationTime());
    }
    if (!metadata.modificationTime().isNull()) {
        if (soundOnly)
            record.audioEssences().first().fileLocation().fileData().setModified(metadata.modificationTime());
        else
            record.videoEssences().first().fileLocation().fileData().setModified(metadata.modificationTime());
    }
    // Cleared under the lock that guards the new file locations, so the extension stored for the
    // earlier ones is not used with them.
    d->fileExtension.clear();
    return true;
}

} // namespace Quarn
