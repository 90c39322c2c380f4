#include "media/convert/PixelRows.h"

#include "media/convert/ScalingKernels.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define RIZIVE_PIXEL_ROWS_X86 1
#include <immintrin.h>
#endif

namespace Media {

namespace PixelRowKernels {

int upsampledChroma(const uchar* c, int x, int width, ChromaUpsampling upsampling)
{
    const int n = width / 2;
    if (n == 0)
        return 128;
    const int j = x / 2;
    if (j >= n - 1)
        return c[n - 1];
    if (upsampling == ChromaUpsampling::Repeated || x % 2 == 0)
        return c[j];
    return (c[j] >> 1) + (c[j + 1] >> 1);
}

// Pixels [first, width) of a row, one at a time.
template <class Pixels>
void yuvToPixelsFrom(const uchar* y, const uchar* cb, const uchar* cr, int first, int width,
                     ChromaUpsampling upsampling, const YcbcrFactors& k, uchar* out)
{
    for (int x = first; x < width; ++x) {
        uchar rgb[3];
        ycbcrToRgb(k, y[x], upsampledChroma(cb, x, width, upsampling), upsampledChroma(cr, x, width, upsampling), rgb);
        Pixels::put(rgb, out + Pixels::bytes * x);
    }
}

void rgb32ToYuvFrom(const uchar* pixels, int first, int width, int r, int g, int b, uchar* y, uchar* cb, uchar* cr)
{
    for (int x = first; x < width; ++x) {
        const uchar* p = pixels + 4 * x;
        studioYcbcrFromRgb(p[r], p[g], p[b], y[x], cb[x], cr[x]);
    }
}

void meanFrom(const uchar* in, int first, int outWidth, int log2Factor, uchar* out)
{
    const int factor = 1 << log2Factor;
    for (int j = first; j < outWidth; ++j) {
        int sum = 0;
        for (int k = 0; k < factor; ++k)
            sum += in[factor * j + k];
        out[j] = uchar(sum >> log2Factor);
    }
}

// Halved pixels [first, outWidth) of a row, one at a time.
void halfBgraFrom(const uchar* y, const uchar* cb, const uchar* cr, int first, int outWidth, const YcbcrFactors& k,
                  uchar* out)
{
    for (int j = first; j < outWidth; ++j) {
        uchar rgb[3];
        ycbcrToRgb(k, (y[2 * j] + y[2 * j + 1] + 1) >> 1, cb[j], cr[j], rgb);
        uchar* pixel = out + 4 * j;
        pixel[0] = rgb[2];
        pixel[1] = rgb[1];
        pixel[2] = rgb[0];
        pixel[3] = 255;
    }
}

quint32 readWordLe(const uchar* at)
{
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

void writeWordLe(uchar* at, quint32 word)
{
    at[0] = uchar(word);
    at[1] = uchar(word >> 8);
    at[2] = uchar(word >> 16);
    at[3] = uchar(word >> 24);
}

// Groups from pixel `first` (a multiple of 6) on.
void v210ToPlanarFrom(const uchar* line, int first, int width, quint16* y, quint16* cb, quint16* cr)
{
    line += first / 6 * 16;
    for (int x = first; x < width; x += 6, line += 16) {
        const quint32 w0 = readWordLe(line), w1 = readWordLe(line + 4), w2 = readWordLe(line + 8),
                      w3 = readWordLe(line + 12);
        const quint16 ys[6] = {quint16((w0 >> 10) & 0x3FF), quint16(w1 & 0x3FF), quint16((w1 >> 20) & 0x3FF),
                               quint16((w2 >> 10) & 0x3FF), quint16(w3 & 0x3FF), quint16((w3 >> 20) & 0x3FF)};
        const quint16 cbs[3] = {quint16(w0 & 0x3FF), quint16((w1 >> 10) & 0x3FF), quint16((w2 >> 20) & 0x3FF)};
        const quint16 crs[3] = {quint16((w0 >> 20) & 0x3FF), quint16(w2 & 0x3FF), quint16((w3 >> 10) & 0x3FF)};
        const int count = qMin(6, width - x);
        for (int k = 0; k < count; ++k)
            y[x + k] = ys[k];
        for (int k = 0; k < (count + 1) / 2; ++k) {
            cb[x / 2 + k] = cbs[k];
            cr[x / 2 + k] = crs[k];
        }
    }
}

void planarToV210From(const quint16* y, const quint16* cb, const quint16* cr, int first, int width, uchar* line)
{
    line += first / 6 * 16;
    for (int x = first; x < width; x += 6, line += 16) {
        quint32 v[12]; // Cb0 Y0 Cr0 Y1 Cb1 Y2 Cr1 Y3 Cb2 Y4 Cr2 Y5
        for (int p = 0; p < 3; ++p) {
            const int x0 = x + 2 * p;
            v[4 * p] = x0 < width ? cb[x0 / 2] : 0;
            v[4 * p + 1] = x0 < width ? y[x0] : 0;
            v[4 * p + 2] = x0 < width ? cr[x0 / 2] : 0;
            v[4 * p + 3] = x0 + 1 < width ? y[x0 + 1] : 0;
        }
        for (int k = 0; k < 4; ++k)
            writeWordLe(line + 4 * k, (v[3 * k] & 0x3FF) | (v[3 * k + 1] & 0x3FF) << 10 | (v[3 * k + 2] & 0x3FF) << 20);
    }
}

void yuyvFrom(const uchar* y, const uchar* cb, const uchar* cr, int firstPair, int pairs, uchar* out)
{
    for (int p = firstPair; p < pairs; ++p) {
        out[4 * p] = y[2 * p];
        out[4 * p + 1] = cb[p];
        out[4 * p + 2] = y[2 * p + 1];
        out[4 * p + 3] = cr[p];
    }
}

void yuyvFrom16(const quint16* y, const quint16* cb, const quint16* cr, int shift, int firstPair, int pairs, uchar* out)
{
    for (int p = firstPair; p < pairs; ++p) {
        out[4 * p] = uchar(y[2 * p] >> shift);
        out[4 * p + 1] = uchar(cb[p] >> shift);
        out[4 * p + 2] = uchar(y[2 * p + 1] >> shift);
        out[4 * p + 3] = uchar(cr[p] >> shift);
    }
}

void doubleWordsFrom(const quint16* in, int first, int outCount, quint16* out)
{
    for (int x = first; x < outCount; ++x)
        out[x] = in[x / 2];
}

void evenWordsFrom(const quint16* in, int first, int outCount, quint16* out)
{
    for (int j = first; j < outCount; ++j)
        out[j] = in[2 * j];
}

void row16ToBytesFrom(const quint16* in, int first, int count, int shift, uchar* out)
{
    for (int i = first; i < count; ++i)
        out[i] = uchar(in[i] >> shift);
}

void packedToPlanarFrom(const uchar* line, int firstPair, int pairs, bool chromaFirst, uchar* y, uchar* cb, uchar* cr)
{
    const int luma = chromaFirst ? 1 : 0;
    const int chroma = 1 - luma;
    for (int p = firstPair; p < pairs; ++p) {
        const uchar* pair = line + 4 * p;
        y[2 * p] = pair[luma];
        y[2 * p + 1] = pair[luma + 2];
        cb[p] = pair[chroma];
        cr[p] = pair[chroma + 2];
    }
}

// The first luma sample of the 4:3 area kernel's group g.
int areaGroupStart(int g)
{
    return int((8 * g * scaleStep(1920, 1440)) >> 16);
}

// Groups [first, 180) of area1920To1440Row.
void area1920To1440From(const uchar* y, const uchar* cb, const uchar* cr, int first, uchar* outY, uchar* outCb,
                        uchar* outCr)
{
    for (int g = first; g < 180; ++g) {
        const int h = areaGroupStart(g);
        const uchar* p = y + h;
        uchar* out = outY + 8 * g;
        for (int s = 0; s < 3; ++s, p += 4) {
            const int l0 = p[0] + thirdOfSample(p[1]);
            out[3 * s] = uchar((l0 >> 1) + (l0 >> 2));
            out[3 * s + 1] = uchar(3 * (twoThirdsOfSample(p[1]) + twoThirdsOfSample(p[2])) / 4);
            if (s < 2)
                out[3 * s + 2] = uchar(3 * (thirdOfSample(p[2]) + p[3]) / 4);
        }
        for (int n = 0; n < 4; ++n) {
            outCb[4 * g + n] = cb[h + 2 * n];
            outCr[4 * g + n] = cr[h + 2 * n];
        }
    }
}

#ifdef RIZIVE_PIXEL_ROWS_X86

std::atomic<RowKernelLevel> rowKernelLevel{RowKernelLevel::Best};

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have && rowKernelLevel.load(std::memory_order_relaxed) == RowKernelLevel::Best;
}

// Madd constants: the low 16 bits multiply the first of each pair, the high 16 the second.
constexpr int pairOf(int first, int second)
{
    return int(quint32(quint16(first)) | quint32(quint16(second)) << 16);
}

// The factor rows the kernels are made for, each a compile-time constant: `f` is called with the row of
// `coding` as a std::integral_constant.
template <typename F> int withFactorRow(YcbcrCoding coding, F&& f)
{
    static_assert(ycbcrFactorRows == 6, "a kernel for every row of the factor table");
    switch (ycbcrFactorRow(coding)) {
    case 1:
        return f(std::integral_constant<int, 1>());
    case 2:
        return f(std::integral_constant<int, 2>());
    case 3:
        return f(std::integral_constant<int, 3>());
    case 4:
        return f(std::integral_constant<int, 4>());
    case 5:
        return f(std::integral_constant<int, 5>());
    default:
        return f(std::integral_constant<int, 0>());
    }
}

// Eight pixels of 16-bit Y - black, Cb - 128 and Cr - 128 into R, G, B as 16-bit values, clamped
// later by the byte pack. With the offsets taken first, the sums need no constant but the rounding.
template <int row> inline void rgbOf8Sse2(__m128i y, __m128i cb, __m128i cr, __m128i& r, __m128i& g, __m128i& b)
{
    constexpr YcbcrFactors k = ycbcrFactorTable[row];
    const __m128i kR = _mm_set1_epi32(pairOf(k.luma, k.rCr));
    const __m128i kB = _mm_set1_epi32(pairOf(k.luma, k.bCb));
    const __m128i kG = _mm_set1_epi32(pairOf(k.luma, k.gCb));
    // G's Cr term from the Y, Cr pairs R already has, Y weighed 0.
    const __m128i kGCr = _mm_set1_epi32(pairOf(0, k.gCr));
    const __m128i ycbLo = _mm_unpacklo_epi16(y, cb), ycbHi = _mm_unpackhi_epi16(y, cb);
    const __m128i ycrLo = _mm_unpacklo_epi16(y, cr), ycrHi = _mm_unpackhi_epi16(y, cr);
    auto channel = [](__m128i lo, __m128i hi) {
        if (ycbcrFactorTable[row].rounding != 0) {
            const __m128i rounding = _mm_set1_epi32(ycbcrFactorTable[row].rounding);
            lo = _mm_add_epi32(lo, rounding);
            hi = _mm_add_epi32(hi, rounding);
        }
        return _mm_packs_epi32(_mm_srai_epi32(lo, 10), _mm_srai_epi32(hi, 10));
    };
    r = channel(_mm_madd_epi16(ycrLo, kR), _mm_madd_epi16(ycrHi, kR));
    b = channel(_mm_madd_epi16(ycbLo, kB), _mm_madd_epi16(ycbHi, kB));
    g = channel(_mm_add_epi32(_mm_madd_epi16(ycbLo, kG), _mm_madd_epi16(ycrLo, kGCr)),
                _mm_add_epi32(_mm_madd_epi16(ycbHi, kG), _mm_madd_epi16(ycrHi, kGCr)));
}

// 16 chroma values for 16 pixels from the 8 (Interpolated: 9) samples at c, as two 8-lane halves.
inline void chroma16Sse2(const uchar* c, bool interpolate, __m128i& lo, __m128i& hi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i even = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), zero);
    __m128i odd = even;
    if (interpolate) {
        const __m128i next = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 1)), zero);
        odd = _mm_add_epi16(_mm_srli_epi16(even, 1), _mm_srli_epi16(next, 1));
    }
    const __m128i offset = _mm_set1_epi16(128);
    lo = _mm_sub_epi16(_mm_unpacklo_epi16(even, odd), offset);
    hi = _mm_sub_epi16(_mm_unpackhi_epi16(even, odd), offset);
}

