#pragma once

#include "core/httpserver/RequestHandler.h"

#include <QtCore/QRegExp>
#include <QtCore/QVector>
#include <QtNetwork/QTcpServer>

#include <memory>

namespace Http {

// A small HTTP/1.1 server: plain HTTP, no authentication. Requests go to the handler factories
// registered for patterns that match their whole path. Methods other than GET, HEAD, POST, PUT and
// DELETE get 405; a "Range" of the form bytes=first-last is applied to the replies of GET and HEAD.
//
// In threaded mode the connections are served by a fixed set of ConnectionHandlerThreads, one per
// core, each running many connections in its own event loop; otherwise on the server's thread. Either way at most
// maxConnections() are served at once (later ones get 503) and a connection without traffic for idleTimeMs() is closed.
class Server : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr int DefaultMaxConnections = 500;
    static constexpr int DefaultIdleTimeMs = 30000;

    explicit Server(QObject* parent = nullptr);
    // Shuts down.
    ~Server() override;

    // Stops listening, closes every connection and returns once no handler or reply runs any more. A
    // subclass whose handlers reach its own members calls it first in its destructor: by the time this
    // class's destructor runs, those members are gone. Idempotent; on the server's thread.
    void shutDown();

    void setThreaded(bool threaded);
    bool isThreaded() const;
    // Applies to connections accepted later.
    void setConnectionLimits(int maxConnections, int idleTimeMs);
    int maxConnections() const;
    int idleTimeMs() const;
    // The connections being served now (not counting those refused with 503).
    int connectionCount() const;

    // Patterns are tried in the order they were added, each matched exactly against the request's
    // decoded path; the first factory that gives a handler answers. A second factory for the same
    // pattern is refused. Thread-safe.
    bool addRequestHandlerFactory(const QRegExp& pattern, RequestHandlerFactory factory);

    struct Route
    {
        QRegExp pattern;
        RequestHandlerFactory factory;
    };
    // The routes when they changed since *version, which is updated; a QRegExp must not be shared
    // between threads, so each connection keeps its own copy. Thread-safe.
    bool routesSince(int* version, QVector<Route>* routes) const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    friend class Connection;
    friend class ConnectionHandlerThread;
    void connectionEnded();

    class ServerPrivate;
    std::unique_ptr<ServerPrivate> d;
};

} // namespace Http
