#include "PictureFixture.h"
#include "SwscaleReference.h"
#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/ConversionFormats.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PictureConverter.h"
#include "media/convert/ScalingKernels.h"
#include "media/picture/OwnedPicture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QVector>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <cmath>
#include <cstring>
#include <random>

using Media::ColorTable;
using Media::Dominance;
using Media::FrameSize;
using Media::Geometry;
using Media::OwnedPicture;
using Media::Picture;
using Media::PixelPacking;
using PictureFixture::floorDiv;
using PictureFixture::lineOf;
using PictureFixture::makePicture;
using PictureFixture::wordAt;

namespace {

int clampByte(int v)
{
    return v < 1 ? 0 : v > 255 ? 255 : v;
}

QVector<int> expectedRgb(int y, int cb, int cr)
{
    return {clampByte(floorDiv(1192 * y + 1634 * cr - 228224, 1024)),
            clampByte(floorDiv(1192 * y - 400 * cb - 832 * cr + 138624, 1024)),
            clampByte(floorDiv(1192 * y + 2066 * cb - 283520, 1024))};
}

OwnedPicture owned(PixelPacking packing, int width, int height)
{
    return OwnedPicture(packing, Dominance::Progressive, 0, Geometry(width, height), ColorTable());
}

void fillPlanes(Picture& picture, int y, int cb, int cr)
{
    const int values[3] = {y, cb, cr};
    for (int p = 0; p < 3; ++p) {
        Mem::Section section = picture.plane(p).section();
        std::memset(section.data(), values[p], size_t(section.length()));
    }
}

// The source row of destination row i when h rows become dh: row pairs from an even source row.
int sourceRowOf(int i, int h, int dh)
{
    const qint64 step = (qint64(h) << 16) / dh;
    const int even = int((step * (i - i % 2)) >> 16) & ~1;
    return qMin(even + i % 2, h - 1);
}

int sourceColumnOf(int j, int w, int dw)
{
    return int((j * ((qint64(w) << 16) / dw)) >> 16);
}

QByteArray rowBytes(const Picture& picture, int plane, int line, int bytes)
{
    return QByteArray(reinterpret_cast<const char*>(lineOf(picture, plane, line)), bytes);
}

// Every byte of a picture's planes.
QByteArray planeBytes(const Picture& picture)
{
    QByteArray bytes;
    for (int p = 0; p < picture.planeCount(); ++p)
        bytes += QByteArray(reinterpret_cast<const char*>(picture.plane(p).section().constData()),
                            int(picture.plane(p).section().length()));
    return bytes;
}

// The windows of the frame tables below: columns from `left`, `width` wide (0: to the frame's end), on
// lines 1 to 4 of six.
constexpr int windowFrameWidth = 25;
constexpr int windowFrameHeight = 6;
constexpr int windowTop = 1;
constexpr int windowHeight = 4;

// With `apart`, each case twice more: a "separate" column, false for source planes in one block and true
// for each plane in a block of its own with padded lines (as decoders may hand them out).
void addWindowRows(const QList<PixelPacking>& from, const QList<PixelPacking>& to, bool apart = false)
{
    QTest::addColumn<PixelPacking>("from");
    QTest::addColumn<PixelPacking>("to");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    if (apart)
        QTest::addColumn<bool>("separate");
    const QList<bool> blockings = apart ? QList<bool>{false, true} : QList<bool>{false};
    for (PixelPacking source : from) {
        for (PixelPacking destination : to) {
            for (int left = 0; left < 4; ++left) {
                for (int width : {13, 14, 16, windowFrameWidth - left}) {
                    for (bool separate : blockings) {
                        QTestData& row = QTest::newRow(qPrintable(QStringLiteral("%1 to %2 from %3, %4 wide%5")
                                                                      .arg(Media::pixelPackingName(source))
                                                                      .arg(Media::pixelPackingName(destination))
                                                                      .arg(left)
                                                                      .arg(width)
                                                                      .arg(separate ? ", planes apart" : "")));
                        row << source << destination << left << width;
                        if (apart)
                            row << separate;
                    }
                }
            }
        }
    }
}

// What a failing pixel comparison says.
QString pixelMismatch(int x, int line, const QByteArray& got, const QByteArray& wanted)
{
    return QStringLiteral("at %1,%2: %3 where %4 is wanted")
        .arg(x)
        .arg(line)
        .arg(QString::fromLatin1(got.toHex(' ')), QString::fromLatin1(wanted.toHex(' ')));
}

// Windows of a 4:2:x frame converted to B G R A at a smaller size, as the displays convert pictures for
// the size they draw them at.
struct ScaledCase
{
    const char* name;
    QRect window;
    QSize destination;
};
const ScaledCase scaledCases[] = {
    {"exactly half as wide", QRect(0, 0, 64, 24), QSize(32, 24)},
    {"the field of 1080 lines at 960 x 540", QRect(0, 0, 1920, 540), QSize(960, 540)},
    {"the field of 1080 lines inside a border", QRect(0, 0, 1920, 540), QSize(956, 536)},
    {"half as wide, fewer lines", QRect(0, 0, 64, 24), QSize(32, 13)},
    {"under half, odd sizes", QRect(0, 0, 66, 26), QSize(31, 11)},
    {"a window from an even column", QRect(2, 1, 60, 20), QSize(29, 19)},
    {"a window from an odd column", QRect(1, 1, 62, 20), QSize(31, 10)},
    {"more than half as wide", QRect(0, 0, 64, 24), QSize(50, 20)},
    {"fewer lines only", QRect(0, 0, 64, 24), QSize(64, 17)},
    {"its own size", QRect(0, 0, 64, 24), QSize(64, 24)},
    {"one pixel", QRect(0, 0, 64, 24), QSize(1, 1)},
};

// How the B G R A window rows of `dest` (`width` pixels from line 0, the window's lines of the frame
// from windowTop) differ from the studio-range conversion of the Y, Cb, Cr that samples(row, column) gives
// for each of its pixels (the window starting at `left`), or that a line's padding was written; empty
// when they do not.
template <typename Samples> QString bgraWindowMismatch(const Picture& dest, int left, int width, Samples&& samples)
{
    for (int line = 0; line < windowHeight; ++line) {
        for (int x = 0; x < width; ++x) {
            const QVector<int> ycbcr = samples(windowTop + line, left + x);
            const QVector<int> rgb = expectedRgb(ycbcr[0], ycbcr[1], ycbcr[2]);
            const QByteArray wanted = QByteArray() + char(rgb[2]) + char(rgb[1]) + char(rgb[0]) + char(255);
            const QByteArray got = rowBytes(dest, 0, line, 4 * width).mid(4 * x, 4);
            if (got != wanted)
                return pixelMismatch(x, line, got, wanted);
        }
        if (rowBytes(dest, 0, line, 4 * width + 8).right(8) != QByteArray(8, '\x33'))
            return QStringLiteral("the padding of line %1 was written").arg(line);
    }
    return {};
}

} // namespace

