#pragma once

#include "rpc/client/ClientObject.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <functional>

namespace RpcTest {

// Bytes written by hand with a data stream, for golden comparisons.
QByteArray streamed(const std::function<void(QDataStream&)>& write);

// A stand-in accepting the one interface, and a client of it connected with a time-out.
template <typename Client> struct Fixture
{
    explicit Fixture(int timeoutMs = 5000)
    {
        server.acceptInterface(client.interfaceName());
        client.setTimeout(timeoutMs);
        client.connectToServer(server.host(), server.port());
    }
    ~Fixture() { client.disconnectFromServer(); }

    Testing::StandInRpcServer server;
    Client client;
};

// Every log line of the program while it lives, with debug output of every category turned on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    QString m_filterRules;
};

} // namespace RpcTest
