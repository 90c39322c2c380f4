// DPX frame files as SMPTE 268M lays them out: the file information header (magic "SDPX" for a
// big-endian file, "XPDS" for a little-endian one, and the offset of the image data), the image
// information header of image element 1, and the frame rates and time code of the motion-picture
// film and television headers.
#include "media/reader/stillimage/DPXFile.h"

#include "media/picture/OwnedPicture.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/stillimage/LoadedImage.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace Cineon {

namespace {

const char* const DpxHeaderParts[]
    = {"DPXFileInfo", "ImageInfo", "DPXImageOrientation", "DPXMotionPictureFilmHeader", "DPXTelevisionHeader"};
const int DpxHeaderSizes[] = {768, 640, 256, 256, 128};

constexpr int FilmFrameRateOffset = 1724;
constexpr int TimeCodeOffset = 1920;
constexpr int TelevisionFrameRateOffset = 1940;
constexpr int YuvGroupBytes = 16;
constexpr int YuvGroupPixels = 6;

// Ten-bit BT.601 Y'CbCr to ten-bit RGB in single precision, each component cut to an integer and
// kept within 0-1023.
std::array<quint16, 3> rgbFromYuv10(int y10, int cb10, int cr10)
{
    const float y = float(y10) / 1023.0f;
    const float u = float(cb10 - 512) / 1023.0f;
    const float v = float(cr10 - 512) / 1023.0f;
    const auto component = [](float value) { return quint16(qBound(0, int(value * 1023.0f), 1023)); };
    return {component(y + 1.403f * v), component(y - 0.344f * u - 0.714f * v), component(y + 1.77f * u)};
}

// A header frame rate that a time code can use: a finite number of frames per second from 1 to
// 1000 that names a known rate. Undefined fields (all bits set, a NaN) and absurd values, such as
// the tiny numbers that stray bytes make, are missing.
std::optional<Media::FrameRate> headerRate(float value)
{
    if (!std::isfinite(value) || value < 1 || value > 1000)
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
    // Writers pad each line to a 32-bit boundary (the standard's filled layout); a file too short
    // for padded lines holds them one after another, as other readers accept too.
    const qint64 alignedBytes = (std::max(lineBytes, bytesPerLine()) + 3) & ~qint64(3);
    const qint64 available = m_file->size() - qint64(imageOffset());
    const qint64 skipBytes = alignedBytes * qint64(height()) <= available ? alignedBytes - lineBytes : 0;
    for (int y = 0; y < int(height()); ++y) {
        Mem::Section line = plane.line(y);
        const Mem::WriteAccess write = line.write();
        if (!write || write.length() < lineBytes)
            return {};
        if (m_file->read(reinterpret_cast<char*>(write.data()), lineBytes) != lineBytes
            || (skipBytes > 0 && y + 1 < int(height()) && !m_file->skip(skipBytes))) {
            qCWarning(Media::lcFileFormat) << "DPXFile::loadRGB: failed to read line" << y;
            return {};
        }
        uchar* bytes = write.data();
        if (bits == 8) {
            // The file holds red, green, blue; the picture's packing is blue first.
            for (qint64 i = 0; i + 2 < lineBytes; i += 3)
                std::swap(bytes[i], bytes[i + 2]);
        } else if (swapBytes()) {
            for (qint64 i = 0; i < lineBytes; i += 2)
                qToLittleEndian<quint16>(qFromBigEndian<quint16>(bytes + i), bytes + i);
        }
    }
    return owned;
}

Media::OwnedPicture DPXFile::loadYUV()
{
    if (bitDepth() != 10) {
        qCWarning(Media::lcFileFormat) << "DPXFile::loadYUV() bit-depth unsupported" << bitDepth();
        return {};
    }
    const quint32 w = width();
    const quint32 h = height();
    if (w == 0 || h == 0 || w > MaximumSide || h > MaximumSide) {
        qCWarning(Media::lcFileFormat) << "DPXFile::loadYUV: implausible image size" << w << "x" << h << "at 772";
        return {};
    }
    const qint64 groups = qint64(w) * h / YuvGroupPixels;
    const qint64 groupBytes = groups * YuvGroupBytes;
    if (groupBytes > m_file->size() - qint64(imageOffset()) || !m_file->seek(imageOffset())) {
        qCWarning(Media::lcFileFormat) << "DPXFile::loadYUV: image of" << groupBytes << "bytes at" << imageOffset()
                                       << "passes the end of the file";
        return {};
    }
    Media::OwnedPicture owned(Media::PixelPacking::rgb48_10, Media::Dominance::Progressive, 1,
                              Media::Geometry(int(w), int(h)), Media::ColorTable());
    if (owned.isNull())
        return {};
    const QByteArray packed = m_file->read(groupBytes);
    if (packed.size() != groupBytes) {
        qCWarning(Media::lcFileFormat) << "DPXFile::loadYUV: failed to read" << groupBytes << "bytes at"
                                       << imageOffset();
        return {};
    }
    // Pixels beyond the last whole group stay black.
    QByteArray rgb(int(qint64(w) * h * 6), '\0');
    const uchar* in = reinterpret_cast<const uchar*>(packed.constData());
    uchar* out = reinterpret_cast<uchar*>(rgb.data());
    for (qint64 g = 0; g < groups; ++g, in += YuvGroupBytes) {
        int c[12];
        for (int word = 0; word < 4; ++word) {
            const quint32 value = qFromBigEndian<quint32>(in + 4 * word);
            c[3 * word] = int(value >> 22) & 0x3ff;
            c[3 * word + 1] = int(value >> 12) & 0x3ff;
            c[3 * word + 2] = int(value >> 2) & 0x3ff;
        }
        // Cb0 Y0 Cr0 | Y1 Cb2 Y2 | Cr2 Y3 Cb4 | Y4 Cr4 Y5
        const int pixels[YuvGroupPixels][3] = {{c[1], c[0], c[2]}, {c[3], c[0], c[2]},  {c[5], c[4], c[6]},
                                               {c[7], c[4], c[6]}, {c[9], c[8], c[10]}, {c[11], c[8], c[10]}};
        for (const auto& pixel : pixels) {
            for (const quint16 component : rgbFromYuv10(pixel[0], pixel[1], pixel[2])) {
                qToLittleEndian<quint16>(component, out);
                out += 2;
            }
        }
    }
    const Media::Plane plane = owned.plane(0);
    const int lineBytes = int(w) * 6;
    for (int y = 0; y < int(h); ++y) {
        Mem::Section line = plane.line(y);
        const Mem::WriteAccess write = line.write();
        if (!write || write.length() < lineBytes)
            return {};
        std::memcpy(write.data(), rgb.constData() + qint64(y) * lineBytes, size_t(lineBytes));
    }
    return owned;
}

Media::OwnedPicture DPXFile::load(Media::LoadedImage& out)
{
    if (!readHeader())
        return {};
    Media::OwnedPicture picture;
    switch (descriptor()) {
    case Rgb:
        picture = loadRGB();
        if (const Media::Encoding found = encoding(); !found.isNull())
            out.encoding = found;
        break;
    case CbYCrY422:
        picture = loadYUV();
        out.encoding = Media::Encoding::dpxYuv10();
        break;
    default:
        qCWarning(Media::lcFileFormat) << "DPXFile::load: is unsupported colour format" << descriptor() << "at 800";
        break;
    }
    out.timecode = timecode();
    out.timecodeStored = !out.timecode.isNull() && qint32(read32(TimeCodeOffset)) >= 0;
    return picture;
}

} // namespace Cineon
