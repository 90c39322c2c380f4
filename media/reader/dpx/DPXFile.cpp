// DPX frame files as SMPTE 268M lays them out: the file information header (magic "SDPX" for a
// big-endian file, "XPDS" for a little-endian one, and the offset of the image data), the image
// information header of image element 1, and the frame rates and time code of the motion-picture
// film and television headers.
#include "media/reader/dpx/DPXFile.h"

#include "media/picture/OwnedPicture.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <cmath>
#include <optional>

namespace Cineon {

namespace {

const char* const DpxHeaderParts[]
    = {"DPXFileInfo", "ImageInfo", "DPXImageOrientation", "DPXMotionPictureFilmHeader", "DPXTelevisionHeader"};
const int DpxHeaderSizes[] = {768, 640, 256, 256, 128};

constexpr int FilmFrameRateOffset = 1724;
constexpr int TimeCodeOffset = 1920;
constexpr int TelevisionFrameRateOffset = 1940;

// A header frame rate that a time code can use: a finite number of frames per second from 0 to
// 1000 that names a known rate. Undefined fields (all bits set, a NaN) and absurd values are missing.
std::optional<Media::FrameRate> headerRate(float value)
{
    if (!std::isfinite(value) || value < 0 || value > 1000)
        return std::nullopt;
    const auto rate = Media::FrameRate(double(value));
    if (rate.isNull())
        return std::nullopt;
    return rate;
}

} // namespace

bool DPXFile::readHeader()
{
    if (!CineonFileBase::readHeader(DpxHeaderParts, DpxHeaderSizes, 5))
        return false;
    const QByteArray magic = m_header.left(4);
    if (magic != "SDPX" && magic != "XPDS") {
        m_header.clear();
        return false;
    }
    setSwapBytes(magic != "XPDS");
    return true;
}

qint64 DPXFile::bytesPerLine() const
{
    const quint32 padding = read32(812);
    if (descriptor() == Rgb) {
        const int bits = bitDepth();
        const qint64 pixelBytes = bits == 10 ? 4 : bits == 16 ? 6 : 3;
        return pixelBytes * width() + (padding < pixelBytes ? padding : 0);
    }
    if (descriptor() == CbYCrY422 && bitDepth() == 10)
        return qint64(width() / 6) * 16;
    return 0;
}

Media::Encoding DPXFile::encoding() const
{
    if (descriptor() == CbYCrY422)
        return Media::Encoding::dpxYuv10();
    if (descriptor() != Rgb)
        return {};
    switch (bitDepth()) {
    case 8:
        return Media::Encoding::dpxRgb8();
    case 10:
        return Media::Encoding::dpxRgb10();
    case 16:
        return Media::Encoding::dpxRgb16();
    }
    qCWarning(Media::lcFileFormat) << "No encoding for bit depth" << bitDepth();
    return {};
}

Media::Timecode DPXFile::timecode() const
{
    // A film rate that is missing, undefined or absurd gives way to the television header's rate.
    std::optional<Media::FrameRate> rate = headerRate(readFloat(FilmFrameRateOffset));
    if (!rate)
        rate = headerRate(readFloat(TelevisionFrameRateOffset));
    if (!rate)
        return {};
    const quint32 word = read32(TimeCodeOffset);
    if (qint32(word) < 0)
        return Media::Timecode::fromFrameCount(0, *rate);
    return Media::Timecode::fromBcdWord(word, *rate);
}

Media::OwnedPicture DPXFile::loadRGB()
{
    const int bits = bitDepth();
    if (bits == 10)
        return load10BitRgb(isLogarithmic() ? logTable() : linearTable());
    if (bits != 8 && bits != 16)
        return {};
    if (!seekToFittingImage("DPXFile::loadRGB"))
        return {};
    const Media::PixelPacking packing = bits == 8 ? Media::PixelPacking::bgr : Media::PixelPacking::rgb16;
    Media::OwnedPicture owned(packing, Media::Dominance::Progressive, 1, Media::Geometry(int(width()), int(height())),
                              Media::ColorTable());
    if (owned.isNull())
        return {};
    const Media::Plane plane = owned.plane(0);
    const qint64 lineBytes = qint64(width()) * 3 * (bits / 8);
    for (int y = 0; y < int(height()); ++y) {
        Mem::Section line = plane.line(y);
        const Mem::WriteAccess write = line.write();
        if (!write || write.length() < lineBytes)
            return {};
        // Lines follow each other without padding in the layouts read here.
        if (m_file->read(reinterpret_cast<char*>(write.data()), lineBytes) != lineBytes) {
            qCWarning(Media::lcFileFormat) << "DPXFile::loadRGB: failed to read line" << y;
            return {};
        }
        if (bits == 16 && swapBytes()) {
            for (qint64 i = 0; i < lineBytes; i += 2)
                qToLittleEndian<quint16>(qFromBigEndian<quint16>(write.data() + i), write.data() + i);
        }
    }
    return owned;
}

} // namespace Cineon
