/*
 * Keeps one client session with an ingest server and answers questions about sources, formats,
 * mounts and capture jobs, from caches where it can. Connecting runs in a fixed order: versions,
 * id, version check, login, then the first fill of sources, their use and the jobs; the base hears
 * of the connection only after that. Change signals from the stub replace or clear the cached data
 * before they are passed on, so a listener that asks back does not get the old answer. Remote
 * calls go through caughtCall, which turns a failure into a log line. After shutdown the private
 * part is unreachable and the getters give empty values.
 */
#include "rpc/ingestserver/IngestServerProxy.h"

#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/mediaspace/MountPoint.h"
#include "rpc/RpcLogging.h"
#include "rpc/ingest/IngestServer.h"
#include "rpc/ingestserver/CaughtCall.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ServiceType.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>
#include <QtCore/QSet>

#include <algorithm>

namespace Ingest {

namespace {

const Key ingestRpcPortKey = registerSettingsKey("ingest-qrpc-port");
const Key regionFrameRateKey = registerSettingsKey("region-framerate");
// Used when the settings hold no port.
const int defaultIngestRpcPort = 12110;
const int defaultDiskInfoRefreshMs = 10000;

// The key of the mounts table. It has to equal the ids the server reports in mounted() and
// mountedChanged, because applyMountList compares the two as plain text.
QString ingestMountId(const Quarn::MediaSpaceData& space)
{
    return mountName(space);
}

// Equality for intersecting the formats of several sources. Other differences between two formats
// are ignored, so the entry that survives is the one from the first source's list.
bool sameRecordedFormat(const Ingest::OutputFormat& a, const Ingest::OutputFormat& b)
{
    return a.name() == b.name() && a.identifier() == b.identifier() && a.wrapper() == b.wrapper();
}

// A pending job counts as active although it does not record yet; the is...Recording methods are
// stricter and accept JobInProgress alone.
bool jobIsActive(const Ingest::JobDescription& job)
{
    return job.jobState == JobPending || job.jobState == JobInProgress;
}

} // namespace

// The disk space of one mount and when it was fetched; a timer that is not valid means never. A
// monotonic clock: the time of day would go back at midnight and keep a stale value for a day.
struct IngestMountEntry
{
    // Keeps its last value when a later fetch fails, because fetchDiskInfo assigns it from a
    // completed answer.
    DiskInfo diskInfo;
    QElapsedTimer fetched;
};

// Holds the stub, the caches and the handlers of the stub's signals. It is a QObject so that it
// can be the receiver of those connections, and a child of the Server so that it outlives
// shutdown() and is deleted with its owner.
class Server::ServerImpl : public QObject
{
public:
    ServerImpl(const QHostAddress& address, const QUuid& id, Server* owner)
        : QObject(owner)
        , owner(owner)
        , pendingAddress(address)
        , serverId(id)
    {}

    Server* const owner;
    // Read by the connection test's thread through address().
    mutable QMutex addressLock;
    // Not null until the first setActive(true) hands it to the base; address() prefers it as long
    // as it is set.
    QHostAddress pendingAddress;
    iingest::IngestServer stub;
    // Starts as the constructor's id and is overwritten on connecting. Cached sources are stamped
    // with it, so it must be read from the server before they are fetched.
    QUuid serverId;
    Version interfaceVersion;
    Version releaseVersion;
    QList<Ingest::Source> sources;
    QList<Ingest::OutputFormat> outputFormats;
    // Who holds which source, replaced whole by each sourcesInUseChanged signal and read once on
    // connecting.
    Ingest::AcquiredSourceList sourceUse;
    // A present key with an empty list means the server answered "none", which differs from a
    // missing key, meaning not asked.
    QMap<QUuid, QList<Ingest::OutputFormat>> formatsBySource;
    // A list of pairs searched from the front, so the frame format needs no more than operator==.
    // Empty answers are not stored here.
    QList<QPair<Media::FrameFormat, QList<Ingest::OutputFormat>>> formatsByFrameFormat;
    // Keyed by mount id. An entry may exist without disk space, either because it came from a
    // mount list or because the fetch failed.
    QMap<QString, IngestMountEntry> mounts;
    int diskInfoRefreshMs = defaultDiskInfoRefreshMs;
    // The last list received, by signal or by refreshJobs. The const job queries read this and
    // make no server call, so they are as current as the last update.
    Ingest::JobDescriptionList recordingJobs;
    // 0 stands for not known yet, which makes getFreeRawport ask.
    quint16 streamingPort = 0;
    bool signalsConnected = false;
    QList<QMetaObject::Connection> stubLinks;

