/*
 * Holds what the replies have in common: a status, a content type, a length and a list of further
 * headers with at most one entry per name. The hooks for ranges, preparation and direct sending do
 * nothing here, so a subclass must supply only readBody().
 */
#include "core/httpserver/Response.h"

namespace Http {

Response::Response(int status, const QByteArray& contentType)
    : m_status(status)
    , m_contentType(contentType)
{}

Response::~Response() = default;

void Response::setHeader(const QByteArray& name, const QByteArray& value)
{
    // Removing first makes this a replacement, also when the old name was written in another case.
    // Content type and length have their own fields and are not in this list.
    removeHeader(name);
    m_headers.append(qMakePair(name, value));
}

QByteArray Response::header(const QByteArray& name) const
{
    for (const auto& field : m_headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return QByteArray();
}

void Response::removeHeader(const QByteArray& name)
{
    // Runs backwards so that a removal does not shift the entries still to be checked.
    for (int i = m_headers.size() - 1; i >= 0; --i) {
        if (m_headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            m_headers.removeAt(i);
    }
}

void Response::applyRange(qint64, qint64)
{}

void Response::begin()
{}

qint64 Response::sendBody(int, qint64)
{
    // Tells the caller to fall back on readBody().
    return SendUnsupported;
}

QByteArray Response::reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        break;
    }
    // Statuses without an entry above get a phrase for their class: 299 gives "OK", 399
    // "Redirection" and 418 "Client Error". Whatever is left, such as 507, gives "Server Error".
    if (status >= 200 && status < 300)
        return "OK";
    if (status >= 300 && status < 400)
        return "Redirection";
    if (status >= 400 && status < 500)
        return "Client Error";
    return "Server Error";
}

} // namespace Http
