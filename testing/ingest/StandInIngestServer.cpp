#include "testing/ingest/StandInIngestServer.h"

#include "records/mediaspace/MountPoint.h"
#include "rpc/client/Exception.h"

#include <QtCore/QDataStream>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace Testing {

namespace {

QByteArray streamedFormats(const QList<Ingest::OutputFormat>& formats)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(formats.size());
    for (const Ingest::OutputFormat& format : formats)
        out << format;
    return bytes;
}

QByteArray streamedSources(const QList<Ingest::Source>& sources)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(sources.size());
    for (const Ingest::Source& source : sources)
        out << source;
    return bytes;
}

} // namespace

class StandInIngestServer::StandInIngestServerPrivate
{
public:
    Version interfaceVersion{3, 3, 3};
    Version releaseVersion{2023, 1};
    QString build = QStringLiteral("20231201.120000.standin-ingest");
    QUuid id = QUuid::createUuid();
    QList<Ingest::Source> sources;
    Ingest::AcquiredSourceList sourceUse;
    QList<Ingest::OutputFormat> outputFormats;
    QHash<QUuid, QList<Ingest::OutputFormat>> suitableBySource;
    QList<Ingest::OutputFormat> suitableByFrameFormat;
    QStringList mounted;
    QMap<QString, DiskInfo> diskInfo;
    Ingest::JobDescriptionList jobs;
    int streamingPort = 0;
    bool acquireAnswer = false;
    QList<QPair<QString, QString>> logins;
    QStringList mountRequests;
};

StandInRpcAnswer StandInIngestServer::answer(const StandInRpcCall& call, QDataStream& in)
{
    StandInIngestServerPrivate* state = d.get();
    switch (call.method) {
    case MethodVersion:
        return StandInRpcAnswer::ok(streamed(state->interfaceVersion));
    case MethodBuild:
        return StandInRpcAnswer::ok(streamed(state->build));
    case MethodRelease:
        return StandInRpcAnswer::ok(streamed(state->releaseVersion));
    case MethodId:
        return StandInRpcAnswer::ok(streamed(state->id));
    case MethodLogin: {
        QString name;
        QString password;
        in >> name >> password;
        state->logins.append({name, password});
        return StandInRpcAnswer::ok();
    }
    case MethodLogout:
        return StandInRpcAnswer::ok();
    case MethodIngestSources:
        return StandInRpcAnswer::ok(streamedSources(state->sources));
    case MethodOutputFormats:
        return StandInRpcAnswer::ok(streamedFormats(state->outputFormats));
    case MethodSuitableForSource: {
        QUuid source;
        in >> source;
        return StandInRpcAnswer::ok(streamedFormats(state->suitableBySource.value(source)));
    }
    case MethodSuitableForFrameFormat:
        return StandInRpcAnswer::ok(streamedFormats(state->suitableByFrameFormat));
    case MethodMount: {
        Util::MountPoint mountPoint;
        in >> mountPoint;
        state->mountRequests.append(mountPoint.mediaSpaceName());
        const QPair<QString, QString> account
            = mountAccount(mountPoint.mediaSpaceName(), mountPoint.spaceType(), mountPoint.credentials());
        const QString mountId = account.first + QLatin1Char('@') + account.second;
        if (!state->mounted.contains(mountId))
            state->mounted.append(mountId);
        return StandInRpcAnswer::ok();
    }
    case MethodUnmount: {
        QString mountId;
        in >> mountId;
        state->mounted.removeAll(mountId);
        return StandInRpcAnswer::ok();
    }
    case MethodMounted:
        return StandInRpcAnswer::ok(streamed(state->mounted));
    case MethodMountDiskInfo: {
        QString mountId;
        in >> mountId;
        return StandInRpcAnswer::ok(streamed(state->diskInfo.value(mountId)));
    }
    case MethodAcquireSource:
        return StandInRpcAnswer::ok(streamed(state->acquireAnswer));
    case MethodReleaseSource:
        return StandInRpcAnswer::ok();
    case MethodSourceUse:
        return StandInRpcAnswer::ok(streamed(state->sourceUse));
    case MethodCaptureJobs: {
        QString user;
        qint32 channel = -1;
        qint32 types = 0;
        qint32 states = 0;
        in >> user >> channel >> types >> states;
        Ingest::JobDescriptionList matching;
        for (const Ingest::JobDescription& job : qAsConst(state->jobs)) {
            if ((user.isEmpty() || job.user == user) && (channel == -1 || job.channelID == channel)
                && (types & int(job.jobType)) != 0 && (states & int(job.jobState)) != 0)
                matching.append(job);
        }
        return StandInRpcAnswer::ok(streamed(matching));
    }
    case MethodStreamingPort:
        return StandInRpcAnswer::ok(streamed(qint32(state->streamingPort)));
    default:
        return notPlayed(call);
    }
}

StandInIngestServer::StandInIngestServer()
    : StandInRpcPlayer(QStringLiteral("IngestServer"))
    , d(std::make_unique<StandInIngestServerPrivate>())
{}

StandInIngestServer::~StandInIngestServer()
{
    stop();
}

void StandInIngestServer::setInterfaceVersion(const Version& version)
{
    QMutexLocker locker(&lock);
    d->interfaceVersion = version;
}

void StandInIngestServer::setId(const QUuid& id)
{
    QMutexLocker locker(&lock);
    d->id = id;
}

void StandInIngestServer::setSources(const QList<Ingest::Source>& sources)
{
    QMutexLocker locker(&lock);
    d->sources = sources;
}

void StandInIngestServer::setSourceUse(const Ingest::AcquiredSourceList& use)
{
    QMutexLocker locker(&lock);
    d->sourceUse = use;
}

void StandInIngestServer::setOutputFormats(const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    d->outputFormats = formats;
}

void StandInIngestServer::setSuitableFormats(const QUuid& source, const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    d->suitableBySource.insert(source, formats);
}

void StandInIngestServer::setSuitableFormatsForFrameFormats(const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&lock);
    d->suitableByFrameFormat = formats;
}

void StandInIngestServer::setMounted(const QStringList& ids)
{
    QMutexLocker locker(&lock);
    d->mounted = ids;
}

void StandInIngestServer::setDiskInfo(const QString& id, const DiskInfo& info)
{
    QMutexLocker locker(&lock);
    d->diskInfo.insert(id, info);
}

void StandInIngestServer::setCaptureJobs(const Ingest::JobDescriptionList& jobs)
{
    QMutexLocker locker(&lock);
    d->jobs = jobs;
}

void StandInIngestServer::setStreamingPort(int port)
{
    QMutexLocker locker(&lock);
    d->streamingPort = port;
}

void StandInIngestServer::setAcquireAnswer(bool accepted)
{
    QMutexLocker locker(&lock);
    d->acquireAnswer = accepted;
}

QList<QPair<QString, QString>> StandInIngestServer::logins() const
{
    QMutexLocker locker(&lock);
    return d->logins;
}

QStringList StandInIngestServer::mountRequests() const
{
    QMutexLocker locker(&lock);
    return d->mountRequests;
}

} // namespace Testing
