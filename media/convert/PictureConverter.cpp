/*
 * Holds the base converter's default behaviour and the routing that picks, reuses or replaces the
 * converter in a caller's slot. Most pairs go straight to that converter. A yuvmatrox422_10 source
 * bound for uyvy10 is first unpacked into a uyvy10 picture in the converter's scratch memory, then
 * converted from there, so the converter must exist before the intermediate is built.
 */
#include "media/convert/PictureConverter.h"

#include "media/convert/ConversionFormats.h"
#include "media/convert/MainConceptPictureConverter.h"
#include "media/convert/TenBitPacked.h"
#include "media/picture/PackingImpl.h"
#include "media/picture/Picture.h"

#include <climits>

namespace Media {

PictureConverter::PictureConverter(const FrameSize& sourceSize, PixelPacking sourcePacking,
                                   const FrameSize& destinationSize, PixelPacking destinationPacking)
    : m_sourceSize(sourceSize)
    , m_sourcePacking(sourcePacking)
    , m_destinationSize(destinationSize)
    , m_destinationPacking(destinationPacking)
{}

PictureConverter::~PictureConverter() = default;

// Reports failure, so a subclass that does not override it never appears to have converted
// anything.
bool PictureConverter::convert(const Picture&, Picture&, int, int)
{
    return false;
}

// Only sets the flag. An override that does not call this must set m_initialized itself, as
// MainConceptPictureConverter does.
bool PictureConverter::initialize()
{
    m_initialized = true;
    return true;
}

bool PictureConverter::finish()
{
    m_initialized = false;
    return true;
}

Mem::Section PictureConverter::scratchSection(int size)
{
    // Any change of size, smaller included, replaces the block. At an equal size the block is
    // reused with its old contents, so callers must overwrite what they read.
    if (!m_scratch || m_scratch->size() != size)
        m_scratch = Mem::Block::create(size);
    return Mem::Section(m_scratch);
}

namespace ConverterRoute {

// The converter in the slot when it fits the pair, else a new one; an empty slot when none can be
// made.
PictureConverter* converterFor(std::unique_ptr<PictureConverter>& slot, const FrameSize& sourceSize,
                               PixelPacking sourcePacking, const FrameSize& destSize, PixelPacking destPacking)
{
    // A converter is tied to its sizes and packings, so a difference in any of the four discards
    // it.
    if (slot
        && (slot->sourceSize() != sourceSize || slot->sourcePacking() != sourcePacking
            || slot->destinationSize() != destSize || slot->destinationPacking() != destPacking))
        slot.reset();
    if (!slot) {
        auto converter
            = std::make_unique<MainConceptPictureConverter>(sourceSize, sourcePacking, destSize, destPacking);
        // The slot is filled only after initialize() succeeds; on failure the new converter is
        // destroyed here and the slot stays empty for a later attempt.
        if (!converter->initialize())
            return nullptr;
        slot = std::move(converter);
    }
    return slot.get();
}

} // namespace ConverterRoute

void convertWithConverter(Picture& destination, const Picture& source, const ConversionFormats& formats,
                          std::unique_ptr<PictureConverter>& slot)
{
    const FrameSize sourceSize = formats.source().displaySize();
    const FrameSize destSize = formats.destination().displaySize();
    if (source.pixelPacking() != PixelPacking::yuvmatrox422_10 || destination.pixelPacking() != PixelPacking::uyvy10) {
        PictureConverter* converter = ConverterRoute::converterFor(slot, sourceSize, source.pixelPacking(), destSize,
                                                                   destination.pixelPacking());
        if (converter)
            converter->convert(source, destination, formats.source().displayRect().top(),
                               formats.destination().displayRect().top());
        return;
    }
    // Asked for as uyvy10 on both sides, since convertMatroxToV210 has already changed the packing
    // by the time it runs. Using the source's real packing would never match the slot's converter
    // on the next call.
    PictureConverter* converter
        = ConverterRoute::converterFor(slot, sourceSize, PixelPacking::uyvy10, destSize, PixelPacking::uyvy10);
    if (!converter)
        return;
    // Takes the source's size, scan and rate properties, so that only the packing differs.
    FrameFormat intermediateFormat;
    intermediateFormat.setPixelPacking(PixelPacking::uyvy10);
    intermediateFormat.setFrameSize(formats.source().frameSize());
    intermediateFormat.setDominance(formats.source().dominance());
    intermediateFormat.setPhysicalDominance(formats.source().physicalDominance());
    intermediateFormat.setFrameRate(formats.source().frameRate());
    intermediateFormat.setAspectRatio(formats.source().aspectRatio());
    const FrameSize frame = source.frameSize();
    const int stride = PackingImpl::forPacking(PixelPacking::uyvy10).fullBytesPerLine(frame, 0);
    // Computed in 64 bits because scratchSection takes an int: a stride of 5120 over 1080 lines is
    // 5,529,600 bytes and fits, while an empty or larger-than-INT_MAX result ends the call with
    // the destination untouched.
    const qint64 bytes = qint64(stride) * frame.height();
    if (bytes <= 0 || bytes > INT_MAX)
        return;
    // Keeps the source's geometry over a buffer sized for the full frame, so window coordinates
    // mean the same in both pictures.
    Picture intermediate(intermediateFormat, source.geometry(), converter->scratchSection(int(bytes)), stride,
                         ColorTable());
    // The whole source frame, whatever its window: the converter then reads the window from it.
    Picture wholeSource = source.withGeometry(Geometry(frame));
    // A full-frame view of the intermediate, matching wholeSource, so that lines and columns land
    // at the same positions in both.
    Picture wholeIntermediate = intermediate.withGeometry(Geometry(frame));
    convertMatroxToV210(wholeIntermediate, wholeSource);
    // The formats passed in describe the original source; these are built anew from the
    // intermediate that the converter actually reads.
    const ConversionFormats second(intermediate, destination);
    converter->convert(intermediate, destination, second.source().displayRect().top(),
                       second.destination().displayRect().top());
}

} // namespace Media
