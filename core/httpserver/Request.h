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
    int minorVersion = 1; // HTTP/1.<minorVersion>
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first value of a header; names compare without regard to case.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // Whether the connection stays open after the reply (HTTP/1.1 unless "close", HTTP/1.0 only
    // with "keep-alive").
    bool keepAlive() const;
};

// Reads requests from the bytes of a connection, one at a time. Anything that could make the server
// misread where one request ends and the next begins is refused, and the connection is then closed.
class RequestParser
{
public:
    static constexpr int MaxHeadBytes = 64 * 1024;
    static constexpr int MaxHeaderCount = 100;
    static constexpr qint64 DefaultMaxBodyBytes = 1024 * 1024;

    enum class Result { Incomplete, Complete, Failed };

    explicit RequestParser(qint64 maxBodyBytes = DefaultMaxBodyBytes);

    // Consumes bytes from the front of input. Complete: takeRequest() gives the request and the rest
    // of input belongs to the next one. Failed: errorStatus() and errorText() say why.
    Result parse(QByteArray& input);
    Request takeRequest();

    // The head is read and the client waits for "100 Continue" before it sends the body.
    bool awaitsContinue() const;
    void setContinueSent() { m_continueSent = true; }

    int errorStatus() const { return m_errorStatus; }
    const QString& errorText() const { return m_errorText; }

private:
    Result fail(int status, const QString& text);
    Result parseHead(const QByteArray& head);

    enum class State { Head, Body, Done };
    qint64 m_maxBodyBytes;
    State m_state = State::Head;
    Request m_request;
    qint64 m_bodyLength = 0;
    bool m_expectsContinue = false;
    bool m_continueSent = false;
    int m_errorStatus = 0;
    QString m_errorText;
};

} // namespace Http
