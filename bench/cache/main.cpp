// Sequential reading of a large file through the proxy cache against curl, in one run: the same file
// served by the stand-in files server, read once through a cold primary cache (every block fetched
// with a range request and kept in the block files), once more through a fresh cache over the same
// folder (every block from the file layer), and fetched by curl as the same 1 MiB ranges on one
// kept-alive connection. Prints MiB/s of each and the ratios cache / curl of each round: curl and the
// cold read of one round meet the machine in the same state (on a virtual machine whose fresh memory
// is slow to fault in, the server's own rate halves or doubles between runs), so the figure is the
// median of the rounds' ratios. One untimed curl pass before the rounds keeps the first round from
// reading a file written a moment before.
//
//   cache_bench [--file-mb M] [--rounds R] [--read-kb K]
// --read-kb sets the size of each read through the cache (1024, one block, unless told; the media
// readers backed by libavformat read 256 KiB at a time).
// The file and the cache folder live in a temporary folder beside the working folder (not /tmp).

#include "media/reader/io/UrlOpener.h"
#include "playback/cache/ProxyFileCache.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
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

// Reads the whole file through the process-wide opener in reads of readBytes; MiB/s, or -1 on a failure.
double readThroughCache(const QUrl& url, qint64 bytes, qint64 readBytes)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QIODevice> device(Media::openUrl(url));
    if (!device)
        return -1;
    QByteArray buffer(int(readBytes), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = device->read(buffer.data(), readBytes);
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

// "median (min-max)" of the values.
QByteArray spread(const std::vector<double>& values, const char* format)
{
    if (values.empty())
        return QByteArray();
    const auto [least, most] = std::minmax_element(values.cbegin(), values.cend());
    const auto text = [format](double value) { return QString::asprintf(format, value).toLatin1(); };
    return text(median(values)) + " (" + text(*least) + "-" + text(*most) + ")";
}

// What one reader asked of the server: the connections it used and the ranges of its GETs, sorted.
struct Fetched
{
    QSet<int> connections;
    std::vector<QByteArray> ranges;
};

Fetched fetchedFrom(const Testing::StandInService& service)
{
    Fetched fetched;
    for (const auto& request : service.requests()) {
        fetched.connections.insert(request.connection);
        if (request.method == "GET")
            fetched.ranges.push_back(request.header("Range"));
    }
    std::sort(fetched.ranges.begin(), fetched.ranges.end());
    return fetched;
}

// The machine's load over the last minute, as the kernel reports it.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readLine().split(' ').value(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanel"));
    QCoreApplication::setApplicationName(QStringLiteral("cache_bench"));
    qint64 fileBytes = 1024 * MiB;
    int rounds = 3;
    qint64 readBytes = MiB;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--file-mb"))
            fileBytes = arguments[i + 1].toLongLong() * MiB;
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = qMax(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--read-kb"))
            readBytes = qBound<qint64>(1, arguments[i + 1].toLongLong(), 64 * 1024) * 1024;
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
    std::printf("file: %lld MiB, 1 MiB blocks, reads of %lld KiB, server: stand-in files service on 127.0.0.1:%u\n",
                fileBytes / MiB, readBytes / 1024, unsigned(files.port()));
    if (readWithCurl(url, fileBytes, work.path()) <= 0)
        return 1;

    std::vector<double> curlRates;
    std::vector<double> coldRates;
    std::vector<double> warmRates;
    std::vector<double> coldRatios;
    std::vector<double> warmRatios;
    for (int round = 0; round < rounds; ++round) {
        const QString cacheHome = work.path() + QStringLiteral("/cache-%1").arg(round);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));

        files.service().clearRequests();
        const double curlRate = readWithCurl(url, fileBytes, work.path());
        const Fetched byCurl = fetchedFrom(files.service());

        files.service().clearRequests();
        auto cache = std::make_unique<ProxyFileCache>();
        const double cold = readThroughCache(url, fileBytes, readBytes);
        cache.reset();
        const Fetched byCache = fetchedFrom(files.service());
        cache = std::make_unique<ProxyFileCache>();
        files.service().clearRequests();
        const double warm = readThroughCache(url, fileBytes, readBytes);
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
        // Both fetch the same ranges from the same server, each on one connection.
        std::printf("round %d: curl %.0f MiB/s (%d GETs on %d connection%s), cold cache %.0f MiB/s (%.2fx; %d GETs on "
                    "%d connection%s, %s), warm cache %.0f MiB/s (%.2fx, %d GETs), load %s\n",
                    round + 1, curlRate, int(byCurl.ranges.size()), int(byCurl.connections.size()),
                    byCurl.connections.size() == 1 ? "" : "s", cold, cold / curlRate, int(byCache.ranges.size()),
                    int(byCache.connections.size()), byCache.connections.size() == 1 ? "" : "s",
                    byCache.ranges == byCurl.ranges ? "the same ranges as curl" : "OTHER RANGES THAN CURL", warm,
                    warm / curlRate, warmGets, loadAverage().constData());
        std::fflush(stdout);
        curlRates.push_back(curlRate);
        coldRates.push_back(cold);
        warmRates.push_back(warm);
        coldRatios.push_back(cold / curlRate);
        warmRatios.push_back(warm / curlRate);
    }
    std::printf("median (min-max): curl %s MiB/s, cold %s MiB/s (%sx curl, target 0.80x), warm %s MiB/s (%sx curl, "
                "target 1.00x)\n",
                spread(curlRates, "%.0f").constData(), spread(coldRates, "%.0f").constData(),
                spread(coldRatios, "%.2f").constData(), spread(warmRates, "%.0f").constData(),
                spread(warmRatios, "%.2f").constData());
    return 0;
}
