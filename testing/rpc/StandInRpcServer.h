#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace Testing {

// One request as the stand-in received it.
struct StandInRpcCall
{
    QString interfaceName;
    qint32 packetID = 0;
    qint32 method = -1;
    // The connection it came on, as sendSignalTo names it; unique for the server's life.
    quint64 connectionId = 0;
    // The whole request payload: the method number, then the arguments.
    QByteArray payload;
    // The payload after the method number.
    QByteArray arguments() const { return payload.mid(4); }
};

// What the stand-in does with one request.
struct StandInRpcAnswer
{
    // The reply payload: the qint16 status, then the result (or the exception's two texts).
    QByteArray reply;
    // Signal packet payloads written before the reply, as a server emits during a call.
    QList<QByteArray> signalsBefore;
    // Holds the reply back for this long; other requests and connections are served meanwhile.
    int delayMs = 0;
    // Writes only this many bytes of the reply's frame, then closes the connection (-1: whole frame).
    int closeAfterBytes = -1;
    // Sends nothing back.
    bool noReply = false;
    // Written as they are in place of the reply's frame, to send frames no honest server would.
    QByteArray rawReply;

    // Status 0 followed by the result bytes.
    static StandInRpcAnswer ok(const QByteArray& result = {});
    // Status 1 with the exception's type name and message.
    static StandInRpcAnswer exception(const QString& typeName, const QString& message);
};

using StandInRpcHandler = std::function<StandInRpcAnswer(const StandInRpcCall&)>;

// A binary RPC server on 127.0.0.1 that stands in for the admin, ingest and archive servers in tests.
// It listens on a free port from construction on and serves from a thread of its own, so a client
// that blocks its thread (as every binary RPC call does) is served too.
//
// The handshake accepts the interfaces it is told to accept and refuses any other name with 1. Requests
// are answered from a table per interface and method, then from the interface's handler, else with a
// bare status 0. Signal packets, raw bytes and pings are sent on demand; writes can be split into small
// pieces or several frames merged into one write. Everything may be used from any thread.
class StandInRpcServer
{
public:
    // Listens on the port, or on a free one for 0.
    explicit StandInRpcServer(quint16 port = 0);
    ~StandInRpcServer();
    StandInRpcServer(const StandInRpcServer&) = delete;
    StandInRpcServer& operator=(const StandInRpcServer&) = delete;

    bool isListening() const;
    quint16 port() const;
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // Accepts the handshake of that interface name with 0, or answers with answerByte (1, 2 or any other
    // refusal). answerByte -1 answers nothing; -2 closes the connection without an answer.
    void acceptInterface(const QString& name, int answerByte = 0);
    // Signal packets written in the same write as the handshake's answer.
    void setSignalsAfterHandshake(const QString& name, const QList<QByteArray>& payloads);

    void answer(const QString& interfaceName, qint32 method, const StandInRpcAnswer& answer);
    // Answers every method of the interface that the table lacks.
    void setHandler(const QString& interfaceName, const StandInRpcHandler& handler);
    void clearAnswers();

    // Every write is cut into pieces of this many bytes, each pushed out on its own (0: whole writes).
    void setWriteChunkBytes(int bytes);
    // The frames of one answer (its signals and its reply) go out in one write instead of one each.
    void setMergeWrites(bool merge);

    // Writes a signal packet (id 0) to every handshaken connection of the interface (of all when the name
    // is empty); gives the number of connections written to.
    int sendSignal(const QString& interfaceName, const QByteArray& payload);
    // Writes a signal packet to that one connection when it is still open; false otherwise.
    bool sendSignalTo(quint64 connectionId, const QByteArray& payload);
    // Writes the bytes as they are, after the handshake.
    int sendRaw(const QString& interfaceName, const QByteArray& bytes);
    // Sends pingClient (signal 0) on every handshaken connection at this interval; 0 stops. A server
    // pings its clients every defaultPingClientIntervalMs unless told otherwise, so that a client's
    // keep-alive (five of its 20 s intervals by default) holds through a long session.
    static constexpr int defaultPingClientIntervalMs = 20000;
    void setPingClientInterval(int intervalMs);
    // Closes every connection.
    void closeConnections();

    // Connections whose handshake was accepted and that are still open.
    int connectionCount() const;
    // Handshakes answered since the start, accepted or refused.
    int answeredHandshakes() const;
    // Runs no event loop of the caller.
    bool waitForAnsweredHandshakes(int count, int timeoutMs = 5000) const;
    // Runs no event loop of the caller: the stand-in serves from its own thread.
    bool waitForConnectionCount(int count, int timeoutMs = 5000) const;
    QList<StandInRpcCall> calls() const;
    bool waitForCalls(int count, int timeoutMs = 5000) const;
    void clearCalls();

    // A signal packet payload: the signal number, then the arguments already streamed.
    static QByteArray signalPayload(qint32 number, const QByteArray& arguments = {});
    // A frame: the packet id, then the payload as a byte array.
    static QByteArray frame(qint32 packetID, const QByteArray& payload);

private:
    class StandInRpcServerPrivate;
    std::unique_ptr<StandInRpcServerPrivate> d;
};

} // namespace Testing
