/*
 * Runs a SyncHttp client against a local HTTP server and checks results, status codes, error
 * texts, headers and log lines. initTestCase registers handler factories by path pattern and then
 * starts listening; each case builds its own client, so no client state passes from case to case.
 * The path of a request tells the server what to answer: a status, a redirect, a late reply or an
 * echo of the request. Expected log lines are announced with QTest::ignoreMessage before the call
 * that logs them, because an announced line that does not arrive fails the case.
 */
#include "core/http/SyncHttp.h"

#include "HttpTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegExp>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

using namespace HttpTestSupport;

namespace SyncHttpTestDetail {

// Answers every method with the status its path names ("/status/404"), or with a redirect to
// the URL given after "/redirect/".
class StatusHandler : public Http::RequestHandler
{
public:
    using Http::RequestHandler::RequestHandler;
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override { return reply(); }
    std::unique_ptr<Http::Response> handlePost(const QByteArray&, const QByteArray&) override { return reply(); }
    std::unique_ptr<Http::Response> handlePut(const QByteArray&, const QByteArray&) override { return reply(); }
    std::unique_ptr<Http::Response> handleDelete(const QByteArray&, const QByteArray&) override { return reply(); }

private:
    std::unique_ptr<Http::Response> reply()
    {
        // Splitting "/status/404" at the slashes gives "", "status" and "404", so field 2 is the
        // number. The body then reads "status 404", which successStatuses compares byte for byte.
        const int status = path().section('/', 2, 2).toInt();
        return std::make_unique<Http::TextResponse>(status, QStringLiteral("status %1").arg(status));
    }
};

class RedirectHandler : public Http::RequestHandler
{
public:
    using Http::RequestHandler::RequestHandler;
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        auto reply = std::make_unique<Http::TextResponse>(302, QStringLiteral("moved"));
        reply->setHeader("Location", path().mid(QStringLiteral("/redirect/").size()).toUtf8());
        return reply;
    }
};

// Takes its time before it answers.
class SlowHandler : public Http::RequestHandler
{
public:
    using Http::RequestHandler::RequestHandler;
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        // Four times the time-out of the case that uses it.
        QThread::msleep(800);
        return std::make_unique<Http::TextResponse>(200, QStringLiteral("late"));
    }
};

// The lambda captures nothing, as the handler type is fixed at compile time. Each call makes a new
// handler, so Handler needs a constructor taking the path and the server; the handlers above
// inherit theirs.
template <typename Handler> Http::RequestHandlerFactory factoryOf()
{
    return [](const QString& path, Http::Server* server) { return std::make_unique<Handler>(path, server); };
}

// The warnings logged while keepWarning handles messages.
QStringList warned;

// A Qt message handler is a plain function pointer and can't carry state, hence the list at
// namespace level. While it is installed nothing is passed on to the previous handler, and debug
// and information messages are dropped.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warned.append(message);
}

} // namespace SyncHttpTestDetail

using namespace SyncHttpTestDetail;

