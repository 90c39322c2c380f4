/*
 * These tests run the MainConcept decoders over fixture streams and compare the pictures with what
 * ffmpeg decodes from the same file, or with another pass of the same kind of decoder. A data row
 * names a fixture and a KitCodec, readFixture turns the file into packets, and makeKitDecoder
 * builds the decoder from that codec and the stream's size. decodeVideo takes a new decoder
 * through a whole stream, while the tests that seek call initializeVideo, then notifySeeked, then
 * feed packets from a chosen index. Packet and picture indexes are used together in several tests,
 * which relies on the fixtures carrying one picture per packet. The remaining tests pin down
 * results at the edges: empty input, frame types, damaged packets and a picture held while
 * decoding goes on.
 */
#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "media/reader/decoding/mainconcept/MainConceptAvcIntraDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptH264Decoder.h"
#include "media/reader/decoding/mainconcept/MainConceptJ2KDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpeg2Decoder.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QSharedPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace DecoderTestSupport;
using Testing::AvPackets::StreamPackets;

namespace {

// Data rows hold this value rather than a decoder, because a decoder can only be built once the
// fixture has been read and its frame size is known.
enum class KitCodec { H264, AvcIntra, Mpeg2, J2K };

// Returns a new decoder that has not been initialized, so a caller can still set options such as
// the thread count. Each call gives an independent one, which lets a test keep a reference decoder
// beside the one it seeks.
std::unique_ptr<Media::VideoDecoder> makeKitDecoder(KitCodec codec, const StreamPackets& stream)
{
    // The container gives the MPEG-2 and JPEG 2000 decoders the frame size; H.264 learns it from the stream.
    const Media::Geometry geometry(Media::FrameSize(stream.width, stream.height));
    // There is no default label, so a compiler that checks enum switches can point out a new
    // KitCodec without a case. The return after the switch covers values outside the enum.
    switch (codec) {
    case KitCodec::H264:
        return std::make_unique<Media::MainConceptH264Decoder>(Media::Encoding::h264());
    case KitCodec::AvcIntra:
        // Format and rate are fixed here instead of being taken from the stream, so this case fits
        // only 720p fixtures at 25 frames per second.
        return std::make_unique<Media::MainConceptAvcIntraDecoder>(Media::Encoding::avc50_720p(),
                                                                   Media::FrameRate(25, 1, false));
    // The braces give the local encoding its own scope; without them the jump to the J2K label
    // would cross its initialization, which C++ rejects.
    case KitCodec::Mpeg2: {
        Media::Encoding encoding = Media::Encoding::miscMpeg2();
        encoding.setGeometry(geometry);
        return std::make_unique<Media::MainConceptMpeg2Decoder>(encoding);
    }
    case KitCodec::J2K: {
        Media::Encoding encoding = Media::Encoding::jpeg2000();
        encoding.setGeometry(geometry);
        // Asks for 8-bit planar 4:2:2 whatever the depth of the source, so rows for this codec
        // expect a depth of 8 even when the fixture holds 10-bit samples.
        encoding.setPixelPacking(Media::PixelPacking::yuv422p);
        return std::make_unique<Media::MainConceptJ2KDecoder>(encoding);
    }
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(KitCodec)

class MainConceptVideoDecoderTest : public QObject
{
    Q_OBJECT

    StreamPackets readFixture(const QString& name)
    {
        QString error;
        // A missing fixture folder ends the whole run through qFatal, since no test based on
        // fixtures could go on without it.
        if (Testing::MediaFixtures::folder(&error).isEmpty())
            qFatal("%s", qPrintable(error));
        const StreamPackets stream = Testing::AvPackets::read(Testing::MediaFixtures::path(name), false, &error);
        // QVERIFY cannot be used here, because it expands to a return without a value and this
        // method returns a stream. An unreadable fixture therefore gives a warning with the reason
        // and an empty packet list, which a caller can test for.
        if (stream.packets.isEmpty())
            qWarning("%s", qPrintable(error));
        return stream;
    }

    // Shared by several _data slots. It stands outside the private slots section because QtTest
    // would otherwise run it as a test of its own. Columns must be added before rows, and a test
    // may fetch just the ones it needs, as hostilePackets does.
    void addCodecRows()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<KitCodec>("codec");
        // This is the format ffmpeg is asked for, while depth is the one the decoder's picture is
        // compared at. The two differ in the row that pairs yuv422p10le with 8.
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("halfHeightChroma");
        // Holds a Media::Dominance as an int so that -1 can mean that the row makes no claim about
        // dominance; decodesLikeFfmpeg then skips the check.
        QTest::addColumn<int>("dominance");
        QTest::newRow("H.264 long GOP 4:2:0, cropped")
            << "h264-gop.h264" << KitCodec::H264 << "yuv420p" << 8 << true << int(Media::Dominance::Progressive);
        QTest::newRow("H.264 intra") << "h264-intra.h264" << KitCodec::H264 << "yuv420p" << 8 << true
                                     << int(Media::Dominance::Progressive);
        QTest::newRow("H.264 4:2:2 10-bit") << "h264-422-10bit.h264" << KitCodec::H264 << "yuv422p10le" << 10 << false
                                            << int(Media::Dominance::Progressive);
        // libavcodec reads the fixture as bottom field first, as ffprobe does.
        QTest::newRow("H.264 interlaced") << "h264-interlaced.h264" << KitCodec::H264 << "yuv420p" << 8 << true
                                          << int(Media::Dominance::BottomFieldFirst);
        QTest::newRow("AVC-Intra 50 720p") << "avci50-720p25.h264" << KitCodec::AvcIntra << "yuv420p10le" << 10 << true
                                           << int(Media::Dominance::Progressive);
        QTest::newRow("MPEG-2 4:2:0") << "mpeg2-420.m2v" << KitCodec::Mpeg2 << "yuv420p" << 8 << true << -1;
        QTest::newRow("MPEG-2 4:2:2") << "mpeg2-422.m2v" << KitCodec::Mpeg2 << "yuv422p" << 8 << false << -1;
        QTest::newRow("JPEG 2000") << "j2k.mov" << KitCodec::J2K << "yuv422p" << 8 << false << -1;
        // The decoder hands out 8 bits, as it is made to: ffmpeg's 10-bit samples cut to 8.
        QTest::newRow("JPEG 2000 4:2:2 10-bit by openjpegenc and mxfmux")
            << "mxfmux-jpeg2000-10bit.mxf" << KitCodec::J2K << "yuv422p10le" << 8 << false << -1;
    }

private slots:
    void decodesLikeFfmpeg_data()
    {
        addCodecRows();
        // One picture, which the kit gives only from the drain at the end: its parser waits for the
        // next picture to begin, and frame threads, one per core, for a picture each.
        QTest::newRow("H.264, one picture")
            << "h264-1frame.h264" << KitCodec::H264 << "yuv420p" << 8 << true << int(Media::Dominance::Progressive);
        QTest::newRow("MPEG-2, one picture") << "mpeg2-1frame.m2v" << KitCodec::Mpeg2 << "yuv422p" << 8 << false << -1;
        QTest::newRow("JPEG 2000, one picture") << "j2k-1frame.mov" << KitCodec::J2K << "yuv422p" << 8 << false << -1;
    }
    // Decodes the whole fixture twice, once by ffmpeg into raw planar frames and once by the kit,
    // then compares count, size, dominance and pixels. ffmpeg's output is brought to the decoder's
    // depth first, so comparePicture sees the same sample size on both sides.
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(KitCodec, codec);
        QFETCH(QString, pixelFormat);
        QFETCH(int, depth);
        QFETCH(bool, halfHeightChroma);
        QFETCH(int, dominance);
        const StreamPackets stream = readFixture(fixture);
        QVERIFY(!stream.packets.isEmpty());
        const int w = stream.width;
        const int h = stream.height;
        // Odd sizes round up, so no chroma line is lost: a height of 135 gives 68 lines of 4:2:0
        // chroma, and 4:2:2 keeps all 135.
        const int chromaHeight = halfHeightChroma ? (h + 1) / 2 : h;
        const bool cutTo8 = depth == 8 && pixelFormat.endsWith(QLatin1String("10le"));
        // Size of one raw ffmpeg frame: luma plus two chroma planes of half width, at one or two
        // bytes a sample. A 352x288 frame takes 101376 + 2 * 176 * 144 = 152064 bytes in 8-bit
        // 4:2:0, and 202752 in 4:2:2. The cutTo8 case still counts two bytes, because ffmpeg
        // writes 10-bit samples there and the cut comes afterwards. A wrong value would split the
        // output at the wrong places.
        const int frameBytes = (w * h + 2 * ((w + 1) / 2) * chromaHeight) * (depth > 8 || cutTo8 ? 2 : 1);
        QString error;
        QList<QByteArray> expected
            = ffmpegFrames(Testing::MediaFixtures::path(fixture), pixelFormat, frameBytes, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        if (cutTo8) {
            // Each little-endian pair becomes one byte by dropping the two lowest bits, without
            // rounding. The bytes AC 03 form 940, and 940 >> 2 gives 235. The uchar casts matter:
            // where char is signed, a low byte of AC would otherwise be extended with ones and
            // spoil the high bits.
            for (QByteArray& frame : expected) {
                QByteArray cut(frame.size() / 2, Qt::Uninitialized);
                for (int i = 0; i < cut.size(); ++i)
                    cut[i] = char((uchar(frame.at(2 * i)) | uchar(frame.at(2 * i + 1)) << 8) >> 2);
                frame = cut;
            }
        }

        auto decoder = makeKitDecoder(codec, stream);
        const VideoRun run = decodeVideo(*decoder, stream.packets);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(run.errors, 0);
        QCOMPARE(run.dropped, 0);
        // Must come before the loop below, which indexes run.pictures by the positions in
        // expected.
        QCOMPARE(run.pictures.size(), expected.size());
        // The output encoding is read after decoding, because a decoder that learns its size from
        // the stream has been given none at construction.
        QCOMPARE(decoder->outputEncoding().frameSize(), Media::FrameSize(w, h));
        // An encoding without a dominance counts as Undefined, so a row that expects a definite
        // value fails instead of reading an empty optional.
        if (dominance >= 0)
            QCOMPARE(int(decoder->outputEncoding().dominance().value_or(Media::Dominance::Undefined)), dominance);
        for (int i = 0; i < expected.size(); ++i) {
            const QString difference
                = comparePicture(run.pictures[i]->picture(), expected[i], w, h, depth, halfHeightChroma);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: ").arg(i) + difference));
        }
    }

    // Intra pictures, one of them damaged near the end, through more frame threads than pictures
    // follow it (whatever the machine): the drain at the end still gives every other picture, each
    // as ffmpeg decodes the sound file.
    void damagedPictureLosesOnlyItself()
    {
        const QString fixture = QStringLiteral("h264-intra.h264");
        const StreamPackets stream = readFixture(fixture);
        // Guarantees that the damaged packet, third from the end, is not the first one, so at
        // least one sound picture comes before it.
        QVERIFY(stream.packets.size() > 3);
        const int w = stream.width;
        const int h = stream.height;
        QString error;
        QList<QByteArray> expected = ffmpegFrames(Testing::MediaFixtures::path(fixture), QStringLiteral("yuv420p"),
                                                  w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2), &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        // The damaged packet's index is used further down to remove a frame from expected, which
        // is right only if packets and pictures match one to one.
        QCOMPARE(expected.size(), stream.packets.size());
        QList<Testing::AvPackets::Packet> packets = stream.packets;
        // Two packets follow the damaged one. In a stream of 25 it is number 22, followed by 23
        // and 24, far fewer than the 16 threads set below, so the last pictures depend on the
        // drain.
        const int damaged = packets.size() - 3;
        // Keeps the first third, so the packet still begins like a real picture but its data
        // breaks off. The packet list is a copy, and the decoder is still built from the sound
        // stream.
        packets[damaged].bytes.truncate(packets[damaged].bytes.size() / 3);
        auto decoder = makeKitDecoder(KitCodec::H264, stream);
        decoder->setThreadCount(16);
        const VideoRun run = decodeVideo(*decoder, packets);
        // Only a failure of the run is ruled out here. run.errors is not compared, since the
        // damaged packet may well be reported as an error.
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        // Later frames move down by one. With 22 removed, picture 22 of the run is compared with
        // ffmpeg's frame 23, so a decoder that gave a broken picture for the damaged packet would
        // fail the count above all.
        expected.removeAt(damaged);
        QCOMPARE(run.pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString difference = comparePicture(run.pictures[i]->picture(), expected[i], w, h, 8, true);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("picture %1: ").arg(i) + difference));
        }
    }

