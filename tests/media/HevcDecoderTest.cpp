#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "core/settings/Settings.h"
#include "media/reader/decoding/mainconcept/MainConceptHevcDecoder.h"
#include "media/settings/MediaSettings.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

using namespace DecoderTestSupport;

namespace {

// Values of "hevc/<key>" for this run only, dropped again when the fixture ends.
class HevcSettings
{
public:
    HevcSettings() = default;
    HevcSettings(const HevcSettings&) = delete;
    HevcSettings& operator=(const HevcSettings&) = delete;
    ~HevcSettings()
    {
        for (const QString& key : qAsConst(m_keys))
            Settings::instance()->setValue(Media::MediaSettings::hevcOptionKey(key), QVariant(),
                                           Settings::Level::Override);
    }
    void set(const QString& key, const QVariant& value)
    {
        m_keys.append(key);
        Settings::instance()->setValue(Media::MediaSettings::hevcOptionKey(key), value, Settings::Level::Override);
    }
    // "key=value;key=value"
    void setAll(const QString& text)
    {
        for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int equals = pair.indexOf(QLatin1Char('='));
            set(pair.left(equals), pair.mid(equals + 1));
        }
    }

private:
    QStringList m_keys;
};

// The visible bytes of every plane, one line after another: ffmpeg's planar rawvideo layout.
QByteArray planarBytes(const Media::Picture& picture)
{
    QByteArray bytes;
    for (int p = 0; p < picture.planeCount(); ++p) {
        for (int y = 0; y < picture.plane(p).lineCount(); ++y)
            bytes += picture.plane(p).line(y).toByteArray();
    }
    return bytes;
}

// The stream's encoding as the reader hands it over: the container gives the frame size.
Media::Encoding hevcEncoding()
{
    Media::Encoding encoding = Media::Encoding::hevc();
    encoding.setGeometry(Media::Geometry(64, 48), true);
    return encoding;
}

// Feeds packets from `first` on as the general reader does: a packet the decoder took only part of
// (it stops at each picture) is fed again from where it stopped; at the end it flushes until no
// picture comes.
void feedLikeReader(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets, int first,
                    VideoRun& run)
{
    for (int i = first; i < packets.size(); ++i) {
        QByteArray rest = packets[i].bytes;
        while (!rest.isEmpty()) {
            int consumed = 0;
            Mem::BlockPtr holder;
            int dropped = 0;
            const int result = decoder.decodeSomeData(sectionOf(rest, holder), consumed, dropped);
            run.dropped += dropped;
            takePictures(decoder, run.pictures);
            if (result == Media::VideoDecoder::DecodeError) {
                ++run.errors;
                break;
            }
            rest = rest.mid(qBound(0, consumed, rest.size()));
        }
    }
    for (int step = 0; step < 1000; ++step) {
        if (!decoder.flush()) {
            run.failure = QStringLiteral("flush failed");
            return;
        }
        if (!decoder.haveFrame())
            return;
        takePictures(decoder, run.pictures);
    }
    run.failure = QStringLiteral("the flush never ends");
}

// The reader's set-up, a seek to the start, then every packet.
VideoRun decodeLikeReader(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets)
{
    VideoRun run;
    if (initializeVideo(decoder, packets, run.failure) < 0)
        return run;
    decoder.notifySeeked();
    feedLikeReader(decoder, packets, 0, run);
    return run;
}

} // namespace