// The R, G and B bytes of the 16 pixels of pairs j to j + 7. Reads chroma samples j to j + 8.
template <int row>
__attribute__((always_inline)) inline void rgbBytes16Sse2(const uchar* y, const uchar* cb, const uchar* cr, int j,
                                                          bool interpolate, __m128i& r, __m128i& g, __m128i& b)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i cbLo, cbHi, crLo, crHi;
    chroma16Sse2(cb + j, interpolate, cbLo, cbHi);
    chroma16Sse2(cr + j, interpolate, crLo, crHi);
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * j));
    __m128i r0, g0, b0, r1, g1, b1;
    const __m128i black = _mm_set1_epi16(short(ycbcrFactorTable[row].black));
    rgbOf8Sse2<row>(_mm_sub_epi16(_mm_unpacklo_epi8(luma, zero), black), cbLo, crLo, r0, g0, b0);
    rgbOf8Sse2<row>(_mm_sub_epi16(_mm_unpackhi_epi8(luma, zero), black), cbHi, crHi, r1, g1, b1);
    r = _mm_packus_epi16(r0, r1);
    g = _mm_packus_epi16(g0, g1);
    b = _mm_packus_epi16(b0, b1);
}

// A sum of the factors brought to pixel units, rounded where the factors want it.
template <int row> __attribute__((target("avx2"), always_inline)) inline __m256i shifted10Avx2(__m256i sum)
{
    constexpr int rounding = ycbcrFactorTable[row].rounding;
    if (rounding != 0)
        sum = _mm256_add_epi32(sum, _mm256_set1_epi32(rounding));
    return _mm256_srai_epi32(sum, 10);
}

template <int row>
__attribute__((target("avx2"))) inline void rgbOf16Avx2(__m256i y, __m256i cb, __m256i cr, __m256i& r, __m256i& g,
                                                        __m256i& b)
{
    constexpr YcbcrFactors k = ycbcrFactorTable[row];
    const __m256i kR = _mm256_set1_epi32(pairOf(k.luma, k.rCr));
    const __m256i kB = _mm256_set1_epi32(pairOf(k.luma, k.bCb));
    const __m256i kG = _mm256_set1_epi32(pairOf(k.luma, k.gCb));
    const __m256i kGCr = _mm256_set1_epi32(pairOf(0, k.gCr));
    const __m256i ycbLo = _mm256_unpacklo_epi16(y, cb), ycbHi = _mm256_unpackhi_epi16(y, cb);
    const __m256i ycrLo = _mm256_unpacklo_epi16(y, cr), ycrHi = _mm256_unpackhi_epi16(y, cr);
    r = _mm256_packs_epi32(shifted10Avx2<row>(_mm256_madd_epi16(ycrLo, kR)),
                           shifted10Avx2<row>(_mm256_madd_epi16(ycrHi, kR)));
    b = _mm256_packs_epi32(shifted10Avx2<row>(_mm256_madd_epi16(ycbLo, kB)),
                           shifted10Avx2<row>(_mm256_madd_epi16(ycbHi, kB)));
    const __m256i gLo = _mm256_add_epi32(_mm256_madd_epi16(ycbLo, kG), _mm256_madd_epi16(ycrLo, kGCr));
    const __m256i gHi = _mm256_add_epi32(_mm256_madd_epi16(ycbHi, kG), _mm256_madd_epi16(ycrHi, kGCr));
    g = _mm256_packs_epi32(shifted10Avx2<row>(gLo), shifted10Avx2<row>(gHi));
}

// 32 chroma values for 32 pixels from 16 (Interpolated: 17) samples, halves in lane order: lo holds
// pixels 0-7 and 16-23, hi pixels 8-15 and 24-31, as the unpacked luma bytes lie.
__attribute__((target("avx2"))) inline void chroma32Avx2(const uchar* c, bool interpolate, __m256i& lo, __m256i& hi)
{
    const __m256i even = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
    __m256i odd = even;
    if (interpolate) {
        const __m256i next = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 1)));
        odd = _mm256_add_epi16(_mm256_srli_epi16(even, 1), _mm256_srli_epi16(next, 1));
    }
    const __m256i offset = _mm256_set1_epi16(128);
    lo = _mm256_sub_epi16(_mm256_unpacklo_epi16(even, odd), offset);
    hi = _mm256_sub_epi16(_mm256_unpackhi_epi16(even, odd), offset);
}

