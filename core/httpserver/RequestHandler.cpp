/*
 * Gives the four request methods a default 404 reply, so a subclass overrides only those it
 * answers.
 */
#include "core/httpserver/RequestHandler.h"

#include "core/httpserver/TextResponse.h"

namespace Http {

namespace {

// Makes a new reply for each call, as the caller becomes its owner.
std::unique_ptr<Response> notFound()
{
    return std::make_unique<TextResponse>(404, QStringLiteral("not found"));
}

} // namespace

// The server is kept as a plain pointer and not owned, so it must outlive the handler.
RequestHandler::RequestHandler(const QString& path, Server* server)
    : m_path(path)
    , m_server(server)
{}

RequestHandler::~RequestHandler() = default;

std::unique_ptr<Response> RequestHandler::handleGet(const QByteArray&, const QByteArray&)
{
    return notFound();
}

std::unique_ptr<Response> RequestHandler::handlePost(const QByteArray&, const QByteArray&)
{
    return notFound();
}

std::unique_ptr<Response> RequestHandler::handlePut(const QByteArray&, const QByteArray&)
{
    return notFound();
}

std::unique_ptr<Response> RequestHandler::handleDelete(const QByteArray&, const QByteArray&)
{
    return notFound();
}

} // namespace Http
