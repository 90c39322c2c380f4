/*
 * Converts small generated pictures to planar 4:4:4 YCbCr and checks the result sample by sample.
 * The usual path is a source from makePicture, a destination from yuv444, then convertFrom or
 * convertVisibleFrom, with expected values worked out from the source bytes. The RGB matrix is
 * checked three ways: against ycbcrOf, against libswscale within a tolerance, and against fixed
 * colours. Chroma up-sampling, field line order and display windows have tests of their own. No
 * state is shared between tests, and an expected warning has to be announced before the call that
 * logs it.
 */
#include "PictureFixture.h"
#include "SwscaleReference.h"
#include "media/convert/PictureConversion.h"
#include "media/picture/OwnedPicture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtTest/QTest>

#include <cstring>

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

// Integer matrix in steps of 1/1024, with the offsets 16 and 128 added after the division. The
// weights of each chroma row add up to zero, so a grey gives exactly 128. Red's Cb shows why the
// division must floor: -152 * 255 = -38760, and / 1024 that is -37.85, floored to -38 and so 90;
// rounding toward zero would give 91.
QVector<int> ycbcrOf(int r, int g, int b)
{
    return {floorDiv(263 * r + 516 * g + 100 * b, 1024) + 16, floorDiv(450 * b - 152 * r - 298 * g, 1024) + 128,
            floorDiv(450 * r - 377 * g - 73 * b, 1024) + 128};
}

// R, G, B of pixel x of a line of a packed RGB packing, read from the layout the packing names.
QVector<int> rgbOf(PixelPacking packing, const uchar* line, int x)
{
    // Samples wider than eight bits are cut down here, because ycbcrOf works on 0 to 255.
    switch (packing) {
    case PixelPacking::rgb:
        return {line[3 * x], line[3 * x + 1], line[3 * x + 2]};
    case PixelPacking::bgr:
        return {line[3 * x + 2], line[3 * x + 1], line[3 * x]};
    case PixelPacking::rgba:
        return {line[4 * x], line[4 * x + 1], line[4 * x + 2]};
    case PixelPacking::argb:
        return {line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]};
    case PixelPacking::bgra:
        return {line[4 * x + 2], line[4 * x + 1], line[4 * x]};
    // Three 16-bit words per pixel, of which the upper eight bits count: 0xABCD gives 0xAB.
    case PixelPacking::rgb16:
    case PixelPacking::rgb48_12:
        return {wordAt(line + 6 * x) >> 8, wordAt(line + 6 * x + 2) >> 8, wordAt(line + 6 * x + 4) >> 8};
    case PixelPacking::rgbaja10: {
        // Joined most significant byte first: red in bits 22 to 31, green in 12 to 21, blue in 2
        // to 11. The cast on the first byte matters, since as an int a value of 128 or more
        // shifted by 24 would run into the sign bit.
        const quint32 v = quint32(line[4 * x]) << 24 | line[4 * x + 1] << 16 | line[4 * x + 2] << 8 | line[4 * x + 3];
        return {int(v >> 22) >> 2, int((v >> 12) & 0x3FF) >> 2, int((v >> 2) & 0x3FF) >> 2};
    }
    case PixelPacking::rgb555le: {
        // Five-bit samples are multiplied by 8 without filling the low bits, so full intensity is
        // 31 * 8 = 248 and not 255.
        const int v = wordAt(line + 2 * x);
        return {(v >> 10 & 31) * 8, (v >> 5 & 31) * 8, (v & 31) * 8};
    }
    // Callers index [0] to [2] without looking at the size, so a packing needs a case here before
    // it gets a row in the RGB tests.
    default:
        return {};
    }
}

// Progressive eight-bit destination. The stored field order stays 0 except in lineSwap, which
// needs it to differ from that of its source.
OwnedPicture yuv444(int width, int height, int physicalDominance = 0)
{
    return OwnedPicture(PixelPacking::yuv444p, Dominance::Progressive, physicalDominance, Geometry(width, height),
                        ColorTable());
}

// Reads one byte per sample at the same x in the three planes, so it suits yuv444p only; the
// ten-bit destination in tenBitPlanes is read with wordAt instead.
QVector<int> pixelOf(const Picture& picture, int x, int line)
{
    return {lineOf(picture, 0, line)[x], lineOf(picture, 1, line)[x], lineOf(picture, 2, line)[x]};
}

