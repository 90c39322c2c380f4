/*
 * Carries out the server-wide ingest calls and decodes the server's signals. Each method forwards
 * its arguments, in wire order, under a number from the header's enum, and names the result type
 * the reply is read as. The constructor registers the types that Qt must know by name and sets the
 * factory for remote exceptions. In the other direction, handleSignalPacket picks the signal by
 * its number and emits it once its arguments have been read.
 */
#include "rpc/ingest/IngestServer.h"

#include <QtCore/QDataStream>

namespace iingest {

IngestServer::IngestServer(QObject* parent)
    : QRPC::ServerObject(parent)
{
    // Runs once per process, on the first construction. The list types among these are arguments
    // of sourcesInUseChanged and recordingJobsChanged, which Qt can't deliver over a queued
    // connection unless they are registered under the names used there.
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
    return invoke<QUuid>(Method::Id);
}

QUuid IngestServer::routerID()
{
    return invoke<QUuid>(Method::RouterID);
}

void IngestServer::setRouterID(const QUuid& id)
{
    invokeVoid(Method::SetRouterID, id);
}

void IngestServer::login(const QString& username, const QString& password)
{
    // There is no result to check, so a login the server refuses can show only as an exception.
    invokeVoid(Method::Login, username, password);
}

void IngestServer::logout()
{
    invokeVoid(Method::Logout);
}

QList<Ingest::Source> IngestServer::getIngestSources()
{
    // A list result is read element by element, each through the stream operator of
    // Ingest::Source.
    return invoke<QList<Ingest::Source>>(Method::GetIngestSources);
}

QList<Ingest::OutputFormat> IngestServer::getOutputFormats()
{
    return invoke<QList<Ingest::OutputFormat>>(Method::GetOutputFormats);
}

QList<Ingest::OutputFormat> IngestServer::getSuitableOutputFormats(const QUuid& uid, const QString& regionalFrameRate)
{
    // The request names its method by number, not by argument types, so the two C++ overloads need
    // separate numbers: 12 for a source, 13 for a frame format.
    return invoke<QList<Ingest::OutputFormat>>(Method::GetSuitableOutputFormatsForSource, uid, regionalFrameRate);
}

QList<Ingest::OutputFormat> IngestServer::getSuitableOutputFormats(const Media::FrameFormat& frameFormat)
{
    return invoke<QList<Ingest::OutputFormat>>(Method::GetSuitableOutputFormatsForFrameFormat, frameFormat);
}

QStringList IngestServer::getIngestPlugins()
{
    return invoke<QStringList>(Method::GetIngestPlugins);
}

QStringList IngestServer::getOutputPlugins()
{
    return invoke<QStringList>(Method::GetOutputPlugins);
}

QUuid IngestServer::createOutputModule(const QString& pluginName, const QString& auth, const QVariant& config)
{
    return invoke<QUuid>(Method::CreateOutputModule, pluginName, auth, config);
}

void IngestServer::destroyOutputModule(const QUuid& id)
{
    invokeVoid(Method::DestroyOutputModule, id);
}

void IngestServer::connectInputToOutput(const QUuid& input, const QUuid& output)
{
    invokeVoid(Method::ConnectInputToOutput, input, output);
}

void IngestServer::disconnectOutput(const QUuid& output)
{
    invokeVoid(Method::DisconnectOutput, output);
}

QUuid IngestServer::getIngestModule(const QString& pluginName, const QVariant& config)
{
    return invoke<QUuid>(Method::GetIngestModule, pluginName, config);
}

QList<Directory> IngestServer::getDirectoryListing(const QString& path, const QString& mediaspace)
{
    // Each entry goes through the stream operator of Directory. A reply that ends in the middle of
    // the list raises an exception, so a caller never gets part of a listing as if it were whole.
    return invoke<QList<Directory>>(Method::GetDirectoryListing, path, mediaspace);
}

bool IngestServer::makeDirectory(const QString& path, const QString& mediaspace)
{
    return invoke<bool>(Method::MakeDirectory, path, mediaspace);
}

void IngestServer::mount(const Util::MountPoint& mountpoint)
{
    invokeVoid(Method::Mount, mountpoint);
}

void IngestServer::unmount(const QString& id)
{
    invokeVoid(Method::Unmount, id);
}

bool IngestServer::isMounted(const QString& id)
{
    return invoke<bool>(Method::IsMounted, id);
}

QStringList IngestServer::mounted()
{
    return invoke<QStringList>(Method::Mounted);
}

DiskInfo IngestServer::getMountDiskInfo(const QString& id)
{
    return invoke<DiskInfo>(Method::GetMountDiskInfo, id);
}

bool IngestServer::acquireSource(int channel_db_id, const QUuid& source_id, int as)
{
    // The id and the last argument are fixed at 32 bits for the wire; releaseSource sends the same
    // three arguments in the same order.
    return invoke<bool>(Method::AcquireSource, qint32(channel_db_id), source_id, qint32(as));
}

void IngestServer::releaseSource(int channel_db_id, const QUuid& source_id, int as)
{
    invokeVoid(Method::ReleaseSource, qint32(channel_db_id), source_id, qint32(as));
}

Ingest::AcquiredSourceList IngestServer::getSourceUse()
{
    return invoke<Ingest::AcquiredSourceList>(Method::GetSourceUse);
}

Ingest::JobDescriptionList IngestServer::getCaptureJobs(const QString& user, int channel_db_id,
                                                        Ingest::JobTypes jobTypes, JobStates jobStates)
{
    // Both filters are cast to one 32-bit word each, so the request holds a text followed by three
    // qint32 values: channel, job types, job states. With three alike in a row, a swapped pair
    // would still be read without an error.
    return invoke<Ingest::JobDescriptionList>(Method::GetCaptureJobs, user, qint32(channel_db_id), qint32(jobTypes),
                                              qint32(jobStates));
}

QVariant IngestServer::checkIngestServerDetails()
{
    // The details come back as a JSON value, the one form in which a variant is read from a reply.
    return invoke<QVariant>(Method::CheckIngestServerDetails);
}

int IngestServer::streamingPort()
{
    return invoke<qint32>(Method::StreamingPort);
}

void IngestServer::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    // Reading the number also moves the stream on to the first argument, so it has to come before
    // any readSignalArguments.
    if (!readSignalNumber(in, number))
        return;
    switch (Signal(number)) {
    case Signal::PingClient:
        emit pingClient();
        break;
    case Signal::MountedChanged: {
        QStringList ids;
        // The list must be read whole before the signal goes out; a packet cut short emits
        // nothing.
        if (readSignalArguments(in, number, ids))
            emit mountedChanged(ids);
        break;
    }
    case Signal::SourcesInUseChanged: {
        Ingest::AcquiredSourceList sources;
        if (readSignalArguments(in, number, sources))
            emit sourcesInUseChanged(sources);
        break;
    }
    // These five signals carry a single id and share one read. Number 5, for example, reads the
    // id, fails the tests for 3 and 4, and is emitted as sourceRemoved.
    case Signal::SourceChanged:
    case Signal::SourceAdded:
    case Signal::SourceRemoved:
    case Signal::JobCreated:
    case Signal::JobDestroyed: {
        QUuid id;
        // This break leaves the switch, so no signal goes out with a null id after a failed read.
        if (!readSignalArguments(in, number, id))
            break;
        // The last else stands for JobDestroyed. A label added to this group needs its own test
        // before it, or it would be emitted as jobDestroyed.
        const auto signal = Signal(number);
        if (signal == Signal::SourceChanged)
            emit sourceChanged(id);
        else if (signal == Signal::SourceAdded)
            emit sourceAdded(id);
        else if (signal == Signal::SourceRemoved)
            emit sourceRemoved(id);
        else if (signal == Signal::JobCreated)
            emit jobCreated(id);
        else
            emit jobDestroyed(id);
        break;
    }
    case Signal::RecordingJobsChanged: {
        Ingest::JobDescriptionList jobs;
        if (readSignalArguments(in, number, jobs))
            emit recordingJobsChanged(jobs);
        break;
    }
    // Signal numbers outside the enum are ignored, so they don't disturb the ones handled above.
    default:
        break;
    }
}

} // namespace iingest
