#include "rpc/admin/AdminServer.h"
#include "testing/SystemPython.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <malloc.h>
#include <memory>

namespace {

// A binary RPC server in a process of its own, so that its buffers are not the client's: it takes the
// handshake, then writes 100 000 signal packets of about 1 KiB (a channel list of one channel whose
// user is 500 characters) as fast as the connection takes them, and answers every call of method 2
// (the build text) between them, the first after as many milliseconds as its argument says.
const char floodServer[] = R"(
import socket, struct, sys, threading, time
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
            sys.exit(0)
        data += more
    return data
name = exact(struct.unpack('>i', exact(4))[0])
conn.sendall(b'\0')
lock = threading.Lock()
user = ('u' * 500).encode('utf-16-be')
payload = struct.pack('>iIi?I', 1, 1, 7, True, len(user)) + user
frame = struct.pack('>iI', 0, len(payload)) + payload
def flood():
    try:
        for start in range(0, 100000, 50):
            with lock:
                conn.sendall(frame * 50)
    except OSError:
        pass
threading.Thread(target=flood, daemon=True).start()
build = 'stand-in'.encode('utf-16-be')
reply = struct.pack('>hI', 0, len(build)) + build
first = True
while True:
    packet, length = struct.unpack('>iI', exact(8))
    exact(length)
    if first:
        time.sleep(int(sys.argv[1]) / 1000.0)
        first = False
    with lock:
        conn.sendall(struct.pack('>iI', packet, len(reply)) + reply)
)";

// The bytes the process's allocator has handed out and not had back.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

} // namespace

// A server that floods the client with signals: the client hands them on as they come, or drops what
// arrives beyond a bound while one of its calls waits, and its calls are answered all the while.
class SignalFloodTest : public QObject
{
    Q_OBJECT

private slots:
    // Between calls the event loop hands every signal on as it comes; while a call waits three seconds
    // the flood queues for it up to the bound, and the rest is dropped; calls are answered after both.
    void floodIsHandedOnOrDropped_data()
    {
        QTest::addColumn<int>("firstReplyMs");
        QTest::addColumn<bool>("everyOneHandedOn");
        QTest::newRow("between calls") << 0 << true;
        QTest::newRow("while a call waits") << 3000 << false;
    }
    void floodIsHandedOnOrDropped()
    {
        QFETCH(int, firstReplyMs);
        QFETCH(bool, everyOneHandedOn);
        QProcess server;
        server.start(Testing::systemPython(),
                     {QStringLiteral("-c"), QString::fromLatin1(floodServer), QString::number(firstReplyMs)});
        QVERIFY(server.waitForReadyRead(10000));
        const quint16 port = quint16(server.readLine().trimmed().toUInt());
        QVERIFY(port != 0);

        iadmin::AdminServer client;
        client.setTimeout(10000);
        qint64 handedOn = 0;
        connect(&client, &iadmin::AdminServer::channelStatusChanged, this,
                [&handedOn](const QList<iadmin::ChannelStatus>& status) { handedOn += status.size(); });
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
        QElapsedTimer clock;
        clock.start();
        // Between calls only the event loop runs until the flood is through; then calls follow.
        if (everyOneHandedOn)
            QTRY_COMPARE_WITH_TIMEOUT(handedOn, qint64(100000), 60000);
        int answered = 0;
        while (clock.elapsed() < 5000 || answered <= 10) {
            if (client.build() == QLatin1String("stand-in"))
                ++answered;
            QTest::qWait(10);
        }
        watching.storeRelaxed(0);
        watcher->wait();
        client.disconnectFromServer();
        server.kill();
        server.waitForFinished(5000);
        const qint64 most = peak.loadRelaxed();
        qInfo("%d calls answered, %lld signals handed on, at most %lld MiB held", answered, handedOn,
              most / (1024 * 1024));
        QVERIFY(answered > 10);
        QVERIFY(handedOn > 0);
        QVERIFY2(most < 100 * 1024 * 1024, qPrintable(QStringLiteral("%1 MiB held").arg(most / (1024 * 1024))));
    }
};

RIZIVE_TEST(SignalFloodTest)
#include "SignalFloodTest.moc"
