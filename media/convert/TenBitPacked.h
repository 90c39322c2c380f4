#pragma once

#include "media/format/FrameSize.h"

#include <QtCore/QtGlobal>

#include <memory>

namespace Media {

class Picture;
class Plane;
class PictureConverter;

// v210 (uyvy10): groups of 6 pixels in 16 bytes, four little-endian words of three 10-bit samples:
// (Cb0 Y0 Cr0) (Y1 Cb1 Y2) (Cr1 Y3 Cb2) (Y4 Cr2 Y5). Black is Y 64, Cb and Cr 512.
constexpr quint32 v210BlackWords[4] = {0x20010200, 0x04080040, 0x20010200, 0x04080040};
constexpr int v210GroupBytes = 16;
constexpr int v210GroupPixels = 6;
// The line step the 4:4:4 packers write: width x 16 / 6 rounded up to a multiple of 128 bytes.
int v210LineStep(int width);

// One 4:2:2 pixel pair of 10-bit samples.
struct SamplePair
{
    quint16 y0 = 64;
    quint16 cb = 512;
    quint16 y1 = 64;
    quint16 cr = 512;
};

// yuvmatrox422_10: blocks of 16 pixels in 40 bytes, the eight high bits of Y0 Cb Y1 Cr of each pair
// in bytes 0-31 and their two low bits in bytes 32-39.
constexpr int matroxBlockBytes = 40;
constexpr int matroxBlockPixels = 16;
void unpackMatroxBlock(const uchar* block, SamplePair* pairs);
void packMatroxBlock(const SamplePair* pairs, uchar* block);

// Packs `pairs` pairs into v210 groups; of a last, partial group only the words that hold a sample
// of a present pair are written (words 0 and 1 always).
void packPairsToV210(const SamplePair* pairs, int count, uchar* destination);

// Unpacks one v210 line of `width` pixels; store(x, y, cb, cr) receives each pixel inside the width
// with the chroma of its pair.
template <typename Store> void unpackV210Line(const uchar* line, int width, Store&& store)
{
    for (int x = 0; x < width; x += v210GroupPixels, line += v210GroupBytes) {
        quint32 w[4];
        for (int k = 0; k < 4; ++k)
            w[k] = quint32(line[4 * k]) | quint32(line[4 * k + 1]) << 8 | quint32(line[4 * k + 2]) << 16
                | quint32(line[4 * k + 3]) << 24;
        const quint16 cb[3] = {quint16(w[0] & 0x3FF), quint16((w[1] >> 10) & 0x3FF), quint16((w[2] >> 20) & 0x3FF)};
        const quint16 cr[3] = {quint16((w[0] >> 20) & 0x3FF), quint16(w[2] & 0x3FF), quint16((w[3] >> 10) & 0x3FF)};
        const quint16 y[6] = {quint16((w[0] >> 10) & 0x3FF), quint16(w[1] & 0x3FF), quint16((w[1] >> 20) & 0x3FF),
                              quint16((w[2] >> 10) & 0x3FF), quint16(w[3] & 0x3FF), quint16((w[3] >> 20) & 0x3FF)};
        const int count = qMin(v210GroupPixels, width - x);
        for (int k = 0; k < count; ++k)
            store(x + k, y[k], cb[k / 2], cr[k / 2]);
    }
}

// Packs one line of `width` pixels from 4:4:4 samples, the chroma of each pair from its even pixel;
// sample(x, plane) gives a 10-bit value. Samples of pixels past the width are 0.
template <typename Sample> void packV210Line(uchar* line, int width, Sample&& sample)
{
    for (int x = 0; x < width; x += v210GroupPixels, line += v210GroupBytes) {
        quint32 v[12]; // Cb0 Y0 Cr0 Y1 Cb1 Y2 Cr1 Y3 Cb2 Y4 Cr2 Y5
        for (int p = 0; p < 3; ++p) {
            const int x0 = x + 2 * p;
            v[4 * p] = x0 < width ? sample(x0, 1) : 0;
            v[4 * p + 1] = x0 < width ? sample(x0, 0) : 0;
            v[4 * p + 2] = x0 < width ? sample(x0, 2) : 0;
            v[4 * p + 3] = x0 + 1 < width ? sample(x0 + 1, 0) : 0;
        }
        for (int k = 0; k < 4; ++k) {
            const quint32 word = (v[3 * k] & 0x3FF) | (v[3 * k + 1] & 0x3FF) << 10 | (v[3 * k + 2] & 0x3FF) << 20;
            line[4 * k] = uchar(word);
            line[4 * k + 1] = uchar(word >> 8);
            line[4 * k + 2] = uchar(word >> 16);
            line[4 * k + 3] = uchar(word >> 24);
        }
    }
}

// The direct conversion of a yuvmatrox422_10 picture into a uyvy10 one, field-separated sources
// woven as their physical dominance says; runs in bands.
void convertMatroxToV210(Picture& destination, const Picture& source);

// yuvmatrox422_10 into uyvy10: the direct conversion at an equal display size, else the picture
// converter; any other destination is refused with a warning.
void convertFromYUV422_10(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot);
// Into uyvy10: a yuvmatrox422_10 source converts directly; any other is refused with a warning.
void convertToUYV422_10(Picture& destination, const Picture& source);

// Copies rows of a yuvmatrox422_10 plane whose left pixel is not on a block boundary, repacking the
// pairs into whole blocks written from the destination's left block; an odd left pixel copies
// nothing, and a last partial block is not written. Runs in bands.
void copyMatroxBlockRows(const FrameSize& sourceFrame, const FrameSize& region, int sourceTop, int sourceLeft,
                         int destTop, int destLeft, int sourceStride, int destStride, const Plane& source,
                         Plane& destination);

} // namespace Media
