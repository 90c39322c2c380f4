#include "testing/cluster/StandInCluster.h"

#include "core/files/DiskInfo.h"
#include "database/settings/SettingData.h"
#include "media/encoding/Encoding.h"
#include "media/format/FrameFormat.h"
#include "media/picture/Geometry.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/base/ResourceLocation.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/mediaspace/MountPoint.h"
#include "records/storage/StorageKinds.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/cluster/DemoArchive.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/cluster/DemoProjectRecords.h"
#include "testing/cluster/DemoRowsConnection.h"
#include "testing/cluster/DemoSchedule.h"
#include "testing/cluster/DemoUser.h"
#include "testing/cluster/IngestedClips.h"
#include "testing/cluster/RecordedClips.h"
#include "testing/cluster/StoredClipMetadata.h"
#include "testing/cluster/StoredClips.h"
#include "testing/cluster/StoredCustomValues.h"
#include "testing/devicecontrol/StandInDeviceControl.h"
#include "testing/discovery/StandInConsul.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/ingest/StandInPreviewStreamer.h"
#include "testing/services/StandInAssetStore.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInFilesService.h"
#include "testing/services/StandInInterchange.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/services/StandInProjectStore.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <algorithm>
#include <functional>

namespace Testing {

namespace {

// The cluster's own identity, the same on every start so that the program's stored server group fits.
const QUuid standInMachineId(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-000000000001}"));

// Where the program looks for a broker that discovery names: the port never comes from discovery.
constexpr int programAmqpPort = 5672;

StandInConsul::Registration localRegistration(const QString& service, int port)
{
    StandInConsul::Registration registration;
    registration.service = service;
    registration.serviceId = service + QStringLiteral("-local");
    registration.serviceAddress = QStringLiteral("127.0.0.1");
    registration.nodeName = QStringLiteral("standin");
    registration.nodeAddress = QStringLiteral("127.0.0.1");
    registration.port = port;
    registration.meta.insert(QStringLiteral("machine_id"), standInMachineId.toString(QUuid::WithoutBraces));
    return registration;
}

// The demo ingest server's four SDI inputs, fed by router outputs 1 to 4. Each has a signal, the live test
// pattern's 1080i25 pictures, as a server reports an input that has one.
QList<Ingest::Source> demoIngestSources()
{
    QList<Ingest::Source> sources;
    for (int number = 1; number <= 4; ++number) {
        Ingest::Source source(QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000b00%1}").arg(number)),
                              QStringLiteral("SDI"), QStringLiteral("Input %1").arg(number), number);
        source.setRouterOutput(number);
        source.setFormat(Media::FrameFormat::standardFormat(2));
        sources.append(source);
    }
    return sources;
}

// The formats it records them in and transcodes files to: each makes pictures of its own size at 25 fps,
// as a server's transcoding presets do, so that a file of any size can be ingested to them (a format
// that follows its source's size would take only sources of its own encoding).
QList<Ingest::OutputFormat> demoIngestFormats()
{
    struct DemoFormat
    {
        QString name;
        Wrapper wrapper;
        Media::Encoding encoding;
    };
    Media::Encoding prores = Media::Encoding::proresVanilla();
    prores.setGeometry(Media::Geometry(1920, 1080));
    Media::Encoding proxy = Media::Encoding::h264();
    proxy.setGeometry(Media::Geometry(960, 540));
    const QList<DemoFormat> demo{
        {QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a, Media::Encoding::xdcamHd422Cbr1080i()},
        {QStringLiteral("ProRes 422"), Wrapper::QuickTime, prores},
        {QStringLiteral("H.264 Proxy"), Wrapper::MP4, proxy}};
    QList<Ingest::OutputFormat> formats;
    for (const DemoFormat& each : demo) {
        Ingest::OutputFormat format;
        format.setName(each.name);
        format.setIdentifier(each.name.toLower().remove(QLatin1Char(' ')));
        format.setDisplayName(each.name);
        format.setWrapper(each.wrapper);
        format.setVideoEncoding(each.encoding);
        format.setFrameRate(Media::FrameRate(25, 1, false));
        formats.append(format);
    }
    return formats;
}

// The demo format of that display name; an empty one when there is none.
Ingest::OutputFormat demoIngestFormat(const QString& displayName)
{
    for (const Ingest::OutputFormat& format : demoIngestFormats()) {
        if (format.displayName() == displayName)
            return format;
    }
    return Ingest::OutputFormat();
}

// What a registered file holds: a recording's, or what a file ingest made of a card's file in a codec of
// the demo's formats (named in its output).
RecordedClips::FileEssence fileEssence(const QVariantMap& output)
{
    RecordedClips::FileEssence essence;
    const QString codec = output.value(QStringLiteral("delivered_codec")).toString();
    if (codec.isEmpty())
        return essence;
    const Media::Encoding encoding = demoIngestFormat(codec).videoEncoding();
    essence.videoCodec = encoding.internalName();
    essence.fourCC = encoding.fourCC().toString();
    essence.encodingId = encoding.id();
    essence.width = encoding.frameSize().width();
    essence.height = encoding.frameSize().height();
    essence.channels = output.value(QStringLiteral("delivered_channels")).toInt();
    return essence;
}

// The demo ingest server: its sources and formats, and which formats suit which source.
void setUpDemoIngest(StandInIngestServer& ingest)
{
    const QList<Ingest::Source> sources = demoIngestSources();
    const QList<Ingest::OutputFormat> formats = demoIngestFormats();
    ingest.setId(StandInAdminServer::demoIngestServerId());
    ingest.setSources(sources);
    ingest.setOutputFormats(formats);
    ingest.setSuitableFormatsForFrameFormats(formats);
    for (const Ingest::Source& source : sources)
        ingest.setSuitableFormats(source.uuid(), formats);
}

// The demo router in front of the demo ingest server: router output n feeds SDI input n, and eight named
// router inputs can be routed there; the demo user may use all four inputs on both demo channels.
void setUpDemoRouter(StandInDeviceControl& router, StandInIngestServer& ingest, StandInAdminServer& admin)
{
    QList<iadmin::Source> userInputs;
    for (int number = 1; number <= 4; ++number)
        userInputs.append({StandInAdminServer::demoIngestServerId(), QStringLiteral("SDI"), number,
                           QStringLiteral("SDI %1").arg(number)});
    ingest.setRouterId(router.router());
    ingest.setAcquireAnswer(true);
    QList<QPair<int, QString>> inputs;
    for (int id = 1; id <= 8; ++id)
        inputs.append({id, id <= 4 ? QStringLiteral("CAM %1").arg(id) : QStringLiteral("VT %1").arg(id - 4)});
    router.setInputs(inputs);
    for (int number = 1; number <= 4; ++number)
        router.route(number, number);
    ServiceDetails details;
    details.setAddress(router.address());
    admin.setServerDetails(StandInAdminServer::ServerKind::DeviceControl, {details});
    for (int channel : {1, 2})
        admin.setUserInputs(channel, userInputs);
}

// The settings of the program's folder as the demo user's settings in the database as well: once logged
// in, the program reads and writes its settings there. Passwords stay in the workstation's file only.
bool copyProgramSettingsToDatabase(const QSettings& settings, const QString& user, QString* failure)
{
    DemoRowsConnection db(StandInSearchService::databaseFromEnvironment());
    const int userId = db.findOrInsert(QStringLiteral("SELECT user_id FROM settings.users WHERE user = ?"), {user},
                                       QStringLiteral("INSERT INTO settings.users (user) VALUES (?)"), {user});
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key.contains(QLatin1String("password"), Qt::CaseInsensitive))
            continue;
        const int keyId
            = db.findOrInsert(QStringLiteral("SELECT key_id FROM settings.settings_keys WHERE keystring = ?"), {key},
                              QStringLiteral("INSERT INTO settings.settings_keys (keystring) VALUES (?)"), {key});
        db.run(QStringLiteral("INSERT INTO settings.settings_values (user_id, key_id, setting_value) VALUES (?, ?, ?) "
                              "ON DUPLICATE KEY UPDATE setting_value = VALUES(setting_value)"),
               {userId, keyId, variantToSettingData(key, settings.value(key))});
    }
    if (db.error.isEmpty())
        return true;
    if (failure)
        *failure = db.error;
    return false;
}

} // namespace