// Covers just the packings that rgbLikeSwscale_data lists; a new row there needs a case here, or
// swscale is handed AV_PIX_FMT_NONE.
AVPixelFormat avFormatOf(PixelPacking packing)
{
    switch (packing) {
    case PixelPacking::rgb:
        return AV_PIX_FMT_RGB24;
    case PixelPacking::bgr:
        return AV_PIX_FMT_BGR24;
    case PixelPacking::rgba:
        return AV_PIX_FMT_RGBA;
    case PixelPacking::argb:
        return AV_PIX_FMT_ARGB;
    case PixelPacking::bgra:
        return AV_PIX_FMT_BGRA;
    default:
        return AV_PIX_FMT_NONE;
    }
}

} // namespace

// QtTest runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its table. QFETCH finds a column by name and needs exactly the type given to addColumn,
// so the two have to be changed together.
class ConvertTo444Test : public QObject
{
    Q_OBJECT

private slots:
    // Odd sizes and lines wider than their pixels, against the matrix computed here.
    void rgbSources_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        // The enum value in the row name keeps rows apart even where two packings share a name.
        for (PixelPacking packing :
             {PixelPacking::rgb, PixelPacking::bgr, PixelPacking::rgba, PixelPacking::argb, PixelPacking::bgra,
              PixelPacking::rgb16, PixelPacking::rgb48_12, PixelPacking::rgbaja10, PixelPacking::rgb555le})
            QTest::newRow(qPrintable(Media::pixelPackingName(packing) + QString::number(int(packing)))) << packing;
    }
    // Demands an exact match for each pixel, so the converter has to floor just as ycbcrOf does; a
    // difference of one already fails.
    void rgbSources()
    {
        QFETCH(PixelPacking, packing);
        const auto source = makePicture(packing, 7, 5, 5, 11);
        // picture is taken from dest, so dest stays a named variable that lives until the last
        // comparison.
        const OwnedPicture dest = yuv444(7, 5);
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        for (int line = 0; line < 5; ++line) {
            for (int x = 0; x < 7; ++x) {
                const QVector<int> rgb = rgbOf(packing, lineOf(source.picture, 0, line), x);
                QCOMPARE(pixelOf(picture, x, line), ycbcrOf(rgb[0], rgb[1], rgb[2]));
            }
        }
    }

    // The same against libswscale's BT.601 studio-range matrix, which rounds where ours truncates:
    // within 2.
    void rgbLikeSwscale_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        for (PixelPacking packing :
             {PixelPacking::rgb, PixelPacking::bgr, PixelPacking::rgba, PixelPacking::argb, PixelPacking::bgra})
            QTest::newRow(qPrintable(Media::pixelPackingName(packing))) << packing;
    }
    // An independent check of the matrix: rgbSources would not notice a wrong weight that stood
    // both in the converter and in ycbcrOf. Source and reference have the same size, so swscale
    // converts colours and has nothing to scale.
    void rgbLikeSwscale()
    {
        QFETCH(PixelPacking, packing);
        const auto source = makePicture(packing, 33, 9, 7, 12);
        const OwnedPicture dest = yuv444(33, 9);
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        // Packed RGB fills one plane and the other entries become null and zero. The stride has to
        // be the full line length including padding, or each line after the first would be read
        // from the wrong place.
        const uchar* planes[4] = {lineOf(source.picture, 0, 0)};
        const int strides[4] = {source.picture.plane(0).fullBytesPerLine()};
        const auto reference = SwscaleReference::convert(avFormatOf(packing), planes, strides, 33, 9,
                                                         AV_PIX_FMT_YUV444P, 33, 9, SWS_POINT | SWS_ACCURATE_RND);
        QCOMPARE(reference.planes.size(), 3);
        int worst = 0;
        for (int p = 0; p < 3; ++p) {
            for (int line = 0; line < 9; ++line) {
                for (int x = 0; x < 33; ++x)
                    worst
                        = qMax(worst, qAbs(lineOf(picture, p, line)[x] - uchar(reference.planes[p].at(line * 33 + x))));
            }
        }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    void knownColours_data()
    {
        QTest::addColumn<QByteArray>("rgb");
        QTest::addColumn<QVector<int>>("ycbcr");
        // White gives 234 and not the nominal 235 because the luma is floored: (263 + 516 + 100) *
        // 255 = 224145, / 1024 = 218.9, so 218 + 16.
        QTest::newRow("white") << QByteArray::fromHex("ffffff") << QVector<int>{234, 128, 128};
        QTest::newRow("black") << QByteArray::fromHex("000000") << QVector<int>{16, 128, 128};
        QTest::newRow("red") << QByteArray::fromHex("ff0000") << QVector<int>{81, 90, 240};
        // Blue's Cr is another floored negative: -73 * 255 = -18615, / 1024 = -18.2, so -19 + 128
        // = 109.
        QTest::newRow("blue") << QByteArray::fromHex("0000ff") << QVector<int>{40, 240, 109};
    }
    void knownColours()
    {
        QFETCH(QByteArray, rgb);
        QFETCH(QVector<int>, ycbcr);
        auto source = makePicture(PixelPacking::rgb, 1, 1, 0);
        // Overwrites the generated bytes of the single pixel; exactly three are copied, as the
        // picture has no more pixels and was made with no extra line bytes.
        std::memcpy(PictureFixture::writableLineOf(source.picture, 0, 0), rgb.constData(), 3);
        const OwnedPicture dest = yuv444(1, 1);
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        QCOMPARE(pixelOf(picture, 0, 0), ycbcr);
    }

    // Packed 4:2:2 sources: each pair's chroma on both its pixels; an odd last pixel keeps its luma.
    void pairSources_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<QVector<int>>("places"); // Y0 Cb Y1 Cr byte places in a group
        QTest::addColumn<int>("groupBytes");
        QTest::newRow("yuv422") << PixelPacking::yuv422 << QVector<int>{0, 1, 2, 3} << 4;
        QTest::newRow("uyvy422") << PixelPacking::uyvy422 << QVector<int>{1, 0, 3, 2} << 4;
        // Each sample takes two bytes here and the second one holds the upper bits, so the
        // eight-bit result is the odd byte of each.
        QTest::newRow("yuv422_12") << PixelPacking::yuv422_12 << QVector<int>{1, 3, 5, 7} << 8;
    }
    void pairSources()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(QVector<int>, places);
        QFETCH(int, groupBytes);
        const auto source = makePicture(packing, 6, 3, 4, 21);
        const OwnedPicture dest = yuv444(6, 3);
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        for (int line = 0; line < 3; ++line) {
            const uchar* in = lineOf(source.picture, 0, line);
            for (int x = 0; x < 6; ++x) {
                // Pixels 2k and 2k + 1 share group k. For x = 3 in yuv422 the group starts at byte
                // 4, the luma is its place 2 (byte 6) and the chroma comes from bytes 5 and 7.
                const uchar* group = in + groupBytes * (x / 2);
                QCOMPARE(pixelOf(picture, x, line),
                         (QVector<int>{group[places[x % 2 == 0 ? 0 : 2]], group[places[1]], group[places[3]]}));
            }
        }
    }

    // Planar sources, chroma up-sampled as the rows give it.
    void chromaUpsampling_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<QByteArray>("chroma");
        QTest::addColumn<QVector<int>>("expected");
        // The samples 10, 20, 30, 40 sit on the even pixels and an odd pixel gets the mean of its
        // neighbours, as 15 between 10 and 20. The last pixel has no sample to its right and
        // repeats 40.
        QTest::newRow("4:2:2 interpolates")
            << PixelPacking::yuv422p << QByteArray::fromHex("0a141e28") << QVector<int>{10, 15, 20, 25, 30, 35, 40, 40};
        // One sample serves four pixels, so the step from 0 to 100 is walked in quarters: 0, 25,
        // 50, 75. The last group has no right neighbour and stays at 100.
        QTest::newRow("4:1:1 interpolates")
            << PixelPacking::yuv411p << QByteArray::fromHex("0064") << QVector<int>{0, 25, 50, 75, 100, 100, 100, 100};
        QTest::newRow("4:2:0 repeats") << PixelPacking::yuv420p << QByteArray::fromHex("0a141e28")
                                       << QVector<int>{10, 10, 20, 20, 30, 30, 40, 40};
    }
    void chromaUpsampling()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(QByteArray, chroma);
        QFETCH(QVector<int>, expected);
        auto source = makePicture(packing, 8, 2, 3, 5);
        // The same bytes go into Cb and Cr, so one expected row serves both planes. The byte count
        // equals the chroma width of the packing: 4 for 4:2:2 and 4:2:0, 2 for 4:1:1.
        for (int p = 1; p < 3; ++p)
            std::memcpy(PictureFixture::writableLineOf(source.picture, p, 0), chroma.constData(),
                        size_t(chroma.size()));
        if (packing != PixelPacking::yuv420p) {
            for (int p = 1; p < 3; ++p)
                std::memcpy(PictureFixture::writableLineOf(source.picture, p, 1), chroma.constData(),
                            size_t(chroma.size()));
        }
        const OwnedPicture dest = yuv444(8, 2);
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        for (int line = 0; line < 2; ++line) {
            // Luma is already at full size and has to come through unchanged, whatever happens to
            // the chroma.
            QCOMPARE(QByteArray((const char*)lineOf(picture, 0, line), 8),
                     QByteArray((const char*)lineOf(source.picture, 0, line), 8));
            for (int p = 1; p < 3; ++p) {
                QVector<int> got;
                for (int x = 0; x < 8; ++x)
                    got.append(lineOf(picture, p, line)[x]);
                QCOMPARE(got, expected);
            }
        }
    }

    // Odd 4:2:0 sizes: the last line takes the chroma line above it, inside the plane.
    void oddChroma()
    {
        const auto source = makePicture(PixelPacking::yuv420p, 7, 5, 2, 6);
        const OwnedPicture dest = yuv444(7, 5);
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        for (int line = 0; line < 5; ++line) {
            const uchar* cb = lineOf(source.picture, 1, qMin(line / 2, 1));
            // Stops before column 6, the odd last one; its chroma isn't compared.
            for (int x = 0; x < 6; ++x)
                QCOMPARE(int(lineOf(picture, 1, line)[x]), int(cb[x / 2]));
        }
    }

    void tenBitPlanes()
    {
        const auto source = makePicture(PixelPacking::yuv422p10, 5, 3, 6, 14);
        // Converted twice from one source: to ten bits, where samples must keep their value, and
        // to eight bits, where they lose the lowest two.
        const OwnedPicture dest(PixelPacking::yuv444p10, Dominance::Progressive, 0, Geometry(5, 3), ColorTable());
        Picture picture = dest.picture();
        picture.convertFrom(source.picture);
        const OwnedPicture eight = yuv444(5, 3);
        Picture eightPicture = eight.picture();
        eightPicture.convertFrom(source.picture);
        for (int line = 0; line < 3; ++line) {
            for (int x = 0; x < 5; ++x) {
                // Two chroma samples serve the five pixels, so pixel 4, which would ask for sample
                // 2, takes sample 1. Ten-bit chroma is repeated over the pair, not interpolated as
                // in the eight-bit 4:2:2 planes.
                const int pair = qMin(x / 2, 1);
                const int y = wordAt(lineOf(source.picture, 0, line) + 2 * x);
                const int cb = wordAt(lineOf(source.picture, 1, line) + 2 * pair);
                QCOMPARE(int(wordAt(lineOf(picture, 0, line) + 2 * x)), y);
                QCOMPARE(int(wordAt(lineOf(picture, 1, line) + 2 * x)), cb);
                // Dropping two bits maps 1023 to 255 and 512 to 128.
                QCOMPARE(int(lineOf(eightPicture, 0, line)[x]), (y >> 2) & 255);
                // The odd last pixel is left out for eight-bit chroma.
                if (x < 4)
                    QCOMPARE(int(lineOf(eightPicture, 1, line)[x]), (cb >> 2) & 255);
            }
        }
    }

    void palettesAndMono()
    {
        auto mono = makePicture(PixelPacking::mono, 8, 1, 0, 1, 0x80);
        const OwnedPicture monoDest = yuv444(8, 1);
        Picture monoPicture = monoDest.picture();
        monoPicture.convertFrom(mono.picture);
        // 0x10 is black's 16 and 0xea is white's 234, the same levels the RGB matrix gives for
        // these colours.
        QCOMPARE(QByteArray((const char*)lineOf(monoPicture, 0, 0), 8).toHex(), QByteArray("10eaeaeaeaeaeaea"));

        const ColorTable table = ColorTable::forDepth(2);
        auto pal = makePicture(PixelPacking::rgbpal8, 2, 1, 0, 1, 1, Dominance::Progressive, 0, table);
        PictureFixture::writableLineOf(pal.picture, 0, 0)[1] = 4; // one past the last entry
        const OwnedPicture palDest = yuv444(2, 1);
        Picture palPicture = palDest.picture();
        // Each ignoreMessage takes a single message, and one that never arrives fails the test, so
        // the bad index has to be reported three times.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, "no palette entry for: 4");
        palPicture.convertFrom(pal.picture);
        QCOMPARE(pixelOf(palPicture, 0, 0), (QVector<int>{234, 128, 128}));
        // An index without an entry gives zero in all three planes, which is not black; black
        // would be 16, 128, 128.
        QCOMPARE(pixelOf(palPicture, 1, 0), (QVector<int>{0, 0, 0}));
    }

    // Line pairs are swapped for planar sources whose stored field order differs from the
    // destination's; packed sources convert unswapped and warn.
    void lineSwap()
    {
        const auto planar = makePicture(PixelPacking::yuv422p, 4, 3, 0, 3, -1, Dominance::TopFieldFirst, 1);
        const OwnedPicture dest = yuv444(4, 3, 2);
        Picture picture = dest.picture();
        picture.convertFrom(planar.picture);
        QCOMPARE(QByteArray((const char*)lineOf(picture, 0, 0), 4),
                 QByteArray((const char*)lineOf(planar.picture, 0, 1), 4));
        QCOMPARE(QByteArray((const char*)lineOf(picture, 0, 1), 4),
                 QByteArray((const char*)lineOf(planar.picture, 0, 0), 4));
        QCOMPARE(QByteArray((const char*)lineOf(picture, 0, 2), 4),
                 QByteArray((const char*)lineOf(planar.picture, 0, 2), 4));

        const auto packed = makePicture(PixelPacking::rgb, 4, 2, 0, 3, -1, Dominance::TopFieldFirst, 1);
        QTest::ignoreMessage(QtWarningMsg, "can't swap lines when converting from 14");
        picture.convertFrom(packed.picture);
        const QVector<int> rgb = rgbOf(PixelPacking::rgb, lineOf(packed.picture, 0, 0), 0);
        QCOMPARE(pixelOf(picture, 0, 0), ycbcrOf(rgb[0], rgb[1], rgb[2]));
    }

    // The display window of a source is read from its top line.
    void visibleWindow()
    {
        auto source = makePicture(PixelPacking::bgra, 4, 6, 0, 9);
        const Picture window
            = Picture(PixelPacking::bgra, Dominance::Progressive, 0, Geometry(FrameSize(4, 6), 0, 4, 2, 5),
                      source.picture.plane(0).section(), 16, ColorTable());
        const OwnedPicture dest = yuv444(4, 3);
        Picture picture = dest.picture();
        picture.convertVisibleFrom(window);
        const QVector<int> rgb = rgbOf(PixelPacking::bgra, lineOf(source.picture, 0, 2), 3);
        QCOMPARE(pixelOf(picture, 3, 0), ycbcrOf(rgb[0], rgb[1], rgb[2]));
    }

    // A display window from any column, of any width, converts as the whole frame does: every pixel
    // equals that of the whole frame converted and cropped afterwards. Subsampled chroma keeps its
    // phase when the window starts inside a group, and its neighbours beyond the window's edges.
    void windowColumns_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        for (PixelPacking packing :
             {PixelPacking::yuv422, PixelPacking::uyvy422, PixelPacking::yuv422p, PixelPacking::yuv420p,
              PixelPacking::yuv411p, PixelPacking::yuv422p10, PixelPacking::uyvy10, PixelPacking::bgr}) {
            // Left edges 0 to 3 reach each position within a four-pixel 4:1:1 group, and both
            // positions within a pair. With the widths 13, 14 and 16 the right edge also falls
            // inside groups as well as between them.
            for (int left = 0; left < 4; ++left) {
                for (int width : {13, 14, 16}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 from %2, %3 wide")
                                                 .arg(Media::pixelPackingName(packing))
                                                 .arg(left)
                                                 .arg(width)))
                        << packing << left << width;
                }
            }
        }
    }
    // The expectation is the converter's own result for the whole frame, so this test checks only
    // that windowing changes nothing; whether the values are right is left to the other tests.
    void windowColumns()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(int, left);
        QFETCH(int, width);
        // Lines 1 to 4 of six: an odd top line for 4:2:0.
        const int frameWidth = 24;
        const int top = 1;
        const int height = 4;
        const auto source = makePicture(packing, frameWidth, 6, 3, 31);
        const OwnedPicture whole = yuv444(frameWidth, 6);
        Picture wholePicture = whole.picture();
        wholePicture.convertFrom(source.picture);

        const Picture& frame = source.picture;
        const Geometry window(FrameSize(frameWidth, 6), left, left + width, top, top + height);
        // Both forms describe the source's own planes with a narrower geometry; no pixels are
        // copied. Packed pictures pass one plane and a colour table, planar ones three planes,
        // each with its own line length.
        const Picture windowed = frame.planeCount() == 1
            ? Picture(packing, Dominance::Progressive, 0, window, frame.plane(0).section(),
                      frame.plane(0).fullBytesPerLine(), ColorTable())
            : Picture(packing, Dominance::Progressive, 0, window, frame.plane(0).section(),
                      frame.plane(0).fullBytesPerLine(), frame.plane(1).section(), frame.plane(1).fullBytesPerLine(),
                      frame.plane(2).section(), frame.plane(2).fullBytesPerLine());
        QCOMPARE(windowed.displaySize(), FrameSize(width, height));
        const OwnedPicture dest = yuv444(width, height);
        Picture picture = dest.picture();
        picture.convertVisibleFrom(windowed);
        for (int line = 0; line < height; ++line) {
            for (int x = 0; x < width; ++x) {
                const QVector<int> got = pixelOf(picture, x, line);
                // Window pixel (0, 0) with left 3 is frame pixel (3, 1). Near the right edge,
                // interpolated chroma needs a sample the window doesn't show: at most column 19 of
                // 24 is reached, so the frame still has one.
                const QVector<int> wanted = pixelOf(wholePicture, left + x, top + line);
                // Compared by hand so that a failure names the position and both triples.
                if (got != wanted)
                    QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 %4 %5 where %6 %7 %8 is wanted")
                                         .arg(x)
                                         .arg(line)
                                         .arg(got[0])
                                         .arg(got[1])
                                         .arg(got[2])
                                         .arg(wanted[0])
                                         .arg(wanted[1])
                                         .arg(wanted[2])));
            }
        }
    }

    // The DNxHD decoder's packer: each pair's chroma from its first pixel.
    void rgbPairs()
    {
        // Two lines of two pixels: red and blue, then black and white. fromHex skips the spaces.
        const QByteArray rgb = QByteArray::fromHex("ff0000 0000ff 000000 ffffff");
        QByteArray yuv(8, 0);
        Media::rgbPairsToYuv422(FrameSize(2, 2), reinterpret_cast<const uchar*>(rgb.constData()),
                                reinterpret_cast<uchar*>(yuv.data()));
        // Red's Y Cb, blue's Y, red's Cr; then black's Y Cb, white's Y, black's Cr.
        QCOMPARE(yuv.toHex(), QByteArray("515a28f01080ea80"));
        QByteArray packed(6, 0);
        const uchar y[2] = {1, 2}, cb[2] = {3, 4}, cr[2] = {5, 6};
        // Interleaves the three planes pixel by pixel as Y, Cb, Cr, three bytes each.
        Media::packYuv444Planes(FrameSize(2, 1), y, cb, cr, reinterpret_cast<uchar*>(packed.data()));
        QCOMPARE(packed.toHex(), QByteArray("010305020406"));
    }

    void refusals()
    {
        // Only the warnings are checked here: both calls have to log their refusal and return. The
        // second is nine pixels wide for a destination of eight.
        const auto source = makePicture(PixelPacking::yuv420, 8, 2, 0);
        const OwnedPicture dest = yuv444(8, 2);
        Picture picture = dest.picture();
        QTest::ignoreMessage(QtWarningMsg, "convertTo444P: can't convert from this frame format yuv420");
        Media::convertTo444P(picture, source.picture, true);
        // A destination too small for the source is refused rather than overrun.
        const auto big = makePicture(PixelPacking::rgb, 9, 2, 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^convertTo444P: destination plane 0 too small"));
        Media::convertTo444P(picture, big.picture, true);
    }
};

// The .moc include has to follow the class: it holds the meta-object code of a Q_OBJECT class
// defined in a .cpp, and the test doesn't link without it.
RIZIVE_TEST(ConvertTo444Test)
#include "ConvertTo444Test.moc"
