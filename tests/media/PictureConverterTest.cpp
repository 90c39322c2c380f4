/*
 * Checks picture conversion from the choice of rectangles to the converted samples.
 * ConversionFormats works out where a conversion reads and writes, scaleAndConvert and
 * Picture::convertFrom do the work, and ColorSpaceKit describes memory layouts. Expected values
 * come from libswscale, from flat colours that must survive, from the source samples themselves or
 * from a second conversion. Packed ten-bit results are first turned into yuv444p10, where each
 * sample can be read as a 16-bit word.
 */
#include "PictureFixture.h"
#include "SwscaleReference.h"
#include "media/convert/ConversionFormats.h"
#include "media/convert/MainConceptPictureConverter.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/colorspace/ColorSpaceKit.h"
#include "media/picture/OwnedPicture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRect>
#include <QtCore/QVector>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <cstring>

using Media::ColorTable;
using Media::ConversionFormats;
using Media::Dominance;
using Media::FrameSize;
using Media::Geometry;
using Media::OwnedPicture;
using Media::Picture;
using Media::PixelPacking;
using PictureFixture::lineOf;
using PictureFixture::makePicture;

namespace {

// The geometry and dominance are set on a new Picture, so the one passed in keeps its own. The
// view still refers to the same picture memory.
Picture viewOf(const Picture& picture, const Geometry& geometry, Dominance dominance = Dominance::Progressive)
{
    Picture view = picture.withGeometry(geometry);
    view.setDominance(dominance);
    return view;
}

} // namespace

class PictureConverterTest : public QObject
{
    Q_OBJECT

private slots:
    // Where the conversion reads and writes inside frames with extra lines and columns.
    void placements_data()
    {
        // The source and destination columns are geometries; the dominances travel as plain
        // integers and are cast back to Dominance in the test.
        QTest::addColumn<Geometry>("source");
        QTest::addColumn<Geometry>("destination");
        QTest::addColumn<int>("sourceDominance");
        QTest::addColumn<int>("destDominance");
        QTest::addColumn<QRect>("sourceRect");
        QTest::addColumn<QRect>("destRect");
        const FrameSize ntsc(720, 486);
        QTest::newRow("same frames") << Geometry(720, 486) << Geometry(720, 486) << 1 << 1 << QRect(0, 0, 720, 486)
                                     << QRect(0, 0, 720, 486);
        QTest::newRow("extra top lines in the destination")
            << Geometry(720, 480) << Geometry::withExtraTopLines(FrameSize(720, 480), 6) << 1 << 1
            << QRect(0, 0, 720, 480) << QRect(0, 6, 720, 480);
        // Across, the spare columns are shared between both sides: (1440 - 1280) / 2 = 80. Down,
        // all spare lines lie above the window: 1080 - 720 = 360, and 1088 - 1080 = 8 in the
        // source.
        QTest::newRow("unequal windows centred")
            << Geometry(FrameSize(1920, 1088), 0, 1920, 0, 1080) << Geometry(FrameSize(1440, 1080), 0, 1280, 0, 720)
            << 1 << 1 << QRect(0, 8, 1920, 1080) << QRect(80, 360, 1280, 720);
        QTest::newRow("field order change")
            << Geometry(720, 486) << Geometry(720, 486) << 3 << 4 << QRect(0, 0, 720, 485) << QRect(0, 1, 720, 486);
    }
    void placements()
    {
        QFETCH(Geometry, source);
        QFETCH(Geometry, destination);
        QFETCH(int, sourceDominance);
        QFETCH(int, destDominance);
        QFETCH(QRect, sourceRect);
        QFETCH(QRect, destRect);
        // The pictures are made at the full frame size, since the geometry laid over them may
        // cover less than the frame.
        const auto sourceFrame
            = makePicture(PixelPacking::yuv444p, source.frameSize().width(), source.frameSize().height(), 0);
        const auto destFrame
            = makePicture(PixelPacking::yuv422p, destination.frameSize().width(), destination.frameSize().height(), 0);
        const ConversionFormats formats(viewOf(sourceFrame.picture, source, Dominance(sourceDominance)),
                                        viewOf(destFrame.picture, destination, Dominance(destDominance)));
        QCOMPARE(formats.source().displayRect(), sourceRect);
        QCOMPARE(formats.destination().displayRect(), destRect);
        QCOMPARE(formats.destination().pixelPacking(), PixelPacking::yuv422p);
    }