class StandInCluster::StandInClusterPrivate
{
public:
    StandInAdminServer admin;
    StandInMetadataService metadata;
    StandInCustomMetadata customMetadata{metadata};
    // Edits of assets, stored where the search service reads them.
    StandInAssetStore assets{metadata, StandInSearchService::databaseFromEnvironment()};
    StandInLogStore logStore{metadata};
    // Records the AAF import makes, and the parse of the demo AAF file.
    StandInProjectStore projectStore{metadata};
    // Drag-out: the interchange routes that answer a request with a file's bytes.
    StandInInterchange interchange{metadata};
    std::unique_ptr<SystemMessageHandler> templatePoster;
    StandInConsul consul;
    // The live test pattern of every ingest source; it outlives the ingest server that uses it.
    StandInPreviewStreamer streamer;
    StandInIngestServer ingest;
    StandInDeviceControl router{QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-0000000e0001}")), 16};
    // Served on the admin server's RPC port, where the program looks for it.
    StandInVaulkServer vaulk;
    std::unique_ptr<StandInSearchService> search;
    // Its port while it is dead.
    quint16 searchPort = 0;
    QString filesFolder;
    std::unique_ptr<StandInFilesService> files;
    DemoLibrary::Rows demoRows;
    QString error;

    // What a recorded file becomes (its rows, its record on the metadata service, the clip:added message);
    // the ingest server calls it, and so does a snapshot brought back.
    std::function<void(const StandInIngestServer::RecordedFile&)> registerRecording;
    // The media space recordings go to, and its row.
    Quarn::MediaSpaceData recordingSpace;
    int recordingSpaceRow = -1;
    // The recordings registered so far with the ids of their clips, for the snapshot. The ingest server
    // adds to them on its threads.
    mutable QMutex recordedLock;
    QList<ClusterSnapshot::Recording> recorded;

    // The media space restores go to; invalid without a cluster folder.
    Quarn::MediaSpaceData restoreSpace;

    // What a restored clip's file becomes, as the archive server registers it: a place of the clip's file
    // in the restore space, which a search of the space finds and the clip's record names, and the
    // program hears that the clip came back. Empty, else why not. On the restore's thread.
    QString registerRestoredFile(const StandInVaulkServer::RestoredFile& file)
    {
        if (restoreSpace.uuid().isNull() || file.mediaSpace != restoreSpace.name())
            return QStringLiteral("the media space \"%1\" has no rows").arg(file.mediaSpace);
        // The demo archives clips only.
        if (file.kind != StandInVaulkServer::ItemKind::Clip)
            return QStringLiteral("only clips are registered once restored");
        QString error;
        bool placed = false;
        if (!DemoArchive::placeRestoredClip(StandInSearchService::databaseFromEnvironment(), restoreSpace, file.id,
                                            file.relativePath, &placed, &error))
            return QStringLiteral("not registered in %1: %2").arg(restoreSpace.name(), error);
        // A clip the database does not hold is no clip the program can be told of.
        if (!placed)
            return QString();
        serveRestoredPlaces();
        if (templatePoster)
            templatePoster->postMessage(SystemMessage(QStringLiteral("clips:restored:list"), QVariantList{file.id}));
        return QString();
    }

