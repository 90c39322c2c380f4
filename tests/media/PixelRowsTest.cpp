#include "media/convert/PixelRows.h"

#include "PictureFixture.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/TenBitPacked.h"
#include "media/convert/YcbcrFactors.h"
#include "media/picture/OwnedPicture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QVector>
#include <QtTest/QTest>

#include <algorithm>
#include <random>
#include <vector>

using Media::ChromaUpsampling;
using Media::PixelPacking;

Q_DECLARE_METATYPE(Media::ChromaUpsampling)
Q_DECLARE_METATYPE(Media::RowKernelLevel)

namespace {

// Widths around every step of the vector kernels (16 and 32 pixels, 12-pixel v210 pairs of groups)
// and their tails, odd ones included.
const int rowWidths[]
    = {1, 2, 3, 5, 6, 7, 13, 14, 17, 18, 19, 31, 33, 34, 35, 36, 37, 50, 51, 66, 67, 97, 130, 1919, 1920};

template <typename T> std::vector<T> randomRow(size_t count, int seed, int limit = 256)
{
    std::mt19937 generator{quint32(seed)};
    std::vector<T> row(count);
    for (T& v : row)
        v = T(generator() % quint32(limit));
    return row;
}

// An output row followed by guard bytes that no kernel may touch.
constexpr int guardBytes = 32;
constexpr uchar guardByte = 0xA5;

template <typename T> std::vector<T> guardedRow(size_t count)
{
    return std::vector<T>(count + guardBytes / sizeof(T), T(guardByte * 0x0101));
}

template <typename T> bool guardsIntact(const std::vector<T>& row, size_t count)
{
    return std::all_of(row.begin() + long(count), row.end(), [](T v) { return v == T(guardByte * 0x0101); });
}

int clampByte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The kernels run at a level for one test function, the best again after it, also when it fails.
struct KernelLevelScope
{
    explicit KernelLevelScope(Media::RowKernelLevel level) { Media::setRowKernelLevel(level); }
    ~KernelLevelScope() { Media::setRowKernelLevel(Media::RowKernelLevel::Best); }
    KernelLevelScope(const KernelLevelScope&) = delete;
    KernelLevelScope& operator=(const KernelLevelScope&) = delete;
};

// Every matrix the conversions know, each in both ranges.
QVector<Media::YcbcrCoding> allCodings()
{
    QVector<Media::YcbcrCoding> codings;
    for (const auto matrix : {Media::YcbcrMatrix::Bt601, Media::YcbcrMatrix::Bt709, Media::YcbcrMatrix::Bt2020Ncl})
        for (const auto range : {Media::YcbcrRange::Studio, Media::YcbcrRange::Full})
            codings.append({matrix, range});
    return codings;
}

QString codingName(Media::YcbcrCoding coding)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(Media::ycbcrMatrixName(coding.matrix)),
                                       coding.range == Media::YcbcrRange::Full ? QStringLiteral("full")
                                                                               : QStringLiteral("studio"));
}

// One pixel by the plain arithmetic of the coding's factors: the shift after the sums, the clamp last.
QVector<int> plainRgb(Media::YcbcrCoding coding, int y, int cb, int cr)
{
    const Media::YcbcrFactors& k = Media::ycbcrFactors(coding);
    const int l = k.luma * (y - k.black) + k.rounding;
    const int u = cb - 128, v = cr - 128;
    return {clampByte((l + k.rCr * v) >> 10), clampByte((l + k.gCb * u + k.gCr * v) >> 10),
            clampByte((l + k.bCb * u) >> 10)};
}

void addWidthRows()
{
    QTest::addColumn<int>("width");
    for (int width : rowWidths)
        QTest::newRow(qPrintable(QStringLiteral("width %1").arg(width))) << width;
}