    // Returns a copy made under the lock, so the caller can use the address after the lock is
    // released.
    QHostAddress pending() const
    {
        QMutexLocker locker(&addressLock);
        return pendingAddress;
    }

    // Drops what belongs to one connection. The server id, the versions and the refresh interval
    // stay. With the mounts gone, the next mounted() call after a reconnection asks the server for
    // its list again.
    void emptyCaches()
    {
        sources.clear();
        outputFormats.clear();
        sourceUse.clear();
        formatsBySource.clear();
        formatsByFrameFormat.clear();
        mounts.clear();
        recordingJobs.clear();
        streamingPort = 0;
    }

    // Must not run twice without disconnectStub between, or each signal would be handled twice;
    // signalsConnected guards that in setActive. Signals that change a cache go through a handler,
    // while jobCreated and jobDestroyed touch none and are forwarded directly.
    void connectStub()
    {
        stubLinks << connect(&stub, &iingest::IngestServer::sourcesInUseChanged, this,
                             [this](const Ingest::AcquiredSourceList& use) { onServerSourcesInUseChanged(use); })
                  << connect(&stub, &iingest::IngestServer::sourceChanged, this,
                             [this](const QUuid& id) { onServerSourceChanged(id); })
                  << connect(&stub, &iingest::IngestServer::sourceAdded, this,
                             [this](const QUuid& id) { onSourceAdded(id); })
                  << connect(&stub, &iingest::IngestServer::sourceRemoved, this,
                             [this](const QUuid& id) { onSourceRemoved(id); })
                  << connect(&stub, &iingest::IngestServer::jobCreated, owner, &Server::jobCreated)
                  << connect(&stub, &iingest::IngestServer::jobDestroyed, owner, &Server::jobDestroyed)
                  << connect(&stub, &iingest::IngestServer::recordingJobsChanged, this,
                             [this](const Ingest::JobDescriptionList& jobs) {
                                 // Stored before the emit, so that a listener calling
                                 // isChannelRecording or activeCaptureJobIds sees the new jobs.
                                 recordingJobs = jobs;
                                 emit owner->recordingJobsChanged();
                             })
                  << connect(&stub, &iingest::IngestServer::mountedChanged, this,
                             [this](const QStringList& ids) { onMountedChanged(ids); });
    }

    // Removes the stored links one by one rather than everything on the stub, so connections made
    // elsewhere to the same stub survive.
    void disconnectStub()
    {
        for (const QMetaObject::Connection& link : qAsConst(stubLinks))
            disconnect(link);
        stubLinks.clear();
    }

    // For logging. It searches the cache without asking the server, so a source gives "unknown"
    // while the cache is empty, for example just after a change signal cleared it.
    QString sourceName(const QUuid& id) const
    {
        for (const Ingest::Source& source : sources) {
            if (source.uuid() == id)
                return source.name();
        }
        return QStringLiteral("unknown");
    }

    // Tests the two flag bits separately: with both set the text is "(client,server)", with
    // neither it is "unknown".
    static QString holderText(int use)
    {
        const bool client = use & SourceUseClient;
        const bool server = use & SourceUseServer;
        if (client && server)
            return QStringLiteral("(client,server)");
        if (client)
            return QStringLiteral("(client)");
        if (server)
            return QStringLiteral("(server)");
        return QStringLiteral("unknown");
    }

