#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/reader/decoding/VideoDecoder.h"

namespace Media {

// Avid 1:1 uncompressed and Avid packed video: one uyvy422 picture per packet, copied as it is
// into a picture the decoder owns.
class AvidUncompressedDecoder : public VideoDecoder
{
public:
    explicit AvidUncompressedDecoder(const Encoding& encoding);
    ~AvidUncompressedDecoder() override;

    // Prepares the picture and the packet size the encoding implies; ready at once.
    int initialize() override;
    // DecodePictureReady with the whole packet consumed, or DecodeError for a packet that does not
    // hold a picture of the encoding.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    bool flush() override { return true; }
    bool haveFrame() override { return m_haveFrame; }
    // The picture, sharing the decoder's planes; haveFrame() is false afterwards.
    Picture frame() override;
    void notifySeeked() override { m_haveFrame = false; }

    // The packet size of an encoding of the two families; 0 for one the table does not hold.
    static int packetSizeFor(const Encoding& encoding);

private:
    int m_expectedPacketSize = 0;
    OwnedPicture m_picture;
    bool m_haveFrame = false;
};

} // namespace Media