    void colorSpaces()
    {
        using C = Media::MainConceptPictureConverter;
        QCOMPARE(C::colorSpaceIdFor(PixelPacking::yuv422), 5);
        QCOMPARE(C::colorSpaceIdFor(PixelPacking::uyvy10), 10);
        QCOMPARE(C::colorSpaceIdFor(PixelPacking::rgb12p), 64);
        QCOMPARE(C::colorSpaceIdFor(PixelPacking::yuv420p), 100);
        // Construction with an unsupported source packing succeeds; the refusal comes from
        // initialize(), with a warning that has to be announced beforehand.
        C converter(FrameSize(4, 4), PixelPacking::bgra, FrameSize(4, 4), PixelPacking::yuv444p);
        QTest::ignoreMessage(QtWarningMsg, "initialize fails: invalid source pixel packing");
        QVERIFY(!converter.initialize());
    }

    // yuv422p into yuv422 through the converter stand-in: libswscale's own packing, byte for byte.
    void planarToPacked()
    {
        const auto source = makePicture(PixelPacking::yuv422p, 10, 3, 4, 51);
        OwnedPicture dest(PixelPacking::yuv422, Dominance::Progressive, 0, Geometry(10, 3), ColorTable());
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        // The planes the packing does not have stay null, as the remaining array elements are
        // zero-initialized.
        const uchar* planes[4]
            = {lineOf(source.picture, 0, 0), lineOf(source.picture, 1, 0), lineOf(source.picture, 2, 0)};
        // The strides come from the planes and not from the width, because lines may carry padding
        // that libswscale has to step over.
        const int strides[4] = {source.picture.plane(0).fullBytesPerLine(), source.picture.plane(1).fullBytesPerLine(),
                                source.picture.plane(2).fullBytesPerLine()};
        const auto reference = SwscaleReference::convert(AV_PIX_FMT_YUV422P, planes, strides, 10, 3, AV_PIX_FMT_YUYV422,
                                                         10, 3, SWS_POINT);
        // Ten pixels at two bytes each make 20 bytes. Only these are compared, so padding in the
        // destination lines does not matter; the reference lines follow each other without a gap.
        for (int line = 0; line < 3; ++line)
            QCOMPARE(QByteArray((const char*)lineOf(destPicture, 0, line), 20).toHex(),
                     reference.planes[0].mid(line * 20, 20).toHex());
        // Into yuv422p of the same geometry the destination shares the source.
        OwnedPicture same(PixelPacking::yuv422p, Dominance::Progressive, 0, Geometry(10, 3), ColorTable());
        Picture samePicture = same.picture();
        Media::scaleAndConvert(samePicture, source.picture);
        // This compares addresses, not contents: after the call samePicture refers to the source's
        // memory and no longer to that of the OwnedPicture it came from.
        QCOMPARE(samePicture.plane(0).section().constData(), source.picture.plane(0).section().constData());
    }

