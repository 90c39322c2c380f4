#pragma once

#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QByteArray>

namespace Media {

// Buffers the bytes of uncompressed audio and counts whole sample frames in them.
class UncompressedAudioDecoder : public AudioDecoder
{
public:
    UncompressedAudioDecoder(int frequency, int channels, int sampleWidth);
    ~UncompressedAudioDecoder() override;

    void reset() override { m_buffer.clear(); }
    // Takes the whole packet once initialised (0 before), warning when it is not whole frames.
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    // Channel count of outputSpec() times the sample width.
    int bytesPerFrame();

protected:
    // The frames to read: the frames of `decoded`, or, with `warning`, fewer when fewer are buffered,
    // `decoded` and `raw` then cut to them.
    int framesToRead(InterleavedAudio& decoded, InterleavedAudio& raw, const char* warning);
    QByteArray& buffer() { return m_buffer; }
    int sampleWidth() const { return m_sampleWidth; }

private:
    int m_sampleWidth;
    QByteArray m_buffer;
};

} // namespace Media
