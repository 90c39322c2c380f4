#pragma once

#include "media/reader/container/AudioStream.h"
#include "media/reader/packet/StreamPacketBuffer.h"

#include <QtCore/QByteArray>

namespace Media {

// The audio of a camera clip read through its maker's SDK: each packet is one block of PCM of a
// fixed count of sample frames (the last one shorter), numbered by block.
class CameraClipAudioStream : public AudioStream
{
public:
    CameraClipAudioStream();

    Mem::Section getPacketByIndex(int index) override { return m_buffer.packetData(index); }
    Mem::Section getData() override;
    void consume(int bytes) override { m_buffer.consume(bytes); }
    void* codecContext() override { return nullptr; }
    int channelCountInStream() override { return channelCount(); }
    std::optional<qint64> sampleCount() override { return clipSampleCount(); }

    // The next block to read: the one that holds `sample` (bounded to the clip's audio). False
    // when the clip's blocks have no size.
    bool setNextSample(qint64 sample);

protected:
    virtual qint64 samplesPerBlock() = 0;
    virtual qint64 clipSampleCount() = 0;
    // The samples of one block, as many as the SDK read; empty when it read none.
    virtual QByteArray readBlock(qint64 block) = 0;

private:
    qint64 m_next = 0;
    StreamPacketBuffer m_buffer;
};

} // namespace Media
