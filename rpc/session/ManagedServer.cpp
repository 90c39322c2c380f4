#include "rpc/session/ManagedServer.h"

#include "core/settings/QrpcSettings.h"
#include "rpc/RpcLogging.h"
#include "rpc/client/ClientObject.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>

#include <atomic>
#include <functional>
#include <memory>

// Named rather than anonymous: the private part holds the thread as a member.
namespace ManagedServerTesting {

const int serviceTestIntervalMs = 10000;
// The id of a test asked for now rather than by a tick: timer ids start at 1, and a restarted timer may
// get another id than the one an immediate test was posted with.
const int immediateTestId = 0;

// The worker of the test thread: every tick, while its server is not connected, a throw-away stub tries
// the whole connect and handshake; success is reported to the main thread.
class TestServiceThreadImpl : public QObject
{
public:
    TestServiceThreadImpl(QObject* parent, std::function<void()> succeeded)
        : QObject(parent)
        , m_succeeded(std::move(succeeded))
    {}

    QBasicTimer timer;

    void setServer(ManagedServer* server)
    {
        if (server == m_server.data())
            return;
        const bool first = m_server.isNull();
        m_server = server;
        if (first)
            postImmediateTest();
    }

    void postImmediateTest() { QCoreApplication::postEvent(this, new QTimerEvent(immediateTestId)); }

    // A running timer takes the new interval from now on; a stopped one stays stopped.
    void setInterval(int intervalMs)
    {
        if (timer.isActive())
            timer.start(intervalMs, this);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != timer.timerId() && event->timerId() != immediateTestId)
            return;
        const QPointer<ManagedServer> server = m_server;
        if (!server)
            return;
        const QHostAddress address = server->address();
        if (address.isNull())
            return;
        const quint16 port = server->rpcPort();
        if (!m_testLock.tryLock())
            return;
        if (server->isConnected()) {
            m_testLock.unlock();
            return;
        }
        const int timeoutMs = Util::qrpcTimeout();
        std::unique_ptr<QRPC::ClientObject> stub(server->createClientObject());
        qCDebug(lcRpcSession) << "try to connect:" << stub.get() << address.toString() << ":" << port
                              << "timeout:" << timeoutMs << "ms";
        stub->setTimeout(timeoutMs);
        bool connected = false;
        try {
            stub->connectToServer(address.toString(), port);
            connected = true;
        } catch (const QRPC::AlreadyConnectedException& e) {
            qCWarning(lcRpcSession) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
        } catch (const QRPC::ConnectFailedException& e) {
            qCDebug(lcRpcSession) << "[connectToServer] - caught connection exception:" << e.typeName() << e.message();
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
        }
        stub->disconnectFromServer();
        stub.reset();
        m_testLock.unlock();
        if (connected) {
            qCDebug(lcRpcSession) << "Successfully connected to:" << address.toString() << ":" << port;
            m_succeeded();
        }
    }

private:
    std::function<void()> m_succeeded;
    QPointer<ManagedServer> m_server;
    QMutex m_testLock;
};

// The thread of the connection tests. Its mutex is only try-locked: a request that finds it held is
// dropped, as the next tick tests anyway.
class TestServiceThread : public QThread
{
public:
    explicit TestServiceThread(std::function<void()> succeeded)
        : m_succeeded(std::move(succeeded))
    {}

    ~TestServiceThread() override
    {
        qCDebug(lcRpcSession) << "TestServiceThread >> DTOR";
        stop();
        qCDebug(lcRpcSession) << "TestServiceThread << DTOR";
    }

    // Quits the event loop and waits for a test under way, bounded by its own time-outs.
    void stop()
    {
        quit();
        wait();
    }

    void startTest(ManagedServer* server)
    {
        if (!m_lock.tryLock())
            return;
        m_server = server;
        if (m_worker) {
            TestServiceThreadImpl* worker = m_worker;
            QPointer<ManagedServer> guarded(server);
            QMetaObject::invokeMethod(worker, [worker, guarded] { worker->setServer(guarded.data()); });
        } else if (!isRunning()) {
            start(QThread::InheritPriority);
        }
        m_lock.unlock();
    }

    void testNow()
    {
        if (!m_lock.tryLock())
            return;
        if (m_worker && m_server)
            m_worker->postImmediateTest();
        m_lock.unlock();
    }

    void stopTimer()
    {
        QMutexLocker locker(&m_lock);
        if (TestServiceThreadImpl* worker = m_worker)
            QMetaObject::invokeMethod(worker, [worker] { worker->timer.stop(); });
    }

