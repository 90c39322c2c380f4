#include "database/mediaspace/MediaSpaceRows.h"

#include "RowTestSupport.h"
#include "database/query/DatabaseUtil.h"
#include "database/site/SiteRows.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <time.h>

// Media spaces and file locations against the test MariaDB server. The spaces are written as the admin
// service writes them, by a second client; a file listed in corvanel.refused_rows cannot lose its online
// link (testing/sql).
class MediaSpaceRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int m_nextFile = 0;

    int newFileID() { return 1800000000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + ++m_nextFile; }

    // Inserts a space with the given columns over plain defaults; its id.
    int newSpace(const QVariantMap& columns)
    {
        QVariantMap all{{"uuid", QUuid::createUuid().toString()},
                        {"media_space_name", RowTest::unique("space")},
                        {"media_space_type", "smb"},
                        {"media_space_content_type", "managed"}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all.insert(it.key(), it.value());
        QStringList placeholders;
        for (int i = 0; i < all.size(); ++i)
            placeholders.append("?");
        if (!m_db.exec(QStringLiteral("INSERT INTO corvanel.media_spaces (%1) VALUES (%2)")
                           .arg(all.keys().join(", "), placeholders.join(", ")),
                       all.values()))
            return -1;
        return m_db.count("SELECT media_space_id FROM corvanel.media_spaces WHERE uuid = ?", {all.value("uuid")});
    }

    int newLocation()
    {
        if (!m_db.exec("INSERT INTO corvanel.media_space_locations (path) VALUES (?)", {RowTest::unique("location")}))
            return -1;
        return m_db.count("SELECT MAX(media_space_location_id) FROM corvanel.media_space_locations");
    }

    int links(const char* table, int file)
    {
        return m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.%1 WHERE file_id = ?").arg(table), {file});
    }

private slots:

    void invalidKeysReadNothing()
    {
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!SQL::MediaSpace::getMediaSpace(0).isValid());
        QVERIFY(log.debugs().contains("SQL::MediaSpace::getMediaSpace - invalid media space id"));
        QVERIFY(!SQL::MediaSpace::getMediaSpace(QUuid()).isValid());
        QCOMPARE(log.warnings(), QStringList{"SQL::MediaSpace::getMediaSpace - null media space uuid"});
        QCOMPARE(RowTest::statementCount(log), 0);
        QVERIFY(!SQL::MediaSpace::getMediaSpace(999999999).isValid());
        QCOMPARE(log.count(QtWarningMsg, "SQL::MediaSpace::getMediaSpace failed"), 1);
    }

    void everyColumnIsRead()
    {
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        const int id
            = newSpace({{"media_space_type", "smb"},
                        {"media_space_vendor", "synology"},
                        {"media_space_content_type", "avidmxf"},
                        {"created", "2021-05-06 07:08:09"},
                        {"credentials", "{\"smb_user\":\"alice\",\"smb_share\":\"media\",\"smb_pass\":\"s3cret\"}"},
                        {"read_only", 2},
                        {"archive", 1},
                        {"browse", 1},
                        {"is_public", 1},
                        {"nearline", 0},
                        {"mount_total_size", 5000000000LL},
                        {"mount_used_size", 1000},
                        {"mount_last_state", "mounted"},
                        {"scan_enabled", 1},
                        {"scan_whitelist", "a;;b;"},
                        {"scan_blacklist", ""},
                        {"scan_create_proxies", 1},
                        {"description", "grüße"},
                        {"site_id", 4}});
        QVERIFY(isPositiveID(id));
        const Quarn::MediaSpaceData space = SQL::MediaSpace::getMediaSpace(id);
        QVERIFY(space.isValid());
        QCOMPARE(space.id(), id);
        QCOMPARE(space.storageKind(), int(Records::StorageSmb));
        QCOMPARE(space.vendor(), int(Records::VendorSynology));
        QCOMPARE(space.projectType(), int(Quarn::MediaSpaceData::StructureAvidMxf));
        QCOMPARE(space.created(), QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC));
        QVERIFY(!space.removed().isValid());
        QCOMPARE(space.credentials().smb.user, QStringLiteral("alice"));
        QCOMPARE(space.credentials().smb.share, QStringLiteral("media"));
        QVERIFY(!space.isReadOnly()); // only 1 reads as true
        QVERIFY(space.isArchive());
        QVERIFY(space.isBrowse());
        QVERIFY(space.isPublic());
        QVERIFY(!space.isNearline());
        QCOMPARE(space.mountSize(), 5000000000LL);
        QCOMPARE(space.mountUsed(), 1000);
        QCOMPARE(space.mountLastState(), QStringLiteral("mounted"));
        QVERIFY(space.isScanEnabled());
        QCOMPARE(space.scanWhitelist(), (QStringList{"a", "b"}));
        QVERIFY(space.scanBlacklist().isEmpty());
        QVERIFY(space.scanCreatesProxies());
        QVERIFY(!space.scanCreatesEditingProxies());
        QCOMPARE(space.description(), QStringLiteral("grüße"));
        QCOMPARE(space.site().id(), 4);
        QVERIFY(space.site().uuid().isNull());
        QVERIFY(!space.hasSetFields());
    }

    void localDirectoryKeepsItsServer()
    {
        const int id = newSpace({{"media_space_type", "local"}, {"media_space_server", "10.1.2.3"}});
        QCOMPARE(SQL::MediaSpace::getMediaSpace(id).hostAddress(), QHostAddress("10.1.2.3"));
        const int smb = newSpace({{"media_space_server", "10.1.2.3"}});
        QVERIFY(SQL::MediaSpace::getMediaSpace(smb).hostAddress().isNull());
    }

    void legacyAutoTypeIsReadWithAWarning()
    {
        const int id = newSpace({{"media_space_type", "auto"}});
        DatabaseTest::LogCapture log;
        const Quarn::MediaSpaceData space = SQL::MediaSpace::getMediaSpace(id);
        QVERIFY(space.isValid());
        QCOMPARE(space.storageKind(), int(Records::StorageCorvanel));
        QCOMPARE(log.count(QtWarningMsg, "legacy media space type 'auto' in use for media space"), 1);
    }

    void byUuidAndByNameTheSiteIsReadWhole()
    {
        Quarn::SiteData site;
        site.setName(RowTest::unique("site"));
        QVERIFY(SQL::Sites::createSite(site));
        const QUuid uuid = QUuid::createUuid();
        const QString name = RowTest::unique("named");
        const int id = newSpace({{"uuid", uuid.toString()}, {"media_space_name", name}, {"site_id", site.id()}});
        QCOMPARE(SQL::MediaSpace::getMediaSpace(id).site().uuid(), QUuid());
        const Quarn::MediaSpaceData byUuid = SQL::MediaSpace::getMediaSpace(uuid);
        QCOMPARE(byUuid.id(), id);
        QCOMPARE(byUuid.site().uuid(), site.uuid());
        QCOMPARE(byUuid.site().name(), site.name());
        const Quarn::MediaSpaceData byName = Quarn::MediaSpace::namedSpace(name);
        QCOMPARE(byName.id(), id);
        QCOMPARE(byName.site().uuid(), site.uuid());
        QCOMPARE(Quarn::MediaSpace::onlineNamedSpace(name).id(), id);

        const int withoutSite = newSpace({{"site_id", 0}});
        QCOMPARE(SQL::MediaSpace::getMediaSpace(withoutSite).site().id(), -1);
    }

    void namesFindFirstAndOnline()
    {
        const QString name = RowTest::unique("twice");
        const int first = newSpace({{"media_space_name", name}, {"removed", "2020-01-01 00:00:00"}});
        const int second = newSpace({{"media_space_name", name}});
        DatabaseTest::LogCapture log;
        const Quarn::MediaSpaceData any = Quarn::MediaSpace::namedSpace(name);
        QCOMPARE(any.id(), first);
        QVERIFY(any.isRemoved());
        QCOMPARE(log.count(QtWarningMsg, "Multiple results for what should have been a single result query"), 1);
        QCOMPARE(Quarn::MediaSpace::onlineNamedSpace(name).id(), second);
        log.clear();
        QVERIFY(!Quarn::MediaSpace::namedSpace(RowTest::unique("nowhere")).isValid());
        QCOMPARE(log.count(QtWarningMsg, "Quarn::MediaSpace::namedSpace: no space called"), 1);
    }

    void contentTypeNeverAddsARow()
    {
        const QUuid uuid = QUuid::createUuid();
        newSpace({{"uuid", uuid.toString()}, {"media_space_content_type", "universal"}});
        QCOMPARE(SQL::MediaSpace::contentType(uuid), int(Quarn::MediaSpaceData::StructureUniversal));
        const QUuid unknown = QUuid::createUuid();
        const int spaces = m_db.count("SELECT COUNT(*) FROM corvanel.media_spaces");
        QCOMPARE(SQL::MediaSpace::contentType(unknown), int(Quarn::MediaSpaceData::StructureInvalid));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.media_spaces"), spaces);
        // Found once, the space's id comes from the cache.
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(SQL::MediaSpace::contentType(uuid), int(Quarn::MediaSpaceData::StructureUniversal));
        QCOMPARE(RowTest::statementCount(log), 0);
    }

    void fileLinksGoUntilTheFirstFailure()
    {
        const int location = newLocation();
        const int file = newFileID();
        for (const char* table : {"files_in_media_spaces", "gone_file_locations", "archive_file_locations"})
            QVERIFY(m_db.exec(
                QStringLiteral("INSERT INTO corvanel.%1 (file_id, media_space_location_id) VALUES (?, ?)").arg(table),
                {file, location}));
        const Quarn::LocationData link(file, location, false, "space", QUuid(), QString(), "a.mov");
        QVERIFY(m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES ('files_in_media_spaces', ?)",
                          {file}));
        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(!SQL::MediaSpace::removeFileLinks(link));
        QCOMPARE(log.count(QtWarningMsg, "Failed to delete media space file link"), 1);
        QCOMPARE(links("gone_file_locations", file), 1);
        QCOMPARE(links("archive_file_locations", file), 1);

        QVERIFY(m_db.exec("DELETE FROM corvanel.refused_rows WHERE table_name = 'files_in_media_spaces' AND row_id = ?",
                          {file}));
        QVERIFY(SQL::Location::hasFiles(location));
        QVERIFY(SQL::MediaSpace::removeFileLinks(link));
        QVERIFY(SQL::MediaSpace::removeFileLinks(link)); // links that are gone count as removed
        QCOMPARE(links("files_in_media_spaces", file) + links("gone_file_locations", file)
                     + links("archive_file_locations", file),
                 0);
        QVERIFY(!SQL::Location::hasFiles(location));
        QVERIFY(SQL::Location::deleteLocation(location));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.media_space_locations WHERE media_space_location_id = ?",
                            {location}),
                 0);
        QVERIFY(!SQL::Location::deleteLocation(0));
    }

    void allLinksOfAFileAndArchiveOnlyLocations()
    {
        const int location = newLocation();
        const int file = newFileID();
        QVERIFY(
            m_db.exec("INSERT INTO corvanel.archive_file_locations (file_id, media_space_location_id) VALUES (?, ?)",
                      {file, location}));
        QVERIFY(SQL::Location::hasFiles(location));
        QVERIFY(m_db.exec("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)",
                          {file, newLocation()}));
        QVERIFY(SQL::MediaSpace::removeAllFileLinks(file));
        QCOMPARE(links("files_in_media_spaces", file) + links("archive_file_locations", file), 0);
        QVERIFY(!SQL::Location::hasFiles(location));
        QVERIFY(!SQL::Location::hasFiles(0));
    }

    void locks()
    {
        qputenv("TZ", "America/Los_Angeles");
        tzset();
        const int location = newLocation();
        QDateTime until(QDate(1999, 1, 1), QTime(1, 1), Qt::UTC);
        QVERIFY(!SQL::Location::isLocked(location));
        QVERIFY(!SQL::Location::isLocked(location, &until));
        QCOMPARE(until, QDateTime(QDate(1999, 1, 1), QTime(1, 1), Qt::UTC));
        QVERIFY(m_db.exec("INSERT INTO corvanel.locked_locations (media_space_location_id, until) VALUES (?, ?)",
                          {location, "2024-02-03 10:00:00"}));
        QVERIFY(SQL::Location::isLocked(location));
        QVERIFY(SQL::Location::isLocked(location, &until));
        QCOMPARE(until, QDateTime(QDate(2024, 2, 3), QTime(10, 0), Qt::UTC));
    }
};

RIZIVE_TEST(MediaSpaceRowsTest)
#include "MediaSpaceRowsTest.moc"
