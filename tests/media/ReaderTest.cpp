/*
 * Checks which reader Media::Reader::create() picks for a file set and what that reader reports,
 * both when opening fails and when a sound file opens. The usual path is to build a MediaFileSet
 * from a path and a type, pass it to create(), then call initialize(), which is where failure
 * shows, since create() hands back a reader even for a missing file or an unknown type. Expected
 * samples come from running ffmpeg on the same fixture. Expected warnings are part of the checks:
 * each must be registered with ignoreMessage() before the call that logs it, and one that is
 * registered but does not arrive fails the test.
 */
#include "media/reader/Reader.h"

#include "core/filetype/FileType.h"
#include "media/reader/GeneralReader.h"
#include "media/reader/NullReader.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace ReaderFixtures {

// An empty `type` leaves the container type unset, which is how a test asks for the "no file type"
// path. The file at `path` need not exist, as nothing is opened here.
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

// Qt Test runs the private slots as tests, and a slot with a `_data` partner runs once per row of
// that partner's table. QFETCH finds a column by its name and type, so both must agree with the
// addColumn() call. The class has no members, so tests share nothing but the fixtures folder.
class ReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() keeps the other tests from running, so missing fixtures show
        // up once, with their reason, and not as a failure in each test that needs them.
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // File sets no container here reads: a NullReader whose initialize() logs the type and fails
    // with a reason a window can show.
    void nullReaders_data()
    {
        // `createWarning` and `typeText` are regular expressions, hence the escaped brackets in
        // the first row, while `reason` is compared literally. An empty `createWarning` means that
        // create() is not expected to warn.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("createWarning");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file type") << ""
                                      << "Media::Reader::create: no file type"
                                      << "\\[no filetype\\]"
                                      << "the file type is not known";
        QTest::newRow("ambiguous mpg") << "mpg"
                                       << "^Media::Reader::create: ambiguous file type mpg"
                                       << "mpg"
                                       << "the file type mpg names more than one format";
        // Unlike the two rows above, this type is known and unambiguous, so create() has nothing
        // to warn about and the refusal first shows in initialize().
        QTest::newRow("esindex") << "esindex"
                                 << ""
                                 << "esindex"
                                 << "no reader reads files of type esindex";
    }
    void nullReaders()
    {
        QFETCH(QString, type);
        QFETCH(QString, createWarning);
        QFETCH(QString, typeText);
        QFETCH(QString, reason);
        // The empty pattern has to be skipped: registering it would make the test wait for a
        // warning, and fail when none came.
        if (!createWarning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(createWarning));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet("/media/a.x", type));
        QVERIFY(reader);
        // The cast proves which class create() chose, and gives access to fileSet(), which is read
        // through the NullReader pointer.
        auto* nullReader = dynamic_cast<Media::NullReader*>(reader.get());
        QVERIFY(nullReader);
        QCOMPARE(nullReader->fileSet().primary(), QUrl::fromLocalFile("/media/a.x"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QString("^Media::NullReader: container type %1 not handled$").arg(typeText)));
        // The reason is set by initialize(), not by create(), so it must still be empty at this
        // point.
        QVERIFY(reader->errorString().isEmpty());
        QVERIFY(!reader->initialize());
        QCOMPARE(reader->errorString(), reason);
    }

    // Files that do not open, each with the reason initialize() gives. The fixtures are made in a
    // temporary folder from the ffmpeg-made media: `name` in it is the file opened.
    void openFailures_data()
    {
        // `fixture` selects what is written before opening. The value "none" matches no branch of
        // the test, so the file stays missing. `reason` is an anchored pattern with `.*` for the
        // folder, whose path is not known in advance.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing wav") << "none"
                                     << "a.wav"
                                     << "wav"
                                     << "^no such file: .*/a\\.wav$";
        QTest::newRow("missing mxf") << "none"
                                     << "a.mxf"
                                     << "mxf"
                                     << "^no such file: .*/a\\.mxf$";
        QTest::newRow("empty wav") << "empty"
                                   << "a.wav"
                                   << "wav"
                                   << "^the file is empty: .*/a\\.wav$";
        QTest::newRow("empty mov") << "empty"
                                   << "a.mov"
                                   << "mov"
                                   << "^the file is empty: .*/a\\.mov$";
        QTest::newRow("wav cut in its header") << "truncated wav"
                                               << "a.wav"
                                               << "wav"
                                               << "^.*/a\\.wav cannot be read as a wav file$";
        QTest::newRow("mov cut in its header") << "truncated mov"
                                               << "a.mov"
                                               << "mov"
                                               << "^.*/a\\.mov cannot be read as a mov file$";
        // The file opened is the first of the three copies: 86400 padded to seven digits gives
        // shot_0086400.dpx.
        QTest::newRow("too few images") << "three images"
                                        << "shot_0086400.dpx"
                                        << "dpx"
                                        << "^no image sequence in .*: only 3 files of the type$";
        QTest::newRow("unknown format") << "text"
                                        << "a.esindex"
                                        << "esindex"
                                        << "^no reader reads files of type esindex$";
    }
    void openFailures()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, reason);
        Testing::TemporaryFolder folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(name);
        // QVERIFY and QCOMPARE return from the function they stand in, here the lambda, so a
        // failed write does not stop the test by itself. The currentTestFailed() check further
        // down does that.
        auto write = [&](const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
        };
        // Gives an empty array when the fixture cannot be opened. The row then fails rather than
        // passing by accident, because an empty file is refused with a different reason from a cut
        // one.
        auto headOf = [](const QString& fixtureName) {
            QFile file(Testing::MediaFixtures::path(fixtureName));
            return file.open(QIODevice::ReadOnly) ? file.read(40) : QByteArray();
        };
        // Copies the first `count` frames in name order under new, numbered names. The size check
        // keeps names.at(i) in range when the fixture folder holds too few frames.
        auto copyFrames = [&](int count, int gapAfter) {
            const QDir frames(Testing::MediaFixtures::path(QStringLiteral("dpx8")));
            const QStringList names = frames.entryList({QStringLiteral("*.dpx")}, QDir::Files, QDir::Name);
            QVERIFY(names.size() >= count);
            for (int i = 0; i < count; ++i) {
                // Frames from index `gapAfter` on are numbered 4 higher. With count 3 and gapAfter
                // 3 no index reaches the gap, so the copies are 86400, 86401 and 86402.
                const int number = 86400 + i + (i >= gapAfter ? 4 : 0);
                QVERIFY(
                    QFile::copy(frames.filePath(names.at(i)),
                                folder.filePath(QStringLiteral("shot_%1.dpx").arg(number, 7, 10, QLatin1Char('0')))));
            }
        };
        if (fixture == QLatin1String("empty"))
            write({});
        else if (fixture == QLatin1String("truncated wav"))
            write(headOf(QStringLiteral("s16.wav")));
        else if (fixture == QLatin1String("truncated mov"))
            write(headOf(QStringLiteral("h264.mov")));
        else if (fixture == QLatin1String("three images"))
            copyFrames(3, 3);
        else if (fixture == QLatin1String("text"))
            write("not media\n");
        // Ends the row if a helper above failed, so that the reader is not tried on a half-made
        // fixture.
        if (QTest::currentTestFailed())
            return;
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet(path, type));
        QVERIFY(!reader->initialize());
        // The message prints the actual reason, which a bare failed match would not show.
        QVERIFY2(QRegularExpression(reason).match(reader->errorString()).hasMatch(), qPrintable(reader->errorString()));
    }

    // The formats README.md names as refused: FFmpeg reads each, the file-type list has none of
    // them, and opening one says so.
    void formatsOutsideTheListAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"refused.mp3", "refused.aac", "refused.ac3", "refused.flac", "refused.ogg",
                                 "refused.opus", "refused.webm", "refused.mkv", "refused.h264", "refused.hevc"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void formatsOutsideTheListAreRefused()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        // Proves first that ffmpeg can read the fixture, so the refusal below comes from the
        // file-type list and not from a broken file.
        QVERIFY2(!Testing::MediaFixtures::ffmpegOutput(
                      {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("framecrc")}, &error)
                      .isEmpty(),
                 qPrintable(error));
        const FileType type = FileType::forFile(QFileInfo(path));
        QVERIFY2(type.isNull(), qPrintable(type.name()));
        MediaFileSet set;
        set.setPrimary(QUrl::fromLocalFile(path));
        // Sets the null type explicitly. The outcome is the same as in the "no file type" row of
        // nullReaders(), where the type is left unset.
        set.setContainerType(type);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Media::Reader::create: no file type for"));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Media::NullReader: container type .* not handled$"));
        QVERIFY(!reader->initialize());
        QCOMPARE(reader->errorString(), QStringLiteral("the file type is not known"));
    }

    void audioFilesThroughTheGeneralReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("encoding");
        // The two rows differ in sample size and byte order, yet the test expects the same decoded
        // format from both: 16-bit little-endian.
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
        // Without pictures there are no groups to search, so both questions give back the frame
        // number they were asked about.
        QCOMPARE(general->gopStartToDecode(5), 5);
        QCOMPARE(general->gopStartAtOrAfter(5), 5);
        QVERIFY(!general->hasVariableFrameDurations());
        QVERIFY(!reader->results().videoTrack);
        QCOMPARE(reader->results().audioTracks.size(), 1);
        const Media::AudioStreamInfo track = reader->results().audioTracks.first();
        QCOMPARE(track.audioEncoding().internalName(), encoding);
        QCOMPARE(track.frequency(), 48000);
        QCOMPARE(track.channelCount(), 2);
        // 48000 sample frames at 48000 Hz: the fixture lasts one second.
        QCOMPARE(track.sampleCount(), std::optional<qint64>(48000));
        QCOMPARE(track.origin(), Media::StreamOrigin(QUrl::fromLocalFile(path), 0));
        QCOMPARE(general->storedAudioEncoding().internalName(), encoding);
        QVERIFY(!reader->results().displayAspectRatio);
        QVERIFY(reader->results().startTimecode.isNull());
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        // The track keeps the encoding of the file, while the output stream describes what it
        // hands out after decoding. For the aiff row that is pcm16be in the results and le16 here.
        QCOMPARE(audio->decodedSpec(), Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2));
        QCOMPARE(audio->sampleCount(), std::optional<qint64>(48000));
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput({"-i", path, "-f", "s16le"}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        // getAudio() counts sample frames, not bytes: 2000 frames of 2 channels at 2 bytes a
        // sample are 8000 bytes, compared with the start of ffmpeg's output.
        QCOMPARE(audio->getAudio(2000).section().toByteArray(), expected.left(8000));
        // Without video there is no decoder, so nothing to seek and no pictures.
        QVERIFY(!general->seek(0));
        // A refused seek leaves the position where it was.
        QCOMPARE(general->position(), 0);
        QVERIFY(!reader->pictureStream() && !reader->frameStream());
        // Without video the bit depth can still change.
        QVERIFY(reader->setBitDepth(10));
        QCOMPARE(reader->bitDepth(), 10);
    }

    // Complements the missing-file rows of openFailures(), which look at the reason: this checks
    // that the failure is also logged, and that no audio track is left in the results.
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
        // The path need not exist, because this test does not call initialize(). What follows is
        // the state of a reader that has just been created.
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet("/m/a.wav", "wav"));
        QCOMPARE(reader->bitDepth(), 8);
        QVERIFY(reader->setRawAudioPacking(Media::AudioPacking::le24()));
        // The packing is accepted and remembered, but reads as null while rawDecodedAudio is off.
        // Turning the option on through options() brings out the stored le24 without setting it
        // again.
        QVERIFY(reader->rawAudioPacking().isNull());
        reader->options().rawDecodedAudio = true;
        QCOMPARE(reader->rawAudioPacking(), Media::AudioPacking::le24());
        // The general reader reads audio frames; the base, as the null reader shows, does not.
        QVERIFY(reader->useAudioFrames());
        // After useAudioFrames() has been accepted, frameStream() is non-null even before
        // initialize(). The audio file test makes no such call and gets null.
        QVERIFY(reader->frameStream());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no file type"));
        const std::unique_ptr<Media::Reader> nullReader = Media::Reader::create(fileSet("/m/a", ""));
        QVERIFY(!nullReader->useAudioFrames());
        QVERIFY(!nullReader->frameStream());
    }
};

// The moc output has to be included below because a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there. Without it the class does not link.
RIZIVE_TEST(ReaderTest)
#include "ReaderTest.moc"
