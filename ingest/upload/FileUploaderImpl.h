#pragma once

#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/Server.h"
#include "ingest/upload/FileStore.h"

namespace Ingest {

// The uploader's HTTP server: one file store with unique identifiers and the three routes.
class FileUploaderImpl : public Http::Server
{
    Q_OBJECT

public:
    explicit FileUploaderImpl(quint16 port);
    ~FileUploaderImpl() override;

    Util::FileStore store;

    // "/file-ingest/<identifier>": the registered file.
    class OurRequestHandler : public Http::RequestHandler
    {
    public:
        using Http::RequestHandler::RequestHandler;
        std::unique_ptr<Http::Response> handleGet(const QByteArray& body, const QByteArray& accept) override;
    };
    // "/file-ingest/echo...": tells a server that this client is reachable.
    class EchoHandler : public Http::RequestHandler
    {
    public:
        using Http::RequestHandler::RequestHandler;
        std::unique_ptr<Http::Response> handleGet(const QByteArray& body, const QByteArray& accept) override;
    };
    // "/file-ingest/client-token...": a new identifier for a path this client registered itself.
    class UidHandler : public Http::RequestHandler
    {
    public:
        using Http::RequestHandler::RequestHandler;
        std::unique_ptr<Http::Response> handleGet(const QByteArray& body, const QByteArray& accept) override;
    };
};

} // namespace Ingest
