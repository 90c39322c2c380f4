#pragma once

#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QByteArray>

namespace Media {

// AES3 audio in SMPTE 302M packing: groups of bit-reversed samples with their auxiliary bits,
// unpacked into 16-bit or 24-bit little-endian samples.
class Aes3_302mDecoder : public AudioDecoder
{
public:
    // `bitsPerSample` is 16, 20 or 24.
    Aes3_302mDecoder(int frequency, int channels, int bitsPerSample);
    ~Aes3_302mDecoder() override;

    // A seek drops the samples buffered from before it: they belong to the old place.
    void reset() override { m_buffer.clear(); }
    // 16-bit for 16-bit samples; 24-bit otherwise, the raw samples' own layout.
    AudioSpec inputSpec() override;
    // Takes the packet's whole groups; a packet longer than the first is refused (0).
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

private:
    int m_bitsPerSample;
    int m_bytesPerSample;
    int m_bytesPerFrame;
    Mem::BlockPtr m_scratch;
    QByteArray m_buffer;
};

} // namespace Media
