#include "rpc/admin/AdminServer.h"
#include "testing/SystemPython.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <malloc.h>
#include <memory>

namespace {

// A binary RPC server in a process of its own, so that its buffers are not the client's: it takes the
// handshake, then writes signal packets as fast as the connection takes them, each a channel list of
// one channel whose id counts the packets and whose user is as many characters as its second argument
// says; as many packets as its first argument says, or without end for 0. It answers every call of
// method 2 (the build text), the first after as many milliseconds as its third says, each reply going
// out before the next 50 signal packets; with -1 for the third, the replies wait until every packet has
// gone, so that the whole flood comes while the first call waits.
const char floodServer[] = R"(
import itertools, queue, socket, struct, sys, threading, time
count, user_chars, first_reply_ms = (int(a) for a in sys.argv[1:4])
hold_replies = first_reply_ms < 0
srv = socket.socket()
srv.bind(('127.0.0.1', 0))
srv.listen(1)
print(srv.getsockname()[1], flush=True)
conn, _ = srv.accept()
def exact(n):
    data = b''
    while len(data) < n:
        more = conn.recv(n - len(data))
        if not more:
            raise OSError('closed')
        data += more
    return data
name = exact(struct.unpack('>i', exact(4))[0])
conn.sendall(b'\0')
replies = queue.Queue()
build = 'stand-in'.encode('utf-16-be')
reply = struct.pack('>hI', 0, len(build)) + build
def answer():
    try:
        first = True
        while True:
            packet, length = struct.unpack('>iI', exact(8))
            exact(length)
            if first and not hold_replies:
                time.sleep(first_reply_ms / 1000.0)
                first = False
            replies.put(struct.pack('>iI', packet, len(reply)) + reply)
    except OSError:
        replies.put(None)
threading.Thread(target=answer, daemon=True).start()
user = ('u' * user_chars).encode('utf-16-be')
def frame(number):
    payload = struct.pack('>iIi?I', 1, 1, number, True, len(user)) + user
    return struct.pack('>iI', 0, len(payload)) + payload
numbers = iter(range(count)) if count else itertools.count()
flooding = True
try:
    while True:
        while not (hold_replies and flooding) and not replies.empty():
            pending = replies.get()
            if pending is None:
                sys.exit(0)
            conn.sendall(pending)
        batch = b''.join(frame(n) for n in itertools.islice(numbers, 50))
        if batch:
            conn.sendall(batch)
        else:
            flooding = False
            pending = replies.get()
            if pending is None:
                sys.exit(0)
            conn.sendall(pending)
except OSError:
    pass
)";

// The bytes the process's allocator has handed out and not had back.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

} // namespace

// A server that floods the client with signals: the client hands on every one in order, holding a
// bounded amount meanwhile (the server is made to wait for the rest), and its calls are answered.
class SignalFloodTest : public QObject
{
    Q_OBJECT

private slots:
    // Between calls the event loop hands the signals on as they come; while a call waits they are held
    // for it, and past what a call holds its reply waits behind them until the call times out, the
    // server held back meanwhile and nothing lost. A server that never stops is slowed, not let fill
    // the client's memory. A million of the smallest, all sent before the reply of the call that waits,
    // are held at about what they took on the wire, not at an allocation each.
    void floodIsHandedOnWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("userChars");
        QTest::addColumn<int>("firstReplyMs");
        QTest::addColumn<bool>("firstAnswered");
        QTest::addColumn<int>("mostHeldMiB");
        QTest::newRow("between calls") << 100000 << 500 << 0 << true << 100;
        QTest::newRow("while a call waits") << 100000 << 100 << 3000 << true << 100;
        // 25 bytes each on the wire: 24 MiB, and a socket read's 4 MiB.
        QTest::newRow("many small ones while a call waits") << 1000000 << 0 << -1 << true << 28;
        QTest::newRow("without end") << 0 << 500 << 0 << true << 100;
        QTest::newRow("without end while a call waits") << 0 << 500 << 3000 << false << 100;
    }
    void floodIsHandedOnWhole()
    {
        QFETCH(int, count);
        QFETCH(int, userChars);
        QFETCH(int, firstReplyMs);
        QFETCH(bool, firstAnswered);
        QFETCH(int, mostHeldMiB);
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(Testing::systemPython(),
                     {QStringLiteral("-c"), QString::fromLatin1(floodServer), QString::number(count),
                      QString::number(userChars), QString::number(firstReplyMs)});
        QVERIFY(server.waitForReadyRead(10000));
        const quint16 port = quint16(server.readLine().trimmed().toUInt());
        QVERIFY(port != 0);

        iadmin::AdminServer client;
        // The whole flood comes before the first reply when the server holds its replies.
        client.setTimeout(firstReplyMs < 0 ? 120000 : 5000);
        qint64 handedOn = 0;
        qint64 gaps = 0;
        qint32 next = 0;
        connect(&client, &iadmin::AdminServer::channelStatusChanged, this,
                [&](const QList<iadmin::ChannelStatus>& status) {
                    for (const iadmin::ChannelStatus& channel : status) {
                        if (channel.channelID != next)
                            ++gaps;
                        next = channel.channelID + 1;
                        ++handedOn;
                    }
                });
        const auto answered = [&client] {
            try {
                return client.build() == QLatin1String("stand-in");
            } catch (const QRPC::Exception&) {
                return false;
            }
        };
        const qint64 before = heapInUse();
        // The calls block this thread; another watches what the process holds meanwhile.
        QAtomicInteger<qint64> peak = 0;
        QAtomicInt watching = 1;
        std::unique_ptr<QThread> watcher(QThread::create([&] {
            while (watching.loadRelaxed()) {
                const qint64 held = heapInUse() - before;
                if (held > peak.loadRelaxed())
                    peak.storeRelaxed(held);
                QThread::msleep(5);
            }
        }));
        watcher->start();
        client.connectToServer(QStringLiteral("127.0.0.1"), port);
        if (!firstAnswered)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^ClientObject::waitForResponse: more than .* wait to be handed on")));
        QCOMPARE(answered(), firstAnswered);
        // Calls follow one another, the event loop handing signals on before each (a call made while a
        // call's worth waits would wait behind them), until the flood is through or, without end, for a
        // few seconds.
        int later = 0;
        int laterAnswered = 0;
        QElapsedTimer clock;
        clock.start();
        while (later < 10 || (count > 0 ? handedOn < count && clock.elapsed() < 60000 : clock.elapsed() < 6000)) {
            QTest::qWait(5);
            ++later;
            if (answered())
                ++laterAnswered;
        }
        watching.storeRelaxed(0);
        watcher->wait();
        client.disconnectFromServer();
        server.kill();
        server.waitForFinished(5000);
        const qint64 most = peak.loadRelaxed();
        qInfo("%d of %d calls answered, %lld signals handed on, at most %lld MiB held", laterAnswered, later, handedOn,
              most / (1024 * 1024));
        QCOMPARE(laterAnswered, later);
        QCOMPARE(gaps, qint64(0));
        if (count > 0)
            QCOMPARE(handedOn, qint64(count));
        else
            QVERIFY(handedOn > 0);
        QVERIFY2(most < qint64(mostHeldMiB) * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MiB held").arg(most / (1024 * 1024))));
    }
};

RIZIVE_TEST(SignalFloodTest)
#include "SignalFloodTest.moc"
