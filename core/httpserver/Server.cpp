/*
 * Accepts sockets, enforces the connection limit and passes each accepted one either to this
 * thread's event loop or to the least loaded handler thread. Request handler factories are kept in
 * a list under a mutex, and a version number lets connections notice a change without taking the
 * lock. The connection count is raised here on acceptance and lowered by connectionEnded(), which
 * handler threads call too, so it is atomic.
 */
#include "core/httpserver/Server.h"

#include "core/http/HttpLogging.h"
#include "core/httpserver/Connection.h"
#include "core/httpserver/ConnectionHandlerThread.h"
#include "core/httpserver/TextResponse.h"

#include <QtCore/QMutex>

#include <atomic>
#include <vector>

namespace Http {

class Server::ServerPrivate
{
public:
    // Guards routes, which any connection's thread may copy while a factory is being added.
    mutable QMutex routesMutex;
    QVector<Route> routes;
    // Changed under the mutex; read without it, so that connections asking per request whether the
    // routes changed do not all take one lock.
    std::atomic<int> routesVersion{0};

    bool threaded = false;
    int maxConnections = DefaultMaxConnections;
    int idleTimeMs = DefaultIdleTimeMs;
    std::atomic<int> connectionCount{0};
    // Made with the first connection in threaded mode; touched only on the server's thread.
    std::vector<std::unique_ptr<ConnectionHandlerThread>> threads;
};

Server::Server(QObject* parent)
    : QTcpServer(parent)
    , d(std::make_unique<ServerPrivate>())
{}

Server::~Server()
{
    // Must run while d still exists, because ending connections lower the count in it.
    shutDown();
}

void Server::shutDown()
{
    // Stops listening first, so that no new connection arrives while the others are being closed.
    close();
    // Each thread closes its connections as its loop ends.
    d->threads.clear();
    // Connections served on this thread go before the state they report to.
    const QList<Connection*> connections = findChildren<Connection*>(QString(), Qt::FindDirectChildrenOnly);
    for (Connection* connection : connections)
        delete connection;
}

void Server::setThreaded(bool threaded)
{
    // Read for each new socket, so a change affects later connections only.
    d->threaded = threaded;
}

bool Server::isThreaded() const
{
    return d->threaded;
}

void Server::setConnectionLimits(int maxConnections, int idleTimeMs)
{
    // Zero and negative values become 1.
    d->maxConnections = qMax(1, maxConnections);
    d->idleTimeMs = qMax(1, idleTimeMs);
}

int Server::maxConnections() const
{
    return d->maxConnections;
}

int Server::idleTimeMs() const
{
    return d->idleTimeMs;
}

int Server::connectionCount() const
{
    return d->connectionCount.load();
}

bool Server::addRequestHandlerFactory(const QRegExp& pattern, RequestHandlerFactory factory)
{
    QMutexLocker locker(&d->routesMutex);
    for (const Route& route : qAsConst(d->routes)) {
        if (route.pattern == pattern) {
            qCWarning(Core::lcHttpServer)
                << "Http::Server::addRequestHandlerFactory: already have a factory for" << pattern.pattern();
            return false;
        }
    }
    d->routes.append(Route{pattern, std::move(factory)});
    // Raised after the list has changed and only on success, so a refused duplicate does not make
    // connections copy the routes again.
    d->routesVersion.fetch_add(1, std::memory_order_release);
    return true;
}

bool Server::routesSince(int* version, QVector<Route>* routes) const
{
    // A caller at version 2 gets false until a third factory is added; then it receives all three
    // routes and version 3.
    if (*version == d->routesVersion.load(std::memory_order_acquire))
        return false;
    // The version is read again under the lock, so it matches the list copied even if another
    // factory came in after the first check.
    QMutexLocker locker(&d->routesMutex);
    *version = d->routesVersion.load(std::memory_order_relaxed);
    routes->clear();
    // Element by element, so that no QRegExp is shared with another thread.
    for (const Route& route : qAsConst(d->routes))
        routes->append(
            Route{QRegExp(route.pattern.pattern(), route.pattern.caseSensitivity(), route.pattern.patternSyntax()),
                  route.factory});
    return true;
}

void Server::incomingConnection(qintptr socketDescriptor)
{
    // Only this method raises the count and other threads can only lower it, so the limit holds
    // without a lock. A refused connection is not counted.
    if (d->connectionCount.load() >= d->maxConnections) {
        qCWarning(Core::lcHttpServer) << "incomingconnection: Max connections (" << d->maxConnections << ") reached !";
        auto reply = std::make_unique<TextResponse>(
            503, QStringLiteral("Connection limit of %1 reached").arg(d->maxConnections));
        Connection* connection = Connection::refuse(this, socketDescriptor, std::move(reply));
        // If the connection has already closed, its signal would come too early for this connect,
        // so it is deleted directly.
        if (connection->isOpen())
            connect(connection, &Connection::finished, connection, &QObject::deleteLater);
        else
            delete connection;
        return;
    }

    // Raised before the hand-over, since the connection may end on another thread at once.
    ++d->connectionCount;
    if (d->threaded) {
        if (d->threads.empty()) {
            const int count = qMax(1, QThread::idealThreadCount());
            for (int i = 0; i < count; ++i)
                d->threads.push_back(std::make_unique<ConnectionHandlerThread>(this));
        }
        ConnectionHandlerThread* least = d->threads.front().get();
        for (const auto& thread : d->threads) {
            // With loads 3, 1 and 1 the second thread is chosen, as a tie keeps the earlier one. A
            // load may drop during the loop, which only makes the balance less exact.
            if (thread->load() < least->load())
                least = thread.get();
        }
        least->serve(socketDescriptor, d->idleTimeMs);
        return;
    }
    Connection::serve(this, socketDescriptor, d->idleTimeMs, this, [this] { connectionEnded(); });
}

void Server::connectionEnded()
{
    --d->connectionCount;
}

} // namespace Http
