/*
 * Moves 10-bit 4:2:2 pictures from 40-byte yuvmatrox422_10 blocks to v210 groups, and copies
 * regions between planes of such blocks. Both paths go through SamplePair: a row is unpacked into
 * a buffer owned by its band job, then packed into the destination. The two entry points check one
 * picture's packing and hand over to the direct conversion or, when display sizes differ, to the
 * picture converter. Plane memory is reached through read and write accesses held until the bands
 * have been run, and rows that do not fit the buffers are skipped.
 */
#include "media/convert/TenBitPacked.h"

#include "media/MediaLogging.h"
#include "media/convert/Bands.h"
#include "media/convert/ConversionFormats.h"
#include "media/convert/PictureConverter.h"
#include "media/picture/PackingImpl.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>
#include <QtCore/QVarLengthArray>

#include <cstring>

namespace Media {

// A width of 1280 needs 3413 bytes and gets 3456; 1920 needs 5120, already a multiple of 128.
// Negative widths count as 0.
int v210LineStep(int width)
{
    const qint64 bytes = qint64(qMax(width, 0)) * 16 / 6;
    return int((bytes + 127) / 128 * 128);
}

// Reads 40 bytes and always writes 8 pairs, so the caller's buffer must hold whole blocks. Each
// low byte carries Y0, Cb, Y1 and Cr from its lowest bits up: a high byte of 235 with low bits 3
// gives 235 x 4 + 3 = 943.
void unpackMatroxBlock(const uchar* block, SamplePair* pairs)
{
    for (int i = 0; i < 8; ++i) {
        const uchar low = block[32 + i];
        const uchar* high = block + 4 * i;
        pairs[i].y0 = quint16(high[0] << 2 | (low & 3));
        pairs[i].cb = quint16(high[1] << 2 | ((low >> 2) & 3));
        pairs[i].y1 = quint16(high[2] << 2 | ((low >> 4) & 3));
        pairs[i].cr = quint16(high[3] << 2 | ((low >> 6) & 3));
    }
}

// The inverse of unpackMatroxBlock for samples up to 1023; higher bits are lost.
void packMatroxBlock(const SamplePair* pairs, uchar* block)
{
    for (int i = 0; i < 8; ++i) {
        const SamplePair& p = pairs[i];
        block[4 * i] = uchar(p.y0 >> 2);
        block[4 * i + 1] = uchar(p.cb >> 2);
        block[4 * i + 2] = uchar(p.y1 >> 2);
        block[4 * i + 3] = uchar(p.cr >> 2);
        block[32 + i] = uchar((p.y0 & 3) | (p.cb & 3) << 2 | (p.y1 & 3) << 4 | (p.cr & 3) << 6);
    }
}

namespace TenBitPacking {

// The first sample takes the lowest ten bits. Writing byte by byte gives little-endian words on
// any host and needs no alignment. Samples 512, 64, 512 make 0x20010200, the first black word.
void storeWord(uchar* at, quint32 a, quint32 b, quint32 c)
{
    const quint32 word = (a & 0x3FF) | (b & 0x3FF) << 10 | (c & 0x3FF) << 20;
    at[0] = uchar(word);
    at[1] = uchar(word >> 8);
    at[2] = uchar(word >> 16);
    at[3] = uchar(word >> 24);
}

// The source line of destination row r of a picture whose fields may be stored one after the other.
struct FieldLines
{
    const uchar* first = nullptr; // even rows, or every row when interleaved
    const uchar* second = nullptr; // odd rows of a field-separated picture
    qint64 stride = 0;

