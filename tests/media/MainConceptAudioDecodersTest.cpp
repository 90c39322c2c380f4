#include "DecoderLogCapture.h"
#include "KitAudioTestSupport.h"
#include "media/reader/decoding/mainconcept/MainConceptAacAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpegAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptWmaAudioDecoder.h"
#include "testing/TestRegistry.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace KitAudioTestSupport;

namespace MainConceptAudioDecodersTests {

using KitAudioMaker
    = std::function<std::unique_ptr<Media::AudioDecoder>(const QString& path, int frequency, int channels)>;

template <typename Decoder> KitAudioMaker kitAudioMaker()
{
    return [](const QString&, int frequency, int channels) { return std::make_unique<Decoder>(frequency, channels); };
}

// The WMA decoder with the stream's wave format, as the decoder choice gives it for FFmpeg's streams.
KitAudioMaker wmaWithStreamFormat()
{
    return [](const QString& path, int frequency, int channels) {
        auto decoder = std::make_unique<Media::MainConceptWmaAudioDecoder>(frequency, channels);
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) == 0) {
            if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams > 0) {
                if (const auto wave = Media::MainConceptWmaAudioDecoder::waveFormatOf(format->streams[0]->codecpar))
                    decoder->setStreamFormat(*wave);
            }
            avformat_close_input(&format);
        }
        return decoder;
    };
}

Testing::AvPackets::StreamPackets kitAudioPackets(const QString& fixture, QString* error)
{
    if (Testing::MediaFixtures::folder(error).isEmpty())
        return {};
    return Testing::AvPackets::read(Testing::MediaFixtures::path(fixture), true, error);
}

} // namespace MainConceptAudioDecodersTests

using namespace MainConceptAudioDecodersTests;

Q_DECLARE_METATYPE(MainConceptAudioDecodersTests::KitAudioMaker)