    void onServerSourcesInUseChanged(const Ingest::AcquiredSourceList& use)
    {
        qCDebug(lcRpcIngest) << "onServerSourcesInUseChanged";
        sourceUse = use;
        qCDebug(lcRpcIngest) << "Source usage:";
        if (sourceUse.isEmpty())
            qCDebug(lcRpcIngest) << "  no sources in use";
        for (const Ingest::AcquiredSource& entry : qAsConst(sourceUse)) {
            qCDebug(lcRpcIngest).noquote()
                << " " << sourceName(entry.sourceID) << entry.channelID << entry.name << holderText(entry.use);
        }
        emit owner->sourcesInUseChanged();
    }

    // A changed source may also offer other formats, so both format caches go with the source
    // list. Nothing is fetched here; the next sources() or outputFormats() call does that.
    void onServerSourceChanged(const QUuid& id)
    {
        sources.clear();
        formatsBySource.clear();
        formatsByFrameFormat.clear();
        emit owner->sourceChanged(id);
    }

    // Clears the list before the emit, which makes a listener's sources() call fetch a list that
    // includes the new source.
    void onSourceAdded(const QUuid& id)
    {
        qCDebug(lcRpcIngest) << "onSourceAdded" << id;
        sources.clear();
        emit owner->sourceAdded(id);
    }

    void onSourceRemoved(const QUuid& id)
    {
        qCDebug(lcRpcIngest) << "onSourceRemoved" << id;
        sources.clear();
        emit owner->sourceRemoved(id);
    }

    void onMountedChanged(const QStringList& ids)
    {
        qCDebug(lcRpcIngest) << "Ingest::Server::onMountedChanged:" << ids;
        // A list that leaves the user's own mounts as they were, such as one where another user's
        // mount came or went, causes no signal.
        if (applyMountList(ids))
            emit owner->mediaSpacesChanged();
    }

    // Keeps the ids of the current user's mounts; true when the table changed.
    bool applyMountList(const QStringList& ids)
    {
        const QString user = Assets::CurrentUser::username();
        const QStringList keys = mounts.keys();
        const QSet<QString> previous(keys.cbegin(), keys.cend());
        QSet<QString> current;
        for (const QString& id : ids) {
            if (id.startsWith(user))
                current.insert(id);
        }
        // Working with differences lets unchanged mounts keep their disk space and fetch time.
        // With A and B stored and B and C reported, A is removed, C is inserted empty and B is not
        // touched.
        const QSet<QString> removed = previous - current;
        const QSet<QString> added = current - previous;
        for (const QString& id : removed)
            mounts.remove(id);
        for (const QString& id : added)
            mounts.insert(id, IngestMountEntry());
        qCDebug(lcRpcIngest) << "previous: " << previous;
        qCDebug(lcRpcIngest) << "new:      " << current;
        qCDebug(lcRpcIngest) << "added:    " << added;
        qCDebug(lcRpcIngest) << "removed:  " << removed;
        return !added.isEmpty() || !removed.isEmpty();
    }

