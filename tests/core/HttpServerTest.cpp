/*
 * Runs an Http::Server on the local machine and checks its replies byte by byte, mostly with curl
 * as the client. Small handler classes at the top supply replies that cannot seek, share one open
 * file or carry validators; the test class writes its files once, then starts a fresh server with
 * the same routes before each test row. Functions ending in _data fill a table of requests and
 * expected replies, and the function of the same name without that ending runs once per row.
 * Everything depends on that order: files first, then routes, then listening, then requests.
 */
#include "HttpTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QRegExp>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtAlgorithms>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

using namespace HttpTestSupport;

namespace HttpServerTestDetail {

// The two sizes serve different ends. 1000 keeps the range arithmetic readable, with 999 as the
// last valid offset, while 20983865 bytes is more than the 1048576-byte body limit, so the big
// file also serves as an upload that must be refused.
constexpr qint64 SmallSize = 1000;
constexpr qint64 BigSize = 20 * 1024 * 1024 + 12345;

// A device that can only be read forward, to see how a reply copes when it cannot seek.
class ForwardOnlyDevice : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // Claiming to be sequential and refusing seek() go together: a reply can learn beforehand that
    // it may not jump, and if it tries anyway the position does not move.
    bool isSequential() const override { return true; }
    bool seek(qint64) override { return false; }
};

// Owns both the bytes and the device its reply reads from, and the reply gets only a pointer to
// the device. The handler therefore has to live until the reply has been sent.
class ForwardOnlyHandler : public Http::RequestHandler
{
public:
    using Http::RequestHandler::RequestHandler;
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        m_data = "0123456789";
        // QBuffer ignores setBuffer() while it is open, so the buffer has to be set before open().
        m_device.setBuffer(&m_data);
        m_device.open(QIODevice::ReadOnly);
        return std::make_unique<Http::FileResponse>(&m_device, "text/plain");
    }

private:
    QByteArray m_data;
    // Declared after m_data so that it is destroyed first; the device points into m_data and must
    // not outlive it.
    ForwardOnlyDevice m_device;
};

// Serves one file that stays open for every request, as a store of open files does.
class SharedFileHandler : public Http::RequestHandler
{
public:
    // The file is borrowed, already open, and the same pointer reaches every handler made for the
    // route. Whoever registers the route must keep the file alive and open for as long as the
    // server runs.
    SharedFileHandler(const QString& path, Http::Server* server, QFile* file)
        : Http::RequestHandler(path, server)
        , m_file(file)
    {}
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        // Each request gets a reply object of its own, but all of them read through the one QFile,
        // so its current position belongs to no single reply.
        return std::make_unique<Http::FileResponse>(m_file, "application/octet-stream");
    }

private:
    QFile* m_file;
};

// The shared file with validators, as a handler that knows its file's version gives them.
class TaggedFileHandler : public SharedFileHandler
{
public:
    using SharedFileHandler::SharedFileHandler;
    // The double quotes are part of an entity tag's value and not just C++ syntax, so the header
    // reads "v1" with its quotes.
    static constexpr const char* ETag = "\"v1\"";
    static constexpr const char* LastModified = "Sun, 06 Nov 1994 08:49:37 GMT";
    std::unique_ptr<Http::Response> handleGet(const QByteArray& body, const QByteArray& accept) override
    {
        // Takes the plain reply from the base class and adds the headers before handing it on, so
        // the only difference between /shared and /tagged is the validators that If-Range can be
        // compared with.
        std::unique_ptr<Http::Response> reply = SharedFileHandler::handleGet(body, accept);
        reply->setHeader("ETag", ETag);
        reply->setHeader("Last-Modified", LastModified);
        return reply;
    }
};

} // namespace HttpServerTestDetail

using namespace HttpServerTestDetail;

