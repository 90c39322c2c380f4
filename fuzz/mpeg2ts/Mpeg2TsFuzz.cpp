// The MPEG-2 program and transport stream container over a file's bytes: the demultiplexer's
// programs and streams, every stream's packets, and the seeks and GOP questions that walk the file
// by presentation time.
#include "FuzzSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"

#include <QtCore/QBuffer>
#include <QtCore/QLoggingCategory>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Enough packets to pass a few groups of pictures, few enough to keep each input quick.
constexpr int maxTsPackets = 64;

// Serves the input under test for any URL.
class FuzzInputOpener : public Media::UrlOpener
{
public:
    QByteArray bytes;

    QIODevice* createDevice(const QUrl&) override
    {
        auto* buffer = new QBuffer;
        buffer->setData(bytes);
        return buffer;
    }
};

FuzzInputOpener* fuzzOpener = nullptr;

void readTsPackets(Media::Stream& stream, int count)
{
    for (int i = 0; i < count; ++i) {
        const Mem::Section data = stream.getData();
        if (data.length() == 0)
            return;
        const Mem::ReadAccess bytes = data.read();
        volatile uchar last = bytes.constData()[bytes.length() - 1];
        Q_UNUSED(last)
        stream.consume(data.length());
    }
}

} // namespace

FUZZ_INITIALIZER(mpeg2ts)(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    av_log_set_level(AV_LOG_QUIET);
    fuzzOpener = new FuzzInputOpener;
    Media::UrlOpener::install(fuzzOpener);
    return 0;
}

FUZZ_TARGET(mpeg2ts)(const uint8_t* data, size_t size)
{
    fuzzOpener->bytes = QByteArray(reinterpret_cast<const char*>(data), int(size));
    MediaFileSet set;
    set.setPrimary(QUrl(QStringLiteral("fuzz:input")));
    set.setContainerType(FileType::mp2ts());
    Media::MainConceptMpeg2Container container(set);
    if (!container.initialize())
        return 0;
    for (int i = 0; i < container.audioStreamCount(); ++i) {
        container.audioStream(i)->audioEncoding();
        readTsPackets(*container.audioStream(i), maxTsPackets);
    }
    if (container.videoStreamCount() == 0)
        return 0;
    Media::VideoStream& video = *container.videoStream(0);
    readTsPackets(video, maxTsPackets);
    container.encoding();
    container.frameRate();
    const int frames = container.frameCount();
    for (int frame : {frames / 2, frames - 1, 0}) {
        container.gopStartToDecode(frame);
        container.gopStartAtOrAfter(frame);
        if (container.seek(frame))
            readTsPackets(video, 4);
    }
    return 0;
}
