#pragma once

#include "MessagesTestSupport.h"
#include "RowTestSupport.h"
#include "archive/delete/DeletePeers.h"
#include "assets/entry/AssetEntry.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "records/json/JsonText.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QLatin1Char>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace ArchiveTest {

// The base of the deletion tests: the test MariaDB server, the stand-in metadata service (online
// files, proxies, asset events), the stand-in archive server (backups) and the broker (the
// "asset:deleted" message, read from a queue of the test's own bound to the system-message exchange),
// with the media spaces "News" and "Sport" known and failures collected instead of shown.
class FixtureTest : public RowTest::FixtureTest
{
    Q_OBJECT

protected:
    // The rows and records of one clip: two files on two media spaces, both also archived; the first
    // has two disk backups under tags "b" and "a", one tape backup and one of an unknown type. With a
    // data file, a third file on "News" holds the clip's data essence.
    struct DemoClip
    {
        int assetID = -1;
        int clipID = -1;
        QList<int> fileIDs;
        // Online locations come first, in the order of fileIDs, then the two archive locations:
        // four entries normally, five with a data file.
        QList<int> locationIDs;
        // The one backup id with a row in vaulk_backups. That row is written even when the record
        // leaves the tape backup out.
        int tapeBackupID = -1;
        // The record is what serve() sends back for the clip; the entry is made from the same data
        // for the code under test.
        Quarn::ClipData record;
        AssetEntry entry;
    };

    // False (the test skipped or failed) without the peers.
    bool ready() const;

    Testing::StandInMetadataService m_metadata;
    std::optional<Testing::ServicePlacement> m_metadataPlacement;
    Testing::StandInVaulkServer m_vaulk;
    // The peers hold plain pointers to this object and to m_messages, so both must outlive the
    // peers given to AssetDelete::setPeers().
    std::unique_ptr<Vaulk::Server> m_vaulkProxy;
    std::unique_ptr<SystemMessageHandler> m_messages;
    std::unique_ptr<MessagesTest::ObserverQueue> m_observer;
    // The sleep function that initTestCase() replaced. It stays empty when that method returned
    // early, which cleanupTestCase() tests before restoring it.
    std::function<void(int)> m_previousSleep;
    QStringList m_failures;
    // Read whenever mayDeleteAllFiles is called, so a test can switch it after the peers are set;
    // init() turns it off again.
    bool m_deleteAll = false;
    // The peers the fixture set.
    AssetDelete::Peers m_peers;
    // With process id 123456 the first id is 1600000000 + 23456 * 1000 + 999 = 1623456999 and the
    // next 1623456998. The block holds 1000 ids; a demo clip with a proxy and otherwise default
    // arguments uses 15. The highest possible value, 1699999999, still fits an int.
    int m_next = 0;

    // Ids of this process's own block, counted down from its top. Every id column is AUTO_INCREMENT and
    // tests beside this one add rows without ids (the demo cluster's road): such a row takes the id
    // above the highest in its table, and counted up, the next id given here would be that one.
    int newID() { return 1600000000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + 999 - m_next++; }

