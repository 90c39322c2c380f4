/*
 * Gives a benchmark a raw-socket HTTP client, an nginx child process and port helpers, all on
 * 127.0.0.1. The pieces fit together in order: freePort() picks a number, Nginx::start() writes a
 * config for it and returns once waitForPort() gets a connection, then a Client connects to the
 * same port and repeats get(). Client holds its socket and Nginx its process, and their
 * destructors release them, so the Nginx object has to outlive the requests sent to it.
 */
#pragma once

// Loopback peers shared by the HTTP benchmarks: a blocking keep-alive client, nginx on a folder of
// the run's own, and the small helpers around them.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace BenchPeers {

// One keep-alive connection with blocking reads and writes.
class Client
{
public:
    explicit Client(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // With Nagle's algorithm on, a small request could wait for an earlier acknowledgement,
        // and that wait would end up in the measured time.
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is only recorded here, so callers check connected() before the first
        // get().
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // This 1 MiB also bounds the reply's head: if it fills without a blank line, recv is asked
        // for 0 bytes, returns 0, and get() gives -1.
        m_buffer.resize(1 << 20);
    }
    ~Client() { ::close(m_fd); }
    bool connected() const { return m_connected; }

    // Sends the request and reads the whole reply; the body's length, or -1.
    qint64 get(const std::string& request)
    {
        // A partial send counts as failure. MSG_NOSIGNAL turns a connection closed by the peer
        // into an error return instead of a SIGPIPE that would end the process.
        if (::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
            return -1;
        std::string head;
        size_t used = 0;
        for (;;) {
            const ssize_t count = ::recv(m_fd, m_buffer.data() + used, m_buffer.size() - used, 0);
            if (count <= 0)
                return -1;
            used += size_t(count);
            // The search covers all bytes so far, because the blank line may be split between two
            // reads.
            const char* end = static_cast<const char*>(memmem(m_buffer.data(), used, "\r\n\r\n", 4));
            if (end) {
                head.assign(static_cast<const char*>(m_buffer.data()), size_t(end + 4 - m_buffer.data()));
                // What remains is body that arrived with the head: 300 bytes received with a
                // 180-byte head leave 120.
                used -= head.size();
                break;
            }
        }
        const size_t at = head.find("Content-Length: ");
        // The status code is not examined, so a 404 with a length also returns that length; a
        // reply without this exact header spelling gives -1.
        if (head.compare(0, 9, "HTTP/1.1 ") != 0 || at == std::string::npos)
            return -1;
        const qint64 length = std::stoll(head.substr(at + 16));
        // The body is drained to its last byte so that the next get() starts at a fresh reply. A
        // length of 1000 with 120 bytes already here leaves 880.
        qint64 left = length - qint64(used);
        while (left > 0) {
            const ssize_t count
                = ::recv(m_fd, m_buffer.data(), size_t(std::min<qint64>(left, qint64(m_buffer.size()))), 0);
            if (count <= 0)
                return -1;
            left -= count;
        }
        return length;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::vector<char> m_buffer;
};

// Listening without a port number lets the system choose one. The probe closes on return, so the
// port is free at that moment but not reserved.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

inline bool waitForPort(quint16 port)
{
    // A refused connection fails at once, so the 100 tries then last about 5 seconds; if each try
    // uses its full 100 ms, about 15.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// nginx serving <folder>/www on the port until destroyed.
class Nginx
{
public:
    bool start(const QString& folder, quint16 port)
    {
        QDir(folder).mkpath("nginx/logs");
        QDir(folder).mkpath("nginx/temp");
        // "daemon off" keeps nginx as the very process QProcess started, so terminate() reaches
        // it. The first arg fills all the %1 places, the second the port.
        const QString config = QStringLiteral("worker_processes auto;\n"
                                              "daemon off;\n"
                                              "pid %1/nginx/nginx.pid;\n"
                                              "error_log %1/nginx/logs/error.log;\n"
                                              "events { worker_connections 1024; }\n"
                                              "http {\n"
                                              "  access_log off;\n"
                                              "  sendfile on;\n"
                                              "  tcp_nopush on;\n"
                                              "  keepalive_requests 1000000;\n"
                                              "  client_body_temp_path %1/nginx/temp/body;\n"
                                              "  proxy_temp_path %1/nginx/temp/proxy;\n"
                                              "  fastcgi_temp_path %1/nginx/temp/fastcgi;\n"
                                              "  uwsgi_temp_path %1/nginx/temp/uwsgi;\n"
                                              "  scgi_temp_path %1/nginx/temp/scgi;\n"
                                              "  server {\n"
                                              "    listen 127.0.0.1:%2;\n"
                                              "    location / { root %1/www; }\n"
                                              "  }\n"
                                              "}\n")
                                   .arg(folder)
                                   .arg(port);
        QFile file(folder + "/nginx/nginx.conf");
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
            return false;
        // Closing flushes the buffered text before nginx reads it.
        file.close();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start("nginx", {"-p", folder + "/nginx", "-c", folder + "/nginx/nginx.conf"});
        return m_process.waitForStarted(5000) && waitForPort(port);
    }
    ~Nginx()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        // Returns at once if the process has already ended; after a kill it collects the process
        // before QProcess is destroyed.
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// Takes a copy because it sorts. The list must not be empty; with an even count the upper middle
// value is returned, so {4, 1, 3, 2} gives 3.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace BenchPeers
