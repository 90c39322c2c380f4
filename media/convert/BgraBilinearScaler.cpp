#include "media/convert/BgraBilinearScaler.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define RIZIVE_BGRA_SCALER_X86 1
#include <immintrin.h>
#endif

namespace Media {

namespace BgraBilinearScalerKernels {

// Where destination pixel i of `to` falls among `from` source pixels, in 256ths of a pixel rounded to
// the nearest and clamped to the source: the first source pixel and the weight of the next one.
struct Tap
{
    int first = 0;
    int weight = 0;
};

Tap bilinearTap(int i, int from, int to)
{
    // ((i + 0.5) from / to - 0.5) * 256, rounded: (256 (2i + 1) from - 256 to + to) / (2 to), floored.
    const qint64 numerator = 256 * (2 * qint64(i) + 1) * from - 256 * qint64(to) + to;
    const qint64 denominator = 2 * qint64(to);
    qint64 position = numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
    position = qBound<qint64>(0, position, 256 * qint64(from - 1));
    Tap tap;
    tap.first = int(position >> 8);
    tap.weight = int(position & 255);
    return tap;
}

#ifdef RIZIVE_BGRA_SCALER_X86

bool scalerHasAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// blendRows' whole steps of 16 bytes; the bytes done.
__attribute__((target("avx2"))) int blendRowsAvx2(const uchar* a, const uchar* b, int weight, int bytes, qint16* out)
{
    const __m256i wa = _mm256_set1_epi16(short(256 - weight));
    const __m256i wb = _mm256_set1_epi16(short(weight));
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m256i va = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
        const __m256i vb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(va, wa), _mm256_mullo_epi16(vb, wb));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_srli_epi16(sum, 1));
    }
    return i;
}

// Destination pixels x and x + 1 of blendColumns, one to a lane, as 32-bit channels.
__attribute__((target("avx2"), always_inline)) inline __m256i blendPixelPairAvx2(const qint16* row, const int* first,
                                                                                 const quint32* weights4, int x)
{
    const __m256i pairs = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * first[x]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * first[x + 1])), 1);
    const __m256i channels = _mm256_unpacklo_epi16(pairs, _mm256_unpackhi_epi64(pairs, pairs));
    const __m256i sums
        = _mm256_madd_epi16(channels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights4 + 4 * x)));
    return _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(1 << 14)), 15);
}

// blendColumns' whole steps of 8 pixels, with the weights of each pixel four times over in
// `weights4`; the pixels done.
__attribute__((target("avx2"))) int blendColumnsAvx2(const qint16* row, const int* first, const quint32* weights4,
                                                     int width, uchar* out)
{
    // The packs work within lanes: pixels 0 2 4 6 | 1 3 5 7, put in order at the end.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i firstFour = _mm256_packs_epi32(blendPixelPairAvx2(row, first, weights4, x),
                                                     blendPixelPairAvx2(row, first, weights4, x + 2));
        const __m256i nextFour = _mm256_packs_epi32(blendPixelPairAvx2(row, first, weights4, x + 4),
                                                    blendPixelPairAvx2(row, first, weights4, x + 6));
        const __m256i bytes = _mm256_packus_epi16(firstFour, nextFour);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return x;
}

#endif

// The two rows blended into 16-bit channels of half their 256ths: (a (256 - w) + b w) / 2.
void blendRows(const uchar* a, const uchar* b, int weight, int bytes, qint16* out)
{
    int i = 0;
#ifdef RIZIVE_BGRA_SCALER_X86
    if (scalerHasAvx2())
        i = blendRowsAvx2(a, b, weight, bytes, out);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(short(256 - weight));
    const __m128i wb = _mm_set1_epi16(short(weight));
    for (; i + 16 <= bytes; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // At most 255 * 256: the sums fit 16 bits unsigned, and half of them a signed word.
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_srli_epi16(lo, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_srli_epi16(hi, 1));
    }
#endif
    for (; i < bytes; ++i)
        out[i] = qint16((a[i] * (256 - weight) + b[i] * weight) >> 1);
}

// One destination row from the blended row: pixel x blends blended pixels first[x] and first[x] + 1
// with the weights (256 - w, w) packed as two 16-bit halves of weights[x] (and of weights4[4 x] to
// weights4[4 x + 3]). The blended row has a
// pixel past its end, which only a weight of 0 meets.
void blendColumns(const qint16* row, const int* first, const quint32* weights, const quint32* weights4, int width,
                  uchar* out)
{
    int x = 0;
#ifdef RIZIVE_BGRA_SCALER_X86
    if (scalerHasAvx2())
        x = blendColumnsAvx2(row, first, weights4, width, out);
    const __m128i round = _mm_set1_epi32(1 << 14);
    const auto pixel = [&](int at) {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * first[at]));
        // B0 B1 G0 G1 R0 R1 A0 A1: each channel's two samples side by side for one multiply-add.
        const __m128i channels = _mm_unpacklo_epi16(pair, _mm_unpackhi_epi64(pair, pair));
        const __m128i sums = _mm_madd_epi16(channels, _mm_set1_epi32(int(weights[at])));
        return _mm_srai_epi32(_mm_add_epi32(sums, round), 15);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i p01 = _mm_packs_epi32(pixel(x), pixel(x + 1));
        const __m128i p23 = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(p01, p23));
    }