    DemoClip makeClip(bool withProxy, const QString& owner = QString(), bool unknownBackupsOnly = false,
                      bool withDataFile = false)
    {
        // Rows and record are built from the same ids, so a deletion driven by the record hits
        // these rows. unknownBackupsOnly changes just the backups in the record; withDataFile adds
        // a third file that is online but has neither an archive location nor a backup.
        DemoClip demo;
        demo.assetID = newID();
        demo.clipID = newID();
        // Here and below, a row goes in before the rows that carry its id, an order that also
        // holds under foreign keys.
        m_db.exec("INSERT INTO corvanel.assets (asset_id, asset_type) VALUES (?, 1)", {demo.assetID});
        m_db.exec("INSERT INTO corvanel.clips (clip_id, asset_id) VALUES (?, ?)", {demo.clipID, demo.assetID});
        const QStringList spaces{"News", "Sport", "News"};
        QList<Quarn::FileLocationData> records;
        // The index picks both media space and file name: file 0 is /clips/f0.mov on News, file 1
        // is /clips/f1.mov on Sport, and file 2, when wanted, is /clips/f2.mov on News.
        for (int i = 0; i < (withDataFile ? 3 : 2); ++i) {
            const int fileID = newID();
            const int locationID = newID();
            const QByteArray hash = RowTest::newHash();
            m_db.exec("INSERT INTO corvanel.files (file_id, hash, asset_id) VALUES (?, ?, ?)",
                      {fileID, hash, demo.assetID});
            m_db.exec("INSERT INTO corvanel.media_space_locations (media_space_location_id, path) VALUES (?, ?)",
                      {locationID, "clips"});
            m_db.exec("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)",
                      {fileID, locationID});
            demo.fileIDs << fileID;
            demo.locationIDs << locationID;
            Quarn::FileData file;
            file.setFileID(fileID);
            file.setHash(hash);
            Quarn::FileLocationData record(file);
            Quarn::LocationData location;
            location.setFileID(fileID);
            location.setMediaSpaceLocationID(locationID);
            location.setMediaSpaceName(spaces[i]);
            location.setUserPath(QStringLiteral("/clips/f%1.mov").arg(i));
            location.setUserName(owner);
            record.setLocations({location});
            records << record;
        }
        // The two media files are archived too, each at a location of its own; the first has three backups.
        for (int i = 0; i < 2; ++i) {
            // An archive location lies in the same media_space_locations table as an online one.
            // What tells them apart is the link row, in archive_file_locations instead of
            // files_in_media_spaces.
            const int archiveLocation = newID();
            m_db.exec("INSERT INTO corvanel.media_space_locations (media_space_location_id, path) VALUES (?, ?)",
                      {archiveLocation, "archive"});
            m_db.exec("INSERT INTO corvanel.archive_file_locations (file_id, media_space_location_id) VALUES (?, ?)",
                      {demo.fileIDs[i], archiveLocation});
            demo.locationIDs << archiveLocation;
            Quarn::LocationData archived;
            archived.setFileID(demo.fileIDs[i]);
            archived.setMediaSpaceLocationID(archiveLocation);
            archived.setMediaSpaceName(spaces[i]);
            records[i].setArchiveLocations({archived});
        }
        demo.tapeBackupID = newID();
        m_db.exec("INSERT INTO corvanel.vaulk_backups (backup_id, tag) VALUES (?, ?)", {demo.tapeBackupID, "tape"});
        QList<Quarn::BackupLocationData> backups;
        // Type 1 is disk, 2 is tape, and 0 is a type that gets no row in the deletion tree. Tag
        // "b" stands before "a", so a list in record order differs from an alphabetical one.
        const QList<QPair<int, QString>> kinds{{1, "b"}, {1, "a"}, {2, "tape"}, {0, "odd"}};
        for (const auto& kind : kinds) {
            // With unknownBackupsOnly the "odd" backup alone remains: the clip then has a backup
            // location, but none of disk or tape type.
            if (unknownBackupsOnly && kind.first != 0)
                continue;
            Quarn::BackupLocationData backup;
            // The tape backup must carry the id of the row inserted above; the others get fresh
            // ids with no row behind them.
            backup.setID(kind.first == 2 ? demo.tapeBackupID : newID());
            backup.setBackupType(kind.first);
            backup.setFileID(demo.fileIDs[0]);
            backup.setTag(kind.second);
            backup.setPath(QStringLiteral("/backup/%1/f0.mov").arg(kind.second));
            backups << backup;
        }
        records[0].setBackupLocations(backups);

        Quarn::ClipData clip;
        clip.setClipID(demo.clipID);
        clip.assetData().setAssetID(demo.assetID);
        // The clip id makes the name unique, so a test can tell two clips apart by text when they
        // share a tree.
        clip.metadata().setClipName(QStringLiteral("demo clip %1").arg(demo.clipID));
        Quarn::VideoEssenceData video;
        video.setEssenceID(newID());
        // The first record goes to the video, the second to the audio and the third to the data
        // essence. Their locations and backups are filled in above, before the essences receive
        // them.
        video.setFileLocation(records[0]);
        Quarn::AudioEssenceData audio;
        audio.setEssenceID(newID());
        audio.setFileLocation(records[1]);
        clip.setVideoEssences({video});
        clip.setAudioEssences({audio});
        if (withDataFile) {
            Quarn::DataEssenceData data;
            data.setEssenceID(newID());
            data.setFileLocation(records[2]);
            clip.setDataEssences({data});
        }
        // Without a proxy the clip brings no proxy group into the deletion tree.
        if (withProxy)
            clip.setProxy(newID(), QStringLiteral("proxy.mp4"));
        clip.clearSetFields();
        demo.record = clip;
        demo.entry = AssetEntry(Quarn::Clip::clipForRecord(clip));
        return demo;
    }

