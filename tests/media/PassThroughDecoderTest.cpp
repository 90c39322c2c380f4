/*
 * Feeds ready-made picture bytes to the R3D, Blackmagic RAW and image sequence decoders, which
 * copy them into their picture instead of decoding them. Each row sends two packets to one
 * decoder: the first fills the picture, the second is sized to be accepted or refused. The second
 * answer is then checked on every side: result code, frame flag, bytes consumed, warnings and
 * picture contents.
 */
#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "media/reader/decoding/passthrough/BRawDecoder.h"
#include "media/reader/decoding/passthrough/ImageSeqDecoder.h"
#include "media/reader/decoding/passthrough/R3dDecoder.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

#include <memory>

using namespace DecoderTestSupport;

namespace PassThroughDecoderTests {

enum class PassThrough { R3d, BRaw, ImageSeq };

// All three kinds start from the r3d encoding with the given size; only the image sequence gets
// its packing from the encoding, so that one is set here.
std::unique_ptr<Media::VideoDecoder> makePassThrough(PassThrough kind, const Media::FrameSize& size)
{
    Media::Encoding encoding = Media::Encoding::r3d();
    encoding.setGeometry(Media::Geometry(size), true);
    switch (kind) {
    case PassThrough::R3d:
        return std::make_unique<Media::R3dDecoder>(encoding);
    case PassThrough::BRaw:
        return std::make_unique<Media::BRawDecoder>(encoding);
    case PassThrough::ImageSeq:
        encoding.setPixelPacking(Media::PixelPacking::yuv422p10, true);
        return std::make_unique<Media::ImageSeqDecoder>(encoding);
    }
    return nullptr;
}

QByteArray pictureBytes(const Media::Picture& picture)
{
    QByteArray bytes;
    for (int p = 0; p < picture.planeCount(); ++p)
        bytes += picture.plane(p).section().toByteArray();
    return bytes;
}

} // namespace PassThroughDecoderTests

using namespace PassThroughDecoderTests;

// QtTest stores the row values in QVariant, so the enum has to be a known metatype before the
// class uses it in a column. The macro must stand outside the namespace.
Q_DECLARE_METATYPE(PassThroughDecoderTests::PassThrough)

class PassThroughDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // A first packet that fills the picture, then the row's packet (its size relative to the
    // picture's bytes): what the decoder answers and what the picture then holds.
    void packets_data()
    {
        QTest::addColumn<PassThrough>("kind");
        QTest::addColumn<int>("packing");
        QTest::addColumn<int>("sizeChange");
        QTest::addColumn<bool>("passed");
        QTest::newRow("R3D, the picture's size") << PassThrough::R3d << int(Media::PixelPacking::bgr) << 0 << true;
        QTest::newRow("R3D, a byte short: nothing to pass")
            << PassThrough::R3d << int(Media::PixelPacking::bgr) << -1 << false;
        QTest::newRow("R3D, a byte over") << PassThrough::R3d << int(Media::PixelPacking::bgr) << 1 << false;
        QTest::newRow("Blackmagic RAW, longer: cut to the picture")
            << PassThrough::BRaw << int(Media::PixelPacking::rgba) << 7 << true;
        QTest::newRow("Blackmagic RAW, shorter") << PassThrough::BRaw << int(Media::PixelPacking::rgba) << -4 << false;
        QTest::newRow("image sequence in its encoding's packing")
            << PassThrough::ImageSeq << int(Media::PixelPacking::yuv422p10) << 0 << true;
        // The change is larger than the picture, so the size is clamped to zero below and the
        // packet is empty.
        QTest::newRow("image sequence, empty packet")
            << PassThrough::ImageSeq << int(Media::PixelPacking::yuv422p10) << -1000000 << false;
    }
    void packets()
    {
        QFETCH(PassThrough, kind);
        QFETCH(int, packing);
        QFETCH(int, sizeChange);
        QFETCH(bool, passed);
        const auto decoder = makePassThrough(kind, Media::FrameSize(12, 6));
        QCOMPARE(decoder->initialize(), int(Media::VideoDecoder::InitReady));
        // Taking the size from the decoder's own picture keeps the rows independent of its layout.
        const int pictureSize = pictureBytes(decoder->frame()).size();
        QVERIFY(pictureSize > 0);

        const QByteArray first(pictureSize, '\x11');
        Mem::BlockPtr holder;
        int consumed = 0;
        int dropped = 0;
        QCOMPARE(decoder->decodeSomeData(sectionOf(first, holder), consumed, dropped),
                 int(Media::VideoDecoder::DecodePictureReady));
        QCOMPARE(consumed, pictureSize);
        QVERIFY(decoder->haveFrame());
        QCOMPARE(int(decoder->frame().pixelPacking()), packing);
        // Asking for the frame in the line above cleared the flag. The second packet can therefore
        // show whether it raises the flag anew.
        QVERIFY(!decoder->haveFrame());

        // The bytes change with their position, so a shifted copy or one left over from the first
        // packet would show up.
        QByteArray next(qMax(0, pictureSize + sizeChange), '\0');
        for (int i = 0; i < next.size(); ++i)
            next[i] = char(i * 7 + 1);
        DecoderLogCapture log;
        // Cleared so that a refused packet cannot pass with the first packet's count.
        consumed = 0;
        const int result = decoder->decodeSomeData(sectionOf(next, holder), consumed, dropped);
        QCOMPARE(result, int(passed ? Media::VideoDecoder::DecodePictureReady : Media::VideoDecoder::DecodeError));
        QCOMPARE(decoder->haveFrame(), passed);
        // An accepted packet is consumed whole, even the 7 bytes that do not fit the picture; a
        // refused one consumes nothing.
        QCOMPARE(consumed, passed ? next.size() : 0);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("nothing to pass")), passed ? 0 : 1);
        // Read last, because frame() clears the flag checked above. After a refusal the picture
        // must still hold the first packet.
        QCOMPARE(pictureBytes(decoder->frame()), passed ? next.left(pictureSize) : first);
    }

    void decodeModes()
    {
        // Only the R3D decoder answers with the mode asked for; the other two answer 0.
        QCOMPARE(makePassThrough(PassThrough::R3d, Media::FrameSize(4, 2))->setDecodeMode(3), 3);
        QCOMPARE(makePassThrough(PassThrough::BRaw, Media::FrameSize(4, 2))->setDecodeMode(3), 0);
        QCOMPARE(makePassThrough(PassThrough::ImageSeq, Media::FrameSize(4, 2))->setDecodeMode(3), 0);
    }
};

RIZIVE_TEST(PassThroughDecoderTest)
#include "PassThroughDecoderTest.moc"
