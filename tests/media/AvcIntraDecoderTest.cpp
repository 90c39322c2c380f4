/*
 * Drives the AVC-Intra decoder with packets that carry no sequence or picture parameter sets and
 * checks that it falls back to stock headers. The helpers zero those sets out of real packets and
 * hand bytes to the decoder's set-up call, which reports whether it is ready, needs more or has
 * failed. The name and layout of the stock headers are checked through static calls, and their use
 * by feeding packets until the fallback starts. One test goes on to decode a whole stripped stream
 * and compares its pictures with ffmpeg's. Warnings are counted in a log capture, since the return
 * value does not show which route the decoder took.
 */
#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "media/reader/decoding/mainconcept/H264NalReader.h"
#include "media/reader/decoding/mainconcept/MainConceptAvcIntraDecoder.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace DecoderTestSupport;
using Testing::AvPackets::Packet;

namespace AvcIntraDecoderTests {

// What such streams often are: the frame without its parameter sets. The bytes of the sequence
// and picture parameter sets become zeros, which a byte stream allows between NAL units.
QList<Packet> withoutParameterSets(const QList<Packet>& packets)
{
    // The caller's packets stay as they were: writing through the references below detaches the
    // copied byte arrays.
    QList<Packet> stripped = packets;
    for (Packet& packet : stripped) {
        QByteArray& bytes = packet.bytes;
        // The bound keeps the header byte at i + 3 in range and asks for at least one byte after
        // it. A four-byte start code matches at its second zero: in 00 00 00 01 67 the match is at
        // i = 1, and 0x67 & 0x1F = 7, a sequence parameter set. 0x68 gives 8, a picture parameter
        // set, while a slice such as 0x65 gives 5 and is left alone.
        for (int i = 0; i + 4 < bytes.size(); ++i) {
            const int type = bytes.at(i + 3) & 0x1F;
            if (bytes.at(i) != 0 || bytes.at(i + 1) != 0 || bytes.at(i + 2) != 1 || (type != 7 && type != 8))
                continue;
            int end = i + 3;
            while (end + 2 < bytes.size() && !(bytes.at(end) == 0 && bytes.at(end + 1) == 0 && bytes.at(end + 2) <= 1))
                ++end;
            // As many zeros go in as bytes come out, so the packet keeps its size and the NAL
            // units after the set keep their offsets.
            bytes.replace(i, end - i, QByteArray(end - i, '\0'));
        }
    }
    return stripped;
}

// Gives the decoder one packet during set-up and returns its state. The count starts at -1, which
// no packet size can equal, so a call that leaves it unset shows up when a test compares it.
int feedInitialization(Media::VideoDecoder& decoder, const QByteArray& bytes, int& bytesUsed)
{
    Mem::BlockPtr holder;
    const Mem::Section section = sectionOf(bytes, holder);
    bytesUsed = -1;
    return decoder.initializeWithData(section, bytesUsed);
}

} // namespace AvcIntraDecoderTests

using namespace AvcIntraDecoderTests;

