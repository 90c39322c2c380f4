/*
 * Turns a file set into a reader and keeps the state that readers share. Reader::create() takes
 * the set's container type, looks up the maker for it in a table and wraps the container made in a
 * GeneralReader; where a step finds nothing usable it returns a NullReader with the reason, which
 * the caller meets when initialize() fails. The rest is the base class over one private object:
 * callers set options there, subclasses put results, streams and the error into it through the
 * protected methods, and callers read those back.
 */
#include "media/reader/Reader.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/NullReader.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/aiff/AiffContainer.h"
#include "media/reader/braw/BRawContainer.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/imagesequence/ImageSeqContainer.h"
#include "media/reader/mov/MovContainer.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"
#include "media/reader/mxf/MxfContainer.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/output/PictureStream.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "media/reader/r3d/R3dContainer.h"
#include "media/reader/rawfolder/RawContainer.h"
#include "media/reader/wav/WavContainer.h"

#include <QtCore/QFileInfo>

namespace Media {

// Owns the three streams, which go in reverse order of declaration: pictures, frames, then audio.
// A subclass's own members are destroyed before this object, so a stream whose destructor uses
// them has to be dropped earlier through its setter.
class Reader::ReaderPrivate
{
public:
    ReaderOptions options;
    ReaderResults results;
    QString errorString;
    int bitDepth = 8;
    AudioPacking rawAudioPacking;
    std::unique_ptr<UncompressedAudioStream> outAudioStream;
    std::unique_ptr<FrameStream> frameStream;
    std::unique_ptr<PictureStream> pictureStream;
};

namespace {

// Gives every container class the same plain function signature, so that the table can hold makers
// as pointers. It never returns null, unlike a maker that may decline a file.
template <class ContainerClass> std::unique_ptr<Container> makeContainerOf(const MediaFileSet& fileSet)
{
    return std::make_unique<ContainerClass>(fileSet);
}

struct ContainerForType
{
    const char* type;
    std::unique_ptr<Container> (*make)(const MediaFileSet&);
};

// The file types a container here reads; every image type is read as a sequence besides.
const ContainerForType ContainerTable[] = {
    {"wav", makeContainerOf<WavContainer>},
    {"aiff", makeContainerOf<AiffContainer>},
    {"quarn-raw-dir", makeContainerOf<RawContainer>},
    {"avi", makeContainerOf<AvFormatContainer>},
    {"dv", makeContainerOf<AvFormatContainer>},
    {"wmv", makeContainerOf<AvFormatContainer>},
    {"flv", makeContainerOf<AvFormatContainer>},
    {"mov", makeContainerOf<MovContainer>},
    {"mp4", makeContainerOf<MovContainer>},
    {"mxf", createMxfContainer},
    {"mxfop1a", createMxfContainer},
    {"mxfop1b", createMxfContainer},
    {"mxfopatom", createMxfContainer},
    {"mxfopsonycustom", createMxfContainer},
    {"mp2ts", makeContainerOf<MainConceptMpeg2Container>},
    {"mp2ps", makeContainerOf<MainConceptMpeg2Container>},
    {"mp2raw", makeContainerOf<MainConceptMpeg2Container>},
    {"r3d", makeContainerOf<R3dProxyContainer>},
    {"braw", makeContainerOf<BRawContainer>},
};

const ContainerForType ImageSequenceEntry = {"image", makeContainerOf<ImageSeqContainer>};

// The entry of the file set's type; null for types that no container here reads.
const ContainerForType* containerEntryFor(const MediaFileSet& fileSet)
{
    const FileType type = fileSet.containerType();
    const QString name = type.name();
    // The table is searched before the image test, so a type listed by name keeps its own
    // container even if it also counts as an image. The pointer returned is to a constant with
    // static lifetime and is not to be freed.
    for (const ContainerForType& entry : ContainerTable) {
        if (name == QLatin1String(entry.type))
            return &entry;
    }
    return type.isImage() ? &ImageSequenceEntry : nullptr;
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
        qCWarning(lcReader) << "Media::Reader::create: no file type for" << fileSet.primary();
        return std::make_unique<NullReader>(fileSet, QStringLiteral("the file type is not known"));
    }
    // An ambiguous type would leave the choice of container to chance, except for "mxf", whose
    // maker looks into the file to decide.
    if (type.isAmbiguous() && type.name() != QLatin1String("mxf")) {
        qCWarning(lcReader) << "Media::Reader::create: ambiguous file type" << type << "for" << fileSet.primary();
        return std::make_unique<NullReader>(
            fileSet, QStringLiteral("the file type %1 names more than one format").arg(type.name()));
    }
    const ContainerForType* entry = containerEntryFor(fileSet);
    if (!entry)
        return std::make_unique<NullReader>(fileSet,
                                            QStringLiteral("no reader reads files of type %1").arg(type.name()));
    std::unique_ptr<Container> container = entry->make(fileSet);
    // A maker that must read the file to choose its container (MXF) gives none for a file it
    // cannot open.
    if (!container)
        return std::make_unique<NullReader>(fileSet, unreadableReason(fileSet));
    return std::make_unique<GeneralReader>(std::move(container));
}

QString Reader::errorString() const
{
    return d->errorString;
}

bool Reader::fail(const QString& reason)
{
    d->errorString = reason;
    return false;
}

void Reader::clearError()
{
    d->errorString.clear();
}

// The checks run from the most basic fault to the least, as a missing file would also count as
// unreadable. A primary that is not a local file skips them and gets the general sentence with its
// URL.
QString Reader::unreadableReason(const MediaFileSet& fileSet)
{
    const QUrl& primary = fileSet.primary();
    const QString name = primary.isLocalFile() ? primary.toLocalFile() : primary.toString();
    if (primary.isLocalFile()) {
        const QFileInfo info(name);
        if (!info.exists())
            return QStringLiteral("no such file: %1").arg(name);
        if (!info.isReadable())
            return QStringLiteral("the file cannot be read: %1").arg(name);
        // The size counts for regular files only: a directory can be a valid primary, and its size
        // says nothing about its contents.
        if (info.isFile() && info.size() == 0)
            return QStringLiteral("the file is empty: %1").arg(name);
    }
    return QStringLiteral("%1 cannot be read as a %2 file").arg(name, fileSet.containerType().name());
}

// The base answers for readers with nothing to adjust: level 0 here, false for the quality. A
// subclass with a decoder overrides both.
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
    // The refusal starts as soon as a subclass fills in videoTrack through mutableResults(), even
    // if initialize() has not returned yet.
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

// Replacing a stream destroys the one before, so a pointer obtained earlier from frameStream()
// dangles afterwards; the same holds for the audio and picture setters.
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
    // The option is looked at on each call, so it and the packing may be set in either order, and
    // clearing the option hides the packing without losing it.
    return d->options.rawDecodedAudio ? d->rawAudioPacking : AudioPacking();
}

} // namespace Media
