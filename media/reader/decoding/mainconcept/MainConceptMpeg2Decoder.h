#pragma once

#include "media/reader/decoding/mainconcept/MainConceptVideoDecoder.h"

namespace Media {

// MPEG-1 and MPEG-2 video through the kit's MPEG-2 decoder.
class MainConceptMpeg2Decoder : public MainConceptVideoDecoder
{
public:
    explicit MainConceptMpeg2Decoder(const Encoding& encoding);
    ~MainConceptMpeg2Decoder() override;

    // The picture type of Mpeg2::frameType when it could be read, else 0.
    int frameType(const Mem::Section& packet) override;

protected:
    bufstream_tt* createKitStream() override;
    unsigned int parseOptions() override { return 16; }
};

} // namespace Media
