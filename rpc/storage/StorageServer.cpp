#include "rpc/storage/StorageServer.h"

#include "core/async/Queue.h"
#include "rpc/RpcLogging.h"
#include "rpc/storage/GetMediaSpacesOp.h"
#include "rpc/storage/StorageStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutexLocker>

#include <atomic>

namespace Storage {

namespace {

std::atomic<int> completedMediaSpaceFetches{0};

} // namespace

class Server::ServerImpl : public QObject, public Store
{
public:
    explicit ServerImpl(Server* owner)
        : QObject(owner)
        , owner(owner)
    {}

    Server* const owner;
    // With the fetched list, guarded by the store's lock: readers come from other threads too.
    bool valid = false;
    const int refreshLimitMs = 300000;
    QElapsedTimer refreshClock;
    QList<Quarn::MediaSpaceData> cached;
    Async::Queue queue;

    void onMediaSpacesOpFinished(Async::Op* op)
    {
        {
            QMutexLocker locker(&lock);
            valid = true;
            cached = fetched;
            refreshClock.start();
        }
        const int runs = ++completedMediaSpaceFetches;
        qCDebug(lcRpcStorage) << "Storage::Server:: media spaces op finished (runs:" << runs << ")";
        op->deleteLater();
        emit owner->mediaSpacesChanged();
    }
};

Server& Server::instance()
{
    // Never freed: callers on other threads may still hold it at exit; only its worker stops.
    static Server* server = [] {
        auto* made = new Server();
        if (QCoreApplication::instance())
            qAddPostRoutine([] { Server::instance().stop(); });
        return made;
    }();
    return *server;
}

Server::Server(QObject* parent)
    : QObject(parent)
    , d(new ServerImpl(this))
{}

Server::~Server() = default;

void Server::stop()
{
    d->queue.stop();
}

QList<Quarn::MediaSpaceData> Server::mediaSpaces()
{
    QList<Quarn::MediaSpaceData> held;
    {
        QMutexLocker locker(&d->lock);
        held = d->cached;
        if (d->valid && d->refreshClock.elapsed() <= d->refreshLimitMs)
            return held;
        // Marked before the fetch is queued, so that callers within the limit start no second one.
        d->valid = true;
        d->refreshClock.start();
    }
    startFetch();
    return held;
}

void Server::refresh()
{
    {
        QMutexLocker locker(&d->lock);
        d->valid = true;
        d->refreshClock.start();
    }
    startFetch();
}

void Server::startFetch()
{
    auto* op = new GetMediaSpacesOp(d);
    ServerImpl* impl = d;
    connect(
        op, &Async::Op::opFinished, d, [impl](Async::Op* finished) { impl->onMediaSpacesOpFinished(finished); },
        Qt::QueuedConnection);
    d->queue.add(op);
}

} // namespace Storage
