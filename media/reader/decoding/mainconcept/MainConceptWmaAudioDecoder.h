#pragma once

#include "media/reader/decoding/mainconcept/MainConceptAudioDecoder.h"

#include <QtCore/QByteArray>

#include <optional>

namespace Media {

// Windows Media Audio through the kit's WMA decoder. Its initialisation record is a wave format
// header; the kit's fixed one (44100 Hz, 2 channels) cannot describe another stream, so a stream
// whose container knows its format passes it with setStreamFormat.
class MainConceptWmaAudioDecoder : public MainConceptAudioDecoder
{
public:
    // A wave format header's fields and its extra bytes.
    struct WaveFormat
    {
        quint16 formatTag = 0;
        quint16 channels = 0;
        quint32 samplesPerSecond = 0;
        quint32 averageBytesPerSecond = 0;
        quint16 blockAlign = 0;
        quint16 bitsPerSample = 0;
        QByteArray extraData;
    };

    MainConceptWmaAudioDecoder(int frequency, int channels);

    // Written into the initialisation record in place of the fixed format.
    void setStreamFormat(const WaveFormat& format);
    // The format of libavformat's codec parameters (AVCodecParameters) of a WMA stream; none for
    // other codecs or extra data that does not fit the record.
    static std::optional<WaveFormat> waveFormatOf(const void* codecParameters);

protected:
    bufstream_tt* createKitStream() override;
    bool parsesAudioHeader() override { return false; }
    // PARSE_INIT with the 4064-byte record; always 0, whatever the kit answers.
    int parseInit(bufstream_tt* stream) override;

private:
    std::optional<WaveFormat> m_format;
};

} // namespace Media