class ConvertFrom444Test : public QObject
{
    Q_OBJECT

private slots:
    void rgbArithmetic_data()
    {
        QTest::addColumn<QVector<int>>("ycbcr");
        QTest::addColumn<QVector<int>>("rgb");
        QTest::newRow("black") << QVector<int>{16, 128, 128} << QVector<int>{0, 0, 0};
        QTest::newRow("studio white") << QVector<int>{235, 128, 128} << QVector<int>{254, 254, 254};
        QTest::newRow("grey") << QVector<int>{126, 128, 128} << QVector<int>{128, 128, 128};
        QTest::newRow("red") << QVector<int>{81, 90, 240} << QVector<int>{254, 0, 0};
    }
    void rgbArithmetic()
    {
        QFETCH(QVector<int>, ycbcr);
        QFETCH(QVector<int>, rgb);
        OwnedPicture source = owned(PixelPacking::yuv444p, 3, 2);
        Picture sourcePicture = source.picture();
        fillPlanes(sourcePicture, ycbcr[0], ycbcr[1], ycbcr[2]);
        OwnedPicture dest = owned(PixelPacking::rgb, 3, 2);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, sourcePicture);
        const uchar* pixel = lineOf(destPicture, 0, 1) + 6;
        QCOMPARE((QVector<int>{pixel[0], pixel[1], pixel[2]}), rgb);
    }

    // Equal sizes pixel by pixel against the arithmetic here, and against libswscale's BT.601
    // within 3 (it rounds, ours truncates and clamps).
    void rgbEqualSizes()
    {
        // Inside the studio ranges: libswscale treats samples outside them in its own way.
        auto source = makePicture(PixelPacking::yuv444p, 11, 5, 3, 31);
        for (int p = 0; p < 3; ++p) {
            for (int line = 0; line < 5; ++line) {
                uchar* row = PictureFixture::writableLineOf(source.picture, p, line);
                for (int x = 0; x < 11; ++x)
                    row[x] = uchar(16 + row[x] * (p == 0 ? 219 : 224) / 255);
            }
        }
        OwnedPicture dest = owned(PixelPacking::rgb, 11, 5);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        const uchar* planes[4]
            = {lineOf(source.picture, 0, 0), lineOf(source.picture, 1, 0), lineOf(source.picture, 2, 0)};
        const int strides[4] = {source.picture.plane(0).fullBytesPerLine(), source.picture.plane(1).fullBytesPerLine(),
                                source.picture.plane(2).fullBytesPerLine()};
        const auto reference = SwscaleReference::convert(AV_PIX_FMT_YUV444P, planes, strides, 11, 5, AV_PIX_FMT_RGB24,
                                                         11, 5, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
        int worst = 0;
        for (int line = 0; line < 5; ++line) {
            for (int x = 0; x < 11; ++x) {
                const QVector<int> expected
                    = expectedRgb(lineOf(source.picture, 0, line)[x], lineOf(source.picture, 1, line)[x],
                                  lineOf(source.picture, 2, line)[x]);
                const uchar* got = lineOf(destPicture, 0, line) + 3 * x;
                QCOMPARE((QVector<int>{got[0], got[1], got[2]}), expected);
                for (int k = 0; k < 3; ++k)
                    worst = qMax(worst, qAbs(got[k] - uchar(reference.planes[0].at(line * 33 + 3 * x + k))));
            }
        }
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    void codingFollowed_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<Media::YcbcrRange>("range");
        QTest::addColumn<Media::YcbcrMatrix>("stated");
        QTest::addColumn<int>("lines");
        QTest::addColumn<Media::YcbcrMatrix>("used");
        QTest::addColumn<QSize>("rgbSize");
        using Range = Media::YcbcrRange;
        using Matrix = Media::YcbcrMatrix;
        struct Coding
        {
            const char* name;
            Matrix stated;
            int lines;
            Matrix used;
        };
        // A stated matrix holds at any size; without one, 720 lines and more are BT.709.
        const Coding codings[] = {{"unstated, 6 lines", Matrix::Unknown, 6, Matrix::Bt601},
                                  {"unstated, 719 lines", Matrix::Unknown, 719, Matrix::Bt601},
                                  {"unstated, 720 lines", Matrix::Unknown, 720, Matrix::Bt709},
                                  {"BT.601, 720 lines", Matrix::Bt601, 720, Matrix::Bt601},
                                  {"BT.709, 6 lines", Matrix::Bt709, 6, Matrix::Bt709},
                                  {"BT.2020, 6 lines", Matrix::Bt2020Ncl, 6, Matrix::Bt2020Ncl}};
        for (const PixelPacking packing : {PixelPacking::yuv444p, PixelPacking::yuv422p, PixelPacking::yuv420p}) {
            for (const Range range : {Range::Studio, Range::Full}) {
                for (const Coding& coding : codings) {
                    const QString name = QStringLiteral("%1 %2, %3")
                                             .arg(Media::pixelPackingName(packing),
                                                  range == Range::Full ? "full" : "studio", QLatin1String(coding.name));
                    QTest::newRow(qPrintable(name + QStringLiteral(", one pass")))
                        << packing << range << coding.stated << coding.lines << coding.used << QSize(40, 6);
                    QTest::newRow(qPrintable(name + QStringLiteral(", scaled")))
                        << packing << range << coding.stated << coding.lines << coding.used << QSize(30, 4);
                }
            }
        }
    }
    // The levels and matrix a picture's samples have (the matrix as stated, else as its height implies)
    // are the ones every conversion to RGB uses: the one-pass rows, the way through 4:4:4 (which takes the
    // source's levels and matrix, also to a picture of another height), and the picture's own QImage.
    void codingFollowed()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(Media::YcbcrRange, range);
        QFETCH(Media::YcbcrMatrix, stated);
        QFETCH(int, lines);
        QFETCH(Media::YcbcrMatrix, used);
        QFETCH(QSize, rgbSize);
        OwnedPicture source = owned(packing, 40, lines);
        Picture sourcePicture = source.picture();
        // Dark enough that studio and full range differ in every channel, none clipped; coloured enough
        // that every matrix gives its own colour.
        fillPlanes(sourcePicture, 60, 150, 100);
        sourcePicture.setYcbcrRange(range);
        sourcePicture.setYcbcrMatrix(stated);
        QCOMPARE(sourcePicture.conversionMatrix(), used);
        uchar wanted[3];
        Media::ycbcrToRgb(Media::YcbcrCoding{used, range}, 60, 150, 100, wanted);
        const QVector<int> expected{wanted[0], wanted[1], wanted[2]};
        for (const Media::YcbcrMatrix other :
             {Media::YcbcrMatrix::Bt601, Media::YcbcrMatrix::Bt709, Media::YcbcrMatrix::Bt2020Ncl}) {
            uchar rgb[3];
            Media::ycbcrToRgb(Media::YcbcrCoding{other, range}, 60, 150, 100, rgb);
            QCOMPARE(other == used, (QVector<int>{rgb[0], rgb[1], rgb[2]}) == expected);
        }

        OwnedPicture planar = owned(PixelPacking::yuv444p, 40, lines);
        Picture planarPicture = planar.picture();
        Media::convertTo444P(planarPicture, sourcePicture, true);
        QCOMPARE(planarPicture.ycbcrRange(), range);
        QCOMPARE(planarPicture.conversionMatrix(), used);
        OwnedPicture smaller = owned(PixelPacking::yuv444p, 20, 2);
        Picture smallerPicture = smaller.picture();
        Media::scaleAndConvert(smallerPicture, planarPicture);
        QCOMPARE(smallerPicture.conversionMatrix(), used);

        OwnedPicture dest = owned(PixelPacking::rgb, rgbSize.width(), rgbSize.height());
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, sourcePicture);
        const QImage image = sourcePicture.toQImage();
        QCOMPARE(image.size(), QSize(40, lines));
        for (int line = 0; line < rgbSize.height(); ++line) {
            for (int x = 0; x < rgbSize.width(); ++x) {
                const uchar* got = lineOf(destPicture, 0, line) + 3 * x;
                QCOMPARE((QVector<int>{got[0], got[1], got[2]}), expected);
                const QColor pixel = image.pixelColor(x, line);
                QCOMPARE((QVector<int>{pixel.red(), pixel.green(), pixel.blue()}), expected);
            }
        }
    }

    void matricesAsDefined_data()
    {
        QTest::addColumn<Media::YcbcrMatrix>("matrix");
        QTest::addColumn<double>("kr");
        QTest::addColumn<double>("kb");
        QTest::newRow("BT.601") << Media::YcbcrMatrix::Bt601 << 0.299 << 0.114;
        QTest::newRow("BT.709") << Media::YcbcrMatrix::Bt709 << 0.2126 << 0.0722;
        QTest::newRow("BT.2020 non-constant luminance") << Media::YcbcrMatrix::Bt2020Ncl << 0.2627 << 0.0593;
    }
    // The fixed-point conversion of each matrix gives back, within two levels, the R'G'B' that its defining
    // equations (its Kr and Kb) coded as YCbCr, in studio and in full range: the colours of 75 % and 100 %
    // bars and some mixed ones. The 8-bit samples are each half a level off the exact values, and studio
    // levels truncate; another matrix is tens of levels off.
    void matricesAsDefined()
    {
        QFETCH(Media::YcbcrMatrix, matrix);
        QFETCH(double, kr);
        QFETCH(double, kb);
        const double kg = 1 - kr - kb;
        const QVector<QVector<int>> colours
            = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191},  {0, 191, 0},     {191, 0, 191},
               {191, 0, 0},     {0, 0, 191},   {16, 16, 16},   {255, 255, 255}, {255, 0, 0},
               {0, 255, 0},     {0, 0, 255},   {200, 120, 40}, {30, 90, 220},   {128, 128, 128}};
        for (const Media::YcbcrRange range : {Media::YcbcrRange::Studio, Media::YcbcrRange::Full}) {
            const bool full = range == Media::YcbcrRange::Full;
            for (const QVector<int>& colour : colours) {
                const double r = colour[0] / 255.0, g = colour[1] / 255.0, b = colour[2] / 255.0;
                const double y = kr * r + kg * g + kb * b;
                const double pb = (b - y) / (2 * (1 - kb)), pr = (r - y) / (2 * (1 - kr));
                const int codedY = int(std::lround(full ? 255 * y : 16 + 219 * y));
                const int codedCb = int(std::lround(128 + (full ? 255 : 224) * pb));
                const int codedCr = int(std::lround(128 + (full ? 255 : 224) * pr));
                uchar rgb[3];
                Media::ycbcrToRgb(Media::YcbcrCoding{matrix, range}, qBound(0, codedY, 255), qBound(0, codedCb, 255),
                                  qBound(0, codedCr, 255), rgb);
                for (int c = 0; c < 3; ++c)
                    QVERIFY2(qAbs(rgb[c] - colour[c]) <= 2,
                             qPrintable(QStringLiteral("%1 range, %2 %3 %4: %5 %6 %7")
                                            .arg(full ? "full" : "studio")
                                            .arg(colour[0])
                                            .arg(colour[1])
                                            .arg(colour[2])
                                            .arg(rgb[0])
                                            .arg(rgb[1])
                                            .arg(rgb[2])));
            }
        }
    }

    void studioRgb_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("expected");
        QTest::newRow("grey") << 128 << 128;
        QTest::newRow("black") << 16 << 16;
    }
    void studioRgb()
    {
        QFETCH(int, y);
        QFETCH(int, expected);
        OwnedPicture source = owned(PixelPacking::yuv444p, 4, 2);
        Picture sourcePicture = source.picture();
        fillPlanes(sourcePicture, y, 128, 128);
        OwnedPicture dest = owned(PixelPacking::rgb_studio, 3, 1);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, sourcePicture);
        QCOMPARE(QByteArray((const char*)lineOf(destPicture, 0, 0), 9), QByteArray(9, char(expected)));
    }

    // Nearest-neighbour scaling of every planar layout: odd sizes, padded source lines, both
    // directions; rows in pairs from even source rows.
    void planarScaling_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("444 down") << PixelPacking::yuv444p << 5 << 3;
        QTest::newRow("444 up") << PixelPacking::yuv444p << 23 << 17;
        QTest::newRow("422 down odd") << PixelPacking::yuv422p << 7 << 5;
        QTest::newRow("420 down odd") << PixelPacking::yuv420p << 7 << 5;
        QTest::newRow("420 up") << PixelPacking::yuv420p << 24 << 20;
    }
    void planarScaling()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(int, width);
        QFETCH(int, height);
        const int w = 13, h = 9;
        const auto source = makePicture(PixelPacking::yuv444p, w, h, 3, 41);
        OwnedPicture dest = owned(packing, width, height);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        const qint64 xstep = (qint64(w) << 16) / width;
        for (int i = 0; i < height; ++i) {
            const int row = sourceRowOf(i, h, height);
            for (int j = 0; j < width; ++j) {
                // 4:2:2 and 4:2:0 take a pair's second luma one whole step after its first.
                const int column = packing == PixelPacking::yuv444p || j % 2 == 0
                    ? sourceColumnOf(j, w, width)
                    : qMin(sourceColumnOf(j - 1, w, width) + int(xstep >> 16), w - 1);
                QCOMPARE(lineOf(destPicture, 0, i)[j], lineOf(source.picture, 0, row)[column]);
            }
            const bool fullChroma = packing == PixelPacking::yuv444p;
            if (packing == PixelPacking::yuv420p && (i % 2 != 0 || i / 2 >= height / 2))
                continue;
            const int chromaLine = packing == PixelPacking::yuv420p ? i / 2 : i;
            const int chromaWidth = fullChroma ? width : width / 2;
            for (int m = 0; m < chromaWidth; ++m) {
                const int column = sourceColumnOf(fullChroma ? m : 2 * m, w, width);
                QCOMPARE(lineOf(destPicture, 1, chromaLine)[m], lineOf(source.picture, 1, row)[column]);
                QCOMPARE(lineOf(destPicture, 2, chromaLine)[m], lineOf(source.picture, 2, row)[column]);
            }
        }
    }

    // 1080 interlaced rows to 576 keep fields apart: rows 2 and 3 from source rows 2 and 3.
    void rowPairs()
    {
        QCOMPARE(sourceRowOf(2, 1080, 576), 2);
        QCOMPARE(sourceRowOf(3, 1080, 576), 3);
        QCOMPARE(sourceRowOf(2, 1080, 540), 4);
        auto source = makePicture(PixelPacking::yuv444p, 4, 1080, 0, 1);
        for (int line = 0; line < 1080; ++line)
            PictureFixture::writableLineOf(source.picture, 0, line)[0] = uchar(line);
        OwnedPicture dest = owned(PixelPacking::yuv444p, 4, 576);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        QCOMPARE(QVector<int>({lineOf(destPicture, 0, 0)[0], lineOf(destPicture, 0, 1)[0], lineOf(destPicture, 0, 2)[0],
                               lineOf(destPicture, 0, 3)[0]}),
                 QVector<int>({0, 1, 2, 3}));
    }

    // The broadcast reductions of a 1920-pixel line on flat pictures.
    void fixedRatios_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("expected");
        QTest::newRow("4:3") << PixelPacking::yuv422p << 1440 << 100 << 99;
        QTest::newRow("8:3") << PixelPacking::yuv422p << 720 << 90 << 89;
        QTest::newRow("8:3 4:2:0") << PixelPacking::yuv420p << 720 << 90 << 89;
        QTest::newRow("3:2") << PixelPacking::yuv422p << 1280 << 200 << 199;
    }
    void fixedRatios()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(int, width);
        QFETCH(int, level);
        QFETCH(int, expected);
        OwnedPicture source = owned(PixelPacking::yuv444p, 1920, 8);
        Picture sourcePicture = source.picture();
        fillPlanes(sourcePicture, level, 60, 200);
        OwnedPicture dest = owned(packing, width, 6);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, sourcePicture);
        for (int line = 0; line < 6; ++line)
            QCOMPARE(rowBytes(destPicture, 0, line, width), QByteArray(width, char(expected)));
        QCOMPARE(rowBytes(destPicture, 1, 0, width / 2), QByteArray(width / 2, char(60)));
        QCOMPARE(rowBytes(destPicture, 2, 0, width / 2), QByteArray(width / 2, char(200)));
    }

    // Bands give the same bytes as one band over all rows.
    void bandsMatchOneBand_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("destWidth");
        QTest::addColumn<int>("destHeight");
        QTest::addColumn<int>("layout");
        QTest::newRow("444 to 2048") << 1920 << 2048 << 37 << int(Media::ChromaLayout::Full);
        QTest::newRow("422 to 1440") << 1920 << 1440 << 33 << int(Media::ChromaLayout::Half);
        QTest::newRow("420 to 721") << 1001 << 721 << 35 << int(Media::ChromaLayout::HalfHalf);
    }
    void bandsMatchOneBand()
    {
        QFETCH(int, width);
        QFETCH(int, destWidth);
        QFETCH(int, destHeight);
        QFETCH(int, layout);
        const auto chroma = Media::ChromaLayout(layout);
        const auto source = makePicture(PixelPacking::yuv444p, width, 20, 0, 77);
        Media::TransferPlanarSrcParams src;
        src.size = FrameSize(width, 20);
        for (int p = 0; p < 3; ++p) {
            src.planes[p] = lineOf(source.picture, p, 0);
            src.strides[p] = width;
        }
        const int chromaWidth = chroma == Media::ChromaLayout::Full ? destWidth : destWidth / 2;
        const int chromaHeight = chroma == Media::ChromaLayout::HalfHalf ? destHeight / 2 : destHeight;
        QVector<QByteArray> threaded, single;
        for (QVector<QByteArray>* out : {&threaded, &single}) {
            for (int p = 0; p < 3; ++p)
                out->append(QByteArray((p == 0 ? destWidth * destHeight : chromaWidth * chromaHeight), 0));
        }
        auto params = [&](QVector<QByteArray>& planes) {
            Media::TransferPlanarDestParams dst;
            dst.size = FrameSize(destWidth, destHeight);
            for (int p = 0; p < 3; ++p) {
                dst.planes[p] = reinterpret_cast<uchar*>(planes[p].data());
                dst.strides[p] = p == 0 ? destWidth : chromaWidth;
            }
            return dst;
        };
        Media::scalePlanar8(src, params(threaded), chroma);
        const Media::Band all{0, destHeight};
        if (width == 1920 && destWidth == 1440)
            Media::scalePlanarFixedRatio(src, params(single), chroma, all);
        else
            Media::scalePlanarNearest<quint8>(src, params(single), chroma, all);
        QCOMPARE(threaded, single);
    }

    void tenBit()
    {
        // Source and destination windows of rows 1 to 3 in 5-row frames: the rows above and below
        // the destination's window are 10-bit black.
        const auto frame = makePicture(PixelPacking::yuv444p, 5, 5, 2, 3);
        const Picture source = frame.picture.withGeometry(Geometry(FrameSize(5, 5), 0, 5, 1, 4));
        OwnedPicture dest(PixelPacking::yuv444p10, Dominance::Progressive, 0, Geometry(FrameSize(5, 5), 0, 5, 1, 4),
                          ColorTable());
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source);
        QCOMPARE(int(wordAt(lineOf(destPicture, 0, 0))), 64);
        QCOMPARE(int(wordAt(lineOf(destPicture, 1, 4) + 8)), 512);
        for (int line = 1; line < 4; ++line) {
            for (int x = 0; x < 5; ++x)
                QCOMPARE(int(wordAt(lineOf(destPicture, 2, line) + 2 * x)), lineOf(source, 2, line)[x] * 4);
        }
        // 10-bit 4:4:4 scaled and decimated.
        const auto ten = makePicture(PixelPacking::yuv444p10, 9, 4, 4, 8);
        OwnedPicture small = owned(PixelPacking::yuv444p10, 4, 2);
        Picture smallPicture = small.picture();
        Media::scaleAndConvert(smallPicture, ten.picture);
        for (int j = 0; j < 4; ++j)
            QCOMPARE(wordAt(lineOf(smallPicture, 1, 1) + 2 * j),
                     wordAt(lineOf(ten.picture, 1, sourceRowOf(1, 4, 2)) + 2 * sourceColumnOf(j, 9, 4)));
        std::unique_ptr<Media::PictureConverter> slot;
        OwnedPicture halved = owned(PixelPacking::yuv444p10, 4, 2);
        Picture halvedPicture = halved.picture();
        Media::convertFromYuv444p10(halvedPicture, ten.picture, 1, slot);
        const uchar* row = lineOf(ten.picture, 0, 2);
        QCOMPARE(int(wordAt(lineOf(halvedPicture, 0, 1) + 2)),
                 ((wordAt(row + 4) & 0x3FF) + (wordAt(row + 6) & 0x3FF)) >> 1);
    }

    void eightBitDecimation_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("meanOf");
        QTest::newRow("by 2") << 1 << 2;
        QTest::newRow("by 4") << 2 << 4;
        QTest::newRow("by 8 takes the first 4") << 3 << 4;
    }
    void eightBitDecimation()
    {
        QFETCH(int, code);
        QFETCH(int, meanOf);
        const auto source = makePicture(PixelPacking::yuv444p, 64, 16, 0, 5);
        const int factor = 1 << code;
        OwnedPicture dest = owned(PixelPacking::yuv422p, 64 / factor, 16 / factor);
        Picture destPicture = dest.picture();
        std::unique_ptr<Media::PictureConverter> slot;
        Media::convertFromYuv444p(destPicture, source.picture, code, slot);
        for (int r = 0; r < 16 / factor; ++r) {
            const uchar* row = lineOf(source.picture, 0, factor * r);
            for (int j = 0; j < 64 / factor; ++j) {
                int sum = 0;
                for (int k = 0; k < meanOf; ++k)
                    sum += row[factor * j + k];
                QCOMPARE(int(lineOf(destPicture, 0, r)[j]), sum / meanOf);
            }
            for (int m = 0; m < 32 / factor; ++m)
                QCOMPARE(lineOf(destPicture, 1, r)[m], lineOf(source.picture, 1, factor * r)[2 * m * factor]);
        }
    }

    void uyvy422_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("destWidth");
        QTest::newRow("equal odd") << 7 << 7;
        QTest::newRow("scaled") << 13 << 6;
    }
    void uyvy422()
    {
        QFETCH(int, width);
        QFETCH(int, destWidth);
        const auto source = makePicture(PixelPacking::yuv444p, width, 3, 5, 15);
        OwnedPicture dest = owned(PixelPacking::uyvy422, destWidth, 3);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        for (int line = 0; line < 3; ++line) {
            const uchar* out = lineOf(destPicture, 0, line);
            for (int x = 0; x < destWidth; ++x) {
                const int column = sourceColumnOf(x, width, destWidth);
                const int even = sourceColumnOf(x - x % 2, width, destWidth);
                QCOMPARE(out[2 * x + 1], lineOf(source.picture, 0, line)[column]);
                QCOMPARE(out[2 * x - 2 * (x % 2)], lineOf(source.picture, 1, line)[even]);
            }
        }
    }

    void uyvy422HdKernel()
    {
        OwnedPicture source = owned(PixelPacking::yuv444p, 1920, 1080);
        Picture sourcePicture = source.picture();
        fillPlanes(sourcePicture, 100, 60, 200);
        OwnedPicture dest = owned(PixelPacking::uyvy422, 1440, 1080);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, sourcePicture);
        // Third parts of 100: 99 for every luma sample of the flat picture.
        QCOMPARE(rowBytes(destPicture, 0, 1079, 8).toHex(), QByteArray("3c63c8633c63c863"));
    }

    void rgb16Planes()
    {
        const auto source = makePicture(PixelPacking::yuv444p, 3, 2, 1, 17);
        OwnedPicture dest = owned(PixelPacking::rgb16p, 3, 2);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        const QVector<int> rgb = expectedRgb(lineOf(source.picture, 0, 1)[2], lineOf(source.picture, 1, 1)[2],
                                             lineOf(source.picture, 2, 1)[2]);
        for (int p = 0; p < 3; ++p)
            QCOMPARE(int(wordAt(lineOf(destPicture, p, 1) + 4)), rgb[p] << 8);
    }

    void bt2020_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<QVector<int>>("ycbcr");
        QTest::addColumn<int>("stored");
        QTest::newRow("12-bit black") << PixelPacking::rgb48_12 << QVector<int>{4096, 32768, 32768} << 0;
        QTest::newRow("12-bit white") << PixelPacking::rgb48_12 << QVector<int>{60160, 32768, 32768} << 65472;
        QTest::newRow("10-bit black") << PixelPacking::rgb48_10 << QVector<int>{4096, 32768, 32768} << 0;
        QTest::newRow("10-bit white") << PixelPacking::rgb48_10 << QVector<int>{60160, 32768, 32768} << (1022 << 6);
    }
    void bt2020()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(QVector<int>, ycbcr);
        QFETCH(int, stored);
        auto source = makePicture(PixelPacking::yuv444_12, 3, 2, 0);
        for (int line = 0; line < 2; ++line) {
            for (int x = 0; x < 3; ++x) {
                for (int k = 0; k < 3; ++k)
                    qToLittleEndian<quint16>(quint16(ycbcr[k]),
                                             PictureFixture::writableLineOf(source.picture, 0, line) + 6 * x + 2 * k);
            }
        }
        OwnedPicture dest = owned(packing, 3, 2);
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        QCOMPARE(destPicture.pixelPacking(), packing);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(int(wordAt(lineOf(destPicture, 0, 1) + 2 * k)), stored);
    }

    // 4:2:x into RGB in one pass, from a window of any column and width: every pixel as in the whole frame
    // converted and cropped afterwards. Chroma keeps its phase when the window starts inside a pair, and
    // takes its neighbours beyond the window's edges.
    void rgbWindowColumns_data() { addWindowRows({PixelPacking::yuv422p, PixelPacking::yuv420p}, {PixelPacking::rgb}); }
    void rgbWindowColumns()
    {
        QFETCH(PixelPacking, from);
        QFETCH(int, left);
        QFETCH(int, width);
        const auto source = makePicture(from, windowFrameWidth, windowFrameHeight, 3, 53);
        auto whole = makePicture(PixelPacking::rgb, windowFrameWidth, windowFrameHeight, 0, 1, 0x33);
        Media::scaleAndConvert(whole.picture, source.picture);
        const Picture window = source.picture.withGeometry(Geometry(
            FrameSize(windowFrameWidth, windowFrameHeight), left, left + width, windowTop, windowTop + windowHeight));
        auto dest = makePicture(PixelPacking::rgb, width, windowHeight, 2, 1, 0x33);
        Media::scaleAndConvert(dest.picture, window);
        for (int line = 0; line < windowHeight; ++line) {
            for (int x = 0; x < width; ++x) {
                const QByteArray got = rowBytes(dest.picture, 0, line, 3 * width).mid(3 * x, 3);
                const QByteArray wanted
                    = rowBytes(whole.picture, 0, windowTop + line, 3 * windowFrameWidth).mid(3 * (left + x), 3);
                if (got != wanted)
                    QFAIL(qPrintable(pixelMismatch(x, line, got, wanted)));
            }
        }
        // Nothing past the window's pixels is written.
        QCOMPARE(rowBytes(dest.picture, 0, 0, 3 * width + 2).right(2), QByteArray(2, '\x33'));
    }

    // 4:2:x into B G R A for a display that draws it as it is: every pixel of any window (columns from
    // 0 to 3, odd and even widths, padded lines) is the studio-range conversion of its own luma and of
    // the chroma sample covering it, repeated; nothing past the window is written.
    void bgraWindowColumns_data()
    {
        addWindowRows({PixelPacking::yuv422p, PixelPacking::yuv420p}, {PixelPacking::bgra});
    }
    void bgraWindowColumns()
    {
        QFETCH(PixelPacking, from);
        QFETCH(int, left);
        QFETCH(int, width);
        const auto source = makePicture(from, windowFrameWidth, windowFrameHeight, 3, 61);
        const Picture window = source.picture.withGeometry(Geometry(
            FrameSize(windowFrameWidth, windowFrameHeight), left, left + width, windowTop, windowTop + windowHeight));
        auto dest = makePicture(PixelPacking::bgra, width, windowHeight, 8, 1, 0x33);
        QVERIFY(Media::convertYuv42xToBgra(dest.picture, window));
        const int shiftY = from == PixelPacking::yuv420p ? 1 : 0;
        const QString mismatch = bgraWindowMismatch(dest.picture, left, width, [&](int row, int column) {
            return QVector<int>{lineOf(source.picture, 0, row)[column],
                                lineOf(source.picture, 1, row >> shiftY)[column / 2],
                                lineOf(source.picture, 2, row >> shiftY)[column / 2]};
        });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The 4:2:2 pictures decoders hand out (10-bit planes, packed pairs, v210) into B G R A: every pixel of
    // any window, in frames of odd widths, widths that are no multiple of 6, one pixel, is the conversion of
    // its own samples as the 4:4:4 conversion of the whole frame gives them (10 bits cut to 8, an odd last
    // pixel with the chroma of its pair); nothing past the window is written.
    void bgraFromDecoderPackings_data()
    {
        QTest::addColumn<PixelPacking>("from");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        for (const PixelPacking packing :
             {PixelPacking::yuv422p10, PixelPacking::yuv422, PixelPacking::uyvy422, PixelPacking::uyvy10}) {
            const auto add = [packing](int frameWidth, int left, int width) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 wide frame, from %3, %4 wide")
                                             .arg(Media::pixelPackingName(packing))
                                             .arg(frameWidth)
                                             .arg(left)
                                             .arg(width)))
                    << packing << frameWidth << left << width;
            };
            for (int left = 0; left < 4; ++left) {
                for (int width : {13, 14, 16, windowFrameWidth - left})
                    add(windowFrameWidth, left, width);
            }
            for (int frameWidth : {1, 2, 7, 38})
                add(frameWidth, 0, frameWidth);
        }
    }
    void bgraFromDecoderPackings()
    {
        QFETCH(PixelPacking, from);
        QFETCH(int, frameWidth);
        QFETCH(int, left);
        QFETCH(int, width);
        const auto source = makePicture(from, frameWidth, windowFrameHeight, 5, 67 + frameWidth);
        auto planar = makePicture(PixelPacking::yuv444p, frameWidth, windowFrameHeight, 0);
        if (from == PixelPacking::yuv422p10 && frameWidth == 1) {
            // Planes of one pixel hold no chroma sample, which the 4:4:4 conversion refuses: neutral chroma.
            for (int row = 0; row < windowFrameHeight; ++row) {
                PictureFixture::writableLineOf(planar.picture, 0, row)[0]
                    = uchar(wordAt(lineOf(source.picture, 0, row)) >> 2);
                PictureFixture::writableLineOf(planar.picture, 1, row)[0] = 128;
                PictureFixture::writableLineOf(planar.picture, 2, row)[0] = 128;
            }
        } else {
            Media::convertTo444P(planar.picture, source.picture, true);
        }
        const Picture window = source.picture.withGeometry(Geometry(FrameSize(frameWidth, windowFrameHeight), left,
                                                                    left + width, windowTop, windowTop + windowHeight));
        auto dest = makePicture(PixelPacking::bgra, width, windowHeight, 8, 1, 0x33);
        QVERIFY(Media::convertYuv42xToBgra(dest.picture, window));
        const QString mismatch = bgraWindowMismatch(dest.picture, left, width, [&](int row, int column) {
            return QVector<int>{lineOf(planar.picture, 0, row)[column], lineOf(planar.picture, 1, row)[column],
                                lineOf(planar.picture, 2, row)[column]};
        });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Scaled, as the display converts pictures at the size it draws them: byte for byte what the 8-bit
    // planes holding the same samples give, halved or not, from windows on even and odd columns.
    void bgraScaledFromDecoderPackings_data()
    {
        QTest::addColumn<PixelPacking>("from");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("destination");
        for (const PixelPacking packing :
             {PixelPacking::yuv422p10, PixelPacking::yuv422, PixelPacking::uyvy422, PixelPacking::uyvy10}) {
            for (const ScaledCase& c : scaledCases)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(Media::pixelPackingName(packing), c.name)))
                    << packing << c.window << c.destination;
        }
    }
    void bgraScaledFromDecoderPackings()
    {
        QFETCH(PixelPacking, from);
        QFETCH(QRect, window);
        QFETCH(QSize, destination);
        const int frameWidth = window.right() + 3;
        const int frameHeight = window.bottom() + 2;
        const auto source = makePicture(from, frameWidth, frameHeight, 5, 71);
        // The same samples as 8-bit 4:2:2 planes: the 4:4:4 conversion's chroma of each pair's first pixel.
        auto planar = makePicture(PixelPacking::yuv444p, frameWidth, frameHeight, 0);
        Media::convertTo444P(planar.picture, source.picture, true);
        auto eightBit = makePicture(PixelPacking::yuv422p, frameWidth, frameHeight, 3);
        for (int line = 0; line < frameHeight; ++line) {
            std::memcpy(PictureFixture::writableLineOf(eightBit.picture, 0, line), lineOf(planar.picture, 0, line),
                        size_t(frameWidth));
            for (int p = 1; p < 3; ++p) {
                for (int j = 0; j < frameWidth / 2; ++j)
                    PictureFixture::writableLineOf(eightBit.picture, p, line)[j]
                        = lineOf(planar.picture, p, line)[2 * j];
            }
        }
        const Geometry geometry(FrameSize(frameWidth, frameHeight), window.left(), window.right() + 1, window.top(),
                                window.bottom() + 1);
        auto wanted = makePicture(PixelPacking::bgra, destination.width(), destination.height(), 8, 1, 0x33);
        auto got = makePicture(PixelPacking::bgra, destination.width(), destination.height(), 8, 1, 0x33);
        Media::BgraBilinearScaler scaler;
        QVERIFY(Media::convertYuv42xToBgraScaled(wanted.picture, eightBit.picture.withGeometry(geometry), scaler));
        QVERIFY(Media::convertYuv42xToBgraScaled(got.picture, source.picture.withGeometry(geometry), scaler));
        QCOMPARE(planeBytes(got.picture), planeBytes(wanted.picture));
    }

    // What the BGRA conversion cannot do it refuses, with a warning, writing nothing.
    void bgraRefusals_data()
    {
        QTest::addColumn<PixelPacking>("from");
        QTest::addColumn<PixelPacking>("to");
        QTest::addColumn<QSize>("destination");
        QTest::addColumn<QString>("warning");
        QTest::newRow("4:4:4 source") << PixelPacking::yuv444p << PixelPacking::bgra << QSize(16, 4)
                                      << QStringLiteral("can't convert yuv444p to bgra");
        QTest::newRow("rgb destination") << PixelPacking::yuv422p << PixelPacking::rgb << QSize(16, 4)
                                         << QStringLiteral("can't convert yuv422p to rgb");
        QTest::newRow("another size") << PixelPacking::yuv422p << PixelPacking::bgra << QSize(14, 4)
                                      << QStringLiteral("can't take");
    }
    void bgraRefusals()
    {
        QFETCH(PixelPacking, from);
        QFETCH(PixelPacking, to);
        QFETCH(QSize, destination);
        QFETCH(QString, warning);
        const auto source = makePicture(from, 16, 4, 0, 5);
        auto dest = makePicture(to, destination.width(), destination.height(), 0, 1, 0x33);
        const QByteArray before = planeBytes(dest.picture);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(!Media::convertYuv42xToBgra(dest.picture, source.picture));
        QCOMPARE(planeBytes(dest.picture), before);
    }

    // 4:2:x into B G R A at a smaller size, as a display draws a picture: within two and a half levels of the
    // picture of the window's own size (convertYuv42xToBgra) taken down to it, where the destination is
    // at most half as wide as the window (and the window starts on a column pair) by the mean of each
    // column pair first, then bilinearly as a texture's linear filtering takes it. The samples keep
    // every pixel inside RGB's range, where the mean of two colours and the colour of the mean of their
    // samples agree, but for rounding: each conversion truncates, and the blend's weights are 256ths
    // (BgraBilinearScaler's level and a half). Padding past each destination line is not written.
    void bgraScaled_data()
    {
        QTest::addColumn<PixelPacking>("from");
        QTest::addColumn<Media::YcbcrRange>("range");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("destination");
        for (const PixelPacking packing : {PixelPacking::yuv420p, PixelPacking::yuv422p}) {
            for (const Media::YcbcrRange range : {Media::YcbcrRange::Studio, Media::YcbcrRange::Full}) {
                for (const ScaledCase& c : scaledCases) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3")
                                                 .arg(Media::pixelPackingName(packing),
                                                      range == Media::YcbcrRange::Full ? QStringLiteral("full range")
                                                                                       : QStringLiteral("studio"),
                                                      QLatin1String(c.name))))
                        << packing << range << c.window << c.destination;
                }
            }
        }
    }
    void bgraScaled()
    {
        QFETCH(PixelPacking, from);
        QFETCH(Media::YcbcrRange, range);
        QFETCH(QRect, window);
        QFETCH(QSize, destination);
        const int frameWidth = window.right() + 3;
        const int frameHeight = window.bottom() + 2;
        auto source = makePicture(from, frameWidth, frameHeight, 5, 7);
        // Luma 48-200 and chroma within 16 of neutral: every colour inside RGB's range.
        std::mt19937 generator{quint32(window.width() * 131 + destination.width())};
        for (int p = 0; p < 3; ++p) {
            Mem::Section section = source.picture.plane(p).section();
            for (qint64 i = 0; i < section.length(); ++i)
                section.data()[i] = uchar(p == 0 ? 48 + int(generator() % 153) : 112 + int(generator() % 33));
        }
        source.picture.setYcbcrRange(range);
        Picture windowed = source.picture.withGeometry(Geometry(FrameSize(frameWidth, frameHeight), window.left(),
                                                                window.right() + 1, window.top(), window.bottom() + 1));
        windowed.setYcbcrRange(range);
        auto whole = makePicture(PixelPacking::bgra, window.width(), window.height(), 0);
        QVERIFY(Media::convertYuv42xToBgra(whole.picture, windowed));
        auto dest = makePicture(PixelPacking::bgra, destination.width(), destination.height(), 8, 1, 0x33);
        Media::BgraBilinearScaler scaler;
        // Twice: the second with the scaler's tables kept from the first.
        for (int pass = 0; pass < 2; ++pass)
            QVERIFY(Media::convertYuv42xToBgraScaled(dest.picture, windowed, scaler));
        // The reference: the whole picture's pixels, column pairs averaged where halved, then blended.
        const bool halved
            = window.left() % 2 == 0 && window.width() % 2 == 0 && 2 * destination.width() <= window.width();
        const int columns = halved ? window.width() / 2 : window.width();
        const auto reference = [&](int column, int line, int channel) {
            const uchar* row = lineOf(whole.picture, 0, line);
            return halved ? (row[8 * column + channel] + row[8 * column + 4 + channel]) / 2.0
                          : double(row[4 * column + channel]);
        };
        const auto tap = [](int i, int from, int to, int& first, double& weight) {
            const double at = qBound(0.0, (i + 0.5) * from / to - 0.5, from - 1.0);
            first = qMin(int(at), from - 1);
            weight = at - first;
        };
        double worst = 0;
        QString where;
        for (int line = 0; line < destination.height(); ++line) {
            int top = 0;
            double down = 0;
            tap(line, window.height(), destination.height(), top, down);
            const int bottom = qMin(top + 1, window.height() - 1);
            const QByteArray got = rowBytes(dest.picture, 0, line, 4 * destination.width() + 8);
            for (int x = 0; x < destination.width(); ++x) {
                int left = 0;
                double across = 0;
                tap(x, columns, destination.width(), left, across);
                const int right = qMin(left + 1, columns - 1);
                for (int channel = 0; channel < 4; ++channel) {
                    const double wanted = (1 - down)
                            * ((1 - across) * reference(left, top, channel) + across * reference(right, top, channel))
                        + down
                            * ((1 - across) * reference(left, bottom, channel)
                               + across * reference(right, bottom, channel));
                    const double off = qAbs(uchar(got[4 * x + channel]) - wanted);
                    if (off > worst) {
                        worst = off;
                        where = QStringLiteral("%1 off at %2,%3 channel %4").arg(off).arg(x).arg(line).arg(channel);
                    }
                }
            }
            QCOMPARE(got.right(8), QByteArray(8, '\x33'));
        }
        QVERIFY2(worst <= 2.5, qPrintable(where));
    }

    // What the scaled conversion cannot do it refuses, with a warning: a larger destination, or packings
    // the plain conversion refuses.
    void bgraScaledRefusals_data()
    {
        QTest::addColumn<PixelPacking>("from");
        QTest::addColumn<QSize>("destination");
        QTest::addColumn<QString>("warning");
        QTest::newRow("wider") << PixelPacking::yuv420p << QSize(18, 4) << QStringLiteral("can't take");
        QTest::newRow("taller") << PixelPacking::yuv422p << QSize(8, 5) << QStringLiteral("can't take");
        QTest::newRow("4:4:4 source") << PixelPacking::yuv444p << QSize(8, 4)
                                      << QStringLiteral("can't convert yuv444p to bgra");
    }
    void bgraScaledRefusals()
    {
        QFETCH(PixelPacking, from);
        QFETCH(QSize, destination);
        QFETCH(QString, warning);
        const auto source = makePicture(from, 16, 4, 0, 5);
        auto dest = makePicture(PixelPacking::bgra, destination.width(), destination.height(), 0, 1, 0x33);
        const QByteArray before = planeBytes(dest.picture);
        Media::BgraBilinearScaler scaler;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(!Media::convertYuv42xToBgraScaled(dest.picture, source.picture, scaler));
        QCOMPARE(planeBytes(dest.picture), before);
    }

    // Out of 4:4:4 into each packing, from a window of any column and width: the result of converting
    // the window's pixels alone (for 4:4:4 and RGB destinations, the whole frame converted and cropped).
    void windowColumns_data()
    {
        addWindowRows({PixelPacking::yuv444p},
                      {PixelPacking::yuv420p, PixelPacking::yuv422p, PixelPacking::yuv444p, PixelPacking::yuv422,
                       PixelPacking::yuvmatrox422_10, PixelPacking::yuv444p10, PixelPacking::rgb,
                       PixelPacking::rgb_studio, PixelPacking::uyvy422, PixelPacking::uyvy10, PixelPacking::argb16,
                       PixelPacking::rgb16p},
                      true);
        addWindowRows({PixelPacking::yuv444p10}, {PixelPacking::yuv444p10, PixelPacking::yuv444p, PixelPacking::uyvy10},
                      true);
    }
    void windowColumns()
    {
        QFETCH(PixelPacking, from);
        QFETCH(PixelPacking, to);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(bool, separate);
        const int sampleBytes = from == PixelPacking::yuv444p10 ? 2 : 1;
        // Planes in one block, one after another, or each in its own block: the converter route must
        // find every plane of a window narrower than its frame at the plane's own memory.
        OwnedPicture frame = owned(from, windowFrameWidth, windowFrameHeight);
        std::mt19937 random(59);
        for (int i = 0; i < frame.block()->size(); ++i)
            frame.block()->data()[i] = uchar(random());
        const auto apart = makePicture(from, windowFrameWidth, windowFrameHeight, 6, 59);
        const Picture source = separate ? apart.picture : frame.picture();
        auto alone = makePicture(from, width, windowHeight, 0, 1);
        for (int p = 0; p < 3; ++p) {
            for (int line = 0; line < windowHeight; ++line)
                std::memcpy(PictureFixture::writableLineOf(alone.picture, p, line),
                            lineOf(source, p, windowTop + line) + sampleBytes * left, size_t(sampleBytes * width));
        }
        auto wanted = makePicture(to, width, windowHeight, 0, 1, 0x33);
        Media::scaleAndConvert(wanted.picture, alone.picture);
        QVERIFY(planeBytes(wanted.picture) != planeBytes(makePicture(to, width, windowHeight, 0, 1, 0x33).picture));

        const Picture window = source.withGeometry(Geometry(FrameSize(windowFrameWidth, windowFrameHeight), left,
                                                            left + width, windowTop, windowTop + windowHeight));
        auto got = makePicture(to, width, windowHeight, 0, 1, 0x33);
        Media::scaleAndConvert(got.picture, window);
        QCOMPARE(planeBytes(got.picture).toHex(' '), planeBytes(wanted.picture).toHex(' '));
    }

    // A destination window 2 lines down gets 2 black lines first (zero bytes for RGB).
    void topLines()
    {
        const auto source = makePicture(PixelPacking::yuv444p, 4, 2, 0, 3);
        auto dest = makePicture(PixelPacking::rgb, 4, 4, 0, 1, 0xEE);
        Picture window(PixelPacking::rgb, Dominance::Progressive, 0, Geometry(FrameSize(4, 4), 0, 4, 2, 4),
                       dest.picture.plane(0).section(), 12, ColorTable());
        Media::scaleAndConvert(window, source.picture);
        QCOMPARE(rowBytes(dest.picture, 0, 1, 12), QByteArray(12, 0));
        QVERIFY(rowBytes(dest.picture, 0, 2, 12) != QByteArray(12, char(0xEE)));
    }

    void refusals()
    {
        const auto source = makePicture(PixelPacking::yuv444p, 4, 2, 0);
        OwnedPicture dest = owned(PixelPacking::bgra, 4, 2);
        Picture destPicture = dest.picture();
        QTest::ignoreMessage(QtWarningMsg, "Unsupported conversion to bgra");
        Media::scaleAndConvert(destPicture, source.picture);
        // A packing a file may name but nothing converts from: refused, not fatal.
        const auto bayerLike = makePicture(PixelPacking::rgb, 4, 2, 0);
        QTest::ignoreMessage(QtWarningMsg, "can't convert from rgb");
        Media::scaleAndConvert(destPicture, bayerLike.picture);
        // 12-bit 4:2:2 to anything else does nothing, silently.
        const auto twelve = makePicture(PixelPacking::yuv422_12, 4, 2, 0);
        Media::scaleAndConvert(destPicture, twelve.picture);
    }
};

RIZIVE_TEST(ConvertFrom444Test)
#include "ConvertFrom444Test.moc"