    void setInterval(int intervalMs)
    {
        QMutexLocker locker(&m_lock);
        m_intervalMs = intervalMs;
        if (TestServiceThreadImpl* worker = m_worker)
            QMetaObject::invokeMethod(worker, [worker, intervalMs] { worker->setInterval(intervalMs); });
    }

protected:
    void run() override
    {
        QObject scope;
        auto* worker = new TestServiceThreadImpl(&scope, m_succeeded);
        QPointer<ManagedServer> server;
        {
            // Under the lock: an interval set meanwhile is either read here or passed to the worker.
            QMutexLocker locker(&m_lock);
            worker->timer.start(m_intervalMs, worker);
            m_worker = worker;
            server = m_server;
        }
        qCDebug(lcRpcSession) << "connecting";
        worker->setServer(server.data());
        exec();
        QMutexLocker locker(&m_lock);
        worker->timer.stop();
        m_worker = nullptr;
    }

private:
    std::function<void()> m_succeeded;
    QMutex m_lock;
    QPointer<ManagedServer> m_server;
    TestServiceThreadImpl* m_worker = nullptr;
    int m_intervalMs = serviceTestIntervalMs;
};

} // namespace ManagedServerTesting

using ManagedServerTesting::TestServiceThread;

class ManagedServer::ManagedServerImpl : public QObject
{
public:
    ManagedServerImpl(const Version& interfaceVersion, ManagedServer* owner)
        : QObject(owner)
        , interfaceVersion(interfaceVersion)
        , owner(owner)
        , thread([this] {
            // Tests run one after another while the main thread may be busy (the login dialog): a second
            // success queued behind the first would only find the connection already made.
            if (successPending.exchange(true))
                return;
            QPointer<ManagedServerImpl> self(this);
            QMetaObject::invokeMethod(this, [self] {
                if (self)
                    self->onServiceTestSucceeded();
            });
        })
    {}

    const Version interfaceVersion;
    ManagedServer* const owner;
    std::atomic<int> state{QAbstractSocket::UnconnectedState};
    // A test's success is on its way to the main thread; set by the test thread, cleared on arrival.
    std::atomic<bool> successPending{false};
    // The rising edge was reported: only then does a fall count as a lost connection.
    bool reportedUp = false;
    mutable QMutex addressLock;
    QHostAddress address;
    QList<QMetaObject::Connection> links;
    TestServiceThread thread;

    QHostAddress currentAddress() const
    {
        QMutexLocker locker(&addressLock);
        return address;
    }

    static bool followsDiscovery(const QHostAddress& address)
    {
        return address.isNull() || address == QHostAddress(QHostAddress::Any);
    }

    void setTarget(const QHostAddress& target)
    {
        {
            QMutexLocker locker(&addressLock);
            address = target;
        }
        QRPC::ClientObject* stub = owner->clientObject();
        stub->applyConnectionSettings();
        links << connect(stub, &QRPC::ClientObject::stateChanged, this, &ManagedServerImpl::onServerStateChanged)
              << connect(stub, &QRPC::ClientObject::error, this, &ManagedServerImpl::onServerError)
              << connect(stub, &QRPC::ClientObject::keepAliveTimedOut, this, &ManagedServerImpl::onKeepAliveTimedOut);
        if (followsDiscovery(target)) {
            ServiceMonitor* monitor = ServiceMonitor::instance();
            links << connect(monitor, &ServiceMonitor::hostAdded, this, &ManagedServerImpl::onHostAdded)
                  << connect(monitor, &ServiceMonitor::servicesChanged, this, &ManagedServerImpl::onServicesChanged);
            lookAgain();
        } else {
            manualHostAdded(target, {Quarn::Service(owner->serviceType())});
        }
    }

    void unlink()
    {
        for (const QMetaObject::Connection& link : qAsConst(links))
            disconnect(link);
        links.clear();
    }

    void startTest()
    {
        qCDebug(lcRpcSession) << "start test";
        thread.startTest(owner);
    }

    void startTestNow()
    {
        startTest();
        thread.testNow();
    }

    void onServiceTestSucceeded()
    {
        successPending = false;
        if (owner->d != this)
            return;
        qCDebug(lcRpcSession) << "onServiceTestSucceeded: test succeeded";
        const QHostAddress target = currentAddress();
        if (state == QAbstractSocket::ConnectedState) {
            qCWarning(lcRpcSession) << "onServiceTestSucceeded: already connected" << target.toString();
            return;
        }
        QElapsedTimer clock;
        clock.start();
        QRPC::ClientObject* stub = owner->clientObject();
        qCDebug(lcRpcSession) << "attempting connect to server: " << stub << target.toString() << " on "
                              << owner->rpcPort();
        try {
            stub->connectToServer(target.toString(), owner->rpcPort());
        } catch (const QRPC::AlreadyConnectedException& e) {
            qCWarning(lcRpcSession) << "ALREADY CONNECTED";
            qCWarning(lcRpcSession) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
        } catch (const QRPC::ConnectFailedException& e) {
            qCWarning(lcRpcSession) << "[connectToServer()]caught connection exception:" << e.typeName() << e.message();
            stub->disconnectFromServer();
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[connectToServer()] - caught exception:" << e.typeName() << e.message();
            stub->disconnectFromServer();
        }
        qCDebug(lcRpcSession).noquote() << QString::asprintf("Time elapsed connecting to server: %d ms",
                                                             int(clock.elapsed()));
        if (state == QAbstractSocket::ConnectedState) {
            reportedUp = true;
            owner->handleConnectionChanged(true);
        }
    }