// The R, G and B bytes of the 32 pixels of pairs j to j + 15, 16 pixels a lane in order: lane 0 pixels
// 0-15, lane 1 pixels 16-31. Reads chroma samples j to j + 16.
template <int row>
__attribute__((target("avx2"), always_inline)) inline void rgbBytes32Avx2(const uchar* y, const uchar* cb,
                                                                          const uchar* cr, int j, bool interpolate,
                                                                          __m256i& r, __m256i& g, __m256i& b)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i cbLo, cbHi, crLo, crHi;
    chroma32Avx2(cb + j, interpolate, cbLo, cbHi);
    chroma32Avx2(cr + j, interpolate, crLo, crHi);
    const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + 2 * j));
    __m256i r0, g0, b0, r1, g1, b1;
    const __m256i black = _mm256_set1_epi16(short(ycbcrFactorTable[row].black));
    rgbOf16Avx2<row>(_mm256_sub_epi16(_mm256_unpacklo_epi8(luma, zero), black), cbLo, crLo, r0, g0, b0);
    rgbOf16Avx2<row>(_mm256_sub_epi16(_mm256_unpackhi_epi8(luma, zero), black), cbHi, crHi, r1, g1, b1);
    r = _mm256_packus_epi16(r0, r1);
    g = _mm256_packus_epi16(g0, g1);
    b = _mm256_packus_epi16(b0, b1);
}

#endif

#ifdef RIZIVE_PIXEL_ROWS_X86
// The byte shuffles that gather 16 pixels' R G B bytes from their R, G and B vectors: for third t of the
// 48 bytes and channel c, mask 3t + c takes into each byte of the third the channel's byte of its pixel
// when the byte is of channel c, and zero otherwise. The same in both lanes.
struct Rgb24Gathers
{
    alignas(32) signed char masks[9][32];
};

constexpr Rgb24Gathers makeRgb24Gathers()
{
    Rgb24Gathers gathers{};
    for (int t = 0; t < 3; ++t) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 32; ++i) {
                const int at = 16 * t + i % 16;
                gathers.masks[3 * t + c][i] = at % 3 == c ? static_cast<signed char>(at / 3) : -1;
            }
        }
    }
    return gathers;
}

constexpr Rgb24Gathers rgb24Gathers = makeRgb24Gathers();
#endif

// Where the row kernels put the pixels: 3-byte R G B, or 4-byte B G R A with A 255 (the byte order of a
// BGRA texture). Each holds the store of one pixel and the vector stores of 16 and 32; one template of
// each kernel serves both.
struct RgbPixels
{
    static constexpr int bytes = 3;
    static void put(const uchar* rgb, uchar* out) { std::memcpy(out, rgb, 3); }
#ifdef RIZIVE_PIXEL_ROWS_X86
    // 16 pixels; writes two bytes past them, into the next pixel.
    __attribute__((always_inline)) static void put16(__m128i r, __m128i g, __m128i b, uchar* out)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low24 = _mm_set1_epi64x(0xFFFFFF);
        const __m128i high24 = _mm_set1_epi64x(0xFFFFFF000000);
        // Four pixels a quarter as R G B 0 words.
        const __m128i rgLo = _mm_unpacklo_epi8(r, g), rgHi = _mm_unpackhi_epi8(r, g);
        const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
        const __m128i quarters[4] = {_mm_unpacklo_epi16(rgLo, bLo), _mm_unpackhi_epi16(rgLo, bLo),
                                     _mm_unpacklo_epi16(rgHi, bHi), _mm_unpackhi_epi16(rgHi, bHi)};
        for (int k = 0; k < 4; ++k, out += 12) {
            // Two pixels of each 64-bit half: R G B R G B in its low six bytes.
            const __m128i packed = _mm_or_si128(_mm_and_si128(quarters[k], low24),
                                                _mm_and_si128(_mm_srli_epi64(quarters[k], 8), high24));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6), _mm_srli_si128(packed, 8));
        }
    }
    // Third t of each lane's 48 bytes.
    __attribute__((target("avx2"), always_inline)) static __m256i third(__m256i r, __m256i g, __m256i b, int t)
    {
        const auto* masks = reinterpret_cast<const __m256i*>(rgb24Gathers.masks[3 * t]);
        return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(r, _mm256_load_si256(masks)),
                                               _mm256_shuffle_epi8(g, _mm256_load_si256(masks + 1))),
                               _mm256_shuffle_epi8(b, _mm256_load_si256(masks + 2)));
    }
    // 32 pixels from rgbBytes32Avx2's lanes; writes the pixels only. Each lane's 16 pixels are 48 bytes,
    // three thirds each gathered from R, G and B by one shuffle apiece; the six thirds leave in three
    // whole stores.
    __attribute__((target("avx2"), always_inline)) static void put32(__m256i r, __m256i g, __m256i b, uchar* out)
    {
        const __m256i t0 = third(r, g, b, 0), t1 = third(r, g, b, 1), t2 = third(r, g, b, 2);
        // In memory: lane 0's thirds, then lane 1's.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(t0, t1, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_blend_epi32(t2, t0, 0xF0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), _mm256_permute2x128_si256(t1, t2, 0x31));
    }
#endif
};

