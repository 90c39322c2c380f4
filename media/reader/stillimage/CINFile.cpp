// Kodak Cineon 4.5 frame files: a generic file header whose magic number 0x802A5FD7 gives the byte
// order, an image information header of up to eight channels (only channel 1 describes the image
// read here) and the data format information with its interleave and packing.
#include "media/reader/stillimage/CINFile.h"

#include <QtCore/QtEndian>

namespace Cineon {

namespace {

const char* const CinHeaderParts[]
    = {"CINFileInfo", "CINImageInfo", "CINImageDataFormat", "CINImageOrigination", "CINReserved"};
const int CinHeaderSizes[] = {192, 488, 32, 312, 1024};

constexpr quint32 CineonMagic = 0x802A5FD7;

} // namespace

bool CINFile::readHeader()
{
    if (!CineonFileBase::readHeader(CinHeaderParts, CinHeaderSizes, 5))
        return false;
    const quint32 littleEndian = qFromLittleEndian<quint32>(m_header.constData());
    const quint32 bigEndian = qFromBigEndian<quint32>(m_header.constData());
    if (littleEndian != CineonMagic && bigEndian != CineonMagic) {
        m_header.clear();
        return false;
    }
    setSwapBytes(littleEndian != CineonMagic);
    return true;
}

qint64 CINFile::bytesPerLine() const
{
    const quint32 padding = read32(684);
    return 4 * qint64(width()) + (padding < 4 ? padding : 0);
}

std::array<int, 3> CINFile::componentShifts() const
{
    if (read8(681) == 5)
        return {2, 12, 22};
    return {0, 10, 20};
}

bool CINFile::isReadableLayout() const
{
    const quint8 orientation = read8(192);
    const quint8 packing = read8(681);
    return width() != 0 && height() != 0 && orientation <= 1 && (packing == 5 || packing == 6) && read8(680) == 0
        && bitDepth() == 10;
}

Media::OwnedPicture CINFile::load()
{
    if (m_header.isEmpty() || !isReadableLayout())
        return {};
    return load10BitRgb(logTable());
}

} // namespace Cineon