    // The clip records served name the places the restore space's rows give their files, and deletions find
    // the space's files in its folder.
    void serveRestoredPlaces()
    {
        if (restoreSpace.uuid().isNull())
            return;
        int spaceRow = -1;
        QString error;
        const QList<DemoArchive::RestoredPlace> places = DemoArchive::restoredPlaces(
            StandInSearchService::databaseFromEnvironment(), restoreSpace, &spaceRow, &error);
        if (!error.isEmpty()) {
            qWarning().noquote() << "StandInCluster: the restored clips' places cannot be read:" << error;
            return;
        }
        if (spaceRow > 0)
            metadata.setMediaSpaceFolder(spaceRow, restoreSpace.localPath());
        QSet<int> assets;
        for (const DemoArchive::RestoredPlace& place : places)
            assets.insert(place.assetId);
        for (const int asset : qAsConst(assets)) {
            metadata.editServedClips(asset, [&](QVariantMap& record) {
                Quarn::ClipData clip;
                clip.fromJSON(record);
                if (DemoArchive::addRestoredPlaces(clip, places, restoreSpace))
                    record = clip.toJSON().toMap();
            });
        }
    }

    // A file a file-ingest job made in its output's codec becomes a clip of the recordings' space, named
    // by the output, as a recording does.
    void registerDelivered(const QVariantMap& job, const QVariantMap& output, const QVariantMap& made,
                           const QString& mediaFolder)
    {
        const Media::FrameRate rate(25, 1, false);
        StandInIngestServer::RecordedFile file;
        file.job = QUuid(job.value(QStringLiteral("job_id")).toString());
        file.number = 1;
        file.path = QDir(mediaFolder).filePath(made.value(QStringLiteral("path")).toString());
        file.start = Media::Timecode::fromString(job.value(QStringLiteral("requested_start_timecode")).toString(),
                                                 Media::Timecode::FormatWithRate);
        if (file.start.isNull() || file.start.frameRate() != rate)
            file.start = Media::Timecode(0, 0, 0, 0, rate);
        file.end = file.start.addFrames(made.value(QStringLiteral("frames")).toLongLong());
        file.startedAt = QDateTime::currentDateTimeUtc();
        file.output = output;
        // What the file holds goes with it, into a snapshot too.
        file.output.insert(QStringLiteral("delivered_codec"), made.value(QStringLiteral("codec")));
        file.output.insert(QStringLiteral("delivered_channels"), made.value(QStringLiteral("channels")));
        registerRecording(file);
        keepRecording(file);
    }

    // Notes the ids that a registered recording's rows got (found by its file's place in the space);
    // false when it has none, as a file whose rows were refused.
    bool keepRecording(const StandInIngestServer::RecordedFile& file)
    {
        DemoRowsConnection db(StandInSearchService::databaseFromEnvironment());
        const QString path = QDir(recordingSpace.localPath()).relativeFilePath(QFileInfo(file.path).absoluteFilePath());
        ClusterSnapshot::Recording recording;
        recording.file = file;
        recording.fileId = db.run(QStringLiteral("SELECT fm.file_id FROM corvanel.files_in_media_spaces fm "
                                                 "JOIN corvanel.media_space_locations ml "
                                                 "ON ml.media_space_location_id = fm.media_space_location_id "
                                                 "WHERE ml.media_space_id = ? AND ml.path = ? "
                                                 "ORDER BY fm.file_id DESC LIMIT 1"),
                                  {recordingSpaceRow, path});
        recording.clipId = db.run(QStringLiteral("SELECT clip_id FROM corvanel.link_files_assets WHERE file_id = ?"),
                                  {recording.fileId});
        recording.assetId = db.run(QStringLiteral("SELECT asset_id FROM corvanel.link_files_assets WHERE file_id = ?"),
                                   {recording.fileId});
        if (recording.clipId <= 0 || recording.assetId <= 0)
            return false;
        QMutexLocker locker(&recordedLock);
        recorded.append(recording);
        return true;
    }
};

StandInCluster::StandInCluster()
    : d(new StandInClusterPrivate)
{}

StandInCluster::~StandInCluster()
{
    // The streamer asks the ingest server for the time, and the server goes first.
    d->streamer.kill();
}