    int rowsLeft(const DemoClip& demo)
    {
        // Zero means that everything counted here is gone. An untouched clip gives 1 clip + 1
        // asset + 2 files + 4 locations + 2 online links + 2 archive links = 12, or 15 with a data
        // file. The vaulk_backups row is not part of the sum; tapeBackupID is there to look it up.
        int rows = m_db.count("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?", {demo.clipID})
            + m_db.count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {demo.assetID});
        for (int fileID : demo.fileIDs)
            rows += m_db.count("SELECT COUNT(*) FROM corvanel.files WHERE file_id = ?", {fileID});
        for (int locationID : demo.locationIDs)
            rows += m_db.count("SELECT COUNT(*) FROM corvanel.media_space_locations WHERE media_space_location_id = ?",
                               {locationID})
                + m_db.count("SELECT COUNT(*) FROM corvanel.files_in_media_spaces WHERE media_space_location_id = ?",
                             {locationID})
                + m_db.count("SELECT COUNT(*) FROM corvanel.archive_file_locations WHERE media_space_location_id = ?",
                             {locationID});
        return rows;
    }

    void serve(const DemoClip& demo)
    {
        // A refresh reads the clip again.
        m_metadata.answer("GET", QStringLiteral("/clips/%1").arg(demo.clipID), demo.record.toJSON(),
                          Testing::StandInMetadataService::Body::QVariant);
        // Answers are registered by id, so a second clip in the same test needs a serve() call of
        // its own.
        for (int fileID : demo.fileIDs)
            m_metadata.answer("DELETE", QStringLiteral("/files/%1").arg(fileID), QVariantMap{});
        m_metadata.answer("DELETE", QStringLiteral("/clips/%1").arg(demo.clipID), QVariantMap{});
        m_metadata.answer("POST", QStringLiteral("/assets/%1/events").arg(demo.assetID),
                          QVariantMap{{"event_id", 1}, {"event_type", "deleted"}, {"asset_id", demo.assetID}});
    }

    QStringList requestsOf(const DemoClip& demo)
    {
        // Entries keep the order in which the service lists its requests, each as method, space
        // and target.
        QStringList seen;
        for (const Testing::StandInRequest& request : m_metadata.requests()) {
            const QString target = QString::fromLatin1(request.target);
            // The clip prefix has no end mark, so it matches with or without a query. A file
            // target must go on with a question mark, which keeps out a longer id that starts with
            // the same digits.
            const bool ours = target.startsWith(QStringLiteral("/clips/%1").arg(demo.clipID))
                || target.startsWith(QStringLiteral("/assets/%1/").arg(demo.assetID))
                || std::any_of(demo.fileIDs.cbegin(), demo.fileIDs.cend(),
                               [&](int id) { return target.startsWith(QStringLiteral("/files/%1?").arg(id)); });
            // Refreshes may read the clip again; only the changes count here.
            if (ours && request.method != "GET")
                seen << QString::fromLatin1(request.method) + QLatin1Char(' ') + target;
        }
        return seen;
    }

    QString eventComment(const DemoClip& demo)
    {
        // The first matching event decides. The result is null both without such a request and
        // when its body has no comment, so an empty result alone does not tell whether the event
        // was posted.
        for (const Testing::StandInRequest& request : m_metadata.requests())
            if (request.method == "POST" && request.path() == QStringLiteral("/assets/%1/events").arg(demo.assetID))
                return jsonToVariant(request.body).toMap().value("comment").toString();
        return QString();
    }

    // The "asset:deleted" payloads of the asset that reached the exchange, waiting up to the timeout.
    QVariantList deletedMessages(int assetID, int timeoutMs)
    {
        // Key and asset id are both compared, since the exchange can carry messages about other
        // assets. The first poll that finds something ends the search, so a duplicate arriving
        // later is not in the list.
        QVariantList found;
        QElapsedTimer clock;
        clock.start();
        do {
            for (const MessagesTest::ObservedMessage& message : m_observer->takeAll()) {
                const QVariantMap body = QJsonDocument::fromJson(message.body).toVariant().toMap();
                if (body.value("key").toString() == QLatin1String("asset:deleted")
                    && body.value("value").toMap().value("asset_id").toInt() == assetID)
                    found << body.value("value");
            }
            if (!found.isEmpty())
                return found;
            // qWait keeps the event loop running, so messages can still come in. The clock is read
            // after the wait: with a timeout of 120 the polls run at about 0, 50 and 100 ms, and
            // an empty list returns at about 150. A timeout of 0 still polls once.
            QTest::qWait(50);
        } while (clock.elapsed() < timeoutMs);
        return found;
    }

