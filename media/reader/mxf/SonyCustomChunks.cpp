/*
 * Maps a frame number to the packet that holds it and restarts the stream there.
 */
#include "media/reader/mxf/SonyCustomChunks.h"

#include "media/encoding/Encoding.h"
#include "media/reader/mxf/IndexedMxfStream.h"

namespace Media::SonyCustomChunks {

int framesPerPacket(const Encoding& video)
{
    return video.exactlyEquals(Encoding::mpeg4ProxyNtsc()) ? 60 : 50;
}

bool seekChunk(IndexedMxfStream& stream, int frame, int framesPerPacket)
{
    const qint64 editUnit = qint64(frame) + stream.startOffset();
    if (editUnit < 0 || frame >= stream.frameCount())
        return false;
    // With a start offset of 10 and 50 frames per packet, frame 120 is edit unit 130 and lands in
    // packet 2.
    stream.restartAt(int(editUnit / framesPerPacket));
    return true;
}

} // namespace Media::SonyCustomChunks