struct BgraPixels
{
    static constexpr int bytes = 4;
    static void put(const uchar* rgb, uchar* out)
    {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
        out[3] = 255;
    }
#ifdef RIZIVE_PIXEL_ROWS_X86
    // 16 pixels; writes the pixels only.
    __attribute__((always_inline)) static void put16(__m128i r, __m128i g, __m128i b, uchar* out)
    {
        const __m128i opaque = _mm_set1_epi8(char(0xFF));
        const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        const __m128i raLo = _mm_unpacklo_epi8(r, opaque), raHi = _mm_unpackhi_epi8(r, opaque);
        auto* pixels = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(pixels, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(pixels + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(pixels + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(pixels + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
    // 32 pixels from rgbBytes32Avx2's lanes; writes the pixels only. Plain stores: the picture is read
    // soon after (a texture upload), from the cache they leave it in.
    __attribute__((target("avx2"), always_inline)) static void put32(__m256i r, __m256i g, __m256i b, uchar* out)
    {
        const __m256i opaque = _mm256_set1_epi8(char(0xFF));
        const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
        const __m256i raLo = _mm256_unpacklo_epi8(r, opaque), raHi = _mm256_unpackhi_epi8(r, opaque);
        // Four pixels a lane each: q0 pixels 0-3 and 16-19, q1 4-7 and 20-23, q2 8-11 and 24-27, q3 12-15
        // and 28-31.
        const __m256i q0 = _mm256_unpacklo_epi16(bgLo, raLo);
        const __m256i q1 = _mm256_unpackhi_epi16(bgLo, raLo);
        const __m256i q2 = _mm256_unpacklo_epi16(bgHi, raHi);
        const __m256i q3 = _mm256_unpackhi_epi16(bgHi, raHi);
        // Four named stores: from an array of the four and a loop over it, GCC copies through the stack,
        // and the reads of halves just stored there stall.
        auto* pixels = reinterpret_cast<__m256i*>(out);
        _mm256_storeu_si256(pixels, _mm256_permute2x128_si256(q0, q1, 0x20));
        _mm256_storeu_si256(pixels + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
        _mm256_storeu_si256(pixels + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
        _mm256_storeu_si256(pixels + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
    }
#endif
};

#ifdef RIZIVE_PIXEL_ROWS_X86

// Pixels [0, return) of a row: all but its last pair (and an odd last pixel), where the chroma rules
// differ, or none when the row has fewer than nine pairs. The pairs that whole steps leave over are
// done by one more step ending before the last pair, over pixels already written with the same bytes.
template <class Pixels, int row>
int yuvToPixelsSse2(const uchar* y, const uchar* cb, const uchar* cr, int width, bool interpolate, uchar* out)
{
    const int n = width / 2;
    if (n < 9)
        return 0;
    const auto step = [&](int j) {
        __m128i r, g, b;
        rgbBytes16Sse2<row>(y, cb, cr, j, interpolate, r, g, b);
        Pixels::put16(r, g, b, out + 2 * Pixels::bytes * j);
    };
    int j = 0;
    for (; j + 9 <= n; j += 8)
        step(j);
    if (j < n - 1)
        step(n - 9);
    return 2 * (n - 1);
}

// The 32 pixels of pairs j to j + 15.
template <class Pixels, int row>
__attribute__((target("avx2"), always_inline)) inline void
yuvToPixelsStepAvx2(const uchar* y, const uchar* cb, const uchar* cr, int j, bool interpolate, uchar* out)
{
    __m256i r, g, b;
    rgbBytes32Avx2<row>(y, cb, cr, j, interpolate, r, g, b);
    Pixels::put32(r, g, b, out + 2 * Pixels::bytes * j);
}

// The steps of yuvToPixelsAvx2 over the n pairs of a row, one loop for each chroma rule so that no step
// tests it.
template <class Pixels, int row, bool interpolate>
__attribute__((target("avx2"))) void yuvStepsAvx2(const uchar* y, const uchar* cb, const uchar* cr, int n, uchar* out)
{
    int j = 0;
    for (; j + 17 <= n; j += 16)
        yuvToPixelsStepAvx2<Pixels, row>(y, cb, cr, j, interpolate, out);
    if (j < n - 1)
        yuvToPixelsStepAvx2<Pixels, row>(y, cb, cr, n - 17, interpolate, out);
}

// As yuvToPixelsSse2, 32 pixels a step, for rows of 17 pairs or more.
template <class Pixels, int row>
__attribute__((target("avx2"))) int yuvToPixelsAvx2(const uchar* y, const uchar* cb, const uchar* cr, int width,
                                                    bool interpolate, uchar* out)
{
    const int n = width / 2;
    if (n < 17)
        return 0;
    if (interpolate)
        yuvStepsAvx2<Pixels, row, true>(y, cb, cr, n, out);
    else
        yuvStepsAvx2<Pixels, row, false>(y, cb, cr, n, out);
    return 2 * (n - 1);
}

// Samples 0, 2, 4 and 6 from c0 and from c1, side by side.
__attribute__((target("avx2"), always_inline)) inline void areaChromaAvx2(const uchar* c0, const uchar* c1,
                                                                          __m128i evenBytes, uchar* out)
{
    const __m128i samples = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c0)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c1)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(samples, evenBytes));
}

// Two groups of area1920To1440Row a step, one to a lane, while a group's 16-byte load stays inside the
// row; the groups done. The three kinds of output k (k mod 3 within the group's eight) are summed
// from samples a and b as the plain rule gives: a + b/3, 2a/3 + 2b/3, a/3 + b.
__attribute__((target("avx2"))) int area1920To1440Avx2(const uchar* y, const uchar* cb, const uchar* cr, uchar* outY,
                                                       uchar* outCb, uchar* outCr)
{
    // The samples a and b of the eight outputs, zero-extended to 16 bits.
    const __m256i pickA = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 4, -1, 5, -1, 6, -1, 8, -1, 9, -1, 0, -1, 1, -1, 2, -1,
                                           4, -1, 5, -1, 6, -1, 8, -1, 9, -1);
    const __m256i pickB = _mm256_setr_epi8(1, -1, 2, -1, 3, -1, 5, -1, 6, -1, 7, -1, 9, -1, 10, -1, 1, -1, 2, -1, 3, -1,
                                           5, -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m256i kind0 = _mm256_setr_epi16(-1, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    const __m256i kind1 = _mm256_setr_epi16(0, -1, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1, 0, 0, -1);
    const __m256i kind2 = _mm256_setr_epi16(0, 0, -1, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m256i k21 = _mm256_set1_epi16(21);
    // Chroma samples 0, 2, 4 and 6 of each 8-byte half.
    const __m128i evenBytes = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    int g = 0;
    for (; g + 1 < 180; g += 2) {
        const int h0 = areaGroupStart(g);
        const int h1 = areaGroupStart(g + 1);
        if (h1 + 16 > 1920)
            break;
        const __m256i samples
            = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + h0))),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + h1)), 1);
        const __m256i a = _mm256_shuffle_epi8(samples, pickA);
        const __m256i b = _mm256_shuffle_epi8(samples, pickB);
        // 256 / 3 of each: 21 v + v / 4.
        const __m256i thirdsA = _mm256_add_epi16(_mm256_mullo_epi16(a, k21), _mm256_srli_epi16(a, 2));
        const __m256i thirdsB = _mm256_add_epi16(_mm256_mullo_epi16(b, k21), _mm256_srli_epi16(b, 2));
        const __m256i termA = _mm256_or_si256(_mm256_and_si256(a, kind0),
                                              _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(thirdsA, 5), kind1),
                                                              _mm256_and_si256(_mm256_srli_epi16(thirdsA, 6), kind2)));
        const __m256i termB = _mm256_or_si256(_mm256_and_si256(b, kind2),
                                              _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(thirdsB, 5), kind1),
                                                              _mm256_and_si256(_mm256_srli_epi16(thirdsB, 6), kind0)));
        const __m256i l = _mm256_add_epi16(termA, termB);
        const __m256i halfAndQuarter = _mm256_add_epi16(_mm256_srli_epi16(l, 1), _mm256_srli_epi16(l, 2));
        const __m256i threeQuarters = _mm256_srli_epi16(_mm256_add_epi16(l, _mm256_add_epi16(l, l)), 2);
        const __m256i out = _mm256_blendv_epi8(threeQuarters, halfAndQuarter, kind0);
        // Each lane's eight bytes, the two lanes side by side.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outY + 8 * g), _mm256_castsi256_si128(bytes));
        areaChromaAvx2(cb + h0, cb + h1, evenBytes, outCb + 4 * g);
        areaChromaAvx2(cr + h0, cr + h1, evenBytes, outCr + 4 * g);
    }
    return g;
}

// Y, Cb and Cr of four 4-byte pixels as 32-bit sums before the shift.
struct Rgb32Coefficients
{
    int y[4] = {0, 0, 0, 0};
    int cb[4] = {0, 0, 0, 0};
    int cr[4] = {0, 0, 0, 0};

    Rgb32Coefficients(int r, int g, int b)
    {
        y[r] = 263, y[g] = 516, y[b] = 100;
        cb[r] = -152, cb[g] = -298, cb[b] = 450;
        cr[r] = 450, cr[g] = -377, cr[b] = -73;
    }
};

int rgb32ToYuvSse2(const uchar* pixels, int width, const Rgb32Coefficients& k, uchar* y, uchar* cb, uchar* cr)
{
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i yEven = _mm_set1_epi32(pairOf(k.y[0], k.y[2])), yOdd = _mm_set1_epi32(pairOf(k.y[1], k.y[3]));
    const __m128i cbEven = _mm_set1_epi32(pairOf(k.cb[0], k.cb[2])), cbOdd = _mm_set1_epi32(pairOf(k.cb[1], k.cb[3]));
    const __m128i crEven = _mm_set1_epi32(pairOf(k.cr[0], k.cr[2])), crOdd = _mm_set1_epi32(pairOf(k.cr[1], k.cr[3]));
    const __m128i yOffset = _mm_set1_epi16(16), cOffset = _mm_set1_epi16(128);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i sums[3][4];
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * (x + 4 * q)));
            const __m128i even = _mm_and_si128(v, lowBytes), odd = _mm_srli_epi16(v, 8);
            sums[0][q] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(even, yEven), _mm_madd_epi16(odd, yOdd)), 10);
            sums[1][q] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(even, cbEven), _mm_madd_epi16(odd, cbOdd)), 10);
            sums[2][q] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(even, crEven), _mm_madd_epi16(odd, crOdd)), 10);
        }
        uchar* planes[3] = {y, cb, cr};
        for (int p = 0; p < 3; ++p) {
            const __m128i offset = p == 0 ? yOffset : cOffset;
            const __m128i lo = _mm_add_epi16(_mm_packs_epi32(sums[p][0], sums[p][1]), offset);
            const __m128i hi = _mm_add_epi16(_mm_packs_epi32(sums[p][2], sums[p][3]), offset);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[p] + x), _mm_packus_epi16(lo, hi));
        }
    }
    return x;
}

