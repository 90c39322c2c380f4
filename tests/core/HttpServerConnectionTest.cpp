/*
 * Drives a running Http::Server over TCP on localhost and checks how it treats connections:
 * refusals, pipelining, keep-alive, idle and head deadlines, peers that half-close or leave, and
 * shutdown. A fresh server is started before each test; the idle-time tests replace it with one of
 * a shorter limit. Most tests send raw bytes through exchange and cut what came back with
 * splitReplies. The 64 MiB file is there to fill the socket buffers, so that a reply is still
 * being written while something else happens.
 */
#include "HttpTestSupport.h"
#include "testing/PortRefusal.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegExp>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

using namespace HttpTestSupport;

namespace HttpServerConnectionTestDetail {

// One reply as it came over the wire. The head keeps its closing empty line, so a search for a
// header with CR LF on both sides also finds the last one. The body can be shorter than
// Content-Length when the bytes ended early.
struct RawReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// Splits what a server sent into replies: heads, then bodies by Content-Length (none after HEAD).
QList<RawReply> splitReplies(QByteArray bytes, const QList<bool>& headOnly)
{
    QList<RawReply> replies;
    while (!bytes.isEmpty()) {
        // Bytes without a whole head make no reply and are dropped, so half a head counts as
        // nothing received.
        const int end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        RawReply reply;
        reply.head = bytes.left(end + 4);
        bytes.remove(0, end + 4);
        // In "HTTP/1.1 206 ..." the code takes three characters from offset 9.
        reply.status = reply.head.mid(9, 3).toInt();
        qint64 length = 0;
        for (const QByteArray& line : reply.head.split('\n')) {
            // The name is compared in lower case. "content-length:" is 15 characters long, so the
            // value starts there, and trimming takes off the blank and the CR.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // One flag per expected reply, by position. value() gives false past the end of the list,
        // so an empty list means that no reply belongs to a HEAD.
        if (headOnly.value(replies.size()))
            length = 0;
        // With fewer bytes than announced this takes what there is, so a reply still arriving is
        // listed with a short body.
        reply.body = bytes.left(int(length));
        bytes.remove(0, int(length));
        replies.append(reply);
    }
    return replies;
}

// Writes the request bytes and reads until the server closes or `replies` complete replies came.
QByteArray exchange(QTcpSocket& socket, const QByteArray& request, int replies = -1,
                    const QList<bool>& headOnly = QList<bool>())
{
    // An empty request sends nothing: the caller has written its bytes before and now just wants
    // the replies.
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray received;
    QElapsedTimer guard;
    guard.start();
    // Bounds the whole wait, so a server that neither answers nor closes leads to a failed check
    // in the caller instead of a hang.
    while (guard.elapsed() < 20000) {
        // splitReplies lists a reply as soon as its head is whole, so the last one's body is
        // measured as well before leaving. With the default of -1 the loop ends when the
        // connection closes or the time is up.
        if (replies > 0 && splitReplies(received, headOnly).size() >= replies) {
            const QList<RawReply> split = splitReplies(received, headOnly);
            const RawReply& last = split.at(replies - 1);
            // A HEAD reply names a length but sends no body, so 0 bytes are waited for.
            // "Content-Length: " with its blank is 16 characters.
            const int length = last.head.contains("Content-Length: ") && !headOnly.value(replies - 1)
                ? last.head.mid(last.head.indexOf("Content-Length: ") + 16).split('\r').first().toInt()
                : 0;
            if (last.body.size() >= length)
                break;
        }
        if (socket.state() != QAbstractSocket::ConnectedState)
            break;
        // Short waits let the loop look again at the count, the connection and the clock.
        socket.waitForReadyRead(200);
        received += socket.readAll();
    }
    // Takes what arrived together with the close, after the loop has ended on the socket's state.
    received += socket.readAll();
    return received;
}

// Answers only once the server has stopped listening, so that it is still running while the server
// shuts down.
class HoldingHandler : public Http::RequestHandler
{
public:
    // Flags shared by the test and the handler. They are held by shared_ptr because the test reads
    // them after the server is gone, and are atomic because the test polls them while the handler
    // runs.
    struct Seen
    {
        std::atomic<bool> entered{false};
        // Holds the result of waitUntilPortRefuses: true shows that listening had ended while the
        // handler was still at work.
        std::atomic<bool> refused{false};
        std::atomic<bool> answered{false};
    };

    HoldingHandler(const QString& path, Http::Server* server, quint16 port, std::shared_ptr<Seen> seen)
        : RequestHandler(path, server)
        , m_port(port)
        , m_seen(std::move(seen))
    {}

    // Blocks its thread for as long as waitUntilPortRefuses takes. "entered" is set before the
    // wait, so the test knows when it may start the shutdown; "answered" is set last, so finding
    // it set means that the handler ran to its end.
    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        m_seen->entered = true;
        m_seen->refused = Testing::waitUntilPortRefuses(m_port);
        auto reply = std::make_unique<Http::TextResponse>(200, QStringLiteral("held"));
        m_seen->answered = true;
        return reply;
    }

private:
    quint16 m_port;
    std::shared_ptr<Seen> m_seen;
};

} // namespace HttpServerConnectionTestDetail

