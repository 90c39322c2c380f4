#include "playback/cache/ProxyFileCache.h"

#include "core/settings/Settings.h"
#include "media/reader/io/UrlOpener.h"
#include "playback/MediaInput.h"
#include "playback/cache/CacheUrlOpener.h"
#include "playback/cache/FileLayer.h"
#include "playback/cache/ProxyCacheSettings.h"
#include "playback/cache/ProxyFileId.h"
#include "playback/cache/ProxyFilePrimaryCache.h"
#include "testing/SystemPython.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"
#include "testing/services/StandInFilesService.h"
#include "tests/playback/CacheTestSupport.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <sys/stat.h>
#include <vector>

namespace ProxyFileCacheTests {

// The block counts and offsets expected below rest on this size. Being 64 bits wide, it keeps
// products such as 3 * MiB out of int arithmetic.
constexpr qint64 MiB = 1024 * 1024;
// Serves both as the path in the URL and as the location below the served folder; the leading
// slash lets it be appended to the folder's path as it is.
const QString proxyPath = QStringLiteral("/proxy/a1/proxy-clip.mp4");

// A file that can't be opened gives the same empty array as an empty file, so callers have to
// check the size where that matters.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so nothing of an earlier, longer file stays behind the new bytes.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Everything read from a device, in chunks of an odd size.
QByteArray readAllThrough(QIODevice* device, qint64 chunkBytes = 65537)
{
    QByteArray all;
    for (;;) {
        // The default of 65537 is one more than 64 KiB, so reads drift off block boundaries: the
        // 16th chunk ends at 1,048,592, 16 bytes into the second MiB, and has to be put together
        // from two blocks.
        const QByteArray chunk = device->read(chunkBytes);
        // A failed read ends the loop just as the end of the data does. It shows up as a result
        // that is too short, which the callers' comparison with the expected bytes catches.
        if (chunk.isEmpty())
            return all;
        all += chunk;
    }
}

// The GET requests of one path that a server received, by their Range header.
QMap<QByteArray, int> getsByRange(Testing::StandInService& service, const QString& path)
{
    QMap<QByteArray, int> ranges;
    for (const Testing::StandInRequest& request : service.requests()) {
        // Requests by other methods are left out. The reopening test counts URLs with a query
        // under the bare path, so it relies on path() coming without the query.
        if (request.method == "GET" && request.path() == path.toUtf8())
            ++ranges[request.header("Range")];
    }
    return ranges;
}

// Repeats of one range count each time: two ranges fetched twice give 4, where the map alone would
// have a size of 2.
int getCount(Testing::StandInService& service, const QString& path)
{
    int count = 0;
    for (int n : getsByRange(service, path))
        count += n;
    return count;
}

class ProxyFileCacheTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Testing::TemporaryFolder> m_cacheHome;
    std::unique_ptr<Testing::TemporaryFolder> m_served;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    // Read once for the whole run and left unchanged after that; a test that needs other content
    // alters a copy.
    QByteArray m_proxy;
    int m_blocks = 0;

    // A key overridden here must also be in the list in cleanup(), or its value would carry over
    // into the next test.
    void setOverride(Key key, const QVariant& value)
    {
        Settings::instance()->setValue(key, value, Settings::Level::Override);
    }

