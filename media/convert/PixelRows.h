#pragma once

#include "media/format/YcbcrMatrix.h"

#include <QtCore/QtGlobal>

#include <cstring>
#include <vector>

namespace Media {

// Row kernels of the pixel conversions. Each gives exactly the result of its plain definition below;
// on x86 it runs with SSE2, or with AVX2 where the processor has it (chosen once at run time). None
// reads or writes a byte past the samples of its row: any width and any line stride will do.

// The instructions the kernels may use: the best the processor has (the default), or SSE2 alone, so
// that tests reach the baseline kernels on any x86 processor.
enum class RowKernelLevel { Best, Sse2 };
void setRowKernelLevel(RowKernelLevel level);

// How the chroma of an 8-bit 4:2:x row reaches each pixel. Interpolated (4:2:2): an even pixel takes
// its pair's sample, an odd one c[j] / 2 + c[j + 1] / 2, and from the last pair on every pixel
// takes the last sample. Repeated (4:2:0): pixel x takes c[min(x / 2, width / 2 - 1)]. A row of one
// pixel has no chroma sample: it takes 128.
enum class ChromaUpsampling { Interpolated, Repeated };

// One 8-bit 4:2:x row (chroma rows of width / 2 samples) into 3-byte RGB, YCbCr of `coding` (BT.601
// studio range unless told) to full-range RGB as ycbcrToRgb converts it.
void yuv42xRowToRgb(const uchar* y, const uchar* cb, const uchar* cr, int width, ChromaUpsampling upsampling,
                    uchar* rgb, YcbcrCoding coding = {});

// The same row into 4-byte pixels B G R A, A 255 (the byte order of a BGRA texture).
void yuv42xRowToBgra(const uchar* y, const uchar* cb, const uchar* cr, int width, ChromaUpsampling upsampling,
                     uchar* bgra, YcbcrCoding coding = {});

// One 8-bit 4:2:x row of 2 outWidth pixels (chroma rows of outWidth samples) at half its width: pixel j
// of the outWidth B G R A pixels (A 255) is the rounded mean of luma samples 2 j and 2 j + 1 with the
// chroma sample they share, converted as yuv42xRowToBgra converts a pixel. Half the conversion of the
// whole row, and each pixel the mean of the two it replaces wherever neither leaves RGB's range.
void yuv42xRowToHalfBgra(const uchar* y, const uchar* cb, const uchar* cr, int outWidth, uchar* bgra,
                         YcbcrCoding coding = {});

// BT.601 full-range RGB to studio-range YCbCr; the shifts round toward minus infinity.
inline void studioYcbcrFromRgb(int r, int g, int b, uchar& y, uchar& cb, uchar& cr)
{
    y = uchar(((263 * r + 516 * g + 100 * b) >> 10) + 16);
    cb = uchar(((450 * b - 152 * r - 298 * g) >> 10) + 128);
    cr = uchar(((450 * r - 377 * g - 73 * b) >> 10) + 128);
}

// One row of 4-byte RGB pixels, R, G and B at byte offsets r, g and b of each pixel, into Y, Cb and
// Cr planes as studioYcbcrFromRgb converts them.
void rgb32RowToYuv444(const uchar* pixels, int width, int r, int g, int b, uchar* y, uchar* cb, uchar* cr);

// `outWidth` means of `1 << log2Factor` consecutive samples (log2Factor 1 or 2), truncated.
void meanRow8(const uchar* in, int outWidth, int log2Factor, uchar* out);

// One v210 row of `width` pixels into 10-bit 4:2:2 planes: width luma samples and (width + 1) / 2
// of each chroma, the chroma of a pixel pair from its group.
void v210RowToPlanar(const uchar* line, int width, quint16* y, quint16* cb, quint16* cr);
// 10-bit 4:2:2 planes into one v210 row of `width` pixels: whole groups of 16 bytes, each sample
// masked to 10 bits, the samples of pixels past the width 0 (packV210Line's result).
void planarRowToV210(const quint16* y, const quint16* cb, const quint16* cr, int width, uchar* line);

// One 1920-sample 8-bit 4:4:4 row to 1440 samples of 4:2:2 by the 4:3 area kernel: each group of eight
// outputs g reads the eleven luma samples from h = 8 g (1920 << 16) / 1440 >> 16 on, three outputs of
// each four samples p: (l >> 1) + (l >> 2) of l = p0 + p1 / 3, then 3 (2 p1 / 3 + 2 p2 / 3) / 4 and
// 3 (p2 / 3 + p3) / 4, thirds as thirdOfSample and twoThirdsOfSample take them; its four chroma pairs are
// the samples h, h + 2, h + 4 and h + 6.
void area1920To1440Row(const uchar* y, const uchar* cb, const uchar* cr, uchar* outY, uchar* outCb, uchar* outCr);

// 8-bit 4:2:2 planes into one packed Y0 Cb Y1 Cr row of width / 2 whole pairs.
void planarRowToYuyv(const uchar* y, const uchar* cb, const uchar* cr, int width, uchar* out);
// 4:2:2 planes of 16-bit words into the same row, each sample shifted right by `shift` (0 to 15)
// and cut to its low 8 bits: 10- and 12-bit samples to 8.
void planarRow16ToYuyv(const quint16* y, const quint16* cb, const quint16* cr, int width, int shift, uchar* out);

// The kernels take 16-bit words where such words may lie; the lines of a picture's 16-bit planes may start
// at any byte (any line stride will do). The `count` words at `at` as the kernels take them: `at` itself
// where it is aligned, else a copy of them in `scratch`.
inline const quint16* alignedWords(const uchar* at, int count, std::vector<quint16>& scratch)
{
    if (reinterpret_cast<quintptr>(at) % alignof(quint16) == 0)
        return reinterpret_cast<const quint16*>(at);
    scratch.resize(size_t(count));
    std::memcpy(scratch.data(), at, 2 * size_t(count));
    return scratch.data();
}
// Where a kernel writes `count` words for `at`: `at` itself where it is aligned, else `scratch`, which
// storeWords then copies to `at`.
inline quint16* wordsFor(uchar* at, int count, std::vector<quint16>& scratch)
{
    if (reinterpret_cast<quintptr>(at) % alignof(quint16) == 0)
        return reinterpret_cast<quint16*>(at);
    scratch.resize(size_t(count));
    return scratch.data();
}
inline void storeWords(uchar* at, const quint16* words, int count)
{
    if (reinterpret_cast<const uchar*>(words) != at)
        std::memcpy(at, words, 2 * size_t(count));
}

// 4:2:2 chroma words over their pixel pairs: out[x] = in[x / 2] for x < outCount.
void doubleWordsRow(const quint16* in, int outCount, quint16* out);
// The chroma of each pair's even pixel out of a 4:4:4 row: out[j] = in[2 j] for j < outCount (no word
// past in[2 outCount - 2] is read).
void evenWordsRow(const quint16* in, int outCount, quint16* out);

// `count` 16-bit words into bytes, each shifted right by `shift` (0 to 15) and cut to its low 8 bits.
void row16ToBytes(const quint16* in, int count, int shift, uchar* out);
// `pairs` packed 4:2:2 pairs into 8-bit planes: Y0 Cb Y1 Cr (yuv422), or Cb Y0 Cr Y1 (uyvy422) when
// `chromaFirst`; 2 pairs luma samples and pairs of each chroma.
void packedRowToPlanar(const uchar* line, int pairs, bool chromaFirst, uchar* y, uchar* cb, uchar* cr);

} // namespace Media