    // The clock starts after the answer has been stored. If the call throws, the entry keeps its
    // old value and old age, and one that was never fetched stays that way, so the next question
    // tries again.
    void fetchDiskInfo(const QString& id, IngestMountEntry& entry)
    {
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::getMountDiskInfo()] caught exception:", [&] {
            entry.diskInfo = stub.getMountDiskInfo(id);
            entry.fetched.start();
        });
    }

    // Clearing first means that a failed call leaves an empty list instead of an outdated one, and
    // sources() takes an empty list as a reason to ask again.
    void updateSourceCache()
    {
        qCDebug(lcRpcIngest).noquote() << "\n\nIngestServer::updateSourceCache";
        sources.clear();
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::updateSourceCache()] - caught exception:", [&] {
            const QList<Ingest::Source> answer = stub.getIngestSources();
            // Iterates by value because the server id is added to each source before it is cached.
            for (Ingest::Source source : answer) {
                source.setServerId(serverId);
                qCDebug(lcRpcIngest) << source;
                sources.append(source);
            }
        });
        qCDebug(lcRpcIngest).noquote() << "\n\n";
    }

    void getUserSources()
    {
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::getUserSources()] - caught exception:", [&] {
            sourceUse = stub.getSourceUse();
        });
    }

    // Asks the server directly and does not touch recordingJobs. A failed call looks the same as
    // an answer without jobs: both give an empty list.
    Ingest::JobDescriptionList getCaptureJobs(const QString& user, int channel, Ingest::JobTypes types,
                                              JobStates states)
    {
        qCDebug(lcRpcIngest) << "[Server::getCaptureJobs]";
        Ingest::JobDescriptionList jobs;
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Server::getCaptureJobs] - caught exception:", [&] {
            jobs = stub.getCaptureJobs(user, channel, types, states);
        });
        return jobs;
    }

    void refreshJobs()
    {
        qCDebug(lcRpcIngest) << "Ingest::Server:refreshJobs";
        // Finished states are left out of the request. The list is replaced even when the call
        // failed, so a failure empties it.
        recordingJobs = getCaptureJobs(QString(), -1, JobTypeAny,
                                       JobStates(JobConfiguring | JobConfigured | JobPending | JobInProgress));
        qCDebug(lcRpcIngest) << "refresh: job count" << recordingJobs.size();
        // The rest only writes the log, so the loop is skipped when debug output is off.
        if (recordingJobs.isEmpty() || !lcRpcIngest().isDebugEnabled())
            return;
        qCDebug(lcRpcIngest).noquote() << "\n\nAll recording jobs on" << owner->address().toString() << ":";
        for (const Ingest::JobDescription& job : qAsConst(recordingJobs)) {
            QStringList ids;
            for (const QUuid& source : job.sourceIDs)
                ids.append(source.toString());
            qCDebug(lcRpcIngest).noquote() << "  job:" << job.jobType << job.jobState
                                           << QStringLiteral("(%1)").arg(ids.join(QStringLiteral(", ")));
        }
        qCDebug(lcRpcIngest).noquote() << "\n";
    }
};

// The version given to the base is the one handleConnectionChanged compares the server's answer
// with.
Server::Server(const QHostAddress& address, const QUuid& id, QObject* parent)
    : ManagedServer(Version(3, 3, 3), parent)
    , p(new ServerImpl(address, id, this))
{
    qCDebug(lcRpcIngest) << "Server::CTOR(" << address.toString() << ")" << id.toString();
}

// Runs while this object is still a Server, so the unmounts and the logout can use the stub. The
// private part itself is deleted later, by the QObject base.
Server::~Server()
{
    shutdown();
}

QUuid Server::id() const
{
    return p ? p->serverId : QUuid();
}

// The order matters: unmounting needs the login, logging out needs the connection, and the base is
// shut down last. Clearing p before that makes a late handleConnectionChanged return at once.
void Server::shutdown()
{
    ServerImpl* impl = p;
    if (!impl)
        return;
    // Drops the listeners of this object's signals, so nothing emitted during the closing calls
    // reaches them.
    disconnect(this, nullptr, nullptr, nullptr);
    // A copy of the keys, so the loop does not depend on the table staying unchanged during the
    // remote calls.
    const QStringList mountIds = impl->mounts.keys();
    for (const QString& id : mountIds) {
        // Checked again in each round because an unmount can fail through a lost connection; the
        // remaining calls would then fail as well.
        if (!isConnected())
            break;
        if (id.isEmpty())
            continue;
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg,
                         "[Ingest::Server::DTOR::unmount()] caught exception:", [&] { impl->stub.unmount(id); });
    }
    if (isConnected()) {
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg,
                         "[Ingest::Server::DTOR::logout()] caught exception:", [&] { impl->stub.logout(); });
    }
    impl->stub.disconnectFromServer();
    // The private part stays alive as a child: the base's test thread may still hold its stub's address.
    p = nullptr;
    ManagedServer::shutdown();
}

