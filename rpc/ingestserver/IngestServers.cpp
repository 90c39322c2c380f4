/*
 * Keeps one list of ingest server proxies and works out which clips are being captured at the
 * moment. Addresses come from two sides, refresh() for the admin session's answers and
 * onServicesChanged() for discovery, and both end in addServer(), which lets an address in once.
 * System messages enter through handleMessage(): a capture report is stored at once, while the
 * recomputation and the jobs signal wait for the event loop. The public class forwards to
 * ServersImpl, which holds the state and is the object registered with the dispatcher.
 */
#include "rpc/ingestserver/IngestServers.h"

#include "assets/register/AssetRegister.h"
#include "rpc/RpcLogging.h"
#include "rpc/ingestserver/CaptureClipsMessage.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <algorithm>

namespace Ingest {

namespace {

const qint64 defaultCaptureReportLifeMs = 10000;

} // namespace

class Servers::ServersImpl : public QObject, public SystemMessageHandlerInterface
{
public:
    // A server may have two reports at a time, since serverId and transcodeService together form
    // the key that recordReport() looks for. clipIds is the complete list of the latest message,
    // not an addition to earlier ones.
    struct CaptureReport
    {
        QDateTime time;
        QUuid serverId;
        bool transcodeService = false;
        QList<int> clipIds;
    };

    ServersImpl(Admin::Server* session, SystemMessageHandler* dispatcher, Servers* owner)
        : QObject(owner)
        , owner(owner)
        , session(session)
        , dispatcher(dispatcher)
    {
        expiry.setSingleShot(true);
        connect(&expiry, &QTimer::timeout, this, [this] { onCapturingFilesChanged(); });
    }

    ~ServersImpl() override
    {
        if (dispatcher)
            dispatcher->removeHandler(this);
    }

    Servers* const owner;
    QPointer<Admin::Server> session;
    QPointer<SystemMessageHandler> dispatcher;
    QList<Ingest::Server*> servers;
    // The addresses of the last look at each source, kept to notice a change. They are not the
    // list of proxies: a host that drops out of a set keeps its proxy in servers until shutdown().
    QSet<QHostAddress> adminHosts;
    QSet<QHostAddress> discoveryHosts;
    bool monitoring = false;
    QList<CaptureReport> reports;
    qint64 captureReportLifeMs = defaultCaptureReportLifeMs;
    QList<int> capturingClips;
    // Runs the recomputation when the oldest report still counted grows too old, so that its clips stop
    // counting as capturing even when no further report comes.
    QTimer expiry;

    bool handleMessage(const QString& subject, const QVariant& payload) override
    {
        return owner->handleMessage(subject, payload);
    }

    void addServer(const QHostAddress& address, const QUuid& id)
    {
        if (address.isNull())
            return;
        for (Ingest::Server* existing : qAsConst(servers)) {
            if (existing->address() == address)
                return;
        }
        qCDebug(lcRpcIngest) << "addHost" << address.toString();
        auto* server = new Ingest::Server(address, id);
        qCDebug(lcRpcIngest) << "IngestServers::addServer" << server;
        // The proxy gets no parent; the servers list owns it until shutdown() deletes it. One
        // added while monitoring is on starts active without waiting for the next
        // setMonitoringEnabled().
        server->setActive(monitoring);
        servers.append(server);
        connect(server, &ManagedServer::connectionChanged, owner, &Servers::serversChanged);
        connect(server, &Ingest::Server::recordingJobsChanged, owner, &Servers::recordingJobsChanged);
        emit owner->serversChanged();
    }

    void onServicesChanged()
    {
        ServiceMonitor* monitor = ServiceMonitor::instance();
        QSet<QHostAddress> found;
        for (const ServiceHost& host : monitor->services(Quarn::Service::Ingest)) {
            if (!monitor->isConnected(host.address, Quarn::Service::Ingest))
                continue;
            addServer(host.address, monitor->hostId(host.address));
            found.insert(host.address);
        }
        if (found == discoveryHosts)
            return;
        discoveryHosts = found;
        owner->refresh();
    }

    void recordReport(const CaptureClipsMessage& message)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (CaptureReport& report : reports) {
            if (report.serverId == message.serverId && report.transcodeService == message.transcodeService) {
                report.clipIds = message.clipIds;
                report.time = now;
                return;
            }
        }
        reports.append({now, message.serverId, message.transcodeService, message.clipIds});
    }

