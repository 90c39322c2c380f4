#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QByteArray>

#include <memory>

namespace Media {

// Audio that libavcodec decodes directly (ALAC). Every packet is decoded as it arrives; the samples
// wait, converted by libswresample to le16 and to the decoder's own sample size packed (the raw
// form: le16 for 16-bit codings, le32 above), until read.
class AvCodecAudioDecoder : public AudioDecoder
{
public:
    // `config` holds the codec's set-up bytes from the container (ALAC's "alac" atom, header
    // included).
    AvCodecAudioDecoder(const AudioEncoding& encoding, int frequency, int channels, const QByteArray& config);
    ~AvCodecAudioDecoder() override;

    // Whether the encoding is one this decoder takes.
    static bool handles(const AudioEncoding& encoding);

    // Opens the codec: InitReady, or InitFailed with a warning.
    int initialize() override;
    void reset() override;
    void flush() override;
    AudioSpec inputSpec() override;
    // Takes the whole packet; one libavcodec refuses is dropped with a warning.
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

private:
    class AvCodecAudioDecoderPrivate;
    std::unique_ptr<AvCodecAudioDecoderPrivate> d;
};

} // namespace Media
