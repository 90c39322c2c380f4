#include "media/reader/Reader.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/NullReader.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/aiff/AiffContainer.h"
#include "media/reader/audio/UncompressedAudioStream.h"
#include "media/reader/braw/BRawContainer.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/frames/FrameStream.h"
#include "media/reader/frames/PictureStream.h"
#include "media/reader/imagesequence/ImageSeqContainer.h"
#include "media/reader/mov/MovContainer.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"
#include "media/reader/mxf/MxfContainer.h"
#include "media/reader/r3d/R3dContainer.h"
#include "media/reader/rawframes/RawContainer.h"
#include "media/reader/wav/WavContainer.h"

namespace Media {

class Reader::ReaderPrivate
{
public:
    ReaderOptions options;
    ReaderResults results;
    int bitDepth = 8;
    AudioPacking rawAudioPacking;
    std::unique_ptr<UncompressedAudioStream> outAudioStream;
    std::unique_ptr<FrameStream> frameStream;
    std::unique_ptr<PictureStream> pictureStream;
};

namespace {

// The container class for a file type, tried in a fixed order; null for types that no container
// here reads.
std::unique_ptr<Container> containerFor(const MediaFileSet& fileSet)
{
    const QString type = fileSet.containerType().name();
    if (type == QLatin1String("wav"))
        return std::make_unique<WavContainer>(fileSet);
    if (type == QLatin1String("aiff"))
        return std::make_unique<AiffContainer>(fileSet);
    if (type == QLatin1String("quarn-raw-dir"))
        return std::make_unique<RawContainer>(fileSet);
    if (fileSet.containerType().isImage())
        return std::make_unique<ImageSeqContainer>(fileSet);
    if (type == QLatin1String("avi") || type == QLatin1String("dv") || type == QLatin1String("wmv")
        || type == QLatin1String("flv"))
        return std::make_unique<AvFormatContainer>(fileSet);
    if (type == QLatin1String("mov") || type == QLatin1String("mp4"))
        return std::make_unique<MovContainer>(fileSet);
    if (type == QLatin1String("mxf") || type == QLatin1String("mxfop1a") || type == QLatin1String("mxfop1b")
        || type == QLatin1String("mxfopatom") || type == QLatin1String("mxfopsonycustom"))
        return createMxfContainer(fileSet);
    if (type == QLatin1String("mp2ts") || type == QLatin1String("mp2ps") || type == QLatin1String("mp2raw"))
        return std::make_unique<MainConceptMpeg2Container>(fileSet);
    if (type == QLatin1String("r3d"))
        return std::make_unique<R3dProxyContainer>(fileSet);
    if (type == QLatin1String("braw"))
        return std::make_unique<BRawContainer>(fileSet);
    return nullptr;
}

} // namespace

Reader::Reader()
    : d(std::make_unique<ReaderPrivate>())
{}

Reader::~Reader() = default;

std::unique_ptr<Reader> Reader::create(const MediaFileSet& fileSet)
{
    const FileType type = fileSet.containerType();
    if (type.isNull()) {
        qCWarning(lcReader) << "Media::Reader::create: no file type";
        return std::make_unique<NullReader>(fileSet);
    }
    if (type.isAmbiguous() && type.name() != QLatin1String("mxf")) {
        qCWarning(lcReader) << "Media::Reader::create: ambiguous file type" << type;
        return std::make_unique<NullReader>(fileSet);
    }
    std::unique_ptr<Container> container = containerFor(fileSet);
    if (!container)
        return std::make_unique<NullReader>(fileSet);
    return std::make_unique<GeneralReader>(std::move(container));
}

bool Reader::setMovReader(Mov::Reader*)
{
    return false;
}

int Reader::setDecodeResolution(int)
{
    return 0;
}

bool Reader::setDecodeQuality(int)
{
    return false;
}

bool Reader::setBitDepth(int bits)
{
    if (d->results.videoTrack)
        return false;
    d->bitDepth = bits;
    return true;
}

bool Reader::setRawAudioPacking(const AudioPacking& packing)
{
    d->rawAudioPacking = packing;
    return true;
}

UncompressedAudioStream* Reader::outAudioStream() const
{
    return d->outAudioStream.get();
}

void Reader::setOutAudioStream(std::unique_ptr<UncompressedAudioStream> stream)
{
    d->outAudioStream = std::move(stream);
}

FrameStream* Reader::frameStream() const
{
    return d->frameStream.get();
}

void Reader::setFrameStream(std::unique_ptr<FrameStream> stream)
{
    d->frameStream = std::move(stream);
}

PictureStream* Reader::pictureStream() const
{
    return d->pictureStream.get();
}

void Reader::setPictureStream(std::unique_ptr<PictureStream> stream)
{
    d->pictureStream = std::move(stream);
}

bool Reader::useAudioFrames()
{
    return false;
}

ReaderOptions& Reader::options()
{
    return d->options;
}

const ReaderOptions& Reader::options() const
{
    return d->options;
}

const ReaderResults& Reader::results() const
{
    return d->results;
}

ReaderResults& Reader::mutableResults()
{
    return d->results;
}

int Reader::bitDepth() const
{
    return d->bitDepth;
}

AudioPacking Reader::rawAudioPacking() const
{
    return d->options.rawDecodedAudio ? d->rawAudioPacking : AudioPacking();
}

} // namespace Media
