/*
 * Checks HttpWrapper, which lets a caller block in execute() while a WrappableHttp does the
 * transfer on the wrapper's own thread. Most cases send requests to the echo handler of an
 * embedded server and then read status, body, headers and error text from the request object. The
 * others use a listening socket that never answers, or keep the wrapper thread busy, to provoke
 * time-outs, a late outcome and cancellation. One server and one wrapper are shared by the cases,
 * so a case that changes the wrapper's settings has to restore them.
 */
#include "core/http/HttpWrapper.h"

#include "HttpTestSupport.h"
#include "core/http/WrappableHttp.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QRegExp>
#include <QtCore/QRegularExpression>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtTest/QTest>

using namespace HttpTestSupport;

class HttpWrapperTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerThread> m_server;
    // Declared after the server, so it is also destroyed before it if cleanupTestCase() did not
    // run.
    std::unique_ptr<HttpWrapper> m_wrapper;

    // Usable only once initTestCase() has the server listening, since the address contains its
    // port.
    QNetworkRequest request(const QString& path) const { return QNetworkRequest(QUrl(m_server->url(path))); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ServerThread>(true);
        // The factory is added from the test thread, before listen(), when no client can reach the
        // server yet.
        QVERIFY(m_server->server()->addRequestHandlerFactory(QRegExp("/echo.*"), echoFactory("echo")));
        QVERIFY(m_server->listen());
        m_wrapper = std::make_unique<HttpWrapper>(std::make_unique<WrappableHttp>("127.0.0.1", m_server->port()));
        QVERIFY(m_wrapper->isRunning());
        // The wrapper is itself the QThread on which its WrappableHttp lives. Later cases depend
        // on this: a call queued to http() runs on, and can occupy, the wrapper thread.
        QCOMPARE(m_wrapper->http()->thread(), static_cast<QThread*>(m_wrapper.get()));
    }
    void cleanupTestCase()
    {
        // The client side goes first, while its server still exists.
        m_wrapper.reset();
        m_server.reset();
    }

    void kinds_data()
    {
        // The kind is a plain number that kinds() casts to the enum, so the rows also pin the
        // enum's values: 1 HEAD, 2 GET, 3 PUT, 4 POST, 5 DELETE, 6 custom verb.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("HEAD") << 1 << QByteArray() << QByteArray() << 200 << QByteArray();
        QTest::newRow("GET") << 2 << QByteArray() << QByteArray() << 200 << QByteArray("echo GET /echo accept= body=");
        QTest::newRow("GET with a body") << 2 << QByteArray() << QByteArray("b") << 200
                                         << QByteArray("echo GET /echo accept= body=b");
        QTest::newRow("PUT") << 3 << QByteArray() << QByteArray("p") << 200
                             << QByteArray("echo PUT /echo accept= body=p");
        QTest::newRow("POST") << 4 << QByteArray() << QByteArray("q") << 200
                              << QByteArray("echo POST /echo accept= body=q");
        QTest::newRow("DELETE") << 5 << QByteArray() << QByteArray() << 200
                                << QByteArray("echo DELETE /echo accept= body=");
        QTest::newRow("DELETE with a body")
            << 5 << QByteArray() << QByteArray("d") << 200 << QByteArray("echo DELETE /echo accept= body=d");
        // A custom verb travels as given, so "PUT" arrives in the same handler as kind 3.
        QTest::newRow("custom verb") << 6 << QByteArray("PUT") << QByteArray("c") << 200
                                     << QByteArray("echo PUT /echo accept= body=c");
        // The refusal comes from the server, so there is a status and a body to read although
        // execute() fails.
        QTest::newRow("custom verb refused") << 6 << QByteArray("PATCH") << QByteArray() << 405
                                             << QByteArray("only GET, HEAD, POST, PUT and DELETE is supported");
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QNetworkRequest networkRequest = request("/echo");
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        WrappableHttpRequest wrapped(WrappableHttpRequest::Kind(kind), networkRequest, body, 10000);
        // Set for every row. For kinds 1 to 5 it is empty and must not change the verb that is
        // sent.
        wrapped.setCustomVerb(verb);
        // No status is known before the request has run.
        QCOMPARE(wrapped.httpStatus(), -1);
        // Success means more than getting an answer: the 405 row returns false, yet counts as
        // finished, not aborted, and has an error text.
        QCOMPARE(m_wrapper->execute(wrapped), status == 200);
        QVERIFY(wrapped.isFinished());
        QVERIFY(!wrapped.isAborted());
        QCOMPARE(wrapped.httpStatus(), status);
        QCOMPARE(wrapped.errorText().isNull(), status == 200);
        QCOMPARE(wrapped.replyBody(), reply);
        // Written in lower case here and in mixed case below, as the lookup must not depend on
        // case.
        QCOMPARE(wrapped.replyHeader("content-type"), QByteArray("text/plain"));
        // HEAD is answered like GET, without the body.
        QCOMPARE(wrapped.replyHeader("Content-Length").toInt(), kind == 1 ? 28 : reply.size());
    }

    void unknownKind()
    {
        // 9 lies outside the kinds of the table above. The request must fail with an error text
        // instead of leaving the caller waiting, and the status stays -1.
        WrappableHttpRequest wrapped(WrappableHttpRequest::Kind(9), request("/echo"));
        // ignoreMessage() also demands the message: the case fails if the warning does not appear.
        // It has to be set up before the call that logs.
        QTest::ignoreMessage(QtWarningMsg, "WrappableHttp - unknown request 9");
        QVERIFY(!m_wrapper->execute(wrapped));
        QCOMPARE(wrapped.errorText(), QStringLiteral("unknown request kind 9"));
        QCOMPARE(wrapped.httpStatus(), -1);
    }

    void missingReplyHeader()
    {
        WrappableHttpRequest wrapped(WrappableHttpRequest::Kind::Get, request("/echo"));
        QVERIFY(m_wrapper->execute(wrapped));
        // The message is of debug level, so its category is switched on for this one lookup and
        // the rules are cleared afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("http.wrapper.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, "header \"X-Absent\" not present");
        QCOMPARE(wrapped.replyHeader("X-Absent"), QByteArray());
        QLoggingCategory::setFilterRules(QString());
    }

    void runningARequestAgain()
    {
        QNetworkRequest post = request("/echo");
        post.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        WrappableHttpRequest wrapped(WrappableHttpRequest::Kind::Post, post, "first", 10000);
        QVERIFY(m_wrapper->execute(wrapped));
        // Copies share their outcome, as destroyingCancelsRunningRequests() relies on. A second
        // run therefore has to start with fresh state, or it would overwrite what this copy shows.
        const WrappableHttpRequest earlier = wrapped;
        QVERIFY(m_wrapper->execute(wrapped));
        QCOMPARE(wrapped.replyBody(), QByteArray("echo POST /echo accept= body=first"));
        // The second run is a request of its own; the first keeps its results.
        QCOMPARE(earlier.replyBody(), QByteArray("echo POST /echo accept= body=first"));
    }

    void timeOutAborts()
    {
        // A peer that accepts and never answers.
        QTcpServer silent;
        // The system completes the connection for a listening socket, so the client connects and
        // sends, then waits in vain.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/never").arg(silent.serverPort()));
        // The last argument is the limit in milliseconds. When it runs out, the request is
        // aborted, and the status stays -1 because no reply head arrived.
        WrappableHttpRequest wrapped(WrappableHttpRequest::Kind::Get, QNetworkRequest(url), QByteArray(), 150);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^request timed out after 150 ms QUrl\\(\"http://127"));
        QVERIFY(!m_wrapper->execute(wrapped));
        QVERIFY(wrapped.isAborted());
        QCOMPARE(wrapped.errorText(), QStringLiteral("request timed out after 150 ms"));
        QCOMPARE(wrapped.httpStatus(), -1);

        // Without a limit the call waits for the answer.
        WrappableHttpRequest patient(WrappableHttpRequest::Kind::Get, request("/echo"), QByteArray(), -1);
        QVERIFY(m_wrapper->execute(patient));
    }

    void waitAfterAbortIsBounded()
    {
        // The wrapper thread is busy past the time-out and past the wait after the abort (instead of 5 s).
        m_wrapper->setAbortWaitMs(300);
        QSemaphore release;
        WrappableHttp* http = m_wrapper->http();
        // Blocks the wrapper thread until release() below. The limit of 30 s keeps the thread from
        // hanging for good if the case ends early.
        QMetaObject::invokeMethod(
            http, [&release] { release.tryAcquire(1, 30000); }, Qt::QueuedConnection);
        WrappableHttpRequest wrapped(WrappableHttpRequest::Kind::Get, request("/echo"), QByteArray(), 100);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^request timed out after 100 ms"));
        // The second warning shows that execute() gave up waiting for the thread after the
        // time-out, instead of blocking until it is free.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^HttpWrapper::execute: no answer from the wrapper thread"));
        QVERIFY(!m_wrapper->execute(wrapped));
        QVERIFY(wrapped.isAborted());
        QCOMPARE(wrapped.errorText(), QStringLiteral("request timed out after 100 ms"));
        // Must come before the next request, which could not be served otherwise.
        release.release();

        // Once free, the thread serves again; the abandoned request's late outcome changes nothing.
        WrappableHttpRequest next(WrappableHttpRequest::Kind::Get, request("/echo"), QByteArray(), 10000);
        // Success here also proves that the blocking lambda has ended, so the semaphore it refers
        // to may go out of scope.
        QVERIFY(m_wrapper->execute(next));
        QCOMPARE(wrapped.errorText(), QStringLiteral("request timed out after 100 ms"));
        // The wrapper is shared, so the default wait is put back for the cases that follow.
        m_wrapper->setAbortWaitMs(HttpWrapper::AbortWaitMs);
    }

    void callOnTheWrapperThreadIsRefused()
    {
        // Starts as true so that only a real refusal can turn it to false.
        bool result = true;
        QString error;
        WrappableHttp* http = m_wrapper->http();
        HttpWrapper* wrapper = m_wrapper.get();
        const QUrl url(m_server->url("/echo"));
        QTest::ignoreMessage(QtWarningMsg,
                             "HttpWrapper::execute: called on the wrapper thread, which would wait for itself");
        // Runs the lambda on the wrapper thread. Capturing locals by reference is fine because
        // this call blocks until the lambda has finished.
        QMetaObject::invokeMethod(
            http,
            [&] {
                WrappableHttpRequest wrapped(WrappableHttpRequest::Kind::Get, QNetworkRequest(url), QByteArray(), 1000);
                // Waiting here would stop the very event loop that has to do the transfer, so
                // execute() must return at once with an error.
                result = wrapper->execute(wrapped);
                error = wrapped.errorText();
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(!result);
        QCOMPARE(error, QStringLiteral("request made on its own wrapper thread"));
    }

    void destroyingCancelsRunningRequests()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // A wrapper of its own, because the case destroys it and the shared one is still needed.
        auto wrapper = std::make_unique<HttpWrapper>(std::make_unique<WrappableHttp>("127.0.0.1", silent.serverPort()));
        WrappableHttpRequest wrapped(
            WrappableHttpRequest::Kind::Get,
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()))));
        WrappableHttp* http = wrapper->http();
        // The request is started directly, since execute() would block the test thread until the
        // end. The lambda holds a copy, whose outcome shows in the original.
        QMetaObject::invokeMethod(
            http, [http, wrapped] { http->start(wrapped); }, Qt::QueuedConnection);
        // Waits until the connection has arrived, so that the request is truly under way when the
        // wrapper goes.
        QTRY_VERIFY(silent.hasPendingConnections() || silent.waitForNewConnection(100));
        wrapper.reset();
        // Checked right after the reset, without waiting: the destructor itself has to finish open
        // requests, or a caller would wait for them forever.
        QVERIFY(wrapped.isFinished());
        QCOMPARE(wrapped.errorText(), QStringLiteral("request cancelled"));
    }
};

RIZIVE_TEST(HttpWrapperTest)
#include "HttpWrapperTest.moc"
