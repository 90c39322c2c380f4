/*
 * Runs the Dolby decoders over AC-3 and E-AC-3 fixtures and holds their samples against ffmpeg's
 * decode of the same files. Packets come from dolbyPackets, go through decodeAllAudio or the
 * separate initializeAudio and feedAudio steps, and collect in an AudioRun whose bytes are then
 * compared. Where warnings matter, a DecoderLogCapture is created before the decoder so that
 * messages from its construction count too. The remaining tests need no stream: they check the
 * word size choice, the option map and the configuration's precedence. The steps of callingOrder
 * depend on their sequence, as each checks the state the one before left.
 */
#include "DecoderLogCapture.h"
#include "KitAudioTestSupport.h"
#include "core/settings/Settings.h"
#include "media/reader/decoding/mainconcept/MainConceptAc3AudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioConfig.h"
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioDecoder.h"
#include "media/reader/output/GeneralUncompressedAudioStream.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

using namespace KitAudioTestSupport;

namespace DolbyAudioDecoderTests {

Testing::AvPackets::StreamPackets dolbyPackets(const QString& fixture, QString* error)
{
    if (Testing::MediaFixtures::folder(error).isEmpty())
        return {};
    return Testing::AvPackets::read(Testing::MediaFixtures::path(fixture), true, error);
}

// Byte order 0 is little-endian and 1 big-endian, as the s24le and s16be rows below pair them.
QVariantMap rawOptions(int bits, int byteOrder)
{
    return {{QStringLiteral("produce_raw_decoded_audio"), true},
            {QStringLiteral("output_sample_size"), bits},
            {QStringLiteral("byte_order"), byteOrder}};
}

} // namespace DolbyAudioDecoderTests

using namespace DolbyAudioDecoderTests;

class DolbyAudioDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // The decoded audio equals ffmpeg's 16-bit decode of the same file, and the raw decoded audio its
    // decode in the raw packing: the same decoder and conversions sit behind the kit.
    void decodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QVariantMap>("options");
        // The internalDecoderCount expected: in these rows a second decoder runs only if the raw
        // packing asked for differs from the 16-bit little-endian one of the decoded audio.
        QTest::addColumn<int>("decoders");
        // Empty where no separate raw audio is expected; the test then stops after checking that
        // the raw bytes are all zero.
        QTest::addColumn<QString>("rawFormat");
        QTest::addColumn<int>("rawBytes");
        QTest::newRow("AC-3 stereo") << "ac3-stereo.ac3" << QVariantMap() << 1 << QString() << 0;
        QTest::newRow("AC-3 mono") << "ac3-mono.ac3" << QVariantMap() << 1 << QString() << 0;
        QTest::newRow("AC-3 5.1") << "ac3-51.ac3" << QVariantMap() << 1 << QString() << 0;
        QTest::newRow("E-AC-3 5.1") << "eac3-51.eac3" << QVariantMap() << 1 << QString() << 0;
        QTest::newRow("raw 24-bit") << "ac3-51.ac3" << rawOptions(24, 0) << 2 << "s24le" << 3;
        QTest::newRow("raw 32-bit") << "eac3-51.eac3" << rawOptions(32, 0) << 2 << "s32le" << 4;
        // The frame header gives the sample size only; the byte order asked for stays.
        QTest::newRow("raw 16-bit big-endian") << "ac3-stereo.ac3" << rawOptions(16, 1) << 2 << "s16be" << 2;
        // The raw packing equals the decoded one: one decoder, the raw buffer untouched.
        QTest::newRow("raw as decoded") << "ac3-stereo.ac3" << rawOptions(16, 0) << 1 << QString() << 0;
    }
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(QVariantMap, options);
        QFETCH(int, decoders);
        QFETCH(QString, rawFormat);
        QFETCH(int, rawBytes);
        QString error;
        const auto stream = dolbyPackets(fixture, &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        const QString path = Testing::MediaFixtures::path(fixture);
        const QByteArray expected = ffmpegSamples(path, QStringLiteral("s16le"), {}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        Media::MainConceptDolbyAudioDecoder decoder(stream.sampleRate, stream.channels, options);
        // The output spec is known from the constructor's arguments alone, before initialize or
        // any data.
        QCOMPARE(decoder.outputSpec(),
                 Media::AudioSpec(Media::AudioPacking::le16(), stream.sampleRate, stream.channels));
        QCOMPARE(decoder.initialize(), int(Media::AudioDecoder::InitNeedsData));
        QCOMPARE(decoder.internalDecoderCount(), decoders);
        AudioRun run;
        // One packet completes the set-up. Feeding goes on at next, so that packet is not fed
        // twice, yet its samples must be in the run for the full comparison below to match.
        const int next = initializeAudio(decoder, stream.packets, true, run);
        QCOMPARE(next, 1);
        feedAudio(decoder, stream.packets, next, true, run);
        QCOMPARE(run.refusedPackets, 0);
        QString difference = compareSamples(run.decoded, expected, 2, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        if (rawFormat.isEmpty()) {
            // The raw spec is the output spec here, so one decoder is enough; the raw buffer has
            // as many bytes as the decoded one and keeps its zeros.
            QCOMPARE(decoder.inputSpec(), decoder.outputSpec());
            QCOMPARE(run.raw, QByteArray(run.decoded.size(), '\0'));
            return;
        }
        // Only rows with a raw format get here, so byte_order is in the options; 3 raw bytes give
        // a 24-bit packing.
        QCOMPARE(decoder.inputSpec().packing(),
                 Media::AudioPacking(8 * rawBytes, options.value(QStringLiteral("byte_order")).toInt()));
        const QByteArray expectedRaw = ffmpegSamples(path, rawFormat, {}, &error);
        QVERIFY2(!expectedRaw.isEmpty(), qPrintable(error));
        difference = compareSamples(run.raw, expectedRaw, rawBytes, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Float output straight from the AC-3 decoder: the header's 32-bit sample size leaves the
    // float packing it was asked for.
    void floatOutputStaysFloat()
    {
        QString error;
        const auto stream = dolbyPackets(QStringLiteral("ac3-stereo.ac3"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        const Media::AudioSpec spec(Media::AudioPacking::le32float(), stream.sampleRate, stream.channels);
        Media::MainConceptAc3AudioDecoder decoder(spec, QVariant());
        const AudioRun run = decodeAllAudio(decoder, stream.packets);
        // Checked after decoding, when the frame header has had its chance to change the spec.
        QCOMPARE(decoder.outputSpec(), spec);
        const QByteArray expected = ffmpegSamples(Testing::MediaFixtures::path(QStringLiteral("ac3-stereo.ac3")),
                                                  QStringLiteral("f32le"), {}, &error);
        QCOMPARE(run.decoded, expected);
    }

    // Two output channels ask the kit for a 2/0 mix; the decoder takes the frame header's count.
    void stereoMixOfSurround()
    {
        QString error;
        const auto stream = dolbyPackets(QStringLiteral("ac3-51.ac3"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        DecoderLogCapture log;
        // The decoder starts out expecting 6 channels while the option asks for 2; this mismatch
        // is what draws the single warning checked below.
        Media::MainConceptDolbyAudioDecoder decoder(stream.sampleRate, 6,
                                                    QVariantMap{{QStringLiteral("output_num_channels"), 2}});
        decoder.initialize();
        const AudioRun run = decodeAllAudio(decoder, stream.packets);
        QCOMPARE(decoder.outputSpec().channels(), 2);
        // 1536 samples a frame, each 4 bytes for two 16-bit channels: 10 packets would give 61440
        // bytes.
        QCOMPARE(run.decoded.size(), stream.packets.size() * 1536 * 4);
        // The count of 1 shows that the new spec is kept: otherwise later frames would warn too.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("audio spec found in header doesn't match the expected spec")),
                 1);
        // libswresample mixes for ffmpeg's -ac 2 as for the kit.
        const QByteArray expected
            = ffmpegSamples(Testing::MediaFixtures::path(QStringLiteral("ac3-51.ac3")), QStringLiteral("s16le"), {},
                            &error, {QStringLiteral("-ac"), QStringLiteral("2")});
        const QString difference = compareSamples(run.decoded, expected, 2, 1);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void invalidSettingsWarn_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QString>("warning");
        // 9 is one past the stated maximum of 8. The option keys use underscores, while the
        // warnings spell the settings with hyphens.
        QTest::newRow("9 channels") << QVariantMap{{QStringLiteral("output_num_channels"), 9}}
                                    << "the setting 'output-num-channels' is invalid (9); must be between 0 and 8";
        QTest::newRow("-1 channels") << QVariantMap{{QStringLiteral("output_num_channels"), -1}}
                                     << "the setting 'output-num-channels' is invalid (-1)";
        QTest::newRow("compression 4") << QVariantMap{{QStringLiteral("compression_mode"), 4}}
                                       << "the setting 'compression-mode' is invalid (4)";
        QTest::newRow("range high 101") << QVariantMap{{QStringLiteral("dynamic_range_scale_hi"), 101}}
                                        << "the setting 'dynamic-range-scale-hi' is invalid (101)";
        // -2 and not -1, because -1 is the configuration's own default for this field.
        QTest::newRow("range low -2") << QVariantMap{{QStringLiteral("dynamic_range_scale_low"), -2}}
                                      << "the setting 'dynamic-range-scale-low' is invalid (-2)";
        QTest::newRow("stereo mode 3") << QVariantMap{{QStringLiteral("stereo_output_mode"), 3}}
                                       << "the setting 'stereo-output-mode' is invalid (3)";
        QTest::newRow("block repeats -2") << QVariantMap{{QStringLiteral("error_conceal_block_repeats"), -2}}
                                          << "the setting 'error-conceal-block-repeats' is invalid (-2)";
    }
    // An invalid value only warns: the stream still decodes with all its channels.
    void invalidSettingsWarn()
    {
        QFETCH(QVariantMap, options);
        QFETCH(QString, warning);
        QString error;
        const auto stream = dolbyPackets(QStringLiteral("ac3-51.ac3"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        DecoderLogCapture log;
        Media::MainConceptDolbyAudioDecoder decoder(stream.sampleRate, stream.channels, options);
        QCOMPARE(decoder.initialize(), int(Media::AudioDecoder::InitNeedsData));
        // The warning is due once initialize has run, before any data. Only part of the text is
        // matched, so rows may leave out the valid range.
        QCOMPARE(log.count(QtWarningMsg, warning), 1);
        const AudioRun run = decodeAllAudio(decoder, stream.packets.mid(0, 4));
        QCOMPARE(decoder.outputSpec().channels(), 6);
        // 4 frames x 1536 samples x 12 bytes (six 16-bit channels) = 73728: the 9 or -1 channels
        // asked for are not applied.
        QCOMPARE(run.decoded.size(), 4 * 1536 * 12);
    }

    void outputWordSizes_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("byteOrder");
        QTest::addColumn<int>("isFloat");
        // The expected result; -1 stands for a packing with no matching word size.
        QTest::addColumn<int>("wordSize");
        QTest::newRow("16-bit") << 16 << 0 << 0 << 0;
        QTest::newRow("16-bit swapped") << 16 << 1 << 0 << 1;
        QTest::newRow("24-bit") << 24 << 0 << 0 << 8;
        QTest::newRow("32-bit") << 32 << 0 << 0 << 16;
        // Same 32 bits as the row above: the float flag alone changes the result from 16 to 2.
        QTest::newRow("float") << 32 << 0 << 1 << 2;
        QTest::newRow("double") << 64 << 0 << 1 << 4;
        QTest::newRow("24-bit big-endian") << 24 << 1 << 0 << -1;
    }
    void outputWordSizes()
    {
        QFETCH(int, bits);
        QFETCH(int, byteOrder);
        QFETCH(int, isFloat);
        QFETCH(int, wordSize);
        const Media::AudioPacking packing(bits, byteOrder, bits, isFloat);
        QCOMPARE(Media::MainConceptAc3AudioDecoder::outputWordSizeFor(packing), wordSize);
    }

    // The stream's calling order: data until the first frame decodes, a stream frequency that the
    // header corrects, a seek, and options that change only at the next initialisation. After the
    // seek each packet gives its frame, and a frame on the samples are those of reading in order but
    // for AC-3's dither of unallocated mantissas, whose random sequence the jump changes (a few
    // steps of the 16-bit output on these tones).
    void callingOrder()
    {
        QString error;
        const auto stream = dolbyPackets(QStringLiteral("ac3-stereo.ac3"), &error);
        // More than 10 packets leave at least 5 from packet 6 on, and 4 to compare once the first
        // frame is set aside.
        QVERIFY2(stream.packets.size() > 10, qPrintable(error));
        Media::MainConceptDolbyAudioDecoder whole(stream.sampleRate, stream.channels, QVariant());
        whole.initialize();
        const AudioRun reference = decodeAllAudio(whole, stream.packets);

        DecoderLogCapture log;
        Media::MainConceptDolbyAudioDecoder decoder(44100, stream.channels, QVariant());
        QCOMPARE(decoder.initialize(), int(Media::AudioDecoder::InitNeedsData));
        Mem::BlockPtr holder;
        int used = 0;
        QCOMPARE(decoder.initializeWithData(DecoderTestSupport::sectionOf(QByteArray(), holder), used), 0);
        // 300 bytes of 0x33 hold no AC-3 sync word (0x0B77), so no header is found; the decoder
        // consumes them all and asks for more.
        const QByteArray noise(300, '\x33');
        // Goes in as the section's length and is read back as the bytes consumed.
        used = noise.size();
        QCOMPARE(decoder.initializeWithData(DecoderTestSupport::sectionOf(noise, holder), used),
                 int(Media::AudioDecoder::InitNeedsData));
        QCOMPARE(used, noise.size());
        used = stream.packets[0].bytes.size();
        QCOMPARE(decoder.initializeWithData(DecoderTestSupport::sectionOf(stream.packets[0].bytes, holder), used),
                 int(Media::AudioDecoder::InitReady));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("audio frequency found in header doesn't match the expected")),
                 1);
        QCOMPARE(decoder.outputSpec().frequency(), stream.sampleRate);

        // With a fresh initialize these options would start a second decoder; the count of 1 shows
        // that they have no effect on the running one.
        decoder.setConfig(rawOptions(24, 0));
        QCOMPARE(decoder.internalDecoderCount(), 1);

        // Stands for the seek: pending samples are dropped, or audio from before the jump would
        // come out first.
        decoder.reset();
        QCOMPARE(decoder.samplesAvailableCount(), 0);
        const int target = 6;
        AudioRun after;
        feedAudio(decoder, stream.packets, target, false, after);
        const int frameBytes = 1536 * stream.channels * 2;
        // A stereo frame is 1536 * 2 * 2 = 6144 bytes, and each packet from the target on must
        // give one, with none lost to the jump.
        QCOMPARE(after.decoded.size(), (stream.packets.size() - target) * frameBytes);
        // The first frame after the jump is left out, as AC-3's overlapping transform needs the
        // frame before it. Frame 1 of this run then lines up with frame 7 of the reference, at
        // byte 7 * 6144 = 43008.
        const QString difference
            = compareSamples(after.decoded.mid(frameBytes), reference.decoded.mid((target + 1) * frameBytes), 2, 8);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The frame parser restarts afresh: nothing of the frames before the jump blends into the
        // first one after it, which a decoder started at the target gives too.
        Media::MainConceptDolbyAudioDecoder fresh(stream.sampleRate, stream.channels, QVariant());
        const AudioRun fromTarget = decodeAllAudio(fresh, stream.packets.mid(target));
        // No tolerance here: both runs start at packet 6 with no history, so even the dither has
        // to agree.
        QCOMPARE(after.decoded.left(frameBytes), fromTarget.decoded.left(frameBytes));
    }

    // Hostile packets draw warnings, never a crash; without error concealment a frame that fails
    // to decode ends the decoding.
    void hostilePackets_data()
    {
        QTest::addColumn<bool>("conceal");
        QTest::newRow("concealing") << true;
        QTest::newRow("not concealing") << false;
    }
    void hostilePackets()
    {
        QFETCH(bool, conceal);
        QString error;
        const auto stream = dolbyPackets(QStringLiteral("eac3-51.eac3"), &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        // Two intact packets start the stream and account for the two frames that the size check
        // asks for.
        QList<Testing::AvPackets::Packet> hostile = stream.packets.mid(0, 2);
        // A fixed seed gives the same damage in each run, so a failure can be repeated.
        QRandomGenerator random(27);
        for (int i = 2; i < stream.packets.size(); ++i) {
            QByteArray bytes = stream.packets[i].bytes;
            // The first 8 bytes stay as they are, so the sync word at the start of the frame
            // survives and the damage lands behind it: bytes 8, 13, 18 and so on.
            for (int b = 8; b < bytes.size(); b += 5)
                bytes[b] = char(random.bounded(256));
            hostile.append({i % 2 ? bytes.left(bytes.size() / 2) : bytes, true});
        }
        DecoderLogCapture log;
        Media::MainConceptDolbyAudioDecoder decoder(stream.sampleRate, stream.channels,
                                                    QVariantMap{{QStringLiteral("error_conceal_flag"), conceal}});
        const AudioRun run = decodeAllAudio(decoder, hostile);
        QVERIFY(run.decoded.size() >= 2 * 1536 * 12);
        // 12 bytes are one 16-bit sample for each of six channels; the output must not end inside
        // such a group.
        QVERIFY(run.decoded.size() % 12 == 0);
        QVERIFY(!log.of(QtWarningMsg).isEmpty());
        if (!conceal) {
            // One warning for the whole run: the first failure ends the decoding, and even an
            // intact packet then gives 0.
            QCOMPARE(log.count(QtWarningMsg, QStringLiteral("MainConceptAc3AudioDecoder: parse frame failed")), 1);
            Mem::BlockPtr holder;
            QCOMPARE(decoder.decodeData(DecoderTestSupport::sectionOf(stream.packets[0].bytes, holder)), 0);
        }
    }

    // The reader's options reach the Dolby decoder as its option map; keys only where stated.
    void readerOptionMap_data()
    {
        QTest::addColumn<bool>("produceRaw");
        // -1 means that no count is given; the test turns it into an empty optional.
        QTest::addColumn<int>("channels");
        // 0 bits: the null packing.
        QTest::addColumn<int>("rawBits");
        QTest::addColumn<int>("rawByteOrder");
        QTest::addColumn<QVariantMap>("options");
        QTest::newRow("nothing asked") << false << -1 << 24 << 0 << QVariantMap();
        QTest::newRow("channels") << false << 2 << 0 << 0 << QVariantMap{{"output_num_channels", 2}};
        QTest::newRow("raw 24-bit") << true << -1 << 24 << 0 << rawOptions(24, 0);
        QTest::newRow("raw big-endian") << true << -1 << 16 << 1 << rawOptions(16, 1);
        // With the null packing the raw flag still goes in, but no sample size or byte order.
        QTest::newRow("raw without packing")
            << true << 6 << 0 << 0 << QVariantMap{{"produce_raw_decoded_audio", true}, {"output_num_channels", 6}};
    }
    void readerOptionMap()
    {
        QFETCH(bool, produceRaw);
        QFETCH(int, channels);
        QFETCH(int, rawBits);
        QFETCH(int, rawByteOrder);
        QFETCH(QVariantMap, options);
        const Media::AudioPacking rawPacking
            = rawBits ? Media::AudioPacking(rawBits, rawByteOrder) : Media::AudioPacking();
        const std::optional<quint8> count = channels < 0 ? std::nullopt : std::optional<quint8>(quint8(channels));
        // Compares whole maps, so a key that was not asked for fails as well as a missing one.
        QCOMPARE(Media::GeneralUncompressedAudioStream::dolbyOptions(produceRaw, count, rawPacking), options);
    }

    void configuration()
    {
        // A null settings pointer is accepted and leaves the built-in defaults.
        const Media::MainConceptDolbyAudioConfig defaults(nullptr);
        QCOMPARE(int(defaults.outputChannelCount), 0);
        QCOMPARE(int(defaults.stereoOutputMode), 0);
        QCOMPARE(int(defaults.compressionMode), -1);
        QCOMPARE(defaults.dynamicRangeScaleLow, -1);
        QCOMPARE(defaults.dynamicRangeScaleHigh, -1);
        QVERIFY(defaults.errorConceal);
        QCOMPARE(int(defaults.errorConcealBlockRepeats), -1);

        const Key compression = registerSettingsKey("dolby/compression-mode");
        Settings::instance()->setValue(compression, 2, Settings::Level::Override);
        Media::MainConceptDolbyAudioConfig config(Settings::instance());
        // Cleared before any check can return early, so the override does not leak into other
        // tests. The 2 is still there afterwards because the config read it when it was built.
        Settings::instance()->setValue(compression, QVariant(), Settings::Level::Override);
        QCOMPARE(int(config.compressionMode), 2);
        config.override(QVariantMap{{QStringLiteral("compression_mode"), 3}});
        QCOMPARE(int(config.compressionMode), 3);
        // A later map changes only the keys it has: the low scale and the 3 from the map before
        // stay.
        config.override(QVariantMap{{QStringLiteral("dynamic_range_scale_hi"), 50}});
        QCOMPARE(config.dynamicRangeScaleHigh, 50);
        QCOMPARE(config.dynamicRangeScaleLow, -1);
        QCOMPARE(int(config.compressionMode), 3);
    }
};

RIZIVE_TEST(DolbyAudioDecoderTest)
#include "DolbyAudioDecoderTest.moc"