// Also called from the connection test's thread, hence the single locked read: testing and
// returning the member separately could see it cleared in between.
QHostAddress Server::address() const
{
    ServerImpl* impl = p;
    if (!impl)
        return QHostAddress();
    const QHostAddress pending = impl->pending();
    return pending.isNull() ? ManagedServer::address() : pending;
}

quint16 Server::rpcPort() const
{
    return quint16(Settings::instance()->value(ingestRpcPortKey, defaultIngestRpcPort).toInt());
}

// Gives a new stub without a parent, separate from the one clientObject returns.
QRPC::ClientObject* Server::createClientObject() const
{
    return new iingest::IngestServer();
}

QRPC::ClientObject* Server::clientObject() const
{
    return p ? &p->stub : nullptr;
}

Version Server::serverInterfaceVersion() const
{
    return p ? p->interfaceVersion : Version();
}

Version Server::serverReleaseVersion() const
{
    return p ? p->releaseVersion : Version();
}

// Handing over the address comes before the check for an unchanged state, and happens once, since
// the pending address is null afterwards.
void Server::setActive(bool active)
{
    if (!p)
        return;
    const QHostAddress pending = p->pending();
    if (active && !pending.isNull()) {
        // The base gets the address before the pending one is cleared, so address() finds one of
        // the two at any moment. The lock is taken after this call because address() locks the
        // same mutex, which is not recursive.
        setAddress(pending);
        QMutexLocker locker(&p->addressLock);
        p->pendingAddress = QHostAddress();
    }
    // Enabling twice would connect the signals twice.
    if (active == p->signalsConnected)
        return;
    p->signalsConnected = active;
    if (active) {
        // The signals are connected before the jobs are read, so a change that follows the answer
        // is not missed.
        p->connectStub();
        // Not connected yet, the call could only fail; the connection refreshes the jobs when it comes.
        if (isConnected())
            p->refreshJobs();
    } else {
        p->disconnectStub();
        // Without the signals the list would no longer be updated and the recording queries would
        // answer from old data.
        p->recordingJobs.clear();
    }
}

int Server::serviceType() const
{
    return int(Quarn::Service::Ingest);
}

// On a loss the caches are emptied before the base is told, so whoever reacts to it finds no data
// of the old connection. On a connect the base is told last, when login and first fill are over.
void Server::handleConnectionChanged(bool connected)
{
    if (!p)
        return;
    if (!connected) {
        p->emptyCaches();
        ManagedServer::handleConnectionChanged(false);
        return;
    }
    QRPC::askServerVersions(lcRpcIngest, p->stub, p->interfaceVersion, p->releaseVersion,
                            "[Ingest::Server::version()] - caught exception:", "connected to server:");
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg,
                     "[Ingest::Server::id()] - caught exception:", [&] { p->serverId = p->stub.id(); });
    // A null id is logged and the login goes on.
    if (p->serverId.isNull())
        qCWarning(lcRpcIngest) << "IngestServer::login: server id is null = can't be properly identified";
    // Tested before the login, so the user's credentials are not sent to a server with another
    // interface. The base is not told of a connection in this case.
    if (p->interfaceVersion != interfaceVersion()) {
        qCWarning(lcRpcIngest) << "ingest server is incorrect version.  expected:" << interfaceVersion();
        p->stub.disconnectFromServer();
        return;
    }
    const QPair<QString, QString> user = Assets::CurrentUser::credentials();
    qCDebug(lcRpcIngest).nospace() << "attempting login to ingest server as: " << user.first;
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg,
                     "[login()] - caught exception:", [&] { p->stub.login(user.first, user.second); });
    // Comes after the id was read, which updateSourceCache writes into each source, and after the
    // login. A failed login is logged and these questions are still asked.
    p->updateSourceCache();
    p->getUserSources();
    p->refreshJobs();
    // The server may have gone during these calls, and its loss been reported already.
    if (isConnected())
        ManagedServer::handleConnectionChanged(true);
}

