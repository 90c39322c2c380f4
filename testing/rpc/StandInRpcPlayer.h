#pragma once

#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace Testing {

// The common part of the stand-ins that play server interfaces over a StandInRpcServer (one, or
// several on one port): start and
// stop on a port (a restart keeps the state), a log of the requests by method, remote exceptions on
// demand and signals. A subclass answers the requests under the lock. Thread-safe.
class StandInRpcPlayer
{
public:
    explicit StandInRpcPlayer(const QString& interfaceName);
    virtual ~StandInRpcPlayer();
    StandInRpcPlayer(const StandInRpcPlayer&) = delete;
    StandInRpcPlayer& operator=(const StandInRpcPlayer&) = delete;

    // Listens on the port (0: a free one); false when it cannot.
    bool start(quint16 port = 0);
    // Closes the server and its connections, as a server that went away.
    void stop();
    quint16 port() const;
    // Null before start.
    StandInRpcServer* rpc() const;
    // Serves the interfaces on another stand-in's server too (the archive server on the admin
    // server's port); signals go there while this player has no port of its own. The host outlives
    // the player's use of it.
    void serveOn(StandInRpcServer* host);

    // The method answers with this remote exception until cleared with an empty type name.
    void failMethod(qint32 method, const QString& typeName, const QString& message = QString());
    // Requests of the first interface received of that method since start or the last clearCalls, and
    // their arguments.
    int callCount(qint32 method) const;
    // Requests of any served interface.
    int callCount(const QString& interfaceName, qint32 method) const;
    QList<QByteArray> callArguments(qint32 method) const;
    // Requests of that method the server received, those answered from its table (rpc()->answer) too.
    int receivedCount(qint32 method) const;
    void clearCalls();
    // Sends one signal of the first interface with its arguments already streamed; gives the number of
    // connections reached.
    int sendSignal(qint32 number, const QByteArray& arguments = QByteArray());
    // Sends several signals of the first interface (number, streamed arguments) in one write.
    int sendSignals(const QList<QPair<qint32, QByteArray>>& signalList);
    // Sends one signal to one connection (StandInRpcCall::connectionId).
    bool sendSignalTo(quint64 connectionId, qint32 number, const QByteArray& arguments = QByteArray());

    template <typename Value> static QByteArray streamed(const Value& value)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
        return bytes;
    }

protected:
    // Serves a further interface on the same port from the next start on; answer() tells them apart by
    // the call's interface name.
    void addInterface(const QString& interfaceName);
    // One request that no failure was asked for; called with the lock held.
    virtual StandInRpcAnswer answer(const StandInRpcCall& call, QDataStream& arguments) = 0;
    static StandInRpcAnswer notPlayed(const StandInRpcCall& call);

    mutable QMutex lock;

private:
    StandInRpcAnswer serve(const StandInRpcCall& call);

    QStringList m_interfaceNames;
    QHash<qint32, QPair<QString, QString>> m_failures;
    QList<StandInRpcCall> m_calls;
    quint16 m_port = 0;
    std::unique_ptr<StandInRpcServer> m_rpc;
    StandInRpcServer* m_host = nullptr;
};

} // namespace Testing
