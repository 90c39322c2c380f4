#pragma once

#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QString>

#include <memory>

struct bufstream_tt;

namespace Media {

// The base of the audio decoders driven through a codec-kit audio stream (AAC, MPEG audio, WMA):
// creates the kit stream, feeds it one stream's packets, and queues the 16-bit interleaved audio
// the kit writes into the decoder's output block for the reader to take in any amounts.
class MainConceptAudioDecoder : public AudioDecoder
{
public:
    ~MainConceptAudioDecoder() override;

    // Creates the kit stream and runs its initialisation: 2 (ready) or 0.
    int initialize() override;
    // Empties the queue, drains the kit of what it holds and starts frame parsing again: the next
    // packet decodes as the stream's first did.
    void reset() override;
    // Drains the kit stream's held-back audio into the queue.
    void flush() override;
    // The output spec: decoded audio is all there is.
    AudioSpec inputSpec() override;
    // The bytes of `packet` the kit took; 0 before initialize and once the decoder failed.
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override;
    // Fills `decoded` from the queue; `raw` is left untouched.
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;

protected:
    // `className` names the decoder in the kit's messages.
    MainConceptAudioDecoder(const QString& className, int frequency, int channels);

    // The kit's creator with callbackTable(); null when it makes none.
    virtual bufstream_tt* createKitStream() = 0;
    // True when the first packet is first parsed for an audio header.
    virtual bool parsesAudioHeader() = 0;
    // The kit's initialisation request; 0 is success.
    virtual int parseInit(bufstream_tt* stream) = 0;
    // Prepares frame parsing; 0 is success. Here: the request without data.
    virtual int initFrameParser(bufstream_tt* stream);

    void** callbackTable();

private:
    class MainConceptAudioDecoderPrivate;
    std::unique_ptr<MainConceptAudioDecoderPrivate> d;
};

} // namespace Media
