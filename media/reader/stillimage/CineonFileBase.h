#pragma once

#include "media/picture/OwnedPicture.h"

#include <QtCore/QByteArray>

#include <array>

class QIODevice;

namespace Cineon {

// The 2048-byte header shared by DPX and Cineon frame files, read once from an open device, with
// the values both formats answer. Values are read in the file's byte order.
class CineonFileBase
{
public:
    // Over an open device, which the caller keeps.
    explicit CineonFileBase(QIODevice* file);
    virtual ~CineonFileBase();
    CineonFileBase(const CineonFileBase&) = delete;
    CineonFileBase& operator=(const CineonFileBase&) = delete;

    virtual quint32 width() const = 0;
    virtual quint32 height() const = 0;
    // One stored line in bytes; 0 for a layout the loaders do not read.
    virtual qint64 bytesPerLine() const = 0;
    virtual int bitDepth() const = 0;
    // The bit positions (low, middle, high) of three 10-bit components in a 32-bit pixel word.
    virtual std::array<int, 3> componentShifts() const = 0;

    bool swapBytes() const { return m_swapBytes; }
    // The offset of the image data.
    quint32 imageOffset() const { return read32(4); }
    // The image the header describes lies within the file: width x height within the sizes the
    // loaders accept, and the image data's lines (bytesPerLine() x height()) between the image
    // offset and the end of the file. Checked before any picture is allocated for it; false with a
    // warning otherwise.
    bool imageFitsFile() const;

    // 10-bit code value to 8 bits: linear, and printing density to display (black point 95, white
    // point 685, 0.002 density per code value, negative gamma 0.6, display gamma 1.7).
    // Indexed by a 10-bit code value.
    using ToneTable = std::array<quint8, 1024>;
    static const ToneTable& linearTable();
    static const ToneTable& logTable();

    // The most pixels on a side that a frame file may claim.
    static constexpr quint32 MaximumSide = 65535;
    static constexpr int HeaderBytes = 2048;

    // The 10-bit RGB image at the image offset as 8-bit bgra through `table`, alpha 255; the null
    // picture, with a warning, when the image does not fit the file or a read fails.
    Media::OwnedPicture load10BitRgb(const ToneTable& table);

protected:
    // Seeks to the image data after checking that it fits the file; false with a warning otherwise.
    bool seekToFittingImage(const char* caller);
    // Reads the header; false with a warning when the file is shorter than it.
    bool readHeader(const char* const* partNames, const int* partSizes, int parts);
    void setSwapBytes(bool swap) { m_swapBytes = swap; }
    quint8 read8(int offset) const;
    quint32 read32(int offset) const;
    float readFloat(int offset) const;

    QIODevice* m_file;
    QByteArray m_header;

private:
    bool m_swapBytes = false;
};

} // namespace Cineon
