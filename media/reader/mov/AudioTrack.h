#pragma once

#include "media/reader/mov/Track.h"

#include <optional>

namespace Mov {

// A "smhd" track: the QuickTime sound description (versions 0, 1 and 2) and the ISO form of
// "mp4a", "ac-3", "ec-3" and "alac"; whether the audio is PCM and how many bytes a sample takes.
class AudioTrack : public Track
{
public:
    bool isAudio() const override { return true; }
    double nominalFrameDuration() const override;
    double nominalDuration() const override;
    bool acceptsVariableDurations() const override { return m_compressed; }
    bool readSampleDescription(Binary::Reader reader) override;

    int channelCount() const { return m_channelCount; }
    int streamChannelCount() const { return m_streamChannelCount; }
    void setStreamChannelCount(int count) { m_streamChannelCount = count; }
    void setChannelCounts(int count) { m_channelCount = m_streamChannelCount = count; }
    int sampleRate() const { return m_sampleRate; }
    int sampleSize() const { return m_sampleSize; }
    bool isCompressed() const { return m_compressed; }
    std::optional<int> bytesPerSample() const { return m_bytesPerSample; }
    // Audio frames per table sample; 0 when unset.
    int samplesPerPacket() const;
    std::optional<bool> bigEndian() const { return m_bigEndian; }
    std::optional<bool> bigEndianFlag() const { return m_bigEndianFlag; }
    std::optional<bool> floatFlag() const { return m_floatFlag; }
    // The "alac" atom whole (header included), as ALAC's decoder takes it; empty when the
    // description has none or it is too short.
    const QByteArray& alacConfig() const { return m_alacConfig; }
    // The sample size the "alac" atom gives; 0 without one.
    int alacBits() const { return m_alacBits; }

    // The length in audio sample frames.
    qint64 sampleFrameCount() const;
    // Compressed audio is read in whole table samples (packets). Position 0 is the first sample
    // frame of the packet the edit starts in; positions below 0 name the packets before it (an
    // encoder's priming), read only to prepare a decoder.
    //
    // The table sample holding a position; none for a position no packet holds.
    std::optional<qint64> packetAtPosition(qint64 position) const;
    // The duration of the sample holding an audio sample frame position; 0 when there is none.
    qint64 packetDurationAt(qint64 position) const;
    // Where the packet holding a position starts, in the same sample frames. None for a position
    // no packet holds.
    std::optional<qint64> packetStart(qint64 position) const;
    // The position of the table's first sample: 0, or below 0 where packets come before the edit.
    qint64 firstPacketPosition() const;
    // The bytes of the sample holding an audio sample frame position.
    Binary::Section sampleLocationForPosition(qint64 position) const;

private:
    bool readVersion0Fields(Binary::Reader& reader);
    bool bytesPerSampleFromFormat();
    void readDolbyConfig(Binary::Reader payload, bool enhanced);
    void readExtensionAtoms(const Binary::Reader& reader);
    void readAlacConfig(Binary::Reader payload);
    // The media time at which position 0 lies.
    std::optional<qint64> positionOrigin() const;

    int m_channelCount = 0;
    int m_streamChannelCount = 0;
    int m_sampleRate = 0;
    int m_sampleSize = 0;
    std::optional<int> m_bytesPerSample;
    std::optional<int> m_samplesPerPacket;
    bool m_samplesPerPacketFromTable = false;
    bool m_compressed = false;
    std::optional<bool> m_bigEndian;
    std::optional<bool> m_bigEndianFlag;
    std::optional<bool> m_floatFlag;
    QByteArray m_alacConfig;
    int m_alacBits = 0;
};

} // namespace Mov