// The HEVC decoder over the kit stand-in on raw streams ffmpeg's libx265 wrote: pictures against
// ffmpeg's own decode, the reader's calling order, options from the "hevc" settings, hostile input.
class HevcDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void picturesMatchFfmpeg_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<qint32>("pictureEncodingId");
        // Default options: the kit converts into 4:4:4 planes.
        QTest::newRow("default I444") << QString() << "yuv444p" << Media::Encoding::uncompressedYuv444Planar().id();
        QTest::newRow("I420 converted") << "fourcc=I420"
                                        << "yuv420p" << Media::Encoding::uncompressedYuv420Planar().id();
        QTest::newRow("I422 converted") << "fourcc=I422"
                                        << "yuv422p" << Media::Encoding::uncompressedYuv422Planar().id();
        // No FourCC: the kit's native planes are copied.
        QTest::newRow("native planes copied") << "fourcc="
                                              << "yuv420p" << Media::Encoding::uncompressedYuv420Planar().id();
    }
    void picturesMatchFfmpeg()
    {
        QFETCH(QString, settings);
        QFETCH(QString, pixelFormat);
        QFETCH(qint32, pictureEncodingId);
        HevcSettings options;
        options.setAll(settings);
        const Testing::AvPackets::StreamPackets stream = fixturePackets(QStringLiteral("hevc-420.hevc"));
        QVERIFY(!stream.packets.isEmpty());
        Media::MainConceptHevcDecoder decoder(hevcEncoding());
        const VideoRun run = decodeLikeReader(decoder, stream.packets);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(run.errors, 0);
        QCOMPARE(decoder.pictureEncoding().id(), pictureEncodingId);
        QCOMPARE(decoder.outputEncoding().frameSize(), Media::FrameSize(64, 48));
        QCOMPARE(decoder.outputEncoding().dominance(), std::optional<Media::Dominance>(Media::Dominance::Progressive));

        const int chromaBytes = pixelFormat == QLatin1String("yuv444p") ? 2 * 64 * 48
            : pixelFormat == QLatin1String("yuv422p")                   ? 64 * 48
                                                                        : 64 * 48 / 2;
        QString error;
        const QList<QByteArray> expected = ffmpegFrames(Testing::MediaFixtures::path(QStringLiteral("hevc-420.hevc")),
                                                        pixelFormat, 64 * 48 + chromaBytes, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QCOMPARE(run.pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(planarBytes(run.pictures[i]->picture()) == expected[i], qPrintable(QString::number(i)));
    }

    void tenBitStreamGivesV210_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("B pictures") << "hevc-420-10bit.hevc";
        // The kit holds its only picture back until the input ends (its parser waits for the next
        // picture to begin): the set-up drains it then.
        QTest::newRow("one picture") << "hevc-420-10bit-1frame.hevc";
    }
    // Ten-bit streams are asked for v210, and the output encoding says so.
    void tenBitStreamGivesV210()
    {
        QFETCH(QString, name);
        const Testing::AvPackets::StreamPackets stream = fixturePackets(name);
        QVERIFY(!stream.packets.isEmpty());
        Media::MainConceptHevcDecoder decoder(hevcEncoding());
        const VideoRun run = decodeLikeReader(decoder, stream.packets);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(decoder.config().outputFourCC, quint32(FOURCC_V210));
        QCOMPARE(decoder.outputEncoding().pixelPacking(), Media::PixelPacking::yuv422p10);
        QCOMPARE(decoder.pictureEncoding().id(), Media::Encoding::quicktimeUncompressed10Bit().id());
        QString error;
        const QList<QByteArray> expected
            = ffmpegFrames(Testing::MediaFixtures::path(name), QStringLiteral("yuv420p10le"), 64 * 48 * 3, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QCOMPARE(run.pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString difference = comparePicture(run.pictures[i]->picture(), expected[i], 64, 48, 10, true);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(difference)));
        }
    }

    // The reader's order: set-up, flush, seek to the start; then a seek to a later key frame gives
    // the pictures that decoding from the start gives there.
    void seeksGiveThePicturesOfDecodingFromTheStart()
    {
        HevcSettings options;
        options.set(QStringLiteral("fourcc"), QStringLiteral("I420"));
        const Testing::AvPackets::StreamPackets stream = fixturePackets(QStringLiteral("hevc-420.hevc"));
        Media::MainConceptHevcDecoder decoder(hevcEncoding());
        const VideoRun first = decodeLikeReader(decoder, stream.packets);
        QVERIFY2(first.failure.isEmpty(), qPrintable(first.failure));
        QVERIFY(first.pictures.size() > 6);
        int keyPacket = -1;
        for (int i = 1; i < stream.packets.size() && keyPacket < 0; ++i) {
            if (stream.packets[i].keyFrame)
                keyPacket = i;
        }
        QVERIFY(keyPacket > 0);
        decoder.notifySeeked();
        VideoRun again;
        feedLikeReader(decoder, stream.packets, keyPacket, again);
        QVERIFY2(again.failure.isEmpty(), qPrintable(again.failure));
        QVERIFY(!again.pictures.isEmpty());
        const int offset = first.pictures.size() - again.pictures.size();
        QVERIFY(offset > 0);
        for (int i = 0; i < again.pictures.size(); ++i)
            QVERIFY2(planarBytes(again.pictures[i]->picture()) == planarBytes(first.pictures[offset + i]->picture()),
                     qPrintable(QString::number(i)));
        // And back to the start: the whole stream again.
        decoder.notifySeeked();
        VideoRun whole;
        feedLikeReader(decoder, stream.packets, 0, whole);
        QCOMPARE(whole.pictures.size(), first.pictures.size());
        QVERIFY(planarBytes(whole.pictures.last()->picture()) == planarBytes(first.pictures.last()->picture()));
    }

    void hostilePacketsFailWithAWarning_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("random bytes after the start code") << "random";
        QTest::newRow("every packet cut in half") << "truncated";
        // Reported as the packet after it is fed, as the kit does, not only once a drain at the end
        // reaches it (frame threads, one per core, would hold it back that far).
        QTest::newRow("the last picture but one cut in half") << "last but one";
    }
    void hostilePacketsFailWithAWarning()
    {
        QFETCH(QString, damage);
        HevcSettings options;
        options.set(QStringLiteral("fourcc"), QStringLiteral("I420"));
        const Testing::AvPackets::StreamPackets stream = fixturePackets(QStringLiteral("hevc-420.hevc"));
        QVERIFY(!stream.packets.isEmpty());
        Media::MainConceptHevcDecoder decoder(hevcEncoding());
        QString failure;
        QVERIFY(initializeVideo(decoder, stream.packets, failure) > 0);
        decoder.notifySeeked();
        QRandomGenerator random(27);
        QList<Testing::AvPackets::Packet> packets;
        for (int i = 0; i < stream.packets.size(); ++i) {
            Testing::AvPackets::Packet packet = stream.packets[i];
            const bool hit = damage == QLatin1String("last but one") ? i == stream.packets.size() - 2 : i > 0;
            if (hit && damage == QLatin1String("random")) {
                for (int b = 6; b < packet.bytes.size(); ++b)
                    packet.bytes[b] = char(random.bounded(256));
            } else if (hit) {
                packet.bytes.truncate(packet.bytes.size() / 2);
            }
            packets.append(packet);
        }
        DecoderLogCapture log;
        VideoRun run;
        feedLikeReader(decoder, packets, 0, run);
        QVERIFY(run.errors > 0);
        QCOMPARE(run.dropped, run.errors);
        QVERIFY(log.count(QtWarningMsg, QStringLiteral("MainConceptHevcDecoder::decodeSomeData")) > 0);
        for (const auto& picture : qAsConst(run.pictures)) {
            if (!picture->isNull())
                QCOMPARE(picture->picture().frameSize(), Media::FrameSize(64, 48));
        }
    }

    // Packets with no picture at all: the set-up gives up after 1000 of them, unless the encoding
    // knows its scan order, which lets it start as 8 bits.
    void noPictureWithin1000Packets_data()
    {
        QTest::addColumn<bool>("knownDominance");
        QTest::addColumn<int>("finalState");
        QTest::newRow("dominance unknown") << false << int(Media::VideoDecoder::InitFailed);
        QTest::newRow("dominance known") << true << int(Media::VideoDecoder::InitReady);
    }
    void noPictureWithin1000Packets()
    {
        QFETCH(bool, knownDominance);
        QFETCH(int, finalState);
        Media::Encoding encoding = hevcEncoding();
        if (knownDominance)
            encoding.setDominance(Media::Dominance::Progressive);
        Media::MainConceptHevcDecoder decoder(encoding);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitNeedsData));
        const QByteArray filler = QByteArray::fromHex("000001") + QByteArray(32, '\x5a');
        Mem::BlockPtr holder;
        const Mem::Section section = sectionOf(filler, holder);
        int state = Media::VideoDecoder::InitNeedsData;
        int packets = 0;
        while (state == Media::VideoDecoder::InitNeedsData && packets < 1100) {
            int used = section.length();
            state = decoder.initializeWithData(section, used);
            ++packets;
        }
        QCOMPARE(state, finalState);
        QCOMPARE(packets, 1001);
    }

    void settingsBecomeTheConfiguration_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<quint32>("fourCC");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<bool>("copyBack");
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<bool>("checkHash");
        QTest::addColumn<bool>("async");
        QTest::addColumn<QStringList>("warnings");
        const QString colourWarning = QStringLiteral("using colorspace conversion! Speed not the best");
        QTest::newRow("nothing stored") << QString() << quint32(FOURCC_I444) << true << false << false << false << false
                                        << QStringList();
        QTest::newRow("empty fourcc") << "fourcc=" << 0u << false << false << false << false << false << QStringList();
        QTest::newRow("full range mode 5 without fourcc") << "fourcc=;video-full-range-mode=5" << 0u << true << false
                                                          << false << false << false << QStringList{colourWarning};
        QTest::newRow("async without callbacks")
            << "async-input-output=true" << quint32(FOURCC_I444) << true << false << false << false << false
            << QStringList{QStringLiteral("option async_intput_output should be set only if use_callbacks")};
        QTest::newRow("async with callbacks") << "async-input-output=true;use-callbacks=true" << quint32(FOURCC_I444)
                                              << true << false << false << false << true << QStringList();
        QTest::newRow("d3d11 without fourcc")
            << "hw-acceleration=d3d11;fourcc=" << 0u << true << true << false << false << false
            << QStringList{QStringLiteral("using copyback from GPU memory to CPU memory"), colourWarning};
        QTest::newRow("unknown acceleration")
            << "hw-acceleration=cuda" << quint32(FOURCC_I444) << true << false << false << false << false
            << QStringList{QStringLiteral("unknown hardware acceleration mode")};
        QTest::newRow("not quiet with md5") << "quiet=false;md5-frame=true" << quint32(FOURCC_I444) << true << false
                                            << true << true << false << QStringList();
        QTest::newRow("progress turns md5 off") << "quiet=false;md5-frame=true;progress=true" << quint32(FOURCC_I444)
                                                << true << false << false << false << false << QStringList();
        QTest::newRow("cpu-num out of range")
            << "cpu-num=300" << quint32(FOURCC_I444) << true << false << false << false << false
            << QStringList{QStringLiteral("invalid value for 'threads' parameter")};
        QTest::newRow("negative skip") << "skip=-1" << quint32(FOURCC_I444) << true << false << false << false << false
                                       << QStringList{QStringLiteral("invalid value for 'skip' parameter")};
        QTest::newRow("long fourcc keeps four characters")
            << "fourcc=I420xyz" << quint32(FOURCC_I420) << true << false << false << false << false << QStringList();
    }
    void settingsBecomeTheConfiguration()
    {
        QFETCH(QString, settings);
        QFETCH(quint32, fourCC);
        QFETCH(bool, convert);
        QFETCH(bool, copyBack);
        QFETCH(bool, verbose);
        QFETCH(bool, checkHash);
        QFETCH(bool, async);
        QFETCH(QStringList, warnings);
        HevcSettings options;
        options.setAll(settings);
        DecoderLogCapture log;
        Media::MainConceptHevcDecoderConfig config;
        QVERIFY(config.initialize());
        QCOMPARE(config.outputFourCC, fourCC);
        QCOMPARE(config.convert, convert);
        QCOMPARE(config.copyBack, copyBack);
        QCOMPARE(config.verbose, verbose);
        QCOMPARE(config.checkPictureHash, checkHash);
        QCOMPARE(config.asyncInputOutput, async);
        const QStringList logged = log.of(QtWarningMsg);
        QCOMPARE(logged.size(), warnings.size());
        for (const QString& warning : warnings)
            QVERIFY2(!logged.filter(warning).isEmpty(), qPrintable(warning));
        if (settings.contains(QLatin1String("cpu-num")))
            QCOMPARE(config.cpuCount, 300);
        if (settings.contains(QLatin1String("d3d11")))
            QCOMPARE(config.hwAccelerationMode, 2);
    }

    // Options become kit requests at initialize(): a refused one fails it and is named; an
    // out-of-range full-range mode warns and sends no colorimetry rather than reading past its table.
    void initializeSendsTheOptions_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("initState");
        QTest::addColumn<QString>("warning");
        QTest::newRow("defaults") << QString() << int(Media::VideoDecoder::InitNeedsData) << QString();
        QTest::newRow("frames not parsed")
            << "parse-frames=false" << int(Media::VideoDecoder::InitNeedsData) << QString();
        QTest::newRow("full-range mode out of range")
            << "video-full-range-mode=9" << int(Media::VideoDecoder::InitNeedsData)
            << "invalid value for 'video-full-range-mode' parameter";
        QTest::newRow("hardware the kit does not have")
            << "hw-acceleration=d3d11" << int(Media::VideoDecoder::InitFailed)
            << "MainConceptHevcDecoder:: decoder failed to initialize parameter: HWACC_SET_ACC_MODE";
    }
    void initializeSendsTheOptions()
    {
        QFETCH(QString, settings);
        QFETCH(int, initState);
        QFETCH(QString, warning);
        HevcSettings options;
        options.setAll(settings + QStringLiteral(";fourcc=I420"));
        DecoderLogCapture log;
        Media::MainConceptHevcDecoder decoder(hevcEncoding());
        QCOMPARE(decoder.initialize(), initState);
        if (!warning.isEmpty())
            QCOMPARE(log.count(QtWarningMsg, warning), 1);
        if (initState == Media::VideoDecoder::InitFailed)
            return;
        const Testing::AvPackets::StreamPackets stream = fixturePackets(QStringLiteral("hevc-420.hevc"));
        Media::MainConceptHevcDecoder decoding(hevcEncoding());
        const VideoRun run = decodeLikeReader(decoding, stream.packets);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(run.pictures.size(), 12);
    }

    // Options the kit refuses nothing of still decode; verbose logging names the pictures it gives.
    void verboseLogNamesEachPicture()
    {
        HevcSettings options;
        options.setAll(QStringLiteral("quiet=false;fourcc=I420;video-full-range-mode=0"));
        const Testing::AvPackets::StreamPackets stream = fixturePackets(QStringLiteral("hevc-420.hevc"));
        Media::MainConceptHevcDecoder decoder(hevcEncoding());
        DecoderLogCapture log;
        const VideoRun run = decodeLikeReader(decoder, stream.packets);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("MainConceptHevcDecoder:pictureInfo: frame:")),
                 run.pictures.size());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("SLICE_TYPE: I")) > 0, true);
    }
};

RIZIVE_TEST(HevcDecoderTest)
#include "HevcDecoderTest.moc"
