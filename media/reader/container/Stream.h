#pragma once

#include "core/mem/Section.h"
#include "media/stream/StreamOrigin.h"

namespace Media {

// One stream of a container as the reader pulls it: the unconsumed bytes of the current packet,
// then consume() of what the decoder used. Streams belong to their container.
class Stream
{
public:
    Stream() = default;
    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // One whole packet still held, by packet index (a video frame's index); empty otherwise. Never
    // reads the file.
    virtual Mem::Section getPacketByIndex(int index) = 0;
    // The unconsumed bytes of the current packet, reading further packets when none is held; empty
    // at the end of the essence or on a read error.
    virtual Mem::Section getData() = 0;
    virtual void consume(int bytes) = 0;
    // After getData() came back empty: true when a read error stopped it before the end of the
    // essence. Streams that cannot tell the two apart report the end.
    virtual bool readFailed() { return false; }
    // The decoder library's state of the stream; null except for the FFmpeg streams.
    virtual void* codecContext() = 0;

    StreamOrigin origin() const { return m_origin; }
    void setOrigin(const StreamOrigin& origin) { m_origin = origin; }

private:
    StreamOrigin m_origin;
};

} // namespace Media
