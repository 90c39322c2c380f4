#include "testing/standin/StandInService.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using Testing::StandInService;

class StandInServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void replies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("exact path") << QByteArray("GET") << "/assets/1" << 200 << QByteArray(R"({"id":1})");
        QTest::newRow("query ignored by a route without one")
            << QByteArray("GET") << "/assets/1?fields=all" << 200 << QByteArray(R"({"id":1})");
        QTest::newRow("route with a query") << QByteArray("GET") << "/search?q=a" << 200 << QByteArray("only a");
        QTest::newRow("other query") << QByteArray("GET") << "/search?q=b" << 404
                                     << QByteArray("no route for GET /search?q=b\n");
        QTest::newRow("prefix") << QByteArray("GET") << "/files/a/b.mov" << 200 << QByteArray("any file");
        QTest::newRow("exact before an older prefix")
            << QByteArray("GET") << "/files/special" << 200 << QByteArray("special");
        QTest::newRow("prefix is not the folder itself")
            << QByteArray("GET") << "/files" << 404 << QByteArray("no route for GET /files\n");
        QTest::newRow("any method") << QByteArray("DELETE") << "/ping" << 204 << QByteArray();
        QTest::newRow("method must match")
            << QByteArray("POST") << "/assets/1" << 404 << QByteArray("no route for POST /assets/1\n");
        QTest::newRow("error status with body") << QByteArray("PUT") << "/assets/1" << 409 << QByteArray("conflict");
        QTest::newRow("newest route wins") << QByteArray("GET") << "/assets/2" << 200 << QByteArray("new");
        QTest::newRow("no route") << QByteArray("GET") << "/nothing" << 404
                                  << QByteArray("no route for GET /nothing\n");
    }
    void replies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        StandInService service;
        QVERIFY(service.isListening());
        service.route("GET", "/assets/1").reply(200, R"({"id":1})", "application/json");
        service.route("PUT", "/assets/1").reply(409, "conflict");
        service.route("GET", "/search?q=a").reply(200, "only a");
        service.routePrefix("GET", "/files/").reply(200, "any file");
        service.route("GET", "/files/special").reply(200, "special");
        service.route("*", "/ping").reply(204);
        service.route("GET", "/assets/2").reply(200, "old");
        service.route("GET", "/assets/2").reply(200, "new");

        QNetworkAccessManager manager;
        QNetworkReply* reply = fetch(manager, method, service.url(path));
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->readAll(), body);
    }

    void replyHeaders()
    {
        StandInService service;
        service.route("POST", "/assets")
            .reply(201, R"({"asset_id":9})", "application/json")
            .header("Location", "/assets/9")
            .header("X-Request-Id", "abc-1");

        QNetworkAccessManager manager;
        QNetworkReply* reply = fetch(manager, "POST", service.url(QStringLiteral("/assets")), "{}");
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("application/json"));
        QCOMPARE(reply->rawHeader("Location"), QByteArray("/assets/9"));
        QCOMPARE(reply->rawHeader("X-Request-Id"), QByteArray("abc-1"));
        QCOMPARE(reply->readAll(), QByteArray(R"({"asset_id":9})"));
    }

    void servedFiles_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<int>("first"); // of the body in the file; -1 for no body
        QTest::addColumn<int>("length");

        QTest::newRow("whole file") << QByteArray("GET") << "/files/a/f.bin" << QByteArray() << 200 << QByteArray() << 0
                                    << 1000;
        QTest::newRow("a range") << QByteArray("GET") << "/files/a/f.bin" << QByteArray("bytes=10-19") << 206
                                 << QByteArray("bytes 10-19/1000") << 10 << 10;
        QTest::newRow("open end") << QByteArray("GET") << "/files/a/f.bin" << QByteArray("bytes=990-") << 206
                                  << QByteArray("bytes 990-999/1000") << 990 << 10;
        QTest::newRow("last bytes") << QByteArray("GET") << "/files/a/f.bin" << QByteArray("bytes=-4") << 206
                                    << QByteArray("bytes 996-999/1000") << 996 << 4;
        QTest::newRow("end beyond the file") << QByteArray("GET") << "/files/a/f.bin" << QByteArray("bytes=995-2000")
                                             << 206 << QByteArray("bytes 995-999/1000") << 995 << 5;
        QTest::newRow("start beyond the file") << QByteArray("GET") << "/files/a/f.bin" << QByteArray("bytes=1000-")
                                               << 416 << QByteArray("bytes */1000") << -1 << 0;
        QTest::newRow("several ranges: whole file")
            << QByteArray("GET") << "/files/a/f.bin" << QByteArray("bytes=0-1,5-6") << 200 << QByteArray() << 0 << 1000;
        QTest::newRow("HEAD") << QByteArray("HEAD") << "/files/a/f.bin" << QByteArray() << 200 << QByteArray() << -1
                              << 0;
        QTest::newRow("missing file") << QByteArray("GET") << "/files/a/none.bin" << QByteArray() << 404 << QByteArray()
                                      << -1 << 0;
        QTest::newRow("out of the folder")
            << QByteArray("GET") << "/files/a/..%2F..%2Fsecret.bin" << QByteArray() << 404 << QByteArray() << -1 << 0;
    }

    // A served folder answers as a file server does: ranges, lengths, Last-Modified; nothing outside it.
    void servedFiles()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(int, first);
        QFETCH(int, length);

        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("served/a")));
        QByteArray bytes(1000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 13);
        for (const QString& name : {QStringLiteral("served/a/f.bin"), QStringLiteral("secret.bin")}) {
            QFile file(root.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        StandInService service;
        service.routePrefix("*", "/files/").serveFolder(root.filePath(QStringLiteral("served")));

        QNetworkAccessManager manager;
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!range.isEmpty())
            headers.append({"Range", range});
        QNetworkReply* reply = fetch(manager, method, QUrl(service.url().toString() + path), {}, headers);
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
        if (status == 200 || status == 206) {
            QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
            QVERIFY(reply->rawHeader("Last-Modified").endsWith(" GMT"));
        }
        if (method == "HEAD")
            QCOMPARE(reply->rawHeader("Content-Length"), QByteArray("1000"));
        if (first >= 0)
            QVERIFY(reply->readAll() == bytes.mid(first, length));
    }

    // Scripted bad replies: a body cut by a reset, and one whose end is the end of the connection.
    void brokenReplies()
    {
        StandInService service;
        service.route("GET", "/reset").reply(200, QByteArray(100000, 'r')).resetAfter(1000);
        service.route("GET", "/unsized").reply(200, "all of it").withoutContentLength();
        QNetworkAccessManager manager;
        QNetworkReply* reset = fetch(manager, "GET", service.url(QStringLiteral("/reset")));
        QVERIFY(reset->isFinished());
        QVERIFY(reset->error() != QNetworkReply::NoError);
        QNetworkReply* unsized = fetch(manager, "GET", service.url(QStringLiteral("/unsized")));
        QCOMPARE(unsized->error(), QNetworkReply::NoError);
        QVERIFY(!unsized->hasRawHeader("Content-Length"));
        QCOMPARE(unsized->readAll(), QByteArray("all of it"));
    }

    void requestLog()
    {
        StandInService service;
        service.route("POST", "/assets").reply(201);
        QNetworkAccessManager manager;

        const QByteArray body = R"({"comment":"Straße"})";
        fetch(manager, "POST", service.url(QStringLiteral("/assets?site=2&mode=a%20b")), body,
              {{"X-Quarn-Token", "token-1"}, {"Content-Type", "application/json"}});
        fetch(manager, "GET", service.url(QStringLiteral("/assets/1")));

        const QList<Testing::StandInRequest> requests = service.requests();
        QCOMPARE(requests.size(), 2);
        const Testing::StandInRequest& post = requests[0];
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.target, QByteArray("/assets?site=2&mode=a%20b"));
        QCOMPARE(post.path(), QByteArray("/assets"));
        QCOMPARE(post.query().queryItemValue(QStringLiteral("site")), QStringLiteral("2"));
        QCOMPARE(post.query().queryItemValue(QStringLiteral("mode"), QUrl::FullyDecoded), QStringLiteral("a b"));
        QCOMPARE(post.header("x-quarn-token"), QByteArray("token-1"));
        QCOMPARE(post.header("Content-Length"), QByteArray::number(body.size()));
        QVERIFY(!post.hasHeader("X-Absent"));
        QCOMPARE(post.body, body);
        QCOMPARE(requests[1].method, QByteArray("GET"));
        QCOMPARE(requests[1].target, QByteArray("/assets/1"));
        QVERIFY(requests[1].body.isEmpty());
        // The manager kept the connection alive for the second request.
        QCOMPARE(requests[1].connection, post.connection);

        service.clearRequests();
        QCOMPARE(service.requestCount(), 0);
        fetch(manager, "GET", service.url(QStringLiteral("/assets/2")));
        QCOMPARE(service.requestCount(), 1);
    }

    // A delayed reply holds back only its own request: another connection is served meanwhile.
    void delayedReply()
    {
        StandInService service;
        service.route("GET", "/slow").reply(200, "slow").delay(1500);
        service.route("GET", "/fast").reply(200, "fast");
        QNetworkAccessManager manager;

        QNetworkReply* slow = manager.get(QNetworkRequest(service.url(QStringLiteral("/slow"))));
        QVERIFY(service.waitForRequests(1));
        QNetworkReply* fast = fetch(manager, "GET", service.url(QStringLiteral("/fast")));
        QCOMPARE(fast->readAll(), QByteArray("fast"));
        QVERIFY(!slow->isFinished());

        QSignalSpy slowFinished(slow, &QNetworkReply::finished);
        QVERIFY(slowFinished.wait(10000));
        QCOMPARE(slow->readAll(), QByteArray("slow"));
        const QList<Testing::StandInRequest> requests = service.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].connection != requests[1].connection);
    }

    // A delay beyond the client's time-out makes the client give up, as a hung service would.
    void delayBeyondClientTimeout()
    {
        StandInService service;
        service.route("GET", "/hung").reply(200, "late").delay(5000);
        QNetworkAccessManager manager;
        QNetworkRequest request(service.url(QStringLiteral("/hung")));
        request.setTransferTimeout(200);
        QNetworkReply* reply = manager.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(service.requestCount(), 1);
    }

    // A route limited to one answer gives way to the older route for the same path.
    void limitedRoute()
    {
        StandInService service;
        service.route("GET", "/jobs").reply(200, "jobs");
        service.route("GET", "/jobs").reply(503, "busy").times(1);
        QNetworkAccessManager manager;

        QList<int> statuses;
        for (int i = 0; i < 3; ++i) {
            QNetworkReply* reply = fetch(manager, "GET", service.url(QStringLiteral("/jobs")));
            statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        }
        QCOMPARE(statuses, QList<int>({503, 200, 200}));
    }

    // A client that blocks the test thread is served, and pipelined requests are answered in order even
    // when the first reply is held back.
    void pipelinedRequestsOnBlockingSocket()
    {
        StandInService service;
        service.route("POST", "/echo").reply(201, "created").delay(300);
        service.route("GET", "/assets/1").reply(200, "asset");

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST /echo HTTP/1.1\r\nHost: test\r\nContent-Length: 5\r\n\r\nhello"
                     "GET /assets/1 HTTP/1.1\r\nHost: test\r\n\r\n");

        QByteArray buffer;
        int status = 0;
        QByteArray body;
        QVERIFY(readResponse(socket, buffer, &status, &body));
        QCOMPARE(status, 201);
        QCOMPARE(body, QByteArray("created"));
        QVERIFY(readResponse(socket, buffer, &status, &body));
        QCOMPARE(status, 200);
        QCOMPARE(body, QByteArray("asset"));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

        const QList<Testing::StandInRequest> requests = service.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].body, QByteArray("hello"));
        QCOMPARE(requests[1].connection, requests[0].connection);

        // "Connection: close" is honoured after the reply.
        socket.write("GET /assets/1 HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n");
        QVERIFY(readResponse(socket, buffer, &status, &body));
        QCOMPARE(status, 200);
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
    }

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("not HTTP") << QByteArray("hello\r\n\r\n") << 400;
        QTest::newRow("header line without colon") << QByteArray("GET / HTTP/1.1\r\nbroken\r\n\r\n") << 400;
        QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505;
        QTest::newRow("chunked body") << QByteArray(
            "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
                                      << 501;
        QTest::newRow("body too large") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n")
                                        << 413;
        QTest::newRow("length not a number") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n") << 400;
        QTest::newRow("two different lengths")
            << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 3\r\n\r\nabc") << 400;
        QTest::newRow("header section too large")
            << (QByteArray("GET / HTTP/1.1\r\nX-Big: ") + QByteArray(70 * 1024, 'a')) << 431;
    }
    void malformedRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);

        StandInService service;
        service.routePrefix("*", "/").reply(200, "served");
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);

        QByteArray buffer;
        int replyStatus = 0;
        QByteArray body;
        QVERIFY(readResponse(socket, buffer, &replyStatus, &body));
        QCOMPARE(replyStatus, status);
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
        QCOMPARE(service.requestCount(), 0);
    }

