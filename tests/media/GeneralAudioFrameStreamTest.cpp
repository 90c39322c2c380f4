/*
 * Reads audio-only files through a Media::Reader switched to audio frames and compares the result
 * with ffmpeg's decode. One slot sets a frame rate and pulls frames until the whole file is
 * covered; the other leaves the rate unset and checks what the stream answers when there is no
 * video.
 */
#include "media/reader/output/GeneralAudioFrameStream.h"

#include "core/filetype/FileType.h"
#include "media/reader/GeneralReader.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace GeneralAudioFrameStreamTests {

// Returns null if either step fails, so callers check the result before using it. The short
// circuit keeps useAudioFrames from running on a reader that did not initialize.
std::unique_ptr<Media::Reader> openAudioFrames(const QString& name)
{
    MediaFileSet set;
    set.setPrimary(Testing::MediaFixtures::path(name));
    set.setContainerType(FileType::fromSuffix(QFileInfo(name).suffix()));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader->initialize() || !reader->useAudioFrames())
        return nullptr;
    return reader;
}

} // namespace GeneralAudioFrameStreamTests

using GeneralAudioFrameStreamTests::openAudioFrames;

class GeneralAudioFrameStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // When initTestCase fails, QtTest skips the other slots, so a missing fixture folder is
        // reported once with its reason.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void framesOfAudio_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<QList<int>>("firstCounts");
        // A frame lasts 48000 × 1001 / 30000 = 1601.6 samples, and each boundary is rounded up:
        // 1602, 3204, 4805, 6407, 8008. The differences are the counts listed, and the pattern
        // closes after five frames.
        QTest::newRow("29.97 at 48 kHz") << "s16.wav" << Media::FrameRate(30000, 1001, false)
                                         << QList<int>{1602, 1602, 1601, 1602, 1601};
        QTest::newRow("25 at 48 kHz") << "s24.aiff" << Media::FrameRate(25, 1, false) << QList<int>{1920, 1920, 1920};
        QTest::newRow("23.976 at 192 kHz")
            << "hires192.wav" << Media::FrameRate(24000, 1001, false) << QList<int>{8008, 8008, 8008};
    }

    // Frame after frame, the audio is ffmpeg's decode of the file cut at the frames' first samples.
    void framesOfAudio()
    {
        QFETCH(QString, name);
        QFETCH(Media::FrameRate, rate);
        QFETCH(QList<int>, firstCounts);
        QString error;
        // The output is headerless 16-bit little-endian samples, so for the 24-bit file the
        // stream's reduction to 16 bits has to agree with ffmpeg's byte for byte.
        const QByteArray expected
            = Testing::MediaFixtures::ffmpegOutput({"-i", Testing::MediaFixtures::path(name), "-f", "s16le"}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        const std::unique_ptr<Media::Reader> reader = openAudioFrames(name);
        QVERIFY(reader);
        auto* frames = dynamic_cast<Media::GeneralAudioFrameStream*>(reader->frameStream());
        QVERIFY(frames);
        // The rate decides where the audio is cut and has to be set before getAudio, which
        // otherwise warns and returns null audio.
        frames->setFrameRate(rate);
        const int frameBytes = frames->decodedAudioSpec().channels() * 2;
        QByteArray read;
        for (int frame = 0; read.size() < expected.size(); ++frame) {
            const Media::InterleavedAudio audio = frames->getAudio();
            if (frame < firstCounts.size())
                QCOMPARE(audio.sampleCount(), firstCounts.at(frame));
            // Empty audio would never let the loop reach the expected size, so this check also
            // keeps it from running forever.
            QVERIFY(audio.sampleCount() > 0);
            // sampleCount counts samples per channel, hence the factor frameBytes; left() keeps no
            // more than the audio claims to hold.
            read += audio.section().toByteArray().left(audio.sampleCount() * frameBytes);
        }
        QVERIFY(read.startsWith(expected));
        // The last frame may run past the end of the file, and whatever it adds there must be zero
        // bytes, that is, silence.
        QCOMPARE(read.mid(expected.size()).count('\0'), read.size() - expected.size());
    }

    void answersWithoutVideo()
    {
        const std::unique_ptr<Media::Reader> reader = openAudioFrames("s24.wav");
        QVERIFY(reader);
        Media::FrameStream* frames = reader->frameStream();
        QVERIFY(frames);
        QCOMPARE(frames->frameCount(), -1);
        QCOMPARE(frames->pos(), -1);
        QCOMPARE(frames->startFrame(), 0);
        QCOMPARE(frames->dominance(), 1);
        QVERIFY(frames->geometry().isNull());
        QVERIFY(!frames->hasDataTracks());
        // With no groups of pictures, a position is its own group start in both directions.
        QCOMPARE(frames->gopStartToDecode(17), 17);
        QCOMPARE(frames->gopStartAtOrAfter(17), 17);
        QCOMPARE(frames->decodedAudioSpec(), Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2));
        QCOMPARE(frames->rawDecodedAudioSpec(), frames->decodedAudioSpec());
        // audioEncoding describes the decoded 16-bit samples, while the stored and delivered
        // encodings keep the file's 24 bits.
        QCOMPARE(frames->audioEncoding(), Media::AudioEncoding::pcm16le());
        QCOMPARE(frames->storedAudioEncoding(), Media::AudioEncoding::pcm24le());
        QCOMPARE(frames->deliveredAudioEncoding(), Media::AudioEncoding::pcm24le());
        QVERIFY(frames->encoding().isNull());
        QVERIFY(!frames->hasRawEssencePicture());
        QVERIFY(!frames->hasRawEssenceAudio());

        // No rate was set in this slot, which is what triggers the warning and the null audio.
        QTest::ignoreMessage(QtWarningMsg, "GeneralAudioFrameStream::getAudio - no frame rate has been set");
        QVERIFY(frames->getAudio().isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("getFrame: bad position"));
        QVERIFY(frames->getFrame().isNull());
    }
};

RIZIVE_TEST(GeneralAudioFrameStreamTest)
#include "GeneralAudioFrameStreamTest.moc"
