#include "media/reader/scan/ScanFile.h"

#include "core/util/Exceptions.h"
#include "media/picture/Geometry.h"
#include "media/picture/Picture.h"
#include "media/reader/Reader.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/output/FrameStream.h"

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
    // A scan decodes one picture, and one thread does that soonest; the full scan decodes them all.
    d->reader->options().decoderThreads = mode == FullScan ? 0 : 1;
    try {
        if (mode == Scan || mode == FullScan)
            scan();
        if (mode == FullScan)
            countDecodableFrames();
        else if (mode != Scan)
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
        qCWarning(lcScanFile).noquote() << "scan: initialize: failed";
        qCWarning(lcScanFile).noquote() << "ScanFile::scan: cannot open:" << reader.errorString();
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
        scanFrames(encoding);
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

// The frame stream decodes the first picture: the duration, rate and thumbnail come from it, and
// the recorded encoding learns what only a decoded picture tells.
void ScanFile::scanFrames(const Encoding& recorded)
{
    FrameStream* frames = d->reader->frameStream();
    if (!frames) {
        qCCritical(lcScanFile) << "scan: no frame stream even though encoding is known";
        qCCritical(lcScanFile) << "scan: ends: result_:" << 0;
        raiseScanError("Unable to get frame stream", 165);
    }
    FileMetadata& result = d->result;
    result.setDuration(frames->frameCount());
    result.setFrameRate(frames->frameRate());
    const Picture first = frames->getFrame().picture();
    if (first.isNull()) {
        qCCritical(lcScanFile) << "scan: can't get first frame";
        qCCritical(lcScanFile) << "scan: ends: result_:" << 0;
        raiseScanError("Unable to get first frame", 176);
    }
    Encoding encoding = recorded;
    const std::optional<Dominance> dominance = encoding.dominance();
    if ((!dominance || *dominance == Dominance::Undefined) && first.dominance() != Dominance::Undefined)
        encoding.setDominance(first.dominance(), true);
    if (d->pictureFormatFromFirstFrame) {
        encoding.setPixelPacking(first.pixelPacking(), true);
        encoding.setGeometry(Geometry(first.frameSize()), true);
    }
    QList<VideoInfo> streams = result.videoStreams();
    streams.last().setEncoding(encoding);
    result.setVideoStreams(streams);

    if (d->thumbnailFrame > 0) {
        qCDebug(lcScanFile) << "scan: thumbnail: seek to frame:" << d->thumbnailFrame;
        if (frames->seek(d->thumbnailFrame)) {
            const Picture picture = frames->getFrame().picture();
            if (picture.isNull()) {
                qCWarning(lcScanFile) << "scan: thumbnail: failed to get frame";
            } else {
                result.setThumbnail(picture.toQImage());
                qCDebug(lcScanFile) << "scan: thumbnail: image is valid" << int(!result.thumbnail().isNull());
            }
        } else {
            qCWarning(lcScanFile) << "scan: thumbnail: seek failed";
        }
    }
    if (result.thumbnail().isNull()) {
        qCDebug(lcScanFile) << "scan: thumbnail: got picture from the first frame";
        result.setThumbnail(first.toQImage());
    }
}

// The full scan's duration is the number of frames that decode, which a cut file makes smaller
// than the container's count.
void ScanFile::countDecodableFrames()
{
    FrameStream* frames = d->reader->frameStream();
    const int duration = d->result.duration();
    // Without video the duration stays unknown (-1): there are no pictures to count.
    if (!frames || duration < 0 || !frames->seek(0))
        return;
    int decoded = 0;
    for (int i = 0; i < duration; ++i) {
        if (!frames->getFrame().picture().isNull())
            ++decoded;
    }
    d->result.setDuration(decoded);
}

} // namespace Media