#endif
    for (; x < width; ++x) {
        const qint16* a = row + 4 * first[x];
        const int wb = int(weights[x] >> 16);
        const int wa = int(weights[x] & 0xffff);
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = uchar((a[c] * wa + a[4 + c] * wb + (1 << 14)) >> 15);
    }
}

} // namespace BgraBilinearScalerKernels

using namespace BgraBilinearScalerKernels;

class BgraBilinearScaler::BgraBilinearScalerPrivate
{
public:
    // The tables for a change of size.
    void prepare(const QSize& source, const QSize& destination);
    // Source row `row`, from the two kept rows or asked for in place of the one no longer needed
    // (`keep` is the other row the destination row needs).
    const uchar* sourceRow(const RowSource& rowSource, int row, int keep);

    QSize source;
    QSize destination;
    std::vector<int> columnFirst;
    std::vector<quint32> columnWeights;
    std::vector<quint32> columnWeights4;
    std::vector<Tap> rowTaps;
    std::vector<uchar> rows[2];
    int rowHeld[2] = {-1, -1};
    // The blended row, one pixel longer than the source's.
    std::vector<qint16> blended;
};

void BgraBilinearScaler::BgraBilinearScalerPrivate::prepare(const QSize& from, const QSize& to)
{
    if (from == source && to == destination)
        return;
    source = from;
    destination = to;
    columnFirst.resize(size_t(to.width()));
    columnWeights.resize(size_t(to.width()));
    for (int x = 0; x < to.width(); ++x) {
        const Tap tap = bilinearTap(x, from.width(), to.width());
        columnFirst[size_t(x)] = tap.first;
        columnWeights[size_t(x)] = quint32(256 - tap.weight) | (quint32(tap.weight) << 16);
    }
    columnWeights4.resize(4 * size_t(to.width()));
    for (size_t i = 0; i < columnWeights4.size(); ++i)
        columnWeights4[i] = columnWeights[i / 4];
    rowTaps.resize(size_t(to.height()));
    for (int y = 0; y < to.height(); ++y)
        rowTaps[size_t(y)] = bilinearTap(y, from.height(), to.height());
    for (std::vector<uchar>& row : rows)
        row.assign(size_t(from.width()) * 4, 0);
    blended.assign(size_t(from.width() + 1) * 4, 0);
}

const uchar* BgraBilinearScaler::BgraBilinearScalerPrivate::sourceRow(const RowSource& rowSource, int row, int keep)
{
    for (int i = 0; i < 2; ++i) {
        if (rowHeld[i] == row)
            return rows[i].data();
    }
    // Rows are asked for in increasing order: the one that is not `keep` is never needed again.
    const int slot = rowHeld[0] == keep ? 1 : 0;
    rowSource(row, rows[slot].data());
    rowHeld[slot] = row;
    return rows[slot].data();
}

BgraBilinearScaler::BgraBilinearScaler()
    : d(new BgraBilinearScalerPrivate)
{}

BgraBilinearScaler::~BgraBilinearScaler() = default;

bool BgraBilinearScaler::scale(const QSize& source, const RowSource& sourceRow, const QSize& destination, uchar* out,
                               int outStride)
{
    if (source.isEmpty() || destination.isEmpty() || source.width() > maxSide || source.height() > maxSide
        || destination.width() > maxSide || destination.height() > maxSide
        || qint64(outStride) < 4 * qint64(destination.width()) || !out || !sourceRow)
        return false;
    d->prepare(source, destination);
    d->rowHeld[0] = d->rowHeld[1] = -1;
    const int bytes = 4 * source.width();
    for (int y = 0; y < destination.height(); ++y) {
        const Tap& tap = d->rowTaps[size_t(y)];
        const uchar* first = d->sourceRow(sourceRow, tap.first, tap.first);
        const uchar* second = tap.weight ? d->sourceRow(sourceRow, tap.first + 1, tap.first) : first;
        blendRows(first, second, tap.weight, bytes, d->blended.data());
        blendColumns(d->blended.data(), d->columnFirst.data(), d->columnWeights.data(), d->columnWeights4.data(),
                     destination.width(), out + qint64(y) * outStride);
    }
    return true;
}

} // namespace Media
