#pragma once

#include "core/httpserver/Request.h"
#include "core/httpserver/Server.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

class QTcpSocket;

namespace Http {

class RequestHandler;
class Response;

// Serves one accepted socket of a Server on the thread it was made on: reads requests one after the
// other, has them answered and streams the replies, then keeps the connection for the next request
// or closes it.
class Connection : public QObject
{
    Q_OBJECT

public:
    // How long a reply may wait for the peer to take more of it.
    static constexpr int WriteTimeoutMs = 60000;
    // Bodies are written in pieces of at most this size.
    static constexpr qint64 WriteChunkBytes = 64 * 1024;

    Connection(Server* server, qintptr socketDescriptor, int idleTimeMs, QObject* parent = nullptr);
    ~Connection() override;

    // Serves an accepted socket on the calling thread, as a child of parent, and runs ended once when
    // the connection is over (at once when the socket cannot be taken over).
    static void serve(Server* server, qintptr socketDescriptor, int idleTimeMs, QObject* parent,
                      const std::function<void()>& ended);
    // Answers a connection the server will not serve with a reply and closes it.
    static Connection* refuse(Server* server, qintptr socketDescriptor, std::unique_ptr<Response> reply);

    bool isOpen() const;

signals:
    // The socket is closed; the owner may delete the connection.
    void finished();

private:
    void onReadyRead();
    void onBytesWritten();
    void onIdleTimeout();
    // The idle (or linger) time starts again from now. A running timer that would fire later is
    // set again; one that fires sooner is left to run and, when it fires early, is set for the rest:
    // a connection serving requests back to back then touches no timer per request.
    void armIdle(int ms);
    // No idle time runs (a reply is being written); a timer still running finds nothing when it fires.
    void disarmIdle();
    void onWriteTimeout();
    void onDisconnected();

    void processInput();
    void dispatch(Request request);
    std::unique_ptr<Response> answer(const Request& request, std::unique_ptr<RequestHandler>* handler);
    void startReply(std::unique_ptr<Response> reply, bool headOnly, bool keepAlive);
    void pump();
    // Writes bytes after any still queued, straight to the socket when none are; false when the
    // connection has ended.
    bool writeDirectly(const QByteArray& bytes);
    void finishReply();
    void closeGracefully();
    void finish();

    Server* m_server;
    QTcpSocket* m_socket;
    QString m_peer; // address and port, for the log
    QTimer m_idleTimer;
    QElapsedTimer m_clock;
    // On m_clock: when the idle time ends (-1: none runs), and when the running timer fires.
    qint64 m_idleDeadline = -1;
    qint64 m_idleFiresAt = -1;
    QTimer m_writeTimer;
    int m_idleTimeMs;
    RequestParser m_parser;
    QByteArray m_input;
    QVector<Server::Route> m_routes;
    int m_routesVersion = -1;

    std::unique_ptr<RequestHandler> m_handler;
    std::unique_ptr<Response> m_reply;
    qint64 m_bodyLeft = 0;
    bool m_keepAlive = true;
    bool m_http10KeepAlive = false;
    bool m_pumping = false;
    bool m_processing = false;
    // Serving: reading requests and writing replies. Closing: the last reply is out or going, input is
    // dropped until the peer closes or the linger time ends. Finished: the socket is closed.
    enum class State { Serving, Closing, Finished };
    State m_state = State::Serving;
    QByteArray m_chunk;
};

} // namespace Http
