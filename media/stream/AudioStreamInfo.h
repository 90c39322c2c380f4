#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/stream/DescriptorBase.h"
#include "media/stream/StreamOrigin.h"

#include <optional>

namespace Media {

// What one audio stream of a file holds, as an audio stream describes itself. (Media::AudioInfo is
// the smaller description of a unit of audio that ingest sources and records carry.)
class AudioStreamInfo
{
public:
    AudioStreamInfo() = default;
    AudioStreamInfo(const StreamOrigin& origin, int channelCount, int frequency, std::optional<qint64> sampleCount,
                    const AudioEncoding& encoding, const AudioDescriptor& descriptor)
        : m_origin(origin)
        , m_channelCount(channelCount)
        , m_frequency(frequency)
        , m_sampleCount(sampleCount)
        , m_encoding(encoding)
        , m_descriptor(descriptor)
    {}

    const StreamOrigin& origin() const { return m_origin; }
    // Channels in the stream.
    int channelCount() const { return m_channelCount; }
    int frequency() const { return m_frequency; }
    // Absent when the stream cannot tell without reading it all.
    std::optional<qint64> sampleCount() const { return m_sampleCount; }
    const AudioEncoding& audioEncoding() const { return m_encoding; }
    const AudioDescriptor& descriptor() const { return m_descriptor; }
    void setDescriptor(const AudioDescriptor& descriptor) { m_descriptor = descriptor; }

private:
    StreamOrigin m_origin;
    int m_channelCount = 0;
    int m_frequency = 0;
    std::optional<qint64> m_sampleCount;
    AudioEncoding m_encoding;
    AudioDescriptor m_descriptor;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::AudioStreamInfo)