__attribute__((target("avx2"))) int rgb32ToYuvAvx2(const uchar* pixels, int width, const Rgb32Coefficients& k, uchar* y,
                                                   uchar* cb, uchar* cr)
{
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i even[3] = {_mm256_set1_epi32(pairOf(k.y[0], k.y[2])), _mm256_set1_epi32(pairOf(k.cb[0], k.cb[2])),
                             _mm256_set1_epi32(pairOf(k.cr[0], k.cr[2]))};
    const __m256i odd[3] = {_mm256_set1_epi32(pairOf(k.y[1], k.y[3])), _mm256_set1_epi32(pairOf(k.cb[1], k.cb[3])),
                            _mm256_set1_epi32(pairOf(k.cr[1], k.cr[3]))};
    const __m256i offsets[3] = {_mm256_set1_epi16(16), _mm256_set1_epi16(128), _mm256_set1_epi16(128)};
    // The packs leave the 4-pixel groups in the order 0 2 4 6 1 3 5 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    uchar* planes[3] = {y, cb, cr};
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i v[4], lows[4], highs[4];
        for (int q = 0; q < 4; ++q) {
            v[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 4 * (x + 8 * q)));
            lows[q] = _mm256_and_si256(v[q], lowBytes);
            highs[q] = _mm256_srli_epi16(v[q], 8);
        }
        for (int p = 0; p < 3; ++p) {
            __m256i sums[4];
            for (int q = 0; q < 4; ++q)
                sums[q] = _mm256_srai_epi32(
                    _mm256_add_epi32(_mm256_madd_epi16(lows[q], even[p]), _mm256_madd_epi16(highs[q], odd[p])), 10);
            const __m256i lo = _mm256_add_epi16(_mm256_packs_epi32(sums[0], sums[1]), offsets[p]);
            const __m256i hi = _mm256_add_epi16(_mm256_packs_epi32(sums[2], sums[3]), offsets[p]);
            const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[p] + x), bytes);
        }
    }
    return x;
}

// Sums of byte pairs of 16 bytes as eight 16-bit values.
inline __m128i pairSums(__m128i v)
{
    return _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(v, 8));
}

int meanSse2(const uchar* in, int outWidth, int log2Factor, uchar* out)
{
    int j = 0;
    auto load = [in](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)); };
    if (log2Factor == 1) {
        for (; j + 16 <= outWidth; j += 16) {
            const __m128i lo = _mm_srli_epi16(pairSums(load(2 * j)), 1);
            const __m128i hi = _mm_srli_epi16(pairSums(load(2 * j + 16)), 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
        }
        return j;
    }
    const __m128i ones = _mm_set1_epi16(1);
    for (; j + 16 <= outWidth; j += 16) {
        __m128i quads[4];
        for (int q = 0; q < 4; ++q)
            quads[q] = _mm_srli_epi32(_mm_madd_epi16(pairSums(load(4 * j + 16 * q)), ones), 2);
        const __m128i lo = _mm_packs_epi32(quads[0], quads[1]), hi = _mm_packs_epi32(quads[2], quads[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
    }
    return j;
}

__attribute__((target("avx2"))) inline __m256i pairSumsAvx2(__m256i v)
{
    return _mm256_add_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x00FF)), _mm256_srli_epi16(v, 8));
}

__attribute__((target("avx2"))) inline __m256i load256(const uchar* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) int meanAvx2(const uchar* in, int outWidth, int log2Factor, uchar* out)
{
    int j = 0;
    if (log2Factor == 1) {
        for (; j + 32 <= outWidth; j += 32) {
            const __m256i lo = _mm256_srli_epi16(pairSumsAvx2(load256(in + 2 * j)), 1);
            const __m256i hi = _mm256_srli_epi16(pairSumsAvx2(load256(in + 2 * j + 32)), 1);
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
        }
        return j;
    }
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; j + 32 <= outWidth; j += 32) {
        __m256i quads[4];
        for (int q = 0; q < 4; ++q)
            quads[q] = _mm256_srli_epi32(_mm256_madd_epi16(pairSumsAvx2(load256(in + 4 * j + 32 * q)), ones), 2);
        const __m256i lo = _mm256_packs_epi32(quads[0], quads[1]), hi = _mm256_packs_epi32(quads[2], quads[3]);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
    }
    return j;
}

// halfBgraFrom's whole steps of 16 pixels; the pixels done.
template <int row> int halfBgraSse2(const uchar* y, const uchar* cb, const uchar* cr, int outWidth, uchar* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i black = _mm_set1_epi16(short(ycbcrFactorTable[row].black));
    const __m128i offset = _mm_set1_epi16(128);
    const auto luma = [&](const uchar* at) {
        const __m128i sums = pairSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        return _mm_sub_epi16(_mm_srli_epi16(_mm_add_epi16(sums, one), 1), black);
    };
    const auto chroma = [&](const uchar* at) {
        return _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), zero), offset);
    };
    int j = 0;
    for (; j + 16 <= outWidth; j += 16) {
        __m128i r0, g0, b0, r1, g1, b1;
        rgbOf8Sse2<row>(luma(y + 2 * j), chroma(cb + j), chroma(cr + j), r0, g0, b0);
        rgbOf8Sse2<row>(luma(y + 2 * j + 16), chroma(cb + j + 8), chroma(cr + j + 8), r1, g1, b1);
        BgraPixels::put16(_mm_packus_epi16(r0, r1), _mm_packus_epi16(g0, g1), _mm_packus_epi16(b0, b1), out + 4 * j);
    }
    return j;
}

// 16 luma pair means less the black level, and 16 chroma samples less 128, as 16-bit values.
template <int row> __attribute__((target("avx2"), always_inline)) inline __m256i halfLumaAvx2(const uchar* at)
{
    const __m256i sums = _mm256_add_epi16(pairSumsAvx2(load256(at)), _mm256_set1_epi16(1));
    return _mm256_sub_epi16(_mm256_srli_epi16(sums, 1), _mm256_set1_epi16(short(ycbcrFactorTable[row].black)));
}

__attribute__((target("avx2"), always_inline)) inline __m256i halfChromaAvx2(const uchar* at)
{
    return _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
                            _mm256_set1_epi16(128));
}

// Two 16-pixel halves packed to bytes, 0-15 in lane 0 and 16-31 in lane 1 as put32 takes them (the
// pack alone leaves 0-7, 16-23 | 8-15, 24-31).
__attribute__((target("avx2"), always_inline)) inline __m256i halvesAsBytesAvx2(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

// The same, 32 pixels a step.
template <int row>
__attribute__((target("avx2"))) int halfBgraAvx2(const uchar* y, const uchar* cb, const uchar* cr, int outWidth,
                                                 uchar* out)
{
    int j = 0;
    for (; j + 32 <= outWidth; j += 32) {
        __m256i r0, g0, b0, r1, g1, b1;
        rgbOf16Avx2<row>(halfLumaAvx2<row>(y + 2 * j), halfChromaAvx2(cb + j), halfChromaAvx2(cr + j), r0, g0, b0);
        rgbOf16Avx2<row>(halfLumaAvx2<row>(y + 2 * j + 32), halfChromaAvx2(cb + j + 16), halfChromaAvx2(cr + j + 16),
                         r1, g1, b1);
        BgraPixels::put32(halvesAsBytesAvx2(r0, r1), halvesAsBytesAvx2(g0, g1), halvesAsBytesAvx2(b0, b1), out + 4 * j);
    }
    return j;
}

// The ten-bit samples of 16-bit slots whose sample ends at bit 6 once multiplied by `scale`.
__attribute__((target("avx2"))) inline __m256i v210SamplesAvx2(__m256i bytes, __m256i scale)
{
    return _mm256_srli_epi16(_mm256_mullo_epi16(bytes, scale), 6);
}

// Four v210 groups (24 pixels, 64 bytes) a step, every sample stored once: 48 bytes of luma and 24
// of each chroma, so a step runs while x + 24 <= width. A byte shuffle puts the two bytes that hold
// a sample into its 16-bit slot; a multiply moves its ten bits to the top and a shift brings them
// down, which drops the neighbours' bits. One lane of a load is one group.
__attribute__((target("avx2"))) int v210ToPlanar24Avx2(const uchar* line, int width, quint16* y, quint16* cb,
                                                       quint16* cr)
{
    // Y0..Y5 of a group lie in bytes 1-2, 4-5, 6-7, 9-10, 12-13 and 14-15 at bit 2, 0, 4, 2, 0, 4.
    const __m256i lumaBytes = _mm256_setr_epi8(1, 2, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15, -1, -1, -1, -1, 1, 2, 4, 5, 6,
                                               7, 9, 10, 12, 13, 14, 15, -1, -1, -1, -1);
    const __m256i lumaScale = _mm256_setr_epi16(16, 64, 4, 16, 64, 4, 0, 0, 16, 64, 4, 16, 64, 4, 0, 0);
    // Cb0 Cb1 Cb2 lie in bytes 0-1, 5-6, 10-11 at bit 0, 2, 4; Cr0 Cr1 Cr2 in 2-3, 8-9, 13-14 at bit 4, 0, 2.
    // The first eight Cb samples go to lane 0 and the first eight Cr to lane 1 of `head`: groups 0
    // and 1 from the first load and its lane swap, the first two of group 2 from the second load
    // (slots 6 and 7). The last four of each go to slots 0-3 of `tail`'s lanes.
    const __m256i headOwn = _mm256_setr_epi8(0, 1, 5, 6, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, 2, 3, 8, 9, 13, 14, -1, -1, -1, -1);
    const __m256i headSwapped = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, 0, 1, 5, 6, 10, 11, -1, -1, -1, -1, 2, 3, 8, 9,
                                                 13, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i tailOwn = _mm256_setr_epi8(10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 5, 6, -1, -1, 2, 3,
                                             8, 9, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i tailSwapped = _mm256_setr_epi8(-1, -1, 0, 1, 5, 6, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, 13, 14, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 8, 9);
    const __m256i headScale = _mm256_setr_epi16(64, 16, 4, 64, 16, 4, 64, 16, 4, 64, 16, 4, 64, 16, 4, 64);
    const __m256i tailScale = _mm256_setr_epi16(4, 64, 16, 4, 0, 0, 64, 16, 16, 4, 64, 16, 0, 0, 4, 64);
    // Luma: the six samples of each lane side by side, then the second load's first four after them.
    const __m256i firstLuma = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const __m256i secondLuma = _mm256_setr_epi32(2, 4, 5, 6, 3, 3, 0, 1);
    int x = 0;
    for (; x + 24 <= width; x += 24, line += 64) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + 32));
        const __m256i firstSwapped = _mm256_permute2x128_si256(first, first, 0x01);
        const __m256i secondSwapped = _mm256_permute2x128_si256(second, second, 0x01);

        const __m256i luma0
            = _mm256_permutevar8x32_epi32(v210SamplesAvx2(_mm256_shuffle_epi8(first, lumaBytes), lumaScale), firstLuma);
        const __m256i luma1 = _mm256_permutevar8x32_epi32(
            v210SamplesAvx2(_mm256_shuffle_epi8(second, lumaBytes), lumaScale), secondLuma);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + x), _mm256_blend_epi32(luma0, luma1, 0xC0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x + 16), _mm256_castsi256_si128(luma1));

        const __m256i tailBytes
            = _mm256_or_si256(_mm256_shuffle_epi8(second, tailOwn), _mm256_shuffle_epi8(secondSwapped, tailSwapped));
        const __m256i headBytes = _mm256_blend_epi16(
            _mm256_or_si256(_mm256_shuffle_epi8(first, headOwn), _mm256_shuffle_epi8(firstSwapped, headSwapped)),
            tailBytes, 0xC0);
        const __m256i head = v210SamplesAvx2(headBytes, headScale);
        const __m256i tail = v210SamplesAvx2(tailBytes, tailScale);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x / 2), _mm256_castsi256_si128(head));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x / 2), _mm256_extracti128_si256(head, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2 + 8), _mm256_castsi256_si128(tail));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2 + 8), _mm256_extracti128_si256(tail, 1));
    }
    return x;
}