// Members are destroyed in reverse order, so the server goes before the shared file it reads from,
// and the temporary directory goes last. Keep m_server the last member and m_dir the first.
class HttpServerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_small;
    QByteArray m_big;
    QString m_smallPath;
    QString m_bigPath;
    QString m_emptyPath;
    // Opened once in initTestCase() and left open for the whole run, so the server of every test
    // reads through the same QFile.
    std::unique_ptr<QFile> m_sharedFile;
    std::unique_ptr<ServerThread> m_server;

    // Builds a server, registers the routes and only then listens, so no client can meet a
    // half-filled route table. It may be called again within a test to change the threading mode.
    void startServer(bool threaded)
    {
        // When a server is already running, the new object is built first and the assignment then
        // destroys the old one. By the time the routes are added, only the new server is left.
        m_server = std::make_unique<ServerThread>(threaded);
        Http::Server* server = m_server->server();
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/file"), fileFactory(m_smallPath)));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/big"), fileFactory(m_bigPath)));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/empty"), fileFactory(m_emptyPath)));
        // Nothing creates this file, so the route matches but its file cannot be opened. That is a
        // different 404 from the one for a path without a route.
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/gone"), fileFactory(m_dir.filePath("no-such-file"))));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/forward-only"), [](const QString& path, Http::Server* s) {
            return std::make_unique<ForwardOnlyHandler>(path, s);
        }));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/echo.*"), echoFactory("echo")));
        // Copying the raw pointer into a local lets the lambdas below capture just the pointer by
        // value instead of the test object; m_sharedFile keeps the ownership.
        QFile* shared = m_sharedFile.get();
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/shared"), [shared](const QString& path, Http::Server* s) {
            return std::make_unique<SharedFileHandler>(path, s, shared);
        }));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/tagged"), [shared](const QString& path, Http::Server* s) {
            return std::make_unique<TaggedFileHandler>(path, s, shared);
        }));
        QVERIFY(m_server->listen());
    }

