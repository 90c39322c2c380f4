#include "media/reader/scan/ScanFile.h"

#include "core/util/Exceptions.h"
#include "media/reader/Reader.h"
#include "media/reader/ReaderLogging.h"

namespace Media {

namespace {

// The error text the scan raises and logs: the message, where it was raised and the scanner.
[[noreturn]] void raiseScanError(const char* message, int place)
{
    const QString text = QStringLiteral("%1 at: %2MediaScanFile").arg(QLatin1String(message)).arg(place);
    qCWarning(lcScanFile).noquote() << text;
    throw Exceptions::QuarnError(text);
}

} // namespace

class ScanFile::ScanFilePrivate
{
public:
    bool acceptAnyMpeg4 = false;
    int thumbnailFrame = 0;
    bool pictureFormatFromFirstFrame = false;
    std::unique_ptr<Reader> reader;
    FileMetadata result;
};

ScanFile::ScanFile(bool acceptAnyMpeg4, int thumbnailFrame, bool pictureFormatFromFirstFrame)
    : d(std::make_unique<ScanFilePrivate>())
{
    d->acceptAnyMpeg4 = acceptAnyMpeg4;
    d->thumbnailFrame = thumbnailFrame;
    d->pictureFormatFromFirstFrame = pictureFormatFromFirstFrame;
}

ScanFile::~ScanFile() = default;

FileMetadata ScanFile::metadata(MediaFileSet fileSet, int mode)
{
    d->reader = Reader::create(fileSet);
    d->result = FileMetadata();
    qCDebug(lcScanFile) << "scan: starts:" << fileSet.primary().path();
    try {
        if (mode == Scan || mode == FullScan)
            scan();
        else
            raiseScanError("Unknown scan mode", 54);
    } catch (const Exceptions::QuarnError& error) {
        qCCritical(lcScanFile).noquote() << error.message();
        return FileMetadata();
    }
    return d->result;
}

void ScanFile::scan()
{
    Reader& reader = *d->reader;
    ReaderOptions& options = reader.options();
    options.allowUnindexed = true;
    options.decodeAudio = false;
    options.produceRawEssencePicture = false;
    options.reportedFlag = false;
    options.produceRawEssenceAudio = false;
    options.rawDecodedAudio = false;
    options.produceDataPackets = false;
    options.acceptAnyMpeg4Part2 = d->acceptAnyMpeg4;
    if (!reader.initialize()) {
        qCWarning(lcScanFile) << "scan: initialize: failed";
        qCDebug(lcScanFile) << "scan: ends: result_" << 0;
        raiseScanError("Problem initializing reader", 106);
    }
    qCDebug(lcScanFile) << "scan: initialize: ok";
    const ReaderResults& found = reader.results();
    FileMetadata& result = d->result;
    if (!found.thumbnail.isNull())
        result.setThumbnail(found.thumbnail);
    if (found.videoTrack) {
        Encoding encoding = found.videoTrack->encoding();
        if (encoding.isNull()) {
            qCDebug(lcScanFile) << "scan: there is a video stream there but we can't decode it";
            raiseScanError("Unable to decode video stream", 124);
        }
        qCDebug(lcScanFile) << "scan: encoding:" << encoding;
        if (found.displayAspectRatio)
            encoding.setAspectRatio(*found.displayAspectRatio);
        VideoInfo info(found.videoTrack->origin(), encoding);
        if (found.videoTrack->descriptor().hasData())
            info.setDescriptor(found.videoTrack->descriptor());
        result.setVideoStreams({info});
        qCDebug(lcScanFile) << "scan: video streams:" << 1;
        // Frames come from the reader's frame stream, which decodes pictures: without one there is
        // no first frame to summarise.
        qCCritical(lcScanFile) << "scan: no frame stream even though encoding is known";
        qCCritical(lcScanFile) << "scan: ends: result_:" << 0;
        raiseScanError("Unable to get frame stream", 165);
    }
    result.setAudioStreams(found.audioTracks);
    qCDebug(lcScanFile) << "scan: audio streams:" << found.audioTracks.size();
    result.setDataStreams(found.dataTracks);
    qCDebug(lcScanFile) << "scan: data streams:" << found.dataTracks.size();
    const std::pair<const QString*, FileMetadata::Text> texts[]
        = {{&found.clipName, FileMetadata::ClipName}, {&found.comment, FileMetadata::Comment},
           {&found.project, FileMetadata::Project},   {&found.scene, FileMetadata::Scene},
           {&found.take, FileMetadata::Take},         {&found.tapeName, FileMetadata::TapeName}};
    for (const auto& [text, which] : texts) {
        if (!text->isEmpty())
            result.setText(which, *text);
    }
    if (found.creationDate.isValid())
        result.setCreationTime(found.creationDate.toUTC());
    if (found.modificationDate.isValid())
        result.setModificationTime(found.modificationDate.toUTC());
    result.setStart(found.startTimecode.isNull() ? 0 : int(found.startTimecode.toFrameCount()));
    if (!found.metadata.isEmpty())
        result.setValues(found.metadata);
}

} // namespace Media
