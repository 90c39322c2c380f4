/*
 * Feeds packets to the decoder and checks what comes out. Zero-filled packets of chosen sizes show
 * which sizes it copies, crops or rejects, and that the first packet's size then binds the next
 * one. Packets read from ffmpeg-made files are compared with the frames ffmpeg itself decodes from
 * them. A decoder here is built from an encoding that already carries its frame size, and
 * initialised before its first packet.
 */
#include "media/reader/decoding/quicktime/QuicktimeUncompressedDecoder.h"

#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace DecoderTestSupport;

namespace QuicktimeUncompressedDecoderTests {

// The geometry goes into a copy, so one base encoding can serve several rows with different sizes.
Media::Encoding sizedEncoding(const Media::Encoding& encoding, int width, int height)
{
    Media::Encoding sized = encoding;
    sized.setGeometry(Media::Geometry(Media::FrameSize(width, height)), true);
    return sized;
}

} // namespace QuicktimeUncompressedDecoderTests

using namespace QuicktimeUncompressedDecoderTests;

class QuicktimeUncompressedDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs no test function when this one fails, so an absent fixture folder is reported
    // once, with its reason.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // The first packet's size chooses between copying and cropping; later packets must match it.
    void packetSizes_data()
    {
        QTest::addColumn<Media::Encoding>("encoding");
        QTest::addColumn<int>("firstBytes");
        // The packing expected of the picture, or -1 when the packet must be refused.
        QTest::addColumn<int>("packing");
        // The text expected after the decoder's own prefix; it is compared only in rows with
        // packing -1.
        QTest::addColumn<QString>("warning");
        const Media::Encoding tenBit = Media::Encoding::fromId(601);
        const Media::Encoding eightBit = Media::Encoding::fromId(600);
        // Ten-bit lines pack 6 pixels into 16 bytes: 5120 / 16 * 6 = 1920, exactly the width, so
        // nothing has to be cut.
        QTest::newRow("1080 lines of 5120 bytes: copied")
            << sizedEncoding(tenBit, 1920, 1080) << 5120 * 1080 << int(Media::PixelPacking::uyvy10) << QString();
        // 5376 / 16 * 6 = 2016 pixels, 96 more than the width. Lines that are too long cannot be
        // passed on as they are, so the picture comes out in another packing.
        QTest::newRow("2016 pixels a line: cropped")
            << sizedEncoding(tenBit, 1920, 1080) << 5376 * 1080 << int(Media::PixelPacking::yuv444p) << QString();
        // 1280 pixels need 214 groups of 16 bytes, 3424 bytes; the next multiple of 128 is 3456,
        // which holds 1296 pixels.
        QTest::newRow("720p with 128-byte aligned lines: cropped")
            << sizedEncoding(tenBit, 1280, 720) << 3456 * 720 << int(Media::PixelPacking::yuv444p) << QString();
        // 3413 is no multiple of 16, so the line would end inside a group of pixels.
        QTest::newRow("no whole pixels a line")
            << sizedEncoding(tenBit, 1280, 720) << 3413 * 720 << -1 << "unexpected byte count";
        // 640 bytes a line hold 240 pixels, 101 more than the width.
        QTest::newRow("101 pixels over") << sizedEncoding(tenBit, 139, 10) << 640 * 10 << -1 << "unexpected byte count";
        // 240 - 140 = 100 is the largest excess accepted; the row before, with 101, lies just past
        // the limit.
        QTest::newRow("100 pixels over: cropped")
            << sizedEncoding(tenBit, 140, 10) << 640 * 10 << int(Media::PixelPacking::yuv444p) << QString();
        // One byte more than 1080 full lines, so the packet does not divide by the height.
        QTest::newRow("no whole lines") << sizedEncoding(tenBit, 1920, 1080) << 5120 * 1080 + 1 << -1
                                        << "unexpected byte count";
        // 720 * 486 * 2 is 699840; a single byte too many is refused, as lines of this encoding
        // are not cropped.
        QTest::newRow("2vuy of the wrong size")
            << sizedEncoding(eightBit, 720, 486) << 699841 << -1 << "unexpected size";
        // The row's 64 * 4 * 3 bytes are right for 8-bit 4:4:4, which leaves the packing as the
        // only reason to refuse.
        Media::Encoding planar444 = sizedEncoding(eightBit, 64, 4);
        planar444.setPixelPacking(Media::PixelPacking::yuv444p, true);
        QTest::newRow("a packing it does not take") << planar444 << 64 * 4 * 3 << -1 << "unexpected pixel packing";
        // YUYV, as FFmpeg's container hands out a YUY2 AVI.
        QTest::newRow("yuy2: copied") << sizedEncoding(Media::Encoding::fromId(602), 64, 4) << 64 * 4 * 2
                                      << int(Media::PixelPacking::yuv422) << QString();
    }
    void packetSizes()
    {
        QFETCH(Media::Encoding, encoding);
        QFETCH(int, firstBytes);
        QFETCH(int, packing);
        QFETCH(QString, warning);
        Media::QuicktimeUncompressedDecoder decoder(encoding);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        DecoderLogCapture log;
        // Zeros will do, since these checks look at sizes and packings and not at pixel values.
        const int result = decodePacket(decoder, QByteArray(firstBytes, '\0'));
        QCOMPARE(result, int(packing < 0 ? Media::VideoDecoder::DecodeError : Media::VideoDecoder::DecodePictureReady));
        QCOMPARE(decoder.haveFrame(), packing >= 0);
        if (packing < 0) {
            QCOMPARE(log.count(QtWarningMsg, QStringLiteral("QuicktimeUncompressedDecoder: ") + warning), 1);
            return;
        }
        const Media::Picture picture = decoder.frame();
        QCOMPARE(int(picture.pixelPacking()), packing);
        // A cropped picture has the encoding's size, not that of the longer lines: 1920 wide from
        // lines of 2016.
        QCOMPARE(picture.frameSize(), encoding.frameSize());
        // The first packet fixed the size.
        QCOMPARE(decodePacket(decoder, QByteArray(firstBytes + 16, '\0')), int(Media::VideoDecoder::DecodeError));
        // The refused packet also takes away the picture of the packet before it.
        QVERIFY(!decoder.haveFrame());
        // Once the size is fixed the complaint is "unexpected size", whichever encoding it is;
        // "unexpected byte count" belongs to the first packet.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("QuicktimeUncompressedDecoder: unexpected size")), 1);
    }

    // ffmpeg's files: 2vuy frames are the packets themselves; v210 with wider lines comes out as
    // 8-bit 4:4:4 whose luma is ffmpeg's cut to 8 bits.
    void decodesFfmpegFiles()
    {
        QString error;
        const QString uyvyPath = Testing::MediaFixtures::path(QStringLiteral("uyvy422.mov"));
        const auto uyvy = Testing::AvPackets::read(uyvyPath, false, &error);
        QVERIFY2(!uyvy.packets.isEmpty(), qPrintable(error));
        const QList<QByteArray> uyvyFrames = ffmpegFrames(uyvyPath, QStringLiteral("uyvy422"), 128 * 72 * 2, &error);
        Media::QuicktimeUncompressedDecoder copying(sizedEncoding(Media::Encoding::fromId(600), 128, 72));
        copying.initialize();
        for (int i = 0; i < uyvy.packets.size(); ++i) {
            QCOMPARE(decodePacket(copying, uyvy.packets[i].bytes), int(Media::VideoDecoder::DecodePictureReady));
            // value() gives an empty array past the end of the list, so a frame ffmpeg did not
            // deliver fails the comparison.
            QCOMPARE(copying.frame().plane(0).section().toByteArray(), uyvyFrames.value(i));
        }

        // 128 is no multiple of 6: even the shortest line, 22 groups, holds 132 pixels, so these
        // packets take the cropping path.
        const QString v210Path = Testing::MediaFixtures::path(QStringLiteral("v210-128.mov"));
        const auto v210 = Testing::AvPackets::read(v210Path, false, &error);
        QVERIFY2(!v210.packets.isEmpty(), qPrintable(error));
        // Three full planes of two-byte samples make up a frame; only the first plane, luma, is
        // read below.
        const QList<QByteArray> lumaFrames
            = ffmpegFrames(v210Path, QStringLiteral("yuv444p16le"), 128 * 72 * 3 * 2, &error);
        Media::QuicktimeUncompressedDecoder cropping(sizedEncoding(Media::Encoding::fromId(601), 128, 72));
        cropping.initialize();
        for (int i = 0; i < v210.packets.size(); ++i) {
            QCOMPARE(decodePacket(cropping, v210.packets[i].bytes), int(Media::VideoDecoder::DecodePictureReady));
            const Media::Picture picture = cropping.frame();
            QCOMPARE(int(picture.pixelPacking()), int(Media::PixelPacking::yuv444p));
            const auto* expected = reinterpret_cast<const uchar*>(lumaFrames.value(i).constData());
            for (int y = 0; y < 72; ++y) {
                const QByteArray line = picture.plane(0).line(y).toByteArray();
                for (int x = 0; x < 128; ++x) {
                    // Samples are little-endian: bytes 0x34, 0x40 give 0x4034, and the shift keeps
                    // 0x40. One step of difference is allowed below, as the two conversions may
                    // round differently.
                    const int want = (expected[2 * (y * 128 + x)] | expected[2 * (y * 128 + x) + 1] << 8) >> 8;
                    QVERIFY2(qAbs(int(uchar(line.at(x))) - want) <= 1,
                             qPrintable(QStringLiteral("frame %1 at %2,%3").arg(i).arg(x).arg(y)));
                }
            }
        }
        // A seek drops the picture that is still held from the last packet.
        cropping.notifySeeked();
        QVERIFY(!cropping.haveFrame());
    }
};

RIZIVE_TEST(QuicktimeUncompressedDecoderTest)
#include "QuicktimeUncompressedDecoderTest.moc"