    // The sixteen-bit RGB planes and packed ARGB reach 4:4:4 through the converter; their colours
    // come out as libswscale makes them of the same samples.
    void rgbThroughConverter_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::newRow("rgb16p") << PixelPacking::rgb16p;
        QTest::newRow("rgb12p") << PixelPacking::rgb12p;
        QTest::newRow("argb16") << PixelPacking::argb16;
    }
    void rgbThroughConverter()
    {
        QFETCH(PixelPacking, packing);
        auto source = makePicture(packing, 6, 2, 0, 1, 0);
        // Grey of 16-bit level 0x8080 (12-bit 0x808): every channel alike, whatever the layout.
        const int planes = source.picture.planeCount();
        for (int p = 0; p < planes; ++p) {
            for (int line = 0; line < 2; ++line) {
                uchar* row = PictureFixture::writableLineOf(source.picture, p, line);
                const int bytes = source.picture.plane(p).bytesPerLine();
                for (int b = 0; b < bytes; b += 2) {
                    // Both bytes of a word are equal, so the byte order does not matter. rgb12p
                    // gets 0x0808, which is 2056 of 4095, and the others 0x8080, which is 32896 of
                    // 65535; both are about half of full scale.
                    row[b] = packing == PixelPacking::rgb12p ? 0x08 : 0x80;
                    row[b + 1] = packing == PixelPacking::rgb12p ? 0x08 : 0x80;
                }
            }
        }
        OwnedPicture dest(PixelPacking::yuv444p, Dominance::Progressive, 0, Geometry(6, 2), ColorTable());
        Picture destPicture = dest.picture();
        destPicture.convertFrom(source.picture);
        // Mid grey: Y about 126, chroma 128.
        QVERIFY2(qAbs(lineOf(destPicture, 0, 1)[5] - 126) <= 2,
                 qPrintable(QString::number(lineOf(destPicture, 0, 1)[5])));
        QVERIFY(qAbs(lineOf(destPicture, 1, 1)[5] - 128) <= 1);
        QVERIFY(qAbs(lineOf(destPicture, 2, 0)[0] - 128) <= 1);
    }

    // uyvy10 of another size scales through the converter; of the same size it copies rows.
    void v210Scaling()
    {
        const auto source = makePicture(PixelPacking::uyvy10, 12, 4, 0, 3, 0);
        // The v210 source is not written directly, as its samples are packed three to a 32-bit
        // word. A planar picture is filled with one colour and converted into it instead.
        OwnedPicture flat(PixelPacking::yuv444p10, Dominance::Progressive, 0, Geometry(12, 4), ColorTable());
        Picture flatPicture = flat.picture();
        for (int p = 0; p < 3; ++p) {
            // The loop runs over the whole section, so padding is filled along with the samples.
            Mem::Section section = flatPicture.plane(p).section();
            for (int i = 0; i < section.length(); i += 2)
                qToLittleEndian<quint16>(p == 0 ? 700 : 300, section.data() + i);
        }
        Picture sourcePicture = source.picture;
        Media::scaleAndConvert(sourcePicture, flatPicture);
        OwnedPicture scaled(PixelPacking::uyvy10, Dominance::Progressive, 0, Geometry(6, 2), ColorTable());
        Picture scaledPicture = scaled.picture();
        // The caller owns the slot: the first call leaves the converter it made there, and a
        // second call with the same formats must find and reuse it rather than build another.
        std::unique_ptr<Media::PictureConverter> slot;
        Media::scaleAndConvert(scaledPicture, sourcePicture, slot);
        QVERIFY(slot);
        const Media::PictureConverter* first = slot.get();
        Media::scaleAndConvert(scaledPicture, sourcePicture, slot);
        QCOMPARE(slot.get(), first);
        OwnedPicture back(PixelPacking::yuv444p10, Dominance::Progressive, 0, Geometry(6, 2), ColorTable());
        Picture backPicture = back.picture();
        backPicture.convertFrom(scaledPicture);
        // Scaling a flat colour gives the same colour whatever the filter, so the values are
        // compared exactly. In 4:4:4 chroma has as many columns as luma, so one x serves both
        // planes.
        for (int x = 0; x < 6; ++x) {
            QCOMPARE(int(PictureFixture::wordAt(lineOf(backPicture, 0, 1) + 2 * x)), 700);
            QCOMPARE(int(PictureFixture::wordAt(lineOf(backPicture, 2, 1) + 2 * x)), 300);
        }
    }

    // The matrox layout at another size goes through a v210 intermediate.
    void matroxThroughIntermediate()
    {
        // 32 pixels make two blocks of 16 pixels and 40 bytes.
        auto source = makePicture(PixelPacking::yuvmatrox422_10, 32, 4, 0, 1, 0);
        for (int line = 0; line < 4; ++line) {
            uchar* row = PictureFixture::writableLineOf(source.picture, 0, line);
            for (int b = 0; b < 2; ++b) {
                for (int i = 0; i < 8; ++i) {
                    // These bytes hold the upper eight of ten bits: 0x80 * 4 = 512, 0x40 * 4 =
                    // 256, 0xC0 * 4 = 768. The loop writes the first 32 bytes of a block; the last
                    // 8 stay as makePicture left them, and the exact results below need the low
                    // bits to be zero.
                    row[40 * b + 4 * i] = 0x80; // Y 512
                    row[40 * b + 4 * i + 1] = 0x40; // Cb 256
                    row[40 * b + 4 * i + 2] = 0x80;
                    row[40 * b + 4 * i + 3] = 0xC0; // Cr 768
                }
            }
        }
        // The size has to differ from the source's 32 by 4 for the conversion to need scaling.
        OwnedPicture dest(PixelPacking::uyvy10, Dominance::Progressive, 0, Geometry(12, 2), ColorTable());
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, source.picture);
        OwnedPicture back(PixelPacking::yuv444p10, Dominance::Progressive, 0, Geometry(12, 2), ColorTable());
        Picture backPicture = back.picture();
        backPicture.convertFrom(destPicture);
        // Samples are two bytes wide, so an offset of 6 bytes is the fourth pixel.
        QCOMPARE(int(PictureFixture::wordAt(lineOf(backPicture, 0, 1) + 6)), 512);
        QCOMPARE(int(PictureFixture::wordAt(lineOf(backPicture, 1, 1) + 6)), 256);
        QCOMPARE(int(PictureFixture::wordAt(lineOf(backPicture, 2, 1) + 6)), 768);
    }

    // yuv444p into yuv420p of the same size: the converter has no colour space for it, so the own
    // kernel does the work instead of leaving the destination untouched.
    void sameSize420()
    {
        const auto source = makePicture(PixelPacking::yuv444p, 8, 4, 0, 2);
        auto dest = makePicture(PixelPacking::yuv420p, 8, 4, 0, 1, 0);
        Media::scaleAndConvert(dest.picture, source.picture);
        // Luma has the same size in both packings and must arrive unchanged, down to the last
        // line.
        QCOMPARE(QByteArray((const char*)lineOf(dest.picture, 0, 3), 8),
                 QByteArray((const char*)lineOf(source.picture, 0, 3), 8));
        QCOMPARE(lineOf(dest.picture, 1, 1)[3], lineOf(source.picture, 1, 2)[6]);
    }

    // A window narrower than its frame is described through the kit's frame layout moved to the
    // window's corner.
    void croppedSource()
    {
        const auto frame = makePicture(PixelPacking::uyvy422, 16, 4, 0, 9);
        // The window covers columns 4 to 11 of the 16, while the section and the 32-byte stride
        // still describe the whole frame. Column 4 is even, so the window starts on a whole uyvy
        // group of two pixels.
        Picture croppedView(PixelPacking::uyvy422, Dominance::Progressive, 0, Geometry(FrameSize(16, 4), 4, 12, 0, 4),
                            frame.picture.plane(0).section(), 32, ColorTable());
        OwnedPicture dest(PixelPacking::yuv422, Dominance::Progressive, 0, Geometry(8, 4), ColorTable());
        Picture destPicture = dest.picture();
        Media::scaleAndConvert(destPicture, croppedView);
        // uyvy to yuyv of the same pixels: each group's bytes swap in pairs.
        const uchar* in = lineOf(frame.picture, 0, 2) + 8;
        // The destination is only as large as the window, so its line starts at the window's first
        // pixel, whereas the source pointer above had to skip 4 pixels of 2 bytes.
        const uchar* out = lineOf(destPicture, 0, 2);
        QCOMPARE((QVector<int>{out[0], out[1], out[2], out[3]}), (QVector<int>{in[1], in[0], in[3], in[2]}));
    }

    // A destination window narrower than its frame, each plane in a block of its own with padded lines:
    // every plane's window holds the same pixels converted into a picture of their own.
    void croppedDestinationPlanesApart()
    {
        const auto source = makePicture(PixelPacking::yuv444p, 12, 4, 0, 13);
        // The reference is a picture of exactly the window's size, converted from the same source,
        // so the comparison below shows only what the placement changes.
        auto alone = makePicture(PixelPacking::yuv422p, 12, 4, 0, 1, 0x44);
        Media::scaleAndConvert(alone.picture, source.picture);

        auto frame = makePicture(PixelPacking::yuv422p, 18, 6, 6, 1, 0x44);
        Picture window = frame.picture.withGeometry(Geometry(FrameSize(18, 6), 4, 16, 1, 5));
        Media::scaleAndConvert(window, source.picture);
        for (int p = 0; p < 3; ++p) {
            // 4:2:2 halves chroma across but not down: width 12 becomes 6 and the left edge 4
            // becomes 2, while the line offset of 1 holds for every plane.
            const int columns = p == 0 ? 12 : 6;
            const int left = p == 0 ? 4 : 2;
            for (int line = 0; line < 4; ++line) {
                // Read through the frame and not the window, which proves that the conversion
                // wrote into the frame's own memory at the right place.
                const QByteArray got(reinterpret_cast<const char*>(lineOf(frame.picture, p, line + 1) + left), columns);
                const QByteArray wanted(reinterpret_cast<const char*>(lineOf(alone.picture, p, line)), columns);
                QCOMPARE(got.toHex(' '), wanted.toHex(' '));
            }
        }
    }

    void kitLayouts()
    {
        using namespace Media::ColorSpaceKit;
        KitFrameLayout layout;
        // frameLayout answers 0 on success. The stride is the padded v210 one: 1280 pixels need
        // 3414 bytes, which pads to 27 * 128 = 3456.
        QCOMPARE(frameLayout(1280, 720, fourCC('v', '2', '1', '0'), 0, &layout), 0);
        QCOMPARE(layout.strides[0], 3456);
        // YV16 has chroma at half width, so an odd width of 7 is refused.
        QCOMPARE(frameLayout(7, 2, fourCC('Y', 'V', '1', '6'), 0, &layout) != 0, true);
        QVERIFY(frameLayout(8, 2, fourCC('Z', 'Z', 'Z', 'Z'), 0, &layout) != 0);
        int offsets[4];
        QVERIFY(cropLayoutOffsets(18, 2, fourCC('I', '4', '2', '0'), 64, offsets));
        // The luma offset is 2 lines of 64 bytes plus 18 columns, 146. Chroma is halved both ways,
        // stride included: 1 line of 32 plus 9, 41. The fourth entry has no plane and is left out.
        QCOMPARE(QVector<int>(offsets, offsets + 3), QVector<int>({2 * 64 + 18, 32 + 9, 32 + 9}));
        QVERIFY(cropLayoutOffsets(6, 1, fourCC('v', '2', '1', '0'), 256, offsets));
        QCOMPARE(offsets[0], 256 + 128);
        // An unknown code is refused even for the corner 0, 0.
        QVERIFY(!cropLayoutOffsets(0, 0, fourCC('Z', 'Z', 'Z', 'Z'), 64, offsets));
    }
};

RIZIVE_TEST(PictureConverterTest)
#include "PictureConverterTest.moc"