class MainConceptAudioDecodersTest : public QObject
{
    Q_OBJECT

private slots:
    // libavcodec decodes behind the kit as behind ffmpeg and the conversion to 16 bits is the same,
    // so the samples are equal. ffmpeg is told to keep what the container marks as encoder delay:
    // the packets carry no such marks to the decoders.
    void decodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<KitAudioMaker>("maker");
        QTest::addColumn<QStringList>("ffmpegOptions");
        const QStringList keepDelay{QStringLiteral("-flags2"), QStringLiteral("+skip_manual")};
        const QStringList ignoreEdits{QStringLiteral("-ignore_editlist"), QStringLiteral("1")};
        QTest::newRow("AAC stereo in MP4")
            << "aac-stereo.m4a" << kitAudioMaker<Media::MainConceptAacAudioDecoder>() << ignoreEdits;
        QTest::newRow("AAC 5.1 in MP4") << "aac-51.m4a" << kitAudioMaker<Media::MainConceptAacAudioDecoder>()
                                        << ignoreEdits;
        QTest::newRow("AAC mono ADTS") << "aac-mono.aac" << kitAudioMaker<Media::MainConceptAacAudioDecoder>()
                                       << QStringList();
        // The first packet, parsed for the audio header, gives audio too.
        QTest::newRow("MP2 stereo") << "mp2-stereo.mp2" << kitAudioMaker<Media::MainConceptMpegAudioDecoder>()
                                    << QStringList();
        QTest::newRow("MP3 mono") << "mp3-mono.mp3" << kitAudioMaker<Media::MainConceptMpegAudioDecoder>() << keepDelay;
        QTest::newRow("WMA v2 stereo") << "wmav2-stereo.wma" << wmaWithStreamFormat() << QStringList();
    }
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(KitAudioMaker, maker);
        QFETCH(QStringList, ffmpegOptions);
        QString error;
        const auto stream = kitAudioPackets(fixture, &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        const QString path = Testing::MediaFixtures::path(fixture);
        const QByteArray expected = ffmpegSamples(path, QStringLiteral("s16le"), ffmpegOptions, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        auto decoder = maker(path, stream.sampleRate, stream.channels);
        QCOMPARE(decoder->initialize(), int(Media::AudioDecoder::InitReady));
        const AudioRun run = decodeAllAudio(*decoder, stream.packets);
        QCOMPARE(run.refusedPackets, 0);
        QCOMPARE(decoder->outputSpec(),
                 Media::AudioSpec(Media::AudioPacking::le16(), stream.sampleRate, stream.channels));
        // libavcodec's WMA decoder holds its last frame back until it is drained at the end of the
        // file, which the audio decoders' interface never does.
        const int heldBack = fixture.startsWith(QLatin1String("wma")) ? 2048 * stream.channels * 2 : 0;
        QCOMPARE(run.decoded.size(), expected.size() - heldBack);
        const QString difference = compareSamples(run.decoded, expected.left(run.decoded.size()), 2, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // After a seek the stream resets the decoder and feeds from the new place: nothing decoded
    // before comes out, every packet gives its frame, and once the codec's overlap with the missing
    // frame has passed the samples are those of reading from the start, but for the decoder's state
    // that a jump changes: MP2's filter rounding (1 apart), and the noise AAC substitutes for some
    // bands, whose random sequence starts afresh at the reset (the noise's own level).
    void seekContinuesAtThePacketsPlace_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<KitAudioMaker>("maker");
        QTest::addColumn<int>("frameSize");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("MP2") << "mp2-stereo.mp2" << kitAudioMaker<Media::MainConceptMpegAudioDecoder>() << 1152 << 1;
        QTest::newRow("AAC") << "aac-mono.aac" << kitAudioMaker<Media::MainConceptAacAudioDecoder>() << 1024 << 64;
    }
    void seekContinuesAtThePacketsPlace()
    {
        QFETCH(QString, fixture);
        QFETCH(KitAudioMaker, maker);
        QFETCH(int, frameSize);
        QFETCH(int, tolerance);
        QString error;
        const auto stream = kitAudioPackets(fixture, &error);
        QVERIFY2(stream.packets.size() > 12, qPrintable(error));
        auto whole = maker(QString(), stream.sampleRate, stream.channels);
        whole->initialize();
        const AudioRun reference = decodeAllAudio(*whole, stream.packets);

        auto decoder = maker(QString(), stream.sampleRate, stream.channels);
        AudioRun run;
        QVERIFY(initializeAudio(*decoder, stream.packets, false, run) >= 0);
        feedAudio(*decoder, stream.packets, 0, false, run);
        // Decoded but not read when the seek comes.
        Mem::BlockPtr holder;
        decoder->decodeData(DecoderTestSupport::sectionOf(stream.packets[3].bytes, holder));
        QVERIFY(decoder->samplesAvailableCount() > 0);
        decoder->reset();
        QCOMPARE(decoder->samplesAvailableCount(), 0);

        const int target = 8;
        AudioRun after;
        feedAudio(*decoder, stream.packets, target, false, after);
        const int frameBytes = frameSize * stream.channels * 2;
        QCOMPARE(after.decoded.size(), (stream.packets.size() - target) * frameBytes);
        // Two frames later the overlap has passed.
        const int skip = 2 * frameBytes;
        const QString difference
            = compareSamples(after.decoded.mid(skip), reference.decoded.mid((target + 2) * frameBytes), 2, tolerance);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Hostile packets never crash a decoder: they draw warnings and give no audio, or audio of
    // the stream's spec.
    void hostilePackets_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<KitAudioMaker>("maker");
        QTest::newRow("AAC") << "aac-stereo.m4a" << kitAudioMaker<Media::MainConceptAacAudioDecoder>();
        QTest::newRow("MP2") << "mp2-stereo.mp2" << kitAudioMaker<Media::MainConceptMpegAudioDecoder>();
        QTest::newRow("WMA") << "wmav2-stereo.wma" << wmaWithStreamFormat();
    }
    void hostilePackets()
    {
        QFETCH(QString, fixture);
        QFETCH(KitAudioMaker, maker);
        QString error;
        const auto stream = kitAudioPackets(fixture, &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        QList<Testing::AvPackets::Packet> hostile;
        QRandomGenerator random(27);
        for (int i = 0; i < stream.packets.size(); ++i) {
            QByteArray bytes = stream.packets[i].bytes;
            if (i % 3 == 1)
                bytes.truncate(bytes.size() / 3);
            else if (i % 3 == 2)
                for (int b = 0; b < bytes.size(); b += 7)
                    bytes[b] = char(random.bounded(256));
            hostile.append({bytes, true});
        }
        hostile.append({QByteArray(1, '\xff'), true});
        DecoderLogCapture log;
        auto decoder = maker(Testing::MediaFixtures::path(fixture), stream.sampleRate, stream.channels);
        const AudioRun run = decodeAllAudio(*decoder, hostile);
        QVERIFY(run.decoded.size() % (2 * stream.channels) == 0);
        QVERIFY(!log.of(QtWarningMsg).isEmpty());
    }

    void failedAndUnstartedDecodersTakeNothing()
    {
        DecoderLogCapture log;
        Mem::BlockPtr holder;
        const QByteArray bytes(400, '\x55');
        Media::MainConceptAacAudioDecoder unstarted(48000, 2);
        QCOMPARE(unstarted.decodeData(DecoderTestSupport::sectionOf(bytes, holder)), 0);

        // An MPEG audio stream whose first packet holds no header fails for good.
        Media::MainConceptMpegAudioDecoder mpeg(48000, 2);
        QCOMPARE(mpeg.initialize(), int(Media::AudioDecoder::InitReady));
        QVERIFY(mpeg.decodeData(DecoderTestSupport::sectionOf(bytes, holder)) >= 0);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("MainConceptAudioDecoder: didn't get header")), 1);
        QString error;
        const auto stream = kitAudioPackets(QStringLiteral("mp2-stereo.mp2"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        QCOMPARE(mpeg.decodeData(DecoderTestSupport::sectionOf(stream.packets[0].bytes, holder)), 0);
        QCOMPARE(mpeg.samplesAvailableCount(), 0);
    }

    // The header's spec is only compared: a stream whose container gave another frequency keeps its
    // own, with a warning.
    void mpegHeaderThatDiffersWarns()
    {
        QString error;
        const auto stream = kitAudioPackets(QStringLiteral("mp2-stereo.mp2"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        DecoderLogCapture log;
        Media::MainConceptMpegAudioDecoder decoder(44100, 2);
        decoder.initialize();
        const AudioRun run = decodeAllAudio(decoder, stream.packets.mid(0, 3));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("audio spec found in header doesn't match the expected spec")),
                 1);
        QCOMPARE(decoder.outputSpec().frequency(), 44100);
        QCOMPARE(run.decoded.size(), 3 * 1152 * 4);
    }

    // The fixed initialisation record describes 44100 Hz stereo WMA Pro: a WMA v2 stream without
    // its own format does not decode, and says so.
    void wmaWithoutStreamFormatFails()
    {
        QString error;
        const auto stream = kitAudioPackets(QStringLiteral("wmav2-stereo.wma"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        DecoderLogCapture log;
        Media::MainConceptWmaAudioDecoder decoder(stream.sampleRate, stream.channels);
        QCOMPARE(decoder.initialize(), int(Media::AudioDecoder::InitReady));
        const AudioRun run = decodeAllAudio(decoder, stream.packets);
        QVERIFY(run.decoded.isEmpty());
        QVERIFY(!log.of(QtWarningMsg).isEmpty());
    }
};

RIZIVE_TEST(MainConceptAudioDecodersTest)
#include "MainConceptAudioDecodersTest.moc"
