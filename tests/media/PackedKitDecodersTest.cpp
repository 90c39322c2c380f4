/*
 * Feeds DV and Motion JPEG packets from fixture files to two decoders and compares what comes out
 * with ffmpeg's decode of the same file. ffmpeg's planar frames are repacked as 4:2:2 first, so
 * that both sides have one layout and must match exactly. A decoder has to be initialized before
 * it is fed packets, and the DV one is given a packet to initialize with. The remaining tests look
 * at which encoding the DV decoder settles on and how it goes on after damaged input.
 */
#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "media/reader/decoding/mainconcept/MainConceptDvDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMJPEGDecoder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

using namespace DecoderTestSupport;
using Testing::AvPackets::StreamPackets;

class PackedKitDecodersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip the other tests, so absent fixtures show up as one
        // clear error.
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // DV through the generic DV entry, as an unknown container gives it: the data names the exact
    // encoding. Motion JPEG with the container's frame size. Every picture is ffmpeg's own decode
    // packed as 4:2:2.
    void decodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::Encoding>("expected");
        QTest::addColumn<QString>("pixelFormat");
        // Chroma subsampling as right shifts of the luma width and height: 4:2:0 halves both (1,
        // 1), 4:1:1 quarters the width alone (2, 0), 4:2:2 halves the width alone (1, 0). They
        // must agree with the row's pixelFormat, since both the frame size and the repacking are
        // worked out from them.
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::newRow("DV25 PAL 4:2:0") << "dv25-pal.dv" << Media::Encoding::dv25PalConsumer() << "yuv420p" << 1 << 1;
        QTest::newRow("DVCPRO25 PAL") << "dvcpro25-pal.dv" << Media::Encoding::dv25PalPro() << "yuv411p" << 2 << 0;
        QTest::newRow("DV25 NTSC") << "dv25-ntsc.dv" << Media::Encoding::dv25Ntsc() << "yuv411p" << 2 << 0;
        QTest::newRow("DVCPRO50 PAL") << "dv50-pal.dv" << Media::Encoding::dv50Pal() << "yuv422p" << 1 << 0;
        QTest::newRow("DVCPRO HD 1080 at 25")
            << "dv100-1080i50.dv" << Media::Encoding::dv100Pal1080i() << "yuv422p" << 1 << 0;
        QTest::newRow("Motion JPEG 4:2:2") << "mjpeg-422.avi" << Media::Encoding::mjpg() << "yuvj422p" << 1 << 0;
        QTest::newRow("Motion JPEG 4:2:0") << "mjpeg-420.mov" << Media::Encoding::mjpg() << "yuvj420p" << 1 << 1;
    }
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::Encoding, expected);
        QFETCH(QString, pixelFormat);
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        const StreamPackets stream = fixturePackets(fixture);
        QVERIFY(!stream.packets.isEmpty());
        const int w = stream.width;
        const int h = stream.height;
        QString error;
        // One luma plane and two chroma planes at 8 bits. A 64x48 picture takes 3072 + 2 * 32 * 48
        // = 6144 bytes in 4:2:2, and 3072 + 2 * 32 * 24 = 4608 in 4:2:0.
        const int planarBytes = w * h + 2 * (w >> shiftX) * (h >> shiftY);
        const QList<QByteArray> frames
            = ffmpegFrames(Testing::MediaFixtures::path(fixture), pixelFormat, planarBytes, &error);
        // One frame per packet. As the packets are known not to be empty, this also fails when
        // ffmpeg gave no frames.
        QCOMPARE(frames.size(), stream.packets.size());

        std::unique_ptr<Media::VideoDecoder> made;
        // The DV decoder starts from the generic encoding, so the exact name compared below can't
        // have come from the row. The Motion JPEG decoder gets no packet to initialize with, so
        // its frame size has to be set beforehand.
        if (expected.type() == Media::Encoding::Dv) {
            made = std::make_unique<Media::MainConceptDvDecoder>(Media::Encoding::miscDv());
            QCOMPARE(initializeWithPacket(*made, stream.packets.first().bytes), int(Media::VideoDecoder::InitReady));
        } else {
            Media::Encoding sized = expected;
            sized.setGeometry(Media::Geometry(Media::FrameSize(w, h)), true);
            made = std::make_unique<Media::MainConceptMJPEGDecoder>(sized);
            QCOMPARE(made->initialize(), int(Media::VideoDecoder::InitReady));
        }
        Media::VideoDecoder& decoder = *made;
        // For DV this is the proof that the generic encoding was replaced by the one found in the
        // data.
        QCOMPARE(decoder.outputEncoding().internalName(), expected.internalName());
        QCOMPARE(decoder.outputEncoding().frameSize(), Media::FrameSize(w, h));
        const VideoRun run = [&] {
            VideoRun all;
            feedVideo(decoder, stream.packets, 0, all);
            return all;
        }();
        QCOMPARE(run.errors, 0);
        // Has to hold before the loop, which uses one index for both lists.
        QCOMPARE(run.pictures.size(), frames.size());
        for (int i = 0; i < frames.size(); ++i) {
            const Media::Picture picture = run.pictures[i]->picture();
            // Holds for the 4:2:0 and 4:1:1 sources too, which is why the expected frames are
            // repacked whatever their subsampling.
            QCOMPARE(int(picture.pixelPacking()), int(Media::PixelPacking::yuv422));
            const int difference
                = maxPackedDifference(picture, packedFromPlanar(frames[i], w, h, shiftX, shiftY, 8), w, h);
            QVERIFY2(difference == 0, qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(difference)));
        }
    }

    // Motion JPEG A holds a JPEG per field, half the frame high; whole frames of the same size may
    // come before or after it on one thread. Every picture is ffmpeg's.
    void fieldsAndWholeFramesOfOneSize_data()
    {
        QTest::addColumn<QStringList>("fixtures");
        QTest::newRow("fields after whole frames") << QStringList{"mjpeg-64x48.mov", "lqt-mjpa.mov"};
        QTest::newRow("whole frames after fields") << QStringList{"lqt-mjpa.mov", "mjpeg-64x48.mov"};
    }
    void fieldsAndWholeFramesOfOneSize()
    {
        QFETCH(QStringList, fixtures);
        Media::Encoding encoding = Media::Encoding::mjpg();
        encoding.setGeometry(Media::Geometry(Media::FrameSize(64, 48)), true);
        // One decoder serves both fixtures, so whatever it keeps from the first is still there
        // when the second begins. Making a new one per fixture would leave the change between
        // fields and whole frames untested.
        Media::MainConceptMJPEGDecoder decoder(encoding);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        for (const QString& fixture : fixtures) {
            const StreamPackets stream = fixturePackets(fixture);
            // The stream's height is the whole frame's even where each JPEG holds a field of 24
            // lines.
            QCOMPARE(stream.height, 48);
            QString error;
            const QList<QByteArray> frames
                = ffmpegFrames(Testing::MediaFixtures::path(fixture), QStringLiteral("yuvj422p"), 64 * 48 * 2, &error);
            QCOMPARE(frames.size(), stream.packets.size());
            // Fresh for each fixture, so that picture 0 is that fixture's first frame although the
            // decoder carries on.
            VideoRun run;
            feedVideo(decoder, stream.packets, 0, run);
            QCOMPARE(run.errors, 0);
            QCOMPARE(run.pictures.size(), frames.size());
            for (int i = 0; i < frames.size(); ++i) {
                const int difference = maxPackedDifference(run.pictures[i]->picture(),
                                                           packedFromPlanar(frames[i], 64, 48, 1, 0, 8), 64, 48);
                QVERIFY2(difference == 0,
                         qPrintable(QStringLiteral("%1 frame %2: %3").arg(fixture).arg(i).arg(difference)));
            }
        }
    }

    // The container's encoding against the data's.
    void encodingChoice_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::Encoding>("container");
        // Empty when initialization has to fail; an empty warning only means that the log isn't
        // checked.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("warning");
        QTest::newRow("exact") << "dv25-pal.dv" << Media::Encoding::dv25PalConsumer() << "dv25 pal consumer"
                               << QString();
        // Data that contradicts a specific container encoding is refused, not taken in its place.
        QTest::newRow("consumer DV where DVCPRO was announced")
            << "dv25-pal.dv" << Media::Encoding::dv25PalPro() << QString() << "MainConceptDvDecoder: expected";
        QTest::newRow("generic DV takes NTSC from the data")
            << "dv25-ntsc.dv" << Media::Encoding::miscDv() << "dv25 ntsc" << QString();
        // This row and the next decode the same file and differ only in the container's encoding:
        // between progressive and interlaced, the container decides.
        QTest::newRow("1080 in a progressive container")
            << "dv100-1080i50.dv" << Media::Encoding::dv100Pal1080p() << "dv100 pal 1080p" << QString();
        QTest::newRow("1080 in an interlaced container")
            << "dv100-1080i50.dv" << Media::Encoding::dv100Pal1080i() << "dv100 pal 1080i" << QString();
        // Without a readable frame the container's encoding is used, with a warning; the next row
        // has none to fall back on and fails.
        QTest::newRow("no DV frame: the container's encoding") << "" << Media::Encoding::dv50Pal() << "dv50 pal"
                                                               << "MainConceptDvDecoder: DVGetInfoEx failed";
        QTest::newRow("no DV frame and no encoding")
            << "" << Media::Encoding() << QString() << "MainConceptDvDecoder: DVGetInfoEx failed";
    }
    void encodingChoice()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::Encoding, container);
        QFETCH(QString, output);
        QFETCH(QString, warning);
        const QByteArray packet
            = fixture.isEmpty() ? QByteArray(144000, '\x5A') : fixturePackets(fixture).packets.value(0).bytes;
        // Set up before the decoder, so that warnings from its construction and initialization are
        // counted.
        DecoderLogCapture log;
        Media::MainConceptDvDecoder decoder(container);
        const int state = initializeWithPacket(decoder, packet);
        QCOMPARE(state, int(output.isEmpty() ? Media::VideoDecoder::InitFailed : Media::VideoDecoder::InitReady));
        if (!output.isEmpty())
            QCOMPARE(decoder.outputEncoding().internalName(), output);
        if (!warning.isEmpty())
            QCOMPARE(log.count(QtWarningMsg, warning), 1);
    }

    // A standard-definition frame carries its display aspect ratio.
    void aspectRatioFromData()
    {
        // Lives to the end of the test, past the call that reads the section made with it.
        Mem::BlockPtr holder;
        const Media::Encoding encoding = Media::MainConceptDvDecoder::encodingFromData(
            sectionOf(fixturePackets(QStringLiteral("dv25-pal.dv")).packets.value(0).bytes, holder));
        QCOMPARE(encoding.internalName(), QStringLiteral("dv25 pal consumer"));
        // Checked first because the lines below dereference the optional.
        QVERIFY(encoding.aspectRatio().has_value());
        QCOMPARE(encoding.aspectRatio()->numerator(), 4);
        QCOMPARE(encoding.aspectRatio()->denominator(), 3);
    }

    // Cut short, overwritten or random packets fail with a warning; the next good one decodes.
    void hostilePackets()
    {
        const StreamPackets stream = fixturePackets(QStringLiteral("dv50-pal.dv"));
        QVERIFY(!stream.packets.isEmpty());
        const QByteArray good = stream.packets.first().bytes;
        // A fixed seed gives the same damage on every run. Both loops draw from this one
        // generator, so changing the first also changes the noise.
        QRandomGenerator random(27);
        QByteArray overwritten = good;
        // Bytes 0, 7, 14 and so on are replaced, leaving six of every seven intact; the write
        // detaches the copy, so the good packet stays as it was.
        for (int k = 0; k < overwritten.size(); k += 7)
            overwritten[k] = char(random.generate());
        QByteArray noise(good.size(), '\0');
        for (char& byte : noise)
            byte = char(random.generate());
        DecoderLogCapture log;
        Media::MainConceptDvDecoder decoder(Media::Encoding::dv50Pal());
        // Started on a good packet, so that the failures below come from decoding and not from
        // initialization.
        QCOMPARE(initializeWithPacket(decoder, good), int(Media::VideoDecoder::InitReady));
        for (const QByteArray& bytes : {good.left(good.size() / 3), good.left(100), overwritten, noise, QByteArray()}) {
            int consumed = 0;
            const int result = decodePacket(decoder, bytes, consumed);
            // Damaged data may still give a picture, so either result passes, but haveFrame() has
            // to agree with it: no picture may be left over from an earlier packet after an error.
            QVERIFY(result == Media::VideoDecoder::DecodeError || result == Media::VideoDecoder::DecodePictureReady);
            QCOMPARE(decoder.haveFrame(), result == Media::VideoDecoder::DecodePictureReady);
        }
        // At least three of the five, as not every damaged packet has to be refused.
        QVERIFY(log.count(QtWarningMsg, QStringLiteral("MainConceptDvDecoder: decode error")) >= 3);
        int consumed = 0;
        // The same decoder, without being initialized again, takes the whole good packet and gives
        // its picture.
        QCOMPARE(decodePacket(decoder, good, consumed), int(Media::VideoDecoder::DecodePictureReady));
        QCOMPARE(consumed, good.size());
    }
};

RIZIVE_TEST(PackedKitDecodersTest)
#include "PackedKitDecodersTest.moc"