    void onServerStateChanged(QAbstractSocket::SocketState newState)
    {
        const int previous = state.exchange(newState);
        qCDebug(lcRpcSession) << owner->metaObject()->className() << "::serverStateChanged:" << newState;
        if (previous == QAbstractSocket::ConnectedState
            && (newState == QAbstractSocket::UnconnectedState || newState == QAbstractSocket::ClosingState)
            && reportedUp) {
            reportedUp = false;
            owner->handleConnectionChanged(false);
        }
    }

    void onServerError(QAbstractSocket::SocketError error)
    {
        qCDebug(lcRpcSession) << owner->metaObject()->className() << "::serverError:" << error;
        QTimer::singleShot(0, this, [this] { onNeedDisconnectTimeout(); });
    }

    void onKeepAliveTimedOut()
    {
        if (state != QAbstractSocket::ConnectedState)
            return;
        // The log line carries its own time; one line, so a stall reads as one event.
        qCWarning(lcRpcSession).noquote() << owner->metaObject()->className()
                                          << "gave no keep-alive answer in time; the link is dropped and tried again";
        QTimer::singleShot(0, this, [this] { onNeedDisconnectTimeout(); });
    }

    void onNeedDisconnectTimeout()
    {
        if (owner->d == this)
            owner->clientObject()->disconnectFromServer();
    }

    // A null host is discovery's "any host may have changed" (a poll's result, or manual locations
    // placed after a login): the server is looked up again, so a session made before its server was
    // known connects once it is.
    void onServicesChanged(const QUuid& host)
    {
        if (host.isNull())
            lookAgain();
        else
            onHostAdded(host, ServiceMonitor::instance()->hostServices(host));
    }

    // The first host discovery names for the service type; it offers that type by being named, also
    // when it is a manual location that no host record describes.
    void lookAgain()
    {
        const Quarn::Service type = Quarn::Service(owner->serviceType());
        const ServiceHost host = ServiceMonitor::instance()->firstService(type);
        if (!host.address.isNull())
            hostOffers(host.address, {type});
    }

    void onHostAdded(const QUuid& host, const Quarn::ServiceList& services)
    {
        hostOffers(ServiceMonitor::instance()->hostAddress(host), services);
    }

    void manualHostAdded(const QHostAddress& host, const Quarn::ServiceList& services) { hostOffers(host, services); }

    // A connection with a fixed address never moves to another host by discovery.
    void hostOffers(const QHostAddress& host, const Quarn::ServiceList& services)
    {
        if (state == QAbstractSocket::ConnectedState)
            return;
        const QHostAddress current = currentAddress();
        if (!followsDiscovery(current) && current != host)
            return;
        if (!services.contains(Quarn::Service(owner->serviceType())) || host.isNull())
            return;
        {
            QMutexLocker locker(&addressLock);
            address = host;
        }
        startTestNow();
    }
};

ManagedServer::ManagedServer(const Version& interfaceVersion, QObject* parent)
    : QObject(parent)
    , d(new ManagedServerImpl(interfaceVersion, this))
{
    qCDebug(lcRpcSession) << metaObject()->className() << "::CTOR:" << QThread::currentThread();
}

ManagedServer::~ManagedServer()
{
    ManagedServer::shutdown();
}

void ManagedServer::shutdown()
{
    if (!d)
        return;
    ManagedServerImpl* impl = d;
    impl->thread.stopTimer();
    impl->unlink();
    d = nullptr;
    // Stopped here rather than with the private part: a test under way calls this object's virtuals.
    impl->thread.stop();
}

QHostAddress ManagedServer::address() const
{
    return d ? d->currentAddress() : QHostAddress();
}

bool ManagedServer::connectToServer()
{
    qCDebug(lcRpcSession) << metaObject()->className() << "::connectToServer()";
    if (!d)
        return false;
    d->startTest();
    return isConnected();
}

Version ManagedServer::interfaceVersion() const
{
    return d ? d->interfaceVersion : Version();
}

void ManagedServer::setActive(bool active)
{
    Q_UNUSED(active)
}

void ManagedServer::setAddress(const QHostAddress& address)
{
    if (d)
        d->setTarget(address);
}

void ManagedServer::changeAddress(const QHostAddress& address)
{
    if (!d || address == this->address())
        return;
    if (QRPC::ClientObject* stub = clientObject())
        stub->disconnectFromServer();
    d->unlink();
    d->setTarget(address);
}

void ManagedServer::setServiceTestIntervalMs(int intervalMs)
{
    if (d)
        d->thread.setInterval(qMax(1, intervalMs));
}

bool ManagedServer::isConnected() const
{
    return d && d->state == QAbstractSocket::ConnectedState;
}

void ManagedServer::handleConnectionChanged(bool connected)
{
    qCDebug(lcRpcSession) << "ManagedServer::handleConnectionChanged:" << this << connected;
    emit connectionChanged(connected);
}
