#pragma once

#include "media/reader/container/AudioStream.h"

#include <QtCore/QByteArray>

class QIODevice;

namespace Media {

// The audio of a file whose samples lie in one contiguous block (AIFF, WAV), read straight from
// the open device in chunks of at most 10000 sample frames.
class SingleBlockAudioStream : public AudioStream
{
public:
    // `device` is open and stays the container's. Seeks it to `dataStart`; when that fails the
    // stream delivers nothing.
    SingleBlockAudioStream(const AudioEncoding& encoding, int frequency, int channels, qint64 sampleCount,
                           QIODevice* device, qint64 dataStart);
    ~SingleBlockAudioStream() override;

    Mem::Section getPacketByIndex(int index) override;
    Mem::Section getData() override;
    void consume(int bytes) override;
    void* codecContext() override { return nullptr; }

    AudioEncoding audioEncoding() override { return m_encoding; }
    int channelCount() override { return m_channels; }
    int channelCountInStream() override { return m_channels; }
    int frequency() override { return m_frequency; }
    std::optional<qint64> sampleCount() override { return m_sampleCount; }

    static constexpr int ChunkFrames = 10000;

private:
    AudioEncoding m_encoding;
    int m_frequency;
    int m_channels;
    qint64 m_sampleCount;
    QIODevice* m_device;
    qint64 m_dataStart;
    qint64 m_nextSample = -1;
    Mem::BlockPtr m_chunk;
    int m_chunkStart = 0;
};

} // namespace Media
