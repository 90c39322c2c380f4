/*
 * Works out where the shown part of a source picture lies and where it goes in the destination,
 * before a converter runs. Each picture is first described as a format with its display rectangle;
 * the constructor then shifts the two rectangles according to the spare columns and rows of each
 * frame, and stores them back.
 */
#include "media/convert/ConversionFormats.h"

#include "media/picture/Picture.h"

namespace Media {

namespace ConversionPlacement {

FrameFormat formatOf(const Picture& picture)
{
    FrameFormat format;
    format.setFrameSize(picture.frameSize());
    const Geometry& g = picture.geometry();
    const FrameSize display = picture.displaySize();
    format.setDisplayRect(QRect(g.x0(), g.y0(), display.width(), display.height()));
    format.setDominance(picture.dominance());
    format.setPhysicalDominance(picture.physicalDominance());
    return format;
}

} // namespace ConversionPlacement

ConversionFormats::ConversionFormats(const Picture& source, const Picture& destination)
    : m_destination(ConversionPlacement::formatOf(destination))
    , m_source(ConversionPlacement::formatOf(source))
{
    // formatOf leaves the packing out; it is set for the destination alone.
    m_destination.setPixelPacking(destination.pixelPacking());
    QRect sourceRect = m_source.displayRect();
    QRect destRect = m_destination.displayRect();
    const int srcExtraW = source.frameSize().width() - sourceRect.width();
    const int srcExtraH = source.frameSize().height() - sourceRect.height();
    const int dstExtraW = destination.frameSize().width() - destRect.width();
    const int dstExtraH = destination.frameSize().height() - destRect.height();
    const bool equalSizes = sourceRect.size() == destRect.size();
    int sourceLeft = 0, sourceTop = 0, destLeft = 0, destTop = 0;

    if (equalSizes) {
        if (srcExtraW != 0 && sourceRect.left() != 0)
            sourceLeft = sourceRect.left();
        if (dstExtraW != 0 && destRect.left() != 0)
            destLeft = destRect.left();
    } else {
        // Without an offset of its own, the rectangle is centred: a 720 wide frame showing 704
        // starts at column 8.
        if (srcExtraW != 0)
            sourceLeft = sourceRect.left() != 0 ? sourceRect.left() : srcExtraW / 2;
        if (dstExtraW != 0)
            destLeft = destRect.left() != 0 ? destRect.left() : dstExtraW / 2;
    }

    // Spare rows are counted as lying above the picture: 512 rows showing 486 start at row 26.
    if (!equalSizes) {
        destTop = dstExtraH;
        sourceTop = srcExtraH;
    } else if (dstExtraH > srcExtraH) {
        // Only the difference is skipped: with 8 spare rows against 0, the destination starts at
        // row 8 and the source at 0.
        destTop = dstExtraH - srcExtraH;
        sourceTop = 0;
    } else {
        if (sourceRect.top() != 0)
            sourceTop = sourceRect.top();
        else if (dstExtraH == srcExtraH)
            sourceTop = srcExtraH;
        else {
            sourceTop = srcExtraH - dstExtraH;
            destTop = 0;
        }
        if (destRect.top() != 0)
            destTop = destRect.top();
        else if (dstExtraH == srcExtraH)
            destTop = dstExtraH;
    }

    bool fieldChange = false;
    // Moving down by one row swaps odd and even lines, which matches the other field order; the
    // source gives up one row in return.
    if (m_source.isInterlaced() && m_destination.isInterlaced() && m_source.dominance() != m_destination.dominance()) {
        fieldChange = true;
        ++destTop;
        sourceRect.setHeight(sourceRect.height() - 1);
    }
    // moveTo keeps the size and sets both coordinates. With nothing to shift, the rectangle stays
    // where formatOf put it.
    if (sourceTop != 0 || sourceLeft != 0 || fieldChange)
        sourceRect.moveTo(sourceLeft, sourceTop);
    if (destTop != 0 || destLeft != 0)
        destRect.moveTo(destLeft, destTop);
    m_source.setDisplayRect(sourceRect);
    m_destination.setDisplayRect(destRect);
}

} // namespace Media
