/*
 * Starts a StandInCluster in each test and drives it through the program's own clients: login and
 * service lookup, file serving, an archive restore, and a recording that has to turn into
 * searchable clips. Each test finds the cluster's ports in the settings file that
 * writeProgramSettings() writes, and returns early when there is no valid AMQP peer. The archive
 * test also puts a port and credentials into process-wide state, because its client is handed
 * neither. Waits run the event loop with a time limit, as the clients report through signals.
 */
#include "testing/cluster/StandInCluster.h"

#include "assets/user/CurrentUser.h"
#include "core/http/SyncHttp.h"
#include "core/settings/Settings.h"
#include "media/audio/AudioEncoding.h"
#include "records/json/JsonText.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "rpc/ingest/CaptureJob.h"
#include "rpc/session/AdminSession.h"
#include "search/client/SearchJSONClient.h"
#include "search/description/Description.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInChunkCutter.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

// The local stand-in cluster as scripts/run uses it: the settings it writes point a session at its admin
// server, the demo user logs in, and the admin service hands out the RabbitMQ peer it runs beside.
class StandInClusterTest : public QObject
{
    Q_OBJECT

private slots:
    void demoUserLogsInWhereTheSettingsPoint()
    {
        const Testing::PeerAddress amqp = Testing::Peers::amqp();
        if (!amqp.isValid())
            return;
        Testing::StandInCluster cluster;
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        // A missing or unreadable value becomes 0, which the next check catches.
        const quint16 rpcPort = quint16(settings.value(QStringLiteral("admin-qrpc-port")).toUInt());
        QVERIFY(rpcPort > 0);
        const Services::ServiceLocation admin
            = Services::ServiceLocations::parse(settings.value(QStringLiteral("admin-host")).toString());
        QCOMPARE(admin.address, QHostAddress(QHostAddress::LocalHost));
        QVERIFY(
            !Services::ServiceLocations::parse(settings.value(QStringLiteral("metadata-host")).toString()).isNull());
        // Kept in an optional so that it can be ended by the reset() below, once the broker's
        // details have been read, rather than at the end of the test.
        std::optional<Testing::ServicePlacement> placedAdmin;
        placedAdmin.emplace(Quarn::Service::Admin, admin);

        Admin::Server session(QHostAddress(QHostAddress::LocalHost), rpcPort);
        // The spy is attached before control goes back to the event loop; wait() then runs that
        // loop until the signal comes or 15 seconds have passed.
        QSignalSpy up(&session, &ManagedServer::connectionChanged);
        QVERIFY(up.wait(15000));
        QCOMPARE(session.login(cluster.demoUser(), cluster.demoPassword(), Quarn::AppRizive),
                 Admin::Server::LoginResult::LoggedIn);
        // The demo's camera cards and File Ingest mode are the devices right's, recording the ingest right's.
        QVERIFY(session.userHasFeature(Quarn::Features(Quarn::FeatureDevices | Quarn::FeatureIngest)));

        // This client is handed credentials but no address, and is used while placedAdmin is still
        // held.
        Admin::JSONClient client(cluster.demoUser(), cluster.demoPassword());
        const ServiceDetails broker = client.serviceDetails(Quarn::Service::Amqp);
        // Port and user have to be those of the peer found at the start, which shows that the
        // cluster hands out this broker and not some other one.
        QCOMPARE(broker.port(), amqp.port);
        QCOMPARE(broker.userName(), amqp.user);
        placedAdmin.reset();

        // Discovery finds the admin server on this machine.
        const QStringList agent = cluster.consulAgent().split(QLatin1Char(':'));
        // The agent's address is one text of host and port: "host:8500" splits into "host" at 0
        // and "8500" at 1.
        SyncHttp consul(agent.at(0), SyncHttp::Scheme::Http, agent.at(1).toInt());
        QByteArray health;
        QVERIFY(consul.syncGet(QStringLiteral("/v1/health/service/admin"), health));
        // Consul answers a query for an unknown service with an empty list and a success status,
        // so the body has to be searched too. The quotes make the needle match a whole JSON
        // string.
        QVERIFY2(health.contains("\"127.0.0.1\""), health.constData());
    }