// Two v210 groups (12 pixels) a step. A step stores 16 bytes of luma from pixel x + 6 and 8 bytes of
// each chroma from x / 2 + 3, so it runs while x + 14 <= width.
__attribute__((target("avx2"))) int v210ToPlanarAvx2(const uchar* line, int width, quint16* y, quint16* cb, quint16* cr)
{
    const __m256i mask = _mm256_set1_epi32(0x3FF);
    // ab = Cb0 Y1 Cr1 Y4 Y0 Cb1 Y3 Cr2, cc = Cr0 Y2 Cb2 Y5 (twice), as 16-bit samples.
    const __m256i lumaAb = _mm256_setr_epi8(8, 9, 2, 3, -1, -1, 12, 13, 6, 7, -1, -1, -1, -1, -1, -1, 8, 9, 2, 3, -1,
                                            -1, 12, 13, 6, 7, -1, -1, -1, -1, -1, -1);
    const __m256i lumaCc = _mm256_setr_epi8(-1, -1, -1, -1, 2, 3, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1,
                                            2, 3, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1);
    // Cb0 Cb1 Cb2 - Cr0 Cr1 Cr2 -.
    const __m256i chromaAb = _mm256_setr_epi8(0, 1, 10, 11, -1, -1, -1, -1, -1, -1, 4, 5, 14, 15, -1, -1, 0, 1, 10, 11,
                                              -1, -1, -1, -1, -1, -1, 4, 5, 14, 15, -1, -1);
    const __m256i chromaCc = _mm256_setr_epi8(-1, -1, -1, -1, 4, 5, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                              -1, 4, 5, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1);
    int x = 0;
    for (; x + 14 <= width; x += 12, line += 32) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
        const __m256i a = _mm256_and_si256(w, mask);
        const __m256i b = _mm256_and_si256(_mm256_srli_epi32(w, 10), mask);
        const __m256i c = _mm256_and_si256(_mm256_srli_epi32(w, 20), mask);
        const __m256i ab = _mm256_packs_epi32(a, b);
        const __m256i cc = _mm256_packs_epi32(c, c);
        const __m256i luma = _mm256_or_si256(_mm256_shuffle_epi8(ab, lumaAb), _mm256_shuffle_epi8(cc, lumaCc));
        const __m256i chroma = _mm256_or_si256(_mm256_shuffle_epi8(ab, chromaAb), _mm256_shuffle_epi8(cc, chromaCc));
        const __m128i chroma0 = _mm256_castsi256_si128(chroma), chroma1 = _mm256_extracti128_si256(chroma, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), _mm256_castsi256_si128(luma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x + 6), _mm256_extracti128_si256(luma, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2), chroma0);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2 + 3), chroma1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2), _mm_srli_si128(chroma0, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2 + 3), _mm_srli_si128(chroma1, 8));
    }
    return x;
}

// The 16 bytes of each of two v210 groups. Each lane holds a group's Y0..Y5 in slots 0-5 of `luma`
// and its Cb0..Cb2 from slot 0 (lane 0) or slot 1 (lane 1) of `chroma`, its Cr0..Cr2 four slots
// later, every sample within ten bits. A word's low and middle samples are one multiply-add of a
// 16-bit pair, its high sample a shift.
__attribute__((target("avx2"))) inline __m256i v210GroupsAvx2(__m256i luma, __m256i chroma)
{
    // The words are (Cb0 Y0 Cr0) (Y1 Cb1 Y2) (Cr1 Y3 Cb2) (Y4 Cr2 Y5): pairs (Cb0 Y0) (Y1 Cb1) (Cr1 Y3)
    // (Y4 Cr2), high samples Cr0 Y2 Cb2 Y5.
    const __m256i pairLuma = _mm256_setr_epi8(-1, -1, 0, 1, 2, 3, -1, -1, -1, -1, 6, 7, 8, 9, -1, -1, -1, -1, 0, 1, 2,
                                              3, -1, -1, -1, -1, 6, 7, 8, 9, -1, -1);
    const __m256i pairChroma = _mm256_setr_epi8(0, 1, -1, -1, -1, -1, 2, 3, 10, 11, -1, -1, -1, -1, 12, 13, 2, 3, -1,
                                                -1, -1, -1, 4, 5, 12, 13, -1, -1, -1, -1, 14, 15);
    const __m256i highLuma = _mm256_setr_epi8(-1, -1, -1, -1, 4, 5, -1, -1, -1, -1, -1, -1, 10, 11, -1, -1, -1, -1, -1,
                                              -1, 4, 5, -1, -1, -1, -1, -1, -1, 10, 11, -1, -1);
    const __m256i highChroma = _mm256_setr_epi8(8, 9, -1, -1, -1, -1, -1, -1, 4, 5, -1, -1, -1, -1, -1, -1, 10, 11, -1,
                                                -1, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1);
    const __m256i pairs = _mm256_or_si256(_mm256_shuffle_epi8(luma, pairLuma), _mm256_shuffle_epi8(chroma, pairChroma));
    const __m256i high = _mm256_or_si256(_mm256_shuffle_epi8(luma, highLuma), _mm256_shuffle_epi8(chroma, highChroma));
    return _mm256_or_si256(_mm256_madd_epi16(pairs, _mm256_set1_epi32(1 | 1024 << 16)), _mm256_slli_epi32(high, 20));
}

// Eight luma samples from y, each lane's from `order`, masked to ten bits.
__attribute__((target("avx2"))) inline __m256i v210LumaAvx2(const quint16* y, __m256i order)
{
    return _mm256_permutevar8x32_epi32(
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y)), _mm256_set1_epi16(0x3FF)), order);
}

