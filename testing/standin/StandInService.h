#pragma once

#include "testing/standin/StandInRequest.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

namespace Testing {

class StandInService;

// What a handler route answers to one request.
struct StandInReply
{
    StandInReply(int replyStatus = 200, const QByteArray& replyBody = {}, const QByteArray& replyContentType = {})
        : status(replyStatus)
        , body(replyBody)
        , contentType(replyContentType)
    {}

    int status = 200;
    QByteArray body;
    // Sent as Content-Type when not empty.
    QByteArray contentType;
    // Further header lines; Content-Length is computed unless given here.
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set, the body is this many bytes of this file from the offset, sent as it is read, in place of
    // `body`: files larger than memory can be served.
    QString bodyFile;
    qint64 bodyFileOffset = 0;
    qint64 bodyFileLength = 0;
};
using StandInHandler = std::function<StandInReply(const StandInRequest&)>;

// The reply of one route, set up by chained calls:
//     service.route("GET", "/assets/1").reply(200, json, "application/json").delay(500);
// Changes take effect for the next request the route answers.
class StandInRoute
{
public:
    // Status and body of the reply, with a Content-Type header when contentType is not empty.
    StandInRoute& reply(int status, const QByteArray& body = {}, const QByteArray& contentType = {});
    // Adds a header line to the reply. Content-Length is computed unless set here.
    StandInRoute& header(const QByteArray& name, const QByteArray& value);
    // Holds the reply back for this long. Other connections are served meanwhile.
    StandInRoute& delay(int delayMs);
    // Answers every request with what the handler makes of it, on the service's thread; the route's delay
    // still holds the answer back.
    StandInRoute& handle(StandInHandler handler);
    // Serves the files below `folder` for the path after the route's prefix: HEAD and GET with single byte
    // ranges (206 with Content-Range, 416 past the end), Last-Modified and Accept-Ranges. Paths that leave
    // the folder get 404.
    StandInRoute& serveFolder(const QString& folder);
    // Sends the reply without Content-Length; the end of the connection ends the body.
    StandInRoute& withoutContentLength();
    // Sends the header and this many bytes of the body, then resets the connection.
    StandInRoute& resetAfter(qint64 bodyBytes);
    // Answers only this many requests; afterwards the route is passed over, so an older route for the same
    // path answers again (a 503 once, then the usual reply).
    StandInRoute& times(int count);

private:
    friend class StandInService;
    StandInRoute(StandInService* service, int id)
        : m_service(service)
        , m_id(id)
    {}

    StandInService* m_service;
    int m_id;
};

// A scriptable HTTP/1.1 server on 127.0.0.1 that stands in for the cluster's web services in tests. It
// listens on a free port from construction on and serves on a thread of its own, so a client that blocks
// the test thread is served too. Requests that no route matches get 404. Every request is recorded for the
// test to inspect. Routes and the record may be used from any thread.
//
// A route matches by method ("*" for any) and path. The path is compared with the request's path without
// its query, unless the route's path has a query itself; paths are compared as sent, percent-encoded.
// Exact routes come before prefix routes, and of those that match, the newest wins.
//
// Supports keep-alive and pipelined requests with Content-Length bodies, and byte ranges of served files; chunked
// request bodies are refused with 501.
class StandInService
{
public:
    // Listens on the port, or on a free one for 0.
    explicit StandInService(quint16 port = 0);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    bool isListening() const;
    quint16 port() const;
    // The answer of a file server to a HEAD or GET of the file at `path`, honouring a single byte range
    // of the request's Range header.
    static StandInReply fileReply(const StandInRequest& request, const QString& path);

    // "http://127.0.0.1:<port>" followed by path.
    QUrl url(const QString& path = {}) const;

    // A route for exactly this path; answers 200 without a body until told otherwise.
    StandInRoute route(const QByteArray& method, const QString& path);
    // A route for every path that starts with prefix.
    StandInRoute routePrefix(const QByteArray& method, const QString& prefix);
    void clearRoutes();
    // While the check answers true (asked on the service's thread, every 50 ms while requests wait), the
    // service answers nothing: requests are read and recorded, and wait, as at a service that stalls. An
    // empty check holds nothing.
    void holdWhile(const std::function<bool()>& held);

    // Every request received so far, in order of arrival (a delayed reply does not hold back the record).
    QList<StandInRequest> requests() const;
    int requestCount() const;
    void clearRequests();
    // Runs the calling thread's event loop until at least count requests have arrived; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    friend class StandInRoute;
    class StandInServicePrivate;
    class Connection;
    class Server;

    std::unique_ptr<StandInServicePrivate> d;
    std::unique_ptr<Server> m_server;
};

} // namespace Testing