bool StandInCluster::start(const QString& folder)
{
    if (!d->admin.start()) {
        d->error = QStringLiteral("the stand-in admin server cannot listen");
        return false;
    }
    // The cluster is found by discovery (its Consul agent names the admin server), and its admin server
    // says so: in manual network mode a login stores its address for the next start, which then asks a
    // daemon and the admin service for every service's place (a road this cluster does not serve).
    d->admin.setNetworkMode(QStringLiteral("automatic"));
    const QString amqpHost = qEnvironmentVariable("RIZIVE_TEST_AMQP_HOST");
    if (amqpHost.isEmpty()) {
        d->error = QStringLiteral("no RabbitMQ server: RIZIVE_TEST_AMQP_HOST is not set (testing/peers/start-all)");
        return false;
    }
    d->admin.setServiceDetails(QStringLiteral("amqp"),
                               {{QStringLiteral("address"), amqpHost},
                                {QStringLiteral("port"), qEnvironmentVariableIntValue("RIZIVE_TEST_AMQP_PORT")},
                                {QStringLiteral("username"), qEnvironmentVariable("RIZIVE_TEST_AMQP_USER")},
                                {QStringLiteral("password"), qEnvironmentVariable("RIZIVE_TEST_AMQP_PASSWORD")}});
    d->admin.setServiceDetails(QStringLiteral("mysqld"),
                               {{QStringLiteral("address"), qEnvironmentVariable("RIZIVE_TEST_MYSQL_HOST")},
                                {QStringLiteral("port"), qEnvironmentVariableIntValue("RIZIVE_TEST_MYSQL_PORT")},
                                {QStringLiteral("username"), qEnvironmentVariable("RIZIVE_TEST_MYSQL_USER")},
                                {QStringLiteral("password"), qEnvironmentVariable("RIZIVE_TEST_MYSQL_PASSWORD")}});
    // The admin server names the same database server to the program's start-up.
    ServiceDetails database;
    database.setAddress(QHostAddress(qEnvironmentVariable("RIZIVE_TEST_MYSQL_HOST")));
    database.setPort(quint16(qEnvironmentVariableIntValue("RIZIVE_TEST_MYSQL_PORT")));
    database.setUserName(qEnvironmentVariable("RIZIVE_TEST_MYSQL_USER"));
    database.setPassword(qEnvironmentVariable("RIZIVE_TEST_MYSQL_PASSWORD"));
    d->admin.setServerDetails(StandInAdminServer::ServerKind::Database, {database});
    // The cluster runs no scan or automation server: the admin server says so, as a real one without
    // them does, instead of refusing the question.
    d->admin.setServerDetails(StandInAdminServer::ServerKind::Scan, {ServiceDetails()});
    d->admin.setServerDetails(StandInAdminServer::ServerKind::Automation, {ServiceDetails()});
    // One ingest server with its job service; the admin server's two demo channels record on it. Its
    // sources show the live test pattern (frame number burnt in, a tone), and its clock runs from
    // 10:00:00:00, so that recordings start, chunk and stop at the time they are asked to.
    setUpDemoIngest(d->ingest);
    QString streamerError;
    // The pictures carry the ingest server's time, as the recordings' in and out points do.
    d->streamer.setTimecodeClock([this] { return d->ingest.currentTime(); });
    if (!d->streamer.start(StandInPreviewStreamer::Mode::Greeting, &streamerError)) {
        d->error = QStringLiteral("the stand-in live preview streamer cannot run: ") + streamerError;
        return false;
    }
    d->ingest.setPreviewStreamer(&d->streamer);
    d->ingest.runClockFrom(Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false)));
    if (!d->ingest.start() || !d->ingest.startService()) {
        d->error = QStringLiteral("the stand-in ingest server cannot listen");
        return false;
    }
    // The ingest service knows the user of a request by its login, as the real one does: the cluster's
    // one user records, and the program finds its jobs and channels by that name.
    d->ingest.service()->setLoggedInUser(StandInAdminServer::demoUserName());
    ServiceDetails ingestServer;
    ingestServer.setAddress(QHostAddress(QHostAddress::LocalHost));
    d->admin.setServerDetails(StandInAdminServer::ServerKind::Ingest, {ingestServer});
    setUpDemoRouter(d->router, d->ingest, d->admin);
    // The demo user may record both demo channels to the ingest server's three formats (by their rows in
    // testing/sql/12-admin-codecs.sql).
    for (int channel : {1, 2})
        d->admin.setUserCodecs(channel,
                               {{1, QStringLiteral("XDCAM HD 50")},
                                {2, QStringLiteral("ProRes 422")},
                                {5, QStringLiteral("H.264 Proxy")}});
    // The demo library beside the files folder, where make-demo-library made it: its records in the
    // database (for the search service and the program) and its media space in the user's list.
    QVariantList spaces;
    const QString library = d->filesFolder.isEmpty() ? QString() : QFileInfo(d->filesFolder).path();
    // Only a library of the cluster's own (start-cluster's copy) is changed by the cluster, never one that
    // others share.
    const bool ownsLibrary = !library.isEmpty() && !folder.isEmpty()
        && QDir::cleanPath(QDir(library).absolutePath())
               .startsWith(QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/'));
    if (!library.isEmpty() && QFileInfo::exists(library + QStringLiteral("/library.txt"))) {
        QString failure;
        if (!DemoLibrary::install(StandInSearchService::databaseFromEnvironment(), library, &d->demoRows, &failure)) {
            d->error = QStringLiteral("the demo library's records cannot be written: ") + failure;
            return false;
        }
        spaces.append(DemoLibrary::mediaSpace(library, d->demoRows.mediaSpaceId).toJSON());
        // Owners, locks, archived copies and backups, for the deletion dialogs.
        QList<DemoArchive::DeletionCase> cases;
        if (!DemoArchive::installDeletionCases(StandInSearchService::databaseFromEnvironment(), library, d->demoRows,
                                               &cases, &failure)) {
            d->error = QStringLiteral("the demo archive's records cannot be written: ") + failure;
            return false;
        }
        // The clips' records, for the rows of a search or a browse and for the player; gone once deleted.
        for (Quarn::ClipData clip :
             DemoArchive::withDeletionCases(DemoLibrary::clipRecords(library, d->demoRows), cases, d->demoRows)) {
            // What users changed in the library's records since it was made (a comment, a scene), as the
            // database keeps it: a cluster started again serves it, not the library's first words.
            const Quarn::ClipData stored
                = StoredClips::read(StandInSearchService::databaseFromEnvironment(), clip.clipID());
            if (stored.clipID() == clip.clipID()) {
                clip.assetData().setComment(stored.assetData().comment());
                clip.metadata().setScene(stored.metadata().scene());
                clip.metadata().setTake(stored.metadata().take());
            }
            d->metadata.answerClip(clip.clipID(), clip.assetData().assetID(), clip.toJSON());
        }
        // The still's record, which the browser loads for its row.
        const Quarn::ImageEssenceData still = DemoLibrary::imageRecord(library, d->demoRows);
        if (still.essenceID() > 0)
            d->metadata.answer("GET", QStringLiteral("/images/%1").arg(still.essenceID()), still.toJSON(),
                               StandInMetadataService::Body::QVariant);
    }
    if (!folder.isEmpty()) {
        const QString media = folder + QStringLiteral("/media");
        QDir().mkpath(media);
        Quarn::MediaSpaceData space(1, QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a001}")),
                                    QStringLiteral("Local media"), Records::StorageLocal, 0, QString(), QDateTime(),
                                    QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false,
                                    {}, {}, false, false, false);
        space.setLocalPath(media);
        space.setServerID(StandInAdminServer::demoIngestServerId());
        // The ingest server mounts it to record into, and finds room there.
        Util::MountPoint mountPoint;
        mountPoint.setMediaSpaceID(space.uuid());
        mountPoint.setMediaSpaceDatabaseID(space.id());
        mountPoint.setMediaSpaceName(space.name());
        mountPoint.setSpaceType(space.storageKind());
        mountPoint.credentials() = space.credentials();
        d->admin.setMountPoint(space.uuid().toString(QUuid::WithoutBraces), mountPoint.toJSON(0).toMap());
        d->ingest.setDiskInfo(mountName(space), DiskInfo(1ull << 40, 1ull << 30));
        spaces.prepend(DemoArchive::restoreSpace(folder).toJSON());
        spaces.prepend(space.toJSON());
        d->vaulk.serveOn(d->admin.rpc());
        d->metadata.serveDeletions(folder + QStringLiteral("/trash"));
        // The online files a deletion names are found by their rows, in the folders of their spaces.
        if (ownsLibrary) {
            d->metadata.serveDeletionsFrom(StandInSearchService::databaseFromEnvironment(), d->filesFolder);
            d->metadata.setMediaSpaceFolder(d->demoRows.mediaSpaceId, QDir(library).filePath(QStringLiteral("media")));
        }
        DemoArchive::setUp(d->vaulk, folder, QFileInfo(d->filesFolder).path(), d->demoRows.clipIds);
        d->restoreSpace = DemoArchive::restoreSpace(folder);
        StandInClusterPrivate* restoring = d.get();
        d->vaulk.setRestoredFileHandler([restoring](const StandInVaulkServer::RestoredFile& file) {
            return restoring->registerRestoredFile(file);
        });
        // File-ingest jobs are fetched from the client on this machine into the demo media space, and
        // recordings cut their chunks there.
        d->ingest.playFileIngest(media, QHostAddress(QHostAddress::LocalHost));
        d->ingest.setRecordingFolder(media);
        StandInClusterPrivate* ingested = d.get();
        // An ingested clip keeps the names and the custom values its job carried, as the server stores
        // them with it, its copies in the media space are places of its files, and the program hears that
        // the clip changed.
        d->ingest.setIngestedJobHandler([ingested, media](const QVariantMap& job) {
            const QVariantMap channel = job.value(QStringLiteral("channels")).toList().value(0).toMap();
            const QVariantList delivered = job.value(QStringLiteral("delivered")).toList();
            for (const QVariant& source : channel.value(QStringLiteral("sources")).toList()) {
                const QVariantList outputs = source.toMap().value(QStringLiteral("outputs")).toList();
                for (int index = 0; index < outputs.size(); ++index) {
                    const QVariantMap output = outputs.at(index).toMap();
                    // A file made in the output's codec is a clip of its own; the card's clip it was made of
                    // keeps its own name and files.
                    const auto made = std::find_if(delivered.cbegin(), delivered.cend(), [index](const QVariant& file) {
                        return file.toMap().value(QStringLiteral("output")).toInt() == index;
                    });
                    if (made != delivered.cend()) {
                        ingested->registerDelivered(job, output, made->toMap(), media);
                        continue;
                    }
                    const int clip = output.value(QStringLiteral("parent_clip_id")).toInt();
                    if (clip <= 0)
                        continue;
                    DemoRowsConnection db(StandInSearchService::databaseFromEnvironment());
                    const int asset
                        = db.run(QStringLiteral("SELECT asset_id FROM corvanel.clips WHERE clip_id = ?"), {clip});
                    const bool named = IngestedClips::writeMetadata(db, clip, output)
                        && IngestedClips::placeCopies(db, clip, source.toMap(), media, ingested->recordingSpaceRow);
                    const QVariantMap written
                        = StoredCustomValues::write(db, asset, output.value(QStringLiteral("custom")).toMap());
                    if (!db.error.isEmpty())
                        qWarning().noquote()
                            << "StandInCluster: custom values of ingested clip" << clip << "not stored:" << db.error;
                    for (auto it = written.constBegin(); ingested->templatePoster && it != written.constEnd(); ++it)
                        ingested->templatePoster->postMessage(
                            SystemMessage(QStringLiteral("asset:metadata:custom:updated"),
                                          QVariantMap{{QStringLiteral("asset_id"), asset},
                                                      {QStringLiteral("field_name"), it.key()},
                                                      {QStringLiteral("field_value"), it.value()}}));
                    if (named && ingested->templatePoster)
                        ingested->templatePoster->postMessage(SystemMessage(QStringLiteral("refresh:clip"), clip));
                }
            }
        });
        // Each file a recording writes becomes a clip of the space, which the program's browser finds
        // there and hears of.
        QString spaceFailure;
        const int spaceRow
            = RecordedClips::installSpace(StandInSearchService::databaseFromEnvironment(), space, &spaceFailure);
        if (spaceRow < 0) {
            d->error = QStringLiteral("the recordings' media space cannot be written: ") + spaceFailure;
            return false;
        }
        d->metadata.setMediaSpaceFolder(spaceRow, media);
        StandInClusterPrivate* state = d.get();
        d->recordingSpace = space;
        d->recordingSpaceRow = spaceRow;
        d->registerRecording = [state, spaceRow, space](const StandInIngestServer::RecordedFile& file) {
            QString failure;
            // Its picture, where the files service serves the library's; a clip without one still counts.
            const QString thumbnail = state->filesFolder.isEmpty()
                ? QString()
                : RecordedClips::thumbnail(file.path, state->filesFolder, &failure);
            if (!failure.isEmpty())
                qWarning().noquote() << "StandInCluster: recorded file without a thumbnail:" << failure;
            failure.clear();
            const Quarn::ClipData clip = RecordedClips::add(StandInSearchService::databaseFromEnvironment(), spaceRow,
                                                            space, file, thumbnail, &failure, fileEssence(file.output));
            if (!clip.isValid()) {
                qWarning().noquote() << "StandInCluster: recorded file not registered:" << failure;
                return;
            }
            state->metadata.answerClip(clip.clipID(), clip.assetData().assetID(), clip.toJSON());
            if (state->templatePoster)
                state->templatePoster->postMessage(SystemMessage(QStringLiteral("clip:added"), clip.clipID()));
        };
        d->ingest.setRecordedFileHandler([state](const StandInIngestServer::RecordedFile& file) {
            state->registerRecording(file);
            state->keepRecording(file);
        });
        // Recordings scheduled on the first channel, for its scheduling page.
        if (!DemoSchedule::install(*d->ingest.service(), StandInAdminServer::demoIngestServerId(), space,
                                   StandInAdminServer::demoUserName(), &spaceFailure)) {
            d->error = QStringLiteral("the demo's scheduled recordings cannot be made: ") + spaceFailure;
            return false;
        }
    }
    if (!spaces.isEmpty())
        d->admin.setMediaSpaces(spaces);
    d->metadata.answer("GET", QStringLiteral("/version"),
                       QVariantMap{{QStringLiteral("version"), QStringLiteral("2023.1")}});
    // The demo user's record, which the main window's user button shows after the login.
    DemoUser::install(d->metadata, d->filesFolder);
    // One demo template; its changes are announced on the broker as the server announces them.
    d->customMetadata.installDemo();
    d->templatePoster = std::make_unique<SystemMessageHandler>(QStringLiteral("quarn_system_messages"));
    d->templatePoster->setCredentials(
        {qEnvironmentVariable("RIZIVE_TEST_AMQP_USER"), qEnvironmentVariable("RIZIVE_TEST_AMQP_PASSWORD")});
    d->templatePoster->setProviders({amqpHost}, qEnvironmentVariableIntValue("RIZIVE_TEST_AMQP_PORT"));
    d->customMetadata.setPoster(d->templatePoster.get());
    d->assets.setPoster(d->templatePoster.get());
    // Log entries of the demo clips, their changes announced likewise.
    d->logStore.installDemo();
    d->logStore.setPoster(d->templatePoster.get());
    // Edits of clip metadata reach the database rows, of the demo library's clips and the program's own.
    StoredClipMetadata::serve(d->metadata, StandInSearchService::databaseFromEnvironment());
    // Every clip of the database is served from its rows, those the program wrote among them; the demo's
    // own answers above come first.
    StoredClips::serve(d->metadata, StandInSearchService::databaseFromEnvironment());
    d->projectStore.setPoster(d->templatePoster.get());
    if (!folder.isEmpty())
        d->projectStore.installDemo(folder);
    // An imported sequence's AAF bytes are served by the files server, as a drag of it asks for them.
    if (!d->filesFolder.isEmpty()) {
        d->projectStore.setFilesFolder(d->filesFolder);
        // Log entries', markers' and assets' pictures are kept where the files service serves them, an
        // asset's named in its row.
        if (ownsLibrary) {
            d->logStore.setFilesFolder(d->filesFolder);
            d->logStore.setAssetRows(StandInSearchService::databaseFromEnvironment());
        }
    }
    // The demo project: folders of the demo clips and sequences of them, a log entry and a file, with the
    // capture and file records their rows lead to.
    if (!d->demoRows.clipIds.isEmpty()) {
        const QList<Quarn::ClipData> clips = DemoLibrary::clipRecords(library, d->demoRows);
        DemoProjectRecords::serve(d->metadata, clips);
        d->projectStore.installDemoProject(clips, DemoProjectRecords::addLogEntry(d->logStore, clips),
                                           DemoProjectRecords::firstFileId(clips));
        // The markers of "Demo cut" name its own entries.
        const int demoCut = d->projectStore.sequenceId(QStringLiteral("Demo cut"));
        QList<QPair<int, QString>> entries;
        const QList<QVariantMap> stored = d->projectStore.records(QStringLiteral("sequence_entries"));
        for (const int entryId : d->projectStore.sequenceEntryIds(demoCut))
            for (const QVariantMap& entry : stored)
                if (entry.value(QStringLiteral("sequence_entry_id")).toInt() == entryId)
                    entries.append({entryId, entry.value(QStringLiteral("start")).toString()});
        d->logStore.installDemoMarkers(demoCut, entries);
    }

    // A broker that discovery names is reached on the program's port; on any other port the program
    // learns it from the "amqp-host" setting instead (writeProgramSettings).
    const int amqpPort = qEnvironmentVariableIntValue("RIZIVE_TEST_AMQP_PORT");
    QStringList catalog{QStringLiteral("admin"), QStringLiteral("api"), QStringLiteral("search")};
    if (amqpPort == programAmqpPort)
        catalog.append(QStringLiteral("amqp"));
    if (!d->filesFolder.isEmpty())
        catalog.append(QStringLiteral("files_http"));
    d->consul.setCatalog(catalog);
    d->consul.setHealth(QStringLiteral("admin"), {localRegistration(QStringLiteral("admin"), d->admin.httpPort())});
    d->consul.setHealth(QStringLiteral("api"), {localRegistration(QStringLiteral("api"), d->metadata.port())});
    if (amqpPort == programAmqpPort)
        d->consul.setHealth(QStringLiteral("amqp"), {localRegistration(QStringLiteral("amqp"), amqpPort)});
    d->consul.setLeader(QStringLiteral("admin"), standInMachineId, QStringLiteral("standin"));

    // The search service over the clips the database holds and the sequences of the project store.
    const PeerAddress searchDatabase = StandInSearchService::databaseFromEnvironment();
    d->search = std::make_unique<StandInSearchService>(searchDatabase);
    d->search->setProjectStore(&d->projectStore);
    d->consul.setHealth(QStringLiteral("search"), {localRegistration(QStringLiteral("search"), d->search->port())});

    // The files server of the demo library's proxies.
    if (!d->filesFolder.isEmpty()) {
        d->files = std::make_unique<StandInFilesService>(d->filesFolder);
        if (!d->files->service().isListening()) {
            d->error = QStringLiteral("the stand-in files service cannot listen");
            return false;
        }
        // A files server slow to give the demo user's picture, for the tests of what waits on it.
        const int holdMs = qEnvironmentVariableIntValue("RIZIVE_STANDIN_USER_PICTURE_HOLD_MS");
        if (holdMs > 0) {
            const QString picture = ResourceLocation::filePath(ResourceLocation::Images, DemoUser::pictureName());
            const QString file = QDir(d->filesFolder).filePath(picture);
            d->files->service()
                .route("GET", QLatin1Char('/') + picture)
                .handle([file](const StandInRequest& request) { return StandInService::fileReply(request, file); })
                .delay(holdMs);
        }
        // A files server that does not answer the players' questions about proxy files (their size) in
        // time, for the tests of a clip opened meanwhile.
        const int proxyHoldMs = qEnvironmentVariableIntValue("RIZIVE_STANDIN_PROXY_HOLD_MS");
        if (proxyHoldMs > 0)
            d->files->service()
                .routePrefix("HEAD", QStringLiteral("/proxy/"))
                .serveFolder(QDir(d->filesFolder).filePath(QStringLiteral("proxy")))
                .delay(proxyHoldMs);
        d->consul.setHealth(QStringLiteral("files_http"),
                            {localRegistration(QStringLiteral("files_http"), d->files->port())});
        // Players ask the admin server where the files server is before streaming a proxy.
        ServiceDetails filesServer;
        filesServer.setAddress(QHostAddress(QHostAddress::LocalHost));
        filesServer.setPort(d->files->port());
        d->admin.setServerDetails(StandInAdminServer::ServerKind::Files, {filesServer});
    }
    return true;
}

