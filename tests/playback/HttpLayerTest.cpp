#include "playback/cache/HttpLayer.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/standin/StandInService.h"
#include "tests/playback/CacheTestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace HttpLayerTests {

using CacheTestSupport::patternBytes;
using Testing::StandInReply;
using Testing::StandInRequest;
using Testing::StandInService;

constexpr int MiB = 1024 * 1024;
const QUuid fileId(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
const QString filePath = QStringLiteral("/proxy/f.mp4");

// A files server with one file of 2.5 blocks of 1 MiB, served with ranges unless a test scripts the
// block replies otherwise.
struct Server
{
    Server()
    {
        QDir(folder.path()).mkpath(QStringLiteral("proxy"));
        QFile file(folder.filePath(QStringLiteral("proxy/f.mp4")));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        service.routePrefix("GET", QStringLiteral("/")).serveFolder(folder.path());
        service.routePrefix("HEAD", QStringLiteral("/")).serveFolder(folder.path());
    }
    QUrl url() const { return service.url(filePath); }

    Testing::TemporaryFolder folder;
    StandInService service;
    const QByteArray bytes = patternBytes(5 * MiB / 2);
};

QByteArray rangeOf(const QByteArray& bytes, qint64 first, qint64 length)
{
    return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(first + length - 1) + '/'
        + QByteArray::number(bytes.size());
}

// The warnings of one failed request: the layer's own, and the wrapper's when the server stalled.
// A connection reset mid-body reaches the layer either as a network error or, when the reset
// overtakes the unread data, as a reply that ends early: both must leave the block out.
void expectWarnings(const QString& script, const QString& warning)
{
    if (script == QLatin1String("reset"))
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QRegularExpression::escape(warning) + "|partial reply does not hold the range asked"));
    else if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    if (script == QLatin1String("stall"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("request timed out after 400 ms"));
}

class HttpLayerTest : public QObject
{
    Q_OBJECT

private slots:
    void blockReplies_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("served");
        QTest::addColumn<QString>("warning");

