// Binary RPC speed, one run:
// 1. Round trips per second of a small call (getVaulkEnabled: 4 bytes out, 3 back) through the client
//    stub against the stand-in on loopback, against a bare blocking POSIX socket client sending the
//    same frames to the same stand-in (the floor the stand-in sets).
// 2. The frame reader on a burst of small frames, appended at once and one byte at a time, against
//    QDataStream reading the same frames from one buffer; at 10 000 and 100 000 frames, so that the
//    time per byte shows whether the reader stays linear.
// 3. 10 000 signal packets arriving in one write on a live connection, until the last is emitted.
//
//   rpc_bench [--calls N] [--rounds R]

#include "rpc/admin/AdminServer.h"
#include "rpc/client/FrameReader.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray benchFrame(qint32 packetID, const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << packetID << payload;
    return bytes;
}

QByteArray okBool()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint16(0) << true;
    return bytes;
}

// Calls per second through the stub; -1 on failure.
double runStub(iadmin::AdminServer& client, int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        if (!client.getVaulkEnabled())
            return -1;
    }
    return calls * 1e9 / std::max<qint64>(1, timer.nsecsElapsed());
}

bool readFully(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

// The same handshake and calls over a bare blocking socket; calls per second, -1 on failure.
double runBareSocket(quint16 port, int calls)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QByteArray handshake;
    {
        QDataStream out(&handshake, QIODevice::WriteOnly);
        out << qint32(11);
    }
    handshake += "AdminServer";
    char answer = 1;
    if (::send(fd, handshake.constData(), size_t(handshake.size()), 0) != handshake.size() || !readFully(fd, &answer, 1)
        || answer != 0) {
        ::close(fd);
        return -1;
    }
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << qint32(26);
    }
    char reply[8 + 3];
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= calls; ++i) {
        const QByteArray frame = benchFrame(i, request);
        if (::send(fd, frame.constData(), size_t(frame.size()), 0) != frame.size()
            || !readFully(fd, reply, sizeof reply)) {
            ::close(fd);
            return -1;
        }
    }
    const double rate = calls * 1e9 / std::max<qint64>(1, timer.nsecsElapsed());
    ::close(fd);
    return rate;
}

QByteArray burst(int frames)
{
    QByteArray bytes;
    const QByteArray payload = okBool();
    for (int i = 1; i <= frames; ++i)
        bytes += benchFrame(i, payload);
    return bytes;
}

// Nanoseconds to frame the whole burst, appended in pieces of pieceBytes (0: at once); -1 on a miscount.
double readBurst(const QByteArray& bytes, int frames, int pieceBytes)
{
    QElapsedTimer timer;
    timer.start();
    QRPC::FrameReader reader;
    QRPC::FrameReader::Frame frame;
    int count = 0;
    if (pieceBytes == 0) {
        reader.append(bytes);
        while (reader.next(frame) == QRPC::FrameReader::Result::Frame)
            ++count;
    } else {
        for (int at = 0; at < bytes.size(); at += pieceBytes) {
            reader.append(
                QByteArray::fromRawData(bytes.constData() + at, std::min(pieceBytes, int(bytes.size()) - at)));
            while (reader.next(frame) == QRPC::FrameReader::Result::Frame)
                ++count;
        }
    }
    const double ns = double(timer.nsecsElapsed());
    return count == frames ? ns : -1;
}

// Qt's own reading of the same frames from one buffer: the reference.
double readBurstWithDataStream(const QByteArray& bytes, int frames)
{
    QElapsedTimer timer;
    timer.start();
    QDataStream in(bytes);
    int count = 0;
    while (!in.atEnd()) {
        qint32 packetID = 0;
        QByteArray payload;
        in >> packetID >> payload;
        if (in.status() != QDataStream::Ok)
            break;
        ++count;
    }
    const double ns = double(timer.nsecsElapsed());
    return count == frames ? ns : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    int calls = 20000;
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--calls"))
            calls = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = args.at(i + 1).toInt();
    }

    Testing::StandInRpcServer server;
    server.acceptInterface(QStringLiteral("AdminServer"));
    server.answer(QStringLiteral("AdminServer"), 26, Testing::StandInRpcAnswer::ok(QByteArray(1, '\1')));
    iadmin::AdminServer client;
    client.setTimeout(10000);
    client.connectToServer(server.host(), server.port());

    std::printf("round trips: %d calls of getVaulkEnabled per round, %d rounds\n", calls, rounds);
    std::vector<double> ours;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(runStub(client, calls));
        bare.push_back(runBareSocket(server.port(), calls));
        server.clearCalls();
        std::printf("round %d: stub %.0f calls/s, bare socket %.0f calls/s\n", round + 1, ours.back(), bare.back());
        if (ours.back() < 0 || bare.back() < 0)
            return 1;
    }
    std::printf("median: stub %.0f calls/s, bare socket %.0f calls/s, ratio %.2f\n", median(ours), median(bare),
                median(ours) / median(bare));

    for (const int frames : {10000, 100000}) {
        const QByteArray bytes = burst(frames);
        std::vector<double> whole;
        std::vector<double> single;
        std::vector<double> reference;
        for (int round = 0; round < rounds; ++round) {
            whole.push_back(readBurst(bytes, frames, 0));
            single.push_back(readBurst(bytes, frames, 1));
            reference.push_back(readBurstWithDataStream(bytes, frames));
            if (whole.back() < 0 || single.back() < 0 || reference.back() < 0)
                return 1;
        }
        std::printf("burst of %d frames (%d bytes): at once %.2f ms (%.2f ns/byte), one byte at a time %.2f ms "
                    "(%.2f ns/byte); QDataStream %.2f ms; ratios at once %.2f, byte at a time %.2f\n",
                    frames, int(bytes.size()), median(whole) / 1e6, median(whole) / bytes.size(), median(single) / 1e6,
                    median(single) / bytes.size(), median(reference) / 1e6, median(whole) / median(reference),
                    median(single) / median(reference));
    }

    // Signal packets in one write, dispatched from the event loop.
    int emitted = 0;
    const int signalCount = 10000;
    QObject::connect(&client, &iadmin::AdminServer::loggedInUsersChanged, [&emitted] { ++emitted; });
    QByteArray signalBurst;
    {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out << qint32(2);
        for (int i = 0; i < signalCount; ++i)
            signalBurst += benchFrame(0, payload);
    }
    QElapsedTimer timer;
    timer.start();
    server.sendRaw(QStringLiteral("AdminServer"), signalBurst);
    while (emitted < signalCount && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("%d signal packets in one write (%d bytes): %d emitted in %.2f ms\n", signalCount,
                int(signalBurst.size()), emitted, timer.nsecsElapsed() / 1e6);
    client.disconnectFromServer();
    return emitted == signalCount ? 0 : 1;
}