    // The reader seeks to the key frame at or before the target, calls notifySeeked and decodes up to
    // the target: the pictures must be those of a decode from the start.
    void seeksGiveTheSamePictures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<KitCodec>("codec");
        QTest::addColumn<QList<int>>("targets");
        // The targets go forwards and backwards on one decoder, so state left from a later
        // position would show up at an earlier one. They include the first picture and ones in the
        // middle of a group.
        QTest::newRow("H.264 long GOP") << "h264-gop.h264" << KitCodec::H264 << QList<int>{13, 0, 24, 10, 5};
        QTest::newRow("H.264 10-bit") << "h264-422-10bit.h264" << KitCodec::H264 << QList<int>{21, 3};
        QTest::newRow("MPEG-2") << "mpeg2-422.m2v" << KitCodec::Mpeg2 << QList<int>{7, 0, 19};
    }
    void seeksGiveTheSamePictures()
    {
        QFETCH(QString, fixture);
        QFETCH(KitCodec, codec);
        QFETCH(QList<int>, targets);
        const StreamPackets stream = readFixture(fixture);
        auto reference = makeKitDecoder(codec, stream);
        const VideoRun all = decodeVideo(*reference, stream.packets);
        QVERIFY2(all.failure.isEmpty(), qPrintable(all.failure));

        auto decoder = makeKitDecoder(codec, stream);
        QString failure;
        // Initialization happens once, before all the seeks; a negative result is the failure
        // case. Each target then relies on notifySeeked alone to reset the decoder.
        QVERIFY2(initializeVideo(*decoder, stream.packets, failure) >= 0, qPrintable(failure));
        for (int target : targets) {
            // Closed groups of pictures: the key packet is the first picture shown of its group.
            int key = qMin(target, stream.packets.size() - 1);
            // Walks back to the nearest key packet and stops at 0 at the latest, so a stream whose
            // first packet lacks the flag is still decoded from its start.
            while (key > 0 && !stream.packets[key].keyFrame)
                --key;
            decoder->notifySeeked();
            // Pictures left over from the previous target must be gone at this point; a single
            // stale one would shift every index used below.
            QVERIFY(!decoder->haveFrame());
            VideoRun run;
            feedVideo(*decoder, stream.packets, key, run);
            // Guards the index that follows. With a key at 10 and a target of 13, picture 3 of
            // this run is compared with picture 13 of the full decode, so at least four pictures
            // are needed.
            QVERIFY2(run.pictures.size() > target - key,
                     qPrintable(QStringLiteral("target %1 key %2 pictures %3 errors %4")
                                    .arg(target)
                                    .arg(key)
                                    .arg(run.pictures.size())
                                    .arg(run.errors)));
            const Media::Picture got = run.pictures[target - key]->picture();
            const Media::Picture want = all.pictures[target]->picture();
            QVERIFY2(samePixels(got, want), qPrintable(QStringLiteral("target %1").arg(target)));
        }
    }

    // A seek to a group that is not closed: the B pictures that lead it in decoding order refer to a
    // picture of the group before, which was never decoded. The decoder still gives a picture for
    // each (the reader counts pictures to reach a frame), then from the group's key picture on the
    // pictures of a decode from the start.
    void openGroupAfterASeekGivesEveryPicture_data()
    {
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("groupLength");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("4:2:2, groups of 6") << "yuv422p" << 6 << QStringList();
        // These flags turn on interlaced DCT and interlaced motion estimation in ffmpeg's encoder.
        QTest::newRow("4:2:0 interlaced, groups of 9")
            << "yuv420p" << 9 << QStringList{QStringLiteral("-flags"), QStringLiteral("+ildct+ilme")};
    }
    void openGroupAfterASeekGivesEveryPicture()
    {
        QFETCH(QString, pixelFormat);
        QFETCH(int, groupLength);
        QFETCH(QStringList, options);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("open.m2v"));
        QString error;
        // 1.2 seconds at 25 frames per second make 30 pictures. -bf 2 puts two B pictures between
        // reference pictures, and the very high scene change threshold keeps extra key pictures
        // from upsetting the group length.
        const QStringList arguments = QStringList{QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"),
                                                  QStringLiteral("-i"),
                                                  QStringLiteral("testsrc=size=352x288:rate=25:duration=1.2"),
                                                  QStringLiteral("-c:v"),
                                                  QStringLiteral("mpeg2video"),
                                                  QStringLiteral("-g"),
                                                  QString::number(groupLength),
                                                  QStringLiteral("-bf"),
                                                  QStringLiteral("2"),
                                                  QStringLiteral("-sc_threshold"),
                                                  QStringLiteral("1000000000"),
                                                  QStringLiteral("-pix_fmt"),
                                                  pixelFormat}
            + options;
        QVERIFY2(Testing::FfmpegFixtures::make(path, arguments, &error), qPrintable(error));
        const StreamPackets stream = Testing::AvPackets::read(path, false, &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));

        auto reference = makeKitDecoder(KitCodec::Mpeg2, stream);
        const VideoRun all = decodeVideo(*reference, stream.packets);
        QVERIFY2(all.failure.isEmpty(), qPrintable(all.failure));
        // One picture per packet is what allows key, a packet index, to serve as an offset into
        // all.pictures further down.
        QCOMPARE(all.pictures.size(), stream.packets.size());

        // The second group's key packet and the B pictures after it that lead the group.
        int key = 1;
        // Starts at 1 because packet 0 is the key of the first group. For groups of 6 the pictures
        // are coded as 0 3 1 2 6 4 5 9, so the second key packet is at index 4 and holds picture
        // 6.
        while (key < stream.packets.size() && !stream.packets[key].keyFrame)
            ++key;
        QVERIFY(key < stream.packets.size());
        // Used only to read picture types from packet bytes; it is never initialized and is given
        // no packet to decode.
        Media::MainConceptMpeg2Decoder types(Media::Encoding::miscMpeg2());
        int leading = 0;
        for (int i = key + 1; i < stream.packets.size(); ++i) {
            Mem::BlockPtr holder;
            if (types.frameType(sectionOf(stream.packets[i].bytes, holder)) != Media::VideoDecoder::BidirectionalFrame)
                break;
            ++leading;
        }
        // Makes sure the group really is open. With no leading B pictures the seek would not touch
        // a missing reference, and the test would pass without proving anything.
        QCOMPARE(leading, 2);

        auto decoder = makeKitDecoder(KitCodec::Mpeg2, stream);
        QString failure;
        QVERIFY2(initializeVideo(*decoder, stream.packets, failure) >= 0, qPrintable(failure));
        decoder->notifySeeked();
        VideoRun run;
        feedVideo(*decoder, stream.packets, key, run);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(run.errors, 0);
        // The leading B pictures are included in this count. With 30 packets and the key at 4, 26
        // pictures must come out.
        QCOMPARE(run.pictures.size(), stream.packets.size() - key);
        // Skips the two leading pictures, whose reference was never decoded and whose pixels
        // therefore cannot match. For groups of 6, run picture 2 is the key picture and is
        // compared with picture 4 + 2 = 6 of the full decode.
        for (int i = leading; i < run.pictures.size(); ++i) {
            QVERIFY2(samePixels(run.pictures[i]->picture(), all.pictures[key + i]->picture()),
                     qPrintable(QStringLiteral("picture %1 after the seek").arg(i)));
        }
    }

    // The picture frame() gives is the decoder's own (8-bit 4:2:2 ones are the blocks the decoder
    // decoded into, not copies): it must keep its bytes while the decoder decodes every later
    // packet, until the next frame().
    void heldPictureKeepsItsBytes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<KitCodec>("codec");
        QTest::newRow("MPEG-2 4:2:2") << "mpeg2-422.m2v" << KitCodec::Mpeg2;
        // 4:2:0 is decoded into the 4:2:2 layout, its chroma lines repeated in place when handed over.
        QTest::newRow("H.264 4:2:0") << "h264-gop.h264" << KitCodec::H264;
        QTest::newRow("H.264 4:2:0 fields") << "h264-interlaced.h264" << KitCodec::H264;
    }
    void heldPictureKeepsItsBytes()
    {
        QFETCH(QString, fixture);
        QFETCH(KitCodec, codec);
        const StreamPackets stream = readFixture(fixture);
        auto decoder = makeKitDecoder(codec, stream);
        QString failure;
        QVERIFY2(initializeVideo(*decoder, stream.packets, failure) >= 0, qPrintable(failure));
        // Brings the decoder back to a clean start after initialization, so that feeding can begin
        // at packet 0.
        decoder->notifySeeked();
        // Take the first picture, then decode everything after it without taking another.
        Media::Picture held;
        // Records the bytes as they are when the picture is taken; the check at the end needs
        // something to compare held with that the decoder does not write to.
        QSharedPointer<Media::OwnedPicture> copy;
        int next = 0;
        // Several packets may go in before the first picture comes out, because of reordering and
        // frame threads. next ends up at the first packet not yet decoded, where the second loop
        // carries on.
        while (held.isNull() && next < stream.packets.size()) {
            decodePacket(*decoder, stream.packets[next++].bytes);
            if (decoder->haveFrame()) {
                held = decoder->frame();
                copy = Media::OwnedPicture::createShared(held);
            }
        }
        QVERIFY(!held.isNull());
        // Enough decoding must follow for a block that was reused too early to be overwritten;
        // with fewer packets the test could pass by chance.
        QVERIFY(stream.packets.size() - next >= 5);
        for (; next < stream.packets.size(); ++next)
            decodePacket(*decoder, stream.packets[next].bytes);
        // The drain also makes the decoder write pictures, so it belongs to the time held must
        // survive. frame() is not called again, as that would end the promise being tested.
        QVERIFY(decoder->flush());
        // Shows that pictures were produced after held and are still waiting, so the decoder did
        // need other blocks for them.
        QVERIFY(decoder->haveFrame());
        QVERIFY(samePixels(held, copy->picture()));
    }

    // Calls the decoder's methods with no data behind them. Each must give a defined result
    // instead of failing: flush succeeds with nothing to drain, and frame returns a null picture
    // with one warning.
    void callingOrderEdges()
    {
        const StreamPackets stream = readFixture(QStringLiteral("mpeg2-420.m2v"));
        auto decoder = makeKitDecoder(KitCodec::Mpeg2, stream);
        // Set up before initialize, so the messages counted below come from the calls in this
        // test.
        DecoderLogCapture log;
        QCOMPARE(decoder->initialize(), int(Media::VideoDecoder::InitReady));
        QVERIFY(!decoder->haveFrame());
        QVERIFY(decoder->flush());
        // The double spaces on both sides of the 0 are part of the text looked for, so a change to
        // how the decoder writes this message must be made here as well.
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Flushed a total of  0  pictures")), 1);
        QVERIFY(decoder->frame().isNull());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("No valid frame available, returning empty picture")), 1);
        // An empty packet never reaches the kit.
        int consumed = -1;
        int dropped = -1;
        QCOMPARE(decoder->decodeSomeData(Mem::Section(), consumed, dropped), int(Media::VideoDecoder::DecodeTaken));
        QCOMPARE(consumed, 0);
        QCOMPARE(dropped, 0);
        QCOMPARE(decoder->frameType(Mem::Section()), 0);
    }

    // Reads types straight from packet bytes with decoders that are never initialized. Packets are
    // in decoding order, so pictures shown as I B B P give 1, 3, 2, 2: the P picture comes before
    // the two B pictures that refer to it.
    void frameTypes()
    {
        const StreamPackets stream = readFixture(QStringLiteral("h264-gop.h264"));
        Media::MainConceptH264Decoder h264(Media::Encoding::h264());
        QList<int> types;
        for (const auto& packet : stream.packets) {
            Mem::BlockPtr holder;
            types.append(h264.frameType(sectionOf(packet.bytes, holder)));
        }
        // -g 10 -bf 2: I, then P and B pictures, an I every 10 pictures.
        QCOMPARE(types.mid(0, 4), (QList<int>{1, 3, 2, 2}));
        QCOMPARE(types.at(10), 1);

        const StreamPackets mpeg = readFixture(QStringLiteral("mpeg2-420.m2v"));
        Media::MainConceptMpeg2Decoder mpeg2(Media::Encoding::miscMpeg2());
        QList<int> mpegTypes;
        for (int i = 0; i < 4; ++i) {
            Mem::BlockPtr holder;
            mpegTypes.append(mpeg2.frameType(sectionOf(mpeg.packets[i].bytes, holder)));
        }
        QCOMPARE(mpegTypes, (QList<int>{1, 3, 2, 2}));
    }

    // Hostile packets: cut short, overwritten with random bytes or random throughout. The decoder
    // reports errors by result code and never crashes; it decodes again after a seek.
    void hostilePackets_data() { addCodecRows(); }
    void hostilePackets()
    {
        QFETCH(QString, fixture);
        QFETCH(KitCodec, codec);
        const StreamPackets stream = readFixture(fixture);
        QList<Testing::AvPackets::Packet> hostile = stream.packets;
        // The fixed seed gives the same bytes on every run, so a failure can be reproduced.
        QRandomGenerator random(27);
        // Packet 0 stays sound. After it the three kinds of damage take turns: packet 1 is partly
        // overwritten, packet 2 is wholly random, packet 3 is cut to a third, and packet 4 starts
        // the round again.
        for (int i = 1; i < hostile.size(); ++i) {
            QByteArray& bytes = hostile[i].bytes;
            switch (i % 3) {
            case 0:
                bytes.truncate(bytes.size() / 3);
                break;
            case 1:
                // The first quarter is kept, so the headers at the start can still be parsed and
                // the damage reaches the picture data. In a packet of 1200 bytes every third byte
                // from 300 on changes, 300 bytes in all.
                for (int k = bytes.size() / 4; k < bytes.size(); k += 3)
                    bytes[k] = char(random.generate());
                break;
            default:
                for (char& byte : bytes)
                    byte = char(random.generate());
                break;
            }
        }
        auto decoder = makeKitDecoder(codec, stream);
        QString failure;
        // Initialized from the sound packets, so the damage meets a decoder that is already
        // running.
        QVERIFY2(initializeVideo(*decoder, stream.packets, failure) >= 0, qPrintable(failure));
        decoder->notifySeeked();
        VideoRun run;
        feedVideo(*decoder, hostile, 0, run);
        // Errors and missing pictures are allowed here, so neither is counted. Any picture that
        // does come out must still have the stream's frame size, even if random bytes happened to
        // look like a header with another one.
        QVERIFY(run.failure.isEmpty());
        for (const auto& picture : run.pictures)
            QCOMPARE(picture->picture().frameSize(), Media::FrameSize(stream.width, stream.height));

        // The same decoder object is used again on purpose: after the seek it must decode the
        // sound stream without an error and give a picture for each packet, so nothing from the
        // damaged pass may remain.
        decoder->notifySeeked();
        VideoRun again;
        feedVideo(*decoder, stream.packets, 0, again);
        QCOMPARE(again.errors, 0);
        QCOMPARE(again.pictures.size(), stream.packets.size());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file; it
// brings in the generated code through which QtTest finds the private slots.
RIZIVE_TEST(MainConceptVideoDecoderTest)
#include "MainConceptVideoDecoderTest.moc"
