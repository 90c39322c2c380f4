#pragma once

#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QByteArray>

namespace Media {

// The eight-channel AES3 data element of D-10 files: a 4-byte header whose bytes 1 and 2 count
// the sample frames, then frames of eight 32-bit little-endian words whose bits 4 to 27 hold the
// 24-bit sample. Members say how a word becomes a 16-bit sample and raw bytes.
class Aes3EightChannelDecoder : public AudioDecoder
{
public:
    Aes3EightChannelDecoder(const char* name, int frequency, int channels);
    ~Aes3EightChannelDecoder() override;

    // A seek drops the samples buffered from before it: they belong to the old place.
    void reset() override { m_buffer.clear(); }
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

protected:
    // The 16-bit sample of a word's bytes b0..b3; `raw` receives the raw sample's bytes.
    virtual qint16 convertWord(const uchar* word, uchar* raw) = 0;
    // Bytes of one raw sample.
    virtual int rawSampleBytes() const = 0;

private:
    const char* m_name;
    QByteArray m_buffer;
};

} // namespace Media
