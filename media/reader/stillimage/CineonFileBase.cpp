// The header of SMPTE 268M DPX and of Kodak Cineon 4.5 frame files: both begin with a magic
// number that also tells the byte order, and keep the image's size, depth and data offset at fixed
// places in their first 2048 bytes.
#include "media/reader/stillimage/CineonFileBase.h"

#include "media/picture/OwnedPicture.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Cineon {

namespace {

// Halves go up, so 127.5 gives 128. The bounds apply before the cast, since converting a double
// outside the range of quint8 is undefined.
quint8 roundHalfUp(double value)
{
    return quint8(qBound(0.0, std::floor(value + 0.5), 255.0));
}

QString deviceName(const QIODevice* device)
{
    const auto* file = qobject_cast<const QFileDevice*>(device);
    return file ? file->fileName() : QString::fromLatin1(device ? device->metaObject()->className() : "no device");
}

} // namespace

CineonFileBase::CineonFileBase(QIODevice* file)
    : m_file(file)
{}

CineonFileBase::~CineonFileBase() = default;

// Gathers the parts back to back, so offsets into m_header equal file offsets. On any failure
// m_header is left empty, which callers test for. The derived class must call setSwapBytes()
// afterwards, before it relies on read32().
bool CineonFileBase::readHeader(const char* const* partNames, const int* partSizes, int parts)
{
    m_header.clear();
    if (!m_file || !m_file->seek(0))
        return false;
    for (int i = 0; i < parts; ++i) {
        qCDebug(Media::lcFileFormat) << partNames[i] << partSizes[i];
        const QByteArray part = m_file->read(partSizes[i]);
        if (part.size() != partSizes[i]) {
            qCWarning(Media::lcFileFormat) << "CineonFileBase: header part" << partNames[i] << "cut short in"
                                           << deviceName(m_file) << "at" << m_header.size() + qMax(0, int(part.size()));
            m_header.clear();
            return false;
        }
        m_header += part;
    }
    return true;
}

// An offset outside the header reads as 0, so with an empty header the sizes are 0 and
// imageFitsFile() refuses.
quint8 CineonFileBase::read8(int offset) const
{
    return offset >= 0 && offset < m_header.size() ? quint8(m_header.at(offset)) : 0;
}

quint32 CineonFileBase::read32(int offset) const
{
    // All four bytes must lie inside: with 2048 bytes held, 2044 is the last offset that reads.
    if (offset < 0 || offset + 4 > m_header.size())
        return 0;
    const quint32 bigEndian = qFromBigEndian<quint32>(m_header.constData() + offset);
    // Swapped files are the big-endian ones: the machine is little-endian.
    return m_swapBytes ? bigEndian : qFromLittleEndian<quint32>(m_header.constData() + offset);
}