    void onCapturingFilesChanged()
    {
        Quarn::AssetRegister* assets = Quarn::AssetRegister::instance();
        if (!assets)
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<int> clips;
        qint64 nextExpiryMs = -1;
        for (const CaptureReport& report : qAsConst(reports)) {
            const qint64 ageMs = report.time.msecsTo(now);
            if (ageMs > captureReportLifeMs)
                continue;
            clips.append(report.clipIds);
            // The extra millisecond carries the age past the limit, because a report of exactly
            // captureReportLifeMs still counts. With a life of 10000 and an age of 4000 the timer
            // runs 6001 ms; the report is then 10001 ms old and drops out.
            const qint64 leftMs = captureReportLifeMs - ageMs + 1;
            nextExpiryMs = nextExpiryMs < 0 ? leftMs : std::min(nextExpiryMs, leftMs);
        }
        if (nextExpiryMs >= 0)
            expiry.start(int(nextExpiryMs));
        // Sorted so that the same clips reported in another order compare equal and the register
        // is not told again: reports of {7, 3} and {5} give {3, 5, 7} whichever came first.
        std::sort(clips.begin(), clips.end());
        if (clips == capturingClips)
            return;
        capturingClips = clips;
        assets->setCapturingFiles(clips);
    }
};

Servers& Servers::instance()
{
    static Servers* set = new Servers(&Admin::Server::instance(), SystemMessageHandler::systemMessages());
    return *set;
}

Servers::Servers(Admin::Server* session, SystemMessageHandler* dispatcher, QObject* parent)
    : QObject(parent)
    , d(new ServersImpl(session, dispatcher, this))
{
    if (dispatcher)
        dispatcher->addHandler(d);
    if (session && session->getNetworkMode() == Admin::Server::NetworkMode::Discovered) {
        connect(ServiceMonitor::instance(), &ServiceMonitor::servicesChanged, d, [this] { d->onServicesChanged(); });
    }
}

Servers::~Servers()
{
    shutdown();
}

QList<Ingest::Server*> Servers::servers() const
{
    return d->servers;
}

Ingest::Server* Servers::server(const QUuid& id) const
{
    if (id.isNull())
        return nullptr;
    for (Ingest::Server* candidate : qAsConst(d->servers)) {
        if (candidate->id() == id)
            return candidate;
    }
    return nullptr;
}

void Servers::refresh()
{
    if (!d->session)
        return;
    QSet<QHostAddress> found;
    for (const ServiceDetails& details : d->session->getIngestServersDetails()) {
        // The admin session's serverList() puts the host's id into the password field, which is
        // why the id is read from there.
        d->addServer(details.address(), QUuid(details.password()));
        found.insert(details.address());
    }
    // These hosts get no proxy here, yet they are part of the comparison, so a change among them
    // alone also emits serversChanged().
    for (const ServiceDetails& details : d->session->getTobrinIngestServersDetails())
        found.insert(details.address());
    if (found == d->adminHosts)
        return;
    d->adminHosts = found;
    emit serversChanged();
}

void Servers::setCaptureReportLifeMs(int lifeMs)
{
    d->captureReportLifeMs = lifeMs;
}

void Servers::setMonitoringEnabled(bool enabled)
{
    qCDebug(lcRpcIngest) << "Ingest::Servers::setMonitoringEnabled:" << enabled;
    if (enabled == d->monitoring)
        return;
    // Set before refresh(), because addServer() reads it to decide whether a new proxy starts
    // active.
    d->monitoring = enabled;
    if (enabled)
        refresh();
    for (Ingest::Server* server : qAsConst(d->servers))
        server->setActive(enabled);
}

void Servers::shutdown()
{
    d->monitoring = false;
    for (Ingest::Server* server : qAsConst(d->servers))
        server->shutdown();
    qDeleteAll(d->servers);
    d->servers.clear();
}

bool Servers::handleMessage(const QString& subject, const QVariant& payload)
{
    if (subject.startsWith(QLatin1String("ingest:capture:clips"))) {
        CaptureClipsMessage message;
        if (message.fromVariant(payload)) {
            d->recordReport(message);
            // The recomputation runs after this delivery has returned. With d as the context, a
            // pending call is dropped if d is destroyed first.
            QTimer::singleShot(0, d, [impl = d] { impl->onCapturingFilesChanged(); });
        }
        // The subject is claimed even when the payload cannot be read; the stored reports then
        // stay as they were.
        return true;
    }
    if (subject.startsWith(QLatin1String("captures:changed"))) {
        qCDebug(lcRpcIngest) << "IngestServers::handleMessage:" << subject << payload;
        QTimer::singleShot(0, this, &Servers::recordingJobsChanged);
        return true;
    }
    return false;
}

} // namespace Ingest
