#pragma once

#include "media/reader/decoding/SinglePictureDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"

namespace Media {

// DV, DVCPRO, DVCPRO50 and DVCPRO HD through the kit's DV library, which is called directly rather
// than through a buffer stream. The exact DV encoding comes from the first packet; each packet
// decodes into the one packed 4:2:2 output picture.
class MainConceptDvDecoder : public SinglePictureDecoder
{
public:
    explicit MainConceptDvDecoder(const Encoding& encoding);
    ~MainConceptDvDecoder() override;

    // Opens the kit decoder: 1 (initialisation data needed), or 0 when it cannot be made.
    int initialize() override;
    // Chooses the output encoding from the packet and the container's encoding and makes the output
    // picture: 2, or 0 when they contradict each other or neither is known. Decodes nothing.
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    // One whole packet into the output picture: 2 with `consumed` the packet's length, else 0.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;

    // The DV encoding the frame's own header announces, or the null encoding with a warning.
    static Encoding encodingFromData(const Mem::Section& packet);

private:
    MainConceptCallbacks m_callbacks;
    void* m_handle = nullptr;
};

} // namespace Media
