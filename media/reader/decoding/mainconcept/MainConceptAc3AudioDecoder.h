#pragma once

#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QVariant>

#include <memory>

struct bufstream_tt;

namespace Media {

// AC-3 and E-AC-3 through the kit's Dolby Digital Plus decoder, configured from the "dolby"
// settings and an option map, decoding into the output packing it was made with. The channel
// count, frequency and sample size of the first decoded frame replace those it was made with.
// Made by MainConceptDolbyAudioDecoder, never by the reader itself.
class MainConceptAc3AudioDecoder : public AudioDecoder
{
public:
    // `options` holds a map whose keys override the settings ("output_num_channels", ...).
    MainConceptAc3AudioDecoder(const AudioSpec& outputSpec, const QVariant& options);
    ~MainConceptAc3AudioDecoder() override;

    // Creates and configures the kit stream: 1 (needs data) or 0.
    int initialize() override;
    // Decodes the packet: 0 when nothing was taken, 2 once decoded audio was collected, else 1.
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    // Empties the queue; the next packet restarts the kit's frame parser.
    void reset() override;
    AudioSpec outputSpec() override;
    AudioSpec inputSpec() override;
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    // Fills `decoded` from the queue; `raw` is left untouched.
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

    // The kit's output word size for a packing, or -1 when the kit has none for it.
    static int outputWordSizeFor(const AudioPacking& packing);

protected:
    virtual bufstream_tt* createKitStream();
    // Reads the kit's settings, applies the configuration and writes them back; 0 is success.
    virtual int parseInit(bufstream_tt* stream);

private:
    class MainConceptAc3AudioDecoderPrivate;
    std::unique_ptr<MainConceptAc3AudioDecoderPrivate> d;
};

} // namespace Media
