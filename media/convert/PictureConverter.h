#pragma once

#include "core/mem/Section.h"
#include "media/format/FrameSize.h"
#include "media/format/PixelPacking.h"

#include <memory>

namespace Media {

class ConversionFormats;
class Picture;

// Converts one picture into another that the caller allocated, through an outside library. Made
// for one pair of sizes and packings; the caller keeps it in a slot between calls.
class PictureConverter
{
public:
    PictureConverter(const FrameSize& sourceSize, PixelPacking sourcePacking, const FrameSize& destinationSize,
                     PixelPacking destinationPacking);
    virtual ~PictureConverter();

    // False in the base.
    virtual bool convert(const Picture& source, Picture& destination, int sourceTop, int destinationTop);
    virtual bool initialize();
    virtual bool finish();

    bool isInitialized() const { return m_initialized; }
    const FrameSize& sourceSize() const { return m_sourceSize; }
    PixelPacking sourcePacking() const { return m_sourcePacking; }
    const FrameSize& destinationSize() const { return m_destinationSize; }
    PixelPacking destinationPacking() const { return m_destinationPacking; }
    bool optionFlag() const { return m_optionFlag; }

    // A scratch buffer of `size` bytes, kept while its size stays the same.
    Mem::Section scratchSection(int size);

protected:
    bool m_initialized = false;

private:
    FrameSize m_sourceSize;
    PixelPacking m_sourcePacking;
    FrameSize m_destinationSize;
    PixelPacking m_destinationPacking;
    bool m_optionFlag = false;
    Mem::BlockPtr m_scratch;
};

// Converts `source` into `destination` with the converter in `slot`, made (or remade when the sizes
// or packings changed) as needed; yuvmatrox422_10 sources go through a uyvy10 intermediate. Nothing
// is converted when no converter can be made for the pair.
void convertWithConverter(Picture& destination, const Picture& source, const ConversionFormats& formats,
                          std::unique_ptr<PictureConverter>& slot);

} // namespace Media
