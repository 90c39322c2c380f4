#include "ChannelFixture.h"
#include "FileSourceFixtures.h"
#include "IngestTestSupport.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/jobs/FileIngestJob.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/queue/FileQueueJobModel.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "ingest/upload/FileUploader.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInFileFetcher.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/ScanPerCall.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QVector>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <memory>

using IngestTesting::ChannelFixture;

namespace FileQueueIngestTesting {

constexpr int ingestWaitMs = 60000;

// The client's side of a file channel: its configuration on the channel's ingest server and the
// queue showing it, as the main window holds them in file-ingest mode.
struct Client
{
    Ingest::FileConfiguration configuration{1, 1};
    Ingest::FileQueue queue;

    explicit Client(ChannelFixture& fixture)
    {
        fixture.ingest.service().setLoggedInUser(Assets::CurrentUser::username());
        emit fixture.servers->serversChanged();
        configuration.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
        configuration.setActive(true);
        queue.resize(1000, 400);
        queue.show();
        queue.setConfiguration(&configuration);
    }
    ~Client()
    {
        queue.setConfiguration(nullptr);
        configuration.shutdown();
    }
    QTableView* table() const { return queue.findChild<QTableView*>(QStringLiteral("jobTableView")); }
    Ingest::FileQueueProxyModel* proxy() const { return qobject_cast<Ingest::FileQueueProxyModel*>(table()->model()); }
    int rows() const { return proxy() ? proxy()->rowCount() : 0; }
    Ingest::JobPtr jobAt(int row) const
    {
        return proxy()->jobModel()->jobAt(proxy()->mapToSource(proxy()->index(row, 0)));
    }
    QString statusAt(int row) const { return proxy()->index(row, 0).data().toString(); }
    QStringList statuses() const
    {
        QStringList texts;
        for (int row = 0; row < rows(); ++row)
            texts.append(statusAt(row));
        return texts;
    }
    bool drop(const QString& format, const QByteArray& bytes)
    {
        QMimeData mime;
        mime.setData(format, bytes);
        return proxy() && proxy()->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex());
    }
    void record() { QTest::mouseClick(queue.findChild<QPushButton*>(QStringLiteral("transfer")), Qt::LeftButton); }
};

template <typename Value> QByteArray streamedDrop(const Value& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

QByteArray pathListDrop(const QStringList& paths)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const QString& path : paths)
        out << path;
    return bytes;
}

QStringList sameText(int count, const QString& text)
{
    return QVector<QString>(count, text).toList();
}

QString storedJobState(ChannelFixture& fixture, const QUuid& id)
{
    return fixture.ingest.service().job(id).value(QStringLiteral("state")).toString();
}

} // namespace FileQueueIngestTesting

using namespace FileQueueIngestTesting;

