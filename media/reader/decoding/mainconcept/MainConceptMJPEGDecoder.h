#pragma once

#include "media/reader/decoding/SinglePictureDecoder.h"

namespace Media {

// Motion JPEG through the kit's Motion JPEG library, each packet straight into the one packed
// 8-bit 4:2:2 output picture.
class MainConceptMJPEGDecoder : public SinglePictureDecoder
{
public:
    explicit MainConceptMJPEGDecoder(const Encoding& encoding);
    ~MainConceptMJPEGDecoder() override;

    // Makes the output picture from the output encoding; 2.
    int initialize() override;
    // One whole packet: 2 with `consumed` its length, or 0 with a warning.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
};

} // namespace Media
