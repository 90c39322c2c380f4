/*
 * Decodes DNxHD and DNxHR fixtures with the Avid decoder and compares the pictures with ffmpeg's,
 * then checks how the decoder copes with changed, damaged and unsuitable packets. A decoder is set
 * up first, with a packet or from its encoding alone; then each packet is decoded and a ready
 * picture is waiting until frame() takes it. Several tests rely on that waiting state to show that
 * a failed packet leaves no picture behind. The damage comes from random generators with fixed
 * seeds, so each run sees the same bytes.
 */
#include "media/reader/decoding/avid/AvidDNXDecoder.h"

#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "media/convert/PictureConversion.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

using namespace DecoderTestSupport;
using Testing::AvPackets::StreamPackets;

class AvidDnxDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Each picture against ffmpeg's decode: packed 4:2:2 from its planar output, 10-bit samples cut
    // to 8; DNxHR 444 comes out as RGB and is converted, so it is compared with ffmpeg's RGB through
    // the same conversion, within 2.
    void decodesLikeFfmpeg_data()
    {
        // The container column is the encoding the decoder is made with, the output column the
        // name it must report after set-up. Pixel format and depth describe ffmpeg's reference
        // frames, not the decoder's pictures, which are 8-bit in every row.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::Encoding>("container");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("depth");
        QTest::newRow("DNxHD 36 1080p") << "dnxhd-36-1080p25.mov" << Media::Encoding::dnx36mbit1080p25()
                                        << "dnx 36mbit 1080p25"
                                        << "yuv422p" << 8;
        QTest::newRow("DNxHR HQ, size from the frame") << "dnxhr-hq.mov" << Media::Encoding::dnxhrHq() << "dnxhr hq"
                                                       << "yuv422p" << 8;
        QTest::newRow("DNxHR HQX 10-bit") << "dnxhr-hqx.mov" << Media::Encoding::dnxhrHqx10bit() << "dnxhr hqx 10bit"
                                          << "yuv422p10le" << 10;
        QTest::newRow("DNxHR 444 as 4:2:2") << "dnxhr-444.mov" << Media::Encoding::dnxhr444_10bit() << "dnxhr 444 10bit"
                                            << "rgb24" << 8;
        // Each field's rows are decoded in a pass of their own: a picture packed before both fields
        // are in shows every other line of the picture before.
        QTest::newRow("DNxHD 120 1080i") << "dnxhd-120-1080i25.mov" << Media::Encoding::dnx120mbit1080i50()
                                         << "dnx 120mbit 1080i50"
                                         << "yuv422p" << 8;
        QTest::newRow("DNxHD 120 1080i, GStreamer's MXF")
            << "mxfmux-dnxhd-1080i.mxf" << Media::Encoding::dnx120mbit1080i50() << "dnx 120mbit 1080i50"
            << "yuv422p" << 8;
        QTest::newRow("DNxHR HQ 720p50, GStreamer's MXF with depth 0")
            << "mxfmux-dnxhr-hq-720p50.mxf" << Media::Encoding::dnxhrHq() << "dnxhr hq"
            << "yuv422p" << 8;
        QTest::newRow("DNxHD 185X 1080p 10-bit")
            << "dnxhd-185x-1080p25.mov" << Media::Encoding::dnx185xmbit1080p25() << "dnx 185Xmbit 1080p25"
            << "yuv422p10le" << 10;
        // GStreamer's encoder: the decoder hands out 8 bits, as it is made to.
        QTest::newRow("DNxHD 185X 1080p 10-bit, GStreamer's avenc_dnxhd and mxfmux")
            << "mxfmux-dnxhd-185x.mxf" << Media::Encoding::dnx185xmbit1080p25() << "dnx 185Xmbit 1080p25"
            << "yuv422p10le" << 10;
        QTest::newRow("DNxHR HQX 720p 10-bit, GStreamer's avenc_dnxhd and mxfmux")
            << "mxfmux-dnxhr-hqx.mxf" << Media::Encoding::dnxhrHqx10bit() << "dnxhr hqx 10bit"
            << "yuv422p10le" << 10;
        // Neither side a whole number of macroblocks, an odd number of pixel pairs a line.
        QTest::newRow("DNxHR HQ 262x138") << "dnxhr-hq-262x138.mov" << Media::Encoding::dnxhrHq() << "dnxhr hq"
                                          << "yuv422p" << 8;
    }
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::Encoding, container);
        QFETCH(QString, output);
        QFETCH(QString, pixelFormat);
        QFETCH(int, depth);
        const StreamPackets stream = fixturePackets(fixture);
        QVERIFY(!stream.packets.isEmpty());
        const int w = stream.width;
        const int h = stream.height;
        const bool rgb = pixelFormat == QLatin1String("rgb24");
        // 4:2:2 has two samples per pixel, of one byte at 8 bits and two above that, and rgb24 has
        // three bytes per pixel. At 262x138 that is 72,312 bytes for yuv422p and 108,468 for
        // rgb24; at 1920x1080 yuv422p10le takes 8,294,400. A wrong size would cut ffmpeg's output
        // into the wrong number of frames.
        const int frameBytes = rgb ? w * h * 3 : w * h * 2 * (depth > 8 ? 2 : 1);
        QString error;
        const QList<QByteArray> frames
            = ffmpegFrames(Testing::MediaFixtures::path(fixture), pixelFormat, frameBytes, &error);
        // One picture per packet, which lets the loop below pair packet i with frame i.
        QCOMPARE(frames.size(), stream.packets.size());

        Media::AvidDNXDecoder decoder(container);
        // The first packet only sets the decoder up here; the loop sends it again to get its
        // picture.
        QCOMPARE(initializeWithPacket(decoder, stream.packets.first().bytes), int(Media::VideoDecoder::InitReady));
        QCOMPARE(decoder.outputEncoding().internalName(), output);
        // The size must be the stream's own, also for DNxHR, whose encoding does not fix one.
        QCOMPARE(decoder.outputEncoding().frameSize(), Media::FrameSize(w, h));
        for (int i = 0; i < frames.size(); ++i) {
            int consumed = 0;
            QCOMPARE(decodePacket(decoder, stream.packets[i].bytes, consumed),
                     int(Media::VideoDecoder::DecodePictureReady));
            // The whole packet has to be reported as used, not just the part that held picture
            // data.
            QCOMPARE(consumed, stream.packets[i].bytes.size());
            QVERIFY(decoder.haveFrame());
            // Taking the picture empties the decoder: haveFrame() is true before this call and
            // false after it.
            const Media::Picture picture = decoder.frame();
            QVERIFY(!decoder.haveFrame());
            QCOMPARE(int(picture.pixelPacking()), int(Media::PixelPacking::yuv422));
            QByteArray want;
            if (rgb) {
                // Two bytes per pixel for the packed result. The reference goes through the
                // conversion the decoder's RGB output gets, so the loss of colour detail is the
                // same on both sides.
                want = QByteArray(w * h * 2, '\0');
                Media::rgbPairsToYuv422(Media::FrameSize(w, h), reinterpret_cast<const uchar*>(frames[i].constData()),
                                        reinterpret_cast<uchar*>(want.data()));
            } else {
                want = packedFromPlanar(frames[i], w, h, 1, 0, depth);
            }
            const int difference = maxPackedDifference(picture, want, w, h);
            // Only the RGB row has a tolerance. The others have to match ffmpeg byte for byte,
            // including the 10-bit ones after their reduction.
            QVERIFY2(difference <= (rgb ? 2 : 0), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(difference)));
        }
    }

    // A stream that switches compression at the same frame size gets a new SDK decoder and the
    // switching frame decodes; another frame size cannot be followed.
    void flavourChanges()
    {
        // value(0) gives an empty packet when a fixture cannot be read, so the check below fails
        // cleanly where an index would run out of range.
        const QByteArray dnx36 = fixturePackets(QStringLiteral("dnxhd-36-1080p25.mov")).packets.value(0).bytes;
        const QByteArray dnx120 = fixturePackets(QStringLiteral("dnxhd-120-1080p25.mov")).packets.value(0).bytes;
        const QByteArray dnx720 = fixturePackets(QStringLiteral("dnxhd-60-720p25.mov")).packets.value(0).bytes;
        QVERIFY(!dnx36.isEmpty() && !dnx120.isEmpty() && !dnx720.isEmpty());
        DecoderLogCapture log;
        Media::AvidDNXDecoder decoder(Media::Encoding::dnx36mbit1080p25());
        // These DNxHD encodings need no packet for set-up: the encoding alone makes the decoder
        // ready.
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        int consumed = 0;
        // The very first packet already differs from the encoding the decoder was made with, so
        // the switch happens without a picture decoded before it.
        QCOMPARE(decodePacket(decoder, dnx120, consumed), int(Media::VideoDecoder::DecodePictureReady));
        QCOMPARE(consumed, dnx120.size());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Decoding with new decoder for encoding:")), 1);
        QCOMPARE(decodePacket(decoder, dnx36, consumed), int(Media::VideoDecoder::DecodePictureReady));
        // 720 lines after 1080. The pictures of the two packets before were never taken, so the
        // haveFrame() check below also shows that a refused packet drops a picture still waiting.
        QCOMPARE(decodePacket(decoder, dnx720, consumed), int(Media::VideoDecoder::DecodeError));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Frame geometry changed. Can't replace previous decoder")), 1);
        QVERIFY(!decoder.haveFrame());
        // The refusal must leave the decoder usable: the earlier flavour still decodes.
        QCOMPARE(decodePacket(decoder, dnx36, consumed), int(Media::VideoDecoder::DecodePictureReady));
    }

    // A packet whose macroblocks fail halfway is refused, and the next good one comes out whole, not
    // with rows of the failed one left in the picture.
    void failedPacketMidStream_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::Encoding>("container");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("depth");
        QTest::newRow("DNxHD 36 1080p") << "dnxhd-36-1080p25.mov" << Media::Encoding::dnx36mbit1080p25() << "yuv422p"
                                        << 8;
        QTest::newRow("DNxHD 120 1080i") << "dnxhd-120-1080i25.mov" << Media::Encoding::dnx120mbit1080i50() << "yuv422p"
                                         << 8;
    }
    void failedPacketMidStream()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::Encoding, container);
        QFETCH(QString, pixelFormat);
        QFETCH(int, depth);
        const StreamPackets stream = fixturePackets(fixture);
        // Exactly two are needed: the first is decoded whole and then damaged, the second is the
        // good packet that follows.
        QCOMPARE(stream.packets.size(), 2);
        const int w = stream.width;
        const int h = stream.height;
        QString error;
        const QList<QByteArray> frames
            = ffmpegFrames(Testing::MediaFixtures::path(fixture), pixelFormat, w * h * 2, &error);
        QCOMPARE(frames.size(), 2);
        // The second half of the frame's macroblock data overwritten: the rows before it decode.
        QByteArray broken = stream.packets[0].bytes;
        QRandomGenerator random(105);
        // A packet of 1000 bytes would keep bytes 0 to 499 and get new values in 500 to 999.
        // Writing to the copy leaves the stream's own packet whole.
        for (int k = broken.size() / 2; k < broken.size(); ++k)
            broken[k] = char(random.generate());

        DecoderLogCapture log;
        Media::AvidDNXDecoder decoder(container);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        QCOMPARE(decodePacket(decoder, stream.packets[0].bytes), int(Media::VideoDecoder::DecodePictureReady));
        // The picture is taken and dropped, so the haveFrame() check after the broken packet
        // speaks of that packet alone.
        decoder.frame();
        QCOMPARE(decodePacket(decoder, broken), int(Media::VideoDecoder::DecodeError));
        QVERIFY(!decoder.haveFrame());
        QCOMPARE(decodePacket(decoder, stream.packets[1].bytes), int(Media::VideoDecoder::DecodePictureReady));
        const Media::Picture picture = decoder.frame();
        // Held against ffmpeg's second frame with no tolerance, so rows left over from the first
        // packet would show.
        QCOMPARE(maxPackedDifference(picture, packedFromPlanar(frames[1], w, h, 1, 0, depth), w, h), 0);
    }

    // The SDK stays initialised while any decoder lives and is initialised again for the next one.
    void sdkLifetime()
    {
        const QByteArray packet = fixturePackets(QStringLiteral("dnxhr-hq.mov")).packets.value(0).bytes;
        // Held by pointer so that each decoder can be destroyed at a chosen moment. Both exist
        // before either is set up.
        auto first = std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnxhrHq());
        auto second = std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnxhrHq());
        QCOMPARE(initializeWithPacket(*first, packet), int(Media::VideoDecoder::InitReady));
        // The second decoder is set up only after the first is gone: were the SDK shut down with
        // the first, this would fail.
        first.reset();
        QCOMPARE(initializeWithPacket(*second, packet), int(Media::VideoDecoder::InitReady));
        // Now no decoder is left, and the third has to start the SDK afresh.
        second.reset();
        Media::AvidDNXDecoder third(Media::Encoding::dnxhrHq());
        QCOMPARE(initializeWithPacket(third, packet), int(Media::VideoDecoder::InitReady));
    }

    // The rows fall into two groups: encodings the decoder does not handle, and a DNxHR encoding
    // whose first packet yields no usable header. The message tells which check refused them.
    void refusals_data()
    {
        QTest::addColumn<Media::Encoding>("container");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("warning");
        QTest::newRow("not a DNx encoding")
            << Media::Encoding::h264() << QByteArray() << "AvidDNXDecoder: unhandled encoding:";
        QTest::newRow("generic DNxHD entry")
            << Media::Encoding::dnxhd() << QByteArray() << "AvidDNXDecoder: unhandled encoding:";
        QTest::newRow("DNxHR without a frame header")
            << Media::Encoding::dnxhrHq() << QByteArray(4096, '\x11') << "AvidDNXDecoder: encodingFromData error";
        QTest::newRow("DNxHR cut inside its header")
            << Media::Encoding::dnxhrHq()
            << fixturePackets(QStringLiteral("dnxhr-hq.mov")).packets.value(0).bytes.left(300)
            << "AvidDNXDecoder: encodingFromData error";
    }
    void refusals()
    {
        QFETCH(Media::Encoding, container);
        QFETCH(QByteArray, packet);
        QFETCH(QString, warning);
        DecoderLogCapture log;
        Media::AvidDNXDecoder decoder(container);
        QCOMPARE(initializeWithPacket(decoder, packet), int(Media::VideoDecoder::InitFailed));
        // Exactly one warning: a refusal must neither pass in silence nor be reported twice.
        QCOMPARE(log.count(QtWarningMsg, warning), 1);
    }

    // Cut short, overwritten or random packets fail with a warning or decode; nothing crashes and
    // the next good packet decodes.
    void hostilePackets()
    {
        const StreamPackets stream = fixturePackets(QStringLiteral("dnxhr-hqx.mov"));
        QVERIFY(!stream.packets.isEmpty());
        const QByteArray good = stream.packets.first().bytes;
        // One generator serves the three damaged packets in turn, so changing how many values one
        // loop draws also changes the bytes of those after it.
        QRandomGenerator random(27);
        QByteArray overwritten = good;
        // The first 640 bytes stay as they are; after them every fifth byte is replaced, at 640,
        // 645, 650 and so on.
        for (int k = 0x280; k < overwritten.size(); k += 5)
            overwritten[k] = char(random.generate());
        QByteArray header = good;
        // The opposite case: just the 20 bytes from 24 to 43 change and the rest of the packet
        // stays good.
        for (int k = 0x18; k < 0x2C; ++k)
            header[k] = char(random.generate());
        QByteArray noise(good.size(), '\0');
        for (char& byte : noise)
            byte = char(random.generate());
        DecoderLogCapture log;
        Media::AvidDNXDecoder decoder(Media::Encoding::dnxhrHqx10bit());
        QCOMPARE(initializeWithPacket(decoder, good), int(Media::VideoDecoder::InitReady));
        int failures = 0;
        for (const QByteArray& bytes :
             {good.left(good.size() / 2), good.left(40), overwritten, header, noise, QByteArray()}) {
            int consumed = 0;
            const int result = decodePacket(decoder, bytes, consumed);
            // Either result is allowed because random bytes may happen to decode. The picture is
            // never taken inside the loop, so the next check also proves that a failure clears
            // what an earlier success left waiting.
            QVERIFY(result == Media::VideoDecoder::DecodeError || result == Media::VideoDecoder::DecodePictureReady);
            QCOMPARE(decoder.haveFrame(), result == Media::VideoDecoder::DecodePictureReady);
            failures += result == Media::VideoDecoder::DecodeError;
        }
        // At least half of the six packets have to fail, or the test would say little about
        // failures. Each failure must have logged its own warning, no more and no fewer.
        QVERIFY(failures >= 3);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Unable to decode buffer")), failures);
        int consumed = 0;
        // Sent to the same decoder without setting it up again, to show that none of the six
        // packets left it unusable.
        QCOMPARE(decodePacket(decoder, good, consumed), int(Media::VideoDecoder::DecodePictureReady));
    }
};

RIZIVE_TEST(AvidDnxDecoderTest)
#include "AvidDnxDecoderTest.moc"
