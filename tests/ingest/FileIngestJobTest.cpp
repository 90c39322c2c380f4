#include "ingest/jobs/FileIngestJob.h"

#include "FileSourceFixtures.h"
#include "IngestTestSupport.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "ingest/jobs/JobPrivate.h"
#include "ingest/jobs/JobService.h"
#include "ingest/upload/FileUploader.h"
#include "media/reader/scan/ScanFile.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInFileFetcher.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/services/StandInStoredSequence.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>
#include <sys/stat.h>

using namespace FileSourceFixtures;

namespace {

// Records are handed to the private part as a fetch from the server hands them.
class OpenFileIngestJob : public Ingest::FileIngestJob
{
public:
    void apply(const Ingest::JobRecord& record) { implementation()->setData(record); }
};

struct ClipEntry
{
    int clipId = -1;
    QString path; // a local-file URL's path, or an other URL's text when it starts with a scheme
    QString proxy;
};

Ingest::JobRecord fileRecord(const QString& user, const QList<ClipEntry>& entries, int sequenceId = -1)
{
    QList<Ingest::SourceClipRecord> clips;
    for (const ClipEntry& entry : entries) {
        Ingest::SourceClipRecord clip(entry.clipId);
        MediaFileSet paths;
        if (!entry.path.isEmpty())
            paths.setPrimary(entry.path.contains(QLatin1Char(':')) ? QUrl(entry.path)
                                                                   : QUrl::fromLocalFile(entry.path));
        clip.setClientPaths(paths);
        if (!entry.proxy.isEmpty()) {
            MediaFileSet proxy;
            proxy.setPrimary(QUrl::fromLocalFile(entry.proxy));
            clip.setClientProxyPaths(proxy);
        }
        clips.append(clip);
    }
    Ingest::ChannelSourceRecord source(clips, Media::Timecode());
    source.setSequenceId(sequenceId);
    Ingest::JobOutputData output;
    output.audioChannels = QBitArray(4, true);
    source.addOutput(output);
    Ingest::JobChannelRecord channel;
    channel.setChannelId(1);
    channel.addSource(source);
    Ingest::JobRecord record;
    record.setJobId(QUuid::createUuid());
    record.setUser(user);
    record.addChannel(channel);
    return record;
}

// The source as one job of this user on the stand-in, its one output in the folder "ingest".
QUuid fileJobOnStandIn(Ingest::ChannelSourceRecord source)
{
    Ingest::JobOutputData output;
    Ingest::UploadDestination destination;
    destination.setDirectory(QStringLiteral("ingest"));
    output.locations = {destination};
    source.addOutput(output);
    Ingest::JobChannelRecord channel;
    channel.setChannelId(1);
    channel.addSource(source);
    Ingest::JobRecord record;
    record.setUser(Assets::CurrentUser::username());
    record.addChannel(channel);
    return Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost))->createJob(record);
}

} // namespace

// The file-ingest job rebuilding its source from the server's records, and the scheduled job; local
// clips are ffmpeg-made files scanned for real, jobs live in the stand-in ingest server that fetches
// their files from this client's uploader.
class FileIngestJobTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;
    std::unique_ptr<Testing::TemporaryFolder> m_folder;
    std::unique_ptr<Media::ScanFile> m_scanner;
    std::unique_ptr<Ingest::FileUploader> m_uploader;
    QString m_mov;
    QString m_mxf;
    Quarn::ClipPtr m_movClip;

    // The live clip of a local file, scanned by the generator.
    Quarn::ClipPtr scannedClip(const QString& path)
    {
        const Quarn::ClipPtr clip = Quarn::Clip::createClip(QFileInfo(path));
        if (!QTest::qWaitFor([&] { return clip->isValid(); }, 20000))
            return Quarn::ClipPtr();
        return clip;
    }

