#pragma once

#include "rpc/client/Exception.h"
#include "rpc/client/ReplyDecoder.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QObject>
#include <QtNetwork/QAbstractSocket>

#include <memory>
#include <type_traits>

namespace QRPC {

// The client end of one binary RPC connection to one remote object: the handshake by interface name,
// request and reply frames matched by packet id, the server's signal packets turned into Qt signals,
// and pings both ways. Calls block the calling thread without running an event loop; signals are
// emitted later from the event loop of the object's thread. Signal packets wait for it up to a bound
// (larger while a call waits, as its reply comes behind them); past it the socket reads no more until
// they are handed on, so that a flooding server is made to wait instead of filling the client's
// memory, and no signal is lost. Nothing here reconnects: the owner does.
//
// An interface derives from it, returns its name from interfaceName(), declares pingClient() as its
// first signal and decodes its signal packets in handleSignalPacket(); its methods are stubs over
// invoke().
class ClientObject : public QObject
{
    Q_OBJECT
public:
    explicit ClientObject(QObject* parent = nullptr);
    ~ClientObject() override;

    // The remote interface's name as the handshake sends it.
    virtual QString interfaceName() const = 0;
    // Sets and starts the ping timer (pingMs) and the keep-alive timer (timeoutMs); their timeouts act
    // once a handshake has succeeded. An interval of 0 leaves that timer off after the handshake.
    virtual void setKeepAlive(int pingMs, int timeoutMs);

    // Opens the TCP connection and performs the handshake. Throws AlreadyConnectedException,
    // ConnectFailedException or FailedWriteException. After a refused handshake the socket stays open
    // until disconnectFromServer().
    void connectToServer(const QString& host, quint16 port);
    // Stops the keep-alive, closes and deletes the socket and forgets every unframed byte, stored reply
    // and abandoned id of the connection.
    void disconnectFromServer();
    // Frames and writes one request; gives its packet id. Throws NotConnectedException or
    // FailedWriteException.
    int sendPacket(const QByteArray& payload);
    // Blocks until the reply of packetID arrives. Throws TimeoutException (the id is then abandoned:
    // its late reply is dropped) or LostConnectionException. Behind more signal packets than a call
    // holds, it waits out its time-out.
    QByteArray waitForResponse(int packetID);
    // The reply time-out in ms of the connect and of every call; 0 waits without limit.
    void setTimeout(int timeoutMs);
    int timeout() const;
    // UnconnectedState when there is no socket.
    QAbstractSocket::SocketState socketState() const;

    // The setting "qrpc-timeout" as the time-out and, when "qrpc-heartbeat" is on, its ping interval and
    // keep-alive time-out.
    void applyConnectionSettings();

    // The packet id the next request of the process will carry. Ids are shared by every client object
    // and wrap from the largest qint32 to 1: 0 marks a signal packet.
    static int peekNextPacketID();
    // Sets the counter as if packetID had just been sent; for tests that reach the wrap.
    static void setLastPacketID(int packetID);

public slots:
    // The stub of method 0; the base does nothing.
    virtual void pingServer();

signals:
    void stateChanged(QAbstractSocket::SocketState state);
    void error(QAbstractSocket::SocketError socketError);
    // The server's pings stopped for the keep-alive time-out; repeats at that interval until one comes.
    void keepAliveTimedOut();

protected:
    // Decodes one signal packet of the interface (signal number, then its arguments) and emits it.
    virtual void handleSignalPacket(const QByteArray& payload) = 0;

    // The signal number at the head of a signal packet; false for a packet too short to hold one (an
    // empty packet would read as 0, a ping).
    static bool readSignalNumber(QDataStream& in, qint32& number);
    // Reads a signal's arguments in order with the checked readers of replies; false, with a warning,
    // when the packet ends before they do (a cut list, a missing id): the signal is then not emitted.
    template <typename... Values> bool readSignalArguments(QDataStream& in, qint32 number, Values&... values) const
    {
        (readValue(in, values), ...);
        return checkSignalRead(in, number);
    }
    bool checkSignalRead(const QDataStream& in, qint32 number) const;

    // The interface namespace's factory that turns a reply's status 1 into its exception.
    void setExceptionFactory(ExceptionFactory factory);

    // One remote call: the method, named by its server's enum of wire numbers, and the arguments out,
    // the reply's result back. Throws the remote exception of a status 1, MalformedReplyException when
    // the reply is shorter than its status or result, and the transport's exceptions.
    template <typename Result, typename Method, typename... Args> Result invoke(Method method, const Args&... args)
    {
        static_assert(std::is_enum_v<Method>, "a method is named by its server's Method enum");
        const auto number = qint32(method);
        return decodeReply<Result>(call(request(number, args...)), exceptionFactory(), number, interfaceName());
    }
    // The same for a method without a result: only the status is read.
    template <typename Method, typename... Args> void invokeVoid(Method method, const Args&... args)
    {
        static_assert(std::is_enum_v<Method>, "a method is named by its server's Method enum");
        const auto number = qint32(method);
        decodeVoidReply(call(request(number, args...)), exceptionFactory(), number, interfaceName());
    }

    // A request payload: the method number, then the arguments in their stream forms.
    template <typename... Args> static QByteArray request(qint32 method, const Args&... args)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << method;
        if constexpr (sizeof...(args) > 0)
            (out << ... << args);
        return bytes;
    }

protected slots:
    void slotHandleSignalPacket();
    void dataReady();
    void onPingClient();
    void onPingServer();

private:
    QByteArray call(const QByteArray& request);
    // Reads and frames what the socket holds, unless signal packets of at least maxHeldBytes wait.
    void readFrames(qint64 maxHeldBytes);
    ExceptionFactory exceptionFactory() const;

    class ClientObjectPrivate;
    std::unique_ptr<ClientObjectPrivate> d;
};

} // namespace QRPC