// Qt Test runs the private slots, and a slot ending in _data fills the table for the test of the
// same name. QFETCH finds the columns by name and type, so both have to change together.
class AvcIntraDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // When this fails Qt Test runs none of the tests, so absent fixtures are reported once and not
    // as a string of decoding failures.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Every stock header is laid out as such streams begin, and the kit takes its sequence
    // parameter set for the frame size of its format.
    void stockHeaders_data()
    {
        QTest::addColumn<Media::Encoding>("encoding");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<Media::FrameSize>("size");
        struct Format
        {
            Media::Encoding encoding;
            QString prefix;
            QList<int> rates;
            Media::FrameSize size;
        };
        // Nominal rates, as they appear in the resource names; the loop below turns them into real
        // ones.
        const QList<int> allRates = {24, 25, 30, 50, 60};
        const QList<Format> formats = {
            {Media::Encoding::avc50_1080i(), "50-1080i", {25, 30}, Media::FrameSize(1440, 1080)},
            {Media::Encoding::xavclong50_1080p(), "50-1080p", {24, 25, 30, 50}, Media::FrameSize(1440, 1080)},
            {Media::Encoding::avc50_720p(), "50-720p", allRates, Media::FrameSize(960, 720)},
            {Media::Encoding::avc100_1080i(), "100-1080i", {25, 30}, Media::FrameSize(1920, 1080)},
            {Media::Encoding::avc100_1080p(), "100-1080p", allRates, Media::FrameSize(1920, 1080)},
            {Media::Encoding::avc100_720p(), "100-720p", allRates, Media::FrameSize(1280, 720)},
            {Media::Encoding::avcHigh(), "xavc", allRates, Media::FrameSize(1920, 1080)},
        };
        for (const Format& format : formats) {
            // Multiples of 25 stay whole and the others become n * 1000 / 1001: 50 gives 50/1, 30
            // gives 30000/1001. The name keeps the nominal number except for 24, so 24000/1001
            // with the prefix "100-1080p" expects "100-1080p23976.bin" and 60000/1001 expects
            // "100-1080p60.bin".
            for (int fps : format.rates) {
                // The NTSC rates, as cameras record them.
                const Media::FrameRate rate
                    = fps % 25 == 0 ? Media::FrameRate(fps, 1, false) : Media::FrameRate(fps * 1000, 1001, false);
                const QString resource = format.prefix + (fps == 24 ? QStringLiteral("23976") : QString::number(fps))
                    + QStringLiteral(".bin");
                QTest::newRow(qPrintable(resource)) << format.encoding << rate << resource << format.size;
            }
        }
    }
    void stockHeaders()
    {
        QFETCH(Media::Encoding, encoding);
        QFETCH(Media::FrameRate, rate);
        QFETCH(QString, resource);
        QFETCH(Media::FrameSize, size);
        QCOMPARE(Media::MainConceptAvcIntraDecoder::resourceSPSName(rate, encoding), resource);
        const QByteArray header = Media::MainConceptAvcIntraDecoder::getSPSPPSHeader(rate, encoding);
        // The layout is fixed: a six-byte access unit delimiter, the sequence parameter set with
        // its start code at 6 and its header byte at 10, then the picture parameter set with its
        // start code at 256 and its header byte at 260. The short packet in
        // streamWithoutParameterSets is cut by these offsets.
        QCOMPARE(header.size(), 512);
        QCOMPARE(header.left(6), QByteArray::fromHex("000000010910"));
        QCOMPARE(header.mid(6, 4), QByteArray::fromHex("00000001"));
        QCOMPARE(header.at(10) & 0x1F, 7);
        QCOMPARE(header.mid(256, 4), QByteArray::fromHex("00000001"));
        QCOMPARE(header.at(260) & 0x1F, 8);

        Media::MainConceptAvcIntraDecoder decoder(encoding, rate);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitNeedsData));
        // A delimiter holds no frame size, so the packets themselves cannot supply the size
        // compared at the end.
        const QByteArray delimiterOnly = QByteArray::fromHex("000000010910");
        int bytesUsed = 0;
        int state = Media::VideoDecoder::InitNeedsData;
        // The state ends the loop early, and 21 calls are the limit: a decoder still asking for
        // data after them fails the comparison below.
        for (int i = 0; i < 21 && state == Media::VideoDecoder::InitNeedsData; ++i)
            state = feedInitialization(decoder, delimiterOnly, bytesUsed);
        QCOMPARE(state, int(Media::VideoDecoder::InitReady));
        QCOMPARE(decoder.outputEncoding().frameSize(), size);
    }

    void resourceNames_data()
    {
        QTest::addColumn<Media::Encoding>("encoding");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("warning");
        QTest::newRow("24/1 uses the 23.976 headers")
            << Media::Encoding::avc100_1080p() << Media::FrameRate(24, 1, false) << "100-1080p23976.bin" << QString();
        QTest::newRow("29.97 drop frame uses 30")
            << Media::Encoding::avc50_1080i() << Media::FrameRate(30000, 1001, true) << "50-1080i30.bin" << QString();
        QTest::newRow("long GOP high shares the XAVC headers")
            << Media::Encoding::avcLongHigh() << Media::FrameRate(50, 1, false) << "xavc50.bin" << QString();
        QTest::newRow("4:4:4 has a name but no header")
            << Media::Encoding::avcHigh444() << Media::FrameRate(25, 1, false) << "avci44425.bin" << QString();
        // An unsupported rate expects an empty name as well as the warning. QString compares null
        // and empty strings as equal, so either satisfies the test.
        QTest::newRow("48 fps has no stock header") << Media::Encoding::avc100_720p() << Media::FrameRate(48, 1, false)
                                                    << QString() << "resourceSPSName: unhandled rate";
        // Refused with a warning rather than stopping the program: the encoding comes from a file.
        QTest::newRow("another family") << Media::Encoding::h264() << Media::FrameRate(25, 1, false) << QString()
                                        << "resNameForEncoding: resource missing for ";
    }
    void resourceNames()
    {
        QFETCH(Media::Encoding, encoding);
        QFETCH(Media::FrameRate, rate);
        QFETCH(QString, resource);
        QFETCH(QString, warning);
        // The capture has to exist before the name is looked up. A row with an empty warning
        // demands silence, so any warning at all fails it, not just the known ones.
        DecoderLogCapture log;
        QCOMPARE(Media::MainConceptAvcIntraDecoder::resourceSPSName(rate, encoding), resource);
        if (!warning.isEmpty())
            QCOMPARE(log.count(QtWarningMsg, warning), 1);
        else
            QVERIFY(log.of(QtWarningMsg).isEmpty());
    }

    // A stream without parameter sets: 20 packets ask for more, the 21st brings the stock header,
    // and the pictures are those ffmpeg decodes from the stream with its parameter sets.
    void streamWithoutParameterSets()
    {
        const QString path = Testing::MediaFixtures::path(QStringLiteral("avci50-720p25.h264"));
        QString error;
        const Testing::AvPackets::StreamPackets stream = Testing::AvPackets::read(path, false, &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        const QList<Packet> stripped = withoutParameterSets(stream.packets);
        // Proves the stripping worked; otherwise the decoder could set itself up from the stream
        // and the stock header would go untested.
        QVERIFY(!Media::containsSpsAndPps(stripped.first().bytes));
        const int w = stream.width;
        const int h = stream.height;
        // 4:2:0 has one and a half samples per pixel and each takes two bytes here, hence w * h *
        // 3: a 1280x720 frame would be 2,764,800 bytes.
        const QList<QByteArray> expected = ffmpegFrames(path, QStringLiteral("yuv420p10le"), w * h * 3, &error);
        QCOMPARE(expected.size(), stream.packets.size());

        DecoderLogCapture log;
        Media::MainConceptAvcIntraDecoder decoder(Media::Encoding::avc50_720p(), Media::FrameRate(25, 1, false));
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitNeedsData));
        // Shorter than a header: counted as a packet without parameter sets although it holds both.
        const QByteArray shortWithBoth = Media::MainConceptAvcIntraDecoder::getSPSPPSHeader(
                                             Media::FrameRate(25, 1, false), Media::Encoding::avc50_720p())
                                             .mid(6, 300);
        // The cut starts at the sequence parameter set and reaches past the picture parameter set,
        // now at 256 - 6 = 250. With the six bytes added the packet is 306 bytes long, against 512
        // for a stock header.
        QVERIFY(Media::containsSpsAndPps(shortWithBoth + QByteArray::fromHex("0000000168ee")));
        int bytesUsed = 0;
        QCOMPARE(feedInitialization(decoder, shortWithBoth + QByteArray::fromHex("0000000168ee"), bytesUsed),
                 int(Media::VideoDecoder::InitNeedsData));
        // The short packet was the first try, so these 19 make 20. The index wraps round in case
        // the stream has fewer packets. Each packet must be reported as used up although the
        // decoder still asks for more.
        for (int i = 1; i < 20; ++i) {
            QCOMPARE(feedInitialization(decoder, stripped.at(i % stripped.size()).bytes, bytesUsed),
                     int(Media::VideoDecoder::InitNeedsData));
            QCOMPARE(bytesUsed, stripped.at(i % stripped.size()).bytes.size());
        }
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Trying to use stock headers")), 0);
        QCOMPARE(feedInitialization(decoder, stripped.first().bytes, bytesUsed), int(Media::VideoDecoder::InitReady));
        // The double spaces around the number are part of the logged text and have to stay in the
        // match.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("unable to find the SPS/PPS headers after  20  tries.")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Trying to use stock headers")), 1);
        QVERIFY(decoder.outputEncoding().isComplete());

        // The reader's order after set-up: flush, back to the first frame, decode to the end.
        decoder.flush();
        // Set-up was fed pictures of this same stream, so the decoder is reset before the run
        // starts again at packet 0. The packets are still the stripped ones: the parameter sets
        // can come only from the set-up.
        decoder.notifySeeked();
        VideoRun run;
        feedVideo(decoder, stripped, 0, run);
        QCOMPARE(run.errors, 0);
        QCOMPARE(run.pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString difference = comparePicture(run.pictures[i]->picture(), expected[i], w, h, 10, true);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: ").arg(i) + difference));
        }
    }

    // No stock header for 4:4:4: every call from the 21st on tries again, warns and asks for more.
    void noStockHeader()
    {
        DecoderLogCapture log;
        Media::MainConceptAvcIntraDecoder decoder(Media::Encoding::avcHigh444(), Media::FrameRate(25, 1, false));
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitNeedsData));
        // A delimiter followed by a slice unit (0x65 & 0x1F = 5), with no parameter set in
        // between.
        const QByteArray packet = QByteArray::fromHex("0000000109100000000165888400");
        int bytesUsed = 0;
        // Of the 23 calls the first 20 only count; calls 21, 22 and 23 each look for the resource,
        // which gives the three warnings expected below.
        for (int i = 0; i < 23; ++i)
            QCOMPARE(feedInitialization(decoder, packet, bytesUsed), int(Media::VideoDecoder::InitNeedsData));
        QCOMPARE(log.count(QtWarningMsg,
                           QStringLiteral("failed to open initdata resource: \":/avc-intra-headers/"
                                          "avci44425.bin\"")),
                 3);
    }
};

// The generated moc code is included below because a class with Q_OBJECT defined in a source file
// needs its definition in view there.
RIZIVE_TEST(AvcIntraDecoderTest)
#include "AvcIntraDecoderTest.moc"