    QString servedFile() const { return m_served->path() + proxyPath; }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_proxy = fileBytes(Testing::MediaFixtures::path(QStringLiteral("proxy-clip.mp4")));
        // More than 3 MiB means at least four blocks, enough for reads that cross several
        // boundaries.
        QVERIFY(m_proxy.size() > 3 * MiB);
        // Rounds up, so a partial last block counts: 3 MiB plus 1 byte gives 4, and exactly 3 MiB
        // would give 3.
        m_blocks = int((m_proxy.size() + MiB - 1) / MiB);
    }

    void init()
    {
        // The user's cache location of each test is a folder of its own.
        m_cacheHome = std::make_unique<Testing::TemporaryFolder>();
        // Qt derives its cache location from this variable, so it has to be set before a test
        // builds a cache or asks QStandardPaths for the folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome->path()));
        m_served = std::make_unique<Testing::TemporaryFolder>();
        QVERIFY(QDir(m_served->path()).mkpath(QStringLiteral("proxy/a1")));
        QVERIFY(writeBytes(servedFile(), m_proxy));
        m_files = std::make_unique<Testing::StandInFilesService>(m_served->path());
        QVERIFY(m_files->service().isListening());
        setOverride(Cache::ProxyCacheSettings::timeoutMs(), 5000);
    }

    void cleanup()
    {
        // An invalid QVariant takes the place of each value that a test may have set at the
        // override level.
        for (Key key : {Cache::ProxyCacheSettings::timeoutMs(), Cache::ProxyCacheSettings::clearCacheOnReload(),
                        Cache::ProxyCacheSettings::fileBlocks(), Cache::ProxyCacheSettings::fileCacheEnabled()})
            Settings::instance()->setValue(key, QVariant(), Settings::Level::Override);
        m_files.reset();
        m_served.reset();
        m_cacheHome.reset();
    }

    // The identifiers are the version 5 uuids Python makes of the decoded path; scheme, host, port and
    // query take no part.
    void fileIdentifiers()
    {
        // The first two differ in host, port and query alone. The others bring an escaped space
        // and percent sign, UTF-8 beyond ASCII, and an escaped slash, which decodes so that the
        // path becomes /proxy/d4/a/b.mp4.
        const QStringList urls{
            QStringLiteral("http://127.0.0.1:8080/proxy/a1/clip.mp4"),
            QStringLiteral("http://10.0.0.7:12010/proxy/a1/clip.mp4?index=true"),
            QStringLiteral("http://files:80/proxy/b2/with%20space%20and%25.mp4"),
            QStringLiteral("http://files/proxy/c3/%C3%A9t%C3%A9-%E5%BD%B1%E5%83%8F.mp4"),
            QStringLiteral("https://files:8443/proxy/d4/a%2Fb.mp4#fragment"),
        };
        QProcess python;
        python.start(
            Testing::systemPython(),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, uuid, urllib.parse\n"
                            "ns = uuid.UUID('bbb3e1d0-f2b8-4f82-85d9-03e619f3cb1a')\n"
                            "for line in sys.stdin.read().splitlines():\n"
                            "    print(uuid.uuid5(ns, urllib.parse.unquote(urllib.parse.urlsplit(line).path)))\n")});
        QVERIFY2(python.waitForStarted(60000), "python3 is needed");
        python.write(urls.join(QLatin1Char('\n')).toUtf8() + '\n');
        // The script reads its input to the end before it prints, so without this it would wait
        // until the time-out below.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        const QStringList expected
            = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Guards the indexing in the loop, and catches a script that failed and printed too
        // little.
        QCOMPARE(expected.size(), urls.size());
        for (int i = 0; i < urls.size(); ++i)
            QCOMPARE(Cache::proxyFileId(urls[i]).toString(QUuid::WithoutBraces), expected[i]);
        QCOMPARE(Cache::proxyFileId(urls[0]),
                 Cache::proxyFileId(QStringLiteral("http://10.1.1.1:99/proxy/a1/clip.mp4")));
        // A URL with no path has nothing to make an identifier from and gives the null uuid.
        QVERIFY(Cache::proxyFileId(QStringLiteral("http://host")).isNull());
    }

    void bytesThroughTheCache_data()
    {
        QTest::addColumn<bool>("nginx");
        QTest::newRow("stand-in files server") << false;
        QTest::newRow("nginx") << true;
    }

    // A proxy read through the opener, straight through and at random places, is the file byte for byte,
    // from either server; and it plays: the reader finds its frames.
    void bytesThroughTheCache()
    {
        QFETCH(bool, nginx);
        CacheTestSupport::NginxServer outside(m_served->path());
        if (nginx)
            QVERIFY2(outside.start(), qPrintable(outside.errorText()));
        // Both servers serve the same folder, so the same path and the same expected bytes hold
        // for either row.
        const QUrl url = nginx ? outside.url(proxyPath) : m_files->url(proxyPath);
        ProxyFileCache cache;
        std::unique_ptr<QIODevice> device(Media::openUrl(url));
        QVERIFY(device);
        QCOMPARE(device->size(), qint64(m_proxy.size()));
        QVERIFY(readAllThrough(device.get()) == m_proxy);
        for (int i = 0; i < 50; ++i) {
            const qint64 at = QRandomGenerator::global()->bounded(m_proxy.size());
            // Up to 3 MiB less one byte, so a read can touch four blocks: one byte at the end of
            // the first, two whole ones and most of a fourth. Where it runs past the end, the
            // device must return a short read, just as mid() cuts its result.
            const qint64 length = QRandomGenerator::global()->bounded(int(3 * MiB));
            QVERIFY(device->seek(at));
            QVERIFY2(device->read(length) == m_proxy.mid(int(at), int(length)), qPrintable(QString::number(at)));
        }
        std::unique_ptr<MediaInput> input = MediaInput::createForStream(url);
        QVERIFY(input->open());
        QCOMPARE(input->frameCount(), 100);
    }

    // Past 2 GiB block offsets and ranges no longer fit 32 bits: a sparse file with marks either side of
    // the boundary and at its end reads back exactly, and its block files are named at their offsets.
    void pastTwoGiB()
    {
        const QString path = m_served->path() + QStringLiteral("/proxy/a1/long.mp4");
        // Comes to 2,149,056,519 bytes: one whole block after the boundary, then a partial one of
        // half a MiB and 7 bytes.
        const qint64 size = (qint64(1) << 31) + 3 * MiB / 2 + 7;
        const qint64 boundary = qint64(1) << 31;
        const QByteArray mark = CacheTestSupport::patternBytes(int(MiB));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Extends the file without writing data; the gaps read as zeros, which the comparisons
            // below count on.
            QVERIFY(file.resize(size));
            QVERIFY(file.seek(boundary - MiB / 2));
            QVERIFY(file.write(mark) == mark.size());
            QVERIFY(file.seek(size - 1000));
            QVERIFY(file.write(mark.left(1000)) == 1000);
        }
        ProxyFileCache cache;
        std::unique_ptr<QIODevice> device(Media::openUrl(m_files->url(QStringLiteral("/proxy/a1/long.mp4"))));
        QVERIFY(device);
        QCOMPARE(device->size(), size);
        QVERIFY(device->seek(boundary - MiB / 2 - 10));
        // Starts 10 bytes before the mark and ends 10 after it, so an offset wrong by even one
        // byte shows. The read takes in the blocks on both sides of the boundary.
        QVERIFY(device->read(MiB + 20) == QByteArray(10, '\0') + mark + QByteArray(10, '\0'));
        QVERIFY(device->seek(size - 1010));
        // Asks for 5000 bytes where 1010 are left: 10 zeros and the 1000 marked bytes must come
        // back, and no more.
        QVERIFY(device->read(5000) == QByteArray(10, '\0') + mark.left(1000));
        QVERIFY(device->atEnd());
        const QStringList names
            = QDir(ProxyFilePrimaryCache::cacheFolder()).entryList({QStringLiteral("quarncache-*")});
        // Offset and length in hexadecimal: 80000000 is 2,147,483,648, the boundary itself, and
        // 00100000 is 1,048,576, one full block.
        const QString atBoundary = QStringLiteral("-0000000080000000-00100000");
        QVERIFY2(std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return n.endsWith(atBoundary); }),
                 qPrintable(names.join(QLatin1Char(' '))));
    }

    // Readers on several threads, each with its own device on one file: the server sees one request per
    // block.
    void concurrentReadersFetchEachBlockOnce()
    {
        ProxyFileCache cache;
        std::vector<std::unique_ptr<QThread>> readers;
        // The threads only count their failures here; the test's own thread checks the total once
        // they have finished.
        QAtomicInt wrong;
        for (int reader = 0; reader < 6; ++reader) {
            // The lambda captures by reference, so the threads must end before the test's locals
            // and members go away.
            readers.emplace_back(QThread::create([&] {
                std::unique_ptr<QIODevice> device(Media::openUrl(m_files->url(proxyPath)));
                if (!device || readAllThrough(device.get(), 256 * 1024) != m_proxy)
                    wrong.fetchAndAddOrdered(1);
            }));
            readers.back()->start();
        }
        // Waiting for all readers comes before reading the request log, so that the counts are
        // final.
        for (auto& reader : readers)
            QVERIFY(reader->wait(60000));
        QCOMPARE(wrong.loadAcquire(), 0);
        const QMap<QByteArray, int> ranges = getsByRange(m_files->service(), proxyPath);
        // As many distinct ranges as blocks, and below, one request for each: together these rule
        // out both a missing block and a repeated one.
        QCOMPARE(ranges.size(), m_blocks);
        for (auto it = ranges.cbegin(); it != ranges.cend(); ++it)
            QVERIFY2(it.value() == 1, it.key().constData());
    }

    void reopening_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("clearOnReload");
        // How often each block should be requested over two openings: 1 if the second is served
        // from the cache, 2 if it fetches again.
        QTest::addColumn<int>("fetchesPerBlock");
        QTest::newRow("media file") << "" << false << 1;
        QTest::newRow("index file") << "?index=true" << false << 2;
        QTest::newRow("media file, clear on reload") << "" << true << 2;
    }

    // A media file opened twice in one run is fetched once; an index file, which grows while recorded,
    // every time, as is every file when the cache is cleared on each opening.
    void reopening()
    {
        QFETCH(QString, query);
        QFETCH(bool, clearOnReload);
        QFETCH(int, fetchesPerBlock);
        setOverride(Cache::ProxyCacheSettings::clearCacheOnReload(), clearOnReload);
        ProxyFileCache cache;
        for (int opening = 0; opening < 2; ++opening) {
            // The device goes away at the end of each pass while the cache lives on, so what the
            // second opening finds was kept by the cache and not by the device.
            std::unique_ptr<QIODevice> device(Media::openUrl(QUrl(m_files->url(proxyPath).toString() + query)));
            QVERIFY(device);
            QVERIFY(readAllThrough(device.get()) == m_proxy);
        }
        QCOMPARE(getCount(m_files->service(), proxyPath), fetchesPerBlock * m_blocks);
    }

    void restarts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fetchedAgain");
        QTest::newRow("unchanged") << "" << false;
        QTest::newRow("rewritten at the same size") << "rewrite" << true;
        QTest::newRow("grown") << "grow" << true;
    }

    // A second run over the same cache folder reads the kept blocks without fetching them, unless the
    // proxy was made again on the server since.
    void restarts()
    {
        QFETCH(QString, change);
        QFETCH(bool, fetchedAgain);
        {
            // This scope ends the first cache before the second is built, leaving the folder on
            // disk as the link between the two runs.
            ProxyFileCache cache;
            std::unique_ptr<QIODevice> device(Media::openUrl(m_files->url(proxyPath)));
            QVERIFY(device);
            QVERIFY(readAllThrough(device.get()) == m_proxy);
        }
        QByteArray now = m_proxy;
        if (change == QLatin1String("rewrite")) {
            // Reversing keeps the length, so the size alone can't give the change away.
            std::reverse(now.begin(), now.end());
        } else if (change == QLatin1String("grow")) {
            now += "tail";
        }
        if (!change.isEmpty()) {
            QVERIFY(writeBytes(servedFile(), now));
            QFile file(servedFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Two minutes ahead puts the new time clearly apart from the first, even where times
            // are compared in whole seconds. setFileTime needs an open file, and ReadWrite opens
            // it without truncating.
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(120), QFileDevice::FileModificationTime));
        }
        // Drops the first run's requests, so that the count at the end covers the second run
        // alone.
        m_files->service().clearRequests();
        ProxyFileCache cache;
        std::unique_ptr<QIODevice> device(Media::openUrl(m_files->url(proxyPath)));
        QVERIFY(device);
        QVERIFY(readAllThrough(device.get()) == now);
        QCOMPARE(getCount(m_files->service(), proxyPath) > 0, fetchedAgain);
    }

    void withoutFileLayer_data()
    {
        QTest::addColumn<Key>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("file-blocks 0") << Cache::ProxyCacheSettings::fileBlocks() << QVariant(0);
        QTest::newRow("file cache disabled") << Cache::ProxyCacheSettings::fileCacheEnabled() << QVariant(false);
    }

    void withoutFileLayer()
    {
        QFETCH(Key, key);
        QFETCH(QVariant, value);
        setOverride(key, value);
        ProxyFileCache cache;
        // Each setting alone must keep the file layer from being built; reads then still have to
        // return the right bytes.
        QVERIFY(!cache.primaryCache()->findLayer<Cache::FileLayer>());
        std::unique_ptr<QIODevice> device(Media::openUrl(m_files->url(proxyPath)));
        QVERIFY(device);
        QVERIFY(readAllThrough(device.get()) == m_proxy);
        QVERIFY(QDir(m_cacheHome->path()).entryList({QStringLiteral("quarncache-*")}, QDir::Files).isEmpty());
        const QString folder
            = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/proxy-cache");
        // Listing a folder that doesn't exist gives an empty list, so this holds whether or not
        // the folder was made.
        QVERIFY(QDir(folder).entryList({QStringLiteral("quarncache-*")}, QDir::Files).isEmpty());
    }

    void privateFolder_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("used");
        QTest::newRow("made afresh") << "" << true;
        QTest::newRow("open to others") << "open" << false;
        QTest::newRow("a link to a folder") << "link" << false;
    }

    // The block files are the user's alone: the folder is made private, and one that others could read
    // or write, or a link in its place, is not used.
    void privateFolder()
    {
        QFETCH(QString, setup);
        QFETCH(bool, used);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QString folder = base + QStringLiteral("/proxy-cache");
        // The parent has to exist before the open folder or the link can be put in it, and both
        // must be there before the cache is built.
        QVERIFY(QDir().mkpath(base));
        Testing::TemporaryFolder elsewhere;
        if (setup == QLatin1String("open")) {
            QVERIFY(QDir().mkpath(folder));
            // Set explicitly because the mode of a newly made folder is narrowed by the process's
            // umask.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        } else if (setup == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere.path(), folder));
        }
        // Has to come before the cache is built, which is when the warning is given. An expected
        // message that never arrives fails the test, so this also checks that the refusal is
        // reported.
        if (!used)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cache dir is not private"));
        ProxyFileCache cache;
        QCOMPARE(cache.primaryCache()->findLayer<Cache::FileLayer>() != nullptr, used);
        if (used) {
            struct stat info;
            // lstat doesn't follow links, so the mode is that of the entry itself.
            QVERIFY(::lstat(QFile::encodeName(folder).constData(), &info) == 0);
            QCOMPARE(int(info.st_mode & 0777), 0700);
        }
    }

    // A stalled server fails the read within the time-out, and the cache still goes away promptly.
    void stalledServer()
    {
        setOverride(Cache::ProxyCacheSettings::timeoutMs(), 300);
        // The reply is held for 10 s, longer than both the 300 ms time-out and the 5 s limit at
        // the end, so waiting for it anywhere would fail the test.
        m_files->service().route("GET", proxyPath).reply(200).delay(10000);
        QElapsedTimer clock;
        clock.start();
        {
            auto cache = std::make_unique<ProxyFileCache>();
            std::unique_ptr<QIODevice> device(Media::openUrl(m_files->url(proxyPath)));
            // Opening still yields a device; the failure is expected at the read, as -1 and not as
            // an empty result.
            QVERIFY(device);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("http request aborted"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("request timed out after 300 ms"));
            char buffer[100];
            QCOMPARE(device->read(buffer, sizeof buffer), qint64(-1));
            // The device goes first, while the cache it reads through still exists. Both are
            // destroyed with the clock running, so a destructor that waited for the stalled
            // request would exceed the limit.
            device.reset();
            cache.reset();
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // Once the proxy file cache is gone, the opener in place is a plain one: no reader reaches the
    // deleted caches.
    void destroyingInstallsAPlainOpener()
    {
        {
            ProxyFileCache cache;
            QVERIFY(dynamic_cast<CacheUrlOpener*>(Media::UrlOpener::current()));
        }
        QVERIFY(!dynamic_cast<CacheUrlOpener*>(Media::UrlOpener::current()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("UrlOpener: unhandled url scheme"));
        // The plain opener has no handling for http, so the same URL that opens in the other tests
        // gives null here, along with the warning expected above.
        QVERIFY(!Media::openUrl(m_files->url(proxyPath)));
    }
};

} // namespace ProxyFileCacheTests

using ProxyFileCacheTests::ProxyFileCacheTest;
RIZIVE_TEST(ProxyFileCacheTest)
#include "ProxyFileCacheTest.moc"