// Eight samples from each of cb and cr (lanes 0 and 1 before `order`), masked to ten bits.
__attribute__((target("avx2"))) inline __m256i v210ChromaAvx2(const quint16* cb, const quint16* cr, __m256i order)
{
    const __m256i both = _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb)));
    return _mm256_permutevar8x32_epi32(_mm256_and_si256(both, _mm256_set1_epi16(0x3FF)), order);
}

// Four groups (24 pixels) a step while x + 24 <= width, reading exactly their samples; then two
// groups a step, which read 16 luma samples from x and 8 of each chroma from x / 2, while
// x + 16 <= width. Permutes give each lane its group's samples: the second group of a pair starts
// its chroma a sample in.
__attribute__((target("avx2"))) int planarToV210Avx2(const quint16* y, const quint16* cb, const quint16* cr, int width,
                                                     uchar* line)
{
    const __m256i lumaFrom0 = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i lumaFrom8 = _mm256_setr_epi32(2, 3, 4, 5, 5, 6, 7, 7);
    const __m256i chromaFrom0 = _mm256_setr_epi32(0, 1, 4, 5, 1, 2, 5, 6);
    const __m256i chromaFrom4 = _mm256_setr_epi32(1, 2, 5, 6, 2, 3, 6, 7);
    int x = 0;
    for (; x + 24 <= width; x += 24, line += 64) {
        const __m256i first
            = v210GroupsAvx2(v210LumaAvx2(y + x, lumaFrom0), v210ChromaAvx2(cb + x / 2, cr + x / 2, chromaFrom0));
        const __m256i second = v210GroupsAvx2(v210LumaAvx2(y + x + 8, lumaFrom8),
                                              v210ChromaAvx2(cb + x / 2 + 4, cr + x / 2 + 4, chromaFrom4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 32), second);
    }
    for (; x + 16 <= width; x += 12, line += 32) {
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(line),
            v210GroupsAvx2(v210LumaAvx2(y + x, lumaFrom0), v210ChromaAvx2(cb + x / 2, cr + x / 2, chromaFrom0)));
    }
    return x;
}

int yuyvSse2(const uchar* y, const uchar* cb, const uchar* cr, int pairs, uchar* out)
{
    int p = 0;
    for (; p + 8 <= pairs; p += 8) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * p));
        const __m128i chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + p)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + p)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p + 16), _mm_unpackhi_epi8(luma, chroma));
    }
    return p;
}

// Sixteen pairs: 32 luma bytes and the 16 Cb, Cr pairs, chroma lane 0 holding pairs 0-7 and lane 1
// pairs 8-15 as luma's lanes hold their pixels. The in-lane unpacks leave the two halves of the
// output crossed; one lane permute puts them back.
__attribute__((target("avx2"))) inline void storeYuyv16Avx2(__m256i luma, __m256i chroma, uchar* out)
{
    const __m256i low = _mm256_unpacklo_epi8(luma, chroma);
    const __m256i high = _mm256_unpackhi_epi8(luma, chroma);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(low, high, 0x31));
}

__attribute__((target("avx2"))) int yuyvAvx2(const uchar* y, const uchar* cb, const uchar* cr, int pairs, uchar* out)
{
    int p = 0;
    for (; p + 16 <= pairs; p += 16) {
        const __m128i blue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + p));
        const __m128i red = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + p));
        storeYuyv16Avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + 2 * p)),
                        _mm256_set_m128i(_mm_unpackhi_epi8(blue, red), _mm_unpacklo_epi8(blue, red)), out + 4 * p);
    }
    return p;
}

// The same from 16-bit words, each shifted and masked to its low byte before the saturating packs,
// which work within lanes: a 64-bit permute restores luma's order, and Cb and Cr, packed side by side
// in each lane, interleave within it.
__attribute__((target("avx2"))) inline __m256i lowBytesAvx2(const quint16* words, __m128i count, __m256i lowByte)
{
    return _mm256_and_si256(_mm256_srl_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)), count),
                            lowByte);
}

__attribute__((target("avx2"))) int yuyv16Avx2(const quint16* y, const quint16* cb, const quint16* cr, int shift,
                                               int pairs, uchar* out)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    int p = 0;
    for (; p + 16 <= pairs; p += 16) {
        const __m256i luma = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(lowBytesAvx2(y + 2 * p, count, lowByte), lowBytesAvx2(y + 2 * p + 16, count, lowByte)),
            0xD8);
        const __m256i blueRed
            = _mm256_packus_epi16(lowBytesAvx2(cb + p, count, lowByte), lowBytesAvx2(cr + p, count, lowByte));
        storeYuyv16Avx2(luma, _mm256_unpacklo_epi8(blueRed, _mm256_srli_si256(blueRed, 8)), out + 4 * p);
    }
    return p;
}

// Eight pairs at a time: each word shifted, its low byte kept (the mask keeps packus from
// saturating), then interleaved as the 8-bit kernel does.
int yuyv16Sse2(const quint16* y, const quint16* cb, const quint16* cr, int shift, int pairs, uchar* out)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i low = _mm_set1_epi16(0xFF);
    auto bytesOf = [&](const quint16* words) {
        return _mm_and_si128(_mm_srl_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)), count), low);
    };
    int p = 0;
    for (; p + 8 <= pairs; p += 8) {
        const __m128i luma = _mm_packus_epi16(bytesOf(y + 2 * p), bytesOf(y + 2 * p + 8));
        const __m128i blueRed = _mm_packus_epi16(bytesOf(cb + p), bytesOf(cr + p));
        const __m128i chroma = _mm_unpacklo_epi8(blueRed, _mm_srli_si128(blueRed, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * p + 16), _mm_unpackhi_epi8(luma, chroma));
    }
    return p;
}

// Sixteen words out of eight a step.
int doubleWordsSse2(const quint16* in, int outCount, quint16* out)
{
    int x = 0;
    for (; x + 16 <= outCount; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x / 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 8), _mm_unpackhi_epi16(v, v));
    }
    return x;
}

// Thirty-two out of sixteen: the in-lane unpacks hold words 0-3 | 8-11 and 4-7 | 12-15, which two lane
// permutes put in order.
__attribute__((target("avx2"))) int doubleWordsAvx2(const quint16* in, int outCount, quint16* out)
{
    int x = 0;
    for (; x + 32 <= outCount; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x / 2));
        const __m256i low = _mm256_unpacklo_epi16(v, v);
        const __m256i high = _mm256_unpackhi_epi16(v, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 16), _mm256_permute2x128_si256(low, high, 0x31));
    }
    return x;
}

// The low word of each 32-bit pair, sign-extended so that the saturating pack keeps its bits.
inline __m128i evenWordsOf8Sse2(const quint16* at)
{
    const auto low = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
    return _mm_packs_epi32(low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
                           low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8))));
}

// The odd word after the last even one may lie past the row: a step reads it only where another even
// word follows.
int evenWordsSse2(const quint16* in, int outCount, quint16* out)
{
    int j = 0;
    for (; j + 9 <= outCount; j += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), evenWordsOf8Sse2(in + 2 * j));
    return j;
}

__attribute__((target("avx2"))) inline __m256i lowWordsAvx2(const quint16* at)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);
}

__attribute__((target("avx2"))) int evenWordsAvx2(const quint16* in, int outCount, quint16* out)
{
    int j = 0;
    for (; j + 17 <= outCount; j += 16) {
        const __m256i packed = _mm256_packs_epi32(lowWordsAvx2(in + 2 * j), lowWordsAvx2(in + 2 * j + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return j;
}

// Sixteen words a step: shifted, their low bytes kept (the mask keeps packus from saturating).
int row16ToBytesSse2(const quint16* in, int count, int shift, uchar* out)
{
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const auto low = [&](const quint16* at) {
        return _mm_and_si128(_mm_srl_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bits), lowByte);
    };
    int i = 0;
    for (; i + 16 <= count; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low(in + i), low(in + i + 8)));
    return i;
}

__attribute__((target("avx2"))) int row16ToBytesAvx2(const quint16* in, int count, int shift, uchar* out)
{
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i packed
            = _mm256_packus_epi16(lowBytesAvx2(in + i, bits, lowByte), lowBytesAvx2(in + i + 16, bits, lowByte));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return i;
}

// Eight pairs a step: the even and the odd bytes apart, then the odd ones (Cb Cr, or Y0 Y1 of
// chroma-first pairs) apart again.
int packedToPlanarSse2(const uchar* line, int pairs, bool chromaFirst, uchar* y, uchar* cb, uchar* cr)
{
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i zero = _mm_setzero_si128();
    int p = 0;
    for (; p + 8 <= pairs; p += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 4 * p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 4 * p + 16));
        const __m128i even = _mm_packus_epi16(_mm_and_si128(a, lowByte), _mm_and_si128(b, lowByte));
        const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
        const __m128i chroma = chromaFirst ? even : odd;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + 2 * p), chromaFirst ? odd : even);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + p), _mm_packus_epi16(_mm_and_si128(chroma, lowByte), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + p), _mm_packus_epi16(_mm_srli_epi16(chroma, 8), zero));
    }
    return p;
}

