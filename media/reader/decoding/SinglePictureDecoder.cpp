/*
 * Keeps the one output picture and the flag that says whether it waits to be collected.
 */
#include "media/reader/decoding/SinglePictureDecoder.h"

namespace Media {

SinglePictureDecoder::SinglePictureDecoder(const Encoding& encoding)
    : VideoDecoder(encoding)
{}

SinglePictureDecoder::~SinglePictureDecoder() = default;

Picture SinglePictureDecoder::frame()
{
    // Handing the picture out clears only the flag; m_picture keeps it.
    m_haveFrame = false;
    return m_picture.picture();
}

bool SinglePictureDecoder::makeOutputPicture(PixelPacking packing, const Encoding& encoding, YcbcrMatrix codec)
{
    m_picture = OwnedPicture(packing, encoding.dominance().value_or(Dominance::Progressive),
                             encoding.physicalDominance().value_or(0), encoding.geometry(), ColorTable());
    m_picture.setYcbcrMatrix(statedYcbcrMatrix(codec));
    // A newly made picture holds nothing decoded yet, so the flag stays down until
    // setHaveFrame(true).
    m_haveFrame = false;
    return !m_picture.isNull();
}

} // namespace Media