private slots:
    void initTestCase()
    {
        Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        m_folder = std::make_unique<Testing::TemporaryFolder>();
        Quarn::AssetRegister::create();
        m_scanner = std::make_unique<Media::ScanFile>(true, 0, false);
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(m_scanner.get());
        m_uploader = std::make_unique<Ingest::FileUploader>(0);
        QString error;
        m_mov = m_folder->path() + QStringLiteral("/morning.mov");
        m_mxf = m_folder->path() + QStringLiteral("/evening.mxf");
        QVERIFY2(Testing::FfmpegFixtures::make(m_mov,
                                               Testing::FfmpegFixtures::videoInput()
                                                   + Testing::FfmpegFixtures::audioInput()
                                                   + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-t", "1"},
                                               &error),
                 qPrintable(error));
        QVERIFY2(Testing::FfmpegFixtures::make(m_mxf,
                                               Testing::FfmpegFixtures::videoInput()
                                                   + Testing::FfmpegFixtures::audioInput()
                                                   + QStringList{"-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-t", "1"},
                                               &error),
                 qPrintable(error));
        m_movClip = scannedClip(m_mov);
        QVERIFY(m_movClip);
    }
    void cleanupTestCase()
    {
        m_movClip.reset();
        m_uploader.reset();
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr);
        Quarn::AssetRegister::destroy();
        m_scanner.reset();
        m_templates.reset();
    }

    void freshJob()
    {
        Ingest::FileIngestJob job;
        QVERIFY(job.fileSource());
        QVERIFY(!job.fileSource()->isValid());
        QVERIFY(!job.fileSource()->isClip());
        QVERIFY(!job.fileSource()->isSequence());
    }

    // Local paths of a record are read only from this user's jobs and only when they name regular
    // files; anything else gives no source, a warning, and no clip made from the path at all.
    void localPaths_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("path"); // "mov" for the scanned clip, "fifo", or a path as it is
        QTest::addColumn<bool>("clip");
        QTest::addColumn<QString>("warning");

        const QString refused = QStringLiteral("FileIngestJob: not a regular file, not read:");
        QTest::newRow("own job, regular file") << "demo"
                                               << "mov" << true << "";
        QTest::newRow("another user's job")
            << "mallory"
            << "mov" << false << "FileIngestJob: local paths of another user's job are not read";
        QTest::newRow("FIFO") << "demo"
                              << "fifo" << false << refused;
        QTest::newRow("device node") << "demo"
                                     << "/dev/zero" << false << refused;
        QTest::newRow("folder") << "demo"
                                << "/tmp" << false << refused;
        QTest::newRow("relative path") << "demo"
                                       << "file:morning.mov" << false << refused;
        QTest::newRow("missing file") << "demo"
                                      << "/nowhere/at/all.mov" << false << refused;
        QTest::newRow("not a file URL") << "demo"
                                        << "http://127.0.0.1/a.mov" << false << "";
        QTest::newRow("no path") << "demo"
                                 << "" << false << "";
    }
    void localPaths()
    {
        QFETCH(QString, user);
        QFETCH(QString, path);
        QFETCH(bool, clip);
        QFETCH(QString, warning);

        if (path == QLatin1String("mov")) {
            path = m_mov;
        } else if (path == QLatin1String("fifo")) {
            path = m_folder->path() + QStringLiteral("/pipe.mov");
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        const int liveBefore = Quarn::Clip::liveCount();
        OpenFileIngestJob job;
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        job.apply(fileRecord(user, {{0, path, QString()}}));
        const Ingest::FileSourcePtr source = job.fileSource();
        QCOMPARE(source->isClip(), clip);
        QCOMPARE(source->isValid(), clip);
        if (clip) {
            QCOMPARE(source->clip(), m_movClip);
        } else {
            // Nothing was made from the path: no scan can hang on it.
            QCOMPARE(Quarn::Clip::liveCount(), liveBefore);
        }
    }

    // What a record's first source becomes: a clip by id or by path, a sequence by id, a new sequence
    // over several clips, or nothing; the requested times become the trims when they form a period.
    void sources()
    {
        const Quarn::ClipPtr twelve = makeClip(onlineSpec(12, 100, rate25(10, 0, 0, 0)));
        const Quarn::ClipPtr thirteen = makeClip(onlineSpec(13, 100, rate25(11, 0, 0, 0)));
        OpenFileIngestJob job;

        // A clip id wins over local paths.
        job.apply(fileRecord(QStringLiteral("demo"), {{12, m_mxf, QString()}}));
        QVERIFY(job.fileSource()->isClip());
        QCOMPARE(job.fileSource()->clip(), twelve);

        // Clip id 0 and no paths: nothing.
        job.apply(fileRecord(QStringLiteral("demo"), {{0, QString(), QString()}}));
        QVERIFY(!job.fileSource()->isValid());

        // A sequence id wins over the clips. The sequence is stored on the server: the register's thread
        // loads it, and a load that failed would be tried and warned about again on every pass.
        Testing::serveStoredSequence(m_templates->metadata, 7, 70, {}, QStringLiteral("demo"));
        job.apply(fileRecord(QStringLiteral("demo"), {{12, QString(), QString()}, {13, QString(), QString()}}, 7));
        QVERIFY(job.fileSource()->isSequence());
        QCOMPARE(job.fileSource()->sequence()->sequenceId(), 7);

        // Sequence ids of 0 and below count as none.
        job.apply(fileRecord(QStringLiteral("demo"), {{13, QString(), QString()}}, 0));
        QCOMPARE(job.fileSource()->clip(), thirteen);

        // Three clips: a new sequence of three entries whose trim points are the requested times.
        Ingest::JobRecord three = fileRecord(
            QStringLiteral("demo"), {{12, QString(), QString()}, {0, m_mov, QString()}, {13, QString(), QString()}});
        three.setRequestedStartTimecode(rate25(10, 0, 0, 10));
        three.setRequestedEndTimecode(rate25(11, 0, 1, 0));
        job.apply(three);
        QVERIFY(job.fileSource()->isSequence());
        const Quarn::SequencePtr made = job.fileSource()->sequence();
        QCOMPARE(made->entryCount(), 3);
        QCOMPARE(made->entryAt(1).clip(), m_movClip);
        QCOMPARE(made->trimIn(), rate25(10, 0, 0, 10));
        QCOMPARE(made->trimOut(), rate25(11, 0, 1, 0));
        QCOMPARE(job.fileSource()->trims(), Media::TimecodePeriod(rate25(10, 0, 0, 10), rate25(11, 0, 1, 0)));

        // A record without channels, or whose channel has no source, leaves the source as it was.
        const Ingest::FileSourcePtr before = job.fileSource();
        Ingest::JobRecord bare;
        bare.setJobId(QUuid::createUuid());
        job.apply(bare);
        QCOMPARE(job.fileSource(), before);
        bare.addChannel(Ingest::JobChannelRecord());
        job.apply(bare);
        QCOMPARE(job.fileSource(), before);

        // The register's pass may still hold the sequence, and let it go only on this thread: the case
        // ends when it is gone, so that nothing of it runs or logs while the next case sets up the
        // messages it expects (QtTest's list of them is not guarded against other threads).
        QTRY_VERIFY(!Quarn::AssetRegister::instance()->sequenceById(7));
    }

    // Only a period of two set ends of one rate becomes the trims; anything else leaves the clip's.
    void trims_data()
    {
        QTest::addColumn<Media::Timecode>("start");
        QTest::addColumn<Media::Timecode>("end");
        QTest::addColumn<bool>("taken");

        const Media::Timecode at30(10, 0, 1, 0, Media::FrameRate(Media::FrameRate::Fps30));
        QTest::newRow("both ends") << rate25(10, 0, 1, 0) << rate25(10, 0, 2, 0) << true;
        QTest::newRow("no end") << rate25(10, 0, 1, 0) << Media::Timecode() << false;
        QTest::newRow("no start") << Media::Timecode() << rate25(10, 0, 2, 0) << false;
        QTest::newRow("mixed rates") << rate25(10, 0, 1, 0) << at30 << false;
    }
    void trims()
    {
        QFETCH(Media::Timecode, start);
        QFETCH(Media::Timecode, end);
        QFETCH(bool, taken);

        ClipSpec spec = onlineSpec(14, 250, rate25(10, 0, 0, 0));
        spec.markIn = 5;
        spec.markOut = 9;
        const Quarn::ClipPtr clip = makeClip(spec);
        Ingest::JobRecord record = fileRecord(QStringLiteral("demo"), {{14, QString(), QString()}});
        record.setRequestedStartTimecode(start);
        record.setRequestedEndTimecode(end);
        OpenFileIngestJob job;
        if (start.isNull() != end.isNull() || start.frameRate() != end.frameRate())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        job.apply(record);
        QCOMPARE(job.fileSource()->trims(),
                 taken ? Media::TimecodePeriod(start, end)
                       : Media::TimecodePeriod(rate25(10, 0, 0, 5), rate25(10, 0, 0, 9)));
    }

    // A gone proxy is reported and not used; an existing one becomes the clip's local proxy.
    void proxyPath()
    {
        OpenFileIngestJob job;
        QTest::ignoreMessage(QtWarningMsg, "local proxy is no longer available");
        job.apply(fileRecord(QStringLiteral("demo"), {{0, m_mov, m_folder->path() + QStringLiteral("/gone.mp4")}}));
        QVERIFY(m_movClip->localProxyPath().isEmpty());
        job.apply(fileRecord(QStringLiteral("demo"), {{0, m_mov, m_mxf}}));
        QCOMPARE(m_movClip->localProxyPath(), m_mxf);
        m_movClip->setLocalProxyPath(QString());
    }

    // Requested channels are cut to those the source carries; a template filter decides them.
    void audioChannels_data()
    {
        QTest::addColumn<QString>("filter"); // the template's channel list; empty for no template
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("written");

        QTest::newRow("four asked, two carried") << ""
                                                 << "1111"
                                                 << "11";
        QTest::newRow("second asked") << ""
                                      << "01"
                                      << "01";
        QTest::newRow("template allows the first") << "1"
                                                   << "01"
                                                   << "10";
        QTest::newRow("template allows both of eight") << "1 2 3 4 5 6 7 8"
                                                       << "00"
                                                       << "11";
    }
    void audioChannels()
    {
        QFETCH(QString, filter);
        QFETCH(QString, requested);
        QFETCH(QString, written);

        if (!filter.isEmpty())
            m_templates->useTemplate({{QStringLiteral("audio_channels"), filter}});
        ClipSpec spec = onlineSpec(15, 50, rate25(10, 0, 0, 0));
        spec.audio = {{QString(), true}, {QString(), true}};
        const Quarn::ClipPtr held = makeClip(spec);
        OpenFileIngestJob job;
        job.apply(fileRecord(QStringLiteral("demo"), {{15, QString(), QString()}}));
        QCOMPARE(job.fileSource()->clip(), held);
        QCOMPARE(job.fileSource()->audioChannels().size(), 2);
        QBitArray bits(requested.size());
        for (int i = 0; i < requested.size(); ++i)
            bits.setBit(i, requested.at(i) == QLatin1Char('1'));
        job.setAudioChannels(bits, 0);
        const QBitArray got = job.outputData(0).audioChannels.value_or(QBitArray());
        QString text;
        for (int i = 0; i < got.size(); ++i)
            text += got.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(text, written);
        m_templates->useTemplate({});
    }

    void scheduledJobKinds()
    {
        Ingest::ScheduledJob scheduled;
        QVERIFY(qobject_cast<Ingest::ScheduledJob*>(&scheduled));
        QVERIFY(qobject_cast<Ingest::Job*>(&scheduled));
        QCOMPARE(scheduled.metaObject()->className(), "Ingest::ScheduledJob");
        Ingest::Job plain;
        QVERIFY(!qobject_cast<Ingest::ScheduledJob*>(&plain));
        QVERIFY(!qobject_cast<Ingest::FileIngestJob*>(&plain));
        Ingest::FileIngestJob file;
        QVERIFY(!qobject_cast<Ingest::ScheduledJob*>(&file));
        QVERIFY(file.inherits("Ingest::Job"));
    }

    // MOV and MXF clips become jobs in the stand-in's store; Record (transfer) starts them, the
    // stand-in fetches every file from this client's uploader and the copies match the originals.
    void recordCopiesLocalClips()
    {
        IngestTesting::IngestFixture ingest;
        QVERIFY(ingest.start());
        Testing::TemporaryFolder media;
        Testing::StandInFileFetcher* fetcher
            = ingest.ingest.playFileIngest(media.path(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(fetcher);
        const Quarn::ClipPtr mxfClip = scannedClip(m_mxf);
        QVERIFY(mxfClip);

        for (const Quarn::ClipPtr& clip : {m_movClip, mxfClip}) {
            Ingest::ChannelRecord source = Ingest::DeviceFileSource(clip).sourceRecord();
            QVERIFY(source.isFileIngest());
            const QUuid id = fileJobOnStandIn(source);
            QVERIFY(!id.isNull());

            Ingest::JobPtr job(new Ingest::FileIngestJob);
            job->setServer(ingest.proxy.get());
            QVERIFY(job->sync(id));
            auto* fileJob = qobject_cast<Ingest::FileIngestJob*>(job.data());
            QCOMPARE(fileJob->fileSource()->clip(), clip);
            QVERIFY(job->isConfiguring());
            QSignalSpy changed(job.data(), &Ingest::Job::changed);
            job->transfer();
            QCOMPARE(changed.count(), 1);
            QTRY_VERIFY_WITH_TIMEOUT((job->sync(id), job->isComplete() || job->isFailed()), 30000);
            QVERIFY2(job->isComplete(), qPrintable(job->errorMessages()));
            QCOMPARE(fileJob->fileSource()->clip(), clip);
        }
        QCOMPARE(fetcher->copies().size(), 2);
        const QStringList originals{m_mov, m_mxf};
        for (int i = 0; i < 2; ++i) {
            const QString copy = fetcher->copies().at(i);
            QCOMPARE(QFileInfo(copy).fileName(), QFileInfo(originals.at(i)).fileName());
            QCOMPARE(IngestTesting::sha256File(copy), IngestTesting::sha256File(originals.at(i)));
            QVERIFY(!IngestTesting::probeStreams(copy).isEmpty());
            QCOMPARE(IngestTesting::probeStreams(copy),
                     IngestTesting::probeStreams(originals.at(i)).replace(originals.at(i), copy));
        }
    }

    // The client's uploader goes away while the stand-in fetches: the job ends failed with the
    // server's error text, never complete.
    void uploaderGoneMidFetch()
    {
        IngestTesting::IngestFixture ingest;
        QVERIFY(ingest.start());
        Testing::TemporaryFolder media;
        QVERIFY(ingest.ingest.playFileIngest(media.path(), QHostAddress(QHostAddress::LocalHost)));
        const QString large = m_folder->path() + QStringLiteral("/large.mov");
        {
            QFile file(large);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(4) << 30));
        }
        m_uploader.reset();
        auto uploader = std::make_unique<Ingest::FileUploader>(0);
        Ingest::SourceClipRecord clip;
        MediaFileSet files;
        files.setPrimary(Ingest::fileIngestUrl(uploader->addFile(large)));
        clip.setFiles(files);
        const QUuid id = fileJobOnStandIn(Ingest::ChannelSourceRecord(clip));
        QVERIFY(!id.isNull());
        Ingest::JobPtr job(new Ingest::FileIngestJob);
        job->setServer(ingest.proxy.get());
        QVERIFY(job->sync(id));
        job->transfer();
        QTRY_VERIFY_WITH_TIMEOUT((job->sync(id), job->progress() > 0 || job->isFailed()), 30000);
        uploader.reset();
        QTRY_VERIFY_WITH_TIMEOUT((job->sync(id), job->isFailed() || job->isComplete()), 30000);
        QVERIFY(job->isFailed());
        QVERIFY2(job->errorMessages().contains(QStringLiteral("could not fetch")), qPrintable(job->errorMessages()));
        QFile::remove(large);
        m_uploader = std::make_unique<Ingest::FileUploader>(0);
    }
};

RIZIVE_TEST(FileIngestJobTest)
#include "FileIngestJobTest.moc"