QList<Ingest::Source> Server::sources()
{
    if (!isConnected())
        return {};
    // Empty means not fetched, cleared by a signal, failed, or a server without sources; in each
    // of these cases the server is asked again.
    if (p->sources.isEmpty())
        p->updateSourceCache();
    return p->sources;
}

// False covers a refusal by the server, a failed call and a missing connection alike; the log
// tells a failed call apart.
bool Server::acquireSource(const Ingest::Source& source, int channel)
{
    if (!isConnected())
        return false;
    qCDebug(lcRpcIngest) << "Server::acquireSource" << source.name() << "on" << channel;
    qCDebug(lcRpcIngest) << "[Ingest::Server::acquireSource()]";
    bool answer = false;
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::acquireSource()] caught exception:", [&] {
        answer = p->stub.acquireSource(channel, source.uuid(), 0);
    });
    return answer;
}

void Server::releaseSource(const Ingest::Source& source, int channel)
{
    if (!isConnected())
        return;
    qCDebug(lcRpcIngest) << "Server::releaseSource" << source.name();
    qCDebug(lcRpcIngest) << "[Ingest::Server::releaseSource()]";
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::releaseSource()] caught exception:", [&] {
        p->stub.releaseSource(channel, source.uuid(), 0);
    });
}

QList<Ingest::OutputFormat> Server::allOutputFormats()
{
    if (!isConnected())
        return {};
    // An empty cache cannot be told from an empty answer, so a server without formats is asked at
    // each call.
    if (!p->outputFormats.isEmpty())
        return p->outputFormats;
    qCDebug(lcRpcIngest) << "[Ingest::Server::allOutputFormats()]";
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::allOutputFormats()] caught exception:", [&] {
        p->outputFormats = p->stub.getOutputFormats();
    });
    return p->outputFormats;
}

// The cache is tried first; an invalid frame format never reaches the server or the cache.
QList<Ingest::OutputFormat> Server::outputFormats(const Media::FrameFormat& frameFormat)
{
    if (!isConnected() || !frameFormat.isValid())
        return {};
    for (const auto& entry : qAsConst(p->formatsByFrameFormat)) {
        if (entry.first == frameFormat)
            return entry.second;
    }
    qCDebug(lcRpcIngest) << "[Ingest::Server::outputFormats()]";
    QList<Ingest::OutputFormat> formats;
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::outputFormats()] caught exception:", [&] {
        formats = p->stub.getSuitableOutputFormats(frameFormat);
    });
    if (!formats.isEmpty())
        p->formatsByFrameFormat.append({frameFormat, formats});
    return formats;
}

QList<Ingest::OutputFormat> Server::outputFormats(const QUuid& source)
{
    if (!isConnected() || source.isNull())
        return {};
    const auto cached = p->formatsBySource.constFind(source);
    if (cached != p->formatsBySource.constEnd())
        return *cached;
    qCDebug(lcRpcIngest) << "[Ingest::Server::outputFormats()]";
    const QString regionalFrameRate
        = Settings::instance()->value(regionFrameRateKey, QStringLiteral("25/1")).toString();
    QList<Ingest::OutputFormat> formats;
    // The result of the call, not the size of the list, decides on storing. An empty answer is
    // thus remembered, while a failure is asked again next time.
    if (QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::outputFormats()] caught exception:", [&] {
            formats = p->stub.getSuitableOutputFormats(source, regionalFrameRate);
        }))
        p->formatsBySource.insert(source, formats);
    return formats;
}

// Intersects the lists in the order of the first source. If the first offers X and Y and the
// second Y and Z, the result is Y. A single source gives its own list, no source gives none, and a
// source that is null or could not be asked empties the result.
QList<Ingest::OutputFormat> Server::outputFormats(const QList<QUuid>& sources)
{
    QList<Ingest::OutputFormat> result;
    for (int i = 0; i < sources.size(); ++i) {
        const QList<Ingest::OutputFormat> formats = outputFormats(sources.at(i));
        if (i == 0) {
            result = formats;
            continue;
        }
        QList<Ingest::OutputFormat> narrowed;
        for (const Ingest::OutputFormat& format : qAsConst(result)) {
            const bool shared = std::any_of(formats.cbegin(), formats.cend(), [&](const Ingest::OutputFormat& other) {
                return sameRecordedFormat(format, other);
            });
            if (shared)
                narrowed.append(format);
        }
        result = narrowed;
        // Nothing can be added any more, so the remaining sources are not asked.
        if (result.isEmpty())
            break;
    }
    return result;
}

