#pragma once

#include "media/reader/mov/MovStream.h"
#include "media/reader/stream/AudioStream.h"

#include <utility>

namespace Mov {
class AudioTrack;
}

namespace Media {

// The audio of one QuickTime/MP4 sound track. PCM is delivered in runs of up to 10000 sample
// frames of one chunk; compressed audio one table sample per packet.
class MovAudioStream : public AudioStream, public MovStream
{
public:
    MovAudioStream(QIODevice* device, Mov::AudioTrack* track);

    Mem::Section getPacketByIndex(int index) override { return packetAt(index); }
    Mem::Section getData() override { return fetchData(); }
    void consume(int bytes) override { consumeBytes(bytes); }
    void* codecContext() override { return nullptr; }
    // Audio that ends before the video does stands at its end for frames past it.
    bool seek(qint64 index);
    qint64 takeSamplesBeforeSeekPoint() override { return std::exchange(m_samplesBeforeSeekPoint, 0); }

    AudioEncoding audioEncoding() override;
    int channelCount() override;
    int channelCountInStream() override;
    void setChannelCountInStream(int count) override;
    int frequency() override;
    std::optional<qint64> sampleCount() override { return indexCount(); }
    QByteArray decoderConfig() override;

    Binary::Section sampleRange(qint64 index, qint64* count) override;
    qint64 indexCount() override;
    std::unique_ptr<AbstractPacket> transform(std::unique_ptr<AbstractPacket> packet) override { return packet; }

    Mov::AudioTrack* audioTrack() const;

    static constexpr int maxFramesPerPacket = 10000;

private:
    qint64 m_samplesBeforeSeekPoint = 0;
};

} // namespace Media