private:
    // Sends a request and waits for its reply, which lives as long as the manager.
    static QNetworkReply* fetch(QNetworkAccessManager& manager, const QByteArray& method, const QUrl& url,
                                const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        QNetworkRequest request(url);
        for (const auto& header : headers)
            request.setRawHeader(header.first, header.second);
        QNetworkReply* reply = method == "GET" ? manager.get(request)
            : method == "HEAD"                 ? manager.head(request)
                                               : manager.sendCustomRequest(request, method, body);
        if (!reply->isFinished()) {
            QSignalSpy finished(reply, &QNetworkReply::finished);
            finished.wait(10000);
        }
        return reply;
    }

    // Reads one HTTP response with a Content-Length body from a blocking socket; bytes after it stay in
    // buffer for the next call.
    static bool readResponse(QTcpSocket& socket, QByteArray& buffer, int* status, QByteArray* body)
    {
        int headerEnd = -1;
        while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
            if (!socket.waitForReadyRead(5000))
                return false;
            buffer += socket.readAll();
        }
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> statusLine = lines.first().split(' ');
        if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
            return false;
        *status = statusLine[1].toInt();
        int length = 0;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        while (buffer.size() < headerEnd + 4 + length) {
            if (!socket.waitForReadyRead(5000))
                return false;
            buffer += socket.readAll();
        }
        *body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        return true;
    }
};

RIZIVE_TEST(StandInServiceTest)
#include "StandInServiceTest.moc"
