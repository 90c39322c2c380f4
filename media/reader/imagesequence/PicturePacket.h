#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/reader/packet/AbstractPacket.h"

namespace Media {

// A packet that carries an already decoded picture: its data is the picture's whole memory block,
// which the image-sequence decoder copies out.
class PicturePacket : public AbstractPacket
{
public:
    explicit PicturePacket(const OwnedPicture& picture);
    ~PicturePacket() override;

    Mem::Section data() const override;
    const OwnedPicture& picture() const { return m_picture; }

private:
    OwnedPicture m_picture;
};

} // namespace Media