        QTest::newRow("206 as asked") << "" << true << "";
        QTest::newRow("200 with the whole file") << "whole" << true << "";
        QTest::newRow("200 with part of the file") << "part" << false << "full reply is not the whole file";
        QTest::newRow("206 short of the range") << "short" << false << "partial reply does not hold the range asked";
        QTest::newRow("206 of a shifted range") << "shifted" << false << "partial reply does not hold the range asked";
        QTest::newRow("206 without Content-Range")
            << "norange" << false << "partial reply does not hold the range asked";
        QTest::newRow("204") << "204" << false << "Cache::HttpLayer - unexpected http response";
        QTest::newRow("404") << "404" << false << "http request failed";
        QTest::newRow("stalled") << "stall" << false << "Cache::HttpLayer - http request aborted";
        QTest::newRow("reset mid-body") << "reset" << false << "http request failed";
    }

    // Block 1 of the file, as each kind of server answers it: a block is taken only when it is the
    // range asked, whole.
    void blockReplies()
    {
        QFETCH(QString, script);
        QFETCH(bool, served);
        QFETCH(QString, warning);
        Server server;
        const QByteArray& bytes = server.bytes;
        const QByteArray block = bytes.mid(MiB, MiB);
        if (script == QLatin1String("whole"))
            server.service.route("GET", filePath).reply(200, bytes);
        else if (script == QLatin1String("part"))
            server.service.route("GET", filePath).reply(200, bytes.left(2 * MiB));
        else if (script == QLatin1String("short"))
            server.service.route("GET", filePath).handle([&](const StandInRequest&) {
                StandInReply reply(206, block.left(1000));
                reply.headers.append(qMakePair(QByteArray("Content-Range"), rangeOf(bytes, MiB, MiB)));
                return reply;
            });
        else if (script == QLatin1String("shifted"))
            server.service.route("GET", filePath).handle([&](const StandInRequest&) {
                StandInReply reply(206, bytes.mid(MiB + 1, MiB));
                reply.headers.append(qMakePair(QByteArray("Content-Range"), rangeOf(bytes, MiB + 1, MiB)));
                return reply;
            });
        else if (script == QLatin1String("norange"))
            server.service.route("GET", filePath).reply(206, block);
        else if (script == QLatin1String("204"))
            server.service.route("GET", filePath).reply(204);
        else if (script == QLatin1String("404"))
            server.service.route("GET", filePath).reply(404, "gone");
        else if (script == QLatin1String("stall"))
            server.service.route("GET", filePath)
                .reply(206, block)
                .header("Content-Range", rangeOf(bytes, MiB, MiB))
                .delay(5000);
        else if (script == QLatin1String("reset"))
            server.service.route("GET", filePath)
                .reply(206, block)
                .header("Content-Range", rangeOf(bytes, MiB, MiB))
                .resetAfter(MiB / 2);

        // Only the stalled server needs a short time-out; a loaded machine (or a sanitizer) can take
        // longer than that to serve a whole block.
        const bool stalls = script == QLatin1String("stall");
        Cache::HttpLayer layer(MiB, stalls ? 400 : 60000);
        layer.addFileLocation(fileId, server.url());
        expectWarnings(script, warning);
        QElapsedTimer clock;
        clock.start();
        const QByteArray got = layer.read({fileId, MiB, MiB});
        QCOMPARE(got.isNull(), !served);
        if (served)
            QVERIFY(got == block);
        // A stalled server fails the read within the time-out instead of holding the reader.
        if (stalls)
            QVERIFY(clock.elapsed() < 4000);
    }

    // The short last block is asked for with exactly its bytes.
    void lastBlockRange()
    {
        Server server;
        Cache::HttpLayer layer(MiB, 5000);
        layer.addFileLocation(fileId, server.url());
        QCOMPARE(layer.read({fileId, 2 * MiB, MiB}), server.bytes.mid(2 * MiB));
        QByteArray range;
        for (const StandInRequest& request : server.service.requests()) {
            if (request.method == "GET")
                range = request.header("Range");
        }
        QCOMPARE(range, QByteArray("bytes=2097152-2621439"));
    }

    void sizeFollowsContentRange_data()
    {
        QTest::addColumn<QByteArray>("total");
        QTest::addColumn<qint64>("size");
        QTest::newRow("a total") << QByteArray("5242880") << qint64(5242880);
        QTest::newRow("an asterisk") << QByteArray("*") << qint64(5 * MiB / 2);
    }

    // A file still being written grows as blocks near its end are read.
    void sizeFollowsContentRange()
    {
        QFETCH(QByteArray, total);
        QFETCH(qint64, size);
        Server server;
        server.service.route("GET", filePath)
            .reply(206, server.bytes.left(MiB))
            .header("Content-Range", "bytes 0-1048575/" + total);
        Cache::HttpLayer layer(MiB, 5000);
        layer.addFileLocation(fileId, server.url());
        QCOMPARE(layer.read({fileId, 0, MiB}).size(), MiB);
        QCOMPARE(layer.fileSize(fileId), size);
    }

    void sizeRequests_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("warning");
        // Only a server that did not answer in time left the request unanswered: the player says so.
        QTest::addColumn<bool>("unanswered");
        QTest::newRow("served") << "" << qint64(5 * MiB / 2) << "" << false;
        QTest::newRow("no Content-Length")
            << "nolength" << qint64(-1) << "Cache::HttpLayer - no content length received" << false;
        QTest::newRow("404") << "404" << qint64(-1) << "http request failed" << false;
        QTest::newRow("stalled") << "stall" << qint64(-1) << "Cache::HttpLayer - http request aborted" << true;
    }

    void sizeRequests()
    {
        QFETCH(QString, script);
        QFETCH(qint64, size);
        QFETCH(QString, warning);
        QFETCH(bool, unanswered);
        Server server;
        if (script == QLatin1String("nolength"))
            server.service.route("HEAD", filePath).reply(200).withoutContentLength();
        else if (script == QLatin1String("404"))
            server.service.route("HEAD", filePath).reply(404);
        else if (script == QLatin1String("stall"))
            server.service.route("HEAD", filePath).reply(200, server.bytes).delay(5000);
        Cache::HttpLayer layer(MiB, 400);
        layer.addFileLocation(fileId, server.url());
        expectWarnings(script, warning);
        QCOMPARE(layer.fileSize(fileId), size);
        QCOMPARE(layer.lastRequestUnanswered(fileId), unanswered);
        if (size < 0) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("file is unknown to cache"));
            expectWarnings(script, warning);
            QVERIFY(layer.read({fileId, 0, 10}).isNull());
        }
    }

    // Openings are counted; the last one gone forgets the file but not what the server said of it,
    // and a later opening tells whether the file changed on the server since.
    void openingsAndChanges()
    {
        Server server;
        Cache::HttpLayer layer(MiB, 5000);
        QVERIFY(!layer.hasFileChanged(fileId));
        layer.addFileLocation(fileId, server.url());
        layer.addFileLocation(fileId, server.url());
        QCOMPARE(layer.fileSize(fileId), qint64(server.bytes.size()));
        layer.removeFileLocation(fileId);
        QCOMPARE(layer.fileSize(fileId), qint64(server.bytes.size()));
        layer.removeFileLocation(fileId);
        QCOMPARE(layer.fileSize(fileId), qint64(-1));
        QCOMPARE(layer.lastValidators(fileId).size, qint64(server.bytes.size()));
        QVERIFY(!layer.lastValidators(fileId).lastModified.isEmpty());

        layer.addFileLocation(fileId, server.url());
        QVERIFY(!layer.hasFileChanged(fileId));
        // Same size, written again later: Last-Modified tells.
        const QString path = server.folder.filePath(QStringLiteral("proxy/f.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(layer.hasFileChanged(fileId));
        QVERIFY(!layer.hasFileChanged(fileId));
        QVERIFY(QFile::resize(path, 1000));
        QVERIFY(layer.hasFileChanged(fileId));
        QCOMPARE(layer.fileSize(fileId), qint64(1000));
    }
};

} // namespace HttpLayerTests

using HttpLayerTests::HttpLayerTest;
RIZIVE_TEST(HttpLayerTest)
#include "HttpLayerTest.moc"
