#pragma once

#include "media/reader/stillimage/CineonFileBase.h"

namespace Cineon {

// The header of a Kodak Cineon frame file: the image size and the packing of channel 1.
class CINFile : public CineonFileBase
{
public:
    using CineonFileBase::CineonFileBase;

    // Reads the header; false when the file is no Cineon file or is shorter than the header.
    bool readHeader();

    quint32 width() const override { return read32(200); }
    quint32 height() const override { return read32(204); }
    qint64 bytesPerLine() const override;
    int bitDepth() const override { return read8(198); }
    std::array<int, 3> componentShifts() const override;

    // The one layout the loader reads: pixel-interleaved 10-bit components packed into 32-bit
    // words (packing 5, from the top bit, or 6, from the bottom), orientation 0 or 1.
    bool isReadableLayout() const;
    // The image after readHeader() as 8-bit bgra through the printing-density table; the null
    // picture for any other layout or an image the file does not hold.
    Media::OwnedPicture load();
};

} // namespace Cineon
