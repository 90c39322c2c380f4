#include "media/reader/Reader.h"

#include "core/filetype/FileType.h"
#include "media/reader/GeneralReader.h"
#include "media/reader/NullReader.h"
#include "media/reader/audio/UncompressedAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtTest/QtTest>

namespace ReaderFixtures {

MediaFileSet fileSet(const QString& path, const QString& type)
{
    MediaFileSet set;
    set.setPrimary(path);
    if (!type.isEmpty())
        set.setContainerType(FileType::fromSuffix(type));
    return set;
}

} // namespace ReaderFixtures

using ReaderFixtures::fileSet;

class ReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // File sets no container here reads: a NullReader whose initialize() logs the reason.
    void nullReaders_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("createWarning");
        QTest::addColumn<QString>("typeText");
        QTest::newRow("no file type") << ""
                                      << "Media::Reader::create: no file type"
                                      << "\\[no filetype\\]";
        QTest::newRow("ambiguous mpg") << "mpg"
                                       << "^Media::Reader::create: ambiguous file type mpg"
                                       << "mpg";
        QTest::newRow("esindex") << "esindex"
                                 << ""
                                 << "esindex";
    }
    void nullReaders()
    {
        QFETCH(QString, type);
        QFETCH(QString, createWarning);
        QFETCH(QString, typeText);
        if (!createWarning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(createWarning));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet("/media/a.x", type));
        QVERIFY(reader);
        auto* nullReader = dynamic_cast<Media::NullReader*>(reader.get());
        QVERIFY(nullReader);
        QCOMPARE(nullReader->fileSet().primary(), QUrl::fromLocalFile("/media/a.x"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QString("^Media::NullReader: container type %1 not handled$").arg(typeText)));
        QVERIFY(!reader->initialize());
    }

    void audioFilesThroughTheGeneralReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("wav") << "s24.wav"
                             << "wav"
                             << "pcm24le";
        QTest::newRow("aiff") << "s16.aiff"
                              << "aiff"
                              << "pcm16be";
    }
    void audioFilesThroughTheGeneralReader()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, encoding);
        const QString path = Testing::MediaFixtures::path(name);
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet(path, type));
        auto* general = dynamic_cast<Media::GeneralReader*>(reader.get());
        QVERIFY(general);
        QVERIFY(reader->initialize());
        QCOMPARE(general->frameCount(), 0);
        // The frame questions get null answers, never the audio container's refusal.
        QVERIFY(general->frameRate().isNull());
        QCOMPARE(general->gopStartToDecode(5), 5);
        QCOMPARE(general->gopStartAtOrAfter(5), 5);
        QVERIFY(!general->hasVariableFrameDurations());
        QVERIFY(!reader->results().videoTrack);
        QCOMPARE(reader->results().audioTracks.size(), 1);
        const Media::AudioStreamInfo track = reader->results().audioTracks.first();
        QCOMPARE(track.audioEncoding().internalName(), encoding);
        QCOMPARE(track.frequency(), 48000);
        QCOMPARE(track.channelCount(), 2);
        QCOMPARE(track.sampleCount(), std::optional<qint64>(48000));
        QCOMPARE(track.origin(), Media::StreamOrigin(QUrl::fromLocalFile(path), 0));
        QCOMPARE(general->storedAudioEncoding().internalName(), encoding);
        QVERIFY(!reader->results().displayAspectRatio);
        QVERIFY(reader->results().startTimecode.isNull());
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QCOMPARE(audio->decodedSpec(), Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2));
        QCOMPARE(audio->sampleCount(), std::optional<qint64>(48000));
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput({"-i", path, "-f", "s16le"}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QCOMPARE(audio->getAudio(2000).section().toByteArray(), expected.left(8000));
        // Without video there is no decoder, so nothing to seek and no pictures.
        QVERIFY(!general->seek(0));
        QCOMPARE(general->position(), 0);
        QVERIFY(!reader->pictureStream() && !reader->frameStream());
        // Without video the bit depth can still change.
        QVERIFY(reader->setBitDepth(10));
        QCOMPARE(reader->bitDepth(), 10);
    }

    void failedOpenFailsInitialize()
    {
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet("/nonexistent/a.wav", "wav"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UrlOpener: failed to open"));
        QVERIFY(!reader->initialize());
        QVERIFY(reader->results().audioTracks.isEmpty());
    }

    void optionDefaults()
    {
        const Media::ReaderOptions options;
        QVERIFY(!options.acceptAnyMpeg4Part2 && !options.allowUnindexed && !options.searchBackWithoutSyncInfo);
        QVERIFY(options.produceRawEssencePicture && options.decodeAudio && options.produceRawEssenceAudio);
        QVERIFY(!options.rawDecodedAudio && options.produceDataPackets && !options.reportedFlag);
        QVERIFY(!options.skipDolbyEPairs && options.useStartOffset && !options.outputChannelCount);
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet("/m/a.wav", "wav"));
        QCOMPARE(reader->bitDepth(), 8);
        QVERIFY(reader->setRawAudioPacking(Media::AudioPacking::le24()));
        QVERIFY(reader->rawAudioPacking().isNull());
        reader->options().rawDecodedAudio = true;
        QCOMPARE(reader->rawAudioPacking(), Media::AudioPacking::le24());
        // The general reader reads audio frames; the base, as the null reader shows, does not.
        QVERIFY(reader->useAudioFrames());
        QVERIFY(reader->frameStream());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no file type"));
        const std::unique_ptr<Media::Reader> nullReader = Media::Reader::create(fileSet("/m/a", ""));
        QVERIFY(!nullReader->useAudioFrames());
        QVERIFY(!nullReader->frameStream());
    }
};

RIZIVE_TEST(ReaderTest)
#include "ReaderTest.moc"
