#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/packet/StreamPacketBuffer.h"
#include "media/reader/stream/AudioStream.h"
#include "media/reader/stream/VideoStream.h"

namespace R3d {
class Reader;
}

namespace Media {

// One video track of an R3D clip; each packet is one decoded 8-bit BGR picture.
class R3dVideoStream : public VideoStream
{
public:
    R3dVideoStream(R3d::Reader* reader, int index);

    Mem::Section getPacketByIndex(int index) override { return m_buffer.packetData(index); }
    Mem::Section getData() override;
    void consume(int bytes) override { m_buffer.consume(bytes); }
    void* codecContext() override { return nullptr; }
    int frameCount() override;
    qint64 displayDelta(int) override { return 0; }

    // The encoding of the clip's REDCODE ratio, sized at the reader's decode level.
    bool setUpEncoding();
    Encoding encoding() const { return m_encoding; }
    // False for a frame at or past the end.
    bool seekTo(int frame);
    int nextFrame() const { return m_next; }

private:
    Encoding m_encoding;
    int m_index;
    R3d::Reader* m_reader;
    int m_next = 0;
    StreamPacketBuffer m_buffer;
};

// The clip's audio; each packet is one block of 32-bit big-endian PCM.
class R3dAudioStream : public AudioStream
{
public:
    explicit R3dAudioStream(R3d::Reader* reader);

    Mem::Section getPacketByIndex(int index) override { return m_buffer.packetData(index); }
    Mem::Section getData() override;
    void consume(int bytes) override { m_buffer.consume(bytes); }
    void* codecContext() override { return nullptr; }
    AudioEncoding audioEncoding() override { return AudioEncoding::pcm32be(); }
    int channelCount() override;
    int channelCountInStream() override { return channelCount(); }
    int frequency() override;
    std::optional<qint64> sampleCount() override;

    // The next block to read: the block that holds `sample`.
    bool setNextSample(qint64 sample);

private:
    R3d::Reader* m_reader;
    qint64 m_next = 0;
    StreamPacketBuffer m_buffer;
};

} // namespace Media