    // The files service of the demo library is announced by discovery and serves ranges of the proxies.
    void filesServiceIsAnnounced()
    {
        if (!Testing::Peers::amqp().isValid())
            return;
        // Declared before the cluster, so the folder is deleted only after the cluster that serves
        // it has been destroyed.
        QTemporaryDir library;
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("proxy/proxy-01")));
        QFile proxy(library.filePath(QStringLiteral("proxy/proxy-01/demo-clip-01.mp4")));
        QVERIFY(proxy.open(QIODevice::WriteOnly));
        proxy.write(QByteArray(5000, 'p'));
        // Closing flushes what QFile still buffers, so the file has its full 5000 bytes on disk
        // before it is asked for.
        proxy.close();
        Testing::StandInCluster cluster;
        // The folder is handed over before start(), so that it is known when the services come up.
        cluster.setFilesFolder(library.path());
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        QVERIFY(cluster.filesPort() > 0);

        const QStringList agent = cluster.consulAgent().split(QLatin1Char(':'));
        SyncHttp consul(agent.at(0), SyncHttp::Scheme::Http, agent.at(1).toInt());
        QByteArray health;
        QVERIFY(consul.syncGet(QStringLiteral("/v1/health/service/files_http"), health));
        // Looking for the port ties the entry to this cluster: with port 41000 the body must
        // contain "Port":41000.
        QVERIFY2(health.contains("\"Port\":" + QByteArray::number(cluster.filesPort())), health.constData());

        SyncHttp files(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, cluster.filesPort());
        QByteArray body;
        // The request path is the file's path below the files folder, so the layout made above is
        // also the layout of the URLs.
        QVERIFY(files.syncGet(QStringLiteral("/proxy/proxy-01/demo-clip-01.mp4"), body));
        QCOMPARE(body.size(), 5000);

        // Players ask the admin server for the files server before streaming.
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        // Unlike the first test, this one does not log in before it asks for the file server.
        Admin::Server session(QHostAddress(QHostAddress::LocalHost),
                              quint16(settings.value(QStringLiteral("admin-qrpc-port")).toUInt()));
        QSignalSpy up(&session, &ManagedServer::connectionChanged);
        QVERIFY(up.wait(15000));
        const ServiceDetails filesServer = session.getFileServerDetails();
        QCOMPARE(filesServer.address(), QHostAddress(QHostAddress::LocalHost));
        // The same port was found through discovery above, so both ways of finding the files
        // service have to agree.
        QCOMPARE(filesServer.port(), cluster.filesPort());
    }

    // The archive server answers on the admin server's port: it lists the demo job, and started it
    // brings the demo clip back whole into the restore space's folder.
    void archiveServedOnAdminPort()
    {
        if (!Testing::Peers::amqp().isValid())
            return;
        // The first folder holds the source material; the second is given to start() and receives
        // the restored file.
        QTemporaryDir library;
        QTemporaryDir folder;
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("files")));
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("media")));
        const QString clip = library.filePath(QStringLiteral("media/demo-clip-01.mov"));
        QString error;
        // One second of generated video is enough, since the test compares bytes and not pictures.
        // The clip lies in media, beside the files folder that the cluster is given.
        QVERIFY2(
            Testing::FfmpegFixtures::make(clip, Testing::FfmpegFixtures::videoInput() + QStringList{"-t", "1"}, &error),
            qPrintable(error));
        Testing::StandInCluster cluster;
        cluster.setFilesFolder(library.filePath(QStringLiteral("files")));
        QVERIFY2(cluster.start(folder.path()), qPrintable(cluster.errorText()));
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        // The archive client below is constructed with an address and no port, so the port is put
        // into the process-wide settings before it exists.
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"),
                                       settings.value(QStringLiteral("admin-qrpc-port")), Settings::Level::Override);
        Assets::CurrentUser::setCredentials(cluster.demoUser(), cluster.demoPassword());

        Vaulk::Server vaulk(QHostAddress(QHostAddress::LocalHost));
        vaulk.connectToServer();
        // connectToServer() does not wait for the connection, so this polls, with events being
        // handled, for up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(vaulk.isConnected(), 15000);
        QVERIFY(vaulk.enabled());
        const QList<Vaulk::RestoreJob> jobs = vaulk.getRestoreJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().name, QStringLiteral("Demo restore"));
        QCOMPARE(jobs.first().items.size(), 1);
        // Attached before the job is started, so that even a very quick restore is recorded.
        QSignalSpy completed(&vaulk, &Vaulk::Server::restoreCompleted);
        // The job goes back just as it was listed, and is started only after the server has
        // accepted it.
        QVERIFY(vaulk.updateRestoreJob(jobs.first()));
        QVERIFY(vaulk.startRestoreJob(jobs.first()));
        QVERIFY(completed.wait(15000));
        QCOMPARE(completed.first().at(1).toBool(), false);
        // Reads the file through the hash and returns an empty array when it cannot be opened or
        // read, which no real SHA-256 result is.
        const auto sha = [](const QString& path) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
        };
        const QByteArray restored = sha(folder.filePath(QStringLiteral("restore/Content/restored/demo-clip-01.mov")));
        // Two unreadable files would both give an empty array and compare equal, so the restored
        // file is checked on its own first.
        QVERIFY(!restored.isEmpty());
        QCOMPARE(restored, sha(clip));
        // The override is emptied again so that later code in this process does not get the port
        // of a cluster that ends with this test.
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), QVariant(), Settings::Level::Override);
    }

    // A recording on the cluster's ingest server, chunked once and stopped: each of its two files is a
    // clip of the media space it was recorded into, found by a search of that space (what the browser
    // shows of it) with the name, scene and project the job gave, one capture in chunk order, and
    // served by the metadata service with the span the recording reported.
    void recordedFilesAreClipsOfTheirSpace()
    {
        if (!Testing::Peers::amqp().isValid())
            return;
        QString error;
        // Asked for before the cluster starts, so that a clip that cannot be prepared fails here
        // with its own error text and not later as a recording that timed out.
        QVERIFY2(!Testing::StandInChunkCutter::preparedClip(&error).isEmpty(), qPrintable(error));
        QTemporaryDir library;
        QTemporaryDir folder;
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("files")));
        Testing::StandInCluster cluster;
        cluster.setFilesFolder(library.filePath(QStringLiteral("files")));
        QVERIFY2(cluster.start(folder.path()), qPrintable(cluster.errorText()));
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        // Looks up one service by its settings key; the callers below use only the port of the
        // result and supply the local address themselves.
        const auto location = [&](const char* key) {
            return Services::ServiceLocations::parse(settings.value(QLatin1String(key)).toString());
        };

        SyncHttp jobs(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, location("ingest-host").port);
        // The test database keeps the clips of earlier runs: this run's have a name of their own.
        const QString clipName = QStringLiteral("Studio2_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        // These three values are what the finished clips are checked for at the end: the name in
        // the search, scene and project in the metadata records.
        const QVariantMap output{{QStringLiteral("clipname"), clipName},
                                 {QStringLiteral("scene"), QStringLiteral("Studio2")},
                                 {QStringLiteral("project"), QStringLiteral("Evening news")}};
        // The job nests channels, sources and outputs. With one of each, a single recording runs,
        // so more than one file can come only from the chunk.
        const QVariantMap job{{QStringLiteral("channels"),
                               QVariantList{QVariantMap{
                                   {QStringLiteral("channel_id"), 1},
                                   {QStringLiteral("sources"),
                                    QVariantList{QVariantMap{{QStringLiteral("outputs"), QVariantList{output}}}}}}}}};
        QByteArray reply;
        QVERIFY2(jobs.syncPost(QStringLiteral("/ingest/jobs"), variantToJson(job), reply,
                               QStringLiteral("application/json")),
                 qPrintable(jobs.errorText()));
        // The reply is a JSON text holding just the job's id. Anything that does not parse as a
        // UUID gives a null one, which the next check refuses.
        const QUuid id(jsonToVariant(reply).toString());
        QVERIFY(!id.isNull());
        // The job is the logged-in user's: the program finds its recording by that name.
        QVERIFY(jobs.syncGet(QStringLiteral("/ingest/jobs/%1").arg(id.toString(QUuid::WithoutBraces)), reply));
        QCOMPARE(jsonToVariant(reply).toMap().value(QStringLiteral("user")).toString(), cluster.demoUser());

        // The job is created, started and chunked over HTTP, while its signals, clock and stop go
        // through this second connection on another port.
        iingest::CaptureJob capture;
        capture.connectToServer(QStringLiteral("127.0.0.1"),
                                quint16(settings.value(QStringLiteral("ingest-qrpc-port")).toUInt()));
        QTRY_COMPARE_WITH_TIMEOUT(capture.socketState(), QAbstractSocket::ConnectedState, 10000);
        // Linked after the connection is up and before the job starts, so that the signals of this
        // job's recording can arrive here.
        capture.linkToModule(id);
        // Both spies exist before the start request, as a signal sent earlier than its spy would
        // be lost.
        QSignalSpy started(&capture, &iingest::CaptureJob::recordingStarted);
        QSignalSpy finalized(&capture, &iingest::CaptureJob::recordingFinalized);
        QVERIFY(
            jobs.syncPut(QStringLiteral("/ingest/jobs/%1/start").arg(id.toString(QUuid::WithoutBraces)), {}, reply));
        QVERIFY(started.wait(10000));
        const Media::Timecode in = started.first().at(1).value<Media::Timecode>();
        QVERIFY(in.isValid());
        // The chunk a second in; the stop once the clock is past it.
        const Media::Timecode chunk = in.addFrames(25);
        // The cut lies 25 frames after the start, one second at 25 frames a second: from
        // 10:00:00:00 it is 10:00:01:00. The text includes the rate, without which a frame number
        // cannot be placed in time.
        QVERIFY(jobs.syncPut(
            QStringLiteral("/ingest/jobs/%1/chunk").arg(id.toString(QUuid::WithoutBraces)),
            variantToJson(QVariantMap{{QStringLiteral("at"), chunk.toString(Media::Timecode::FormatWithRate)}}), reply,
            QStringLiteral("application/json")));
        // The margin puts the stop clearly behind the cut, so that the second file has frames of
        // its own: with the cut at frame 1025, the stop waits for frame 1031 or later.
        QTRY_VERIFY_WITH_TIMEOUT(capture.getCurrentTime().toFrameCount() > chunk.toFrameCount() + 5, 10000);
        capture.stop();
        // One signal is expected for each file: the one closed by the cut and the one closed by
        // the stop.
        QTRY_COMPARE_WITH_TIMEOUT(finalized.size(), 2, 10000);
        // The end reported last is taken as the end of the whole recording.
        const Media::Timecode out = finalized.last().at(1).value<Media::Timecode>();

        Search::JSONClient search(QHostAddress(QHostAddress::LocalHost),
                                  qMakePair(cluster.demoUser(), cluster.demoPassword()));
        search.setExplicitPort(location("search-host").port);
        search.setScheme(Util::JSONClient::Scheme::Http);
        search.setGatewayMode(true);
        // The space is built by hand instead of being fetched. Its number, GUID and name say which
        // space is meant; the other fields get neutral values.
        const Quarn::MediaSpaceData space(1, QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a001}")),
                                          QStringLiteral("Local media"), 0, 0, QString(), QDateTime(), QDateTime(),
                                          false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false,
                                          QStringList(), QStringList(), false, false, false);
        // Starts as true, so that a call that returns without setting it counts as failed.
        bool failed = true;
        // Searching takes two steps: this call gives a cache id and a total, and the results
        // themselves are then fetched as a range of that cache.
        const Search::ResultPage found = search.createCachedSearch(Search::Description(space), &failed);
        QVERIFY(!failed);
        Search::RangeRequest range;
        range.cacheId = found.cacheId;
        // Asking for the total brings the whole result in one page, so this run's clips cannot be
        // left on a later one.
        range.count = found.total;
        const Search::ResultPage page = search.getCachedRange(range, &failed);
        QVERIFY(!failed);
        QList<Search::ResultWithData> hits;
        // The space also holds clips of earlier runs, so only those with this run's name are kept.
        for (const Search::ResultWithData& hit : page.results) {
            if (hit.clip.metadata().clipName() == clipName)
                hits.append(hit);
        }
        // One cut divides the recording into two clips. The index-based checks at the end rely on
        // this number.
        QCOMPARE(hits.size(), 2);

        SyncHttp metadata(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, location("metadata-host").port);
        QList<QPair<Media::Timecode, Media::Timecode>> spans;
        // A set keeps equal ids once, so two clips of the same capture leave a single entry.
        QSet<int> captures;
        for (const Search::ResultWithData& hit : qAsConst(hits)) {
            QVERIFY(metadata.syncGet(QStringLiteral("/clips/%1").arg(hit.clip.clipID()), reply));
            Quarn::ClipData record;
            // Served as the program asks for it: a streamed variant.
            QDataStream stream(reply);
            QVariant served;
            stream >> served;
            // Despite its name, fromJSON() is given the variant read from the stream, not JSON
            // text.
            QVERIFY(record.fromJSON(served));
            QCOMPARE(record.metadata().scene(), QStringLiteral("Studio2"));
            QCOMPARE(record.capture().project(), QStringLiteral("Evening news"));
            captures.insert(record.capture().captureID());
            // value(0) of an empty list gives a default object where at(0) would abort, so a clip
            // without video shows up in the timecode comparisons below.
            const Quarn::VideoEssenceData video = record.videoEssences().value(0);
            spans.append({video.timecodeStart(), video.timecodeEnd()});
            // The location's path is relative to the media folder inside the folder that start()
            // was given.
            const QString path = video.fileLocation().locations().value(0).userPath();
            QVERIFY2(QFileInfo::exists(folder.filePath(QStringLiteral("media/") + path)), qPrintable(path));
            // The program looks the sound's name up in its encoding catalogue.
            QVERIFY(!record.audioEssences().isEmpty());
            // Over an empty list this loop would check nothing, which is why the list is checked
            // first.
            for (const Quarn::AudioEssenceData& audio : record.audioEssences())
                QCOMPARE(audio.encoding().internalName(), Media::AudioEncoding::pcm16le().internalName());
        }
        QCOMPARE(captures.size(), 1);
        // The order in which the search returns the clips is not relied on; sorting by start frame
        // puts the part before the cut first.
        std::sort(spans.begin(), spans.end(),
                  [](const auto& a, const auto& b) { return a.first.toFrameCount() < b.first.toFrameCount(); });
        // Each clip ends on its last frame: the one before the chunk's cut, or before the stop.
        QCOMPARE(spans.at(0).first, in);
        // Ends are inclusive. With a start at frame 1000 and the cut at 1025, the first clip
        // covers 1000 to 1024 and the second begins at 1025, so no frame is missing or held twice.
        QCOMPARE(spans.at(0).second, chunk.addFrames(-1));
        QCOMPARE(spans.at(1).first, chunk);
        // The reported end is the frame after the last one recorded: an end of 1040 gives a clip
        // that ends on 1039.
        QCOMPARE(spans.at(1).second, out.addFrames(-1));
    }
};

RIZIVE_TEST(StandInClusterTest)
#include "StandInClusterTest.moc"