    const uchar* line(int row) const
    {
        if (!second)
            return first + row * stride;
        return (row % 2 == 0 ? first : second) + (row / 2) * stride;
    }
};

} // namespace TenBitPacking

void packPairsToV210(const SamplePair* pairs, int count, uchar* destination)
{
    using TenBitPacking::storeWord;
    for (int i = 0; i < count; i += 3, pairs += 3, destination += v210GroupBytes) {
        const int left = count - i;
        // Missing pairs read as black: their samples fill the written words' unused slots.
        static const SamplePair black;
        const SamplePair& a = pairs[0];
        const SamplePair& b = left > 1 ? pairs[1] : black;
        const SamplePair& c = left > 2 ? pairs[2] : black;
        storeWord(destination, a.cb, a.y0, a.cr);
        storeWord(destination + 4, a.y1, b.cb, b.y0);
        if (left >= 2)
            storeWord(destination + 8, b.cr, b.y1, c.cb);
        if (left >= 3)
            storeWord(destination + 12, c.y0, c.cr, c.y1);
    }
}

void convertMatroxToV210(Picture& destination, const Picture& source)
{
    using TenBitPacking::FieldLines;
    const ConversionFormats formats(source, destination);
    const QRect area = formats.source().displayRect();
    const int width = area.width();
    const int rows = area.height();
    const Plane& sourcePlane = source.plane(0);
    Plane& destPlane = destination.plane(0);
    const Mem::ReadAccess in = sourcePlane.section().read();
    Mem::Section destSection = destPlane.section();
    const Mem::WriteAccess out = destSection.write();
    if (!in || !out || width <= 0)
        return;
    const qint64 sourceStride = sourcePlane.fullBytesPerLine();
    const qint64 destStride = destPlane.fullBytesPerLine();
    const int pairCount = width / 2;
    // Blocks are rounded up because unpacking works on whole ones: 1920 pixels are 960 pairs in
    // 120 blocks. An odd last pixel has no pair and is not converted.
    const int blocks = (pairCount + 7) / 8;
    const bool separated = source.physicalDominance() != 0;

    FieldLines lines;
    lines.stride = sourceStride;
    const int top = area.top();
    // Separated fields lie in two halves of the frame, half the height apart. Dominance 2 means
    // the first half holds the odd rows, hence the swap, which must come after both starts are
    // set. Each field then advances by half the window's top.
    if (separated) {
        lines.first = in.constData();
        lines.second = in.constData() + qint64(source.frameSize().height() / 2) * sourceStride;
        if (source.physicalDominance() == 2)
            std::swap(lines.first, lines.second);
        lines.first += qint64(top / 2) * sourceStride;
        lines.second += qint64(top / 2) * sourceStride;
    } else {
        lines.first = in.constData() + qint64(top) * sourceStride;
    }
    const qint64 sourceEnd = in.length();
    const int destTop = qMax(formats.destination().displayRect().top(), 0);
    // Lines come from the buffer's real length, so a zero stride gives none and no row is written.
    const int destLines = destStride > 0 ? int(out.length() / destStride) : 0;

    // Black lines above the destination's window.
    for (int line = 0; line < destTop && line < destLines; ++line) {
        uchar* at = out.data() + line * destStride;
        const qint64 groups = (qint64(destination.frameSize().width()) + 5) / 6;
        // Groups round up to cover the width but stop at the last one that fits the stride whole.
        for (qint64 g = 0; g < groups && (g + 1) * v210GroupBytes <= destStride; ++g)
            std::memcpy(at + g * v210GroupBytes, v210BlackWords, v210GroupBytes);
    }

    const QVector<Band> bands = splitBands(bandCount(BandRule::B, width), rows, separated);
    runBands(bands, [&](const Band& band) {
        // Each band job has its own buffer, so jobs share no samples. Up to 1024 pairs, or 2048
        // pixels, it needs no heap allocation.
        QVarLengthArray<SamplePair, 1024> pairs(blocks * 8);
        for (int r = band.firstRow; r < band.firstRow + band.rows; ++r) {
            const uchar* from = lines.line(r);
            const int destRow = destTop + r;
            // Rows outside either buffer are skipped rather than read or written out of bounds.
            if (destRow >= destLines || from < in.constData()
                || from - in.constData() + qint64(blocks) * matroxBlockBytes > sourceEnd
                || (qint64(pairCount + 2) / 3) * v210GroupBytes > destStride)
                continue;
            std::fill(pairs.begin(), pairs.end(), SamplePair());
            for (int b = 0; b < blocks; ++b)
                unpackMatroxBlock(from + b * matroxBlockBytes, pairs.data() + 8 * b);
            packPairsToV210(pairs.constData(), pairCount, out.data() + destRow * destStride);
        }
    });
}

void convertFromYUV422_10(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot)
{
    // Only the destination's packing is tested; the direct path reads the source as 40-byte
    // blocks, so the caller must pass that format.
    if (destination.pixelPacking() != PixelPacking::uyvy10) {
        qCWarning(lcPicture).noquote() << "convertFromYUV422_10: can't convert to this frame format"
                                       << pixelPackingName(destination.pixelPacking());
        return;
    }
    // The direct path leaves slot alone; only the scaling path hands it on.
    if (destination.displaySize() == source.displaySize())
        convertMatroxToV210(destination, source);
    else
        convertWithConverter(destination, source, ConversionFormats(source, destination), slot);
}

void convertToUYV422_10(Picture& destination, const Picture& source)
{
    if (source.pixelPacking() != PixelPacking::yuvmatrox422_10) {
        qCWarning(lcPicture).noquote() << "convertToUYV422_10: can't convert from this frame format"
                                       << pixelPackingName(source.pixelPacking());
        return;
    }
    // No sizes are compared here: the source's display rectangle sets how many rows and pixels are
    // converted.
    convertMatroxToV210(destination, source);
}

// Pairs cannot be moved by a plain byte copy, because their low bits sit at the block's end and
// shift position with them. sourceFrame only decides the number of bands.
void copyMatroxBlockRows(const FrameSize& sourceFrame, const FrameSize& region, int sourceTop, int sourceLeft,
                         int destTop, int destLeft, int sourceStride, int destStride, const Plane& source,
                         Plane& destination)
{
    const int width = region.width();
    if (sourceLeft % 2 != 0 || width <= 0 || sourceLeft < 0 || sourceStride <= 0 || destStride <= 0)
        return;
    const Mem::ReadAccess in = source.section().read();
    Mem::Section destSection = destination.section();
    const Mem::WriteAccess out = destSection.write();
    if (!in || !out)
        return;
    const int outputBlocks = width / matroxBlockPixels;
    const qint64 destStart = qint64(qMax(destLeft, 0) / matroxBlockPixels) * matroxBlockBytes;
    const int firstBlock = sourceLeft / matroxBlockPixels;
    const int firstPair = (sourceLeft / 2) % 8;
    // Covers the pairs skipped in front as well. With left pixel 20 and width 64, firstBlock is 1,
    // firstPair is 2 and 4 output blocks need (2 + 32 + 7) / 8 = 5 source blocks.
    const int sourceBlocks = (firstPair + outputBlocks * 8 + 7) / 8;
    const QVector<Band> bands = splitBands(bandCount(BandRule::B, sourceFrame.width()), region.height(), false);
    runBands(bands, [&](const Band& band) {
        QVarLengthArray<SamplePair, 1024> pairs(sourceBlocks * 8);
        for (int r = band.firstRow; r < band.firstRow + band.rows; ++r) {
            const qint64 from = qint64(sourceTop + r) * sourceStride + qint64(firstBlock) * matroxBlockBytes;
            const qint64 to = qint64(destTop + r) * destStride + destStart;
            // A row outside either buffer is dropped by itself; the others are still copied.
            if (sourceTop + r < 0 || destTop + r < 0 || from + qint64(sourceBlocks) * matroxBlockBytes > in.length()
                || to + qint64(outputBlocks) * matroxBlockBytes > out.length())
                continue;
            for (int b = 0; b < sourceBlocks; ++b)
                unpackMatroxBlock(in.constData() + from + b * matroxBlockBytes, pairs.data() + 8 * b);
            // Output block b starts firstPair pairs into the unpacked row, so with firstPair 2 the
            // first block takes pairs 2 to 9 from two source blocks.
            for (int b = 0; b < outputBlocks; ++b)
                packMatroxBlock(pairs.constData() + firstPair + 8 * b, out.data() + to + b * matroxBlockBytes);
        }
    });
}

} // namespace Media