protected slots:
    void initTestCase()
    {
        // The base goes first because the next check reads its database. An early return leaves
        // the peers unset and ready() false, which is why a test must ask ready() before it uses
        // them.
        RowTest::FixtureTest::initTestCase();
        if (!m_db.isValid())
            return;
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        if (!broker.isValid())
            return;
        // Sleeps that go through this function take no time during the tests.
        m_previousSleep = Core::setSleepFunction([](int) {});
        m_metadataPlacement.emplace(Quarn::Service::Metadata, m_metadata.address(), m_metadata.port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QuarnAPI::setTimeout(10);
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        Quarn::AssetRegister::create();

        // The server starts first because its port goes into the settings; the proxy below is
        // given a host address but no port.
        QVERIFY(m_vaulk.start());
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), m_vaulk.port(),
                                       Settings::Level::Override);
        m_vaulkProxy = std::make_unique<Vaulk::Server>(QHostAddress(QHostAddress::LocalHost));
        // The proxy connects in the background; a call made before it has does not wait for it.
        m_vaulkProxy->connectToServer();
        // A failure here returns from initTestCase(), and Qt Test then skips the test functions,
        // so none runs with half of the peers.
        QTRY_VERIFY_WITH_TIMEOUT(m_vaulkProxy->isConnected(), 10000);

        m_messages = std::make_unique<SystemMessageHandler>(QStringLiteral("quarn_system_messages"));
        m_messages->setProviders({broker.host}, broker.port);
        m_messages->setCredentials(qMakePair(broker.user, broker.password));
        m_observer = std::make_unique<MessagesTest::ObserverQueue>();
        // The exchange name must match the one given to m_messages, or deletedMessages() would
        // find nothing. The returned text is empty on success and otherwise becomes the failure
        // message.
        const QString opened
            = m_observer->open(broker, QStringLiteral("quarn_system_messages"), MessagesTest::uniqueExchange(), false);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));

        AssetDelete::Peers peers;
        peers.vaulk = m_vaulkProxy.get();
        peers.messages = m_messages.get();
        // "News" is a managed space behind 10.0.0.1, "Sport" an AvidMXF space behind 10.0.0.2.
        peers.mediaSpaces = [] {
            QList<Quarn::MediaSpaceData> spaces;
            // Name, structure type and server address. Under storage kind 1 the tree labels
            // structure 2 "Managed" and structure 1 "AvidMXF". The order matters: a test changes
            // the first entry and relies on it being "News".
            const QList<std::tuple<const char*, int, const char*>> known{{"News", 2, "10.0.0.1"},
                                                                         {"Sport", 1, "10.0.0.2"}};
            for (const auto& [name, structure, address] : known) {
                Quarn::MediaSpaceData space;
                space.setName(QString::fromLatin1(name));
                space.setStorageKind(1);
                space.setStructureType(structure);
                Util::ServerInfo server;
                Util::NetworkInterface interface;
                interface.address = QHostAddress(QString::fromLatin1(address));
                server.interfaces << interface;
                space.credentials().corvanel.smbServers << server;
                spaces << space;
            }
            return spaces;
        };
        // The cluster knows the archive's disk RAID at 10.0.0.9 as "vaulk1"; the tape server's address
        // (10.0.0.7) is no cluster server's.
        peers.mountPointServers = [] {
            Util::ServerInfo server;
            server.serverName = QStringLiteral("vaulk1");
            Util::NetworkInterface interface;
            interface.address = QHostAddress(QStringLiteral("10.0.0.9"));
            server.interfaces << interface;
            return QList<Util::ServerInfo>{server};
        };
        m_vaulk.setBackupRaids({Vaulk::BackupRaid{QHostAddress("10.0.0.9"), "a", "Raid A"},
                                Vaulk::BackupRaid{QHostAddress("10.0.0.8"), "b", "Raid B"}});
        m_vaulk.setBackupTapeServers({Vaulk::BackupTapeServer{QHostAddress("10.0.0.7"), "tape"}});
        peers.mayDeleteAllFiles = [this] { return m_deleteAll; };
        peers.reportFailure = [this](const QString& text) { m_failures << text; };
        // Kept so that a test can set altered peers and put these back.
        m_peers = peers;
        AssetDelete::setPeers(peers);
    }

    void cleanupTestCase()
    {
        // The peers are emptied first: they hold plain pointers to the two objects destroyed next,
        // and their callbacks use this fixture. The proxy then goes before the server it is
        // connected to.
        AssetDelete::setPeers(AssetDelete::Peers());
        m_messages.reset();
        m_vaulkProxy.reset();
        m_vaulk.stop();
        // This method also runs after an initTestCase() that returned early, when no register was
        // created.
        if (Quarn::AssetRegister::instance())
            Quarn::AssetRegister::destroy();
        m_metadataPlacement.reset();
        if (m_previousSleep)
            Core::setSleepFunction(m_previousSleep);
        RowTest::FixtureTest::cleanupTestCase();
    }

    void init()
    {
        // The requests noted by m_metadata are not cleared between tests here, so requestsOf() has
        // to filter by the clip's own ids.
        RowTest::FixtureTest::init();
        if (!Testing::Peers::amqp().isValid())
            return;
        m_failures.clear();
        m_deleteAll = false;
    }
};

} // namespace ArchiveTest
