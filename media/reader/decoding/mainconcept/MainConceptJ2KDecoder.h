#pragma once

#include "media/reader/decoding/mainconcept/MainConceptVideoDecoder.h"

namespace Media {

// JPEG 2000 through the kit's JPEG 2000 decoder.
class MainConceptJ2KDecoder : public MainConceptVideoDecoder
{
public:
    explicit MainConceptJ2KDecoder(const Encoding& encoding);
    ~MainConceptJ2KDecoder() override;

protected:
    bufstream_tt* createKitStream() override;
    // The output frame, and the pixel packing it gives to an encoding that names none.
    bool allocateFrame() override;
};

} // namespace Media
