// The MXF reader over a file's bytes: the partitions, header metadata and index it finds, the
// container built on them, and every packet of its streams read to the end, with a few seeks.
#include "FuzzSupport.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Op1aContainer.h"
#include "media/reader/mxf/OpAtomContainer.h"
#include "media/reader/stream/AudioStream.h"
#include "media/reader/stream/VideoStream.h"

#include <QtCore/QBuffer>

namespace {

// Reads a stream to its end, touching the last byte of each piece, taking each piece whole or a
// part at a time.
void readStream(Media::Stream& stream, int step)
{
    int pieces = 0;
    for (Mem::Section data = stream.getData(); data.length() > 0 && pieces < 100000; data = stream.getData()) {
        const Mem::ReadAccess bytes = data.read();
        volatile uchar last = bytes.constData()[bytes.length() - 1];
        Q_UNUSED(last)
        stream.consume(step > 0 ? qMin(step, data.length()) : data.length());
        ++pieces;
    }
}

void readContainer(Media::Container& container, int step)
{
    if (!container.initialize())
        return;
    for (int i = 0; i < container.videoStreamCount(); ++i)
        readStream(*container.videoStream(i), step);
    for (int i = 0; i < container.audioStreamCount(); ++i)
        readStream(*container.audioStream(i), step);
    const int frames = container.frameCount();
    for (int frame : {frames / 2, frames - 1, -1}) {
        container.seek(frame);
        container.gopStartToDecode(frame);
        container.gopStartAtOrAfter(frame);
        if (container.videoStreamCount() > 0) {
            container.videoStream(0)->getData();
            container.videoStream(0)->displayDelta(frame);
        }
    }
    container.startTimecode();
    container.videoDescriptor(0);
    container.audioDescriptor(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const quint8 options = input.byte();
    QByteArray bytes = input.rest();
    auto device = std::make_unique<QBuffer>();
    device->setData(bytes);
    device->open(QIODevice::ReadOnly);
    MediaFileSet set;
    std::unique_ptr<Media::MxfContainer> container;
    if (options & 1)
        container = std::make_unique<Media::OpAtomContainer>(set, std::move(device));
    else
        container = std::make_unique<Media::Op1aContainer>(set, std::move(device));
    Media::ContainerOptions containerOptions;
    containerOptions.allowUnindexed = options & 2;
    container->setOptions(containerOptions);
    readContainer(*container, (options >> 2) * 61);
    return 0;
}
