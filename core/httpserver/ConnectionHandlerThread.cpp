#include "core/httpserver/ConnectionHandlerThread.h"

#include "core/httpserver/Connection.h"
#include "core/httpserver/Server.h"

namespace Http {

ConnectionHandlerThread::ConnectionHandlerThread(Server* server, qintptr socketDescriptor, int idleTimeMs)
    : m_server(server)
    , m_socketDescriptor(socketDescriptor)
    , m_idleTimeMs(idleTimeMs)
{}

ConnectionHandlerThread::~ConnectionHandlerThread()
{
    quit();
    wait();
}

void ConnectionHandlerThread::run()
{
    {
        Connection connection(m_server, m_socketDescriptor, m_idleTimeMs);
        QObject::connect(&connection, &Connection::finished, [this] { quit(); });
        if (connection.isOpen())
            exec();
    }
    m_server->connectionEnded();
}

} // namespace Http