void StandInCluster::setSearchState(SearchState state)
{
    // A stall long past any client's time-out; a dead service frees its port, which it takes again.
    constexpr int stalledMs = 10 * 60 * 1000;
    if (!d->search && state == SearchState::Dead)
        return;
    if (state == SearchState::Dead) {
        d->searchPort = d->search->port();
        d->search.reset();
        return;
    }
    if (!d->search) {
        d->search
            = std::make_unique<StandInSearchService>(StandInSearchService::databaseFromEnvironment(), d->searchPort);
        d->search->setProjectStore(&d->projectStore);
    }
    d->search->setDelay(state == SearchState::Stalled ? stalledMs : 0);
}

ClusterSnapshot StandInCluster::snapshot() const
{
    ClusterSnapshot snapshot;
    {
        QMutexLocker locker(&d->recordedLock);
        snapshot.recordings = d->recorded;
    }
    if (const StandInIngestService* jobs = d->ingest.service()) {
        for (const QUuid& id : jobs->jobIds())
            snapshot.ingestJobs.append(jobs->job(id));
    }
    snapshot.restoreJobs = d->vaulk.restoreJobs();
    snapshot.nextRestoreJobId = d->vaulk.nextJobId();
    return snapshot;
}

QString StandInCluster::recordingFolder() const
{
    return d->recordingSpace.localPath();
}