// The road of a file ingest through the queue, offscreen: ffmpeg-made clips, a camera card's clip and
// a two-clip sequence dropped on the queue become jobs on the stand-in ingest server, Record starts
// them, the stand-in fetches every file from this client's uploader into its media folder; and what
// the row shows when the server or the client goes away mid-fetch.
class FileQueueIngestTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;
    std::unique_ptr<Testing::TemporaryFolder> m_folder;
    Testing::ScanPerCall m_scanner;
    std::unique_ptr<Ingest::FileUploader> m_uploader;
    QString m_mov;
    QString m_mxf;
    QStringList m_takes;
    QString m_cardRoot;
    QString m_cardClip;
    QString m_long;

    bool makeClip(const QString& path, const QStringList& codecs, QString* error)
    {
        return Testing::FfmpegFixtures::make(
            path, Testing::FfmpegFixtures::videoInput() + Testing::FfmpegFixtures::audioInput() + codecs, error);
    }

    // The original a copy was made from: a dropped file, or a file of the camera card.
    QString originalOf(const QString& copy) const
    {
        const QString name = QFileInfo(copy).fileName();
        for (const QString& path : QStringList{m_mov, m_mxf, m_long} + m_takes) {
            if (QFileInfo(path).fileName() == name)
                return path;
        }
        QDirIterator it(m_cardRoot, {name}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

private slots:
    void initTestCase()
    {
        Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        m_folder = std::make_unique<Testing::TemporaryFolder>();
        Quarn::AssetRegister::create();
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(&m_scanner);
        m_uploader = std::make_unique<Ingest::FileUploader>(0);

        QString error;
        m_mov = m_folder->path() + QStringLiteral("/morning.mov");
        m_mxf = m_folder->path() + QStringLiteral("/evening.mxf");
        QVERIFY2(makeClip(m_mov, {"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-t", "1"}, &error), qPrintable(error));
        QVERIFY2(makeClip(m_mxf, {"-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-t", "1"}, &error), qPrintable(error));
        for (const char* name : {"take-1.mov", "take-2.mov"}) {
            m_takes.append(m_folder->path() + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(makeClip(m_takes.last(), {"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-t", "1"}, &error),
                     qPrintable(error));
        }
        // Several MiB, so that a fetch of 1 MiB ranges can be caught under way; uncompressed, so that
        // making it costs next to nothing.
        m_long = m_folder->path() + QStringLiteral("/long.mov");
        QVERIFY2(Testing::FfmpegFixtures::make(m_long,
                                               {"-f", "lavfi", "-i", "testsrc=size=256x144:rate=25:duration=5", "-f",
                                                "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=5",
                                                "-c:v", "rawvideo", "-pix_fmt", "uyvy422", "-c:a", "pcm_s16le"},
                                               &error),
                 qPrintable(error));
        QVERIFY(QFileInfo(m_long).size() > 4 * (1 << 20));

        const QString cards = FileSourceFixtures::cardFolder(QStringLiteral("p2"), &error);
        QVERIFY2(!cards.isEmpty(), qPrintable(error));
        m_cardRoot = cards + QStringLiteral("/p2");
        m_cardClip = m_cardRoot + QStringLiteral("/CONTENTS/VIDEO/0001AB.MXF");
        QVERIFY(devicesMonitor()->tryAddDrive(QDir(m_cardRoot)));
    }
    void cleanupTestCase()
    {
        if (Device* device = devicesMonitor()->deviceForDir(QDir(m_cardRoot)))
            devicesMonitor()->removeDevice(device);
        m_uploader.reset();
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr);
        Quarn::AssetRegister::destroy();
        m_templates.reset();
    }

    // Three files (one on a camera card) and a sequence of two become four jobs of this user; Record
    // runs them all to complete and every copy is the original, byte for byte and stream for stream.
    void dropAndRecord()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        Testing::TemporaryFolder media;
        Testing::StandInFileFetcher* fetcher
            = fixture.ingest.ingest.playFileIngest(media.path(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(fetcher);
        Client client(fixture);
        QTRY_VERIFY(client.proxy());

        QVERIFY(client.drop(QStringLiteral("application/file.path.list"), pathListDrop({m_mov, m_mxf, m_cardClip})));
        QVERIFY(client.drop(QStringLiteral("application/sequence.local.path.lists"),
                            streamedDrop(QList<QStringList>{m_takes})));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.ingest.service().jobIds().size(), 4, ingestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client.rows(), 4, ingestWaitMs);
        // The new sequence has no name of its own, and a clip name is required: typed into its row.
        QTRY_COMPARE(client.statuses().count(QStringLiteral("Configuration Incomplete")), 1);
        const int unnamed = client.statuses().indexOf(QStringLiteral("Configuration Incomplete"));
        auto* unnamedJob = qobject_cast<Ingest::FileIngestJob*>(client.jobAt(unnamed).data());
        QVERIFY(unnamedJob && unnamedJob->fileSource()->isSequence());
        QVERIFY(client.proxy()->setData(client.proxy()->index(unnamed, 3), QStringLiteral("Evening takes")));
        QTRY_COMPARE(client.statuses(), sameText(4, QStringLiteral("Awaiting transfer")));

        // What the server holds: this user's file ingests, the card's clip under its device's name, the
        // sequence with both clips and the name typed for it.
        QStringList devices;
        int sequenceClips = 0;
        for (const QUuid& id : fixture.ingest.service().jobIds()) {
            const QVariantMap job = fixture.ingest.service().job(id);
            QCOMPARE(job.value(QStringLiteral("user")).toString(), QStringLiteral("demo"));
            const QVariantMap source = job.value(QStringLiteral("channels"))
                                           .toList()
                                           .value(0)
                                           .toMap()
                                           .value(QStringLiteral("sources"))
                                           .toList()
                                           .value(0)
                                           .toMap();
            QCOMPARE(source.value(QStringLiteral("role")).toString(), QStringLiteral("file_ingest"));
            devices.append(source.value(QStringLiteral("device_name")).toString());
            const int clips = source.value(QStringLiteral("source_clips")).toList().size();
            if (clips > 1) {
                sequenceClips = clips;
                QCOMPARE(source.value(QStringLiteral("outputs"))
                             .toList()
                             .value(0)
                             .toMap()
                             .value(QStringLiteral("clipname"))
                             .toString(),
                         QStringLiteral("Evening takes"));
            }
        }
        QCOMPARE(sequenceClips, 2);
        // The two loose files by the name of no device; the sequence names none.
        QVERIFY2(devices.count(QStringLiteral("FILE")) == 2, qPrintable(devices.join(QLatin1Char(','))));
        QVERIFY(devices.contains(devicesMonitor()->deviceForDir(QDir(m_cardRoot))->name()));

        client.record();
        QTRY_COMPARE_WITH_TIMEOUT(client.statuses(), sameText(4, QStringLiteral("Complete")), ingestWaitMs);
        for (const QUuid& id : fixture.ingest.service().jobIds())
            QCOMPARE(storedJobState(fixture, id), QStringLiteral("complete"));

        const QStringList copies = fetcher->copies();
        QStringList names;
        for (const QString& copy : copies) {
            names.append(QFileInfo(copy).fileName());
            const QString original = originalOf(copy);
            QVERIFY2(!original.isEmpty(), qPrintable(copy));
            QVERIFY(copy.startsWith(media.path()));
            QCOMPARE(IngestTesting::sha256File(copy), IngestTesting::sha256File(original));
            QVERIFY(!IngestTesting::probeStreams(copy).isEmpty());
            QCOMPARE(IngestTesting::probeStreams(copy), IngestTesting::probeStreams(original).replace(original, copy));
        }
        for (const QString& path : QStringList{m_mov, m_mxf, m_cardClip} + m_takes)
            QVERIFY2(names.contains(QFileInfo(path).fileName()), qPrintable(path));
    }

    // A fetch cut off by the stand-in killed and restarted, or by this client quitting and starting
    // again: the row ends failed with the server's error text, and never turns complete.
    void interruptedFetch_data()
    {
        QTest::addColumn<bool>("killServer");
        QTest::addColumn<QString>("error");

        QTest::newRow("stand-in killed") << true << Testing::StandInIngestServer::interruptedJobText();
        QTest::newRow("client quit") << false << "could not fetch";
    }
    void interruptedFetch()
    {
        QFETCH(bool, killServer);
        QFETCH(QString, error);

        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        Testing::TemporaryFolder media;
        Testing::StandInFileFetcher* fetcher
            = fixture.ingest.ingest.playFileIngest(media.path(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(fetcher);
        fetcher->setRangeDelayMs(300);
        auto client = std::make_unique<Client>(fixture);
        QTRY_VERIFY(client->proxy());
        QVERIFY(client->drop(QStringLiteral("application/file.path.list"), pathListDrop({m_long})));
        QTRY_COMPARE_WITH_TIMEOUT(client->statuses(), QStringList{QStringLiteral("Awaiting transfer")}, ingestWaitMs);
        const QUuid id = client->jobAt(0)->id();
        client->record();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.ingest.service().job(id).value(QStringLiteral("progress")).toInt() > 0,
                                 ingestWaitMs);

        if (killServer) {
            fixture.ingest.ingest.kill();
            QVERIFY(fixture.ingest.ingest.restart());
        } else {
            // Quitting takes the uploader with it.
            client.reset();
            m_uploader.reset();
            QTRY_COMPARE_WITH_TIMEOUT(storedJobState(fixture, id), QStringLiteral("failed"), ingestWaitMs);
            m_uploader = std::make_unique<Ingest::FileUploader>(0);
            client = std::make_unique<Client>(fixture);
        }
        QTRY_COMPARE_WITH_TIMEOUT(client->statuses(), QStringList{QStringLiteral("Failed")}, ingestWaitMs);
        const Ingest::JobPtr job = client->jobAt(0);
        QCOMPARE(job->id(), id);
        QVERIFY2(job->errorMessages().contains(error), qPrintable(job->errorMessages()));
        // Nothing later turns it complete.
        QTest::qWait(1000);
        QCOMPARE(client->statuses(), QStringList{QStringLiteral("Failed")});
        QCOMPARE(storedJobState(fixture, id), QStringLiteral("failed"));
    }
};

RIZIVE_TEST(FileQueueIngestTest)
#include "FileQueueIngestTest.moc"