// Sixteen pairs a step, as the SSE2 kernel; the in-lane packs are put in order by one permute each.
__attribute__((target("avx2"))) int packedToPlanarAvx2(const uchar* line, int pairs, bool chromaFirst, uchar* y,
                                                       uchar* cb, uchar* cr)
{
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    int p = 0;
    for (; p + 16 <= pairs; p += 16) {
        const __m256i a = load256(line + 4 * p);
        const __m256i b = load256(line + 4 * p + 32);
        const __m256i even = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_and_si256(a, lowByte), _mm256_and_si256(b, lowByte)), 0xD8);
        const __m256i odd
            = _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)), 0xD8);
        const __m256i chroma = chromaFirst ? even : odd;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + 2 * p), chromaFirst ? odd : even);
        // Cb 0-7, Cr 0-7 | Cb 8-15, Cr 8-15, then Cb 0-15 | Cr 0-15.
        const __m256i apart = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_and_si256(chroma, lowByte), _mm256_srli_epi16(chroma, 8)), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + p), _mm256_castsi256_si128(apart));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + p), _mm256_extracti128_si256(apart, 1));
    }
    return p;
}

#endif

template <class Pixels>
void yuv42xRowToPixels(const uchar* y, const uchar* cb, const uchar* cr, int width, ChromaUpsampling upsampling,
                       YcbcrCoding coding, uchar* out)
{
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    const bool interpolate = upsampling == ChromaUpsampling::Interpolated;
    done = withFactorRow(coding, [&](auto row) {
        int pixels = haveAvx2() ? yuvToPixelsAvx2<Pixels, decltype(row)::value>(y, cb, cr, width, interpolate, out) : 0;
        if (pixels == 0)
            pixels = yuvToPixelsSse2<Pixels, decltype(row)::value>(y, cb, cr, width, interpolate, out);
        return pixels;
    });
#endif
    yuvToPixelsFrom<Pixels>(y, cb, cr, done, width, upsampling, ycbcrFactors(coding), out);
}

} // namespace PixelRowKernels

void setRowKernelLevel(RowKernelLevel level)
{
#ifdef RIZIVE_PIXEL_ROWS_X86
    PixelRowKernels::rowKernelLevel.store(level, std::memory_order_relaxed);
#else
    Q_UNUSED(level);
#endif
}

void yuv42xRowToRgb(const uchar* y, const uchar* cb, const uchar* cr, int width, ChromaUpsampling upsampling,
                    uchar* rgb, YcbcrCoding coding)
{
    PixelRowKernels::yuv42xRowToPixels<PixelRowKernels::RgbPixels>(y, cb, cr, width, upsampling, coding, rgb);
}

void yuv42xRowToBgra(const uchar* y, const uchar* cb, const uchar* cr, int width, ChromaUpsampling upsampling,
                     uchar* bgra, YcbcrCoding coding)
{
    PixelRowKernels::yuv42xRowToPixels<PixelRowKernels::BgraPixels>(y, cb, cr, width, upsampling, coding, bgra);
}

void yuv42xRowToHalfBgra(const uchar* y, const uchar* cb, const uchar* cr, int outWidth, uchar* bgra,
                         YcbcrCoding coding)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = withFactorRow(coding, [&](auto row) {
        const int pixels = haveAvx2() ? halfBgraAvx2<decltype(row)::value>(y, cb, cr, outWidth, bgra) : 0;
        return pixels
            + halfBgraSse2<decltype(row)::value>(y + 2 * pixels, cb + pixels, cr + pixels, outWidth - pixels,
                                                 bgra + 4 * pixels);
    });
#endif
    halfBgraFrom(y, cb, cr, done, outWidth, ycbcrFactors(coding), bgra);
}

void rgb32RowToYuv444(const uchar* pixels, int width, int r, int g, int b, uchar* y, uchar* cb, uchar* cr)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    const Rgb32Coefficients k(r, g, b);
    done = haveAvx2() ? rgb32ToYuvAvx2(pixels, width, k, y, cb, cr) : 0;
    done += rgb32ToYuvSse2(pixels + 4 * done, width - done, k, y + done, cb + done, cr + done);
#endif
    rgb32ToYuvFrom(pixels, done, width, r, g, b, y, cb, cr);
}

void meanRow8(const uchar* in, int outWidth, int log2Factor, uchar* out)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? meanAvx2(in, outWidth, log2Factor, out) : 0;
    done += meanSse2(in + (done << log2Factor), outWidth - done, log2Factor, out + done);
#endif
    meanFrom(in, done, outWidth, log2Factor, out);
}

void v210RowToPlanar(const uchar* line, int width, quint16* y, quint16* cb, quint16* cr)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    if (haveAvx2()) {
        done = v210ToPlanar24Avx2(line, width, y, cb, cr);
        done += v210ToPlanarAvx2(line + done / 6 * 16, width - done, y + done, cb + done / 2, cr + done / 2);
    }
#endif
    v210ToPlanarFrom(line, done, width, y, cb, cr);
}

void planarRowToV210(const quint16* y, const quint16* cb, const quint16* cr, int width, uchar* line)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    if (haveAvx2())
        done = planarToV210Avx2(y, cb, cr, width, line);
#endif
    planarToV210From(y, cb, cr, done, width, line);
}

void area1920To1440Row(const uchar* y, const uchar* cb, const uchar* cr, uchar* outY, uchar* outCb, uchar* outCr)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    if (haveAvx2())
        done = area1920To1440Avx2(y, cb, cr, outY, outCb, outCr);
#endif
    area1920To1440From(y, cb, cr, done, outY, outCb, outCr);
}

void planarRowToYuyv(const uchar* y, const uchar* cb, const uchar* cr, int width, uchar* out)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? yuyvAvx2(y, cb, cr, width / 2, out) : 0;
    done += yuyvSse2(y + 2 * done, cb + done, cr + done, width / 2 - done, out + 4 * done);
#endif
    yuyvFrom(y, cb, cr, done, width / 2, out);
}

void planarRow16ToYuyv(const quint16* y, const quint16* cb, const quint16* cr, int width, int shift, uchar* out)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? yuyv16Avx2(y, cb, cr, shift, width / 2, out) : 0;
    done += yuyv16Sse2(y + 2 * done, cb + done, cr + done, shift, width / 2 - done, out + 4 * done);
#endif
    yuyvFrom16(y, cb, cr, shift, done, width / 2, out);
}

void doubleWordsRow(const quint16* in, int outCount, quint16* out)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? doubleWordsAvx2(in, outCount, out) : 0;
    done += doubleWordsSse2(in + done / 2, outCount - done, out + done);
#endif
    doubleWordsFrom(in, done, outCount, out);
}

void evenWordsRow(const quint16* in, int outCount, quint16* out)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? evenWordsAvx2(in, outCount, out) : 0;
    done += evenWordsSse2(in + 2 * done, outCount - done, out + done);
#endif
    evenWordsFrom(in, done, outCount, out);
}

void row16ToBytes(const quint16* in, int count, int shift, uchar* out)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? row16ToBytesAvx2(in, count, shift, out) : 0;
    done += row16ToBytesSse2(in + done, count - done, shift, out + done);
#endif
    row16ToBytesFrom(in, done, count, shift, out);
}

void packedRowToPlanar(const uchar* line, int pairs, bool chromaFirst, uchar* y, uchar* cb, uchar* cr)
{
    using namespace PixelRowKernels;
    int done = 0;
#ifdef RIZIVE_PIXEL_ROWS_X86
    done = haveAvx2() ? packedToPlanarAvx2(line, pairs, chromaFirst, y, cb, cr) : 0;
    done += packedToPlanarSse2(line + 4 * done, pairs - done, chromaFirst, y + 2 * done, cb + done, cr + done);
#endif
    packedToPlanarFrom(line, done, pairs, chromaFirst, y, cb, cr);
}

} // namespace Media
