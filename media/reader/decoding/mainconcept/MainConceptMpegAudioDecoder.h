#pragma once

#include "media/reader/decoding/mainconcept/MainConceptAudioDecoder.h"

namespace Media {

// MPEG-1/2 audio of layers 1 to 3 through the kit's MPEG audio decoder: the first packet is parsed
// for the audio header, which is compared with the stream's spec.
class MainConceptMpegAudioDecoder : public MainConceptAudioDecoder
{
public:
    MainConceptMpegAudioDecoder(int frequency, int channels);

protected:
    bufstream_tt* createKitStream() override;
    bool parsesAudioHeader() override { return true; }
    // PARSE_INIT with the 72-byte initialisation record, all zero.
    int parseInit(bufstream_tt* stream) override;
};

} // namespace Media
