/*
 * Hands out a decoded picture's memory block as packet data, or an empty section when it has none.
 */
#include "media/reader/imagesequence/PicturePacket.h"

namespace Media {

PicturePacket::PicturePacket(const OwnedPicture& picture)
    : m_picture(picture)
{}

PicturePacket::~PicturePacket() = default;

Mem::Section PicturePacket::data() const
{
    return m_picture.block() ? Mem::Section(m_picture.block()) : Mem::Section();
}

} // namespace Media