bool StandInCluster::restore(const ClusterSnapshot& snapshot, QString* error)
{
    for (const ClusterSnapshot::Recording& recording : snapshot.recordings) {
        if (!d->registerRecording)
            break;
        // Deleted since, with its clip.
        if (!QFileInfo(recording.file.path).isFile())
            continue;
        DemoRowsConnection db(StandInSearchService::databaseFromEnvironment());
        // Its rows are back already when the tables' added rows were kept: only noted for the next snapshot.
        bool back = false;
        if (recording.clipId > 0)
            db.value(QStringLiteral("SELECT clip_id FROM corvanel.clips WHERE clip_id = ?"), {recording.clipId}, &back);
        if (back) {
            // All but the file's place in the space, whose table has no key to keep its rows by: the
            // browser finds the clip in the space, and the next snapshot the recording, only through it.
            const QString path = QDir(d->recordingSpace.localPath())
                                     .relativeFilePath(QFileInfo(recording.file.path).absoluteFilePath());
            const int location
                = db.run(QStringLiteral("SELECT media_space_location_id FROM corvanel.media_space_locations "
                                        "WHERE media_space_id = ? AND path = ? "
                                        "ORDER BY media_space_location_id DESC LIMIT 1"),
                         {d->recordingSpaceRow, path});
            bool placed = false;
            db.value(QStringLiteral("SELECT file_id FROM corvanel.files_in_media_spaces WHERE file_id = ?"),
                     {recording.fileId}, &placed);
            if (!placed && location > 0 && recording.fileId > 0)
                db.run(QStringLiteral("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) "
                                      "VALUES (?, ?)"),
                       {recording.fileId, location});
            if (!db.error.isEmpty()) {
                if (error)
                    *error = db.error;
                return false;
            }
            if (!d->keepRecording(recording.file))
                qWarning().noquote() << "StandInCluster::restore: the recording" << recording.file.path
                                     << "has no place in its space";
            continue;
        }
        // Its rows get the ids they had: the next ids of a fresh demo, unless the demo library changed.
        const QList<QPair<QString, int>> ids{{QStringLiteral("corvanel.assets"), recording.assetId},
                                             {QStringLiteral("corvanel.files"), recording.fileId},
                                             {QStringLiteral("corvanel.clips"), recording.clipId}};
        for (const auto& id : ids) {
            if (id.second > 0)
                db.run(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(id.first).arg(id.second));
        }
        if (!db.error.isEmpty()) {
            if (error)
                *error = db.error;
            return false;
        }
        d->registerRecording(recording.file);
        if (!d->keepRecording(recording.file))
            continue;
        QMutexLocker locker(&d->recordedLock);
        if (d->recorded.constLast().clipId != recording.clipId)
            qWarning().noquote() << "StandInCluster::restore: the recording" << recording.file.path
                                 << "came back as clip" << d->recorded.constLast().clipId << "instead of"
                                 << recording.clipId;
    }
    d->ingest.takeBackJobs(snapshot.ingestJobs);
    d->vaulk.takeBackJobs(snapshot.restoreJobs, snapshot.nextRestoreJobId);
    return true;
}