// Takes the value through read32() so the byte order is settled first, then copies the bits
// unchanged. A field with all bits set becomes a NaN, which callers must expect.
float CineonFileBase::readFloat(int offset) const
{
    const quint32 bits = read32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool CineonFileBase::imageFitsFile() const
{
    const quint32 w = width();
    const quint32 h = height();
    if (w == 0 || h == 0 || w > MaximumSide || h > MaximumSide) {
        qCWarning(Media::lcFileFormat) << "CineonFileBase: implausible image size" << w << "x" << h << "in"
                                       << deviceName(m_file) << "at 0";
        return false;
    }
    // The product is formed in 64 bits. For 1920 x 1080 at 4 bytes a pixel without padding, 7680 x
    // 1080 = 8294400 bytes must follow the image offset. An offset past the end makes the
    // available count negative, and a missing device makes it 0; both are refused here.
    const qint64 lineBytes = bytesPerLine();
    const qint64 needed = lineBytes * qint64(h);
    const qint64 available = m_file ? m_file->size() - qint64(imageOffset()) : 0;
    if (lineBytes <= 0 || needed > available) {
        qCWarning(Media::lcFileFormat) << "CineonFileBase: image of" << needed << "bytes at" << imageOffset()
                                       << "passes the end of" << deviceName(m_file);
        return false;
    }
    return true;
}

// Scales by 255/1024: code 512 gives 127.5 and so 128, code 1023 gives 254.75 and so 255. Built on
// the first call and shared afterwards.
const CineonFileBase::ToneTable& CineonFileBase::linearTable()
{
    static const ToneTable table = [] {
        ToneTable values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = roundHalfUp(double(i) * std::ldexp(1.0, -10) * 255);
        return values;
    }();
    return table;
}

const CineonFileBase::ToneTable& CineonFileBase::logTable()
{
    static const ToneTable table = [] {
        constexpr std::size_t blackPoint = 95;
        constexpr std::size_t whitePoint = 685;
        const double exponent = 0.6 / 1.7;
        // The display value of the black point before scaling, about 0.202. With the gain of about
        // 319.6 derived from it, the curve runs from exactly 0 at code 95 to 255 at code 685. Code
        // 445, for instance, has a relative exposure of 10^-0.8, which becomes about 0.522 and
        // ends as 102.
        const double offset
            = std::pow(std::pow(10.0, (double(blackPoint) - double(whitePoint)) * 0.002 / 0.6), exponent);
        const double gain = 255 / (1 - offset);
        // Below the black point the entries stay 0, from the white point on they are 255.
        ToneTable values{};
        for (std::size_t i = blackPoint; i < whitePoint; ++i) {
            const double relative = std::pow(10.0, (double(i) - double(whitePoint)) * (0.002 / 0.6));
            values[i] = roundHalfUp(std::pow(relative, exponent) * gain - (gain - 255));
        }
        std::fill(values.begin() + whitePoint, values.end(), quint8(255));
        return values;
    }();
    return table;
}

// Leaves the device at the first image line. m_file needs no null test here, because
// imageFitsFile() has already refused a missing device. The caller's name serves only the warning.
bool CineonFileBase::seekToFittingImage(const char* caller)
{
    if (!imageFitsFile())
        return false;
    if (!m_file->seek(imageOffset())) {
        qCWarning(Media::lcFileFormat) << caller << ": failed to seek to" << imageOffset() << "in"
                                       << deviceName(m_file);
        return false;
    }
    return true;
}

// Relies on bytesPerLine() being at least 4 x width, one 32-bit word per pixel, so it is meant for
// 10-bit layouts only. A failure part way drops the whole picture.
Media::OwnedPicture CineonFileBase::load10BitRgb(const ToneTable& table)
{
    if (!seekToFittingImage("CineonFileBase::load10BitRgb"))
        return {};
    const int w = int(width());
    const int h = int(height());
    Media::OwnedPicture owned(Media::PixelPacking::bgra, Media::Dominance::Progressive, 1, Media::Geometry(w, h),
                              Media::ColorTable());
    if (owned.isNull())
        return {};
    const std::array<int, 3> shifts = componentShifts();
    const Media::Plane plane = owned.plane(0);
    // The buffer includes the line's padding, so each read ends where the next line starts and no
    // seek is needed.
    QByteArray line(int(bytesPerLine()), Qt::Uninitialized);
    for (int y = 0; y < h; ++y) {
        if (m_file->read(line.data(), line.size()) != line.size()) {
            qCWarning(Media::lcFileFormat)
                << "CineonFileBase::load10BitRgb: failed to read line" << y << "of" << deviceName(m_file);
            return {};
        }
        Mem::Section out = plane.line(y);
        const Mem::WriteAccess write = out.write();
        if (!write || write.length() < 4 * w)
            return {};
        for (int x = 0; x < w; ++x) {
            // Reading as little-endian and then swapping for big-endian files gives the same word
            // on any machine.
            quint32 word = qFromLittleEndian<quint32>(line.constData() + 4 * x);
            if (swapBytes())
                word = qbswap(word);
            // Red sits in the highest component. With shifts 2, 12 and 22, the word 0xffc00000 has
            // red 1023 and green and blue 0; either table turns that into 0xffff0000, stored as
            // the bytes 00 00 ff ff: blue, green, red, alpha.
            const quint32 r = table[(word >> shifts[2]) & 0x3ff];
            const quint32 g = table[(word >> shifts[1]) & 0x3ff];
            const quint32 b = table[(word >> shifts[0]) & 0x3ff];
            qToLittleEndian<quint32>(0xff000000u | r << 16 | g << 8 | b, write.data() + 4 * x);
        }
    }
    return owned;
}

} // namespace Cineon