private slots:
    // Qt Test runs this once before any table function, which is why the tables may use m_small
    // and m_dir. They may not use m_server, since init() runs later, for each row.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_small = patternBytes(SmallSize);
        m_big = patternBytes(BigSize);
        m_smallPath = writeFile(m_dir, "small.bin", m_small);
        m_bigPath = writeFile(m_dir, "big.bin", m_big);
        m_emptyPath = writeFile(m_dir, "empty.bin", QByteArray());
        QVERIFY(!m_smallPath.isEmpty() && !m_bigPath.isEmpty() && !m_emptyPath.isEmpty());
        // Opens the big file a second way: /big goes through the path and /shared through this
        // object, so both routes must return identical bytes.
        m_sharedFile = std::make_unique<QFile>(m_bigPath);
        QVERIFY(m_sharedFile->open(QIODevice::ReadOnly));
    }

    // Qt Test calls init() and cleanup() around every data row, not just around every function, so
    // routes and open connections never carry over from one row to the next.
    void init() { startServer(true); }
    void cleanup() { m_server.reset(); }

    // The first and length columns say which slice of the file the body must equal. In the 416
    // rows length is -1 and neither column is read, because those replies carry an error text
    // instead of file bytes.
    void ranges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QByteArray>("contentRange");
        // Qt Test requires each value to have exactly its column's type. The ll suffix makes the
        // numbers match qint64, and text for a QByteArray column is wrapped explicitly because a
        // bare literal would be stored as a QString.
        QTest::newRow("no range") << "/file" << QByteArray() << 200 << 0ll << SmallSize << QByteArray();
        QTest::newRow("head of file") << "/file" << QByteArray("bytes=0-99") << 206 << 0ll << 100ll
                                      << QByteArray("bytes 0-99/1000");
        QTest::newRow("middle") << "/file" << QByteArray("bytes=500-749") << 206 << 500ll << 250ll
                                << QByteArray("bytes 500-749/1000");
        QTest::newRow("one byte") << "/file" << QByteArray("bytes=0-0") << 206 << 0ll << 1ll
                                  << QByteArray("bytes 0-0/1000");
        QTest::newRow("last byte") << "/file" << QByteArray("bytes=999-999") << 206 << 999ll << 1ll
                                   << QByteArray("bytes 999-999/1000");
        // The end is cut to the last offset, 999, and both ends are inclusive, so the length is
        // 999 - 900 + 1 = 100.
        QTest::newRow("end capped") << "/file" << QByteArray("bytes=900-5000") << 206 << 900ll << 100ll
                                    << QByteArray("bytes 900-999/1000");
        // A range that covers the file from 0 to 999 is answered as if none had been asked for:
        // status 200 and no Content-Range. The next row reaches the same result after 99999 is cut
        // to 999.
        QTest::newRow("whole file is 200")
            << "/file" << QByteArray("bytes=0-999") << 200 << 0ll << SmallSize << QByteArray();
        QTest::newRow("past the end capped to whole")
            << "/file" << QByteArray("bytes=0-99999") << 200 << 0ll << SmallSize << QByteArray();
        // This form and the three after it are not supported and must not be treated as errors:
        // the header is ignored and the whole file is sent with 200.
        QTest::newRow("open end ignored")
            << "/file" << QByteArray("bytes=500-") << 200 << 0ll << SmallSize << QByteArray();
        QTest::newRow("suffix ignored") << "/file" << QByteArray("bytes=-100") << 200 << 0ll << SmallSize
                                        << QByteArray();
        QTest::newRow("several ranges ignored")
            << "/file" << QByteArray("bytes=0-1,5-6") << 200 << 0ll << SmallSize << QByteArray();
        QTest::newRow("other unit ignored")
            << "/file" << QByteArray("items=0-5") << 200 << 0ll << SmallSize << QByteArray();
        // Offset 1000 is one past the last byte, so there is nothing to send. The reply is 416,
        // and its Content-Range gives the size after an asterisk so the client can ask again.
        QTest::newRow("starts at the end")
            << "/file" << QByteArray("bytes=1000-1001") << 416 << 0ll << -1ll << QByteArray("bytes */1000");
        QTest::newRow("ends before it starts")
            << "/file" << QByteArray("bytes=5-4") << 416 << 0ll << -1ll << QByteArray("bytes */1000");
        // An empty file has no byte 0, so even the smallest possible range cannot be satisfied.
        QTest::newRow("empty file") << "/empty" << QByteArray("bytes=0-0") << 416 << 0ll << -1ll
                                    << QByteArray("bytes */0");
        QTest::newRow("big file whole") << "/big" << QByteArray() << 200 << 0ll << BigSize << QByteArray();
        // Both ends are inclusive, so the length is 3000000 - 65000 + 1 = 2935001.
        QTest::newRow("big file across pieces")
            << "/big" << QByteArray("bytes=65000-3000000") << 206 << 65000ll << 2935001ll
            << QByteArray("bytes 65000-3000000/") + QByteArray::number(BigSize);
    }
    // Sends each request twice, as GET and as HEAD, and expects the same status and range headers
    // from both.
    void ranges()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        QFETCH(QByteArray, contentRange);
        // The mixed conditional produces a temporary, and binding it to a const reference keeps it
        // alive until the end of the function.
        const QByteArray& content = path == "/big" ? m_big : path == "/empty" ? QByteArray() : m_small;
        QStringList rangeArgs;
        if (!range.isEmpty())
            rangeArgs << "-H"
                      << "Range: " + QString::fromLatin1(range);

        const CurlReply get = curl(rangeArgs + QStringList{m_server->url(path)});
        QCOMPARE(get.exitCode, 0);
        QCOMPARE(get.status, status);
        QCOMPARE(get.header("Content-Range"), contentRange);
        if (status == 416) {
            QCOMPARE(get.body, QByteArray("requested range not satisfiable"));
        } else {
            QCOMPARE(get.header("Content-Type"), QByteArray("application/octet-stream"));
            QCOMPARE(get.header("Content-Length").toLongLong(), length);
            QCOMPARE(get.body.size(), int(length));
            QVERIFY(get.body == content.mid(int(first), int(length)));
        }

        // With -I curl sends HEAD. Content-Length is compared with the GET reply and not with the
        // length column, because that column is -1 in the 416 rows.
        const CurlReply head = curl(rangeArgs + QStringList{"-I", m_server->url(path)});
        QCOMPARE(head.exitCode, 0);
        QCOMPARE(head.status, status);
        QCOMPARE(head.header("Content-Length"), get.header("Content-Length"));
        QCOMPARE(head.header("Content-Range"), contentRange);
        QVERIFY(head.body.isEmpty());
    }

    // Every row asks for bytes 10 to 19. A status of 206 means the validator matched and the range
    // applied; 200 means the range was dropped and the whole content came back, which is never an
    // error.
    void ifRange_data()
    {
        // A range asked for with If-Range applies only while the validator names the current content.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("ifRange");
        QTest::addColumn<int>("status");
        const QByteArray date = TaggedFileHandler::LastModified;
        // The /file route sends neither ETag nor Last-Modified, so nothing the client names can
        // match and the range is dropped.
        QTest::newRow("no validators, entity tag") << "/file" << QByteArray("\"v1\"") << 200;
        QTest::newRow("no validators, date") << "/file" << date << 200;
        QTest::newRow("matching entity tag") << "/tagged" << QByteArray(TaggedFileHandler::ETag) << 206;
        QTest::newRow("other entity tag") << "/tagged" << QByteArray("\"v2\"") << 200;
        // The tag text is the same as the one served, but the W/ prefix marks it as weak, and a
        // weak tag is not enough to join byte ranges.
        QTest::newRow("weak entity tag") << "/tagged" << QByteArray("W/\"v1\"") << 200;
        QTest::newRow("matching date") << "/tagged" << date << 206;
        // One second later than the served date. The dates have to be equal; a later one does not
        // count as a match.
        QTest::newRow("other date") << "/tagged" << QByteArray("Sun, 06 Nov 1994 08:49:38 GMT") << 200;
    }
    void ifRange()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, ifRange);
        QFETCH(int, status);
        // /tagged serves the big file through the shared QFile, so its rows are compared with
        // m_big.
        const QByteArray& content = path == "/file" ? m_small : m_big;
        const CurlReply reply = curl(
            {"-H", "Range: bytes=10-19", "-H", "If-Range: " + QString::fromLatin1(ifRange), m_server->url(path)});
        QCOMPARE(reply.exitCode, 0);
        QCOMPARE(reply.status, status);
        if (status == 206)
            QVERIFY(reply.body == content.mid(10, 10));
        else
            QVERIFY(reply.body == content);
    }

    void unusableDevices_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("warning");
        QTest::newRow("file that does not open")
            << "/gone" << QByteArray() << 404 << QByteArray("file not found") << QString();
        // Sending everything from the start needs no seek, so a forward-only device works here.
        // Only the next row, which starts at offset 2, has to move and fails with 500.
        QTest::newRow("forward-only whole")
            << "/forward-only" << QByteArray() << 200 << QByteArray("0123456789") << QString();
        QTest::newRow("forward-only range")
            << "/forward-only" << QByteArray("bytes=2-3") << 500 << QByteArray("failed to seek to start of range")
            << "Http::FileResponse::begin: failed to seek to start of range 2";
    }
    void unusableDevices()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, warning);
        // The expected warning has to be announced before the request that causes it. Qt Test also
        // fails the row if the message never arrives, so this checks the logging too.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QStringList args{m_server->url(path)};
        if (!range.isEmpty())
            args << "-H"
                 << "Range: " + QString::fromLatin1(range);
        const CurlReply reply = curl(args);
        QCOMPARE(reply.exitCode, 0);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
    }

    void methods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The %20 in the URL is already decoded when the handler sees the path, hence "a b" in the
        // echoed text.
        QTest::newRow("GET echo") << "GET"
                                  << "/echo/a%20b" << 200 << QByteArray("echo GET /echo/a b accept=*/* body=");
        QTest::newRow("POST echo") << "POST"
                                   << "/echo" << 200 << QByteArray("echo POST /echo accept=*/* body=");
        QTest::newRow("PUT echo") << "PUT"
                                  << "/echo" << 200 << QByteArray("echo PUT /echo accept=*/* body=");
        QTest::newRow("DELETE echo") << "DELETE"
                                     << "/echo" << 200 << QByteArray("echo DELETE /echo accept=*/* body=");
        // The route exists but its handler serves only reads, so the body is a plain "not found".
        // A path that matches no route has its own name in the body instead.
        QTest::newRow("POST on a file route") << "POST"
                                              << "/file" << 404 << QByteArray("not found");
        QTest::newRow("PUT on a file route") << "PUT"
                                             << "/file" << 404 << QByteArray("not found");
        QTest::newRow("DELETE on a file route") << "DELETE"
                                                << "/file" << 404 << QByteArray("not found");
        QTest::newRow("OPTIONS") << "OPTIONS"
                                 << "/file" << 405 << QByteArray("only GET, HEAD, POST, PUT and DELETE is supported");
        QTest::newRow("PATCH") << "PATCH"
                               << "/echo" << 405 << QByteArray("only GET, HEAD, POST, PUT and DELETE is supported");
        QTest::newRow("unknown path") << "GET"
                                      << "/nowhere" << 404 << QByteArray("/nowhere not found");
        QTest::newRow("query is not part of the path") << "GET"
                                                       << "/file?x=1" << 200 << m_small;
        // A pattern has to match the whole path. Neither a shorter path such as /fil nor a longer
        // one such as /file/ reaches the /file route.
        QTest::newRow("prefix of a route") << "GET"
                                           << "/fil" << 404 << QByteArray("/fil not found");
        QTest::newRow("route with more after it") << "GET"
                                                  << "/file/" << 404 << QByteArray("/file/ not found");
    }
    void methods()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Picks the rows without a matching route: their body is the path, a space and "not
        // found", and only they make the server log a warning. The client's port differs each
        // time, so the message is matched by a pattern, with the path escaped to be taken
        // literally.
        if (body.endsWith(" not found") && body != "not found") {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Http::Server - no request handler for \""
                                                    + QRegularExpression::escape(path)
                                                    + "\" asked by \"127.0.0.1:[0-9]+\"$"));
        }
        const CurlReply reply = curl({"-X", method, m_server->url(path)});
        QCOMPARE(reply.exitCode, 0);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        if (status == 405)
            QCOMPARE(reply.header("Allow"), QByteArray("GET, HEAD, POST, PUT, DELETE"));
        if (status != 200)
            QCOMPARE(reply.header("Content-Type"), QByteArray("text/plain"));
    }

    void bodiesAndAccept_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("POST body and Accept")
            << QStringList{"-H", "Accept: application/json", "--data-binary", "{\"a\":1}"} << 200
            << QByteArray("echo POST /echo accept=application/json body={\"a\":1}");
        QTest::newRow("PUT body") << QStringList{"-X", "PUT", "--data-binary", "x y"} << 200
                                  << QByteArray("echo PUT /echo accept=*/* body=x y");
        QTest::newRow("DELETE with body") << QStringList{"-X", "DELETE", "--data-binary", "gone"} << 200
                                          << QByteArray("echo DELETE /echo accept=*/* body=gone");
        QTest::newRow("GET with body") << QStringList{"-X", "GET", "--data-binary", "/C:/media/a.mov"} << 200
                                       << QByteArray("echo GET /echo accept=*/* body=/C:/media/a.mov");
        // Curl holds the body back at first and waits for an interim 100 reply. The row passes
        // only if all 3000 bytes reach the handler and the status read at the end is the final
        // 200.
        QTest::newRow("client waits for 100 Continue")
            << QStringList{"-H", "Expect: 100-continue", "--data-binary", QString(3000, 'z')} << 200
            << "echo POST /echo accept=*/* body=" + QByteArray(3000, 'z');
        // The @ makes curl send the content of the file, here 20983865 bytes against the limit of
        // 1048576.
        QTest::newRow("body over the cap") << QStringList{"--data-binary", "@" + m_dir.filePath("big.bin")} << 413
                                           << QByteArray("request body larger than 1048576 bytes");
        // A chunked request does not state its size in advance, so it is refused with 411 even
        // though its three bytes are far below the limit.
        QTest::newRow("chunked body") << QStringList{"-H", "Transfer-Encoding: chunked", "--data-binary", "abc"} << 411
                                      << QByteArray("a request body needs a Content-Length");
    }
    void bodiesAndAccept()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const CurlReply reply = curl(args + QStringList{m_server->url("/echo")});
        QCOMPARE(reply.exitCode, 0);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
    }

    // Routes are tried in the order they were added, and the first factory that matches and
    // returns a handler wins. The routes here are added while the server is already listening.
    void routeOrder()
    {
        Http::Server* server = m_server->server();
        // The return type is spelled out because the lambda returns both nullptr and a pointer to
        // EchoHandler, from which no common type could be deduced.
        QVERIFY(server->addRequestHandlerFactory(
            QRegExp("/r/[a-z]+"), [](const QString& path, Http::Server* s) -> std::unique_ptr<Http::RequestHandler> {
                if (path == "/r/skip")
                    return nullptr; // lets a later pattern answer
                return std::make_unique<EchoHandler>(path, s, "first");
            }));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/r/.*"), echoFactory("second")));
        QTest::ignoreMessage(QtWarningMsg,
                             "Http::Server::addRequestHandlerFactory: already have a factory for \"/r/.*\"");
        // A pattern that is already registered is refused with false and a warning, and the
        // earlier factory stays in place: "second" still answers below.
        QVERIFY(!server->addRequestHandlerFactory(QRegExp("/r/.*"), echoFactory("third")));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/R/x"), echoFactory("upper")));

        QCOMPARE(curl({m_server->url("/r/abc")}).body, QByteArray("first GET /r/abc accept=*/* body="));
        QCOMPARE(curl({m_server->url("/r/skip")}).body, QByteArray("second GET /r/skip accept=*/* body="));
        // Matching is case-sensitive. /r/ABC fails [a-z]+ and falls through to /r/.*, while /R/X
        // further down matches neither /R/x nor /r/.* and ends in 404.
        QCOMPARE(curl({m_server->url("/r/ABC")}).body, QByteArray("second GET /r/ABC accept=*/* body="));
        QCOMPARE(curl({m_server->url("/R/x")}).body, QByteArray("upper GET /R/x accept=*/* body="));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Http::Server - no request handler for \"/R/X\" asked by \"127.0.0.1:"));
        QCOMPARE(curl({m_server->url("/R/X")}).status, 404);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Http::Server - no request handler for \"/r\" asked by \"127.0.0.1:"));
        QCOMPARE(curl({m_server->url("/r")}).status, 404);
    }

    // Fills the server with silent connections up to its limit, then checks that one more client
    // is turned away with a proper HTTP reply and that a freed place can be used again.
    void connectionLimit()
    {
        QList<QTcpSocket*> idle;
        // QVERIFY and QCOMPARE return from the function on failure, so the guard is what deletes
        // the sockets on every way out.
        auto closeAll = qScopeGuard([&idle] { qDeleteAll(idle); });
        const int limit = Http::Server::DefaultMaxConnections;
        QCOMPARE(m_server->server()->maxConnections(), limit);
        for (int i = 0; i < limit; ++i) {
            auto socket = new QTcpSocket;
            idle.append(socket);
            socket->connectToHost(QHostAddress::LocalHost, m_server->port());
            QVERIFY(socket->waitForConnected(10000));
        }
        // A socket counts as connected on the client side before the server has necessarily
        // registered it. Without this wait, the curl call below could still get a free place and
        // be served.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), limit, 30000);

        // The expected texts spell out 500, so they have to change together with
        // DefaultMaxConnections.
        QTest::ignoreMessage(QtWarningMsg, "incomingconnection: Max connections ( 500 ) reached !");
        const CurlReply refused = curl({m_server->url("/file")});
        QCOMPARE(refused.exitCode, 0);
        QCOMPARE(refused.status, 503);
        QCOMPARE(refused.body, QByteArray("Connection limit of 500 reached"));
        QCOMPARE(refused.header("Connection"), QByteArray("close"));

        // The idle connections still work, and once one goes, the next client is served again.
        QTcpSocket* first = idle.first();
        first->write("GET /file HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(first->waitForBytesWritten(5000));
        QByteArray answer;
        while (answer.size() < SmallSize && first->waitForReadyRead(10000))
            answer += first->readAll();
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(answer.endsWith(m_small));
        // takeLast() removes the socket from the list before it is deleted, so the guard will not
        // delete it again. Deleting it closes the connection.
        delete idle.takeLast();
        // The server notices the closed connection only after a while; the next request must not
        // be sent before the count has dropped to 499.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), limit - 1, 10000);
        QCOMPARE(curl({m_server->url("/file")}).status, 200);
    }

    void nonThreadedMode()
    {
        // Replaces the threaded server that init() has just started; cleanup() later destroys this
        // one in the same way.
        startServer(false);
        QVERIFY(!m_server->server()->isThreaded());
        const CurlReply range = curl({"-H", "Range: bytes=10-19", m_server->url("/file")});
        QCOMPARE(range.status, 206);
        QVERIFY(range.body == m_small.mid(10, 10));
        const CurlReply big = curl({m_server->url("/big")});
        QCOMPARE(big.status, 200);
        QVERIFY(big.body == m_big);
        QCOMPARE(curl({"-X", "OPTIONS", m_server->url("/file")}).status, 405);
    }

    void concurrentDownloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a file opened per request") << "/big";
        QTest::newRow("one open file for all") << "/shared";
    }
    // Eight clients ask for overlapping pieces: client 0 gets 0 to 2000000, client 1 gets 1000003
    // to 3000003, and so on. On /shared they all read through one QFile, so a reply that relied on
    // the file's position staying put would deliver another client's bytes.
    void concurrentDownloads()
    {
        // Several clients at once on the one file, each with its own position.
        QFETCH(QString, path);
        QList<QProcess*> clients;
        // Covers the early returns of QVERIFY as well; destroying a QProcess also kills a curl
        // that is still running.
        auto cleanupClients = qScopeGuard([&clients] { qDeleteAll(clients); });
        for (int i = 0; i < 8; ++i) {
            auto process = new QProcess;
            clients.append(process);
            const qint64 first = i * 1000003;
            process->start("curl",
                           {"-s", "-H", QStringLiteral("Range: bytes=%1-%2").arg(first).arg(first + 2000000),
                            m_server->url(path)});
        }
        // Waiting starts only after all eight processes have been started; waiting inside the
        // first loop would run the downloads one after another.
        for (int i = 0; i < clients.size(); ++i) {
            QVERIFY(clients.at(i)->waitForFinished(60000));
            const QByteArray body = clients.at(i)->readAllStandardOutput();
            // Both ends of the range are inclusive, so 2000000 past the start makes 2000001 bytes.
            // The last piece ends at 9000021, well inside the file, so none is cut short.
            QVERIFY2(body == m_big.mid(i * 1000003, 2000001), qPrintable(QString::number(i)));
        }
    }
};

RIZIVE_TEST(HttpServerTest)
#include "HttpServerTest.moc"