void StandInCluster::serveRestoredPlaces()
{
    d->serveRestoredPlaces();
}

void StandInCluster::holdIngestCreates(int count, int holdMs)
{
    if (StandInIngestService* jobs = d->ingest.service())
        jobs->holdNextCreates(count, holdMs);
}

void StandInCluster::holdIngestWhile(const std::function<bool()>& held)
{
    if (StandInIngestService* jobs = d->ingest.service())
        jobs->holdWhile(held);
}

void StandInCluster::forgetDeletedDemoClips()
{
    DemoRowsConnection db(StandInSearchService::databaseFromEnvironment());
    QSet<int> deleted;
    for (const int clipId : qAsConst(d->demoRows.clipIds)) {
        if (db.run(QStringLiteral("SELECT clip_id FROM corvanel.clips WHERE clip_id = ?"), {clipId}) == -1)
            deleted.insert(clipId);
    }
    // A database that cannot be asked deletes nothing from the project.
    if (!db.error.isEmpty()) {
        qWarning().noquote() << "StandInCluster: the deleted demo clips cannot be read:" << db.error;
        return;
    }
    d->projectStore.forgetClips(deleted);
}

void StandInCluster::setFilesFolder(const QString& folder)
{
    d->filesFolder = folder;
}

const DemoLibrary::Rows& StandInCluster::demoLibraryRows() const
{
    return d->demoRows;
}

