/*
 * Plays one or more RPC interfaces by recording each request that reaches its handler and
 * answering it with a requested exception or through the subclass's answer(). start() creates an
 * own server and registers serve() as the handler for every interface name, while serveOn()
 * registers the same handler on another player's server. Requests arrive in the server's thread
 * and the test asks from its own, so the log and the failures are shared under one lock. Neither
 * start() nor stop() touches them, which is how state survives a restart.
 */
#include "testing/rpc/StandInRpcPlayer.h"

#include <QtCore/QMutexLocker>

#include <algorithm>

namespace Testing {

// The list is never empty from here on, which the calls to m_interfaceNames.first() rely on.
StandInRpcPlayer::StandInRpcPlayer(const QString& interfaceName)
    : m_interfaceNames{interfaceName}
{}

void StandInRpcPlayer::addInterface(const QString& interfaceName)
{
    if (!m_interfaceNames.contains(interfaceName))
        m_interfaceNames.append(interfaceName);
}

StandInRpcPlayer::~StandInRpcPlayer()
{
    // Subclasses stop first, since serving calls their answer().
    stop();
}

bool StandInRpcPlayer::start(quint16 port)
{
    stop();
    auto server = std::make_unique<StandInRpcServer>(port);
    if (!server->isListening())
        return false;
    // Not reset by stop(), so start(port()) can bring the player back on the port its clients
    // already know.
    m_port = server->port();
    for (const QString& name : qAsConst(m_interfaceNames)) {
        server->acceptInterface(name);
        server->setHandler(name, [this](const StandInRpcCall& call) { return serve(call); });
    }
    m_rpc = std::move(server);
    return true;
}

void StandInRpcPlayer::stop()
{
    if (!m_rpc)
        return;
    m_rpc->closeConnections();
    m_rpc.reset();
}

quint16 StandInRpcPlayer::port() const
{
    return m_port;
}

StandInRpcServer* StandInRpcPlayer::rpc() const
{
    return m_rpc.get();
}

void StandInRpcPlayer::failMethod(qint32 method, const QString& typeName, const QString& message)
{
    // Failures are keyed by the method number alone, so one applies to that number on every
    // interface served here.
    QMutexLocker locker(&lock);
    if (typeName.isEmpty())
        m_failures.remove(method);
    else
        m_failures.insert(method, {typeName, message});
}

int StandInRpcPlayer::callCount(qint32 method) const
{
    // Takes no lock itself: callArguments() does, and the mutex is not recursive.
    return callArguments(method).size();
}

int StandInRpcPlayer::callCount(const QString& interfaceName, qint32 method) const
{
    QMutexLocker locker(&lock);
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const StandInRpcCall& call) {
        return call.interfaceName == interfaceName && call.method == method;
    }));
}

QList<QByteArray> StandInRpcPlayer::callArguments(qint32 method) const
{
    QMutexLocker locker(&lock);
    QList<QByteArray> arguments;
    for (const StandInRpcCall& call : m_calls) {
        if (call.method == method && call.interfaceName == m_interfaceNames.first())
            arguments.append(call.arguments());
    }
    return arguments;
}

int StandInRpcPlayer::receivedCount(qint32 method) const
{
    if (!m_rpc)
        return 0;
    // This is the server's own record, which clearCalls() here leaves alone, and it counts the
    // method over all interfaces. A player that is only hosted has no such record and gets 0.
    const QList<StandInRpcCall> calls = m_rpc->calls();
    return int(std::count_if(calls.cbegin(), calls.cend(),
                             [method](const StandInRpcCall& call) { return call.method == method; }));
}

void StandInRpcPlayer::clearCalls()
{
    QMutexLocker locker(&lock);
    m_calls.clear();
}

void StandInRpcPlayer::serveOn(StandInRpcServer* host)
{
    m_host = host;
    for (const QString& name : qAsConst(m_interfaceNames)) {
        host->acceptInterface(name);
        host->setHandler(name, [this](const StandInRpcCall& call) { return serve(call); });
    }
}

int StandInRpcPlayer::sendSignal(qint32 number, const QByteArray& arguments)
{
    // The own server wins over the host when both exist.
    StandInRpcServer* server = m_rpc ? m_rpc.get() : m_host;
    if (!server)
        return 0;
    return server->sendSignal(m_interfaceNames.first(), StandInRpcServer::signalPayload(number, arguments));
}

int StandInRpcPlayer::sendSignals(const QList<QPair<qint32, QByteArray>>& signalList)
{
    StandInRpcServer* server = m_rpc ? m_rpc.get() : m_host;
    if (!server || signalList.isEmpty())
        return 0;
    // Each signal keeps its own frame with packet number 0; only the write is shared, so a client
    // may find several frames in one read.
    QByteArray frames;
    for (const QPair<qint32, QByteArray>& entry : signalList)
        frames += StandInRpcServer::frame(0, StandInRpcServer::signalPayload(entry.first, entry.second));
    return server->sendRaw(m_interfaceNames.first(), frames);
}

bool StandInRpcPlayer::sendSignalTo(quint64 connectionId, qint32 number, const QByteArray& arguments)
{
    if (!m_rpc)
        return false;
    return m_rpc->sendSignalTo(connectionId, StandInRpcServer::signalPayload(number, arguments));
}

StandInRpcAnswer StandInRpcPlayer::notPlayed(const StandInRpcCall& call)
{
    return StandInRpcAnswer::exception(QStringLiteral("QRPC::UnknownExceptionException"),
                                       QStringLiteral("method %1 is not played by the stand-in").arg(call.method));
}

StandInRpcAnswer StandInRpcPlayer::serve(const StandInRpcCall& call)
{
    // Held through answer(), so a subclass must not call callCount(), failMethod() or other
    // methods that lock; sendSignal() takes no lock of this class and may be called. The request
    // is logged before the failure check, so failed requests count too. A failure also overrides
    // the plain success that method 0 otherwise gets without reaching answer().
    QMutexLocker locker(&lock);
    m_calls.append(call);
    const auto failure = m_failures.constFind(call.method);
    if (failure != m_failures.constEnd())
        return StandInRpcAnswer::exception(failure->first, failure->second);
    QByteArray arguments = call.arguments();
    QDataStream in(&arguments, QIODevice::ReadOnly);
    if (call.method == 0)
        return StandInRpcAnswer::ok();
    return answer(call, in);
}

} // namespace Testing
