/*
 * Feeds the decoder whole packets of synthetic bytes and compares the plane it hands back with the
 * slice of the packet where the picture should lie. Each test builds a decoder for one encoding,
 * initializes it, passes a packet to decodeSomeData and then checks the status, the consumed
 * count, haveFrame and frame. The first two tests take encodings, lengths and offsets from their
 * Qt data functions, one run per row. Packets of a wrong length and an encoding with no table
 * entry have to end in DecodeError.
 */
#include "media/reader/decoding/avid/AvidUncompressedDecoder.h"

#include "ReaderTestSupport.h"
#include "core/mem/Block.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace AvidUncompressedDecoderTests {

// A packet's bytes as a stream lends them: the block lives while the packet does.
struct TestPacket
{
    explicit TestPacket(const QByteArray& bytes)
        : block(Mem::Block::create(bytes))
    {}
    // The tests build the packet as a temporary, so it is destroyed at the end of the statement
    // that calls decodeSomeData; pixels compared later must have outlived it.
    Mem::Section section() const { return Mem::Section(block); }
    Mem::BlockPtr block;
};

class AvidUncompressedDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void copiesThePictureBytes_data()
    {
        QTest::addColumn<Media::Encoding>("encoding");
        QTest::addColumn<int>("packetBytes");
        QTest::addColumn<int>("pictureBytes");
        // Where the picture starts. Except in the packed row it sits at the packet's tail, so the
        // offset is packet length minus picture length: for PAL 860160 - 852480 = 7680.
        QTest::addColumn<int>("offset");
        // 720x592 with the 16 lines above the picture, two bytes a pixel.
        QTest::newRow("8-bit pal: the bytes before the picture are skipped")
            << Media::Encoding::avidUncompressedPalSdInterlaced() << 860160 << 720 * 592 * 2 << 860160 - 720 * 592 * 2;
        QTest::newRow("8-bit 720p: the picture fills the packet")
            << Media::Encoding::avidUncompressed720p() << 1843200 << 1280 * 720 * 2 << 0;
        QTest::newRow("10-bit ntsc") << Media::Encoding::avidUncompressed10BitNtscProgressive() << 892928
                                     << 720 * 496 * 2 << 892928 - 720 * 496 * 2;
        // The packed codec's length is not checked against the table.
        QTest::newRow("packed pal: picture from a quarter of its length")
            << Media::Encoding::avidPacked10BitPalInterlaced() << 1073152 + 100 << 720 * 592 * 2 << 720 * 592 * 2 / 4;
    }

    void copiesThePictureBytes()
    {
        QFETCH(Media::Encoding, encoding);
        QFETCH(int, packetBytes);
        QFETCH(int, pictureBytes);
        QFETCH(int, offset);
        Media::AvidUncompressedDecoder decoder(encoding);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        QVERIFY(!decoder.haveFrame());

        const QByteArray packet = ReaderTestSupport::patternBytes(packetBytes);
        int consumed = 0;
        int dropped = 0;
        QCOMPARE(decoder.decodeSomeData(TestPacket(packet).section(), consumed, dropped),
                 int(Media::VideoDecoder::DecodePictureReady));
        // Bytes around the picture count as consumed too: the packed picture ends at 213120 +
        // 852480 = 1065600, yet all 1073252 bytes must be reported.
        QCOMPARE(consumed, packetBytes);
        QVERIFY(decoder.haveFrame());
        const Media::Picture picture = decoder.frame();
        // Taking the picture lowers the flag but does not discard the picture.
        QVERIFY(!decoder.haveFrame());
        QCOMPARE(picture.pixelPacking(), Media::PixelPacking::uyvy422);
        QCOMPARE(picture.plane(0).section().toByteArray(), packet.mid(offset, pictureBytes));
        // A second frame() shares the same planes.
        QCOMPARE(decoder.frame().plane(0).section().toByteArray(), packet.mid(offset, pictureBytes));

        decoder.notifySeeked();
        QVERIFY(!decoder.haveFrame());
    }

    void refusesPacketsThatHoldNoPicture_data()
    {
        QTest::addColumn<Media::Encoding>("encoding");
        QTest::addColumn<int>("packetBytes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("8-bit pal one byte short")
            << Media::Encoding::avidUncompressedPalSdInterlaced() << 860159
            << "AvidUncompressedDecoder: expected packet size 860160 but got 860159";
        QTest::newRow("8-bit pal one byte long")
            << Media::Encoding::avidUncompressedPalSdInterlaced() << 860161
            << "AvidUncompressedDecoder: expected packet size 860160 but got 860161";
        // These 1843200 bytes equal the picture's own length, but a packed picture starts a
        // quarter of that length in, so 460800 + 1843200 = 2304000 are needed.
        QTest::newRow("packed, shorter than its picture")
            << Media::Encoding::avidPacked10Bit720p() << 1280 * 720 * 2 << "too short";
        QTest::newRow("packed, empty") << Media::Encoding::avidPacked10Bit720p() << 0 << "too short";
    }

    void refusesPacketsThatHoldNoPicture()
    {
        QFETCH(Media::Encoding, encoding);
        QFETCH(int, packetBytes);
        QFETCH(QString, warning);
        Media::AvidUncompressedDecoder decoder(encoding);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        // A good packet goes first, so that there is an earlier picture which the refused packet
        // could disturb.
        const int expected = Media::AvidUncompressedDecoder::packetSizeFor(encoding);
        int consumed = 0;
        int dropped = 0;
        QCOMPARE(
            decoder.decodeSomeData(TestPacket(ReaderTestSupport::patternBytes(expected)).section(), consumed, dropped),
            int(Media::VideoDecoder::DecodePictureReady));
        const QByteArray before = decoder.frame().plane(0).section().toByteArray();

        // The test also fails if this warning never comes. The text is escaped because it is meant
        // as a literal fragment, not as a pattern.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        consumed = 0;
        QCOMPARE(decoder.decodeSomeData(TestPacket(QByteArray(packetBytes, '\x55')).section(), consumed, dropped),
                 int(Media::VideoDecoder::DecodeError));
        QCOMPARE(consumed, 0);
        // After a refusal no frame is pending, but the earlier picture can still be fetched and
        // none of the 0x55 bytes may show in it.
        QVERIFY(!decoder.haveFrame());
        QCOMPARE(decoder.frame().plane(0).section().toByteArray(), before);
    }

    void encodingOutsideTheTableDecodesNothing()
    {
        Media::Encoding unlisted = Media::Encoding::avidUncompressed720p();
        unlisted.setGeometry(Media::Geometry(640, 480), true);
        // Set before the decoder is built, so the warning is caught whichever step logs it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AvidUncompressedDecoder: unhandled encoding"));
        Media::AvidUncompressedDecoder decoder(unlisted);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        int consumed = 0;
        int dropped = 0;
        // 614400 bytes is exactly a 640x480 picture at two bytes a pixel, so the refusal comes
        // from the encoding and not from a short packet.
        QCOMPARE(decoder.decodeSomeData(TestPacket(QByteArray(640 * 480 * 2, '\1')).section(), consumed, dropped),
                 int(Media::VideoDecoder::DecodeError));
        QVERIFY(!decoder.haveFrame());
    }
};

} // namespace AvidUncompressedDecoderTests

using AvidUncompressedDecoderTests::AvidUncompressedDecoderTest;
// Q_OBJECT in a .cpp needs the generated .moc included after the class, as the next line does.
RIZIVE_TEST(AvidUncompressedDecoderTest)
#include "AvidUncompressedDecoderTest.moc"
