#pragma once

#include "media/reader/container/Stream.h"

#include <optional>

namespace Media {

class VideoStream : public Stream
{
public:
    virtual int frameCount() = 0;
    // The display offset of frame `pos` where the container knows one; 0 elsewhere.
    virtual qint64 displayDelta(int pos) = 0;
    // The frame the packet getData() hands out shows, where the container knows it exactly;
    // absent elsewhere.
    virtual std::optional<qint64> displayFrameOfCurrentPacket() { return std::nullopt; }
    // True when reading this stream's packets far ahead leaves the container's other streams alone.
    // Where they are interleaved in one read (FFmpeg's demuxers), reading pictures ahead queues
    // their sound, whose queue is bounded: a seek's run-up is then read ahead only a few seconds.
    virtual bool readsApartFromOtherStreams() const { return false; }
    // Called once after a decoder accepted its initialisation data from this stream.
    virtual void decoderInitialized() {}
    // The decoder's VideoDecoder::packetDelay(), told once it is initialised: a stream that frees
    // consumed packets keeps at least those the reader may still ask for by number. -1: not known.
    virtual void setDecoderDelay(int packets) { Q_UNUSED(packets) }
};

} // namespace Media