// QTest runs a slot once for each row that the slot of the same name with "_data" has added, and
// QFETCH reads the columns by name and type.
class SyncHttpTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerThread> m_server;

    // Reads the port from m_server at each call, so it can be used only after initTestCase has
    // created the server and made it listen.
    SyncHttp client() { return SyncHttp(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, m_server->port()); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ServerThread>(true);
        Http::Server* server = m_server->server();
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/status/[0-9]+"), factoryOf<StatusHandler>()));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/redirect/.*"), factoryOf<RedirectHandler>()));
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/slow"), factoryOf<SlowHandler>()));
        // The argument is the first word of the echoed reply. The redirects case gives its second
        // server another word to tell which of the two has answered.
        QVERIFY(server->addRequestHandlerFactory(QRegExp("/echo.*"), echoFactory("echo")));
        QVERIFY(m_server->listen());
    }
    void cleanupTestCase() { m_server.reset(); }

    void successStatuses_data()
    {
        QTest::addColumn<int>("verb");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        const char* names[] = {"GET", "GET with data", "POST", "PUT", "DELETE", "DELETE with data"};
        // Both lists are indexed by the verb constants and must keep their order from Get to
        // DeleteWithData. For example, 204 is a success for DELETE but a failure for DELETE with
        // data, and 201 is one for POST but not for PUT.
        const QList<QList<int>> accepted = {{200}, {200}, {200, 201, 202}, {200, 204}, {200, 204}, {200}};
        // Six verbs with eight statuses make 48 rows, named like "PUT 204".
        for (int verb = Get; verb <= DeleteWithData; ++verb) {
            for (int status : {200, 201, 202, 204, 400, 404, 500, 503}) {
                QTest::addRow("%s %d", names[verb], status) << verb << status << accepted.at(verb).contains(status);
            }
        }
    }
    void successStatuses()
    {
        QFETCH(int, verb);
        QFETCH(int, status);
        QFETCH(bool, success);
        SyncHttp http = client();
        // Filled beforehand so that a call which leaves the buffer alone is noticed: after a 204
        // it must be empty, not "stale".
        QByteArray reply = "stale";
        if (!success)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::sync.*/status/"));
        QCOMPARE(callVerb(http, verb, QStringLiteral("/status/%1").arg(status), "data", reply), success);
        QCOMPARE(http.httpStatus(), status);
        // A success must leave a null text, not just an empty one.
        QCOMPARE(http.errorText().isNull(), success);
        QVERIFY(!http.timedOut());
        // The body is handed over on failure too, so a 404 returns false and still yields "status
        // 404". A 204 has no body by the rules of HTTP.
        QCOMPARE(reply, status == 204 ? QByteArray() : "status " + QByteArray::number(status));
    }

    // An empty type or accept stands for a caller that names none. The expected text shows the
    // method, path, Accept header and body as the server received them.
    void headersOfVerbs_data()
    {
        QTest::addColumn<int>("verb");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QByteArray>("echo");
        QTest::newRow("GET with Accept") << int(Get) << QString() << "text/csv"
                                         << QByteArray("GET /echo accept=text/csv body=");
        QTest::newRow("GET without types")
            << int(Get) << QString() << QString() << QByteArray("GET /echo accept= body=");
        // The echo doesn't show the request's Content-Type, so the type given by the caller is
        // observed here through the Accept header that follows from it.
        QTest::newRow("GET with data sends its type as Accept")
            << int(GetWithData) << "application/xml" << QString()
            << QByteArray("GET /echo accept=application/xml body=data");
        QTest::newRow("POST defaults to JSON")
            << int(Post) << QString() << QString() << QByteArray("POST /echo accept=application/json body=data");
        QTest::newRow("POST Accept follows the type")
            << int(Post) << "image/png" << QString() << QByteArray("POST /echo accept=image/png body=data");
        QTest::newRow("POST with its own Accept")
            << int(Post) << "image/png"
            << "text/plain" << QByteArray("POST /echo accept=text/plain body=data");
        QTest::newRow("PUT defaults to JSON")
            << int(Put) << QString() << QString() << QByteArray("PUT /echo accept=application/json body=data");
        QTest::newRow("DELETE with Accept")
            << int(Delete) << QString() << "text/plain" << QByteArray("DELETE /echo accept=text/plain body=");
        QTest::newRow("DELETE with data") << int(DeleteWithData) << "application/json" << QString()
                                          << QByteArray("DELETE /echo accept=application/json body=data");
    }
    void headersOfVerbs()
    {
        QFETCH(int, verb);
        QFETCH(QString, type);
        QFETCH(QString, accept);
        QFETCH(QByteArray, echo);
        SyncHttp http = client();
        QByteArray reply;
        // "data" is passed for all verbs, yet the plain GET and DELETE rows expect an empty body:
        // only the verbs that carry data may send it.
        QVERIFY(callVerb(http, verb, QStringLiteral("/echo"), "data", reply, type, accept));
        QCOMPARE(reply, "echo " + echo);
        QCOMPARE(http.replyHeaders().value("Content-Type"), QByteArray("text/plain"));
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("echo");
        QTest::newRow("query") << "/echo/cached/1?wait_for_results=true"
                               << QByteArray("echo GET /echo/cached/1 accept= body=");
        QTest::newRow("no leading slash") << "echo/a" << QByteArray("echo GET /echo/a accept= body=");
        // The echoed path holds the blank again, so the encoding used on the way must be undone
        // exactly once.
        QTest::newRow("blank encoded") << "/echo/a b" << QByteArray("echo GET /echo/a b accept= body=");
        // The empty echo marks this row as the one that must fail; paths branches on it.
        QTest::newRow("another host is still a path") << "//elsewhere.example/echo" << QByteArray("");
    }
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, echo);
        SyncHttp http = client();
        QByteArray reply;
        if (echo.isEmpty()) {
            // Stays on this server, which has no such route.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Http::Server - no request handler for "
                                                    "\"/+elsewhere.example/echo\" asked by \"127.0.0.1:[0-9]+\"$"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: http://127.0.0.1"));
            QVERIFY(!http.syncGet(path, reply));
            // A 404 together with the server's own warning shows that the request came here, and
            // that "elsewhere.example" was not taken for a host name.
            QCOMPARE(http.httpStatus(), 404);
            return;
        }
        QVERIFY(http.syncGet(path, reply));
        QCOMPARE(reply, echo);
    }

    void timeOut()
    {
        SyncHttp http = client();
        QCOMPARE(http.timeout(), 60000);
        http.setTimeout(200);
        QByteArray reply;
        // A time-out logs two lines, one for the abort itself and one for the failed call, and
        // both must appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^request timed out after 200 ms QUrl"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: .*/slow failed, status 0"));
        QVERIFY(!http.syncGet("/slow", reply));
        QVERIFY(http.timedOut());
        // No reply came in, so there is no HTTP status and the value is 0; timedOut tells this
        // case from other failures with status 0.
        QCOMPARE(http.httpStatus(), 0);
        QCOMPARE(http.errorText(), QStringLiteral("request timed out after 200 ms"));

        // The client goes on working after an abort, and says that the server answers again.
        http.setTimeout(0);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^SyncHttp: 127.0.0.1:[0-9]+ answers again$"));
        // With a time-out of 0 the answer that takes 800 ms must arrive, so 0 can't mean giving up
        // at once.
        QVERIFY(http.syncGet("/slow", reply));
        QCOMPARE(reply, QByteArray("late"));
        QVERIFY(!http.timedOut());
        QVERIFY(http.errorText().isNull());
    }

    void peerNotThere()
    {
        quint16 port = 0;
        {
            // Listening without a port number lets the system choose a free one. The probe closes
            // at the end of the block, so the port is known but nobody listens on it.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, port);
        QByteArray reply;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^SyncHttp::syncPost: .* failed, status 0: Connection refused"));
        QVERIFY(!http.syncPost("/x", "{}", reply));
        QCOMPARE(http.httpStatus(), 0);
        QVERIFY(!http.timedOut());
        QVERIFY(!http.errorText().isEmpty());
        // A server that is away is said once, not at each request its callers' polls make.
        warned.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
        // head reports failure as -1. This call and the next use different verbs, so the silence
        // after the first warning holds for the client as a whole, not for one verb.
        QCOMPARE(http.head("/x"), -1ll);
        QVERIFY(!http.syncPost("/x", "{}", reply));
        qInstallMessageHandler(previous);
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join(QLatin1Char('\n'))));
        // Only the log stays quiet: the caller still gets the error text of the latest request.
        QVERIFY(!http.errorText().isEmpty());
    }

    void redirects()
    {
        SyncHttp http = client();
        QByteArray reply;
        // The target has the same scheme, host and port as the client, and such a redirect is
        // followed.
        const QString same = QStringLiteral("/redirect/http://127.0.0.1:%1/echo/moved").arg(m_server->port());
        QVERIFY(http.syncGet(same, reply));
        QCOMPARE(reply, QByteArray("echo GET /echo/moved accept= body="));

        // Another peer would get the credentials: not followed.
        ServerThread other;
        QVERIFY(other.server()->addRequestHandlerFactory(QRegExp("/echo.*"), echoFactory("other")));
        QVERIFY(other.listen());
        SyncHttp withCredentials(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, m_server->port(),
                                 Http::TlsPolicy(), "user", "secret");
        // This target differs from the client's server in the port alone, which is enough to make
        // it another peer.
        const QString elsewhere = QStringLiteral("/redirect/http://127.0.0.1:%1/echo/stolen").arg(other.port());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: .* failed"));
        QVERIFY(!withCredentials.syncGet(elsewhere, reply));
        // reply may still hold text from the earlier request, so the check is for the second
        // server's word rather than for an empty buffer.
        QVERIFY(!reply.contains("other"));
        QVERIFY2(withCredentials.errorText().contains("redirect", Qt::CaseInsensitive),
                 qPrintable(withCredentials.errorText()));
    }

    void head()
    {
        SyncHttp http = client();
        // The result is the length of the body a GET would bring, 10 bytes for "status 200",
        // though HEAD itself transfers no body.
        QCOMPARE(http.head("/status/200"), qint64(QByteArray("status 200").size()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::head: .*/status/404 failed, status 404"));
        QCOMPARE(http.head("/status/404"), -1ll);
        QCOMPARE(http.httpStatus(), 404);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::head: .*/status/201 failed, status 201"));
        // A 201 counts as a failure here although it is in the success range of HTTP.
        QCOMPARE(http.head("/status/201"), -1ll);
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output is included after it, at the
// end.
RIZIVE_TEST(SyncHttpTest)
#include "SyncHttpTest.moc"
