#include "testing/shell/QueueDemo.h"

#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "ingest/channel/ChannelConfiguration.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/jobs/JobService.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/upload/FileUploader.h"
#include "records/ingest/JobRecord.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "services/details/ServiceDetails.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/media/ScanPerCall.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInIngestService.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSplitter>

#include <optional>

namespace Testing {

namespace {

const Key queueDemoRpcPortKey = registerSettingsKey("ingest-qrpc-port");
// Applies to each wait in startServers() separately, so the admin session and the ingest server
// together may take up to 30 seconds.
constexpr int queueDemoConnectMs = 15000;

// Selected clips leave as the browser's local files do: a stream of their paths.
class QueueDemoClipList : public QListWidget
{
public:
    QueueDemoClipList()
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("application/file.path.list")}; }
    // The paths follow one another as serialised QStrings with no count in front, so a reader goes
    // on until the stream ends. They come from Qt::UserRole, where fillClips() puts the full path;
    // the visible text is only the clip's name.
    QMimeData* mimeData(const QList<QListWidgetItem*> items) const override
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (const QListWidgetItem* item : items)
            out << item->data(Qt::UserRole).toString();
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("application/file.path.list"), bytes);
        return mime;
    }
};

void makeQueueDemoJob(StandInIngestService& service, const QString& clipName, const QString& user, const QString& state)
{
    Ingest::ChannelSourceRecord source(QUuid::createUuid(), QStringLiteral("Files"), Ingest::TimecodeLtc, 0);
    Ingest::JobOutputData output;
    output.codec = QStringLiteral("XDCAM HD 50");
    output.clipName = clipName;
    Ingest::UploadDestination destination;
    destination.mediaSpaceName = QStringLiteral("Local media");
    destination.setDirectory(QStringLiteral("ingest"));
    output.locations = {destination};
    source.addOutput(output);
    Ingest::JobChannelRecord channel;
    channel.setChannelId(1);
    channel.addSource(source);
    Ingest::JobRecord record;
    record.setUser(user);
    record.addChannel(channel);
    const QUuid id = Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost))->createJob(record);
    service.setJobValue(id, QStringLiteral("job_type"), QStringLiteral("file ingest"));
    if (state != QLatin1String("configuring"))
        service.setJobState(id, state);
}

} // namespace

class QueueDemo::QueueDemoPrivate
{
public:
    QTemporaryDir settingsFolder;
    QString mediaFolder;
    StandInAdminServer admin;
    StandInIngestServer ingest;
    // Optional because the port it needs is known only once the service has started.
    std::optional<ServicePlacement> ingestPlacement;
    StandInFileFetcher* fetcher = nullptr;
    std::unique_ptr<Admin::Server> session;
    std::unique_ptr<Ingest::Servers> servers;
    std::unique_ptr<Ingest::FileUploader> uploader;
    // Handed by address to the AssetDataGenerator singleton, so it has to live until the
    // destructor has cleared the provider.
    ScanPerCall scanner;
    bool registerMade = false;
    std::unique_ptr<Ingest::FileConfiguration> configuration;
    // The queue and the clip list belong to the widget tree, which QWidget's destructor deletes
    // after this object is gone.
    Ingest::FileQueue* queue = nullptr;
    QListWidget* clips = nullptr;

    bool startServers(QString* error);
    bool fillClips(QString* error);
};

// Starts the servers first, then the clients in order of dependence: the admin session, its login,
// and the ingest server set built on that session. The first step that fails returns false with
// the reason in *error and leaves what was made so far to the destructor.
bool QueueDemo::QueueDemoPrivate::startServers(QString* error)
{
    ingest.setId(StandInAdminServer::demoIngestServerId());
    if (!admin.start() || !ingest.start(0) || !ingest.startService()) {
        *error = QStringLiteral("the stand-in admin or ingest server cannot listen");
        return false;
    }
    admin.placeAdminService();
    ServiceDetails details;
    details.setAddress(QHostAddress(QHostAddress::LocalHost));
    admin.setServerDetails(StandInAdminServer::ServerKind::Ingest, {details});
    // The ports are read back from the started servers, and both are set before the clients below
    // are made.
    Settings::instance()->setValue(queueDemoRpcPortKey, ingest.port(), Settings::Level::Override);
    ingestPlacement.emplace(Quarn::Service::Ingest, ingest.service()->port());

    session = std::make_unique<Admin::Server>(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
    // The spy exists before the check, and a connection that is already up skips the wait, which
    // would otherwise sit out its full time for a signal that has gone by.
    QSignalSpy up(session.get(), &ManagedServer::connectionChanged);
    if (!session->isConnected() && !up.wait(queueDemoConnectMs)) {
        *error = QStringLiteral("the admin session does not connect");
        return false;
    }
    if (session->login(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword(), Quarn::AppRizive)
        != Admin::Server::LoginResult::LoggedIn) {
        *error = QStringLiteral("the demo user cannot log in");
        return false;
    }
    ingest.service()->setLoggedInUser(StandInAdminServer::demoUserName());
    servers = std::make_unique<Ingest::Servers>(session.get(), nullptr);
    Channel::ConfigurationPrivate::setAdminServer(session.get());
    Ingest::ConfigurationPrivate::setServerSet(servers.get());
    servers->setMonitoringEnabled(true);
    const QUuid id = StandInAdminServer::demoIngestServerId();
    if (!QTest::qWaitFor([&] { return servers->server(id) && servers->server(id)->isConnected(); },
                         queueDemoConnectMs)) {
        *error = QStringLiteral("the ingest server does not connect");
        return false;
    }
    fetcher = ingest.playFileIngest(mediaFolder, QHostAddress(QHostAddress::LocalHost));
    if (!fetcher) {
        *error = QStringLiteral("the ingest stand-in cannot play file ingest");
        return false;
    }
    return true;
}

// Lists the library's video items by name, each row carrying the full media path that mimeData()
// sends. An empty list counts as a failure, since there would be nothing to drag.
bool QueueDemo::QueueDemoPrivate::fillClips(QString* error)
{
    const QString library = DemoLibrary::folder(error);
    if (library.isEmpty())
        return false;
    for (const DemoLibrary::Item& item : DemoLibrary::items(library, error)) {
        if (item.kind != DemoLibrary::Item::Kind::Video)
            continue;
        auto* row = new QListWidgetItem(item.name, clips);
        row->setData(Qt::UserRole, QDir(library).filePath(item.media));
        row->setToolTip(QDir(library).filePath(item.media));
    }
    if (clips->count() == 0) {
        // A reason already given by DemoLibrary::items() is kept, as it is closer to the cause
        // than this one.
        if (error->isEmpty())
            *error = QStringLiteral("the demo library has no video clips");
        return false;
    }
    return true;
}

QueueDemo::QueueDemo(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<QueueDemoPrivate>())
{
    setWindowTitle(QStringLiteral("File ingest queue"));
    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("Demo clips: drag onto the queue"), left);
    hint->setTextFormat(Qt::PlainText);
    leftLayout->addWidget(hint);
    d->clips = new QueueDemoClipList;
    d->clips->setObjectName(QStringLiteral("demoClips"));
    leftLayout->addWidget(d->clips);
    d->queue = new Ingest::FileQueue(splitter);
    // addWidget() moves a widget that is already in the splitter to the end, so these two calls
    // fix the order: clips at index 0, queue at index 1. The stretch factor below therefore gives
    // extra width to the queue.
    splitter->addWidget(left);
    splitter->addWidget(d->queue);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 980});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}

