#include "testing/relay/StatementRelay.h"

#include <QtCore/QByteArray>
#include <QtCore/QDebug>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Testing {

namespace {

// Command bytes of the client/server protocol that run a statement.
const char comQuery = 0x03;
const char comStmtExecute = 0x17;

// One send may take only part of the data, so this loops until nothing is left. MSG_NOSIGNAL turns
// a write to a closed peer into an error return instead of a SIGPIPE, which would end the process.
bool sendAll(int socket, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

class StatementRelay::StatementRelayPrivate
{
public:
    QString serverHost;
    quint16 serverPort = 0;
    int listener = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> statements{0};
    // Number of the statement whose reply is lost. Counting starts at 1, so 0 matches none.
    std::atomic<int> dropAt{0};
    std::atomic<int> dropped{0};
    std::mutex lock;
    std::vector<std::thread> threads;
    // Closed only after the relay threads are joined, so no thread works on a descriptor number
    // the system has given out again.
    std::vector<int> sockets;
    std::thread acceptor;

    // serverHost has to be a numeric IPv4 address, since inet_pton looks up no names.
    int connectToServer()
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(serverPort);
        ::inet_pton(AF_INET, serverHost.toLatin1().constData(), &address.sin_addr);
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(socket);
            return -1;
        }
        return socket;
    }

    void accept()
    {
        while (!stopping) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = connectToServer();
            if (server < 0) {
                ::close(client);
                continue;
            }
            std::lock_guard<std::mutex> locker(lock);
            sockets.push_back(client);
            sockets.push_back(server);
            threads.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    // Passes whole packets from the client on, counting statements; passes the server's bytes back
    // unless the reply is to be lost.
    void relay(int client, int server)
    {
        QByteArray fromClient;
        bool losingReply = false;
        pollfd watch[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        while (!stopping) {
            // The 200 ms limit lets a thread with no traffic notice stopping.
            if (::poll(watch, 2, 200) < 0)
                break;
            if (watch[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(server, buffer, sizeof(buffer), 0);
                // The connection ends only once the server's side has something to read, not as
                // soon as the statement is forwarded, so the statement has time to run.
                if (got <= 0 || losingReply) {
                    if (losingReply)
                        ++dropped;
                    break;
                }
                if (!sendAll(client, buffer, got))
                    break;
            }
            if (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                fromClient.append(buffer, int(got));
                // Packets: a 3-byte little-endian length, a sequence number, then the payload; a command
                // starts a sequence at 0 and names itself in its first payload byte.
                while (fromClient.size() >= 4) {
                    const auto* header = reinterpret_cast<const unsigned char*>(fromClient.constData());
                    // Bytes 05 01 00 give 5 + 256 = 261, so the packet is complete once 265 bytes
                    // are buffered; until then the rest is awaited.
                    const int length = header[0] | header[1] << 8 | header[2] << 16;
                    if (fromClient.size() < 4 + length)
                        break;
                    // The length test keeps at(4) inside the packet. A client's login reply
                    // continues the server's greeting with a sequence number above 0, so it is not
                    // counted.
                    if (header[3] == 0 && length > 0
                        && (fromClient.at(4) == comQuery || fromClient.at(4) == comStmtExecute)) {
                        if (++statements == dropAt)
                            losingReply = true;
                    }
                    if (!sendAll(server, fromClient.constData(), 4 + length))
                        break;
                    fromClient.remove(0, 4 + length);
                }
            }
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
};

StatementRelay::StatementRelay(const QString& serverHost, quint16 serverPort)
    : d(new StatementRelayPrivate)
{
    d->serverHost = serverHost;
    d->serverPort = serverPort;
}

StatementRelay::~StatementRelay()
{
    // The order matters: the flag and the shutdown end the acceptor, the only thread that adds to
    // threads and sockets, so both lists are final once it is joined. The relay threads then leave
    // within one poll timeout.
    d->stopping = true;
    if (d->listener >= 0)
        ::shutdown(d->listener, SHUT_RDWR);
    if (d->acceptor.joinable())
        d->acceptor.join();
    for (std::thread& thread : d->threads)
        thread.join();
    for (int socket : d->sockets)
        ::close(socket);
    if (d->listener >= 0)
        ::close(d->listener);
}

bool StatementRelay::listen()
{
    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick a free one; getsockname then reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (d->listener < 0 || ::bind(d->listener, reinterpret_cast<sockaddr*>(&address), size) != 0
        || ::listen(d->listener, 16) != 0
        || ::getsockname(d->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        qWarning() << "Testing::StatementRelay::listen: cannot listen on 127.0.0.1";
        return false;
    }
    d->port = ntohs(address.sin_port);
    d->acceptor = std::thread([this] { d->accept(); });
    return true;
}

quint16 StatementRelay::port() const
{
    return d->port;
}

void StatementRelay::dropReplyTo(int statementsFromNow)
{
    // After 5 statements an argument of 1 stores 6, which the next increment reaches.
    d->dropAt = d->statements + statementsFromNow;
}

int StatementRelay::statements() const
{
    return d->statements;
}

int StatementRelay::droppedReplies() const
{
    return d->dropped;
}

} // namespace Testing
