// Throughput of the file uploader as an ingest server fetches a file from it: four readers, each on
// one keep-alive connection, take consecutive 1 MiB ranges of their quarter of a sparse file. nginx
// serves the same file to the same readers in the same run; the two take turns, medians of the
// rounds are compared.
//
//   upload_bench [--gib G] [--rounds R] [--readers N]

#include "../LoopbackPeers.h"
#include "ingest/upload/FileUploader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr qint64 rangeBytes = 1 << 20;

// MiB/s of the readers over the whole file, or a negative figure when a reply failed. The calling
// thread keeps its event loop turning, as the uploader accepts its connections there.
double fetchAll(quint16 port, const std::string& path, qint64 size, int readers)
{
    std::atomic<bool> failed{false};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    const qint64 share = size / readers;
    for (int reader = 0; reader < readers; ++reader) {
        threads.emplace_back([&, reader] {
            BenchPeers::Client client(port);
            const qint64 first = reader * share;
            const qint64 end = reader == readers - 1 ? size : first + share;
            for (qint64 at = first; client.connected() && at < end && !failed; at += rangeBytes) {
                const qint64 last = std::min(end, at + rangeBytes) - 1;
                const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes="
                    + std::to_string(at) + "-" + std::to_string(last) + "\r\n\r\n";
                if (client.get(request) != last - at + 1)
                    failed = true;
            }
            failed = failed || !client.connected();
            ++done;
        });
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done == readers)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    for (auto& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return failed ? -1.0 : double(size) / (1 << 20) / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 gib = 4;
    int rounds = 3;
    int readers = 4;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--gib")
            gib = qMax(1, args.at(i + 1).toInt());
        else if (args.at(i) == "--rounds")
            rounds = qMax(1, args.at(i + 1).toInt());
        else if (args.at(i) == "--readers")
            readers = qMax(1, args.at(i + 1).toInt());
    }

    QTemporaryDir dir;
    // The nginx workers drop to an unprivileged user and must read the file.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDir(dir.path()).mkpath("www");
    const QString filePath = dir.path() + "/www/clip.mxf";
    const qint64 size = gib << 30;
    {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            std::fprintf(stderr, "cannot make the sparse file %s\n", qPrintable(filePath));
            return 1;
        }
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);
    }

    Ingest::FileUploader uploader(0);
    const QUuid id = uploader.addFile(filePath);
    const std::string uploaderPath = "/file-ingest/" + id.toString(QUuid::WithoutBraces).toStdString();
    const quint16 nginxPort = BenchPeers::freePort();
    BenchPeers::Nginx nginx;
    if (uploader.port() == 0 || !nginx.start(dir.path(), nginxPort)) {
        std::fprintf(stderr, "could not start both servers\n");
        return 1;
    }

    QFile loadFile("/proc/loadavg");
    const QByteArray load = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
    std::printf("sparse file %lld GiB, %d readers of 1 MiB ranges, %d rounds (medians), %d cores, load average %s\n",
                gib, readers, rounds, QThread::idealThreadCount(), load.constData());
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(fetchAll(uploader.port(), uploaderPath, size, readers));
        theirs.push_back(fetchAll(nginxPort, "/clip.mxf", size, readers));
        std::printf("round %d: uploader %.0f MiB/s, nginx %.0f MiB/s\n", round + 1, ours.back(), theirs.back());
        std::fflush(stdout);
    }
    const double ratio = BenchPeers::median(ours) / BenchPeers::median(theirs);
    const bool failed
        = *std::min_element(ours.begin(), ours.end()) < 0 || *std::min_element(theirs.begin(), theirs.end()) < 0;
    std::printf("uploader %.0f MiB/s, nginx %.0f MiB/s, ratio %.2f (target at least 0.80)%s\n",
                BenchPeers::median(ours), BenchPeers::median(theirs), ratio, failed ? "  -- some ranges FAILED" : "");
    return failed ? 1 : 0;
}
