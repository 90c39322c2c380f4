#pragma once

#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QVariant>

#include <memory>

namespace Media {

// The reader's decoder of AC-3 and E-AC-3 streams: one AC-3 decoder for the decoded output and,
// when the options ask for raw decoded audio in another sample format, a second one that decodes
// the same packets into that format for read's raw buffer.
class MainConceptDolbyAudioDecoder : public AudioDecoder
{
public:
    // `options`: a map with "produce_raw_decoded_audio", "output_sample_size", "byte_order" and the
    // AC-3 decoder's configuration keys, all optional.
    MainConceptDolbyAudioDecoder(int frequency, int channels, const QVariant& options);
    ~MainConceptDolbyAudioDecoder() override;

    // Builds the internal decoders: 1 (needs data) or 0; initialised either way.
    int initialize() override;
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    void reset() override;
    // Takes effect at the next initialize only.
    void setConfig(const QVariant& options) override;
    // The first internal decoder's; the stream's with 16-bit samples while there is none.
    AudioSpec outputSpec() override;
    // The second internal decoder's output spec when there are two, else the first's.
    AudioSpec inputSpec() override;
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    // The first decoder fills `decoded`, a second one `raw`.
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

    // How many AC-3 decoders initialize made.
    int internalDecoderCount() const;

private:
    class MainConceptDolbyAudioDecoderPrivate;
    std::unique_ptr<MainConceptDolbyAudioDecoderPrivate> d;
};

} // namespace Media
