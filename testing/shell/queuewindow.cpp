// The file-ingest queue in a window of its own, against an in-process stand-in ingest server holding a
// few jobs of the demo user and another user in several states. With --screenshot FILE it saves the
// window once the jobs are mirrored and quits.

#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/jobs/JobService.h"
#include "ingest/queue/FileJobCreator.h"
#include "ingest/queue/FileQueue.h"
#include "records/ingest/JobRecord.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/services/StandInIngestService.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

namespace {

const Key queueWindowRpcPortKey = registerSettingsKey("ingest-qrpc-port");

// Channel 1 of the stand-in, active and bound; making jobs from files belongs to the file channel's
// configuration, which this window does not have: drops are named as failed.
class QueueWindowConfiguration : public Ingest::Configuration, public Ingest::FileJobCreator
{
public:
    explicit QueueWindowConfiguration(Ingest::Server* server)
        : Ingest::Configuration(new Ingest::ConfigurationPrivate(this), 1, 1, nullptr)
    {
        priv()->setServer(server);
        priv()->active = true;
    }
    ~QueueWindowConfiguration() override { shutdown(); }

    QBitArray audioChannels() override { return QBitArray(8, true); }
    int dataChannelCount() override { return 0; }
    QList<Ingest::OutputFormat> availableOutputFormats(const QList<Ingest::Source>&, int, const QString&) override
    {
        return {};
    }
    bool hasSource() override { return true; }
    bool supportsChunking() override { return false; }
    bool supportsCropping() override { return false; }
    QList<Media::FrameFormat> frameFormats() override { return {}; }

    bool canCreateJobFromFile(const Quarn::AssetPtr&) override { return true; }
    bool createJobFromFile(const Quarn::ClipPtr&, QString*) override { return false; }
    bool createJobFromSequence(const Quarn::SequencePtr&, QString*) override { return false; }
};

QUuid makeQueueWindowJob(Testing::StandInIngestService& service, const QString& clipName, const QString& user,
                         const QString& state, const QString& codec)
{
    Ingest::ChannelSourceRecord source(QUuid::createUuid(), QStringLiteral("Files"), Ingest::TimecodeLtc, 0);
    Ingest::JobOutputData output;
    output.codec = codec;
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
    if (state == QLatin1String("in progress"))
        service.setJobValue(id, QStringLiteral("progress"), 40);
    return id;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save the window and quit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.process(app);
    // The program's look: the table's white texts are meant for its dark rows.
    QApplication::setStyle(new CorvanelStyle);
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QFile sheet(QStringLiteral(":/style/style"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));

    Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
    Testing::StandInIngestServer ingest;
    if (!ingest.start(0) || !ingest.startService())
        return 1;
    Settings::instance()->setValue(queueWindowRpcPortKey, ingest.port(), Settings::Level::Override);
    Services::ServiceLocation placed;
    placed.address = QHostAddress(QHostAddress::LocalHost);
    placed.port = ingest.service()->port();
    placed.scheme = 0;
    Services::ServiceLocations::set(Quarn::Service::Ingest, placed);

    Testing::StandInIngestService& service = *ingest.service();
    makeQueueWindowJob(service, QStringLiteral("Harbour at dawn"), QStringLiteral("demo"), QStringLiteral("complete"),
                       QStringLiteral("XDCAM HD 50"));
    makeQueueWindowJob(service, QStringLiteral("Interview <take 2>"), QStringLiteral("demo"),
                       QStringLiteral("in progress"), QStringLiteral("XDCAM HD 50"));
    makeQueueWindowJob(service, QStringLiteral("Card A001"), QStringLiteral("demo"), QStringLiteral("configuring"),
                       QStringLiteral("DNxHD 120"));
    makeQueueWindowJob(service, QStringLiteral("Drone pass"), QStringLiteral("demo"), QStringLiteral("failed"),
                       QStringLiteral("XDCAM HD 50"));
    makeQueueWindowJob(service, QStringLiteral("Studio B"), QStringLiteral("other"), QStringLiteral("configuring"),
                       QStringLiteral("XDCAM HD 50"));

    Ingest::Server server(QHostAddress(QHostAddress::LocalHost), QUuid(), nullptr);
    server.setActive(true);
    QueueWindowConfiguration configuration(&server);
    Ingest::FileQueue queue;
    queue.setWindowTitle(QStringLiteral("File ingest queue"));
    queue.resize(1100, 420);
    queue.show();
    QObject::connect(&server, &ManagedServer::connectionChanged, &queue, [&](bool connected) {
        if (connected)
            queue.setConfiguration(&configuration);
    });
    // The first connection may be made before the window listens.
    if (server.isConnected())
        queue.setConfiguration(&configuration);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(4000, &queue, [&queue, file] {
            queue.grab().save(file);
            QApplication::quit();
        });
    }
    const int result = app.exec();
    queue.setConfiguration(nullptr);
    return result;
}
