#include "RpcTestSupport.h"
#include "rpc/admin/AdminServer.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <climits>

using Testing::StandInRpcAnswer;
using Testing::StandInRpcServer;
using AdminFixture = RpcTest::Fixture<iadmin::AdminServer>;

namespace {

const QString admin = QStringLiteral("AdminServer");

QByteArray boolResult(bool value)
{
    return RpcTest::streamed([&](QDataStream& out) { out << value; });
}

QByteArray versionResult(qint32 major, qint32 minor, qint32 revision, qint32 subRevision)
{
    return RpcTest::streamed([&](QDataStream& out) { out << major << minor << revision << subRevision; });
}

QByteArray channelList(const QList<iadmin::ChannelStatus>& list)
{
    return RpcTest::streamed([&](QDataStream& out) {
        out << quint32(list.size());
        for (const iadmin::ChannelStatus& status : list)
            out << qint32(status.channelID) << status.inUse << status.user;
    });
}

QStringList& pingWarnings()
{
    static QStringList lines;
    return lines;
}

// Keeps the warnings of the RPC client; everything else is dropped.
void collectPingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && context.category
        && QLatin1String(context.category).startsWith(QLatin1String("rpc")))
        pingWarnings().append(message);
}

} // namespace

class ClientObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void handshake_data()
    {
        QTest::addColumn<int>("answerByte");
        QTest::addColumn<QString>("failure");
        QTest::newRow("accepted") << 0 << QString();
        QTest::newRow("no object") << 1 << QStringLiteral("Failed to instantiate server object");
        QTest::newRow("no object name") << 2 << QStringLiteral("Failed to get server object name");
        QTest::newRow("unknown answer") << 3 << QStringLiteral("Unknown handshake error");
        QTest::newRow("no answer") << -1 << QStringLiteral("Handshake timed out");
        QTest::newRow("closed instead") << -2 << QStringLiteral("Handshake timed out");
    }

    void handshake()
    {
        QFETCH(int, answerByte);
        QFETCH(QString, failure);
        StandInRpcServer server;
        server.acceptInterface(admin, answerByte);
        iadmin::AdminServer client;
        client.setTimeout(300);
        QString thrown;
        try {
            client.connectToServer(server.host(), server.port());
        } catch (const QRPC::ConnectFailedException& e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, failure);
        if (failure.isEmpty()) {
            QCOMPARE(client.socketState(), QAbstractSocket::ConnectedState);
            QVERIFY(server.waitForConnectionCount(1));
        } else if (answerByte > 0) {
            // A refused handshake leaves the socket open until the owner disconnects.
            QCOMPARE(client.socketState(), QAbstractSocket::ConnectedState);
            QVERIFY_EXCEPTION_THROWN(client.connectToServer(server.host(), server.port()),
                                     QRPC::AlreadyConnectedException);
        }
        client.disconnectFromServer();
        QCOMPARE(client.socketState(), QAbstractSocket::UnconnectedState);
    }

    void transportFailures()
    {
        iadmin::AdminServer client;
        client.setTimeout(1000);
        try {
            client.version();
            QFAIL("no exception");
        } catch (const QRPC::NotConnectedException& e) {
            QCOMPARE(e.message(), QStringLiteral("Not connected to the server"));
            QCOMPARE(e.typeName(), QStringLiteral("QRPC::NotConnectedException"));
        }
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        QVERIFY_EXCEPTION_THROWN(client.connectToServer(QStringLiteral("127.0.0.1"), closedPort),
                                 QRPC::ConnectFailedException);
        QCOMPARE(client.socketState(), QAbstractSocket::UnconnectedState);

        AdminFixture fixture;
        try {
            fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
            QFAIL("no exception");
        } catch (const QRPC::AlreadyConnectedException& e) {
            QCOMPARE(e.message(), QStringLiteral("Already connected to the server"));
        }
    }

    void packetIDsAreSharedByEveryClient()
    {
        AdminFixture first;
        iadmin::AdminServer second;
        second.setTimeout(5000);
        second.connectToServer(first.server.host(), first.server.port());
        const int next = QRPC::ClientObject::peekNextPacketID();
        first.client.pingServer();
        second.pingServer();
        first.client.pingServer();
        const QList<Testing::StandInRpcCall> calls = first.server.calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).packetID, next);
        QCOMPARE(calls.at(1).packetID, next + 1);
        QCOMPARE(calls.at(2).packetID, next + 2);
        QCOMPARE(calls.at(0).payload, RpcTest::streamed([](QDataStream& out) { out << qint32(0); }));
        second.disconnectFromServer();
    }

    void packetIDsWrapToOne()
    {
        AdminFixture fixture;
        fixture.server.answer(admin, 26, StandInRpcAnswer::ok(boolResult(true)));
        QRPC::ClientObject::setLastPacketID(INT_MAX - 1);
        QVERIFY(fixture.client.getVaulkEnabled());
        QVERIFY(fixture.client.getVaulkEnabled());
        QVERIFY(fixture.client.getVaulkEnabled());
        const QList<Testing::StandInRpcCall> calls = fixture.server.calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).packetID, INT_MAX);
        QCOMPARE(calls.at(1).packetID, 1);
        QCOMPARE(calls.at(2).packetID, 2);
    }

    void framesSplitAndMerged_data()
    {
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<bool>("merge");
        QTest::newRow("whole writes") << 0 << false;
        QTest::newRow("one byte at a time") << 1 << false;
        QTest::newRow("three bytes at a time") << 3 << false;
        QTest::newRow("signal and reply in one write") << 0 << true;
        QTest::newRow("merged, then cut in fives") << 5 << true;
    }

    void framesSplitAndMerged()
    {
        QFETCH(int, chunkBytes);
        QFETCH(bool, merge);
        AdminFixture fixture;
        fixture.server.setWriteChunkBytes(chunkBytes);
        fixture.server.setMergeWrites(merge);
        const QList<iadmin::ChannelStatus> list{{7, true, QStringLiteral("ann")}, {9, false, QString()}};
        StandInRpcAnswer answer = StandInRpcAnswer::ok(channelList(list));
        answer.signalsBefore
            = {StandInRpcServer::signalPayload(2), StandInRpcServer::signalPayload(1, channelList(list))};
        fixture.server.answer(admin, 8, answer);
        QSignalSpy users(&fixture.client, &iadmin::AdminServer::loggedInUsersChanged);
        QSignalSpy channels(&fixture.client, &iadmin::AdminServer::channelStatusChanged);

        const QList<iadmin::ChannelStatus> got = fixture.client.getChannelStatus();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).channelID, 7);
        QVERIFY(got.at(0).inUse);
        QCOMPARE(got.at(0).user, QStringLiteral("ann"));
        QCOMPARE(got.at(1).channelID, 9);
        // Signals of a call come from the event loop, after the call.
        QCOMPARE(users.count(), 0);
        QCOMPARE(channels.count(), 0);
        QTRY_COMPARE(channels.count(), 1);
        QCOMPARE(users.count(), 1);
        QCOMPARE(channels.at(0).at(0).value<QList<iadmin::ChannelStatus>>().size(), 2);
    }

    void signalsMergedWithTheHandshake()
    {
        StandInRpcServer server;
        server.acceptInterface(admin);
        server.setSignalsAfterHandshake(admin, {StandInRpcServer::signalPayload(2)});
        iadmin::AdminServer client;
        client.setTimeout(2000);
        QSignalSpy users(&client, &iadmin::AdminServer::loggedInUsersChanged);
        client.connectToServer(server.host(), server.port());
        QTRY_COMPARE(users.count(), 1);
        client.disconnectFromServer();
    }

    void emptyFramesTakeEightBytes_data()
    {
        QTest::addColumn<quint32>("length");
        QTest::newRow("length 0") << quint32(0);
        QTest::newRow("length 0xFFFFFFFF, the null array") << quint32(0xFFFFFFFFu);
    }

    void emptyFramesTakeEightBytes()
    {
        QFETCH(quint32, length);
        AdminFixture fixture;
        fixture.server.setHandler(admin, [length](const Testing::StandInRpcCall& call) {
            StandInRpcAnswer answer;
            const QByteArray header = RpcTest::streamed([&](QDataStream& out) { out << qint32(0) << length; });
            // Two empty signal packets, then the true reply.
            answer.rawReply = header + header
                + StandInRpcServer::frame(call.packetID, StandInRpcAnswer::ok(boolResult(true)).reply);
            return answer;
        });
        QSignalSpy pings(&fixture.client, &iadmin::AdminServer::pingClient);
        QVERIFY(fixture.client.getAllowRememberMe());
        QTest::qWait(50);
        // An empty signal packet carries no number: it is no ping.
        QCOMPARE(pings.count(), 0);
    }

    void emptyReplyIsAnError_data() { emptyFramesTakeEightBytes_data(); }

    void emptyReplyIsAnError()
    {
        QFETCH(quint32, length);
        AdminFixture fixture;
        fixture.server.setHandler(admin, [length](const Testing::StandInRpcCall& call) {
            StandInRpcAnswer answer;
            answer.rawReply = RpcTest::streamed([&](QDataStream& out) { out << call.packetID << length; });
            return answer;
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shorter than its result"));
        QVERIFY_EXCEPTION_THROWN(fixture.client.releaseChannel(3), QRPC::MalformedReplyException);
        // The connection stays usable.
        fixture.server.clearAnswers();
        fixture.server.answer(
            admin, 2, StandInRpcAnswer::ok(RpcTest::streamed([](QDataStream& out) { out << QStringLiteral("b-17"); })));
        QCOMPARE(fixture.client.build(), QStringLiteral("b-17"));
    }

    void badLengthDropsTheConnection_data()
    {
        QTest::addColumn<quint32>("length");
        QTest::newRow("past the signed range") << quint32(0x7FFFFFFCu);
        QTest::newRow("above the cap") << quint32(64 * 1024 * 1024 + 1);
        QTest::newRow("largest but null") << quint32(0xFFFFFFFEu);
    }

    void badLengthDropsTheConnection()
    {
        QFETCH(quint32, length);
        AdminFixture fixture;
        fixture.server.setHandler(admin, [length](const Testing::StandInRpcCall& call) {
            StandInRpcAnswer answer;
            answer.rawReply
                = RpcTest::streamed([&](QDataStream& out) { out << call.packetID << length; }) + QByteArray(64, 'x');
            return answer;
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is above the limit of .* dropping the connection"));
        QVERIFY_EXCEPTION_THROWN(fixture.client.version(), QRPC::LostConnectionException);
        QCOMPARE(fixture.client.socketState(), QAbstractSocket::UnconnectedState);
        QVERIFY(fixture.server.waitForConnectionCount(0));

        // A new connection starts clean.
        fixture.client.disconnectFromServer();
        fixture.server.clearAnswers();
        fixture.server.answer(admin, 1, StandInRpcAnswer::ok(versionResult(3, 3, 3, -1)));
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        QCOMPARE(fixture.client.version(), Version(3, 3, 3));
    }

    void replyAfterTheTimeOut()
    {
        AdminFixture fixture(200);
        StandInRpcAnswer late = StandInRpcAnswer::ok(boolResult(true));
        late.delayMs = 600;
        fixture.server.answer(admin, 26, late);
        fixture.server.answer(admin, 32, StandInRpcAnswer::ok(boolResult(false)));
        const int id = QRPC::ClientObject::peekNextPacketID();
        try {
            fixture.client.getVaulkEnabled();
            QFAIL("no exception");
        } catch (const QRPC::TimeoutException& e) {
            QCOMPARE(e.message(), QStringLiteral("waitForResponse: timed out waiting for packet %1 (200)").arg(id));
        }
        QCOMPARE(fixture.client.socketState(), QAbstractSocket::ConnectedState);
        // The late reply arrives and is dropped; the next call gets its own.
        QTest::qWait(600);
        QCOMPARE(fixture.client.getAllowRememberMe(), false);
    }

    void closedMidFrame_data()
    {
        QTest::addColumn<int>("closeAfterBytes");
        QTest::newRow("inside the header") << 5;
        QTest::newRow("inside the payload") << 11;
    }

    void closedMidFrame()
    {
        QFETCH(int, closeAfterBytes);
        AdminFixture fixture;
        StandInRpcAnswer cut = StandInRpcAnswer::ok(versionResult(1, 2, 3, 4));
        cut.closeAfterBytes = closeAfterBytes;
        fixture.server.answer(admin, 1, cut);
        QVERIFY_EXCEPTION_THROWN(fixture.client.version(), QRPC::LostConnectionException);

        // The cut frame's bytes must not head the next connection's stream.
        fixture.server.answer(admin, 1, StandInRpcAnswer::ok(versionResult(5, 6, 7, 8)));
        fixture.client.disconnectFromServer();
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        QCOMPARE(fixture.client.version(), Version(5, 6, 7, 8));
    }

    void reusedSocketStartsClean()
    {
        // The server closes; the owner connects again without a disconnect, reusing the socket.
        AdminFixture fixture;
        StandInRpcAnswer cut = StandInRpcAnswer::ok(versionResult(1, 2, 3, 4));
        cut.closeAfterBytes = 10;
        fixture.server.answer(admin, 1, cut);
        QVERIFY_EXCEPTION_THROWN(fixture.client.version(), QRPC::LostConnectionException);
        QTRY_COMPARE(fixture.client.socketState(), QAbstractSocket::UnconnectedState);
        fixture.server.answer(admin, 1, StandInRpcAnswer::ok(versionResult(5, 6, 7, 8)));
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        QCOMPARE(fixture.client.version(), Version(5, 6, 7, 8));
    }

    void strayRepliesAreDropped()
    {
        AdminFixture fixture;
        // Replies for ids nobody asked for: the one the next request will carry, and others. They
        // are dropped as they come, so the next call gets the server's own answer at once.
        const int next = QRPC::ClientObject::peekNextPacketID();
        QByteArray strays;
        for (const int id : {next, next + 1, 12345})
            strays += StandInRpcServer::frame(id, StandInRpcAnswer::ok(versionResult(666, 666, 666, 666)).reply);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("dropping a reply of .* packet %1 that no "
                                                               "call is waiting for")
                                                    .arg(next)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("packet %1 that no").arg(next + 1)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("packet 12345 that no"));
        QCOMPARE(fixture.server.sendRaw(admin, strays), 1);
        QTest::qWait(100);
        fixture.server.answer(admin, 1, StandInRpcAnswer::ok(versionResult(3, 3, 3, -1)));
        QCOMPARE(fixture.client.version(), Version(3, 3, 3));
        fixture.server.answer(admin, 26, StandInRpcAnswer::ok(boolResult(true)));
        QVERIFY(fixture.client.getVaulkEnabled());
    }

    void queuedSignalsDoNotSurviveAReconnect()
    {
        // Signals read while a call waits are emitted later from the event loop; a reconnect before
        // then drops them, as they told of the old connection.
        AdminFixture fixture;
        QSignalSpy users(&fixture.client, &iadmin::AdminServer::loggedInUsersChanged);
        StandInRpcAnswer withSignal = StandInRpcAnswer::ok(boolResult(true));
        withSignal.signalsBefore = {StandInRpcServer::signalPayload(2)};
        fixture.server.answer(admin, 26, withSignal);
        QVERIFY(fixture.client.getVaulkEnabled());
        fixture.client.disconnectFromServer();
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        QTest::qWait(200);
        QCOMPARE(users.count(), 0);
        // Without a reconnect the same signal is emitted.
        QVERIFY(fixture.client.getVaulkEnabled());
        QTRY_COMPARE(users.count(), 1);
    }

    void storedRepliesDoNotSurviveAReconnect()
    {
        AdminFixture fixture;
        // A stray reply for the id the next request will carry, read before the reconnect.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("that no call is waiting for"));
        const int next = QRPC::ClientObject::peekNextPacketID();
        QVERIFY(
            fixture.server.sendRaw(admin, StandInRpcServer::frame(next, StandInRpcAnswer::ok(boolResult(true)).reply))
            == 1);
        QTest::qWait(100);
        fixture.client.disconnectFromServer();
        fixture.server.answer(admin, 26, StandInRpcAnswer::ok(boolResult(false)));
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        QCOMPARE(QRPC::ClientObject::peekNextPacketID(), next);
        QCOMPARE(fixture.client.getVaulkEnabled(), false);
    }

    void abandonedIDsDoNotSurviveAReconnect()
    {
        AdminFixture fixture(150);
        StandInRpcAnswer never;
        never.noReply = true;
        fixture.server.answer(admin, 26, never);
        QVERIFY_EXCEPTION_THROWN(fixture.client.getVaulkEnabled(), QRPC::TimeoutException);
        // The abandoned id comes round again (ids wrap) on a new connection: its reply must be taken.
        const int abandoned = fixture.server.calls().last().packetID;
        fixture.client.disconnectFromServer();
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        fixture.server.answer(admin, 26, StandInRpcAnswer::ok(boolResult(true)));
        QRPC::ClientObject::setLastPacketID(abandoned - 1);
        QVERIFY(fixture.client.getVaulkEnabled());
    }

    void timeOutZeroWaitsForTheLostConnection()
    {
        AdminFixture fixture(0);
        StandInRpcAnswer cut = StandInRpcAnswer::ok(boolResult(true));
        cut.delayMs = 300;
        cut.closeAfterBytes = 3;
        fixture.server.answer(admin, 26, cut);
        try {
            fixture.client.getVaulkEnabled();
            QFAIL("no exception");
        } catch (const QRPC::LostConnectionException& e) {
            QCOMPARE(e.message(), QStringLiteral("waitForResponse: lost connection to the server"));
        }
    }

    void shortReplies_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no status") << 26 << QByteArray();
        QTest::newRow("half a status") << 26 << QByteArray(1, '\0');
        QTest::newRow("bool missing") << 26 << StandInRpcAnswer::ok().reply;
        QTest::newRow("version cut after two numbers")
            << 1
            << StandInRpcAnswer::ok(RpcTest::streamed([](QDataStream& out) { out << qint32(3) << qint32(3); })).reply;
        QTest::newRow("list cut in its second entry")
            << 8
            << StandInRpcAnswer::ok(
                   channelList({{1, true, QStringLiteral("a")}, {2, false, QStringLiteral("b")}}).chopped(3))
                   .reply;
        QTest::newRow("list count without entries")
            << 8 << StandInRpcAnswer::ok(RpcTest::streamed([](QDataStream& out) { out << quint32(2); })).reply;
        QTest::newRow("exception without its message")
            << 26 << RpcTest::streamed([](QDataStream& out) { out << qint16(1) << QStringLiteral("LoginException"); });
    }

    void shortReplies()
    {
        QFETCH(int, method);
        QFETCH(QByteArray, reply);
        AdminFixture fixture;
        StandInRpcAnswer answer;
        answer.reply = reply;
        fixture.server.answer(admin, method, answer);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shorter than its result"));
        switch (method) {
        case 1:
            QVERIFY_EXCEPTION_THROWN(fixture.client.version(), QRPC::MalformedReplyException);
            break;
        case 8:
            QVERIFY_EXCEPTION_THROWN(fixture.client.getChannelStatus(), QRPC::MalformedReplyException);
            break;
        default:
            QVERIFY_EXCEPTION_THROWN(fixture.client.getVaulkEnabled(), QRPC::MalformedReplyException);
        }
    }

    void longerRepliesAreAccepted()
    {
        AdminFixture fixture;
        fixture.server.answer(admin, 7, StandInRpcAnswer::ok(boolResult(true) + QByteArray("tail")));
        fixture.server.answer(admin, 26, StandInRpcAnswer::ok(boolResult(true) + QByteArray("tail")));
        fixture.client.releaseChannel(4);
        QVERIFY(fixture.client.getVaulkEnabled());
    }

    void heartbeat()
    {
        AdminFixture fixture;
        fixture.client.disconnectFromServer();
        fixture.client.setKeepAlive(100, 500);
        QSignalSpy timedOut(&fixture.client, &QRPC::ClientObject::keepAliveTimedOut);
        fixture.server.setPingClientInterval(100);
        fixture.client.connectToServer(fixture.server.host(), fixture.server.port());
        // While the server pings, the keep-alive holds, and the client pings the server.
        QTest::qWait(1000);
        QCOMPARE(timedOut.count(), 0);
        int pings = 0;
        const QList<Testing::StandInRpcCall> calls = fixture.server.calls();
        for (const Testing::StandInRpcCall& call : calls)
            pings += call.method == 0 ? 1 : 0;
        QVERIFY2(pings >= 3, qPrintable(QString::number(pings)));
        // The server's pings stop: the connection fails at the time-out, and again at every interval.
        fixture.server.setPingClientInterval(0);
        QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), 2, 3000);
        fixture.client.disconnectFromServer();
        QTest::qWait(700);
        QCOMPARE(timedOut.count(), 2);
    }

    // A ping to a client without a keep-alive is no fault: a quiet session writes no warning for it.
    void pingWithoutKeepAliveIsQuiet()
    {
        AdminFixture fixture;
        QSignalSpy timedOut(&fixture.client, &QRPC::ClientObject::keepAliveTimedOut);
        pingWarnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectPingWarnings);
        fixture.server.sendSignal(admin, StandInRpcServer::signalPayload(0));
        QSignalSpy pings(&fixture.client, &iadmin::AdminServer::pingClient);
        QTRY_COMPARE(pings.count(), 1);
        QTest::qWait(100);
        qInstallMessageHandler(previous);
        QVERIFY2(pingWarnings().isEmpty(), qPrintable(pingWarnings().join(QLatin1Char('\n'))));
        QCOMPARE(timedOut.count(), 0);
    }

    void signalPacketsFromTheEventLoop()
    {
        AdminFixture fixture;
        QSignalSpy channels(&fixture.client, &iadmin::AdminServer::channelStatusChanged);
        QSignalSpy users(&fixture.client, &iadmin::AdminServer::loggedInUsersChanged);
        fixture.server.sendSignal(admin, StandInRpcServer::signalPayload(1, channelList({})));
        fixture.server.sendSignal(admin, StandInRpcServer::signalPayload(3));
        fixture.server.sendSignal(admin, StandInRpcServer::signalPayload(-1));
        fixture.server.sendSignal(admin, StandInRpcServer::signalPayload(2));
        QTRY_COMPARE(users.count(), 1);
        QCOMPARE(channels.count(), 1);
        QVERIFY(channels.at(0).at(0).value<QList<iadmin::ChannelStatus>>().isEmpty());
    }

    void secretsAreNeverLogged()
    {
        const QString secret = QStringLiteral("Sec-ret-4711");
        RpcTest::LogCapture capture;
        AdminFixture fixture;
        fixture.server.answer(admin, 4, StandInRpcAnswer::ok(boolResult(true)));
        fixture.server.answer(admin, 18, StandInRpcAnswer::ok(RpcTest::streamed([&](QDataStream& out) {
                                  out << QHostAddress(QStringLiteral("10.0.0.5")) << qint16(3306)
                                      << QStringLiteral("dbuser") << secret << QStringLiteral("/");
                              })));
        QVERIFY(fixture.client.login(QStringLiteral("ann"), secret, Quarn::AppRizive, QStringLiteral("Rizive")));
        QCOMPARE(fixture.client.getDatabaseServerDetails().password(), secret);
        fixture.server.answer(admin, 4, StandInRpcAnswer::exception(QStringLiteral("Nope"), QStringLiteral("no")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was not declared"));
        QVERIFY_EXCEPTION_THROWN(
            fixture.client.login(QStringLiteral("ann"), secret, Quarn::AppRizive, QStringLiteral("Rizive")),
            QRPC::UnknownExceptionException);
        // Debug output was on: the calls did log, but never the secret.
        QVERIFY(capture.contains(QStringLiteral("sendPacket")));
        QVERIFY(!capture.contains(secret));
    }
};

RIZIVE_TEST(ClientObjectTest)

#include "ClientObjectTest.moc"
