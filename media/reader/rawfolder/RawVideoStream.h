#pragma once

#include "media/reader/container/VideoStream.h"
#include "media/reader/packet/StreamPacketBuffer.h"
#include "media/reader/rawfolder/RawDir.h"

namespace Media {

// Feeds the files of a raw frame folder as packets, frame after frame, up to 20 held.
class RawStream
{
public:
    explicit RawStream(const QDir& dir);
    virtual ~RawStream();

    // The unconsumed bytes of the current frame, reading the next file when none is held; empty at
    // the end or when a file cannot be read.
    Mem::Section getData();
    int frameCount() const { return m_dir.frameCount(); }
    // Makes `frame` the next frame, dropping the frames held; false, with a warning, outside the folder.
    bool seek(int frame);
    int pos() const { return m_next; }

protected:
    StreamPacketBuffer m_packets;

private:
    RawDir m_dir;
    int m_next = 0;
};

// The video stream of a raw frame folder.
class RawVideoStream : public VideoStream, public RawStream
{
public:
    explicit RawVideoStream(const QDir& dir);
    ~RawVideoStream() override;

    Mem::Section getPacketByIndex(int index) override { return m_packets.packetData(index); }
    Mem::Section getData() override { return RawStream::getData(); }
    void consume(int bytes) override { m_packets.consume(bytes); }
    void* codecContext() override { return nullptr; }
    int frameCount() override { return RawStream::frameCount(); }
    qint64 displayDelta(int) override { return 0; }
};

} // namespace Media
