#pragma once

#include "media/reader/container/AudioStream.h"
#include "media/reader/mpeg2/MainConceptMpeg2Stream.h"

struct mp2demux_stream_format_tt;

namespace Media {

// One audio stream of an MPEG-2 program: MPEG audio, AC-3, E-AC-3, AAC, DVD or HDMV LPCM or SMPTE 302M.
class MainConceptMpeg2AudioStream : public MainConceptMpeg2Stream, public AudioStream
{
public:
    MainConceptMpeg2AudioStream(MainConceptMpeg2Container* container, int streamIndex);
    ~MainConceptMpeg2AudioStream() override;

    // Takes the coding, channels, frequency and length from the demultiplexer's description; false,
    // with a warning, for a sample size or coding that cannot be read.
    bool setUp(const mp2demux_stream_format_tt& format);

    Mem::Section getPacketByIndex(int index) override { return packetByIndex(index); }
    Mem::Section getData() override { return currentData(); }
    void consume(int bytes) override { consumeBytes(bytes); }
    bool readFailed() override { return stepFailed(); }
    void* codecContext() override { return nullptr; }

    AudioEncoding audioEncoding() override { return m_encoding; }
    int channelCount() override { return m_channels; }
    int channelCountInStream() override { return m_channels; }
    int frequency() override { return m_frequency; }
    std::optional<qint64> sampleCount() override { return m_sampleCount; }

private:
    AudioEncoding m_encoding = AudioEncoding::unknown();
    int m_channels = 0;
    int m_frequency = 0;
    qint64 m_sampleCount = 0;
};

} // namespace Media
