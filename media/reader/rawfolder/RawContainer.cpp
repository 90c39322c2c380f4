// A folder of raw frames ("quarn-raw-dir"): one compressed video frame per file, named by its
// eight-digit frame number, with no container around it; the frames are taken as H.264 elementary
// stream at 25 frames a second. Principle: the folder listing is the index; each file is a packet.
#include "media/reader/rawfolder/RawContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/rawfolder/RawVideoStream.h"

#include <QtCore/QDir>

namespace Media {

RawContainer::RawContainer(MediaFileSet fileSet)
    : FrameFolderContainer(std::move(fileSet))
{}

RawContainer::~RawContainer() = default;

bool RawContainer::initialize()
{
    const QUrl url = fileSet().primary();
    if (url.scheme() != QLatin1String("file")) {
        qCWarning(lcReader) << "RawContainer: not a file url" << url;
        return false;
    }
    const QDir folder(url.toLocalFile());
    if (!folder.exists()) {
        qCWarning(lcReader) << "RawContainer: doesn't exist:" << folder.absolutePath();
        return false;
    }
    m_stream = std::make_unique<RawVideoStream>(folder);
    m_stream->setOrigin(StreamOrigin(url, 0));
    return true;
}

int RawContainer::videoStreamCount()
{
    return m_stream ? 1 : 0;
}

VideoStream* RawContainer::videoStream(int)
{
    return m_stream.get();
}

DataStream* RawContainer::dataStream(int index)
{
    qCWarning(lcReader) << "RawContainer::dataStream: no data streams; null for" << index << "in"
                        << fileSet().primary();
    return nullptr;
}

int RawContainer::frameCount()
{
    return m_stream ? m_stream->RawStream::frameCount() : 0;
}

int RawContainer::pos()
{
    return m_stream ? m_stream->pos() : 0;
}

bool RawContainer::seek(int frame)
{
    return m_stream && m_stream->seek(frame);
}

// Seeking the audio by sample is not built for this container: the caller gets false.
bool RawContainer::seekAudio(qint64 sample)
{
    return refuseAudioSeek("RawContainer::seekAudio", sample);
}

Encoding RawContainer::encoding()
{
    qCWarning(lcReader) << "TODO assuming h264";
    return Encoding::h264();
}

FrameRate RawContainer::frameRate()
{
    qCWarning(lcReader) << "TODO assuming 25/1";
    return FrameRate(25, 1, false);
}

QString RawContainer::clipName()
{
    return QDir(fileSet().primary().toLocalFile()).dirName();
}

std::optional<AspectRatio> RawContainer::displayAspectRatio()
{
    qCWarning(lcReader) << "TODO Raw Container displayAspectRatio";
    return AspectRatio();
}

} // namespace Media
