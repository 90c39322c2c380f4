#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/reader/decoding/VideoDecoder.h"

namespace Media {

// A decoder that turns each packet into one picture of its own, overwriting its one output
// picture: nothing is held back, and a picture handed out shares the output's planes until the
// next packet.
class SinglePictureDecoder : public VideoDecoder
{
public:
    ~SinglePictureDecoder() override;

    bool flush() override { return true; }
    bool haveFrame() override { return m_haveFrame; }
    Picture frame() override;
    void notifySeeked() override { m_haveFrame = false; }

protected:
    explicit SinglePictureDecoder(const Encoding& encoding);

    // Makes the output picture in `packing` with the geometry and field order of `encoding`
    // (progressive and 0 where it has none), marked with the matrix `codec` states, else the one the
    // container states; false when it cannot be made.
    bool makeOutputPicture(PixelPacking packing, const Encoding& encoding, YcbcrMatrix codec = YcbcrMatrix::Unknown);
    const OwnedPicture& outputPicture() const { return m_picture; }
    void setHaveFrame(bool haveFrame) { m_haveFrame = haveFrame; }

private:
    OwnedPicture m_picture;
    bool m_haveFrame = false;
};

} // namespace Media
