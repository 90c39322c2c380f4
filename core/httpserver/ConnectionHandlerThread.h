#pragma once

#include <QtCore/QThread>

namespace Http {

class Server;

// The thread of one accepted connection of a threaded Server: it serves the connection in its own
// event loop and ends when the connection closes or its idle time runs out.
class ConnectionHandlerThread : public QThread
{
    Q_OBJECT

public:
    ConnectionHandlerThread(Server* server, qintptr socketDescriptor, int idleTimeMs);
    ~ConnectionHandlerThread() override;

protected:
    void run() override;

private:
    Server* m_server;
    qintptr m_socketDescriptor;
    int m_idleTimeMs;
};

} // namespace Http