using namespace HttpServerConnectionTestDetail;

class HttpServerConnectionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Contents of the small file, kept in memory to compare whole replies and ranges with.
    QByteArray m_small;
    QString m_smallPath;
    QString m_bigPath;
    std::unique_ptr<ServerThread> m_server;

    // Hides QObject::connect inside this class; a signal connection made here would have to be
    // written with QObject:: in front.
    void connect(QTcpSocket& socket)
    {
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(socket.waitForConnected(5000));
    }

    // A server of the small file alone, with a short idle time.
    void startWithIdleTime(int idleTimeMs)
    {
        // The new server is built first; the assignment then destroys the one made by init.
        m_server = std::make_unique<ServerThread>(true);
        // Set before listening starts, so that the limits hold from the first connection on.
        m_server->server()->setConnectionLimits(10, idleTimeMs);
        QVERIFY(m_server->server()->addRequestHandlerFactory(QRegExp("/file"), fileFactory(m_smallPath)));
        // The big file is needed for the reply that outlasts the idle time. There is no echo route
        // on this server.
        QVERIFY(m_server->server()->addRequestHandlerFactory(QRegExp("/big"), fileFactory(m_bigPath)));
        QVERIFY(m_server->listen());
    }

private slots:
    // Runs once for the whole class, so the 64 MiB are written a single time; the tests just read
    // both files.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_small = patternBytes(1000);
        m_smallPath = writeFile(m_dir, "small.bin", m_small);
        // Has to be more than the socket buffers of both ends hold, or a peer that does not read
        // would not stall the reply.
        m_bigPath = writeFile(m_dir, "big.bin", patternBytes(64 * 1024 * 1024));
        QVERIFY(!m_smallPath.isEmpty() && !m_bigPath.isEmpty());
    }

    // Runs before each test and each data row. The routes are added before listening starts, so no
    // request can come before them.
    void init()
    {
        m_server = std::make_unique<ServerThread>(true);
        QVERIFY(m_server->server()->addRequestHandlerFactory(QRegExp("/file"), fileFactory(m_smallPath)));
        QVERIFY(m_server->server()->addRequestHandlerFactory(QRegExp("/big"), fileFactory(m_bigPath)));
        QVERIFY(m_server->server()->addRequestHandlerFactory(QRegExp("/echo"), echoFactory("echo")));
        QVERIFY(m_server->listen());
    }
    // Runs after a failed test too, so no server lives on into the next one.
    void cleanup() { m_server.reset(); }

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("not a request line") << QByteArray("HELLO\r\n\r\n") << 400;
        QTest::newRow("no version") << QByteArray("GET /file\r\n\r\n") << 400;
        QTest::newRow("blank in target") << QByteArray("GET /a b HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("control byte in target") << QByteArray("GET /a\x01 HTTP/1.1\r\n\r\n") << 400;
        // The form is right but the major version is not served, hence 505. The two rows below are
        // not of the form digit, dot, digit and get 400.
        QTest::newRow("other major version") << QByteArray("GET /file HTTP/2.0\r\n\r\n") << 505;
        QTest::newRow("version without minor") << QByteArray("GET /file HTTP/1\r\n\r\n") << 400;
        QTest::newRow("version of two digits") << QByteArray("GET /file HTTP/1.10\r\n\r\n") << 400;
        QTest::newRow("folded header") << QByteArray("GET /file HTTP/1.1\r\nA: b\r\n c\r\n\r\n") << 400;
        QTest::newRow("blank in header name") << QByteArray("GET /file HTTP/1.1\r\nBad Name: x\r\n\r\n") << 400;
        QTest::newRow("header without colon") << QByteArray("GET /file HTTP/1.1\r\nNoColon\r\n\r\n") << 400;
        // Two lengths that disagree leave open where the body ends, so neither is picked.
        QTest::newRow("two different lengths")
            << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd") << 400;
        QTest::newRow("negative length") << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
        QTest::newRow("length with sign") << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: +3\r\n\r\nabc") << 400;
        // The number is beyond what 64 bits hold, so it counts as malformed (400) and not as a
        // body too large (413).
        QTest::newRow("huge length") << QByteArray(
            "POST /echo HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n")
                                     << 400;
        // 1048577 is 1024 * 1024 + 1. No body follows, so the refusal has to come from the header
        // alone.
        QTest::newRow("length over the cap")
            << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n") << 413;
        QTest::newRow("chunked") << QByteArray(
            "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
                                 << 411;
        QTest::newRow("head too large") << "GET /file HTTP/1.1\r\nX: " + QByteArray(70000, 'a') + "\r\n\r\n" << 431;
        // The empty line never comes, so the server has to refuse by size while the head is still
        // growing.
        QTest::newRow("head too large, unfinished") << "GET /file HTTP/1.1\r\nX: " + QByteArray(70000, 'a') << 431;
        QByteArray manyHeaders = "GET /file HTTP/1.1\r\n";
        // X-0 to X-100 make 101 headers in under a thousand bytes, so it is their count that is
        // refused and not the size of the head.
        for (int i = 0; i < 101; ++i)
            manyHeaders += "X-" + QByteArray::number(i) + ": 1\r\n";
        QTest::newRow("too many headers") << manyHeaders + "\r\n" << 431;
    }
    void malformedRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QTcpSocket socket;
        connect(socket);
        // No reply count is given, so this reads until the server closes and would also catch a
        // second reply.
        const QByteArray received = exchange(socket, request);
        const QList<RawReply> replies = splitReplies(received, {});
        // What follows the refused part, such as the chunks in the chunked row, must not be
        // answered as another request.
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().status, status);
        QVERIFY(replies.first().head.contains("\r\nConnection: close\r\n"));
        // The server closes the connection: it cannot know where a next request would start.
        if (socket.state() == QAbstractSocket::ConnectedState)
            QVERIFY(socket.waitForDisconnected(10000));
    }

    void pipelinedRequests()
    {
        QTcpSocket socket;
        connect(socket);
        // All five requests go out in one write, and the replies must come in the same order.
        const QByteArray requests = "GET /file HTTP/1.1\r\nHost: a\r\nRange: bytes=1-2\r\n\r\n"
                                    "HEAD /file HTTP/1.1\r\nHost: a\r\n\r\n"
                                    "\r\n" // a stray line between requests is allowed
                                    "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc"
                                    "PATCH /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nxy"
                                    "GET /file HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
        // The second flag is for the HEAD. Its reply names 1000 bytes and sends none; without the
        // flag the splitter would take the following replies for its body.
        const QList<bool> headOnly{false, true, false, false, false};
        const QList<RawReply> replies = splitReplies(exchange(socket, requests, 5, headOnly), headOnly);
        QCOMPARE(replies.size(), 5);
        QCOMPARE(replies.at(0).status, 206);
        // Both ends of a range count: bytes=1-2 is two bytes from offset 1.
        QCOMPARE(replies.at(0).body, m_small.mid(1, 2));
        QCOMPARE(replies.at(1).status, 200);
        QVERIFY(replies.at(1).head.contains("\r\nContent-Length: 1000\r\n"));
        QCOMPARE(replies.at(2).body, QByteArray("echo POST /echo accept= body=abc"));
        // The method is refused, yet the connection goes on. The body "xy" has to be read past, or
        // it would stand in front of the next request line.
        QCOMPARE(replies.at(3).status, 405);
        QCOMPARE(replies.at(4).status, 200);
        QCOMPARE(replies.at(4).body, m_small);
        QVERIFY(replies.at(4).head.contains("\r\nConnection: close\r\n"));
        if (socket.state() == QAbstractSocket::ConnectedState)
            QVERIFY(socket.waitForDisconnected(10000));
    }

    void requestsInTinyPieces()
    {
        // Every byte its own segment: each read finds one byte of a head or a body.
        QTcpSocket socket;
        connect(socket);
        // Turns off Nagle's algorithm, which could gather the single bytes into larger segments.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const QByteArray requests = "GET /file HTTP/1.1\r\nHost: a\r\nRange: bytes=10-19\r\n\r\n"
                                    "POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello";
        for (char c : requests) {
            socket.write(&c, 1);
            QVERIFY(socket.waitForBytesWritten(5000));
            // Gives the server time to read this byte before the next one is sent.
            QTest::qWait(1);
        }
        // Everything has been sent by now, so this just collects the two replies.
        const QList<RawReply> replies = splitReplies(exchange(socket, QByteArray(), 2), {});
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies.at(0).status, 206);
        QCOMPARE(replies.at(0).body, m_small.mid(10, 10));
        QCOMPARE(replies.at(1).body, QByteArray("echo POST /echo accept= body=hello"));
        // Neither request asked for a close and both are HTTP/1.1, so the connection has to be
        // still open.
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    }

    void peerHalfCloses_data()
    {
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QList<qint64>>("lengths");
        const qint64 big = 64 * 1024 * 1024;
        QTest::newRow("small reply") << QByteArray("GET /file HTTP/1.1\r\n\r\n") << QList<int>{200}
                                     << QList<qint64>{1000};
        QTest::newRow("two requests") << QByteArray(
            "GET /file HTTP/1.1\r\n\r\nGET /file HTTP/1.1\r\nRange: bytes=0-9\r\n\r\n")
                                      << QList<int>{200, 206} << QList<qint64>{1000, 10};
        QTest::newRow("large reply") << QByteArray("GET /big HTTP/1.1\r\n\r\n") << QList<int>{200}
                                     << QList<qint64>{big};
        // The second request is already waiting when the sending side closes, and must still be
        // answered after the long reply.
        QTest::newRow("large reply, then more") << QByteArray("GET /big HTTP/1.1\r\n\r\nGET /file HTTP/1.1\r\n\r\n")
                                                << QList<int>{200, 200} << QList<qint64>{big, 1000};
        // An unfinished head gets no error reply; the server just closes.
        QTest::newRow("half a head") << QByteArray("GET /fi") << QList<int>{} << QList<qint64>{};
    }
    void peerHalfCloses()
    {
        // A peer that shuts its sending side after its requests still reads every reply; then the
        // server closes.
        QFETCH(QByteArray, requests);
        QFETCH(QList<int>, statuses);
        QFETCH(QList<qint64>, lengths);
        QTcpSocket socket;
        connect(socket);
        socket.write(requests);
        QVERIFY(socket.waitForBytesWritten(5000));
        // QTcpSocket cannot close one direction alone, so the descriptor is shut down directly.
        // This has to come after the bytes have left Qt's buffer, since nothing can be sent any
        // more, while reading goes on.
        QCOMPARE(::shutdown(int(socket.socketDescriptor()), SHUT_WR), 0);
        // Reads until the server closes, so a reply too many would show in the count below.
        const QList<RawReply> replies = splitReplies(exchange(socket, QByteArray()), {});
        QCOMPARE(replies.size(), statuses.size());
        for (int i = 0; i < replies.size(); ++i) {
            QCOMPARE(replies.at(i).status, statuses.at(i));
            QCOMPARE(qint64(replies.at(i).body.size()), lengths.at(i));
        }
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(10000));
        // The server may drop the connection from its count a little after the peer sees the
        // close, hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), 0, 10000);
    }

    void requestsQueuedBehindAStalledReply()
    {
        // The peer reads nothing while it sends more requests than the server buffers behind the
        // reply it is writing: the rest waits in the kernel, and all are answered in order.
        QTcpSocket socket;
        connect(socket);
        socket.write("GET /big HTTP/1.1\r\n\r\n");
        QVERIFY(socket.waitForBytesWritten(5000));
        // Time for the server to fill the socket buffers and stall on the big reply before the
        // others are sent.
        QTest::qWait(300);
        QByteArray more;
        const int count = 300;
        for (int i = 0; i < count; ++i) {
            // Request i asks for the ten bytes from offset i, and its reply is compared with those
            // bytes. The last one is 299-308, still inside the 1000-byte file.
            more += "GET /file HTTP/1.1\r\nRange: bytes=" + QByteArray::number(i) + '-' + QByteArray::number(i + 9)
                + "\r\nX-Pad: " + QByteArray(1000, 'p') + "\r\n";
            // The close asked for by the last request is what lets exchange return before its time
            // limit.
            more += i == count - 1 ? "Connection: close\r\n\r\n" : "\r\n";
        }
        // Guards the premise of the test: the padding alone is 300 * 1000 bytes, above 262144.
        // With fewer or shorter requests this check fails.
        QVERIFY(more.size() > 256 * 1024);
        const QList<RawReply> replies = splitReplies(exchange(socket, more), {});
        QCOMPARE(replies.size(), count + 1);
        QCOMPARE(replies.first().status, 200);
        QCOMPARE(replies.first().body.size(), 64 * 1024 * 1024);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(replies.at(i + 1).status, 206);
            QCOMPARE(replies.at(i + 1).body, m_small.mid(i, 10));
        }
    }

    void lenientForms_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("bare LF line ends") << QByteArray("GET /file HTTP/1.1\nHost: a\n\n") << true;
        QTest::newRow("mixed line ends") << QByteArray("GET /file HTTP/1.1\r\nHost: a\n\r\n") << true;
        QTest::newRow("bare LF, 1.0") << QByteArray("GET /file HTTP/1.0\n\n") << false;
        // Empty lines before a request line are skipped, on a new connection and, in the second
        // round, also after a reply.
        QTest::newRow("blank LF lines before") << QByteArray("\n\r\n\nGET /file HTTP/1.1\n\n") << true;
        QTest::newRow("HTTP/1.2 as 1.1") << QByteArray("GET /file HTTP/1.2\r\nHost: a\r\n\r\n") << true;
        QTest::newRow("HTTP/1.9 close") << QByteArray("GET /file HTTP/1.9\r\nConnection: close\r\n\r\n") << false;
    }
    void lenientForms()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, staysOpen);
        QTcpSocket socket;
        connect(socket);
        // A connection that should stay open is used twice, so bytes left over from the first
        // request would spoil the second.
        for (int round = 0; round < (staysOpen ? 2 : 1); ++round) {
            const QList<RawReply> replies = splitReplies(exchange(socket, request, 1), {});
            QCOMPARE(replies.size(), 1);
            // The reply names version 1.1 whatever minor version was asked for, 1.0 included.
            QVERIFY(replies.first().head.startsWith("HTTP/1.1 200 OK\r\n"));
            QCOMPARE(replies.first().body, m_small);
        }
        if (!staysOpen && socket.state() == QAbstractSocket::ConnectedState)
            QVERIFY(socket.waitForDisconnected(10000));
        // Compares both ways: connections that should stay must still be open, the others must be
        // gone.
        QCOMPARE(socket.state() == QAbstractSocket::ConnectedState, staysOpen);
    }

    void keepAliveByVersion_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("staysOpen");
        // Empty means that the reply must have no Connection header at all.
        QTest::addColumn<QByteArray>("connectionHeader");
        QTest::newRow("1.1") << QByteArray("GET /file HTTP/1.1\r\n\r\n") << true << QByteArray();
        QTest::newRow("1.1 close") << QByteArray("GET /file HTTP/1.1\r\nConnection: close\r\n\r\n") << false
                                   << QByteArray("close");
        QTest::newRow("1.0") << QByteArray("GET /file HTTP/1.0\r\n\r\n") << false << QByteArray("close");
        // A 1.0 connection is kept when the peer asks for it, and the reply has to confirm it. The
        // request spells the value with capitals, the reply without.
        QTest::newRow("1.0 keep-alive") << QByteArray("GET /file HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n") << true
                                        << QByteArray("keep-alive");
    }
    void keepAliveByVersion()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, staysOpen);
        QFETCH(QByteArray, connectionHeader);
        QTcpSocket socket;
        connect(socket);
        const QList<RawReply> first = splitReplies(exchange(socket, request, 1), {});
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().body, m_small);
        const bool hasHeader = first.first().head.contains("\r\nConnection: ");
        QCOMPARE(hasHeader, !connectionHeader.isEmpty());
        if (hasHeader)
            QVERIFY(first.first().head.contains("\r\nConnection: " + connectionHeader + "\r\n"));
        if (!staysOpen) {
            if (socket.state() == QAbstractSocket::ConnectedState)
                QVERIFY(socket.waitForDisconnected(10000));
            return;
        }
        // A socket that still looks connected proves little; a second answered request shows that
        // the server kept the connection.
        const QList<RawReply> second = splitReplies(exchange(socket, request, 1), {});
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first().body, m_small);
    }

    void idleConnectionsClose()
    {
        startWithIdleTime(300);

        // Three ways of being idle: a connection that never sends, one already served, and one
        // that stops in the middle of a head.
        QTcpSocket silent;
        connect(silent);
        QTcpSocket served;
        connect(served);
        QCOMPARE(splitReplies(exchange(served, "GET /file HTTP/1.1\r\n\r\n", 1), {}).size(), 1);
        QTcpSocket halfRequest;
        connect(halfRequest);
        halfRequest.write("GET /file HTT");
        // Nothing since the connects runs an event loop, so each socket notices its close in its
        // own wait. waitForDisconnected returns false for a socket that is already unconnected,
        // which is why other tests look at the state first.
        QVERIFY(silent.waitForDisconnected(10000));
        QVERIFY(served.waitForDisconnected(10000));
        QVERIFY(halfRequest.waitForDisconnected(10000));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), 0, 10000);
    }

    void idleTimeCountsFromTheLastReply()
    {
        startWithIdleTime(400);
        // Requests coming sooner than the idle time keep the connection for longer than it.
        QTcpSocket busy;
        connect(busy);
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer sinceReply;
        // 1200 ms is three times the idle time, so a limit counted from the connect would cut this
        // loop short.
        while (clock.elapsed() < 1200) {
            const QList<RawReply> replies = splitReplies(exchange(busy, "GET /file HTTP/1.1\r\n\r\n", 1), {});
            // Restarted after each reply, so in the end it measures from the last one.
            sinceReply.start();
            QCOMPARE(replies.size(), 1);
            QCOMPARE(replies.first().body, m_small);
            // Also serves as the pause between requests: 150 ms, well below the 400 ms limit.
            QVERIFY(!busy.waitForDisconnected(150));
        }
        // Then the idle time runs from the last reply.
        QVERIFY(busy.waitForDisconnected(10000));
        // 350 and not 400, since this clock starts when the reply has been read here, a little
        // after the server was done with it.
        QVERIFY2(sinceReply.elapsed() >= 350, qPrintable(QString::number(sinceReply.elapsed())));

        // A reply that takes longer than the idle time to be read is not cut off by it.
        QTcpSocket slow;
        connect(slow);
        slow.write("GET /big HTTP/1.1\r\n\r\n");
        QVERIFY(slow.waitForBytesWritten(5000));
        // Nothing is read meanwhile: the reply waits on full socket buffers.
        QTest::qSleep(1000);
        QByteArray head;
        qint64 body = 0;
        const qint64 wanted = 64 * 1024 * 1024;
        while (body < wanted && (slow.bytesAvailable() > 0 || slow.waitForReadyRead(5000))) {
            // The head is read byte by byte, so that no byte of the body is taken with it and the
            // body count stays exact.
            if (!head.endsWith("\r\n\r\n")) {
                head += slow.read(1);
                continue;
            }
            body += slow.read(wanted - body).size();
        }
        QVERIFY(head.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(body, wanted);
    }

    void requestHeadDeadline()
    {
        // Bytes trickling in do not keep a connection whose head is not whole by the idle time.
        startWithIdleTime(500);
        QTcpSocket trickle;
        connect(trickle);
        // The head is 20 + 60 + 7 = 87 bytes long. At about 100 ms a byte it would take 8.7 s, far
        // more than the 500 ms allowed.
        const QByteArray head = "GET /file HTTP/1.1\r\n" + QByteArray(60, 'X') + ": 1\r\n\r\n";
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        while (sent < head.size() && trickle.state() == QAbstractSocket::ConnectedState) {
            trickle.write(head.constData() + sent, 1);
            trickle.flush();
            ++sent;
            // Serves as the pause between bytes and also notices when the server closes.
            trickle.waitForDisconnected(100);
        }
        QVERIFY2(sent < head.size(), "the whole head trickled in");
        QVERIFY(clock.elapsed() < 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), 0, 10000);

        // A body that keeps moving is not cut off by the same time.
        QTcpSocket slowBody;
        connect(slowBody);
        slowBody.write("POST /file HTTP/1.1\r\nContent-Length: 8\r\n\r\n");
        for (int i = 0; i < 8; ++i) {
            // Eight pauses of 200 ms make 1600 ms, over three times the idle time, yet no single
            // gap reaches it.
            QVERIFY(!slowBody.waitForDisconnected(200));
            slowBody.write("x");
            slowBody.flush();
        }
        const QList<RawReply> replies = splitReplies(exchange(slowBody, QByteArray(), 1), {});
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().status, 404); // a file route answers POST with 404
    }

    void sendFailureNamesTheCause()
    {
        int sockets[2];
        // A local socket pair takes the place of a connection. With its other end closed, the
        // first write fails with EPIPE, so the failure comes at offset 0.
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
        ::close(sockets[1]);
        QFile file(m_smallPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Http::FileResponse reply(&file, "application/octet-stream");
        reply.begin();
        // Has to be set up before the call that warns. The test also fails if the message does not
        // come, so this checks its text: the offset, the length, the socket and the system's words
        // for the error.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Http::FileResponse::sendBody: sending failed at 0 of "
                                                               "1000 on socket %1 : \"%2\"$")
                                                    .arg(sockets[0])
                                                    .arg(QString::fromLocal8Bit(std::strerror(EPIPE)))));
        QCOMPARE(reply.sendBody(sockets[0], 1000), qint64(Http::Response::SendFailed));
        ::close(sockets[0]);
    }

    void peerLeavesMidReply()
    {
        QTcpSocket socket;
        connect(socket);
        socket.write("GET /big HTTP/1.1\r\n\r\n");
        // The first bytes show that the reply is under way. Just 1000 of them are taken, so most
        // of the 64 MiB is still to be sent when the peer goes.
        QVERIFY(socket.waitForReadyRead(10000));
        QVERIFY(socket.read(1000).startsWith("HTTP/1.1 200 OK\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), 1, 10000);
        // Closes at once; disconnectFromHost would first wait for pending writes.
        socket.abort();
        // The server has to notice from its failing reply or the closed connection that the peer
        // is gone, and drop it.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), 0, 10000);
    }

    // Shutting down, which a subclass does before its own members go, returns only once no handler or
    // reply runs: with one connection stuck on a reply its peer does not read, one idle, and one
    // whose handler is still answering. The destructor after it finds nothing left; without it, it
    // shuts down itself.
    void shutdownWithBusyConnections_data()
    {
        QTest::addColumn<bool>("explicitly");
        QTest::newRow("shutDown") << true;
        QTest::newRow("destructor") << false;
    }
    void shutdownWithBusyConnections()
    {
        QFETCH(bool, explicitly);
        QTcpSocket stuck;
        connect(stuck);
        // Qt stops reading once 4096 bytes wait in its buffer. Without the limit the event loop
        // run by the checks below would go on draining the reply, and it would not get stuck.
        stuck.setReadBufferSize(4096);
        stuck.write("GET /big HTTP/1.1\r\n\r\n");
        QVERIFY(stuck.waitForBytesWritten(5000));
        QTcpSocket idle;
        connect(idle);
        // Makes sure that both connections are accepted before the shutdown is prepared.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->server()->connectionCount(), 2, 10000);
        // Added after the count: the held handler's probes of the port are connections too.
        auto seen = std::make_shared<HoldingHandler::Seen>();
        const quint16 port = m_server->port();
        // The factory keeps its own copies of the port and the shared pointer, so it does not
        // depend on this function's variables.
        QVERIFY(m_server->server()->addRequestHandlerFactory(
            QRegExp("/hold"), [port, seen](const QString& path, Http::Server* server) {
                return std::make_unique<HoldingHandler>(path, server, port, seen);
            }));
        QTcpSocket held;
        connect(held);
        held.write("GET /hold HTTP/1.1\r\n\r\n");
        QVERIFY(held.waitForBytesWritten(5000));
        // The shutdown may begin only when the handler is inside its wait, or there would be no
        // running handler to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(seen->entered, 10000);
        if (explicitly) {
            Http::Server* server = m_server->server();
            int left = -1;
            // Runs shutDown in the server's own thread and waits until it has returned, so "left"
            // can be captured by reference and read afterwards. A blocking call like this would
            // deadlock if the server lived in the calling thread.
            QMetaObject::invokeMethod(
                server,
                [server, &left] {
                    server->shutDown();
                    left = server->connectionCount();
                },
                Qt::BlockingQueuedConnection);
            // Checked before the server is destroyed: shutDown itself must have waited for the
            // handler, and no connection may be left.
            QVERIFY(seen->answered);
            QCOMPARE(left, 0);
        }
        // In the destructor row this is the step that shuts the server down, with all three
        // connections still open.
        m_server.reset();
        // Looked at after the server is gone, in both rows: the port refused while the handler
        // ran, and the handler still finished.
        QVERIFY(seen->refused);
        QVERIFY(seen->answered);
        // The event loop run by the checks above may already have shown this socket its close, so
        // the state is looked at first.
        QVERIFY(idle.state() == QAbstractSocket::UnconnectedState || idle.waitForDisconnected(10000));
    }
};

RIZIVE_TEST(HttpServerConnectionTest)
#include "HttpServerConnectionTest.moc"
