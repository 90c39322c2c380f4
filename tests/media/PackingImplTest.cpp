/*
 * Checks the size rules that PackingImpl::forPacking hands out for a pixel packing: the bytes of a
 * line, of a plane and of a whole frame, and how planes and blocks are reported. The tests share
 * no state and compare fresh rules with literal numbers. Rows come from the slot of the same name
 * ending in _data. Widths and packings without a usable size must answer zero and log a warning.
 */
#include "media/picture/PackingImpl.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using Media::FrameSize;
using Media::PackingImpl;
using Media::PixelPacking;

class PackingImplTest : public QObject
{
    Q_OBJECT

private slots:
    // bytesPerLine is what the pixels need, fullBytesPerLine adds the padding. uyvy10 spends 16
    // bytes on 6 pixels, rounded up to an even count, and pads to a multiple of 128: 1921 pixels
    // need 5122.67 bytes, so 5124, which pads to 41 * 128 = 5248.
    void lineSizes_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<int>("fullBytesPerLine");
        QTest::newRow("v210 720") << PixelPacking::uyvy10 << 720 << 1920 << 1920;
        QTest::newRow("v210 1280") << PixelPacking::uyvy10 << 1280 << 3414 << 3456;
        QTest::newRow("v210 1920") << PixelPacking::uyvy10 << 1920 << 5120 << 5120;
        QTest::newRow("v210 1921") << PixelPacking::uyvy10 << 1921 << 5124 << 5248;
        QTest::newRow("v210 4096") << PixelPacking::uyvy10 << 4096 << 10924 << 11008;
        // The matrox layout spends 40 bytes on 16 pixels and pads in the same steps: 1440 pixels
        // are 90 blocks or 3600 bytes, padded to 29 * 128 = 3712.
        QTest::newRow("matrox 720") << PixelPacking::yuvmatrox422_10 << 720 << 1800 << 1920;
        QTest::newRow("matrox 1440") << PixelPacking::yuvmatrox422_10 << 1440 << 3600 << 3712;
        QTest::newRow("matrox 1920") << PixelPacking::yuvmatrox422_10 << 1920 << 4800 << 4864;
        QTest::newRow("matrox 3840") << PixelPacking::yuvmatrox422_10 << 3840 << 9600 << 9600;
        QTest::newRow("yuv411 720") << PixelPacking::yuv411 << 720 << 900 << 900;
        QTest::newRow("mono 1920") << PixelPacking::mono << 1920 << 240 << 240;
        QTest::newRow("bgra odd") << PixelPacking::bgra << 7 << 28 << 28;
        QTest::newRow("yuv422p10 odd") << PixelPacking::yuv422p10 << 1921 << 3842 << 3842;
    }
    void lineSizes()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(int, width);
        QFETCH(int, bytesPerLine);
        QFETCH(int, fullBytesPerLine);
        const Media::Packing rules = PackingImpl::forPacking(packing);
        QCOMPARE(rules.pixelPacking(), packing);
        QCOMPARE(rules.bytesPerLine(width, 0), bytesPerLine);
        QCOMPARE(rules.fullBytesPerLine(FrameSize(width, 10), 0), fullBytesPerLine);
        // A plane's full size counts the padding of its lines as well.
        QCOMPARE(rules.fullBytesForPlane(FrameSize(width, 10), 0), qint64(fullBytesPerLine) * 10);
    }

    void fractionalWidths()
    {
        // A line must end on a whole byte: 721 pixels at 10 bits make 901.25 bytes, and 12 at one
        // bit make 1.5. Each ignoreMessage covers one warning, has to precede the call, and fails
        // the test if the warning stays away.
        QTest::ignoreMessage(QtWarningMsg, "PackedPackingImpl: doesn't work for this width");
        QCOMPARE(PackingImpl::forPacking(PixelPacking::yuv411).bytesPerLine(721, 0), 0);
        QTest::ignoreMessage(QtWarningMsg, "PackedPackingImpl: doesn't work for this width");
        QCOMPARE(PackingImpl::forPacking(PixelPacking::mono).bytesPerLine(12, 0), 0);
    }

    void planes()
    {
        const Media::Packing yuv420p = PackingImpl::forPacking(PixelPacking::yuv420p);
        const FrameSize hd(1920, 1080);
        QCOMPARE(yuv420p.planeCount(), 3);
        QCOMPARE(yuv420p.bytesForPlane(hd, 0), qint64(1920 * 1080));
        QCOMPARE(yuv420p.bytesForPlane(hd, 1), qint64(960 * 540));
        QCOMPARE(yuv420p.fullBytesForFrame(hd), qint64(1920 * 1080 * 3 / 2));
        // Chroma width halves rounding down: 1921 / 2 = 960 samples of two bytes.
        QCOMPARE(PackingImpl::forPacking(PixelPacking::yuv422p10).bytesPerLine(1921, 1), 1920);
        QVERIFY(!yuv420p.isBlockPacked());
        const Media::Packing matrox = PackingImpl::forPacking(PixelPacking::yuvmatrox422_10);
        QVERIFY(matrox.isBlockPacked());
        QCOMPARE(matrox.pixelsPerBlock(0), 16);
        QVERIFY(PackingImpl::forPacking(PixelPacking::uyvy10).isBlockPacked());
        QCOMPARE(PackingImpl::forPacking(PixelPacking::uyvy10).pixelsPerBlock(0), 1);
        QCOMPARE(PackingImpl::forPacking(PixelPacking::invalid).pixelPacking(), PixelPacking::invalid);
    }

    // The largest frames overflow 32 bits; plane sizes are 64-bit.
    void largeFrames()
    {
        const FrameSize huge(65535, 65535);
        // The cast on the first factor keeps the expected product in 64 bits too.
        QCOMPARE(PackingImpl::forPacking(PixelPacking::yuv4444_fl32).fullBytesForFrame(huge),
                 qint64(65535) * 65535 * 16);
        QCOMPARE(PackingImpl::forPacking(PixelPacking::rgb16p).fullBytesForFrame(huge), qint64(65535) * 65535 * 6);
    }

    // A packing a file may name without size rules is refused with a warning, not a fatal stop.
    void unknownPackings_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("yuv422_10") << 6;
        QTest::newRow("bayer") << 26;
        QTest::newRow("28") << 28;
        QTest::newRow("39") << 39;
        QTest::newRow("negative") << -1;
    }
    void unknownPackings()
    {
        QFETCH(int, value);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("PackingImpl: unknown PixelPacking %1").arg(value)));
        const Media::Packing rules = PackingImpl::forPacking(PixelPacking(value));
        QVERIFY(!rules.isKnown());
        QCOMPARE(rules.planeCount(), 0);
        // The frame is not empty, so the zero comes from the missing rules.
        QCOMPARE(rules.fullBytesForFrame(FrameSize(16, 16)), qint64(0));
    }
};

RIZIVE_TEST(PackingImplTest)
#include "PackingImplTest.moc"