// Takes things down from the user to the used: the queue lets go of the configuration before that
// is freed, the shared pointers are cleared, and the server set goes before the session it was
// built on. The null checks and registerMade cover a start() that failed early or never ran.
QueueDemo::~QueueDemo()
{
    d->queue->setConfiguration(nullptr);
    if (d->configuration)
        d->configuration->shutdown();
    d->configuration.reset();
    Channel::ConfigurationPrivate::setAdminServer(nullptr);
    Ingest::ConfigurationPrivate::setServerSet(nullptr);
    if (d->servers)
        d->servers->shutdown();
    d->servers.reset();
    d->session.reset();
    d->uploader.reset();
    if (d->registerMade) {
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr);
        Quarn::AssetRegister::destroy();
    }
}

bool QueueDemo::start(const QString& mediaFolder, QString* error)
{
    // The demo's settings stay apart from the user's.
    Settings::instance()->installStore(
        Settings::Level::Local,
        std::make_unique<Core::IniSettingsStore>(d->settingsFolder.filePath(QStringLiteral("Rizive.ini"))));
    Settings::instance()->setCurrentLevel(Settings::Level::Local);
    d->mediaFolder = QDir(mediaFolder).absolutePath();
    if (!QDir().mkpath(d->mediaFolder)) {
        *error = QStringLiteral("cannot make the media folder %1").arg(d->mediaFolder);
        return false;
    }
    // The demo library first: making it can take minutes, and the sessions' keep-alives would lapse meanwhile.
    if (!d->fillClips(error) || !d->startServers(error))
        return false;
    // Dropped local files are scanned, then served to the ingest server by the uploader.
    Quarn::AssetRegister::create();
    d->registerMade = true;
    Quarn::AssetDataGenerator::instance()->setMetadataProvider(&d->scanner);
    d->uploader = std::make_unique<Ingest::FileUploader>(0);

    makeQueueDemoJob(*d->ingest.service(), QStringLiteral("Harbour at dawn"), StandInAdminServer::demoUserName(),
                     QStringLiteral("complete"));
    makeQueueDemoJob(*d->ingest.service(), QStringLiteral("Drone pass"), StandInAdminServer::demoUserName(),
                     QStringLiteral("failed"));
    makeQueueDemoJob(*d->ingest.service(), QStringLiteral("Studio B <take 2>"), QStringLiteral("other"),
                     QStringLiteral("configuring"));

    Ingest::OutputFormat format;
    format.setName(QStringLiteral("XDCAM HD 50"));
    format.setIdentifier(QStringLiteral("xdcam hd 50"));
    format.setDisplayName(format.name());
    format.setWrapper(Wrapper::MXFOp1a);
    // The server makes the channel's format from any clip.
    d->ingest.setSuitableFormatsForFrameFormats({format});
    // The servers connected before this configuration existed, so the change signal is raised by
    // hand once it is there. The queue receives the configuration last, when its format is set and
    // it is active.
    d->configuration = std::make_unique<Ingest::FileConfiguration>(1, 1);
    emit d->servers->serversChanged();
    d->configuration->setOutputFormat(format, 0);
    d->configuration->setActive(true);
    d->queue->setConfiguration(d->configuration.get());
    return true;
}

Ingest::FileQueue* QueueDemo::queue() const
{
    return d->queue;
}

QListWidget* QueueDemo::clipList() const
{
    return d->clips;
}

QString QueueDemo::mediaFolder() const
{
    return d->mediaFolder;
}

StandInIngestService* QueueDemo::ingestService() const
{
    return d->ingest.service();
}

StandInFileFetcher* QueueDemo::fetcher() const
{
    return d->fetcher;
}

} // namespace Testing
