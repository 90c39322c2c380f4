// The live preview record parser over the bytes of a picture stream and a sound stream: the first
// byte says whether the input has a sound stream, the next choose how the rest arrives in chunks
// and which stream each chunk belongs to. Every other chunk arrives as a device holding it, as a
// socket's bytes do. Every stored frame's samples are read.
#include "FuzzSupport.h"
#include "playback/live/LivePreviewRecords.h"

#include <QtCore/QBuffer>

namespace {

void touchFrame(const Playback::LivePreviewFrame& frame)
{
    volatile uchar sink = 0;
    if (!frame.picture.isNull() && frame.picture.block()->size() > 0)
        sink = frame.picture.block()->data()[frame.picture.block()->size() - 1];
    const Mem::ReadAccess samples = frame.audio.toInterleavedAudio().section().read();
    if (samples && samples.length() > 0)
        sink = samples.constData()[samples.length() - 1];
    Q_UNUSED(sink)
}

} // namespace

FUZZ_TARGET(livepreview)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const quint8 setup = input.byte();
    const bool hasAudio = setup & 1;
    Playback::LivePreviewRecords records(hasAudio, touchFrame);
    Playback::LivePreviewStream streams[2];
    const QList<QByteArray> chunks = input.packets(16);
    for (int i = 0; i < chunks.size(); ++i) {
        // Bits 1 to 7 of the first byte pick the stream of the first seven chunks; the rest go to
        // the picture stream.
        const int which = hasAudio && i < 7 ? (setup >> (i + 1)) & 1 : 0;
        if (i % 2 == 0) {
            records.parse(streams[which], chunks.at(i));
            continue;
        }
        QBuffer device;
        device.setData(chunks.at(i));
        device.open(QIODevice::ReadOnly);
        records.parse(streams[which], device);
    }
    return 0;
}