QStringList StandInCluster::missingDemoFiles() const
{
    QStringList missing;
    if (d->filesFolder.isEmpty() || d->demoRows.fileIds.isEmpty())
        return missing;
    const QString library = QFileInfo(d->filesFolder).path();
    DemoRowsConnection db(StandInSearchService::databaseFromEnvironment());
    for (const DemoLibrary::Item& item : DemoLibrary::items(library)) {
        const QString path = QDir(library).filePath(item.media);
        if (QFileInfo::exists(path))
            continue;
        bool placed = false;
        db.value(QStringLiteral("SELECT file_id FROM corvanel.files_in_media_spaces WHERE file_id = ?"),
                 {d->demoRows.fileIds.value(item.name, -1)}, &placed);
        if (placed)
            missing.append(path);
    }
    return missing;
}

quint16 StandInCluster::filesPort() const
{
    return d->files ? d->files->port() : 0;
}

QUuid StandInCluster::clusterId()
{
    return QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-0000000000c1}"));
}

QString StandInCluster::clusterName()
{
    return QStringLiteral("Local stand-in cluster");
}

QString StandInCluster::errorText() const
{
    return d->error;
}

StandInMetadataService& StandInCluster::metadataService()
{
    return d->metadata;
}

StandInLogStore& StandInCluster::logStore()
{
    return d->logStore;
}

QString StandInCluster::demoUser() const
{
    return StandInAdminServer::demoUserName();
}

QString StandInCluster::demoPassword() const
{
    return StandInAdminServer::demoPassword();
}

QString StandInCluster::consulAgent() const
{
    return d->consul.agentText();
}

bool StandInCluster::writeProgramSettings(const QString& folder) const
{
    const QString directory = folder + QStringLiteral("/Corvanel");
    if (!QDir().mkpath(directory))
        return false;
    const QString path = directory + QStringLiteral("/Rizive.ini");
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("admin-qrpc-port"), d->admin.rpcPort());
    settings.setValue(QStringLiteral("admin-host"), QStringLiteral("http://127.0.0.1:%1").arg(d->admin.httpPort()));
    settings.setValue(QStringLiteral("metadata-host"), QStringLiteral("http://127.0.0.1:%1").arg(d->metadata.port()));
    // Discovery gives the search clients the host only; the port and scheme are the stand-in's own.
    if (d->search)
        settings.setValue(QStringLiteral("search-host"), QStringLiteral("http://127.0.0.1:%1").arg(d->search->port()));
    // Thumbnails and proxies are fetched from the files service at the location the settings name.
    if (d->files)
        settings.setValue(QStringLiteral("files_http-host"),
                          QStringLiteral("http://127.0.0.1:%1").arg(d->files->port()));
    else
        settings.remove(QStringLiteral("files_http-host"));
    settings.setValue(QStringLiteral("ingest-qrpc-port"), d->ingest.port());
    settings.setValue(QStringLiteral("devicecontrol-host"),
                      QStringLiteral("http://127.0.0.1:%1").arg(d->router.port()));
    settings.setValue(QStringLiteral("ingest-host"),
                      QStringLiteral("http://127.0.0.1:%1").arg(d->ingest.service()->port()));
    // The demo channels as a user who used them before left them, when they have no choice of their own
    // yet: channel n records SDI input n to "ProRes 422" (the media space follows the format).
    const QList<Ingest::Source> sources = demoIngestSources();
    const Ingest::OutputFormat format = demoIngestFormats().at(1);
    for (int channel : {1, 2}) {
        const QString group = QStringLiteral("ingest/%1/").arg(channel);
        const QVariant source = QVariant::fromValue(sources.at(channel - 1));
        if (!settings.contains(group + QStringLiteral("input-sources"))) {
            settings.setValue(group + QStringLiteral("input-sources"), QVariantList{source});
            settings.setValue(group + QStringLiteral("input-current-source"), source);
        }
        if (!settings.contains(group + QStringLiteral("output0/output-codec")))
            settings.setValue(group + QStringLiteral("output0/output-codec"), QVariant::fromValue(format));
    }
    // The agent is local and cheap to ask: discovery hears of the admin server within start-up's wait.
    settings.setValue(QStringLiteral("consul/poll-interval"), 1);
    const QString amqpHost = qEnvironmentVariable("RIZIVE_TEST_AMQP_HOST");
    const int amqpPort = qEnvironmentVariableIntValue("RIZIVE_TEST_AMQP_PORT");
    if (amqpPort != programAmqpPort)
        settings.setValue(QStringLiteral("amqp-host"), QStringLiteral("%1:%2").arg(amqpHost).arg(amqpPort));
    else
        settings.remove(QStringLiteral("amqp-host"));
    // The broker's password of this start, for the connection the program opens before its login tells
    // it (the user name is the system's own, "quarn", when start-cluster made the broker).
    settings.setValue(QStringLiteral("amqp/password"), qEnvironmentVariable("RIZIVE_TEST_AMQP_PASSWORD"));
    settings.sync();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (settings.status() != QSettings::NoError)
        return false;
    QString failure;
    if (!copyProgramSettingsToDatabase(settings, demoUser(), &failure)) {
        qWarning().noquote() << "StandInCluster::writeProgramSettings: the demo user's settings in the database:"
                             << failure;
        return false;
    }
    return true;
}

} // namespace Testing
