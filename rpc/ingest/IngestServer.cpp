#include "rpc/ingest/IngestServer.h"

#include <QtCore/QDataStream>

namespace iingest {

IngestServer::IngestServer(QObject* parent)
    : QRPC::ServerObject(parent)
{
    static const bool registered = [] {
        qRegisterMetaType<Media::FrameFormat>("Media::FrameFormat");
        qRegisterMetaType<JobStates>("JobStates");
        qRegisterMetaType<Ingest::JobTypes>("Ingest::JobTypes");
        qRegisterMetaType<Util::MountPoint>("Util::MountPoint");
        qRegisterMetaType<Ingest::DeviceType>("Ingest::DeviceType");
        qRegisterMetaType<Ingest::AcquiredSource>("Ingest::AcquiredSource");
        qRegisterMetaType<Ingest::AcquiredSourceList>("Ingest::AcquiredSourceList");
        qRegisterMetaType<Ingest::JobDescription>("Ingest::JobDescription");
        qRegisterMetaType<Ingest::JobDescriptionList>("Ingest::JobDescriptionList");
        qRegisterMetaType<Ingest::SourceUse>("Ingest::SourceUse");
        qRegisterMetaType<Ingest::SourceUseList>("Ingest::SourceUseList");
        return true;
    }();
    Q_UNUSED(registered)
    setExceptionFactory(&throwException);
}

IngestServer::~IngestServer() = default;

QString IngestServer::interfaceName() const
{
    return QStringLiteral("IngestServer");
}

QUuid IngestServer::id()
{
    return invoke<QUuid>(4);
}

QUuid IngestServer::routerID()
{
    return invoke<QUuid>(5);
}

void IngestServer::setRouterID(const QUuid& id)
{
    invokeVoid(6, id);
}

void IngestServer::login(const QString& username, const QString& password)
{
    invokeVoid(8, username, password);
}

void IngestServer::logout()
{
    invokeVoid(9);
}

QList<Ingest::Source> IngestServer::getIngestSources()
{
    return invoke<QList<Ingest::Source>>(10);
}

QList<Ingest::OutputFormat> IngestServer::getOutputFormats()
{
    return invoke<QList<Ingest::OutputFormat>>(11);
}

QList<Ingest::OutputFormat> IngestServer::getSuitableOutputFormats(const QUuid& uid, const QString& regionalFrameRate)
{
    return invoke<QList<Ingest::OutputFormat>>(12, uid, regionalFrameRate);
}

QList<Ingest::OutputFormat> IngestServer::getSuitableOutputFormats(const Media::FrameFormat& frameFormat)
{
    return invoke<QList<Ingest::OutputFormat>>(13, frameFormat);
}

QStringList IngestServer::getIngestPlugins()
{
    return invoke<QStringList>(14);
}

QStringList IngestServer::getOutputPlugins()
{
    return invoke<QStringList>(15);
}

QUuid IngestServer::createOutputModule(const QString& pluginName, const QString& auth, const QVariant& config)
{
    return invoke<QUuid>(16, pluginName, auth, config);
}

void IngestServer::destroyOutputModule(const QUuid& id)
{
    invokeVoid(17, id);
}

void IngestServer::connectInputToOutput(const QUuid& input, const QUuid& output)
{
    invokeVoid(18, input, output);
}

void IngestServer::disconnectOutput(const QUuid& output)
{
    invokeVoid(19, output);
}

QUuid IngestServer::getIngestModule(const QString& pluginName, const QVariant& config)
{
    return invoke<QUuid>(20, pluginName, config);
}

QList<Directory> IngestServer::getDirectoryListing(const QString& path, const QString& mediaspace)
{
    return invoke<QList<Directory>>(21, path, mediaspace);
}

bool IngestServer::makeDirectory(const QString& path, const QString& mediaspace)
{
    return invoke<bool>(22, path, mediaspace);
}

void IngestServer::mount(const Util::MountPoint& mountpoint)
{
    invokeVoid(23, mountpoint);
}

void IngestServer::unmount(const QString& id)
{
    invokeVoid(24, id);
}

bool IngestServer::isMounted(const QString& id)
{
    return invoke<bool>(25, id);
}

QStringList IngestServer::mounted()
{
    return invoke<QStringList>(26);
}

DiskInfo IngestServer::getMountDiskInfo(const QString& id)
{
    return invoke<DiskInfo>(27, id);
}

bool IngestServer::acquireSource(int channel_db_id, const QUuid& source_id, int as)
{
    return invoke<bool>(28, qint32(channel_db_id), source_id, qint32(as));
}

void IngestServer::releaseSource(int channel_db_id, const QUuid& source_id, int as)
{
    invokeVoid(29, qint32(channel_db_id), source_id, qint32(as));
}

Ingest::AcquiredSourceList IngestServer::getSourceUse()
{
    return invoke<Ingest::AcquiredSourceList>(30);
}

Ingest::JobDescriptionList IngestServer::getCaptureJobs(const QString& user, int channel_db_id,
                                                        Ingest::JobTypes jobTypes, JobStates jobStates)
{
    return invoke<Ingest::JobDescriptionList>(31, user, qint32(channel_db_id), qint32(jobTypes), qint32(jobStates));
}

QVariant IngestServer::checkIngestServerDetails()
{
    return invoke<QVariant>(32);
}

int IngestServer::streamingPort()
{
    return invoke<qint32>(33);
}

void IngestServer::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    switch (number) {
    case 0:
        emit pingClient();
        break;
    case 1: {
        QStringList ids;
        if (readSignalArguments(in, number, ids))
            emit mountedChanged(ids);
        break;
    }
    case 2: {
        Ingest::AcquiredSourceList sources;
        if (readSignalArguments(in, number, sources))
            emit sourcesInUseChanged(sources);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
        QUuid id;
        if (!readSignalArguments(in, number, id))
            break;
        if (number == 3)
            emit sourceChanged(id);
        else if (number == 4)
            emit sourceAdded(id);
        else if (number == 5)
            emit sourceRemoved(id);
        else if (number == 6)
            emit jobCreated(id);
        else
            emit jobDestroyed(id);
        break;
    }
    case 8: {
        Ingest::JobDescriptionList jobs;
        if (readSignalArguments(in, number, jobs))
            emit recordingJobsChanged(jobs);
        break;
    }
    default:
        break;
    }
}

} // namespace iingest
