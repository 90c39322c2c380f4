#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace Http {

// A reply of the embedded server: status, content type, further headers and a body that the
// connection reads in pieces while it writes them.
class Response
{
public:
    virtual ~Response();

    int status() const { return m_status; }
    const QByteArray& contentType() const { return m_contentType; }
    // The length of the body that will be sent (also the Content-Length of a reply to HEAD).
    qint64 contentLength() const { return m_contentLength; }
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    void setHeader(const QByteArray& name, const QByteArray& value);
    // The value of a header set here (the name compared without regard to case), or empty.
    QByteArray header(const QByteArray& name) const;

    // Narrows the reply to bytes first..last of its content (a "Range" request of a GET or HEAD).
    // Replies that cannot serve part of their content ignore it.
    virtual void applyRange(qint64 first, qint64 last);
    // Called once before the head is written; the status may still change here.
    virtual void begin();
    // Copies the next at most maxBytes bytes of the body into data: the count, 0 at the end, -1 when
    // the body cannot be read any further.
    virtual qint64 readBody(char* data, qint64 maxBytes) = 0;
    enum SendResult : qint64 { SendBlocked = 0, SendUnsupported = -1, SendFailed = -2 };
    // Hands the next at most maxBytes bytes of the body to the socket directly, without copying them
    // through this process: the count sent, or a SendResult. The base cannot.
    virtual qint64 sendBody(int socketDescriptor, qint64 maxBytes);

    // The reason phrase of a status ("Not Found").
    static QByteArray reasonPhrase(int status);

protected:
    Response(int status, const QByteArray& contentType);

    void setStatus(int status) { m_status = status; }
    void setContentType(const QByteArray& contentType) { m_contentType = contentType; }
    void setContentLength(qint64 length) { m_contentLength = length; }
    void removeHeader(const QByteArray& name);

private:
    int m_status;
    QByteArray m_contentType;
    qint64 m_contentLength = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

} // namespace Http