QUuid Server::routerID()
{
    if (!isConnected())
        return QUuid();
    QUuid router;
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg,
                     "[Ingest::Server::routerID()] caught exception:", [&] { router = p->stub.routerID(); });
    return router;
}

// The stored port is reset to 0 on disconnection, and a failed call leaves it at 0, so the next
// call asks again.
quint16 Server::getFreeRawport()
{
    if (!isConnected())
        return 0;
    if (p->streamingPort != 0)
        return p->streamingPort;
    QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::getFreeRawport()] caught exception:", [&] {
        p->streamingPort = quint16(p->stub.streamingPort());
    });
    return p->streamingPort;
}

void Server::mount(const Quarn::MediaSpaceData& space)
{
    if (!isConnected() || !space.isValid())
        return;
    qCDebug(lcRpcIngest) << "Server::mount:" << space.name();
    const QString id = ingestMountId(space);
    qCDebug(lcRpcIngest) << "[Ingest::Server::mount()]";
    // Spares the request to the admin service as well as the one to the ingest server.
    if (p->mounts.contains(id)) {
        qCDebug(lcRpcIngest) << "...already mounted";
        return;
    }
    qCDebug(lcRpcIngest) << "...new mount";
    const Util::MountPoint mountPoint
        = Admin::JSONClient(Assets::CurrentUser::credentials()).getMountPoint(space.uuid());
    // Without the admin service's mount point the server would be asked to mount nothing.
    if (mountPoint.mediaSpaceID().isNull()) {
        qCWarning(lcRpcIngest) << "Ingest::Server::mount: no mount point for" << space.name() << space.uuid();
        return;
    }
    if (!QRPC::caughtCall(lcRpcIngest, QtWarningMsg,
                          "[Ingest::Server::mount()] caught exception:", [&] { p->stub.mount(mountPoint); }))
        return;
    // Entered after the server accepted the mount, so a failed one can be tried again. The entry
    // stays even if the disk space cannot be read; getMountDiskInfo then makes another attempt.
    IngestMountEntry& entry = p->mounts[id];
    p->fetchDiskInfo(id, entry);
}

void Server::unmount(const Quarn::MediaSpaceData& space)
{
    Q_UNUSED(space)
}

bool Server::mounted(const Quarn::MediaSpaceData& space)
{
    if (!isConnected())
        return false;
    const QString id = ingestMountId(space);
    // The server is asked while the table is empty; afterwards mount() and the mountedChanged
    // signal keep it up to date. A user without mounts therefore causes a server call each time.
    if (p->mounts.isEmpty()) {
        qCDebug(lcRpcIngest) << "[Ingest::Server::mounted()]";
        QRPC::caughtCall(lcRpcIngest, QtWarningMsg, "[Ingest::Server::mounted()] caught exception:", [&] {
            p->applyMountList(p->stub.mounted());
        });
    }
    return p->mounts.contains(id);
}

DiskInfo Server::getMountDiskInfo(const Quarn::MediaSpaceData& space, int force)
{
    if (!p)
        return DiskInfo();
    const QString id = ingestMountId(space);
    const auto found = p->mounts.find(id);
    if (found == p->mounts.end())
        return DiskInfo();
    IngestMountEntry& entry = *found;
    // Once fetched, the value is returned at any age unless force is 1. With the default interval,
    // a forced ask 4000 ms after the fetch still gets the stored value, and one after 12000 ms
    // fetches again.
    if (!entry.fetched.isValid() || force == 1) {
        qCDebug(lcRpcIngest) << "[Ingest::Server::getMountDiskInfo()]";
        if (!entry.fetched.isValid() || entry.fetched.elapsed() > p->diskInfoRefreshMs)
            p->fetchDiskInfo(id, entry);
    }
    return entry.diskInfo;
}

