#include "IngestTestSupport.h"

#include "assets/custom/CustomUI.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "ingest/IngestTemplate.h"
#include "ingest/jobs/JobService.h"
#include "records/mediaspace/MountPoint.h"
#include "records/storage/StorageKinds.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

namespace IngestTesting {

// Upper limit in milliseconds, not a fixed delay: waits end as soon as their condition is met.
const int connectWaitMs = 15000;

namespace {

const Key ingestRpcPortKey = registerSettingsKey("ingest-qrpc-port");

} // namespace

IngestFixture::IngestFixture()
{
    Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
}

// The proxy goes first, while the server it talks to still exists. The port override is
// process-wide and has to be withdrawn, or later users of the settings would look for this
// fixture's port.
IngestFixture::~IngestFixture()
{
    proxy.reset();
    Settings::instance()->setValue(ingestRpcPortKey, QVariant(), Settings::Level::Override);
    placement.reset();
}

bool IngestFixture::start(quint16 rpcPort)
{
    // Evaluated left to right: the service is started only once the RPC server runs, and on
    // failure neither the settings nor the placement are touched.
    if (!ingest.start(rpcPort) || !ingest.startService())
        return false;
    // The port is read back from the running server instead of being taken from `rpcPort`.
    Settings::instance()->setValue(ingestRpcPortKey, ingest.port(), Settings::Level::Override);
    placement.emplace(Quarn::Service::Ingest, ingest.service()->port());
    return connectProxy();
}

bool IngestFixture::connectProxy()
{
    // Assigning deletes any earlier proxy, whose raw pointer `syncedJob()` has handed to its jobs.
    proxy = std::make_unique<Ingest::Server>(QHostAddress(QHostAddress::LocalHost), QUuid(), nullptr);
    QSignalSpy connections(proxy.get(), &ManagedServer::connectionChanged);
    proxy->setActive(true);
    // The signal only says that the connection state changed, so the state itself is checked as
    // well.
    return connections.wait(connectWaitMs) && proxy->isConnected();
}

// Builds one channel with the given number of sources, each with the same number of outputs, and
// returns the id the service gives the job. Source numbers start at 1: `createJob(1, 2, 1)` makes
// "SDI 1" and "SDI 2" with one output each.
QUuid IngestFixture::createJob(int channel, int sources, int outputs, const QString& clipName)
{
    Ingest::JobChannelRecord channelRecord;
    channelRecord.setChannelId(channel);
    for (int s = 0; s < sources; ++s) {
        Ingest::ChannelSourceRecord source(QUuid::createUuid(), QStringLiteral("SDI %1").arg(s + 1),
                                           Ingest::TimecodeLtc, s + 1);
        for (int o = 0; o < outputs; ++o) {
            Ingest::JobOutputData output;
            output.codec = QStringLiteral("XDCAM HD 50");
            output.container = Wrapper::MXFOp1a;
            output.clipName = clipName;
            output.chunkLengthSeconds = 0;
            Ingest::UploadDestination destination;
            destination.mediaSpaceId = QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a001}"));
            destination.mediaSpaceName = QStringLiteral("Local media");
            destination.setDirectory(QStringLiteral("ingest"));
            output.locations = {destination};
            source.addOutput(output);
        }
        channelRecord.addSource(source);
    }
    Ingest::JobRecord record;
    record.setUser(QStringLiteral("demo"));
    record.addChannel(channelRecord);
    return Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost))->createJob(record);
}

// Makes a new job object on every call, so a second call with the same id shows what the server
// holds and not the local changes of the first object. The server must be set before `sync()`.
Ingest::JobPtr IngestFixture::syncedJob(const QUuid& id)
{
    Ingest::JobPtr job(new Ingest::Job);
    job->setServer(proxy.get());
    job->sync(id);
    return job;
}

// Looks into the service directly, without the proxy, and only at the first channel. An index out
// of range gives an empty map, because `value()` falls back to a default.
QVariantMap IngestFixture::storedOutput(const QUuid& id, int source, int output) const
{
    const QVariantMap job = ingest.service()->job(id);
    const QVariantMap channel = job.value(QStringLiteral("channels")).toList().value(0).toMap();
    const QVariantMap sourceMap = channel.value(QStringLiteral("sources")).toList().value(source).toMap();
    return sourceMap.value(QStringLiteral("outputs")).toList().value(output).toMap();
}

TemplateFixture::TemplateFixture()
{
    placement.emplace(Quarn::Service::Metadata, metadata.address(), metadata.port());
    QuarnAPI::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
    useTemplate({});
}

