#include "records/clip/ClipData.h"
#include "records/file/LocationData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

#include <optional>

// The metadata stand-in's deletion calls as the client makes them: an online file goes to the trash
// folder, whole; what it does not know is refused.
class StandInMetadataDeletionsTest : public QObject
{
    Q_OBJECT

    Testing::StandInMetadataService m_metadata;
    std::optional<Testing::ServicePlacement> m_placement;

    void pointAt(const Testing::StandInMetadataService& service)
    {
        m_placement.emplace(Quarn::Service::Metadata, service);
    }

private slots:
    void initTestCase()
    {
        pointAt(m_metadata);
        QuarnAPI::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void cleanupTestCase() { m_placement.reset(); }

    void deletions_data()
    {
        QTest::addColumn<int>("fileId");
        QTest::addColumn<int>("locationId");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("trashed");
        QTest::newRow("online file") << 11 << 21 << true << true << true;
        QTest::newRow("other location of the file") << 11 << 22 << true << false << false;
        QTest::newRow("unknown file") << 12 << 21 << true << false << false;
        QTest::newRow("location row only") << 11 << 21 << false << true << false;
    }

    void deletions()
    {
        QFETCH(int, fileId);
        QFETCH(int, locationId);
        QFETCH(bool, online);
        QFETCH(bool, answered);
        QFETCH(bool, trashed);
        Testing::TemporaryFolder folder;
        const QString media = folder.filePath(QStringLiteral("clip.mov"));
        QString error;
        QVERIFY2(Testing::FfmpegFixtures::make(media, Testing::FfmpegFixtures::videoInput() + QStringList{"-t", "1"},
                                               &error),
                 qPrintable(error));
        QFile source(media);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        source.close();
        m_metadata.serveDeletions(folder.filePath(QStringLiteral("trash")));
        m_metadata.setOnlineFile(11, 21, media);

        Quarn::LocationData location;
        location.setFileID(fileId);
        location.setMediaSpaceLocationID(locationId);
        QCOMPARE(QuarnAPI::client()->deleteFileLocation(location, online, true), answered);
        QCOMPARE(QFileInfo::exists(media), !trashed);
        const QString inTrash = folder.filePath(QStringLiteral("trash/11-21-clip.mov"));
        QCOMPARE(QFileInfo::exists(inTrash), trashed);
        if (trashed) {
            QFile moved(inTrash);
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), bytes);
            // Gone once: a second call finds nothing.
            QVERIFY(!QuarnAPI::client()->deleteFileLocation(location, true, true));
        }
    }

    void proxyAndEvent()
    {
        Testing::TemporaryFolder folder;
        m_metadata.serveDeletions(folder.filePath(QStringLiteral("trash")));
        QVERIFY(QuarnAPI::client()->deleteClipProxy(31));
        QCOMPARE(m_metadata.lastRequest().target, QByteArray("/clips/31?proxy=true&metadata=false"));
        Quarn::AssetEventData event(Quarn::assetEventTypeFromString(QStringLiteral("deleted")), 41,
                                    QStringLiteral("demo"), QStringLiteral("clip"), QStringLiteral("gone"));
        QVERIFY(QuarnAPI::client()->createAssetEvent(event));
    }

    // A clip is served as the deletion events of its asset leave it: without its proxy once the proxy
    // went, 404 once its metadata went, as the service answers once the rows are gone. Other events and
    // other assets change nothing.
    void clipAfterDeletionEvents_data()
    {
        QTest::addColumn<int>("eventAsset");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("withProxy");
        QTest::newRow("metadata deleted") << 52 << "action:deleted_metadata" << false << false;
        QTest::newRow("proxy and metadata") << 52 << "action:deleted_proxy,action:deleted_metadata" << false << false;
        QTest::newRow("proxy only") << 52 << "action:deleted_proxy" << true << false;
        QTest::newRow("backups only") << 52 << "action:deleted_disk_backups,action:deleted_tape_backups" << true
                                      << true;
        QTest::newRow("another asset") << 53 << "action:deleted_metadata,action:deleted_proxy" << true << true;
    }

    void clipAfterDeletionEvents()
    {
        QFETCH(int, eventAsset);
        QFETCH(QString, comment);
        QFETCH(bool, served);
        QFETCH(bool, withProxy);
        Testing::StandInMetadataService metadata;
        Testing::TemporaryFolder folder;
        metadata.serveDeletions(folder.filePath(QStringLiteral("trash")));
        Quarn::ClipData record;
        record.setClipID(51);
        record.assetData().setAssetID(52);
        record.metadata().setClipName(QStringLiteral("served"));
        record.setProxy(61, QStringLiteral("served.mp4"));
        metadata.answerClip(51, 52, record.toJSON());
        pointAt(metadata);
        QCOMPARE(QuarnAPI::client()->getClip(51).proxyID(), 61);

        Quarn::AssetEventData event(Quarn::assetEventTypeFromString(QStringLiteral("deleted")), eventAsset,
                                    QStringLiteral("demo"), QStringLiteral("served"), comment);
        QVERIFY(QuarnAPI::client()->createAssetEvent(event));
        const Quarn::ClipData after = QuarnAPI::client()->getClip(51);
        QCOMPARE(after.clipID() == 51, served);
        QCOMPARE(after.proxyID() == 61, withProxy);
        QCOMPARE(metadata.lastRequest().target, QByteArray("/clips/51"));
        pointAt(m_metadata);
    }
};

RIZIVE_TEST(StandInMetadataDeletionsTest)
#include "StandInMetadataDeletionsTest.moc"
