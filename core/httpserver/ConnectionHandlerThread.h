#pragma once

#include <QtCore/QMutex>
#include <QtCore/QPair>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QVector>

#include <atomic>

namespace Http {

class Server;

// One of the handler threads of a threaded Server: it serves any number of its connections in one
// event loop, as they become ready. The server keeps a fixed set of them, one per core, and hands
// each accepted socket to the one with the fewest connections.
class ConnectionHandlerThread : public QThread
{
    Q_OBJECT

public:
    // Starts the thread and returns once its event loop runs.
    explicit ConnectionHandlerThread(Server* server);
    // Quits the loop, closing every connection of this thread, and waits for the thread.
    ~ConnectionHandlerThread() override;

    // Has the accepted socket served on this thread, with the idle time given. Any thread.
    void serve(qintptr socketDescriptor, int idleTimeMs);
    // The connections handed to this thread and not yet ended.
    int load() const { return m_load.load(); }

protected:
    void run() override;

private:
    // On this thread: makes the connections of the sockets handed over.
    void takeSockets();
    void connectionEnded();

    Server* m_server;
    QSemaphore m_running;
    // Guards the two below: the sockets handed over and not yet taken, and the object that stands for
    // the running loop (null before and after it), whose children are the connections.
    QMutex m_mutex;
    QVector<QPair<qintptr, int>> m_handedOver;
    QObject* m_context = nullptr;
    std::atomic<int> m_load{0};
};

} // namespace Http
