#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QByteArray>

#include <memory>
#include <optional>

namespace Media {

// Decodes uncompressed PCM, A-law and mu-law samples into le16, rounding as ffmpeg's own
// conversion to s16 does: integers keep their top 16 bits, floats are scaled by 2^15, rounded and
// clipped; A-law and mu-law follow ITU-T G.711.
class PcmAudioDecoder : public AudioDecoder
{
public:
    enum class Format {
        S8,
        U8,
        S16LE,
        S16BE,
        S24LE,
        S24BE,
        S32LE,
        S32BE,
        S64LE,
        S64BE,
        F32LE,
        F32BE,
        F64LE,
        ALaw,
        MuLaw
    };

    PcmAudioDecoder(Format format, int frequency, int channels);
    ~PcmAudioDecoder() override;

    // The format that decodes `encoding`; absent for encodings that are not plain samples.
    static std::optional<Format> formatFor(const AudioEncoding& encoding);

    void reset() override;
    AudioSpec inputSpec() override;
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

    Format format() const { return m_format; }

private:
    int bytesPerFrame() const;

    Format m_format;
    QByteArray m_pending;
    int m_pendingStart = 0;
};

} // namespace Media
