// Sequential reading of a large file through the proxy cache against curl, in one run: the same file
// served by the stand-in files server, read once through a cold primary cache (every block fetched
// with a range request and kept in the block files), once more through a fresh cache over the same
// folder (every block from the file layer), and fetched by curl as the same 1 MiB ranges on one
// kept-alive connection. Prints MiB/s of each and the ratios cache / curl.
//
//   cache_bench [--file-mb M] [--rounds R]
// The file and the cache folder live in a temporary folder beside the working folder (not /tmp).

#include "media/reader/io/UrlOpener.h"
#include "playback/cache/ProxyFileCache.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

bool makeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(int(MiB), Qt::Uninitialized);
    for (qint64 at = 0; at < bytes; at += MiB) {
        for (int i = 0; i < chunk.size(); i += 8)
            *reinterpret_cast<qint64*>(chunk.data() + i) = (at + i) * 0x9E3779B97F4A7C15ll;
        if (file.write(chunk.constData(), qMin<qint64>(MiB, bytes - at)) < 0)
            return false;
    }
    return true;
}

// Reads the whole file through the process-wide opener in 1 MiB reads; MiB/s, or -1 on a failure.
double readThroughCache(const QUrl& url, qint64 bytes)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QIODevice> device(Media::openUrl(url));
    if (!device)
        return -1;
    QByteArray buffer(int(MiB), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = device->read(buffer.data(), MiB);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    if (total != bytes)
        return -1;
    return double(bytes) / MiB / (double(clock.nsecsElapsed()) / 1e9);
}

// curl fetching every 1 MiB range of the file in order, one after another on one connection.
double readWithCurl(const QUrl& url, qint64 bytes, const QString& work)
{
    QFile config(work + QStringLiteral("/curl.config"));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    for (qint64 at = 0; at < bytes; at += MiB) {
        const qint64 last = qMin(at + MiB, bytes) - 1;
        config.write("url = \"" + url.toEncoded() + "\"\nrange = " + QByteArray::number(at) + '-'
                     + QByteArray::number(last) + "\noutput = \"/dev/null\"\n");
        if (last + 1 < bytes)
            config.write("next\n");
    }
    config.close();
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("-K"), config.fileName()});
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return double(bytes) / MiB / (double(clock.nsecsElapsed()) / 1e9);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanel"));
    QCoreApplication::setApplicationName(QStringLiteral("cache_bench"));
    qint64 fileBytes = 1024 * MiB;
    int rounds = 3;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--file-mb"))
            fileBytes = arguments[i + 1].toLongLong() * MiB;
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = qMax(1, arguments[i + 1].toInt());
    }

    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/cache-bench-XXXXXX"));
    if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("served/proxy/proxy-01"))) {
        std::fprintf(stderr, "cannot make the working folder\n");
        return 1;
    }
    const QString path = work.path() + QStringLiteral("/served/proxy/proxy-01/bench-01.mp4");
    if (!makeFile(path, fileBytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    Testing::StandInFilesService files(work.path() + QStringLiteral("/served"));
    const QUrl url = files.url(QStringLiteral("/proxy/proxy-01/bench-01.mp4"));
    std::printf("file: %lld MiB, 1 MiB blocks, server: stand-in files service on 127.0.0.1:%u\n", fileBytes / MiB,
                unsigned(files.port()));

    std::vector<double> curlRates;
    std::vector<double> coldRates;
    std::vector<double> warmRates;
    for (int round = 0; round < rounds; ++round) {
        const QString cacheHome = work.path() + QStringLiteral("/cache-%1").arg(round);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));

        files.service().clearRequests();
        const double curlRate = readWithCurl(url, fileBytes, work.path());
        QSet<int> connections;
        for (const auto& request : files.service().requests())
            connections.insert(request.connection);

        auto cache = std::make_unique<ProxyFileCache>();
        const double cold = readThroughCache(url, fileBytes);
        cache.reset();
        cache = std::make_unique<ProxyFileCache>();
        files.service().clearRequests();
        const double warm = readThroughCache(url, fileBytes);
        int warmGets = 0;
        for (const auto& request : files.service().requests())
            warmGets += request.method == "GET" ? 1 : 0;
        cache.reset();
        QDir(cacheHome).removeRecursively();
        if (curlRate <= 0 || cold <= 0 || warm <= 0) {
            std::fprintf(stderr, "round %d failed (curl %.1f, cold %.1f, warm %.1f)\n", round + 1, curlRate, cold,
                         warm);
            return 1;
        }
        std::printf("round %d: curl %.0f MiB/s (%d connection%s), cold cache %.0f MiB/s, warm cache %.0f MiB/s "
                    "(%d GETs)\n",
                    round + 1, curlRate, int(connections.size()), connections.size() == 1 ? "" : "s", cold, warm,
                    warmGets);
        std::fflush(stdout);
        curlRates.push_back(curlRate);
        coldRates.push_back(cold);
        warmRates.push_back(warm);
    }
    const double curl = median(curlRates);
    const double cold = median(coldRates);
    const double warm = median(warmRates);
    std::printf("median: curl %.0f MiB/s, cold %.0f MiB/s (%.2fx curl, target 0.80x), warm %.0f MiB/s (%.2fx curl, "
                "target 1.00x)\n",
                curl, cold, cold / curl, warm, warm / curl);
    return 0;
}
