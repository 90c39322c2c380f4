// The MXF reader over a file's bytes: the partitions, header metadata and index it finds, the
// container built on them, and every packet of its streams (data frames included) read to the end,
// with a few seeks.
#include "FuzzSupport.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/DataStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Op1aContainer.h"
#include "media/reader/mxf/OpAtomContainer.h"
#include "media/reader/mxf/OpSonyCustomContainer.h"

#include <QtCore/QBuffer>

namespace {

// Reads a stream to its end, touching the last byte of each piece, taking each piece whole or a
// part at a time.
void readMxfStream(Media::Stream& stream, int step)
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
        readMxfStream(*container.videoStream(i), step);
    for (int i = 0; i < container.audioStreamCount(); ++i)
        readMxfStream(*container.audioStream(i), step);
    for (int i = 0; i < container.dataStreamCount(); ++i) {
        Media::DataStream* data = container.dataStream(i);
        for (int frame = 0; frame < data->frameCount() && frame < 100000; ++frame)
            data->readFrameData();
    }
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

FUZZ_TARGET(mxf)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const quint8 options = input.byte();
    QByteArray bytes = input.rest();
    auto device = std::make_unique<QBuffer>();
    device->setData(bytes);
    device->open(QIODevice::ReadOnly);
    MediaFileSet set;
    std::unique_ptr<Media::MxfContainer> container;
    // Bits 0-1 the pattern (OP1a, OP-Atom, Sony custom), bit 2 unindexed reading, the rest the step.
    if ((options & 3) == 1)
        container = std::make_unique<Media::OpAtomContainer>(set, std::move(device));
    else if ((options & 3) == 2)
        container = std::make_unique<Media::OpSonyCustomContainer>(set, std::move(device));
    else
        container = std::make_unique<Media::Op1aContainer>(set, std::move(device));
    Media::ContainerOptions containerOptions;
    containerOptions.allowUnindexed = options & 4;
    container->setOptions(containerOptions);
    readContainer(*container, (options >> 3) * 61);
    return 0;
}
