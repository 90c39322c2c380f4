#include "FileSourceFixtures.h"
#include "IngestTestSupport.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "database/clip/ClipRows.h"
#include "database/connection/Connection.h"
#include "database/query/Conversions.h"
#include "ingest/files/FileSource.h"
#include "records/base/ResourceLocation.h"
#include "records/ingest/JobOutputData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/ScanPerCall.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>
#include <optional>

namespace LocalClipOutputTesting {

// ffprobe's codec and size of a picture file: "png,160,90".
QString probePicture(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", path});
    if (!ffprobe.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

} // namespace LocalClipOutputTesting

using namespace LocalClipOutputTesting;

// What a file source writes into a job's output before the job is sent: a local clip is written to the
// database (MariaDB) and its thumbnail uploaded to the metadata service, which keeps it where the files
// service serves it; a database clip only names itself as the parent.
class LocalClipOutputTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;
    std::unique_ptr<Testing::TemporaryFolder> m_folder;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    std::optional<Testing::ServicePlacement> m_filesPlacement;
    Testing::ScanPerCall m_scanner;
    int m_made = 0;

    // A new ffmpeg-made MOV clip of this run, scanned by the generator.
    Quarn::ClipPtr scannedClip(QString* path)
    {
        *path = m_folder->path() + QStringLiteral("/local-%1.mov").arg(++m_made);
        QString error;
        if (!Testing::FfmpegFixtures::make(
                *path,
                Testing::FfmpegFixtures::videoInput() + Testing::FfmpegFixtures::audioInput()
                    + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-metadata",
                                  QStringLiteral("comment=%1-%2").arg(QCoreApplication::applicationPid()).arg(m_made)},
                &error)) {
            qWarning("%s", qPrintable(error));
            return Quarn::ClipPtr();
        }
        const Quarn::ClipPtr clip = Quarn::Clip::createClip(QFileInfo(*path));
        if (!QTest::qWaitFor([&] { return clip->isValid() && !clip->generatePending(); }, 30000))
            return Quarn::ClipPtr();
        return clip;
    }

private slots:
    void initTestCase()
    {
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        m_folder = std::make_unique<Testing::TemporaryFolder>();
        Quarn::AssetRegister::create();
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(&m_scanner);
        m_files = std::make_unique<Testing::StandInFilesService>(m_folder->path() + QStringLiteral("/files"));
        m_templates->metadata.serveThumbnails(m_files->folder());
        m_filesPlacement.emplace(Quarn::Service::FilesHttp, m_files->port());
    }
    void cleanupTestCase()
    {
        m_filesPlacement.reset();
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr);
        Quarn::AssetRegister::destroy();
        m_files.reset();
        m_templates.reset();
    }

    // A local clip with a thumbnail: its rows are written, the output names the new clip as its parent,
    // the thumbnail travels once as PNG and lies, byte for byte, where the files service serves it; the
    // record keeps the name without marking it for another upload. Without a thumbnail nothing is
    // uploaded. A clip that is neither online nor local leaves the output as it was.
    void applyToOutput_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("thumbnail");

        QTest::newRow("local clip with thumbnail") << true << true;
        QTest::newRow("local clip without thumbnail") << true << false;
        QTest::newRow("clip with its file gone") << false << true;
    }
    void applyToOutput()
    {
        QFETCH(bool, local);
        QFETCH(bool, thumbnail);

        const Testing::PeerAddress db = Testing::Peers::mysql();
        if (!db.isValid())
            return;
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
        connection->setHost(QHostAddress(db.host));
        connection->setPort(db.port);
        connection->setUser(db.user);
        connection->setPassword(db.password);

        QString path;
        const Quarn::ClipPtr clip = scannedClip(&path);
        QVERIFY(clip);
        QVERIFY(Ingest::isLocalClip(clip));
        QCOMPARE(clip->clipId(), -1);
        QImage picture;
        if (thumbnail) {
            // The clip's first frame, as ffmpeg scales it.
            const QString png = path + QStringLiteral(".png");
            QString error;
            QVERIFY2(Testing::FfmpegFixtures::make(png, {"-i", path, "-frames:v", "1", "-s", "160x90"}, &error),
                     qPrintable(error));
            QVERIFY(picture.load(png));
        }
        clip->assetData().setThumbnailImage(picture);
        if (!local)
            QVERIFY(QFile::remove(path));
        m_templates->metadata.service().clearRequests();

        Ingest::JobOutputData output;
        output.clipName = QStringLiteral("kept");
        Ingest::DeviceFileSource(clip).applyToOutput(output);
        if (!local) {
            QCOMPARE(output.parentClipId, -1);
            QCOMPARE(output.clipName, QStringLiteral("kept"));
            QCOMPARE(clip->clipId(), -1);
            QCOMPARE(m_templates->metadata.requestCount(), 0);
            return;
        }

        QVERIFY(isPositiveID(clip->clipId()));
        QCOMPARE(output.parentClipId, clip->clipId());
        QCOMPARE(output.clipName, QStringLiteral("kept"));
        const int fileId = clip->data().videoEssences().value(0).fileID();
        QVERIFY(isPositiveID(fileId));
        QCOMPARE(SQL::Clip::clipIDForFile(fileId), clip->clipId());

        QList<Testing::StandInRequest> uploads;
        for (const Testing::StandInRequest& request : m_templates->metadata.requests())
            if (request.method == "POST" && request.path().startsWith("/thumbnail/"))
                uploads.append(request);
        if (!thumbnail) {
            QVERIFY(uploads.isEmpty());
            QVERIFY(clip->assetData().thumbnail().isEmpty());
            return;
        }
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(QString::fromLatin1(uploads.first().path()),
                 QStringLiteral("/thumbnail/asset/%1").arg(clip->assetData().assetID()));
        const QString name = clip->assetData().thumbnail();
        QVERIFY(!name.isEmpty());
        QVERIFY(!clip->assetData().isFieldSet(Quarn::AssetData::FieldThumbnail));
        const QString stored
            = m_files->folder() + QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, name);
        QCOMPARE(
            IngestTesting::sha256File(stored),
            QString::fromLatin1(QCryptographicHash::hash(uploads.first().body, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(probePicture(stored), QStringLiteral("png,160,90"));
        // Read back through the files service, it is the picture given.
        const QImage served = QuarnAPI::client()->getThumbnail(name);
        QCOMPARE(served.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    }
};

RIZIVE_TEST(LocalClipOutputTest)
#include "LocalClipOutputTest.moc"
