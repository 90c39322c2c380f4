// Image sequences: a folder of numbered still images (DPX after SMPTE 268M, Cineon, PNG, TIFF,
// JPEG, …) played as one clip, with WAV files beside it as its sound. Principle: only the names are
// read on opening (imagesequence/ImageSeqDir.cpp); each image is loaded when its frame is asked for.
#include "media/reader/imagesequence/ImageSeqContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/imagesequence/ImageSeqDir.h"
#include "media/reader/imagesequence/ImageSeqVideoStream.h"
#include "media/reader/wav/WavContainer.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <vector>

namespace Media {

class ImageSeqContainer::ImageSeqContainerPrivate
{
public:
    std::unique_ptr<ImageSeqVideoStream> stream;
    std::vector<std::unique_ptr<Container>> audio;
};

ImageSeqContainer::ImageSeqContainer(MediaFileSet fileSet)
    : FrameFolderContainer(std::move(fileSet))
    , d(std::make_unique<ImageSeqContainerPrivate>())
{}

ImageSeqContainer::~ImageSeqContainer()
{
    d->stream.reset();
    d->audio.clear();
}

bool ImageSeqContainer::initialize()
{
    const MediaFileSet files = fileSet();
    if (files.primary().scheme() != QLatin1String("file")) {
        qCWarning(lcReader) << "ImageSeqContainer: not a file url" << files.primary();
        return fail(QStringLiteral("not a local file: %1").arg(files.primary().toString()));
    }
    const QDir folder = QFileInfo(files.primary().toLocalFile()).absoluteDir();
    if (!folder.exists()) {
        qCWarning(lcReader) << "ImageSeqContainer: doesn't exist:" << folder.absolutePath();
        return fail(QStringLiteral("no such folder: %1").arg(folder.absolutePath()));
    }
    d->stream = std::make_unique<ImageSeqVideoStream>(files.containerType(), folder);
    d->stream->setOrigin(StreamOrigin(files.primary(), 0));
    // Without a single frame the container still opens, empty; the folder's problem is kept as the
    // reason the reader gives when it finds nothing to decode.
    if (d->stream->frameCount() == 0) {
        const QString problem = d->stream->dir().problem();
        qCWarning(lcReader).noquote() << "ImageSeqContainer::initialize: no image sequence in" << folder.absolutePath()
                                      << "-" << problem;
        fail(QStringLiteral("no image sequence in %1: %2").arg(folder.absolutePath(), problem));
    }
    d->audio.clear();
    for (const QUrl& url : files.audio()) {
        MediaFileSet audioFiles;
        audioFiles.setPrimary(url);
        audioFiles.setContainerType(FileType::fromSuffix(QStringLiteral("wav")));
        auto container = std::make_unique<WavContainer>(audioFiles);
        if (container->initialize())
            d->audio.push_back(std::move(container));
    }
    return true;
}

int ImageSeqContainer::videoStreamCount()
{
    return d->stream ? 1 : 0;
}

int ImageSeqContainer::audioStreamCount()
{
    int count = 0;
    for (const auto& container : d->audio)
        count += container->audioStreamCount();
    return count;
}

VideoStream* ImageSeqContainer::videoStream(int)
{
    return d->stream.get();
}

AudioStream* ImageSeqContainer::audioStream(int index)
{
    for (const auto& container : d->audio) {
        if (index < container->audioStreamCount())
            return index >= 0 ? container->audioStream(index) : nullptr;
        index -= container->audioStreamCount();
    }
    return nullptr;
}

int ImageSeqContainer::frameCount()
{
    return d->stream ? d->stream->frameCount() : 0;
}

int ImageSeqContainer::pos()
{
    return d->stream ? d->stream->pos() : 0;
}

bool ImageSeqContainer::seek(int frame)
{
    return d->stream && d->stream->seekTo(frame);
}

Encoding ImageSeqContainer::encoding()
{
    return d->stream ? d->stream->encoding() : Encoding();
}

FrameRate ImageSeqContainer::frameRate()
{
    const FrameRate rate = d->stream ? d->stream->frameRate() : FrameRate();
    return rate.isNull() ? FrameRate(24, 1, false) : rate;
}

QString ImageSeqContainer::clipName()
{
    return QFileInfo(fileSet().primary().toLocalFile()).absoluteDir().dirName();
}

Timecode ImageSeqContainer::startTimecode()
{
    if (!d->stream)
        return {};
    // A DPX header without a time code of its own leaves the start to the first file's number.
    if (d->stream->timecodeStored() || d->stream->dir().fileType() != FileType::fromSuffix(QStringLiteral("dpx"))
        || d->stream->frameCount() == 0)
        return d->stream->timecode();
    return Timecode::fromFrameCount(d->stream->dir().firstNumber(), frameRate());
}

FrameSize ImageSeqContainer::frameSize()
{
    return d->stream ? d->stream->frameSize() : FrameSize();
}

} // namespace Media
