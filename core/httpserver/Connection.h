#pragma once

#include "core/httpserver/Server.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

namespace Http {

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
    class ConnectionPrivate;
    std::unique_ptr<ConnectionPrivate> d;
};

} // namespace Http
