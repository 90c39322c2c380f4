/*
 * Sends requests from SyncHttp, and from clients of SyncHttpPool, to a StandInService inside the
 * test process, then reads back what arrived: headers, credentials, bodies and connections. Each
 * test sets up routes, makes a client for the service's port, sends its requests and compares both
 * the client's view and the service's record. The service is replaced for each test and each data
 * row, so its record starts empty and exact request counts can be checked. The last test uses a
 * ScriptedPeer instead, because it needs replies with missing or broken lengths.
 */
#include "HttpTestSupport.h"
#include "core/http/SyncHttp.h"
#include "core/http/SyncHttpPool.h"
#include "testing/TestRegistry.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

using namespace HttpTestSupport;

class SyncHttpStandInTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Testing::StandInService> m_service;

    // Reads the port of the current service, so it works only between init() and cleanup().
    // Without arguments the client has no credentials.
    SyncHttp client(const QString& user = QString(), const QString& password = QString())
    {
        return SyncHttp(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, m_service->port(), Http::TlsPolicy(), user,
                        password);
    }

private slots:
    // Qt Test calls this before each test function and again before each of its data rows.
    void init()
    {
        m_service = std::make_unique<Testing::StandInService>();
        QVERIFY(m_service->isListening());
        // Answers any method on any path, so tests that only look at the request need no route of
        // their own. A route added later for an exact path takes precedence over it.
        m_service->routePrefix("*", "/").reply(200, "ok", "text/plain");
    }
    void cleanup() { m_service.reset(); }

    void requestHeadersOfVerbs_data()
    {
        QTest::addColumn<int>("verb");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("sentAccept");
        QTest::addColumn<QByteArray>("sentType");
        QTest::addColumn<QByteArray>("sentBody");
        // An empty expectation means the header is not sent at all.
        QTest::newRow("GET bare") << int(Get) << QString() << QString() << QByteArray("GET") << QByteArray()
                                  << QByteArray() << QByteArray();
        // For a plain GET, the type and the accepted type are independent and go out as two
        // separate headers.
        QTest::newRow("GET both types") << int(Get) << "text/xml"
                                        << "application/json" << QByteArray("GET") << QByteArray("application/json")
                                        << QByteArray("text/xml") << QByteArray();
        // The body goes out without a Content-Type; the given type only says what the client wants
        // back.
        QTest::newRow("GET with data: type as Accept only")
            << int(GetWithData) << "application/json" << QString() << QByteArray("GET")
            << QByteArray("application/json") << QByteArray() << QByteArray("{\"q\":1}");
        QTest::newRow("GET with data bare") << int(GetWithData) << QString() << QString() << QByteArray("GET")
                                            << QByteArray() << QByteArray() << QByteArray("{\"q\":1}");
        // With nothing given, POST names JSON both for its body and for the answer it accepts.
        QTest::newRow("POST defaults") << int(Post) << QString() << QString() << QByteArray("POST")
                                       << QByteArray("application/json") << QByteArray("application/json")
                                       << QByteArray("{\"q\":1}");
        // A single type serves both headers: posting a picture also asks for a picture back,
        // unless the caller says otherwise as in the next row.
        QTest::newRow("POST picture") << int(Post) << "image/png" << QString() << QByteArray("POST")
                                      << QByteArray("image/png") << QByteArray("image/png") << QByteArray("{\"q\":1}");
        QTest::newRow("POST own Accept") << int(Post) << "image/png"
                                         << "application/json" << QByteArray("POST") << QByteArray("application/json")
                                         << QByteArray("image/png") << QByteArray("{\"q\":1}");
        QTest::newRow("PUT defaults") << int(Put) << QString() << QString() << QByteArray("PUT")
                                      << QByteArray("application/json") << QByteArray("application/json")
                                      << QByteArray("{\"q\":1}");
        QTest::newRow("PUT type") << int(Put) << "text/plain" << QString() << QByteArray("PUT")
                                  << QByteArray("text/plain") << QByteArray("text/plain") << QByteArray("{\"q\":1}");
        // Without a body, DELETE has no defaults to fill in, so neither header is sent.
        QTest::newRow("DELETE bare") << int(Delete) << QString() << QString() << QByteArray("DELETE") << QByteArray()
                                     << QByteArray() << QByteArray();
        QTest::newRow("DELETE Accept") << int(Delete) << QString() << "application/json" << QByteArray("DELETE")
                                       << QByteArray("application/json") << QByteArray() << QByteArray();
        // Unlike GET with data, the type describes the body here as well as the wanted answer.
        QTest::newRow("DELETE with data")
            << int(DeleteWithData) << "application/json" << QString() << QByteArray("DELETE")
            << QByteArray("application/json") << QByteArray("application/json") << QByteArray("{\"q\":1}");
        // JSON is not assumed as it is for POST and PUT: the body goes out with no type at all.
        QTest::newRow("DELETE with data bare") << int(DeleteWithData) << QString() << QString() << QByteArray("DELETE")
                                               << QByteArray() << QByteArray() << QByteArray("{\"q\":1}");
    }
    void requestHeadersOfVerbs()
    {
        QFETCH(int, verb);
        QFETCH(QString, type);
        QFETCH(QString, accept);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, sentAccept);
        QFETCH(QByteArray, sentType);
        QFETCH(QByteArray, sentBody);
        // The star takes any method, so one route serves all verbs, and the reply "done" shows
        // that it was this route that answered and not the general one.
        m_service->route("*", "/things/1").reply(200, "done", "text/plain");
        SyncHttp http = client();
        QByteArray reply;
        // The same body is passed for each verb; those that send none are expected to leave it
        // out.
        QVERIFY(callVerb(http, verb, "/things/1", "{\"q\":1}", reply, type, accept));
        QCOMPARE(reply, QByteArray("done"));
        // Checked first, because the record's first entry is read next.
        QCOMPARE(m_service->requestCount(), 1);
        const Testing::StandInRequest sent = m_service->requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.target, QByteArray("/things/1"));
        // Presence is checked apart from the value, since a header sent empty would otherwise pass
        // for one that was not sent.
        QCOMPARE(sent.hasHeader("Accept"), !sentAccept.isEmpty());
        QCOMPARE(sent.header("Accept"), sentAccept);
        QCOMPARE(sent.hasHeader("Content-Type"), !sentType.isEmpty());
        QCOMPARE(sent.header("Content-Type"), sentType);
        QCOMPARE(sent.body, sentBody);
        QVERIFY(!sent.hasHeader("Authorization"));
    }

    void credentials_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("authorization");
        // Basic authentication joins user and password with a colon and encodes the result in
        // Base64.
        QTest::newRow("user and password") << "alice"
                                           << "s3cr3t"
                                           << "Basic " + QByteArray("alice:s3cr3t").toBase64();
        // One half is enough for the header to be sent; the colon stays in place with nothing
        // before it.
        QTest::newRow("password only") << QString() << "s3cr3t"
                                       << "Basic " + QByteArray(":s3cr3t").toBase64();
        QTest::newRow("user only") << "alice" << QString() << "Basic " + QByteArray("alice:").toBase64();
        // The text must be encoded as UTF-8 before Base64: "ü" becomes the bytes C3 BC and "ä" the
        // bytes C3 A4. Latin-1 would give one byte for each and a different header.
        QTest::newRow("UTF-8") << QString::fromUtf8("jürgen") << QString::fromUtf8("pässword")
                               << "Basic " + QByteArray("j\xc3\xbcrgen:p\xc3\xa4ssword").toBase64();
        QTest::newRow("none") << QString() << QString() << QByteArray();
    }
    void credentials()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, authorization);
        SyncHttp http = client(user, password);
        QByteArray reply;
        QVERIFY(http.syncGet("/a", reply));
        // A second request with another verb shows that the credentials go with each request and
        // not just with the first.
        QVERIFY(http.syncPost("/b", "{}", reply));
        const QList<Testing::StandInRequest> sent = m_service->requests();
        QCOMPARE(sent.size(), 2);
        for (const Testing::StandInRequest& request : sent) {
            QCOMPARE(request.hasHeader("Authorization"), !authorization.isEmpty());
            QCOMPARE(request.header("Authorization"), authorization);
        }
    }

    void poolCredentialsOverPlainHttp()
    {
        SyncHttpPool pool(false);
        QByteArray reply;
        // A client made directly sends a password without a user, as the row "password only"
        // shows. One from the pool over plain HTTP must not.
        SyncHttp* anonymous = pool.get("127.0.0.1", m_service->port(), SyncHttp::Scheme::Http, QString(), "s3cr3t");
        QVERIFY(anonymous->syncGet("/x", reply));
        // The user differs, so this is another client, and its credentials do not reach the
        // anonymous one.
        SyncHttp* named = pool.get("127.0.0.1", m_service->port(), SyncHttp::Scheme::Http, "alice", "s3cr3t");
        QVERIFY(named->syncGet("/x", reply));
        const QList<Testing::StandInRequest> sent = m_service->requests();
        QCOMPARE(sent.size(), 2);
        // The requests are recorded in the order they were sent: first the anonymous one, then the
        // named one.
        QVERIFY(!sent.at(0).hasHeader("Authorization"));
        QCOMPARE(sent.at(1).header("Authorization"), "Basic " + QByteArray("alice:s3cr3t").toBase64());
    }

    void extraHeaders()
    {
        SyncHttp http = client();
        // A value outside ASCII, which must reach the service as UTF-8.
        http.setHeader("X-Quarn-Origin", QString::fromUtf8("Rizive ünd"));
        http.setHeader("X-Other", "1");
        // Setting a header again replaces its value; only "2" may arrive.
        http.setHeader("X-Other", "2");
        QByteArray reply;
        QVERIFY(http.syncGet("/a", reply));
        // Headers stay with the client from one request to the next until they are removed. Taking
        // out one leaves the other in place.
        http.removeHeader("X-Quarn-Origin");
        QVERIFY(http.syncPut("/a", "{}", reply));
        const QList<Testing::StandInRequest> sent = m_service->requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).header("X-Quarn-Origin"), QByteArray("Rizive \xc3\xbcnd"));
        QCOMPARE(sent.at(0).header("X-Other"), QByteArray("2"));
        QVERIFY(!sent.at(1).hasHeader("X-Quarn-Origin"));
        QCOMPARE(sent.at(1).header("X-Other"), QByteArray("2"));
        // One connection serves both requests.
        QCOMPARE(sent.at(1).connection, sent.at(0).connection);
    }

    void lineBreaksInHeadersRefused_data()
    {
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("refusedHeader");
        // Written out as it stands, this value would end its own line and start a second header.
        const QString injected = QStringLiteral("alice\r\nX-Injected: 1");
        QTest::newRow("CR LF in a header value")
            << "X-Quarn-User" << injected << QString() << QString() << "X-Quarn-User";
        // A line feed alone is enough to be refused, as some servers accept it as a line end; the
        // next row does the same for a carriage return.
        QTest::newRow("bare LF in a header value")
            << "X-Quarn-User"
            << "alice\nX-Injected: 1" << QString() << QString() << "X-Quarn-User";
        QTest::newRow("bare CR in a header value")
            << "X-Quarn-User"
            << "alice\rX-Injected: 1" << QString() << QString() << "X-Quarn-User";
        // The error text is compared only up to "X-A", the part before the line break.
        QTest::newRow("line break in a header name") << "X-A\r\nX-Injected"
                                                     << "1" << QString() << QString() << "X-A";
        // An empty header name means that no extra header is set and the line break comes in
        // through an argument of the request.
        QTest::newRow("line break in Accept") << QString() << QString() << injected << QString() << "Accept";
        QTest::newRow("line break in Content-Type")
            << QString() << QString() << QString() << injected << "Content-Type";
    }
    void lineBreaksInHeadersRefused()
    {
        QFETCH(QString, headerName);
        QFETCH(QString, headerValue);
        QFETCH(QString, accept);
        QFETCH(QString, contentType);
        QFETCH(QString, refusedHeader);
        SyncHttp http = client();
        if (!headerName.isEmpty())
            http.setHeader(headerName, headerValue);
        QByteArray reply;
        // A refused request logs twice: why it was not sent, and then the general failure line.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^SyncHttp::syncGet: header .* holds a line break in the request to .* - not sent$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: .* failed, status 0"));
        // The accepted type comes before the content type here, the other way round from callVerb.
        QVERIFY(!http.syncGet("/a", reply, accept, contentType));
        // Status 0 means that no reply was received, and here none was asked for.
        QCOMPARE(http.httpStatus(), 0);
        QVERIFY2(http.errorText().startsWith("header \"" + refusedHeader), qPrintable(http.errorText()));
        QVERIFY(http.errorText().endsWith("holds a line break"));
        QVERIFY(!http.timedOut());
        // Nothing went out; the client still works once the header is gone.
        if (!headerName.isEmpty())
            http.removeHeader(headerName);
        // Called without types, so the rows that broke Accept or Content-Type send a clean request
        // this time.
        QVERIFY(http.syncGet("/b", reply));
        const QList<Testing::StandInRequest> sent = m_service->requests();
        // Only "/b" was recorded, which shows that the refused request never reached the service,
        // not even in part.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path(), QByteArray("/b"));
        QVERIFY(!sent.first().hasHeader("X-Injected"));
    }

    void repliesAndDelays_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("in time") << 200 << 100 << 5000 << true << false;
        // The delay is ten times the time-out, so a slow machine does not change the outcome.
        QTest::newRow("past the time-out") << 200 << 3000 << 300 << false << true;
        // An error status makes the call fail, yet it is a full answer in time and must not be
        // reported as a time-out.
        QTest::newRow("error status in time") << 500 << 0 << 5000 << false << false;
        QTest::newRow("unavailable") << 503 << 0 << 5000 << false << false;
    }
    void repliesAndDelays()
    {
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QFETCH(int, timeoutMs);
        QFETCH(bool, success);
        QFETCH(bool, timedOut);
        m_service->route("GET", "/slow")
            .reply(status, "{\"ok\":true}", "application/json")
            .header("X-Request-Id", "42")
            .delay(delayMs);
        SyncHttp http = client();
        http.setTimeout(timeoutMs);
        QByteArray reply;
        if (!success)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: .*/slow failed"));
        if (timedOut)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^request timed out after"));
        QCOMPARE(http.syncGet("/slow", reply, "application/json"), success);
        QCOMPARE(http.timedOut(), timedOut);
        // The service would have answered 200, but after a time-out the client has no reply to
        // take a status from.
        QCOMPARE(http.httpStatus(), timedOut ? 0 : status);
        // The rest applies only where a reply came in, whether its status was a success or an
        // error.
        if (timedOut) {
            QCOMPARE(http.errorText(), QStringLiteral("request timed out after %1 ms").arg(timeoutMs));
            QVERIFY(http.replyHeaders().isEmpty());
            return;
        }
        // Failures keep the body for the caller's error record.
        QCOMPARE(reply, QByteArray("{\"ok\":true}"));
        // The reply's headers can be read after a failure too, for example to quote the request's
        // id in an error record.
        QCOMPARE(http.replyHeaders().value("X-Request-Id"), QByteArray("42"));
        QCOMPARE(http.replyHeaders().value("Content-Type"), QByteArray("application/json"));
    }

    void largeBodies()
    {
        // 3 MiB and 7 bytes, 3145735 in all: too much for one read or write, and no multiple of a
        // usual buffer size, so a loss at the tail would show.
        QByteArray big(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        // Each byte is the low 8 bits of i * 31 + 7, giving 7, 38, 69 and so on; i = 9 gives 286,
        // stored as 30. Since 31 is odd, the pattern repeats only after 256 bytes, so pieces that
        // are shifted or swapped rarely match.
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 31 + 7);
        m_service->route("POST", "/upload").reply(201, big, "application/octet-stream");
        SyncHttp http = client();
        QByteArray reply;
        QVERIFY(http.syncPost("/upload", big, reply, "application/octet-stream"));
        // 201 counts as a success just as 200 does.
        QCOMPARE(http.httpStatus(), 201);
        QVERIFY(reply == big);
        // The same bytes travel both ways, so the upload is compared on the service's side and the
        // download on the client's.
        QVERIFY(m_service->requests().first().body == big);
    }

    void redirects()
    {
        // The target is on the same service, so the client follows it and may send its credentials
        // again.
        m_service->route("GET", "/old").reply(301).header("Location", m_service->url("/new").toEncoded());
        m_service->route("GET", "/new").reply(200, "moved here");
        // A second server, to which the credentials were never given. Its route exists so that a
        // followed redirect would succeed and be noticed.
        Testing::StandInService elsewhere;
        elsewhere.route("GET", "/stolen").reply(200, "credentials leaked");
        m_service->route("GET", "/away").reply(302).header("Location", elsewhere.url("/stolen").toEncoded());

        SyncHttp http = client("alice", "s3cr3t");
        QByteArray reply;
        QVERIFY(http.syncGet("/old", reply));
        QCOMPARE(reply, QByteArray("moved here"));
        // The last request recorded is the one for "/new", made by the client itself after the
        // redirect.
        QCOMPARE(m_service->requests().last().header("Authorization"),
                 "Basic " + QByteArray("alice:s3cr3t").toBase64());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: .*/away failed"));
        QVERIFY(!http.syncGet("/away", reply));
        // Not a single request may arrive: the client has to stop before it connects, as even one
        // would carry the user's credentials or reveal the path.
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    void headContentLength_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("warning");
        // The length is far above 4294967295, the most that 32 bits can hold, so it must be kept
        // in 64 bits all the way.
        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 123456789012\r\n\r\n")
                                << 123456789012ll << QString();
        // -1 stands for an unknown length; 0 would look like an empty file.
        QTest::newRow("no length") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") << -1ll
                                   << "SyncHttp - no content length received";
        // The text is refused as a whole rather than read as 12, and the warning quotes it.
        QTest::newRow("bad length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12ab\r\n\r\n") << -1ll
                                    << "SyncHttp - bad content length received \"12ab\"";
        // The length is well formed, but the status is not the expected one, so it is not used.
        QTest::newRow("other status") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << -1ll
                                      << "SyncHttp::head: http://127.0.0.1";
    }
    void headContentLength()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, length);
        QFETCH(QString, warning);
        // Answers with the given bytes, whatever the request, then closes.
        ScriptedPeer peer([reply](int, int, const QByteArray&) { return PeerStep{reply, PeerEnd::Close}; });
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, peer.port());
        http.setTimeout(10000);
        // Only the start is compared, with the text escaped because quotes, dots and brackets
        // could otherwise act as pattern characters.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(warning)));
        // A reply to HEAD carries no body, so the call must return after the headers and not wait
        // for the announced bytes.
        QCOMPARE(http.head("/file"), length);
    }
};

RIZIVE_TEST(SyncHttpStandInTest)
#include "SyncHttpStandInTest.moc"
