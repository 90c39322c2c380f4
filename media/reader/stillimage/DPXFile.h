#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/stillimage/CineonFileBase.h"
#include "media/time/Timecode.h"

namespace Media {
struct LoadedImage;
}

namespace Cineon {

// The header of a DPX frame file: image size, descriptor, bit size, line padding and the time code
// of the film and television headers.
class DPXFile : public CineonFileBase
{
public:
    enum Descriptor : quint8 { Rgb = 50, CbYCrY422 = 100 };

    using CineonFileBase::CineonFileBase;

    // Reads the header; false when the file is no DPX file or is shorter than the header.
    bool readHeader();

    quint32 width() const override { return read32(772); }
    quint32 height() const override { return read32(776); }
    qint64 bytesPerLine() const override;
    int bitDepth() const override { return read8(803); }
    std::array<int, 3> componentShifts() const override { return {2, 12, 22}; }

    quint8 descriptor() const { return read8(800); }
    // Transfer characteristic 3 is logarithmic (printing density).
    bool isLogarithmic() const { return read8(801) == 3; }
    // The catalogue encoding of the image's descriptor and bit size; the null encoding, with a
    // warning, for one without an entry.
    Media::Encoding encoding() const;
    // The header's time code in the header's frame rate; null when neither the film nor the
    // television header gives a usable rate.
    Media::Timecode timecode() const;

    // The RGB image after readHeader(): 8 bits as bgr and 16 bits as rgb16 in the file's samples
    // (16-bit ones in machine order), 10 bits as 8-bit bgra through the linear or, for printing
    // density, the logarithmic table. The null picture for other bit sizes or an image the file
    // does not hold.
    Media::OwnedPicture loadRGB();
    // The 10-bit CbYCrY 4:2:2 image after readHeader() as 10-bit RGB in rgb48_10 (three 16-bit
    // samples per pixel, R first, in machine order). Six pixels lie in each 16-byte group of
    // big-endian words, whatever the file's byte order; the lines are not padded. The null picture
    // for another bit size or an image the file does not hold.
    Media::OwnedPicture loadYUV();

    // Reads the header and the image of element 1; sets `out`'s encoding and timecode (also when no
    // picture could be read). The null picture, with a warning, for a descriptor or bit size the
    // loaders do not read.
    Media::OwnedPicture load(Media::LoadedImage& out);
};

} // namespace Cineon
