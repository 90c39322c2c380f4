/*
 * Reads PCM out of WAV and AIFF containers and compares it byte for byte with ffmpeg's decode of
 * the same fixtures, as 16-bit little-endian samples and, for some rows, also as the file's own
 * raw bytes. A container is initialized first, then a stream is built on a plain pointer to it and
 * initialized in turn, so the container has to outlive the stream. Other tests probe the limits of
 * a request's size, take one long frame through the whole reader, and feed the PCM decoder by
 * hand. The fixtures are prepared once, before the first test runs.
 */
#include "media/reader/output/GeneralUncompressedAudioStream.h"

#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "media/reader/Reader.h"
#include "media/reader/aiff/AiffContainer.h"
#include "media/reader/decoding/PcmAudioDecoder.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/wav/WavContainer.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace GeneralUncompressedAudioStreamTests {

// Exactly "wav" in lower case selects the WAV container; every other suffix, such as "aiff" or
// "aifc", goes to the AIFF one. The result is not yet initialized, which is left to the caller.
std::unique_ptr<Media::Container> audioContainerFor(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    const QString suffix = QFileInfo(path).suffix();
    set.setContainerType(FileType::fromSuffix(suffix));
    if (suffix == QLatin1String("wav"))
        return std::make_unique<Media::WavContainer>(set);
    return std::make_unique<Media::AiffContainer>(set);
}

// The bytes of the audio read through `stream` in requests of `perRequest` sample frames, cut to
// the stream's sample count; every request past the end must be silence.
QByteArray readInRequests(Media::GeneralUncompressedAudioStream& stream, int perRequest)
{
    // An unknown count is taken as zero: the loop is skipped and the empty result fails the
    // caller's size check.
    const qint64 total = stream.sampleCount().value_or(0);
    const int frameBytes = stream.decodedSpec().channels() * 2;
    QByteArray all;
    for (qint64 done = 0; done < total; done += perRequest) {
        const Media::InterleavedAudio audio = stream.getAudio(perRequest);
        // The last request must also come back at full length. A wrong length yields an empty
        // array, which the caller sees as a mismatch.
        if (audio.sampleCount() != perRequest)
            return {};
        const QByteArray bytes = audio.section().toByteArray();
        // With 10 stereo frames read 7 at a time, the second request starts at 7 and keeps 3 * 4 =
        // 12 of its 28 bytes; the other 16 must be zero.
        const qint64 kept = qMin<qint64>(perRequest, total - done) * frameBytes;
        all += bytes.left(int(kept));
        if (bytes.mid(int(kept)).count('\0') != bytes.size() - kept)
            return {};
    }
    return all;
}

} // namespace GeneralUncompressedAudioStreamTests

using namespace GeneralUncompressedAudioStreamTests;

class GeneralUncompressedAudioStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ReaderTestSupport::prepareFixtures(m_scratch); }

    // rawFormat is used only where raw is true, so the other rows leave it null.
    void decodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("perRequest");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("rawFormat");
        QTest::newRow("s16 wav, 25 fps") << "s16.wav" << 1920 << false << QString();
        // At 48 kHz a 29.97 fps frame lasts 1601.6 samples, so whole requests are 1601 or 1602
        // long.
        QTest::newRow("s24 wav, 29.97 fps, raw") << "s24.wav" << 1602 << true << "s24le";
        QTest::newRow("s32 wav") << "s32.wav" << 1601 << false << QString();
        QTest::newRow("f32 wav") << "f32.wav" << 2000 << true << "f32le";
        QTest::newRow("f64 wav") << "f64.wav" << 2000 << false << QString();
        QTest::newRow("u8 wav, raw") << "u8.wav" << 2000 << true << "u8";
        QTest::newRow("alaw wav") << "alaw.wav" << 2000 << false << QString();
        QTest::newRow("mulaw wav") << "mulaw.wav" << 2000 << false << QString();
        QTest::newRow("six channels") << "ext6ch.wav" << 1920 << false << QString();
        // 192000 * 1001 / 24000 is exactly 8008 samples a frame.
        QTest::newRow("192 kHz at 23.976 fps") << "hires192.wav" << 8008 << false << QString();
        QTest::newRow("192 kHz at one request a second") << "hires192.wav" << 192000 << false << QString();
        QTest::newRow("s16 aiff") << "s16.aiff" << 6000 << false << QString();
        QTest::newRow("s24 aiff, raw") << "s24.aiff" << 1000 << true << "s24be";
        QTest::newRow("s32 aiff") << "s32.aiff" << 1000 << false << QString();
        QTest::newRow("s8 aiff") << "s8.aiff" << 1000 << false << QString();
        QTest::newRow("sowt aifc") << "sowt.aifc" << 1000 << false << QString();
        QTest::newRow("f32 aifc") << "f32.aifc" << 1000 << false << QString();
        QTest::newRow("alaw aifc") << "alaw.aifc" << 7 << false << QString();
    }

    void decodesLikeFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(int, perRequest);
        QFETCH(bool, raw);
        QFETCH(QString, rawFormat);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput({"-i", path, "-f", "s16le"}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const QJsonObject probe = Testing::MediaFixtures::probeStream(path);

        auto container = audioContainerFor(path);
        QVERIFY(container->initialize());
        // The stream is declared after the container and so is destroyed before it, which keeps
        // the pointer valid throughout.
        Media::GeneralUncompressedAudioStream stream(container.get());
        stream.setProduceRawDecoded(raw);
        QVERIFY(stream.initialize());
        const Media::AudioSpec spec = stream.decodedSpec();
        QCOMPARE(spec.packing(), Media::AudioPacking::le16());
        // The probe gives the sample rate as a JSON string but the channel count as a number,
        // hence the two conversions.
        QCOMPARE(spec.frequency(), probe.value("sample_rate").toString().toInt());
        QCOMPARE(spec.channels(), probe.value("channels").toInt());
        // The fallback of -1 can't equal a length, so a stream that doesn't know its count fails
        // here.
        QCOMPARE(stream.sampleCount().value_or(-1), qint64(expected.size() / (2 * spec.channels())));

        if (!raw) {
            const QByteArray read = readInRequests(stream, perRequest);
            QCOMPARE(read.size(), expected.size());
            QVERIFY(read == expected);
            return;
        }
        // "-c:a copy" makes ffmpeg pass the stored samples through undecoded, so byte order is
        // compared too, as with the big-endian s24be.
        const QByteArray expectedRaw
            = Testing::MediaFixtures::ffmpegOutput({"-i", path, "-c:a", "copy", "-f", rawFormat}, &error);
        QVERIFY2(!expectedRaw.isEmpty(), qPrintable(error));
        // Dereferencing is fine here: the count comparison above has already ended the test if
        // there was no value.
        const qint64 total = *stream.sampleCount();
        // Raw and decoded frames differ in size: stereo s24 takes 3 * 2 = 6 bytes raw but 4
        // decoded.
        const int rawFrameBytes = stream.rawDecodedSpec().packing().bytesPerSample() * spec.channels();
        QByteArray read;
        QByteArray readRaw;
        for (qint64 done = 0; done < total; done += perRequest) {
            Media::InterleavedAudio decoded;
            Media::InterleavedAudio rawAudio;
            // One call fills both buffers for the same span of frames, so a single frame count
            // trims both.
            QVERIFY(stream.getAudio(perRequest, decoded, rawAudio));
            const int frames = int(qMin<qint64>(perRequest, total - done));
            read += decoded.section().toByteArray().left(frames * spec.channels() * 2);
            readRaw += rawAudio.section().toByteArray().left(frames * rawFrameBytes);
        }
        QVERIFY(read == expected);
        QCOMPARE(readRaw.size(), expectedRaw.size());
        QVERIFY(readRaw == expectedRaw);
    }

    // Requests beyond what any frame needs are refused whole, and the stream reads on after one.
    void refusesAbsurdRequests()
    {
        const QString path = Testing::MediaFixtures::path("s16.wav");
        auto container = audioContainerFor(path);
        QVERIFY(container->initialize());
        Media::GeneralUncompressedAudioStream stream(container.get());
        QVERIFY(stream.initialize());
        // A minute at 48 kHz: the audio of a still shown that long.
        QCOMPARE(stream.maxRequestFrames(), 60 * 48000);
        // The first count is one frame over the limit, 2880001, and the second is the largest an
        // int can hold.
        for (const int count : {60 * 48000 + 1, std::numeric_limits<int>::max()}) {
            // The expected warning is registered before each call, and the test fails if it
            // doesn't arrive.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("too many samples requested"));
            Media::InterleavedAudio decoded;
            Media::InterleavedAudio raw;
            QVERIFY(!stream.getAudio(count, decoded, raw));
            QVERIFY(decoded.isNull());
        }
        // A negative count gives null audio, while zero is a valid request for no samples.
        QVERIFY(stream.getAudio(-1).isNull());
        QCOMPARE(stream.getAudio(0).sampleCount(), 0);
        QCOMPARE(stream.getAudio(48000).sampleCount(), 48000);
        QCOMPARE(stream.resetDecoders(), 1);
    }

    // A one-picture still of four seconds (a frame rate of 1/4) with AAC: its one frame's audio is
    // four seconds, ffmpeg's decode, read in parts of the streams' buffers.
    void longFrameComesWhole()
    {
        const QString path = Testing::MediaFixtures::path("still-4s-aac.mp4");
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader && reader->initialize());
        Media::FrameStream* frames = reader->frameStream();
        QVERIFY(frames);
        QCOMPARE(frames->frameCount(), 1);
        QCOMPARE(frames->frameRate().toRationalString(), QStringLiteral("1/4"));
        QString error;
        const QByteArray expected = ReaderTestSupport::ffmpegSound(path, &error);
        // ffmpeg's decode keeps the last packet's padding past the four seconds.
        QVERIFY2(expected.size() >= 4 * 48000 * 2, qPrintable(error));
        const Media::Frame frame = frames->getFrame();
        QCOMPARE(frame.audio().sampleCount(), 4 * 48000);
        const QByteArray got = frame.audio().section().toByteArray();
        QCOMPARE(got.size(), 4 * 48000 * 2);
        for (int i = 0; i + 1 < got.size(); i += 2) {
            // The uchar casts stop a negative char from spreading its sign over the other byte;
            // qint16 then restores the sample's sign. Bytes FE FF become 0xFFFE, which is -2.
            const int ours = qint16(quint16(uchar(got[i]) | uchar(got[i + 1]) << 8));
            const int theirs = qint16(quint16(uchar(expected[i]) | uchar(expected[i + 1]) << 8));
            // AAC decoders may round differently, so one step of difference is allowed, unlike the
            // exact match for PCM.
            QVERIFY2(qAbs(ours - theirs) <= 1,
                     qPrintable(QStringLiteral("sample %1: %2 not %3").arg(i / 2).arg(ours).arg(theirs)));
        }
    }

    // A packet ending mid-frame: the decoder hands out whole frames only and keeps the rest until
    // more arrives or a reset.
    void keepsPartialFrames()
    {
        // A stereo S24LE frame is 6 bytes, so the 8 bytes below hold one frame and 2 bytes of the
        // next.
        Media::PcmAudioDecoder decoder(Media::PcmAudioDecoder::Format::S24LE, 48000, 2);
        QCOMPARE(decoder.initialize(), int(Media::AudioDecoder::InitReady));
        const QByteArray bytes = QByteArray::fromHex("010203040506"
                                                     "0708");
        // All 8 bytes count as consumed although only one frame becomes available; the decoder
        // holds the other two.
        QCOMPARE(decoder.decodeData(Mem::Section(Mem::Block::create(bytes))), bytes.size());
        QCOMPARE(decoder.samplesAvailableCount(), 1);
        // There is room for two frames, cleared beforehand, so the second shows as zeros when only
        // one is written.
        Media::OwnedInterleavedAudio out(decoder.outputSpec(), 2);
        out.audio().clear();
        decoder.read(out.toInterleavedAudio(), Media::InterleavedAudio());
        // Each sample keeps its upper two bytes: 01 02 03 is 0x030201, which becomes 0x0302,
        // stored as 02 03.
        QCOMPARE(out.toInterleavedAudio().section().toByteArray(),
                 QByteArray::fromHex("0203"
                                     "0506"
                                     "0000"
                                     "0000"));
        QCOMPARE(decoder.samplesAvailableCount(), 0);
        decoder.reset();
        // Had the reset kept the two leftover bytes, these four would complete a 6-byte frame and
        // one sample would be available.
        QCOMPARE(decoder.decodeData(Mem::Section(Mem::Block::create(QByteArray("\x09\x0a\x0b\x0c", 4)))), 4);
        QCOMPARE(decoder.samplesAvailableCount(), 0);
    }

private:
    // Removes its directory when the test object is destroyed, so it lasts through all the tests.
    QTemporaryDir m_scratch;
};

RIZIVE_TEST(GeneralUncompressedAudioStreamTest)
#include "GeneralUncompressedAudioStreamTest.moc"