void Server::setDiskInfoRefreshMs(int refreshMs)
{
    if (p)
        p->diskInfoRefreshMs = refreshMs;
}

// Goes to the server at each call and leaves the cached recording jobs alone. An empty user name
// is sent when the jobs are not limited to the current user.
QList<QUuid> Server::getCaptureJobIds(bool currentUserOnly, Ingest::JobTypes types, int channel)
{
    if (!p)
        return {};
    const QString user = currentUserOnly ? Assets::CurrentUser::username() : QString();
    QList<QUuid> ids;
    for (const Ingest::JobDescription& job : p->getCaptureJobs(user, channel, types, JobAnyState))
        ids.append(job.jobID);
    return ids;
}

QUuid Server::getUserCaptureJob(int channel)
{
    const QList<QUuid> ids = getCaptureJobIds(true, JobTypeUser, channel);
    if (ids.isEmpty())
        return QUuid();
    if (ids.size() > 1)
        qCWarning(lcRpcIngest) << "Server::getCaptureJobs - more than one user job on channel" << channel;
    return ids.first();
}

QList<QUuid> Server::activeCaptureJobIds() const
{
    QList<QUuid> ids;
    if (!p)
        return ids;
    for (const Ingest::JobDescription& job : qAsConst(p->recordingJobs)) {
        if (jobIsActive(job))
            ids.append(job.jobID);
    }
    return ids;
}

// Reads the cached jobs, so the answer is false while disconnected or after monitoring was
// disabled, whatever the server is doing. A pending job on the channel does not count.
bool Server::isChannelRecording(int channel) const
{
    if (!p)
        return false;
    return std::any_of(p->recordingJobs.cbegin(), p->recordingJobs.cend(), [&](const Ingest::JobDescription& job) {
        return job.channelID == channel && job.jobState == JobInProgress;
    });
}

bool Server::isChannelRecordingByCurrentUser(int channel) const
{
    if (!p)
        return false;
    const QString user = Assets::CurrentUser::username();
    return std::any_of(p->recordingJobs.cbegin(), p->recordingJobs.cend(), [&](const Ingest::JobDescription& job) {
        return job.channelID == channel && job.jobState == JobInProgress && job.user == user;
    });
}

// A job can use several sources, so the id is looked up in the job's whole list.
bool Server::isSourceRecording(const QUuid& source) const
{
    if (!p)
        return false;
    return std::any_of(p->recordingJobs.cbegin(), p->recordingJobs.cend(), [&](const Ingest::JobDescription& job) {
        return job.jobState == JobInProgress && job.sourceIDs.contains(source);
    });
}

// Returns the first match in the order the server sent the jobs. A userMode other than 0, 1 or 2
// matches nothing and gives a null id, the same as no job.
QUuid Server::jobUsingSource(const QUuid& source, Ingest::JobTypes type, int userMode) const
{
    if (!p)
        return QUuid();
    qCDebug(lcRpcIngest) << "Ingest::Server::jobUsingSource:" << source << type;
    const QString user = Assets::CurrentUser::username();
    for (const Ingest::JobDescription& job : qAsConst(p->recordingJobs)) {
        qCDebug(lcRpcIngest) << "  checking:" << job.jobType << "sources:" << job.sourceIDs << "job:" << job.jobID
                             << "user:" << job.user;
        // The two types are compared as numbers, one exact type at a time; a combination of types
        // would match no job unless it is JobTypeAny.
        const bool typeMatches = type == JobTypeAny || int(type) == int(job.jobType);
        if (!typeMatches || !jobIsActive(job) || !job.sourceIDs.contains(source))
            continue;
        if (userMode == 0 || (userMode == 1 && job.user == user) || (userMode == 2 && job.user != user))
            return job.jobID;
    }
    return QUuid();
}

} // namespace Ingest
