/*
 * Drives SyncHttp over plain HTTP against a ScriptedPeer, whose callback picks the raw bytes of
 * each reply and what happens to the connection afterwards. The tests look at both sides: the
 * client's result, status, error text and time-out flag, and the peer's list of requests, each
 * paired with the number of the connection it came on. That number tells whether a connection was
 * kept, given up or replaced. Expected warnings must be registered before the request that logs
 * them.
 */
#include "HttpTestSupport.h"
#include "core/http/SyncHttp.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

using namespace HttpTestSupport;

Q_DECLARE_METATYPE(HttpTestSupport::PeerEnd)

class SyncHttpConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void keptAlive()
    {
        // The callback gets the connection's number, the request's number and the request's bytes;
        // the number is echoed so that each reply can be matched to its request.
        ScriptedPeer peer([](int, int request, const QByteArray&) {
            return PeerStep{okReply("answer " + QByteArray::number(request))};
        });
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, peer.port());
        // Linux lists one entry in this folder for each thread of the process. The entries for the
        // folder and its parent are counted too, which does no harm as only two counts are
        // compared.
        const auto threadCount = [] { return QDir(QStringLiteral("/proc/self/task")).count(); };
        // Taken once the peer and the client exist, so that only threads started by the request
        // itself would change the count.
        const uint threadsBefore = threadCount();
        QByteArray reply;
        QVERIFY(http.syncGet("/a", reply));
        QCOMPARE(reply, QByteArray("answer 0"));
        // The request ran on this thread: the client started none of its own.
        QCOMPARE(threadCount(), threadsBefore);
        QVERIFY(http.syncPut("/b", QByteArray(100000, 'p'), reply));
        QCOMPARE(reply, QByteArray("answer 1"));
        QVERIFY(http.syncPost("/c", "{}", reply));
        QCOMPARE(reply, QByteArray("answer 2"));
        // Three different verbs, one with a body of 100000 bytes, must all fit on a single
        // connection.
        QCOMPARE(peer.connections(), 1);
        const QList<QPair<int, QByteArray>> requests = peer.requests();
        QCOMPARE(requests.size(), 3);
        // The text stops at the colon because the peer's port differs from run to run.
        QVERIFY(requests.at(0).second.startsWith("GET /a HTTP/1.1\r\nHost: 127.0.0.1:"));
        QVERIFY(requests.at(1).second.contains("\r\nContent-Length: 100000\r\n\r\nppp"));
        QVERIFY(requests.at(2).second.endsWith("\r\nContent-Length: 2\r\n\r\n{}"));
    }

    // One reply of the peer's choice to the first request; a second request must then work, on
    // the same connection only where the first left it sound.
    void hostileReplies_data()
    {
        // The columns from "answer" to "maxReplyBytes" set up the first exchange; those from
        // "success" on are what the client must report, with "reused" telling whether the second
        // request may share the connection. A limit of -1 is used where size plays no part.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<PeerEnd>("end");
        QTest::addColumn<qint64>("maxReplyBytes");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<bool>("reused");

        const QByteArray head200 = "HTTP/1.1 200 OK\r\n";
        // Chunks of 5, 1 and 5 bytes join to the 11 bytes of "hello world". The extension after
        // the semicolon and the trailer must be read but kept out of the body; a trailer left
        // unread would be taken for the start of the next reply.
        QTest::newRow("chunked with extensions and trailer")
            << QByteArray(head200
                          + "Transfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\n1\r\n \r\n"
                            "5\r\nworld\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << PeerEnd::Keep << -1ll << true << 200 << QByteArray("hello world") << QString() << false << true;
        // A 100 reply is only interim, so the client must read on to the final reply on the same
        // connection.
        QTest::newRow("interim reply first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n" + okReply("done")) << PeerEnd::Keep << -1ll << true << 200
            << QByteArray("done") << QString() << false << true;
        // The request fails but the reply was read to its end, so the body is handed over and the
        // connection stays usable. The %1 stands for the peer's port, known only when the test
        // runs.
        QTest::newRow("error status keeps the connection")
            << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops") << PeerEnd::Keep
            << -1ll << false << 500 << QByteArray("oops")
            << "Error transferring http://127.0.0.1:%1/x - server replied: Internal Server Error" << false << true;
        // Without a length or chunks, the close marks the end of the body, so here it is a success
        // and not a truncation.
        QTest::newRow("body until close")
            << QByteArray(head200 + "Connection: close\r\n\r\nto the end") << PeerEnd::Close << -1ll << true << 200
            << QByteArray("to the end") << QString() << false << false;
        // The peer leaves the connection open, but HTTP/1.0 does not keep connections by default,
        // so the client must not use it again.
        QTest::newRow("HTTP/1.0 closes") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")
                                         << PeerEnd::Keep << -1ll << true << 200 << QByteArray("ok") << QString()
                                         << false << false;
        // The reply itself is complete and counts. The extra bytes would be read as the answer to
        // the next request, so the connection has to go.
        QTest::newRow("bytes beyond the reply")
            << QByteArray(okReply("ok") + "HTTP/1.1 200 OK\r\n") << PeerEnd::Keep << -1ll << true << 200
            << QByteArray("ok") << QString() << false << false;
        // 100 bytes are promised and 9 arrive before the close. A partial body is not handed over,
        // and the status falls back to 0 although a 200 was read.
        QTest::newRow("truncated body") << QByteArray(head200 + "Content-Length: 100\r\n\r\nonly this")
                                        << PeerEnd::Close << -1ll << false << 0 << QByteArray() << "Connection closed"
                                        << false << false;
        // Chunk sizes are hexadecimal: 20 promises 32 bytes, and only the 5 of "short" come.
        QTest::newRow("truncated chunk") << QByteArray(head200 + "Transfer-Encoding: chunked\r\n\r\n20\r\nshort")
                                         << PeerEnd::Close << -1ll << false << 0 << QByteArray() << "Connection closed"
                                         << false << false;
        QTest::newRow("truncated head") << QByteArray(head200 + "Content-Le") << PeerEnd::Close << -1ll << false << 0
                                        << QByteArray() << "Connection closed" << false << false;
        QTest::newRow("reset mid-body") << QByteArray(head200 + "Content-Length: 100\r\n\r\nsome") << PeerEnd::Reset
                                        << -1ll << false << 0 << QByteArray() << "Connection closed" << false << false;
        // This happens on a fresh connection, where the client reports the failure instead of
        // sending the request again. A second attempt would have been answered with "next" and
        // have succeeded.
        QTest::newRow("closed without a reply") << QByteArray() << PeerEnd::Close << -1ll << false << 0 << QByteArray()
                                                << "Connection closed" << false << false;
        QTest::newRow("stalled before the reply") << QByteArray() << PeerEnd::Stall << -1ll << false << 0
                                                  << QByteArray() << "request timed out after 300 ms" << true << false;
        // The time-out covers the whole reply, not just the wait for its first byte.
        QTest::newRow("stalled mid-body")
            << QByteArray(head200 + "Content-Length: 100\r\n\r\nsome") << PeerEnd::Stall << -1ll << false << 0
            << QByteArray() << "request timed out after 300 ms" << true << false;
        // The blank line ends the head, so the client has enough to judge the first line and need
        // not wait for the time-out.
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-peer\r\n\r\n") << PeerEnd::Keep << -1ll << false << 0
                                  << QByteArray() << "malformed reply from 127.0.0.1:%1" << false << false;
        // The leading digits must not be taken as a length of 12.
        QTest::newRow("bad length") << QByteArray(head200 + "Content-Length: 12ab\r\n\r\n") << PeerEnd::Keep << -1ll
                                    << false << 0 << QByteArray() << "malformed reply from 127.0.0.1:%1" << false
                                    << false;
        // With two different lengths, nobody can tell where the body ends: after "ab" or after
        // "abc".
        QTest::newRow("two lengths") << QByteArray(head200 + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc")
                                     << PeerEnd::Keep << -1ll << false << 0 << QByteArray()
                                     << "malformed reply from 127.0.0.1:%1" << false << false;
        QTest::newRow("bad chunk size") << QByteArray(head200 + "Transfer-Encoding: chunked\r\n\r\nzz\r\n")
                                        << PeerEnd::Keep << -1ll << false << 0 << QByteArray()
                                        << "malformed reply from 127.0.0.1:%1" << false << false;
        // 300 KiB arrive with no line end and the peer stays connected. The client must give up on
        // the size of the head, since waiting for its end would show up as a time-out.
        QTest::newRow("endless head") << QByteArray(head200 + QByteArray(300 * 1024, 'h')) << PeerEnd::Keep << -1ll
                                      << false << 0 << QByteArray() << "malformed reply from 127.0.0.1:%1" << false
                                      << false;
        // Only the bytes that came are held, not the length the peer claims.
        QTest::newRow("claimed length beyond memory")
            << QByteArray(head200 + "Content-Length: 2000000000\r\n\r\nsome") << PeerEnd::Close << -1ll << false << 0
            << QByteArray() << "Connection closed" << false << false;
        // The limit is passed by a single byte, 64 against 63, so it is the exact limit that is
        // tested.
        QTest::newRow("length over the limit") << okReply(QByteArray(64, 'x')) << PeerEnd::Keep << 63ll << false << 0
                                               << QByteArray() << "reply larger than 63 bytes" << false << false;
        // Each chunk of hexadecimal 20, or 32 bytes, is under the limit, but their sum of 64 is
        // over it, so the limit must apply to the total.
        QTest::newRow("chunks over the limit")
            << QByteArray(head200 + "Transfer-Encoding: chunked\r\n\r\n20\r\n" + QByteArray(32, 'x') + "\r\n20\r\n"
                          + QByteArray(32, 'x') + "\r\n0\r\n\r\n")
            << PeerEnd::Keep << 63ll << false << 0 << QByteArray() << "reply larger than 63 bytes" << false << false;
        QTest::newRow("until close over the limit")
            << QByteArray(head200 + "Connection: close\r\n\r\n" + QByteArray(64, 'x')) << PeerEnd::Close << 63ll
            << false << 0 << QByteArray() << "reply larger than 63 bytes" << false << false;
    }
    void hostileReplies()
    {
        QFETCH(QByteArray, answer);
        QFETCH(PeerEnd, end);
        QFETCH(qint64, maxReplyBytes);
        QFETCH(bool, success);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(bool, timedOut);
        QFETCH(bool, reused);

        // Only the very first request gets the row's answer; whatever follows, on either
        // connection, gets a sound reply.
        ScriptedPeer peer([answer, end](int connection, int request, const QByteArray&) {
            if (connection == 0 && request == 0)
                return PeerStep{answer, end};
            return PeerStep{okReply("next")};
        });
        // Guarded because QString::arg logs a warning of its own when the text has no place for
        // the argument.
        if (error.contains("%1"))
            error = error.arg(peer.port());
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, peer.port());
        // Short so that the stalled rows end soon; the same number appears in their expected error
        // text.
        http.setTimeout(300);
        http.setMaxReplyBytes(maxReplyBytes);
        // Filled beforehand to show that old content does not survive a failed request, where the
        // rows expect an empty body.
        QByteArray reply = "stale";
        if (timedOut)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^request timed out after 300 ms"));
        if (error.startsWith("reply larger"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: the reply of .* is larger"));
        // The error text is escaped because it holds dots and other characters with a meaning in a
        // pattern. The status is the one the client reports: 500 for the error reply, 0 where no
        // complete reply came.
        if (!success)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^SyncHttp::syncGet: .*/x failed, status " + QString::number(status)
                                                    + ": " + QRegularExpression::escape(error) + "$"));
        QCOMPARE(http.syncGet("/x", reply), success);
        QCOMPARE(http.httpStatus(), status);
        QCOMPARE(http.errorText(), error);
        QCOMPARE(http.timedOut(), timedOut);
        QCOMPARE(reply, body);

        // The second request is about recovery, not speed, so it gets ample time on the same
        // client.
        http.setTimeout(10000);
        QVERIFY(http.syncGet("/y", reply));
        QCOMPARE(reply, QByteArray("next"));
        QVERIFY(!http.timedOut());
        const QList<QPair<int, QByteArray>> requests = peer.requests();
        // One entry for each syncGet call: the failed first request was not repeated behind the
        // caller's back.
        QCOMPARE(requests.size(), 2);
        // Connections are numbered from 0, so 1 means that the client gave up the first and opened
        // another.
        QCOMPARE(requests.last().first, reused ? 0 : 1);
    }

    // The peer closes a kept-alive connection when the next request arrives, without answering it.
    // Only a request that may be repeated is sent again, once, on a fresh connection.
    void closedAsTheRequestGoesOut_data()
    {
        // The number selects the call in the switch of the test below.
        QTest::addColumn<int>("verb");
        QTest::addColumn<bool>("resent");
        QTest::newRow("GET") << 0 << true;
        QTest::newRow("PUT") << 1 << true;
        QTest::newRow("DELETE") << 2 << true;
        QTest::newRow("HEAD") << 3 << true;
        QTest::newRow("POST") << 4 << false;
    }
    void closedAsTheRequestGoesOut()
    {
        QFETCH(int, verb);
        QFETCH(bool, resent);
        // Request 0 on the first connection is answered, which makes it a kept-alive one; request
        // 1 is dropped without a byte.
        ScriptedPeer peer([](int connection, int request, const QByteArray&) {
            if (connection == 0 && request == 1)
                return PeerStep{QByteArray(), PeerEnd::Close};
            return PeerStep{okReply("done")};
        });
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, peer.port());
        http.setTimeout(10000);
        QByteArray reply;
        QVERIFY(http.syncGet("/first", reply));
        bool success = false;
        // POST is the one verb here that is not sent again, so the warning can name syncPost
        // outright.
        if (!resent)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^SyncHttp::syncPost: .* failed, status 0: "
                                                    "Connection closed$"));
        switch (verb) {
        case 0:
            success = http.syncGet("/again", reply);
            break;
        case 1:
            success = http.syncPut("/again", "{}", reply);
            break;
        case 2:
            success = http.syncDelete("/again", reply);
            break;
        case 3:
            // head() returns the announced content length, and "done" has 4 bytes.
            success = http.head("/again") == 4;
            break;
        default:
            success = http.syncPost("/again", "{}", reply);
            break;
        }
        QCOMPARE(success, resent);
        const QList<QPair<int, QByteArray>> requests = peer.requests();
        // The dropped request is recorded as well. GET gives three entries, "/first", "/again" and
        // "/again" once more, while POST stops at two.
        QCOMPARE(requests.size(), resent ? 3 : 2);
        QCOMPARE(requests.last().first, resent ? 1 : 0);
        QVERIFY(requests.last().second.contains("/again"));
        // The client goes on working.
        QVERIFY(http.syncPost("/later", "{}", reply));
    }

    // A peer that closes each connection after its reply, without saying so: the closed
    // connection is noticed before the next request, which goes out on a fresh one even when it
    // may not be repeated.
    void closedBetweenRequests()
    {
        // POST is the telling verb here, because it would fail rather than be sent again if it
        // went out on the closed connection.
        ScriptedPeer peer([](int, int, const QByteArray&) { return PeerStep{okReply("once"), PeerEnd::Close}; });
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, peer.port());
        QByteArray reply;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(http.syncPost("/p", "{}", reply));
            QCOMPARE(reply, QByteArray("once"));
            // Gives the peer's close time to arrive, as it has between requests of a real client.
            QTRY_COMPARE(peer.connections(), i + 1);
            QThread::msleep(50);
        }
        // Three calls, three requests: none was sent twice.
        QCOMPARE(peer.requests().size(), 3);
    }
};

RIZIVE_TEST(SyncHttpConnectionTest)
#include "SyncHttpConnectionTest.moc"
