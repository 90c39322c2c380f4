/*
 * Runs clips made from local files through their generation passes and checks what the scans leave
 * in the record. Most tests stop the generator's thread and call generate() themselves, so that
 * the result of each pass and the number of scans are exact; the last three let the thread work
 * and wait for it. The generator is process-wide and holds a plain pointer to the test's scanner.
 * In the scanner, mode 0 is the quick scan and mode 1 the full one. Every test needs the database
 * and ends early without it.
 */
#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/mount/MountUtils.h"
#include "assets/register/AssetRegister.h"
#include "core/filetype/FileType.h"
#include "database/query/Queries.h"
#include "media/reader/scan/ScanFile.h"
#include "media/stream/AudioStreamInfo.h"
#include "services/digest/FileDigest.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QSize>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <stdexcept>

using Quarn::Asset;
using Quarn::Clip;
using Quarn::ClipPtr;

namespace {

// The content is only the letter x, so these files suit a TestScanner, which never reads them, and
// not a real scan. Size 0 still creates the file, because opening it for writing is enough. Files
// of equal size have equal content.
QString makeFile(const Testing::TemporaryFolder& folder, const QString& name, int sizeBytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(sizeBytes, 'x'));
    return path;
}

} // namespace

// Generation of a clip from its local files: the quick scan, the full scan, what the scan's answer
// becomes in the record, files that cannot be clips, and scans that fail.
class ClipGenerationTest : public QObject
{
    Q_OBJECT

private:
    // The generator holds the provider but does not run: the test runs the passes itself.
    static void holdGenerator(AssetsTest::TestScanner& scanner)
    {
        // createClip() queues the clip for the generator's thread, which would otherwise compete
        // with the test for the passes and make the scan counts vary. Once the thread has ended,
        // generate() called from the test still finds the provider in the generator.
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        generator->setMetadataProvider(&scanner);
        generator->requestStop();
        generator->wait(5000);
    }

private slots:
    void filesThatAreNoClips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sizeBytes");
        QTest::addColumn<int>("result");
        // The two kinds of refusal differ: a name of an OP-Atom audio part gives GenerateNone, an
        // empty file GenerateDone.
        QTest::newRow("OP-Atom audio part") << "clip1A01.abc.mxf" << 10 << int(Asset::GenerateNone);
        QTest::newRow("short OP-Atom audio name") << "A1.mxf" << 10 << int(Asset::GenerateNone);
        QTest::newRow("empty file") << "empty.mov" << 0 << int(Asset::GenerateDone);
    }
    void filesThatAreNoClips()
    {
        QFETCH(QString, name);
        QFETCH(int, sizeBytes);
        QFETCH(int, result);
        AssetsTest::Fixture f;
        // A bare return is enough, since useDatabase() has already marked the test as skipped or
        // failed.
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, name, sizeBytes)));
        // The spy starts after createClip(), so it counts only the changes that generate()
        // announces.
        QSignalSpy changes(clip.data(), &Asset::valueChanged);
        QCOMPARE(int(clip->generate()), result);
        QVERIFY(!clip->isValid());
        // Neither scan ran: the name or the size settles it beforehand.
        QCOMPARE(scanner.calls(0) + scanner.calls(1), 0);
        // GenerateNone leaves the clip silent, while GenerateDone announces one change even though
        // the clip is not valid.
        QCOMPARE(changes.count(), result == int(Asset::GenerateNone) ? 0 : 1);
    }

    // Without a scanner the passes cannot run: the clip is left waiting, not queued again at once
    // (the generator would run it without end), and a later request runs them once a scanner is there.
    void clipWaitsForAScanner()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        generator->setMetadataProvider(nullptr);
        generator->requestStop();
        generator->wait(5000);
        Testing::TemporaryFolder folder;
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("waiting.mov"), 100)));
        // GenerateDone here means that there is nothing to queue, not that the clip was generated;
        // GenerateAgain would bring it straight back.
        QCOMPARE(clip->generate(), Asset::GenerateDone);
        QVERIFY(!clip->isValid());
        QVERIFY(!clip->generatePending());

        AssetsTest::TestScanner scanner;
        scanner.setAnswer(
            [](const MediaFileSet& files, int) { return AssetsTest::videoMetadata(files.primary(), 50); });
        generator->setMetadataProvider(&scanner);
        // Setting a provider does not by itself make this clip pending again; the request does.
        clip->requestGenerate();
        QVERIFY(clip->generatePending());
        // This is the quick pass, so the full pass is still to come and the result is
        // GenerateAgain.
        QCOMPARE(clip->generate(), Asset::GenerateAgain);
        QVERIFY(clip->isValid());
        QCOMPARE(scanner.calls(0), 1);
    }

    void quickThenFullPass()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        const QString path = makeFile(folder, QStringLiteral("clip1.mov"), 100);
        // The answer ignores the mode, so both passes see the same media: 250 frames and two audio
        // streams of two channels.
        scanner.setAnswer([](const MediaFileSet& files, int) {
            Media::FileMetadata metadata = AssetsTest::videoMetadata(files.primary(), 250, {2, 2});
            metadata.setText(Media::FileMetadata::ClipName, QStringLiteral("from scan"));
            metadata.setText(Media::FileMetadata::TapeName, QStringLiteral("TAPE1"));
            return metadata;
        });
        const ClipPtr clip = Clip::createClip(QFileInfo(path));
        // Ingest takes a clip once it is valid with nothing pending: until the full pass has given the
        // file its fingerprint, the clip must not look so, not even at the quick pass's change.
        QList<bool> lookedReady;
        // Declared after the list, so it is destroyed first and ends the connection before the
        // list it writes to is gone.
        QObject watch;
        // The signal is raised in this thread, so the lambda runs inside generate() and records
        // the state that a listener sees at that moment, not the state after the pass.
        connect(clip.data(), &Asset::valueChanged, &watch,
                [&] { lookedReady.append(clip->isValid() && !clip->generatePending()); });
        QCOMPARE(clip->generate(), Asset::GenerateAgain);
        QVERIFY(clip->isValid());
        QVERIFY(clip->generatePending());
        // One change in the quick pass, at which the clip was valid but still had a pass pending.
        QCOMPARE(lookedReady, QList<bool>{false});
        QCOMPARE(scanner.calls(0), 1);
        QCOMPARE(scanner.calls(1), 0);
        QCOMPARE(clip->name(), QStringLiteral("from scan"));
        QCOMPARE(clip->captureData().tape(), QStringLiteral("TAPE1"));
        QCOMPARE(clip->videoFilePath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(clip->timecodePeriod().frameCountInclusive(), 250);
        QCOMPARE(clip->audioEssenceCount(), 4);
        // Channels are numbered on across the streams: two streams of two channels give 0, 1, 2, 3
        // and not 0, 1, 0, 1.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(clip->rawData().audioEssences().at(i).channel(), i);
        QCOMPARE(clip->generate(), Asset::GenerateDone);
        QCOMPARE(scanner.calls(1), 1);
        QVERIFY(clip->isValid());
        // The full pass adds one change, and the pending mark is already gone when it is
        // announced; a listener that waits for a finished clip would otherwise miss it.
        QCOMPARE(lookedReady, (QList<bool>{false, true}));
        QVERIFY(!clip->rawData().videoEssences().first().fileData().hash().isEmpty());
        // The full pass made the file's record from suffix and content.
        QCOMPARE(clip->rawData().videoEssences().first().fileData().fileSize(), qint64(100));
        // The same file gives the same clip once it has its video essence.
        QCOMPARE(Clip::createClip(QFileInfo(path)), clip);
    }

    // The full pass fingerprints the file: a file the library knows gets its file id, and the clip of
    // that video file is loaded next.
    void fullPassFindsAKnownFile()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(QStringLiteral("known.mov"));
        {
            // The inner scope closes the file, so that its content is on disk before the digest is
            // taken.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A random id repeated 500 times, 19000 bytes, gives each run a fingerprint of its
            // own, so that a row left by an earlier run cannot match.
            file.write(QUuid::createUuid().toByteArray().repeated(500));
        }
        // Computed the same way as the fingerprint the full pass stores, so the row inserted below
        // is the one the pass looks up.
        const Quarn::Hash fingerprint = Quarn::digest(path, Quarn::Hash::Version4);
        QVERIFY(fingerprint.isValid());
        int fileId = -1;
        QVERIFY(executeInsertQuery(QStringLiteral("INSERT INTO corvanel.files (hash) VALUES (?)"),
                                   QStringLiteral("corvanel"), {fingerprint.toVersionedString()}, &fileId));
        // Derived from the new file id to vary between runs: file id 1234 gives clip id 7534. The
        // range is 7300 to 8299.
        const int knownClipId = 7300 + fileId % 1000;
        QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.video_essence (clip_id, file_id) VALUES (?, ?)"),
                             QStringLiteral("corvanel"), {knownClipId, fileId}));
        // The quick scan finds nothing, so the first generate() goes on to the full scan and its
        // fingerprint at once.
        scanner.setAnswer([](const MediaFileSet& files, int mode) {
            return mode == 0 ? Media::FileMetadata() : AssetsTest::videoMetadata(files.primary(), 25);
        });

        const ClipPtr clip = Clip::createClip(QFileInfo(path));
        // In quickScanWithoutMediaRunsTheFullScan() the same answers end in GenerateDone. Here the
        // known file makes another pass necessary, to load the clip it belongs to.
        QCOMPARE(clip->generate(), Asset::GenerateAgain);
        const Quarn::FileData record = clip->rawData().videoEssences().first().fileData();
        QCOMPARE(record.fileID(), fileId);
        QCOMPARE(record.hash(), fingerprint.toVersionedString());
        // The id comes from the video_essence row; nothing in the scan's answer carries it.
        QCOMPARE(clip->clipId(), knownClipId);
    }

    // The whole road with the real scan: a file ffmpeg wrote goes through the reader and its decoder,
    // and the clip gets what ffprobe says of the file.
    void realFileThroughTheMediaScan()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        Media::ScanFile scanner(false, 0, false);
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        generator->setMetadataProvider(&scanner);
        generator->requestStop();
        generator->wait(5000);
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(QStringLiteral("h264.mov"));
        QVERIFY(QFile::copy(Testing::MediaFixtures::path(QStringLiteral("h264.mov")), path));
        // The expected values come from ffprobe rather than from constants, so they hold for
        // whatever file the fixtures wrote.
        const QJsonObject video = Testing::MediaFixtures::probeStream(path);
        // ffprobe writes nb_frames as a JSON string, so it is converted by way of text. A missing
        // value becomes 0 and fails the check below.
        const int frames = video.value(QStringLiteral("nb_frames")).toString().toInt();
        QVERIFY(frames > 1);

        const ClipPtr clip = Clip::createClip(QFileInfo(path));
        QCOMPARE(clip->generate(), Asset::GenerateAgain);
        QVERIFY(clip->isValid());
        QCOMPARE(clip->videoFilePath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(clip->timecodePeriod().frameCountInclusive(), frames);
        QCOMPARE(clip->timecodePeriod().start().frameRate(), AssetsTest::rate25());
        QCOMPARE(clip->audioEssenceCount(), 1); // the fixture's tone is mono
        // The picture is small enough to be stored unreduced; thumbnailsAreReduced() covers larger
        // ones.
        QCOMPARE(clip->assetData().thumbnailImage().size(), QSize(64, 48));

        QCOMPARE(clip->generate(), Asset::GenerateDone);
        QVERIFY(clip->isValid());
        const Quarn::FileData record = clip->rawData().videoEssences().first().fileData();
        // Size and fingerprint are checked only now because the full pass fills them in.
        QCOMPARE(record.fileSize(), QFileInfo(path).size());
        QCOMPARE(record.hash(), Quarn::digest(path, Quarn::Hash::Version4).toVersionedString());
        QCOMPARE(clip->timecodePeriod().frameCountInclusive(), frames);
    }

    void soundOnlyFilesThroughTheMediaScan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("WAV by ffmpeg") << "s16.wav";
        QTest::newRow("AIFF by sox") << "sox-tone.aiff";
        QTest::newRow("AIFF by sox named .snd") << "sox-aiff.snd";
        QTest::newRow("WAV by sox named .snd") << "sox-wav.snd";
    }

    // A file of sound alone is a clip of its audio essences alone, as long as ffprobe says the file is,
    // that plays from the file itself.
    void soundOnlyFilesThroughTheMediaScan()
    {
        QFETCH(QString, name);
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folderWith({name}, &error).isEmpty(), qPrintable(error));
        Media::ScanFile scanner(false, 0, false);
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        generator->setMetadataProvider(&scanner);
        generator->requestStop();
        generator->wait(5000);
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(name);
        QVERIFY(QFile::copy(Testing::MediaFixtures::path(name), path));
        const QJsonObject sound = Testing::MediaFixtures::probeStream(path);
        // ffprobe gives duration_ts as a number but sample_rate as a string. The duration counts
        // units of the stream's time base, which equals the number of samples when that base is
        // one sample long, as the comparison below expects.
        const qint64 samples = qint64(sound.value(QStringLiteral("duration_ts")).toDouble());
        const int rate = sound.value(QStringLiteral("sample_rate")).toString().toInt();
        const int channels = sound.value(QStringLiteral("channels")).toInt();
        QVERIFY(samples > 0 && rate > 0 && channels > 0);

        const ClipPtr clip = Clip::createClip(QFileInfo(path));
        // The same checks run after both passes, so the full pass must not lose or change what the
        // quick one found.
        for (const Asset::GenerateResult pass : {Asset::GenerateAgain, Asset::GenerateDone}) {
            QCOMPARE(clip->generate(), pass);
            QVERIFY(clip->isValid());
            QVERIFY(!clip->hasVideo());
            QCOMPARE(clip->audioEssenceCount(), channels);
            const Quarn::AudioEssenceData first = clip->rawData().audioEssences().first();
            QCOMPARE(first.sampleCount(), samples);
            QCOMPARE(int(first.sampleRate()), rate);
            // Without video the timecode counts hundredths of a second, and the end is the last
            // unit inside the clip: 48000 samples at 48000 Hz make 100 units, so the end is 99. A
            // started unit is dropped: 22270 samples at 44100 Hz make 50, so the end is 49.
            QCOMPARE(clip->endTimecode().toFrameCount(), samples * 100 / rate - 1);
            QCOMPARE(clip->primaryFileLocation().fileInfo().absoluteFilePath(), QFileInfo(path).absoluteFilePath());
            QCOMPARE(MountUtils::mountedFilePaths(clip).path, QFileInfo(path).absoluteFilePath());
        }
        // Outside the loop, because the fingerprint exists only after the full pass.
        QCOMPARE(clip->rawData().audioEssences().first().fileData().hash(),
                 Quarn::digest(path, Quarn::Hash::Version4).toVersionedString());
    }

    void scannedShapeIsTheFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shape");
        // The shape is stated in the file and differs from what width and height alone would give,
        // so a scan that used only the pixels would fail these rows.
        QTest::newRow("16:9 MPEG-2 DVD by mpeg2enc and mplex") << "mplex-dvd-wide.mpg"
                                                               << "16:9";
        QTest::newRow("16:9 MPEG-2 ts by ffmpeg") << "mpeg2-wide.ts"
                                                  << "16:9";
        QTest::newRow("4:3 MPEG-1 VCD by mpeg2enc and mplex") << "mplex-vcd-narrow.mpg"
                                                              << "4:3";
    }

    // The real scan stores the shape the file states in the clip's video essence, where the clip's
    // details take it from, not the shape of its pixels.
    void scannedShapeIsTheFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, shape);
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        Media::ScanFile scanner(false, 0, false);
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        generator->setMetadataProvider(&scanner);
        generator->requestStop();
        generator->wait(5000);
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(name);
        QVERIFY(QFile::copy(Testing::MediaFixtures::path(name), path));

        // A file of a folder, which has only its suffix to tell its type by, and ".mpg" and ".ts" name
        // more than one.
        const ClipPtr clip = Clip::createClip(QFileInfo(path));
        const Media::AspectRatio expected = Media::AspectRatio::fromString(shape);
        // Checked after each pass, both in the essence and through AssetEntry, so that neither the
        // full scan nor the way to the details can lose the shape.
        for (const Asset::GenerateResult pass : {Asset::GenerateAgain, Asset::GenerateDone}) {
            QCOMPARE(clip->generate(), pass);
            QVERIFY(clip->isValid());
            QCOMPARE(clip->rawData().videoEssences().first().aspectRatio(), expected);
            QCOMPARE(AssetEntry(clip).aspectRatio(), expected);
        }
        QCOMPARE(clip->rawData().videoEssences().first().fileData().type(), FileType::forFile(QFileInfo(path)));
    }

    void quickScanWithoutMediaRunsTheFullScan()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        // An empty answer means that the quick scan recognised no media.
        scanner.setAnswer([](const MediaFileSet& files, int mode) {
            return mode == 0 ? Media::FileMetadata() : AssetsTest::videoMetadata(files.primary(), 25);
        });
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("clip2.mov"), 10)));
        // Both scans run within this one call, so no second pass is left and the result is
        // GenerateDone instead of GenerateAgain.
        QCOMPARE(clip->generate(), Asset::GenerateDone);
        QCOMPARE(scanner.calls(0), 1);
        QCOMPARE(scanner.calls(1), 1);
        QVERIFY(clip->isValid());
    }

    void unusableMedia_data()
    {
        QTest::addColumn<bool>("audioOnly");
        QTest::addColumn<int>("frames");
        // The 25 frames have no effect in this row, since the video stream is removed from the
        // answer.
        QTest::newRow("sound without a sample count") << true << 25;
        QTest::newRow("no frames") << false << 0;
    }
    void unusableMedia()
    {
        QFETCH(bool, audioOnly);
        QFETCH(int, frames);
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        scanner.setAnswer([=](const MediaFileSet& files, int) {
            Media::FileMetadata metadata = AssetsTest::videoMetadata(files.primary(), frames, {2});
            if (audioOnly) {
                metadata.setVideoStreams({});
                QList<Media::AudioStreamInfo> audio = metadata.audioStreams();
                // Each stream is rebuilt with its own values except the sample count, which is
                // left out. With no video either, nothing tells how long the clip is.
                for (Media::AudioStreamInfo& stream : audio)
                    stream = Media::AudioStreamInfo(stream.origin(), stream.channelCount(), stream.frequency(),
                                                    std::nullopt, stream.audioEncoding(), stream.descriptor());
                metadata.setAudioStreams(audio);
            }
            return metadata;
        });
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("clip3.wav"), 10)));
        clip->generate();
        QVERIFY(!clip->isValid());
        // The row without frames does offer a stereo stream, so this shows that an unusable answer
        // is dropped whole and leaves no audio behind.
        QVERIFY(!clip->hasAudio());
    }

    void existingClipNameIsKept()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        scanner.setAnswer([](const MediaFileSet& files, int) {
            Media::FileMetadata metadata = AssetsTest::videoMetadata(files.primary(), 25);
            metadata.setText(Media::FileMetadata::ClipName, QStringLiteral("from scan"));
            return metadata;
        });
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("clip4.mov"), 10)));
        // The name is set before the first pass. Without it the clip would take the name from the
        // scan, as in quickThenFullPass().
        clip->setClipName(QStringLiteral("mine"), Quarn::SourceLocal);
        clip->generate();
        QCOMPARE(clip->name(), QStringLiteral("mine"));
    }

    void thumbnailsAreReduced_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("stored");
        // The width becomes 177, and 177 * 1080 / 1920 is 99.56, of which the fraction is dropped,
        // giving 99.
        QTest::newRow("large, proportions kept") << QSize(1920, 1080) << QSize(177, 99);
        // Pictures within the limit are not enlarged.
        QTest::newRow("small stays") << QSize(100, 80) << QSize(100, 80);
    }
    void thumbnailsAreReduced()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, stored);
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        holdGenerator(scanner);
        Testing::TemporaryFolder folder;
        scanner.setAnswer([=](const MediaFileSet& files, int) {
            Media::FileMetadata metadata = AssetsTest::videoMetadata(files.primary(), 25);
            QImage image(picture, QImage::Format_RGB32);
            // A new QImage has undefined content until it is filled.
            image.fill(Qt::blue);
            metadata.setThumbnail(image);
            return metadata;
        });
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("clip5.mov"), 10)));
        clip->generate();
        QCOMPARE(clip->assetData().thumbnailImage().size(), stored);
    }

    void failingScanMarksTheClipNotValid()
    {
        // A scan that throws must not end the generator's thread: the clip is not valid and the next
        // clip is generated as usual.
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        AssetsTest::TestScanner scanner;
        // The generator is not held here: its own thread has to meet the exception.
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(&scanner);
        Testing::TemporaryFolder folder;
        const QString broken = makeFile(folder, QStringLiteral("broken.mov"), 10);
        scanner.setAnswer([broken](const MediaFileSet& files, int) {
            if (files.primary().toLocalFile() == broken)
                throw std::runtime_error("Unable to create reader_");
            return AssetsTest::videoMetadata(files.primary(), 25);
        });
        // One warning for the quick scan and one for the full scan that follows it, since both
        // throw. They are announced before createClip(), because the generator may start on the
        // clip at once.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("scan of .*broken.mov.* failed")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("scan of .*broken.mov.* failed")));
        const ClipPtr brokenClip = Clip::createClip(QFileInfo(broken));
        QVERIFY(f.waitForGenerator());
        QVERIFY(!brokenClip->isValid());
        // Created only after the broken clip is finished, so it shows that the generator still
        // works after the failures.
        const ClipPtr good = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("good.mov"), 10)));
        QVERIFY(f.waitForGenerator());
        QVERIFY(good->isValid());
        QVERIFY(Quarn::AssetDataGenerator::instance()->isRunning());
    }

    // The device store's teardown clears the provider and destroys it at once: clearing must wait for
    // a scan inside the provider, or the scan goes on in a destroyed object.
    void clearingTheProviderWaitsForARunningScan()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        // The scan signals through the first semaphore that it is inside the provider, then waits
        // on the second until the test lets it go.
        QSemaphore entered;
        QSemaphore release;
        std::atomic<bool> cleared{false};
        std::atomic<bool> clearedDuringScan{false};
        std::atomic<bool> first{true};
        auto scanner = std::make_unique<AssetsTest::TestScanner>();
        scanner->setAnswer([&](const MediaFileSet& files, int) {
            // Only the first scan blocks. A later one would find no one to release it.
            if (first.exchange(false)) {
                entered.release();
                release.acquire();
                // Read before the scan leaves the provider: true here would mean that clearing had
                // returned too early.
                clearedDuringScan = cleared.load();
            }
            return AssetsTest::videoMetadata(files.primary(), 25);
        });
        generator->setMetadataProvider(scanner.get());
        // On an early return the scan is let go and ends before the scanner is destroyed.
        auto releaseScan = qScopeGuard([&] {
            // After a normal run this release is one too many, which does no harm, because no scan
            // waits any more.
            release.release();
            f.waitForGenerator();
        });
        Testing::TemporaryFolder folder;
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("scanned.mov"), 10)));
        // Clearing has to start while the scan is inside the provider; any earlier and there would
        // be nothing to wait for.
        QVERIFY(entered.tryAcquire(1, 20000));

        // The call is expected to block, so it needs a thread of its own while this one stays free
        // to release the scan.
        std::unique_ptr<QThread> clearer(QThread::create([&] {
            generator->setMetadataProvider(nullptr);
            cleared = true;
        }));
        clearer->start();
        // Here a timeout is the good result: wait() returns false as long as the clearing thread
        // is still held up.
        QVERIFY2(!clearer->wait(300), "clearing returned while a scan was inside the provider");
        release.release();
        QVERIFY(clearer->wait(20000));
        QVERIFY(!clearedDuringScan.load());
        QVERIFY(!generator->metadataProvider());
        // One quick scan and no more, as the provider was gone before another could begin.
        QCOMPARE(scanner->calls(0), 1);
        // Destroys the scanner as soon as clearing has returned, the way the device store does;
        // the generator must then finish without touching it.
        scanner.reset();
        QVERIFY(f.waitForGenerator());
    }

    // A scan may clear the provider itself (a device gone while it is read): it must not wait for its
    // own lease.
    void scanThatClearsTheProviderDoesNotHang()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        AssetsTest::TestScanner scanner;
        scanner.setAnswer([generator](const MediaFileSet& files, int) {
            // Runs on the generator's thread, inside the very scan that clearing would otherwise
            // wait for.
            generator->setMetadataProvider(nullptr);
            return AssetsTest::videoMetadata(files.primary(), 25);
        });
        generator->setMetadataProvider(&scanner);
        Testing::TemporaryFolder folder;
        const ClipPtr clip = Clip::createClip(QFileInfo(makeFile(folder, QStringLiteral("self.mov"), 10)));
        // A scan stuck waiting for itself would show here as a timeout.
        QVERIFY(f.waitForGenerator());
        // The quick scan still completes after clearing the provider, and no further quick scan is
        // started.
        QCOMPARE(scanner.calls(0), 1);
        QVERIFY(!generator->metadataProvider());
    }
};

RIZIVE_TEST(ClipGenerationTest)
#include "ClipGenerationTest.moc"
