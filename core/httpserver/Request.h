#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace Http {

// One request as the embedded server read it off a connection.
class Request
{
public:
    QByteArray method;
    QByteArray target; // as sent, percent-encoded, query included
    QString path; // the target's path, decoded; what handler patterns are matched against
    int minorVersion = 1; // HTTP/1.<minorVersion>: 0 or 1
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first value of a header; names compare without regard to case.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // Whether the connection stays open after the reply (HTTP/1.1 unless "close", HTTP/1.0 only
    // with "keep-alive").
    bool keepAlive() const;
};

// Reads requests from the bytes of a connection, one at a time, with no socket of its own: the
// connection appends what it reads to a buffer and hands the buffer over, and fuzz targets do the same
// with any bytes. Anything that could make the server misread where one request ends and the next
// begins is refused, and the connection is then closed.
//
// Contract of parse(input):
// - input holds the bytes received and not yet consumed; the caller only ever appends to it between
//   calls. parse() removes from its front what it consumed, never reads past its end and never
//   keeps a reference to it. Any bytes are safe, of any length.
// - Incomplete: more bytes are needed; the request so far is kept. Complete: takeRequest() gives the
//   request (which must be taken before the next parse()) and input starts with whatever follows.
//   Failed: errorStatus() (400, 411, 413, 431 or 505) and errorText() say why; every later call
//   fails alike, so the caller answers once and closes.
// - Lines end with CR LF or a bare LF. The head is at most MaxHeadBytes with at most MaxHeaderCount
//   header lines, a body at most the maxBodyBytes given (by Content-Length only: a
//   Transfer-Encoding is refused). HTTP/1.x of a minor version above 1 is read as 1.1.
// - Memory is bounded by those limits, whatever the input; the cost of a call is linear in the
//   bytes added since the last one.
class RequestParser
{
public:
    static constexpr int MaxHeadBytes = 64 * 1024;
    static constexpr int MaxHeaderCount = 100;
    static constexpr qint64 DefaultMaxBodyBytes = 1024 * 1024;

    enum class Result { Incomplete, Complete, Failed };

    explicit RequestParser(qint64 maxBodyBytes = DefaultMaxBodyBytes);

    Result parse(QByteArray& input);
    Request takeRequest();

    // The head is read and the client waits for "100 Continue" before it sends the body.
    bool awaitsContinue() const;
    void setContinueSent() { m_continueSent = true; }
    // The head is read and the body is still arriving.
    bool readsBody() const { return m_state == State::Body; }

    int errorStatus() const { return m_errorStatus; }
    const QString& errorText() const { return m_errorText; }

private:
    Result fail(int status, const QString& text);
    Result parseHead(const QByteArray& head);

    enum class State { Head, Body, Done };
    qint64 m_maxBodyBytes;
    State m_state = State::Head;
    // How much of the input's front was searched for the end of the head without finding it.
    int m_headSearched = 0;
    Request m_request;
    qint64 m_bodyLength = 0;
    bool m_expectsContinue = false;
    bool m_continueSent = false;
    int m_errorStatus = 0;
    QString m_errorText;
};

} // namespace Http
