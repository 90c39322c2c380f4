/*
 * Runs an event loop on its own thread and serves there the sockets that serve() queues from other
 * threads. serve() adds to a list under m_mutex and posts a call to the loop, which takes the
 * whole list at once. The load goes up in serve() and down in connectionEnded(), which also
 * reports to the server.
 */
#include "core/httpserver/ConnectionHandlerThread.h"

#include "core/httpserver/Connection.h"
#include "core/httpserver/Server.h"

#include <unistd.h>

namespace Http {

ConnectionHandlerThread::ConnectionHandlerThread(Server* server)
    : m_server(server)
{
    start();
    m_running.acquire();
}

ConnectionHandlerThread::~ConnectionHandlerThread()
{
    quit();
    wait();
}

void ConnectionHandlerThread::serve(qintptr socketDescriptor, int idleTimeMs)
{
    // Counted before the hand-over, as the connection may end on the other thread before this
    // method returns.
    ++m_load;
    QMutexLocker locker(&m_mutex);
    m_handedOver.append(qMakePair(socketDescriptor, idleTimeMs));
    // Only the first socket in an empty list posts a call; those added before it runs are taken by
    // the same call.
    if (m_handedOver.size() == 1 && m_context)
        QMetaObject::invokeMethod(
            m_context, [this] { takeSockets(); }, Qt::QueuedConnection);
}

void ConnectionHandlerThread::run()
{
    {
        QObject context;
        {
            QMutexLocker locker(&m_mutex);
            m_context = &context;
        }
        m_running.release();
        exec();
        // Destroyed before context is, so the connections are deleted without the mutex held.
        QMutexLocker locker(&m_mutex);
        m_context = nullptr;
        // The connections go with the context, on this thread.
    }
    // Sockets handed over after the loop had its last look are closed unserved.
    QMutexLocker locker(&m_mutex);
    for (const auto& socket : qAsConst(m_handedOver)) {
        ::close(int(socket.first));
        connectionEnded();
    }
    m_handedOver.clear();
}

void ConnectionHandlerThread::takeSockets()
{
    QVector<QPair<qintptr, int>> sockets;
    QObject* context = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        sockets.swap(m_handedOver);
        context = m_context;
    }
    for (const auto& socket : qAsConst(sockets))
        Connection::serve(m_server, socket.first, socket.second, context, [this] { connectionEnded(); });
}

void ConnectionHandlerThread::connectionEnded()
{
    --m_load;
    m_server->connectionEnded();
}

} // namespace Http
