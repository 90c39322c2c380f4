#include "ingest/files/FileSource.h"

#include "FileSourceFixtures.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "ingest/upload/FileStore.h"
#include "ingest/upload/FileUploader.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

#include <memory>

using namespace FileSourceFixtures;

// The three kinds of file source over clips and sequences made in memory, with the process's file
// uploader serving local files on a free port and the camera-card folders of the devices' script.
class FileSourceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Ingest::FileUploader> m_uploader;
    std::unique_ptr<Testing::TemporaryFolder> m_folder;

    QString touch(const QString& name)
    {
        const QString path = m_folder->path() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(path.toUtf8());
        return path;
    }

private slots:
    void initTestCase()
    {
        m_uploader = std::make_unique<Ingest::FileUploader>(0);
        QVERIFY(m_uploader->port() != 0);
        m_folder = std::make_unique<Testing::TemporaryFolder>();
    }
    void cleanupTestCase() { m_uploader.reset(); }

    // Which clips go by id, which by their local files, and which cannot be ingested at all.
    void clipKinds_data()
    {
        QTest::addColumn<int>("clipId");
        QTest::addColumn<bool>("videoLocated");
        QTest::addColumn<int>("audioLocated"); // audio essences with a location
        QTest::addColumn<int>("audioUnlocated");
        QTest::addColumn<bool>("localVideo");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("typeName");

        QTest::newRow("every file located") << 12 << true << 2 << 0 << false << true << false << "Online File";
        QTest::newRow("one audio file not located") << 12 << true << 1 << 1 << false << false << false << "Local File";
        QTest::newRow("located but no clip id") << -1 << true << 0 << 0 << false << false << false << "Local File";
        QTest::newRow("local file") << -1 << false << 0 << 0 << true << false << true << "Local File";
        QTest::newRow("database clip with its file here")
            << 13 << false << 0 << 0 << true << false << true << "Local File";
        QTest::newRow("nothing anywhere") << 14 << false << 0 << 0 << false << false << false << "Local File";
    }
    void clipKinds()
    {
        QFETCH(int, clipId);
        QFETCH(bool, videoLocated);
        QFETCH(int, audioLocated);
        QFETCH(int, audioUnlocated);
        QFETCH(bool, localVideo);
        QFETCH(bool, online);
        QFETCH(bool, local);
        QFETCH(QString, typeName);

        ClipSpec spec;
        spec.clipId = clipId;
        spec.videoPath
            = localVideo ? touch(QStringLiteral("kind.mov")) : m_folder->path() + QStringLiteral("/gone.mov");
        spec.videoLocated = videoLocated;
        for (int i = 0; i < audioLocated; ++i)
            spec.audio.append({QString(), true});
        for (int i = 0; i < audioUnlocated; ++i)
            spec.audio.append({QString(), false});
        const Quarn::ClipPtr clip = makeClip(spec);
        QCOMPARE(Ingest::isOnlineClip(clip), online);
        QCOMPARE(Ingest::isLocalClip(clip), local);
        QCOMPARE(Ingest::isDatabaseClip(clip), clipId != -1);

        Ingest::DeviceFileSource source(clip);
        QCOMPARE(source.typeName(), typeName);
        QCOMPARE(source.filePath(), localVideo ? spec.videoPath : QString());
        if (!online && !local)
            QTest::ignoreMessage(QtWarningMsg, "not online or local. job creation failed - not adding to schedule");
        const Ingest::ChannelRecord record = source.sourceRecord();
        QCOMPARE(record.hasRole(), online || local);
        if (!record.hasRole()) {
            QVERIFY(record.sourceClips().isEmpty());
            return;
        }
        QVERIFY(record.isFileIngest());
        QCOMPARE(record.sourceClips().size(), 1);
        const Ingest::SourceClipRecord sourceClip = record.sourceClips().first();
        QCOMPARE(sourceClip.start(), clip->startTimecode());
        if (online) {
            // The server finds the media from the id alone.
            QCOMPARE(sourceClip.clipID(), clipId);
            QVERIFY(sourceClip.files().primary().isEmpty());
            QVERIFY(sourceClip.clientPaths().primary().isEmpty());
        } else {
            QCOMPARE(sourceClip.clipID(), -1);
            QCOMPARE(sourceClip.clientPaths().primary(), QUrl::fromLocalFile(spec.videoPath));
        }
    }

    // A local clip with two audio files: three uploader URLs beside the same three files as paths, in
    // one order, each URL serving its own file; the proxy goes as a path only.
    void localFilesBecomeUrls()
    {
        ClipSpec spec;
        spec.videoPath = touch(QStringLiteral("picture.mxf"));
        spec.audio = {{touch(QStringLiteral("left.mxf")), false}, {touch(QStringLiteral("right.mxf")), false}};
        const Quarn::ClipPtr clip = makeClip(spec);
        const QString proxy = touch(QStringLiteral("proxy.mp4"));
        clip->setLocalProxyPath(proxy);

        const Ingest::ChannelRecord record = Ingest::DeviceFileSource(clip).sourceRecord();
        QCOMPARE(record.sourceClips().size(), 1);
        const Ingest::SourceClipRecord source = record.sourceClips().first();
        const QStringList paths{spec.videoPath, spec.audio.at(0).path, spec.audio.at(1).path};
        const QList<QUrl> urls = QList<QUrl>{source.files().primary()} + source.files().audio();
        const QList<QUrl> locals = QList<QUrl>{source.clientPaths().primary()} + source.clientPaths().audio();
        QCOMPARE(urls.size(), 3);
        QCOMPARE(locals.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(locals.at(i), QUrl::fromLocalFile(paths.at(i)));
            const QUrl& url = urls.at(i);
            QCOMPARE(url.scheme(), QStringLiteral("http"));
            QCOMPARE(url.host(), Ingest::uploaderPlaceholderHost());
            QCOMPARE(url.port(), int(m_uploader->port()));
            QVERIFY(url.path().startsWith(QStringLiteral("/file-ingest/")));
            const QUuid id(url.path().mid(int(qstrlen("/file-ingest/"))));
            QVERIFY(!id.isNull());
            QCOMPARE(url, Ingest::fileIngestUrl(id));
            const std::shared_ptr<QIODevice> served = m_uploader->store().open(id);
            QVERIFY(served);
            QCOMPARE(served->readAll(), paths.at(i).toUtf8());
        }
        QCOMPARE(source.files().containerType(), clip->fileType());
        QCOMPARE(source.clientProxyPaths().primary(), QUrl::fromLocalFile(proxy));
        QVERIFY(source.clientProxyPaths().audio().isEmpty());
        QCOMPARE(record.deviceName(), QStringLiteral("FILE"));
    }

    // The device name and the clip name come from the camera card that holds the file; the same file
    // copied outside any card gives "FILE" and the clip's own name.
    void cameraCard()
    {
        QString error;
        const QString cards = cardFolder(QStringLiteral("p2"), &error);
        QVERIFY2(!cards.isEmpty(), qPrintable(error));
        const QString root = cards + QStringLiteral("/p2");
        QVERIFY(devicesMonitor()->tryAddDrive(QDir(root)));
        Device* device = devicesMonitor()->deviceForDir(QDir(root));
        QVERIFY(device);
        const QString picture = root + QStringLiteral("/CONTENTS/VIDEO/0001AB.MXF");
        ClipSpec spec;
        spec.videoPath = picture;
        spec.name = QStringLiteral("0001AB");
        const Ingest::DeviceFileSource onCard(makeClip(spec));
        QCOMPARE(onCard.clipName(), QStringLiteral("Harbour at dawn"));
        QCOMPARE(onCard.sourceRecord().deviceName(), device->name());
        QVERIFY(onCard.sourceRecord().deviceName() != QStringLiteral("FILE"));

        const QString copy = m_folder->path() + QStringLiteral("/0001AB.MXF");
        QVERIFY(QFile::copy(picture, copy));
        spec.videoPath = copy;
        spec.name.clear();
        const Ingest::DeviceFileSource loose(makeClip(spec));
        QCOMPARE(loose.sourceRecord().deviceName(), QStringLiteral("FILE"));
        // No name in the metadata: the file name without its extension.
        QCOMPARE(loose.clipName(), QStringLiteral("0001AB"));
        devicesMonitor()->removeDevice(device);
    }

    // Two 100-frame entries at 25 fps, cut by the sequence's trim points: the window's head and tail
    // come off the entries that straddle them, entries outside it are left out, "out" is one past.
    void sequenceWindow_data()
    {
        QTest::addColumn<int>("trimIn"); // frames after the sequence's start; -1 for none
        QTest::addColumn<int>("trimOut"); // frames after the sequence's start; -1 for none
        QTest::addColumn<QList<int>>("expected"); // per kept entry: entry index, in offset, out offset
        QTest::addColumn<int>("startOffset"); // the record's sequence start after the sequence's

        QTest::newRow("no trims") << -1 << -1 << QList<int>{0, 0, 100, 1, 0, 100} << 0;
        QTest::newRow("trim in 50 frames") << 50 << -1 << QList<int>{0, 50, 100, 1, 0, 100} << 50;
        QTest::newRow("trim in past the first") << 120 << -1 << QList<int>{1, 20, 100} << 120;
        QTest::newRow("trim out 30 frames into the second") << -1 << 129 << QList<int>{0, 0, 100, 1, 0, 30} << 0;
        QTest::newRow("both in the first") << 10 << 19 << QList<int>{0, 10, 20} << 10;
    }
    void sequenceWindow()
    {
        QFETCH(int, trimIn);
        QFETCH(int, trimOut);
        QFETCH(QList<int>, expected);
        QFETCH(int, startOffset);

        const Quarn::ClipPtr first = makeClip(onlineSpec(21, 100, rate25(10, 0, 0, 0)));
        const Quarn::ClipPtr second = makeClip(onlineSpec(22, 100, rate25(11, 0, 0, 0)));
        const QList<Quarn::ClipPtr> clips{first, second};
        Quarn::SequencePtr sequence(new Quarn::Sequence(clips, Quarn::Sequence::CaptureSequence));
        const Media::Timecode start = sequence->startTimecode();
        QCOMPARE(start, first->startTimecode());
        if (trimIn >= 0)
            sequence->setTrimIn(start.addFrames(trimIn));
        if (trimOut >= 0)
            sequence->setTrimOut(start.addFrames(trimOut));

        const Ingest::SequenceFileSource source(sequence);
        const Ingest::ChannelRecord record = source.sourceRecord();
        QVERIFY(record.isFileIngest());
        QCOMPARE(record.sequenceId(), -1);
        QCOMPARE(record.sequenceStartTimecode(), start.addFrames(startOffset));
        QCOMPARE(record.sourceClips().size(), expected.size() / 3);
        for (int i = 0; i < record.sourceClips().size(); ++i) {
            const Ingest::SourceClipRecord got = record.sourceClips().at(i);
            const Quarn::ClipPtr clip = clips.at(expected.at(i * 3));
            QCOMPARE(got.clipID(), clip->clipId());
            QCOMPARE(got.start(), clip->startTimecode());
            QCOMPARE(got.in(), clip->startTimecode().addFrames(expected.at(i * 3 + 1)));
            QCOMPARE(got.out(), clip->startTimecode().addFrames(expected.at(i * 3 + 2)));
        }
        // The source's own trims play no part in the record.
        Ingest::SequenceFileSource trimmed(sequence);
        trimmed.setTrims(Media::TimecodePeriod(start.addFrames(5), start.addFrames(6)));
        QCOMPARE(trimmed.sourceRecord().sourceClips().size(), record.sourceClips().size());
    }

    // One entry that can be ingested neither online nor locally fails the whole sequence, even when it
    // lies outside the window; a stored sequence names its id, an empty one has no clips.
    void sequenceRecords()
    {
        ClipSpec nowhere = onlineSpec(31, 100, rate25(12, 0, 0, 0));
        nowhere.videoLocated = false;
        const QList<Quarn::ClipPtr> clips{makeClip(onlineSpec(30, 100, rate25(10, 0, 0, 0))), makeClip(nowhere)};
        Quarn::SequencePtr sequence(new Quarn::Sequence(clips, Quarn::Sequence::CaptureSequence));
        sequence->setTrimOut(sequence->startTimecode().addFrames(10));
        QTest::ignoreMessage(QtWarningMsg, "not online or local. job creation failed - not adding to schedule");
        QVERIFY(!Ingest::SequenceFileSource(sequence).sourceRecord().hasRole());

        Quarn::SequencePtr stored(new Quarn::Sequence(Quarn::Sequence::StoredSequence, 7));
        const Ingest::ChannelRecord record = Ingest::SequenceFileSource(stored).sourceRecord();
        QVERIFY(record.isFileIngest());
        QCOMPARE(record.sequenceId(), 7);
        QVERIFY(record.sourceClips().isEmpty());
    }

    // Trims: set ones win on clip and sequence sources, the null source has none; the clip's marks and
    // the sequence's trim points otherwise.
    void trims()
    {
        ClipSpec spec = onlineSpec(40, 250, rate25(10, 0, 0, 0));
        spec.markIn = 20;
        spec.markOut = 30;
        const Quarn::ClipPtr clip = makeClip(spec);
        const Media::Timecode s = clip->startTimecode();
        Ingest::DeviceFileSource device(clip);
        QCOMPARE(device.trims(), Media::TimecodePeriod(s.addFrames(20), s.addFrames(30)));
        const Media::TimecodePeriod chosen(s.addFrames(100), s.addFrames(200));
        device.setTrims(chosen);
        QCOMPARE(device.trims(), chosen);

        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>{clip}, Quarn::Sequence::CaptureSequence));
        sequence->setTrimIn(s.addFrames(3));
        Ingest::SequenceFileSource onSequence(sequence);
        QCOMPARE(onSequence.trims(), Media::TimecodePeriod(s.addFrames(3), sequence->endTimecode()));
        onSequence.setTrims(chosen);
        QCOMPARE(onSequence.trims(), chosen);

        Ingest::NullFileSource none;
        none.setTrims(chosen);
        QVERIFY(none.trims().isNull());
    }

    // Channels of a sequence: as many as its widest clip; asking a source for the other kind warns.
    void channelsAndKinds()
    {
        ClipSpec two = onlineSpec(50, 10, rate25(10, 0, 0, 0));
        two.audio = {{QString(), true}, {QString(), true}};
        ClipSpec four = onlineSpec(51, 10, rate25(10, 0, 0, 0));
        four.audio = {{QString(), true}, {QString(), true}, {QString(), true}, {QString(), true}};
        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>{makeClip(two), makeClip(four)},
                                                        Quarn::Sequence::CaptureSequence));
        Ingest::SequenceFileSource source(sequence);
        QCOMPARE(source.audioChannels(), QBitArray(4, true));
        QCOMPARE(source.clips().size(), 2);
        QTest::ignoreMessage(QtWarningMsg, "SequenceFileSource::clip called");
        QVERIFY(!source.clip());
        QCOMPARE(source.typeName(), QStringLiteral("Sequence"));

        Ingest::DeviceFileSource device(makeClip(two));
        QCOMPARE(device.audioChannels(), QBitArray(2, true));
        QTest::ignoreMessage(QtWarningMsg, "DeviceFileSource::sequence called");
        QVERIFY(!device.sequence());

        Ingest::NullFileSource none;
        QVERIFY(!none.isValid());
        QVERIFY(!none.sourceRecord().hasRole());
        QTest::ignoreMessage(QtWarningMsg, "NullFileSource::clip called");
        QVERIFY(!none.clip());
        QTest::ignoreMessage(QtWarningMsg, "NullFileSource::sequence called");
        QVERIFY(!none.sequence());
    }

    // An audio-only clip is neither online nor local: nothing to ingest.
    void audioOnlyClip()
    {
        ClipSpec spec;
        spec.clipId = 60;
        spec.noVideo = true;
        spec.audio = {{touch(QStringLiteral("sound.wav")), true}};
        const Quarn::ClipPtr clip = makeClip(spec);
        QVERIFY(!Ingest::isOnlineClip(clip));
        QVERIFY(!Ingest::isLocalClip(clip));
        QTest::ignoreMessage(QtWarningMsg, "not online or local. job creation failed - not adding to schedule");
        QVERIFY(!Ingest::DeviceFileSource(clip).sourceRecord().hasRole());
    }
};

RIZIVE_TEST(FileSourceTest)
#include "FileSourceTest.moc"
