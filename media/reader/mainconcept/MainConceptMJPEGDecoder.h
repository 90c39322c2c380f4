#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/reader/decoder/VideoDecoder.h"

namespace Media {

// Motion JPEG through the kit's Motion JPEG library, each packet straight into the one packed
// 8-bit 4:2:2 output picture.
class MainConceptMJPEGDecoder : public VideoDecoder
{
public:
    explicit MainConceptMJPEGDecoder(const Encoding& encoding);
    ~MainConceptMJPEGDecoder() override;

    // Makes the output picture from the output encoding; 2.
    int initialize() override;
    // One whole packet: 2 with `consumed` its length, or 0 with a warning.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    bool flush() override { return true; }
    bool haveFrame() override { return m_haveFrame; }
    // The output picture, sharing its planes: the next decode overwrites it.
    Picture frame() override;
    void notifySeeked() override { m_haveFrame = false; }

private:
    OwnedPicture m_picture;
    bool m_haveFrame = false;
};

} // namespace Media
