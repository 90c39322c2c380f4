// Throughput of the embedded HTTP server against nginx serving the same file on loopback: whole
// downloads of a large file, then many small ranges of it, at a few and at many connections. Both
// servers run in this one program's run and get the same client load: keep-alive connections, each
// on its own thread, with blocking sockets, the two servers taking turns. Prints each server's
// figures and the ratio embedded / nginx for every load.
//
//   httpserver_bench [--seconds S] [--file-mb M] [--connections C1,C2,...] [--rounds R]

#include "../LoopbackPeers.h"
#include "core/httpserver/FileResponse.h"
#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/Server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using BenchPeers::Client;
using BenchPeers::freePort;
using BenchPeers::median;
using BenchPeers::Nginx;

struct Options
{
    double seconds = 3.0;
    qint64 fileBytes = 256ll * 1024 * 1024;
    QList<int> connectionCounts{4, 64};
    int connections = 4; // of the load being driven
    int rounds = 3;
    qint64 rangeBytes = 16 * 1024;
};

class FileHandler : public Http::RequestHandler
{
public:
    FileHandler(const QString& path, Http::Server* server, const QString& filePath)
        : Http::RequestHandler(path, server)
        , m_file(filePath)
    {}
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        m_file.open(QIODevice::ReadOnly);
        return std::make_unique<Http::FileResponse>(&m_file, "application/octet-stream");
    }

private:
    QFile m_file;
};

struct Result
{
    double bytesPerSecond = 0;
    double requestsPerSecond = 0;
    bool failed = false;
};

// Drives the server at the port with the given load for the options' time.
Result drive(quint16 port, const Options& options, bool ranges)
{
    std::atomic<bool> stop{false};
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> requests{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < options.connections; ++i) {
        threads.emplace_back([&, i] {
            Client client(port);
            if (!client.connected()) {
                failed = true;
                return;
            }
            std::mt19937_64 random(1234 + i);
            std::uniform_int_distribution<qint64> offsets(0, options.fileBytes - options.rangeBytes);
            while (!stop.load(std::memory_order_relaxed)) {
                std::string request = "GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                if (ranges) {
                    const qint64 first = offsets(random);
                    request += "Range: bytes=" + std::to_string(first) + "-"
                        + std::to_string(first + options.rangeBytes - 1) + "\r\n";
                }
                request += "\r\n";
                const qint64 length = client.get(request);
                if (length < 0 || (ranges && length != options.rangeBytes)) {
                    failed = true;
                    return;
                }
                bytes += length;
                ++requests;
            }
        });
    }
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
    stop = true;
    for (auto& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return Result{double(bytes) / elapsed, double(requests) / elapsed, failed.load()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--seconds")
            options.seconds = args.at(i + 1).toDouble();
        else if (args.at(i) == "--file-mb")
            options.fileBytes = args.at(i + 1).toLongLong() * 1024 * 1024;
        else if (args.at(i) == "--connections") {
            options.connectionCounts.clear();
            for (const QString& count : args.at(i + 1).split(','))
                options.connectionCounts.append(qMax(1, count.toInt()));
        } else if (args.at(i) == "--rounds")
            options.rounds = args.at(i + 1).toInt();
    }

    QTemporaryDir dir;
    dir.setAutoRemove(true);
    // The nginx workers drop to an unprivileged user and must read the file.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDir(dir.path()).mkpath("www");
    const QString filePath = dir.path() + "/www/big.bin";
    {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(filePath));
            return 1;
        }
        QByteArray block(1 << 20, Qt::Uninitialized);
        std::mt19937 random(7);
        for (char& c : block)
            c = char(random());
        for (qint64 written = 0; written < options.fileBytes; written += block.size())
            file.write(block.constData(), qMin<qint64>(block.size(), options.fileBytes - written));
    }

    QThread serverThread;
    serverThread.start();
    auto server = new Http::Server;
    server->setThreaded(true);
    server->addRequestHandlerFactory(QRegExp("/big.bin"), [filePath](const QString& path, Http::Server* s) {
        return std::make_unique<FileHandler>(path, s, filePath);
    });
    server->moveToThread(&serverThread);
    bool listening = false;
    QMetaObject::invokeMethod(
        server, [&] { listening = server->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    const quint16 embeddedPort = server->serverPort();

    const quint16 nginxPort = freePort();
    Nginx nginx;
    if (!listening || !nginx.start(dir.path(), nginxPort)) {
        std::fprintf(stderr, "could not start both servers\n");
        return 1;
    }

    QFile loadFile("/proc/loadavg");
    const QByteArray load = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
    std::printf("file %lld MiB, %.1f s per measurement, %d rounds (medians), ranges of %lld KiB, %d cores, "
                "load average %s\n",
                options.fileBytes >> 20, options.seconds, options.rounds, options.rangeBytes >> 10,
                QThread::idealThreadCount(), load.constData());
    bool failed = false;
    double worstRatio = 1e9;
    for (int connections : qAsConst(options.connectionCounts)) {
        options.connections = connections;
        for (bool ranges : {false, true}) {
            std::vector<double> embedded;
            std::vector<double> reference;
            for (int round = 0; round < options.rounds; ++round) {
                const Result ours = drive(embeddedPort, options, ranges);
                const Result theirs = drive(nginxPort, options, ranges);
                failed = failed || ours.failed || theirs.failed;
                embedded.push_back(ranges ? ours.requestsPerSecond : ours.bytesPerSecond / 1e6);
                reference.push_back(ranges ? theirs.requestsPerSecond : theirs.bytesPerSecond / 1e6);
            }
            const double ratio = median(embedded) / median(reference);
            worstRatio = std::min(worstRatio, ratio);
            const char* unit = ranges ? "requests/s" : "MB/s";
            std::printf("%3d connections, %-17s embedded %10.1f %-10s nginx %10.1f %-10s ratio %.2f\n", connections,
                        ranges ? "small ranges:" : "whole large file:", median(embedded), unit, median(reference), unit,
                        ratio);
            std::fflush(stdout);
        }
    }
    std::printf("lowest ratio %.2f (target 0.80)%s\n", worstRatio, failed ? "  -- some requests FAILED" : "");

    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return failed ? 1 : 0;
}