TemplateFixture::~TemplateFixture()
{
    // The global pointer is cleared before the registry it refers to is destroyed.
    Ingest::setTemplateRegistry(nullptr);
    registry.reset();
    placement.reset();
}

// Empty `keys` mean no template at all, even when `fields` are given. Otherwise one template is
// served that lists every given field, and `keys` override the summary's entries of the same name.
// References into the previous registry are invalid afterwards.
void TemplateFixture::useTemplate(const QVariantMap& keys, const QList<QVariantMap>& fields)
{
    QList<int> fieldIds;
    for (const QVariantMap& field : fields)
        fieldIds.append(field.value(QStringLiteral("custom_field_id")).toInt());
    custom.setFields(fields);
    if (keys.isEmpty()) {
        custom.setTemplates({}, {});
    } else {
        QVariantMap summary = Testing::StandInCustomMetadata::summary(11, QStringLiteral("Ingest template"), true);
        summary.insert(keys);
        custom.setTemplates({summary}, {fieldIds});
    }
    Ingest::setTemplateRegistry(nullptr);
    registry = std::make_unique<CustomUI>(nullptr);
    Ingest::setTemplateRegistry(registry.get());
}

TestConfiguration::TestConfiguration(int channelId, const QList<Ingest::OutputFormat>& formats, QObject* parent)
    : Ingest::Configuration(new Ingest::ConfigurationPrivate(this), channelId, 1, parent)
    , m_formats(formats)
{
    // Runs in the body, when `m_formats` is already filled; during the base constructor it would
    // not yet exist.
    priv()->restoreFromSettings();
}

TestConfiguration::~TestConfiguration()
{
    // Shuts down while the derived part is still alive, and only if a test has not done so
    // already.
    if (!priv()->shutDown)
        shutdown();
}

void TestConfiguration::setActive(bool active)
{
    if (active == isActive())
        return;
    // If the channel cannot be acquired, the configuration stays inactive; callers see that
    // through `isActive()`.
    if (active && !priv()->acquireChannel())
        return;
    if (!active)
        priv()->releaseChannel();
    Channel::Configuration::setActive(active);
}

Ingest::OutputFormat outputFormat(const QString& name, Wrapper wrapper)
{
    Ingest::OutputFormat format;
    format.setName(name);
    format.setIdentifier(name.toLower());
    format.setDisplayName(name);
    format.setWrapper(wrapper);
    return format;
}

// Sets values through the stream operators, taking the rest from a plain format. The order and
// types written must match what `operator>>` reads; `qint32` fixes the wrapper's width.
Ingest::OutputFormat streamedOutputFormat(const QString& name, const QString& codec, Wrapper wrapper,
                                          const Media::Encoding& encoding, bool withheld, bool followsSource)
{
    const Ingest::OutputFormat plain = outputFormat(name, wrapper);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << plain.name() << plain.identifier() << codec << encoding << plain.audioEncoding() << plain.frameRate()
            << withheld << true << false << followsSource << false << qint32(wrapper);
    }
    QDataStream in(bytes);
    Ingest::OutputFormat format;
    in >> format;
    return format;
}

// Returns lowercase hex, or an empty string if the file cannot be opened, so comparing two
// unreadable files would give equality.
QString sha256File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Needs `ffprobe` on the search path; the result is empty if it cannot be started. Error messages
// go to standard error and are not part of the result.
QString probeStreams(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", "stream=codec_type,codec_name,duration", "-show_entries",
                   "format=duration", "-of", "compact", path});
    ffprobe.waitForFinished(30000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput());
}

// Each call draws a new UUID, so two spaces of the same name remain distinct.
Quarn::MediaSpaceData smbSpace(const QString& name, int id)
{
    Quarn::MediaSpaceData space(id, QUuid::createUuid(), name, Records::StorageSmb, 0, QString(), QDateTime(),
                                QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false, {},
                                {}, false, false, false);
    space.credentials().smb.user = QStringLiteral("demo");
    space.credentials().smb.share = name;
    return space;
}

// Carries over identity, kind and credentials, so the mount point describes the same share as the
// space.
QVariantMap mountPointFor(const Quarn::MediaSpaceData& space)
{
    Util::MountPoint mountPoint;
    mountPoint.setMediaSpaceID(space.uuid());
    mountPoint.setMediaSpaceDatabaseID(space.id());
    mountPoint.setMediaSpaceName(space.name());
    mountPoint.setSpaceType(space.storageKind());
    mountPoint.credentials() = space.credentials();
    return mountPoint.toJSON(0).toMap();
}

} // namespace IngestTesting

#include "moc_IngestTestSupport.cpp"
