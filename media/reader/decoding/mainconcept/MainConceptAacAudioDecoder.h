#pragma once

#include "media/reader/decoding/mainconcept/MainConceptAudioDecoder.h"

namespace Media {

// AAC through the kit's AAC decoder: frame parsing from the first packet, set up with the
// stream's frequency and channel count.
class MainConceptAacAudioDecoder : public MainConceptAudioDecoder
{
public:
    MainConceptAacAudioDecoder(int frequency, int channels);

protected:
    bufstream_tt* createKitStream() override;
    bool parsesAudioHeader() override { return false; }
    int parseInit(bufstream_tt* stream) override;
    // Sends the frame-parser record built from the current output spec.
    int initFrameParser(bufstream_tt* stream) override;
};

} // namespace Media
