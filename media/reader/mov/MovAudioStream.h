#pragma once

#include "media/reader/container/AudioStream.h"
#include "media/reader/mov/MovStream.h"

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
    Mem::Section getData() override;
    void consume(int bytes) override { consumeBytes(bytes); }
    void* codecContext() override { return nullptr; }
    // Stands at a sample frame. Compressed audio is read from the start of the packet holding it,
    // after the packets its coding needs decoded before it (its preroll); takeSamplesBeforeSeekPoint()
    // then gives what the decoder yields before the point. Audio that ends before the video does
    // stands at its end for frames past it.
    bool seek(qint64 index);
    // A stream not yet sought stands at 0, its preroll included.
    qint64 takeSamplesBeforeSeekPoint() override;
    qint64 takeSilenceBeforeSeekPoint() override;
    // Where the stream's position 0 plays against the movie's frame 0, in its sample frames: later
    // where empty edits delay the sound, earlier (below 0) where they delay the picture.
    void setMovieLead(qint64 frames) { m_movieLead = frames; }
    qint64 movieLead() const { return m_movieLead; }
    // Stands at a sample frame of the movie: before the stream starts it reads silence up to its
    // start; audio that ends earlier stands at its end.
    bool seekInMovie(qint64 sample);

    AudioEncoding audioEncoding() override;
    int channelCount() override;
    int channelCountInStream() override;
    void setChannelCountInStream(int count) override;
    int frequency() override;
    std::optional<qint64> sampleCount() override { return indexCount(); }
    QByteArray decoderConfig() override;

    Binary::Section sampleRange(qint64 index, qint64* count) override;
    qint64 indexCount() override;
    qint64 firstIndex() override;
    std::unique_ptr<AbstractPacket> transform(std::unique_ptr<AbstractPacket> packet) override { return packet; }

    Mov::AudioTrack* audioTrack() const;
    // MPEG audio in "mp4a" keeps a template channel count (2) in its sample entry: the header of its
    // first frame says what the stream holds, as ffprobe reads it. Other codings keep theirs.
    void takeChannelsFromFirstFrame();

    static constexpr int maxFramesPerPacket = 10000;

private:
    // How many packets before the one holding a point its coding needs decoded first.
    int prerollPackets(qint64 packetStart) const;

    qint64 m_samplesBeforeSeekPoint = 0;
    qint64 m_silenceBeforeSeekPoint = 0;
    qint64 m_movieLead = 0;
    bool m_positioned = false;
};

} // namespace Media
