#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace Http {

class Response;
class Server;

// Answers one request. A factory makes a handler for each request whose path its pattern matches;
// the handler is deleted once its reply has been written. It runs on the connection's thread, so
// it reaches shared state only through its server.
class RequestHandler
{
public:
    RequestHandler(const QString& path, Server* server);
    virtual ~RequestHandler();

    const QString& path() const { return m_path; }
    Server* server() const { return m_server; }

    // GET and HEAD (the server leaves the body out for HEAD and applies a "Range" header to the
    // reply). body is empty without a Content-Length. The base answers 404 "not found", as do the
    // other three.
    virtual std::unique_ptr<Response> handleGet(const QByteArray& body, const QByteArray& accept);
    virtual std::unique_ptr<Response> handlePost(const QByteArray& body, const QByteArray& accept);
    virtual std::unique_ptr<Response> handlePut(const QByteArray& body, const QByteArray& accept);
    virtual std::unique_ptr<Response> handleDelete(const QByteArray& body, const QByteArray& accept);

private:
    QString m_path;
    Server* m_server;
};

// Makes the handler of a request, or none to let later patterns try.
using RequestHandlerFactory = std::function<std::unique_ptr<RequestHandler>(const QString& path, Server* server)>;

} // namespace Http