// Columns "width", "variant" (a number each test reads its own way) and "level": a row for each named
// variant at every width, with the best kernels and with the SSE2 ones that processors without AVX2 run.
void addKernelRows(const QList<QPair<QString, int>>& variants = {{QString(), 0}})
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("variant");
    QTest::addColumn<Media::RowKernelLevel>("level");
    for (auto level : {Media::RowKernelLevel::Best, Media::RowKernelLevel::Sse2}) {
        const QString kernels = level == Media::RowKernelLevel::Best ? QStringLiteral("best") : QStringLiteral("SSE2");
        for (const auto& variant : variants) {
            const QString name = variant.first.isEmpty() ? QString() : variant.first + QStringLiteral(", ");
            for (int width : rowWidths)
                QTest::newRow(qPrintable(QStringLiteral("%1width %2 %3").arg(name).arg(width).arg(kernels)))
                    << width << variant.second << level;
        }
    }
}

} // namespace

class PixelRowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every pixel of a 4:2:x row of each matrix and range against the plain arithmetic of the factors,
    // chroma as each rule spreads it, with the best kernels and with the SSE2 ones that processors without
    // AVX2 run, into 3-byte RGB and into 4-byte B G R A, written from a 32-byte boundary and from 4 bytes
    // after one.
    void yuvToRgb_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<ChromaUpsampling>("upsampling");
        QTest::addColumn<Media::RowKernelLevel>("level");
        QTest::addColumn<bool>("bgra");
        QTest::addColumn<int>("outputOffset");
        QTest::addColumn<Media::YcbcrCoding>("coding");
        for (const bool bgra : {false, true}) {
            for (auto level : {Media::RowKernelLevel::Best, Media::RowKernelLevel::Sse2}) {
                for (const int offset : bgra ? QVector<int>{0, 4} : QVector<int>{0}) {
                    for (const Media::YcbcrCoding coding : allCodings()) {
                        const QString kernels
                            = QStringLiteral("%1 %2%3 %4")
                                  .arg(level == Media::RowKernelLevel::Best ? QStringLiteral("best")
                                                                            : QStringLiteral("SSE2"),
                                       bgra ? QStringLiteral("bgra") : QStringLiteral("rgb"),
                                       offset ? QStringLiteral(" unaligned") : QString(), codingName(coding));
                        for (int width : rowWidths) {
                            QTest::newRow(qPrintable(QStringLiteral("4:2:2 width %1 %2").arg(width).arg(kernels)))
                                << width << ChromaUpsampling::Interpolated << level << bgra << offset << coding;
                            QTest::newRow(qPrintable(QStringLiteral("4:2:0 width %1 %2").arg(width).arg(kernels)))
                                << width << ChromaUpsampling::Repeated << level << bgra << offset << coding;
                        }
                    }
                }
            }
        }
    }
    void yuvToRgb()
    {
        QFETCH(int, width);
        QFETCH(ChromaUpsampling, upsampling);
        QFETCH(Media::RowKernelLevel, level);
        QFETCH(bool, bgra);
        QFETCH(int, outputOffset);
        QFETCH(Media::YcbcrCoding, coding);
        const KernelLevelScope scope(level);
        // Rows exactly as long as their samples: a read past them is a sanitizer error.
        const auto y = randomRow<uchar>(size_t(width), width);
        const auto cb = randomRow<uchar>(size_t(width / 2), width + 1);
        const auto cr = randomRow<uchar>(size_t(width / 2), width + 2);
        const int pixelBytes = bgra ? 4 : 3;
        const size_t bytes = size_t(pixelBytes * width);
        // The row at `outputOffset` past the first 32-byte boundary at least 32 bytes in, guards either side.
        auto buffer = guardedRow<uchar>(bytes + 64);
        const size_t start = 32 - (reinterpret_cast<quintptr>(buffer.data()) & 31) + 32 + size_t(outputOffset);
        uchar* out = buffer.data() + start;
        if (bgra)
            Media::yuv42xRowToBgra(y.data(), cb.data(), cr.data(), width, upsampling, out, coding);
        else
            Media::yuv42xRowToRgb(y.data(), cb.data(), cr.data(), width, upsampling, out, coding);
        const int n = width / 2;
        auto chroma = [&](const std::vector<uchar>& c, int x) {
            if (n == 0)
                return 128;
            const int j = qMin(x / 2, n - 1);
            if (upsampling == ChromaUpsampling::Interpolated && x % 2 == 1 && j < n - 1)
                return c[j] / 2 + c[j + 1] / 2;
            return int(c[j]);
        };
        for (int x = 0; x < width; ++x) {
            const QVector<int> rgb = plainRgb(coding, y[x], chroma(cb, x), chroma(cr, x));
            const QVector<int> expected = bgra ? QVector<int>{rgb[2], rgb[1], rgb[0], 255} : rgb;
            for (int k = 0; k < pixelBytes; ++k)
                QVERIFY2(out[size_t(pixelBytes * x + k)] == expected[k],
                         qPrintable(QStringLiteral("pixel %1 byte %2").arg(x).arg(k)));
        }
        QVERIFY(std::all_of(buffer.begin(), buffer.begin() + long(start), [](uchar v) { return v == guardByte; }));
        QVERIFY(guardsIntact(buffer, start + bytes));
    }

    // A 4:2:x row at half its width: every pixel against the plain arithmetic of its luma pair's rounded
    // mean and their chroma sample, each matrix and range, best and SSE2 kernels, with nothing read past
    // the samples nor written past the pixels.
    void halfRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Media::RowKernelLevel>("level");
        QTest::addColumn<Media::YcbcrCoding>("coding");
        for (auto level : {Media::RowKernelLevel::Best, Media::RowKernelLevel::Sse2}) {
            for (const Media::YcbcrCoding coding : allCodings()) {
                for (int width : rowWidths) {
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 pixels %2 %3")
                            .arg(width)
                            .arg(level == Media::RowKernelLevel::Best ? QStringLiteral("best") : QStringLiteral("SSE2"))
                            .arg(codingName(coding))))
                        << width << level << coding;
                }
            }
        }
    }
    void halfRows()
    {
        QFETCH(int, width);
        QFETCH(Media::RowKernelLevel, level);
        QFETCH(Media::YcbcrCoding, coding);
        const KernelLevelScope scope(level);
        const auto y = randomRow<uchar>(size_t(2 * width), width);
        const auto cb = randomRow<uchar>(size_t(width), width + 1);
        const auto cr = randomRow<uchar>(size_t(width), width + 2);
        auto out = guardedRow<uchar>(size_t(4 * width));
        Media::yuv42xRowToHalfBgra(y.data(), cb.data(), cr.data(), width, out.data(), coding);
        for (int x = 0; x < width; ++x) {
            const int luma = (y[size_t(2 * x)] + y[size_t(2 * x + 1)] + 1) / 2;
            const QVector<int> rgb = plainRgb(coding, luma, cb[size_t(x)], cr[size_t(x)]);
            const int expected[4] = {rgb[2], rgb[1], rgb[0], 255};
            for (int k = 0; k < 4; ++k)
                QVERIFY2(out[size_t(4 * x + k)] == expected[k],
                         qPrintable(QStringLiteral("pixel %1 byte %2").arg(x).arg(k)));
        }
        QVERIFY(guardsIntact(out, size_t(4 * width)));
    }

    void rgb32ToYuv_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<int>>("offsets");
        for (int width : rowWidths) {
            QTest::newRow(qPrintable(QStringLiteral("bgra width %1").arg(width))) << width << QVector<int>{2, 1, 0};
            QTest::newRow(qPrintable(QStringLiteral("argb width %1").arg(width))) << width << QVector<int>{1, 2, 3};
        }
    }
    void rgb32ToYuv()
    {
        QFETCH(int, width);
        QFETCH(QVector<int>, offsets);
        const auto pixels = randomRow<uchar>(size_t(4 * width), width);
        auto y = guardedRow<uchar>(size_t(width)), cb = guardedRow<uchar>(size_t(width)),
             cr = guardedRow<uchar>(size_t(width));
        Media::rgb32RowToYuv444(pixels.data(), width, offsets[0], offsets[1], offsets[2], y.data(), cb.data(),
                                cr.data());
        for (int x = 0; x < width; ++x) {
            const int r = pixels[4 * x + offsets[0]], g = pixels[4 * x + offsets[1]], b = pixels[4 * x + offsets[2]];
            QCOMPARE(int(y[x]), PictureFixture::floorDiv(263 * r + 516 * g + 100 * b, 1024) + 16);
            QCOMPARE(int(cb[x]), PictureFixture::floorDiv(450 * b - 152 * r - 298 * g, 1024) + 128);
            QCOMPARE(int(cr[x]), PictureFixture::floorDiv(450 * r - 377 * g - 73 * b, 1024) + 128);
        }
        QVERIFY(guardsIntact(y, size_t(width)) && guardsIntact(cb, size_t(width)) && guardsIntact(cr, size_t(width)));
    }

    void means_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("log2Factor");
        for (int width : rowWidths) {
            QTest::newRow(qPrintable(QStringLiteral("by 2, %1 out").arg(width))) << width << 1;
            QTest::newRow(qPrintable(QStringLiteral("by 4, %1 out").arg(width))) << width << 2;
        }
    }
    void means()
    {
        QFETCH(int, width);
        QFETCH(int, log2Factor);
        const int factor = 1 << log2Factor;
        const auto in = randomRow<uchar>(size_t(factor * width), width);
        auto out = guardedRow<uchar>(size_t(width));
        Media::meanRow8(in.data(), width, log2Factor, out.data());
        for (int j = 0; j < width; ++j) {
            int sum = 0;
            for (int k = 0; k < factor; ++k)
                sum += in[size_t(factor * j + k)];
            QCOMPARE(int(out[j]), sum / factor);
        }
        QVERIFY(guardsIntact(out, size_t(width)));
    }

    // The 4:3 area row against its plain rule, with the AVX2 kernel and without, on random rows and on the
    // extremes where the rounding of each kind of output shows.
    void areaRow1920To1440_data()
    {
        QTest::addColumn<Media::RowKernelLevel>("level");
        QTest::addColumn<int>("limit");
        for (auto level : {Media::RowKernelLevel::Best, Media::RowKernelLevel::Sse2}) {
            const QString kernels
                = level == Media::RowKernelLevel::Best ? QStringLiteral("best") : QStringLiteral("SSE2");
            QTest::newRow(qPrintable(kernels + QStringLiteral(" random"))) << level << 256;
            QTest::newRow(qPrintable(kernels + QStringLiteral(" low values"))) << level << 8;
        }
    }
    void areaRow1920To1440()
    {
        QFETCH(Media::RowKernelLevel, level);
        QFETCH(int, limit);
        const KernelLevelScope scope(level);
        // Rows exactly as long as their samples: a read past them is a sanitizer error.
        auto y = randomRow<uchar>(1920, 5, limit);
        std::fill(y.begin() + 600, y.begin() + 700, uchar(255));
        const auto cb = randomRow<uchar>(1920, 6);
        const auto cr = randomRow<uchar>(1920, 7);
        auto outY = guardedRow<uchar>(1440);
        auto outCb = guardedRow<uchar>(720);
        auto outCr = guardedRow<uchar>(720);
        Media::area1920To1440Row(y.data(), cb.data(), cr.data(), outY.data(), outCb.data(), outCr.data());
        const auto third = [](int v) { return (21 * v + v / 4) / 64; };
        const auto twoThirds = [](int v) { return (21 * v + v / 4) / 32; };
        for (int g = 0; g < 180; ++g) {
            const int h = int(qint64(8 * g) * ((1920 << 16) / 1440) >> 16);
            for (int k = 0; k < 8; ++k) {
                const uchar* p = y.data() + h + 4 * (k / 3);
                const int l = k % 3 == 0 ? p[0] + third(p[1])
                    : k % 3 == 1         ? twoThirds(p[1]) + twoThirds(p[2])
                                         : third(p[2]) + p[3];
                const int expected = k % 3 == 0 ? l / 2 + l / 4 : 3 * l / 4;
                QVERIFY2(outY[size_t(8 * g + k)] == expected,
                         qPrintable(QStringLiteral("group %1 output %2").arg(g).arg(k)));
            }
            for (int n = 0; n < 4; ++n) {
                QCOMPARE(outCb[size_t(4 * g + n)], cb[size_t(h + 2 * n)]);
                QCOMPARE(outCr[size_t(4 * g + n)], cr[size_t(h + 2 * n)]);
            }
        }
        QVERIFY(guardsIntact(outY, 1440) && guardsIntact(outCb, 720) && guardsIntact(outCr, 720));
    }

    // v210 rows both ways against the plain group packers, whose results match libavcodec's v210 codec.
    void v210Rows_data() { addWidthRows(); }
    void v210Rows()
    {
        QFETCH(int, width);
        const int chromaWidth = (width + 1) / 2;
        const size_t lineBytes = size_t((width + 5) / 6 * Media::v210GroupBytes);
        // Samples above 10 bits: the packer keeps their low ten.
        const auto y = randomRow<quint16>(size_t(width), width, 65536);
        const auto cb = randomRow<quint16>(size_t(chromaWidth), width + 1, 65536);
        const auto cr = randomRow<quint16>(size_t(chromaWidth), width + 2, 65536);
        auto packed = guardedRow<uchar>(lineBytes);
        Media::planarRowToV210(y.data(), cb.data(), cr.data(), width, packed.data());
        std::vector<uchar> expected(lineBytes);
        Media::packV210Line(expected.data(), width, [&](int x, int plane) {
            return quint32(plane == 0 ? y[size_t(x)] : plane == 1 ? cb[size_t(x / 2)] : cr[size_t(x / 2)]);
        });
        QVERIFY(std::equal(expected.begin(), expected.end(), packed.begin()));
        QVERIFY(guardsIntact(packed, lineBytes));

        const std::vector<uchar> line(packed.begin(), packed.begin() + long(lineBytes));
        auto outY = guardedRow<quint16>(size_t(width)), outCb = guardedRow<quint16>(size_t(chromaWidth)),
             outCr = guardedRow<quint16>(size_t(chromaWidth));
        Media::v210RowToPlanar(line.data(), width, outY.data(), outCb.data(), outCr.data());
        for (int x = 0; x < width; ++x) {
            QCOMPARE(int(outY[size_t(x)]), y[size_t(x)] & 0x3FF);
            if (x % 2 == 0) {
                QCOMPARE(int(outCb[size_t(x / 2)]), cb[size_t(x / 2)] & 0x3FF);
                QCOMPARE(int(outCr[size_t(x / 2)]), cr[size_t(x / 2)] & 0x3FF);
            }
        }
        QVERIFY(guardsIntact(outY, size_t(width)) && guardsIntact(outCb, size_t(chromaWidth))
                && guardsIntact(outCr, size_t(chromaWidth)));
    }

    // Packed Y0 Cb Y1 Cr from 8-bit planes, with the best kernels and with the SSE2 ones.
    void yuyvRows_data() { addKernelRows(); }
    void yuyvRows()
    {
        QFETCH(int, width);
        QFETCH(Media::RowKernelLevel, level);
        const KernelLevelScope scope(level);
        const auto y = randomRow<uchar>(size_t(width), width);
        const auto cb = randomRow<uchar>(size_t(width / 2), width + 1);
        const auto cr = randomRow<uchar>(size_t(width / 2), width + 2);
        const size_t bytes = size_t(width / 2 * 4);
        auto out = guardedRow<uchar>(bytes);
        Media::planarRowToYuyv(y.data(), cb.data(), cr.data(), width, out.data());
        for (int p = 0; p < width / 2; ++p) {
            const uchar expected[4] = {y[size_t(2 * p)], cb[size_t(p)], y[size_t(2 * p + 1)], cr[size_t(p)]};
            QVERIFY(std::equal(expected, expected + 4, out.begin() + 4 * p));
        }
        QVERIFY(guardsIntact(out, bytes));
    }

    // 10- and 12-bit planes cut to 8 bits. The samples use all 16 bits, past their depth: the kernel keeps
    // each shifted sample's low byte, as the plain definition does, where a saturating pack would not.
    void yuyvRows16_data() { addKernelRows({{QStringLiteral("10 bits"), 2}, {QStringLiteral("12 bits"), 4}}); }
    void yuyvRows16()
    {
        QFETCH(int, width);
        QFETCH(int, variant);
        const int shift = variant;
        QFETCH(Media::RowKernelLevel, level);
        const KernelLevelScope scope(level);
        const auto y = randomRow<quint16>(size_t(width), width, 65536);
        const auto cb = randomRow<quint16>(size_t(width / 2), width + 1, 65536);
        const auto cr = randomRow<quint16>(size_t(width / 2), width + 2, 65536);
        const size_t bytes = size_t(width / 2 * 4);
        auto out = guardedRow<uchar>(bytes);
        Media::planarRow16ToYuyv(y.data(), cb.data(), cr.data(), width, shift, out.data());
        for (int p = 0; p < width / 2; ++p) {
            const uchar expected[4] = {uchar(y[size_t(2 * p)] >> shift), uchar(cb[size_t(p)] >> shift),
                                       uchar(y[size_t(2 * p + 1)] >> shift), uchar(cr[size_t(p)] >> shift)};
            QVERIFY2(std::equal(expected, expected + 4, out.begin() + 4 * p), qPrintable(QString::number(p)));
        }
        QVERIFY(guardsIntact(out, bytes));
    }

    // The reverse of the packers: packed Y0 Cb Y1 Cr and Cb Y0 Cr Y1 pairs into 8-bit planes, with the best
    // kernels and with the SSE2 ones.
    void packedRowsApart_data() { addKernelRows({{QStringLiteral("yuyv"), 0}, {QStringLiteral("uyvy"), 1}}); }
    void packedRowsApart()
    {
        QFETCH(int, width);
        QFETCH(int, variant);
        const bool chromaFirst = variant != 0;
        QFETCH(Media::RowKernelLevel, level);
        const KernelLevelScope scope(level);
        const int pairs = width / 2;
        const auto line = randomRow<uchar>(size_t(4 * pairs), width + 3);
        auto y = guardedRow<uchar>(size_t(2 * pairs));
        auto cb = guardedRow<uchar>(size_t(pairs));
        auto cr = guardedRow<uchar>(size_t(pairs));
        Media::packedRowToPlanar(line.data(), pairs, chromaFirst, y.data(), cb.data(), cr.data());
        const int luma = chromaFirst ? 1 : 0;
        const int chroma = 1 - luma;
        for (int p = 0; p < pairs; ++p) {
            const uchar* pair = line.data() + 4 * p;
            QVERIFY2(y[size_t(2 * p)] == pair[luma] && y[size_t(2 * p + 1)] == pair[luma + 2]
                         && cb[size_t(p)] == pair[chroma] && cr[size_t(p)] == pair[chroma + 2],
                     qPrintable(QStringLiteral("pair %1").arg(p)));
        }
        QVERIFY(guardsIntact(y, size_t(2 * pairs)) && guardsIntact(cb, size_t(pairs))
                && guardsIntact(cr, size_t(pairs)));
    }

    // 4:2:2 chroma words spread over their pairs, and 4:4:4 ones taken from each pair's even pixel, for
    // rows of every width: nothing read past the row's samples (the 4:4:4 row of an odd width ends on its
    // even pixel) or written past the output.
    void chromaWordRows_data() { addKernelRows(); }
    void chromaWordRows()
    {
        QFETCH(int, width);
        QFETCH(Media::RowKernelLevel, level);
        const KernelLevelScope scope(level);
        const int pairs = (width + 1) / 2;
        // Each input exactly as long as the kernel may read, in a vector of its own.
        const auto half = randomRow<quint16>(size_t(pairs), width + 7, 65536);
        auto spread = guardedRow<quint16>(size_t(width));
        Media::doubleWordsRow(half.data(), width, spread.data());
        for (int x = 0; x < width; ++x)
            QVERIFY2(spread[size_t(x)] == half[size_t(x / 2)], qPrintable(QString::number(x)));
        QVERIFY(guardsIntact(spread, size_t(width)));
        const auto full = randomRow<quint16>(size_t(2 * pairs - 1), width + 8, 65536);
        auto even = guardedRow<quint16>(size_t(pairs));
        Media::evenWordsRow(full.data(), pairs, even.data());
        for (int j = 0; j < pairs; ++j)
            QVERIFY2(even[size_t(j)] == full[size_t(2 * j)], qPrintable(QString::number(j)));
        QVERIFY(guardsIntact(even, size_t(pairs)));
    }

    // 16-bit words into bytes: shifted and cut to the low byte, whatever the bits past the samples' depth.
    void wordRowsToBytes_data() { addKernelRows({{QStringLiteral("shift 2"), 2}, {QStringLiteral("shift 4"), 4}}); }
    void wordRowsToBytes()
    {
        QFETCH(int, width);
        QFETCH(int, variant);
        const int shift = variant;
        QFETCH(Media::RowKernelLevel, level);
        const KernelLevelScope scope(level);
        const auto words = randomRow<quint16>(size_t(width), width + 5, 65536);
        auto out = guardedRow<uchar>(size_t(width));
        Media::row16ToBytes(words.data(), width, shift, out.data());
        for (int i = 0; i < width; ++i)
            QVERIFY2(out[size_t(i)] == uchar(words[size_t(i)] >> shift), qPrintable(QString::number(i)));
        QVERIFY(guardsIntact(out, size_t(width)));
    }

    // The one-pass route gives the two-step result (up to 4:4:4, then to RGB) byte for byte: odd sizes,
    // padded lines, a window inside the frame, and a scaled destination that takes the long way. The
    // destination's line padding keeps its bytes.
    void onePassMatchesTwoSteps_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("destination");
        for (PixelPacking packing : {PixelPacking::yuv422p, PixelPacking::yuv420p}) {
            const QString name = packing == PixelPacking::yuv422p ? QStringLiteral("4:2:2") : QStringLiteral("4:2:0");
            QTest::newRow(qPrintable(name + QStringLiteral(" 67x5")))
                << packing << QSize(67, 5) << QRect() << QSize(67, 5);
            QTest::newRow(qPrintable(name + QStringLiteral(" 130x6")))
                << packing << QSize(130, 6) << QRect() << QSize(130, 6);
            QTest::newRow(qPrintable(name + QStringLiteral(" 1921x5")))
                << packing << QSize(1921, 5) << QRect() << QSize(1921, 5);
            QTest::newRow(qPrintable(name + QStringLiteral(" window")))
                << packing << QSize(98, 9) << QRect(0, 2, 98, 6) << QSize(98, 6);
            QTest::newRow(qPrintable(name + QStringLiteral(" scaled")))
                << packing << QSize(96, 8) << QRect() << QSize(48, 4);
        }
    }
    void onePassMatchesTwoSteps()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(QSize, size);
        QFETCH(QRect, window);
        QFETCH(QSize, destination);
        auto source = PictureFixture::makePicture(packing, size.width(), size.height(), 3, size.width());
        Media::Picture picture = source.picture;
        if (window.isValid())
            picture = picture.withGeometry(Media::Geometry(Media::FrameSize(size.width(), size.height()), window.x(),
                                                           window.right() + 1, window.y(), window.bottom() + 1));
        const int linePadding = 5;
        auto target = [&] {
            return PictureFixture::makePicture(PixelPacking::rgb, destination.width(), destination.height(),
                                               linePadding, 1, 0x33);
        };
        auto onePass = target();
        Media::scaleAndConvert(onePass.picture, picture);

        Media::OwnedPicture planar(PixelPacking::yuv444p, picture.dominance(), 0, picture.geometry(),
                                   Media::ColorTable());
        Media::Picture planes = planar.picture();
        planes.convertFrom(picture);
        auto twoSteps = target();
        std::unique_ptr<Media::PictureConverter> slot;
        Media::convertFromYuv444p(twoSteps.picture, planes, 0, slot);
        for (int line = 0; line < destination.height(); ++line) {
            const char* written = (const char*)PictureFixture::lineOf(onePass.picture, 0, line);
            QCOMPARE(
                QByteArray(written, 3 * destination.width()),
                QByteArray((const char*)PictureFixture::lineOf(twoSteps.picture, 0, line), 3 * destination.width()));
            QCOMPARE(QByteArray(written + 3 * destination.width(), linePadding), QByteArray(linePadding, '\x33'));
        }
    }
};

RIZIVE_TEST(PixelRowsTest)
#include "PixelRowsTest.moc"
