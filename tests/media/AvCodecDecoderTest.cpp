/*
 * Feeds packets of small fixture files to the libavcodec video decoder and compares its pictures
 * with the frames ffmpeg writes for the same file. A decoder gets an encoding with its frame size
 * set, must be initialized before it is fed, and takes one packet per decodeSomeData() call;
 * haveFrame() then tells whether frame() has a picture to give. Further tests cover how long a
 * picture's planes stay readable, and how the decoder answers wrong sizes, missing codecs and
 * damaged packets.
 */
#include "media/reader/decoding/ffmpeg/AvCodecDecoder.h"

#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace DecoderTestSupport;
using Testing::AvPackets::StreamPackets;

class AvCodecDecoderTest : public QObject
{
    Q_OBJECT

    StreamPackets readFixture(const QString& name)
    {
        QString error;
        // Ends the whole run, because QVERIFY leaves a function with a bare return and so cannot
        // be used where a value is returned.
        if (Testing::MediaFixtures::folder(&error).isEmpty())
            qFatal("%s", qPrintable(error));
        return Testing::AvPackets::read(Testing::MediaFixtures::path(name), false, &error);
    }

private slots:
    // Width 136 makes libavcodec align the chroma lines of ProRes to more than half a luma line.
    void decodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::Encoding>("encoding");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("packing");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("halfHeightChroma");
        QTest::newRow("ProRes 4:2:2 10-bit") << "prores-136.mov" << Media::Encoding::proresHq() << "yuv422p10le"
                                             << int(Media::PixelPacking::yuv422p10) << 10 << false;
        QTest::newRow("MPEG-4") << "mpeg4.m4v" << Media::Encoding::mpeg4() << "yuv420p"
                                << int(Media::PixelPacking::yuv420p) << 8 << true;
    }
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::Encoding, encoding);
        QFETCH(QString, pixelFormat);
        QFETCH(int, packing);
        QFETCH(int, depth);
        QFETCH(bool, halfHeightChroma);
        const StreamPackets stream = readFixture(fixture);
        QVERIFY(!stream.packets.isEmpty());
        const int w = stream.width;
        const int h = stream.height;
        encoding.setGeometry(Media::Geometry(w, h), true);
        // Odd sizes round up, so 4:2:0 of 49 lines has 25 chroma lines. With 4:2:2 at width 136 a
        // line is 136 + 2 * 68 = 272 samples, and at 10 bits, two bytes a sample, 544 bytes; the
        // frame size handed to ffmpegFrames must match this exactly.
        const int chromaHeight = halfHeightChroma ? (h + 1) / 2 : h;
        const int sampleBytes = depth > 8 ? 2 : 1;
        QString error;
        const QList<QByteArray> expected
            = ffmpegFrames(Testing::MediaFixtures::path(fixture), pixelFormat,
                           (w * h + 2 * ((w + 1) / 2) * chromaHeight) * sampleBytes, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        Media::AvCodecDecoder decoder(encoding, Media::ColorTable());
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        QList<QByteArray> frames;
        // Copies the picture out at once, since the next feeding step takes its planes away. Lines
        // are cut to their visible bytes because a plane's line may carry padding that ffmpeg's
        // output does not have. A failed check in here returns from the lambda alone; the frame is
        // then not appended.
        const auto takeFrame = [&] {
            const Media::Picture picture = decoder.frame();
            QCOMPARE(int(picture.pixelPacking()), packing);
            QByteArray bytes;
            for (int p = 0; p < 3; ++p) {
                const int lines = p == 0 ? h : chromaHeight;
                const int lineBytes = (p == 0 ? w : (w + 1) / 2) * sampleBytes;
                QCOMPARE(picture.plane(p).lineCount(), lines);
                for (int y = 0; y < lines; ++y)
                    bytes += picture.plane(p).line(y).toByteArray().left(lineBytes);
            }
            frames.append(bytes);
        };
        for (const auto& packet : stream.packets) {
            Mem::BlockPtr holder;
            const Mem::Section section = sectionOf(packet.bytes, holder);
            // Starting at -1 makes a decoder that leaves these two unset fail the checks below.
            int consumed = -1;
            int dropped = -1;
            const int result = decoder.decodeSomeData(section, consumed, dropped);
            QVERIFY(result == Media::VideoDecoder::DecodeTaken || result == Media::VideoDecoder::DecodePictureReady);
            QCOMPARE(consumed, section.length());
            QCOMPARE(dropped, 0);
            if (decoder.haveFrame())
                takeFrame();
        }
        // Pictures the decoder still holds after the last packet come out here, at most one taken
        // per flush, so up to four. A flush with nothing left to give must succeed too.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(decoder.flush());
            if (decoder.haveFrame())
                takeFrame();
        }
        // The counts come first: the loop below indexes both lists with the same number.
        QCOMPARE(frames.size(), expected.size());
        for (int i = 0; i < frames.size(); ++i)
            QVERIFY2(frames[i] == expected[i], qPrintable(QString::number(i)));
    }

    // The picture's planes are libavcodec's buffers: after the next feeding step they read as gone.
    void picturesLiveUntilTheNextStep()
    {
        const StreamPackets stream = readFixture(QStringLiteral("prores-136.mov"));
        Media::Encoding encoding = Media::Encoding::proresHq();
        encoding.setGeometry(Media::Geometry(stream.width, stream.height), true);
        Media::AvCodecDecoder decoder(encoding, Media::ColorTable());
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        Mem::BlockPtr holder;
        int consumed = 0;
        int dropped = 0;
        QCOMPARE(decoder.decodeSomeData(sectionOf(stream.packets[0].bytes, holder), consumed, dropped),
                 int(Media::VideoDecoder::DecodePictureReady));
        const Media::Picture picture = decoder.frame();
        QVERIFY(!picture.plane(0).section().isNull());
        // frame() has handed the picture over, so there is no further one, although the planes can
        // still be read.
        QVERIFY(!decoder.haveFrame());
        decoder.decodeSomeData(sectionOf(stream.packets[1].bytes, holder), consumed, dropped);
        QVERIFY(picture.plane(0).section().isNull());
    }

    void failures()
    {
        const StreamPackets stream = readFixture(QStringLiteral("prores-136.mov"));
        DecoderLogCapture log;
        // An own context expects the encoding's frame size.
        Media::Encoding large = Media::Encoding::proresHq();
        // The packet holds a picture 136 wide. Initializing cannot notice the difference, as no
        // data has been seen; the first packet brings it out as an error with no picture left
        // behind.
        large.setGeometry(Media::Geometry(1920, 1080), true);
        Media::AvCodecDecoder tooSmall(large, Media::ColorTable());
        QCOMPARE(tooSmall.initialize(), int(Media::VideoDecoder::InitReady));
        Mem::BlockPtr holder;
        int consumed = 0;
        int dropped = 0;
        QCOMPARE(tooSmall.decodeSomeData(sectionOf(stream.packets[0].bytes, holder), consumed, dropped),
                 int(Media::VideoDecoder::DecodeError));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("AvCodecDecoder: decode got an unexpectedly small frame")), 1);
        QVERIFY(!tooSmall.haveFrame());

        // No size, and a type without a codec.
        Media::AvCodecDecoder noSize(Media::Encoding::proresHq(), Media::ColorTable());
        QCOMPARE(noSize.initialize(), int(Media::VideoDecoder::InitFailed));
        Media::Encoding wmv = Media::Encoding::h264();
        // With a size set, the missing codec is the one reason left to fail. The warning is
        // counted before initialize() is called, so it comes from the constructor.
        wmv.setGeometry(Media::Geometry(64, 48), true);
        Media::AvCodecDecoder noCodec(wmv, Media::ColorTable());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("AvCodecDecoder: can't handle encoding type")), 1);
        QCOMPARE(noCodec.initialize(), int(Media::VideoDecoder::InitFailed));
        QCOMPARE(noCodec.frameType(Mem::Section()), 0);
    }

    void hostilePackets()
    {
        const StreamPackets stream = readFixture(QStringLiteral("prores-136.mov"));
        Media::Encoding encoding = Media::Encoding::proresHq();
        encoding.setGeometry(Media::Geometry(stream.width, stream.height), true);
        Media::AvCodecDecoder decoder(encoding, Media::ColorTable());
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        const QByteArray whole = stream.packets[0].bytes;
        // Half a packet, its first 20 bytes, a packet of the right length filled with 0xff, and a
        // single zero byte. They all go to the same decoder, one after the other.
        const QList<QByteArray> hostile
            = {whole.left(whole.size() / 2), whole.left(20), QByteArray(whole.size(), '\xff'), QByteArray(1, '\0')};
        for (const QByteArray& bytes : hostile) {
            Mem::BlockPtr holder;
            int consumed = 0;
            int dropped = 0;
            const int result = decoder.decodeSomeData(sectionOf(bytes, holder), consumed, dropped);
            // An error or even a picture is accepted from damaged data. A picture must then have
            // the stream's size, whatever the packet claimed.
            QVERIFY(result != Media::VideoDecoder::DecodePacketConsumed);
            if (decoder.haveFrame())
                QCOMPARE(decoder.frame().frameSize(), Media::FrameSize(stream.width, stream.height));
        }
        Mem::BlockPtr holder;
        int consumed = 0;
        int dropped = 0;
        // The undamaged packet must give a picture straight away, which shows that the failures
        // before it left no lasting error in the decoder.
        QCOMPARE(decoder.decodeSomeData(sectionOf(whole, holder), consumed, dropped),
                 int(Media::VideoDecoder::DecodePictureReady));
    }
};

RIZIVE_TEST(AvCodecDecoderTest)
#include "AvCodecDecoderTest.moc"
